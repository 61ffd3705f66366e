/*
 * Runs the Python decoder script on a message file and turns its JSON output into a DecodedMail,
 * with each attachment's bytes decoded from base64. decodeMail first writes raw bytes to a
 * temporary file. expectWireFormat checks the raw bytes by itself, without the decoder. Problems
 * are reported through gtest EXPECT and ASSERT macros inside these helpers, so a caller gets a
 * value even when a check has failed.
 */
#pragma once

// Opens message bytes with Python's email package (tests/servers/mail_decode.py)
// and checks the line rules of the wire format, for the mail tests.

#include "ServerProcess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>


struct DecodedAttachment {
    QString name;
    QString contentType;
    QString kind; // "mime" or "uu"
    QByteArray data;
};

struct DecodedMail {
    QJsonObject json;
    QString text;
    QList<DecodedAttachment> attachments;
    // A missing key or a value that is not a string reads as an empty string.
    QString field(const char* key) const { return json.value(QLatin1String(key)).toString(); }
};

inline DecodedMail decodeMailFile(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {testServersDir() + QStringLiteral("/mail_decode.py"), path});
    // Output is read only once the process has ended or 30 s have passed.
    python.waitForFinished(30000);
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    DecodedMail mail;
    // Output that is not a JSON object leaves json empty, so every field and the attachment list
    // read empty.
    mail.json = QJsonDocument::fromJson(out).object();
    mail.text = mail.field("text");
    for (const QJsonValue& v : mail.json.value(QLatin1String("attachments")).toArray()) {
        const QJsonObject a = v.toObject();
        mail.attachments.append({a.value(QLatin1String("name")).toString(),
                                 a.value(QLatin1String("content_type")).toString(),
                                 a.value(QLatin1String("kind")).toString(),
                                 QByteArray::fromBase64(a.value(QLatin1String("data")).toString().toLatin1())});
    }
    // A non-empty "defects" array fails the test, and its contents are printed with the failure.
    EXPECT_TRUE(mail.json.value(QLatin1String("defects")).toArray().isEmpty())
        << QJsonDocument(mail.json.value(QLatin1String("defects")).toArray()).toJson().toStdString();
    return mail;
}

inline DecodedMail decodeMail(const QByteArray& raw) {
    QTemporaryFile file;
    // A failed open is only recorded, so the decoder can still run on a file that was never
    // written.
    EXPECT_TRUE(file.open());
    file.write(raw);
    file.close();
    return decodeMailFile(file.fileName());
}

// Every line ends in CR LF, no bare CR or LF, no line over 998 octets, and
// nothing but 7-bit text on the wire.
inline void expectWireFormat(const QByteArray& raw) {
    // ASSERT_* in a void function returns at the first failure, so only the first problem is
    // reported.
    ASSERT_TRUE(raw.endsWith("\r\n"));
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "8-bit byte at " << i;
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < raw.size() && raw[i + 1] == '\n') << "bare CR at " << i;
        } else if (c == '\n') {
            ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << "bare LF at " << i;
            // i - 1 - lineStart is the line's length without its CR LF; for "ab\r\n", lineStart is
            // 0 and the LF is at 3, giving 2.
            ASSERT_LE(i - 1 - lineStart, 998) << "long line at " << lineStart;
            lineStart = i + 1;
        }
    }
}
