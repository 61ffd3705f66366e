// Preview Submission on the real main window: what the dialog shows for a
// site equals what a run then sends to the test servers for the same row,
// and showing it sends, books and writes nothing.
#include "RunFixture.h"
#include "ServerProcess.h"
#include "WaitUntil.h"

#include "engines/SiteBuilderPage.h"
#include "platform/TextFile.h"
#include "platform/ZipArchiver.h"
#include "reports/TReportsFrm.h"
#include "run/TPreviewFrm.h"
#include "selection/SiteSelection.h"
#include "selection/SitesPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <iostream>

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Every file under root with a hash of its bytes.
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[path] = file.open(QIODevice::ReadOnly)
                          ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                          : QByteArrayLiteral("<unreadable>");
    }
    return files;
}

} // namespace

class PreviewTest : public RunFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(logDir.isValid());
        ASSERT_TRUE(http.start(s("http_server.py"), {logPath()})) << http.error().toStdString();
        writeCompanyAndApp("MZ archive", s("SHORTDESC=C# editor\r\n"));
        dir.write(s("settings.dat"), "[SETTINGS]\r\nSMTP=127.0.0.1:1\r\nEMAIL=ann@acme.example\r\nNAME=Ann\r\n"
                                     "PROXY=\r\nPORT=80\r\n");
    }

    void TearDown() override {
        if (HasFailure() && program && main())
            std::cerr << "run log:\n" << runLog().join(u'\n').toStdString() << std::endl;
        ProgramFixture::TearDown();
    }

    void engine(const QString& name, const QString& url, const QByteArray& script, bool get = false) {
        sites_ << name;
        dir.write(s("sites/") + name + s(".ini"),
                  platform::text::toCp1252(s("[SETTINGS]\r\nUSE_HTTP_POST=1\r\nHTTP_POST_TYPE=%1\r\n"
                                             "HTTP_NEW_SCRIPT_URL=%2\r\nHTTP_UPDATE_SCRIPT_URL=%2\r\n")
                                               .arg(get ? 2 : 1)
                                               .arg(url)));
        dir.write(s("sites/") + name + s(" HTTP_NEW.scp"), script);
        dir.write(s("sites/") + name + s(" HTTP_UPDATE.scp"), script);
    }
    QString url(const QString& path) const { return s("http://127.0.0.1:%1%2").arg(http.port()).arg(path); }

    int rowOf(const QString& site) const {
        TSitesPage* sites = main()->SitesSheet;
        for (int r = 0; r < sites->rowCount(); ++r)
            if (sites->cell(r, selection::SiteCol) == site)
                return r;
        return -1;
    }

    // Shows the preview by pressing Ctrl+P on the Sites grid with the site's
    // row selected; returns the dialog's HTTP tab, or a mark when no dialog came.
    QString previewByKey(const QString& site) {
        main()->setActivePage(main()->SitesSheet);
        TSitesPage* sites = main()->SitesSheet;
        sites->selectRow(rowOf(site));
        sites->SiteGrid->setFocus();
        QTest::keyClick(sites->SiteGrid, Qt::Key_P, Qt::ControlModifier);
        return takeShown();
    }
    QString takeShown() {
        const QString text = shown_;
        shown_ = s("<no preview shown>");
        return text;
    }
    // Keeps the HTTP tab of the next preview dialog; the verification dialog of a run is accepted.
    void capturePreviews() {
        shown_ = s("<no preview shown>");
        dialogs.onModal = [this](QDialog& form) {
            if (auto* preview = qobject_cast<TPreviewFrm*>(&form)) {
                shown_ = preview->tabText(s("HTTP"));
                mailShown_ = preview->tabText(s("E-mail"));
                ftpShown_ = preview->tabText(s("FTP"));
                QTest::mouseClick(preview->CopyBtn, Qt::LeftButton);
                copied_ = QApplication::clipboard()->text();
                return int(QDialog::Accepted);
            }
            return form.objectName() == QLatin1String("SubmissionVerifyFrm") ? int(QDialog::Accepted)
                                                                             : int(QDialog::Rejected);
        };
    }

    // The preview text of a request as the server recorded it.
    QString asPreview(const QJsonObject& request) const {
        const QJsonObject headers = request[u"headers"].toObject();
        const bool post = request[u"method"].toString() == s("POST");
        QStringList lines{s("Method: ") + request[u"method"].toString(),
                          s("URL: http://127.0.0.1:%1").arg(http.port()) + request[u"target"].toString(),
                          s("Proxy: none"),
                          QString(),
                          s("Request headers:"),
                          s("Host: ") + headers[u"host"].toString(),
                          s("User-Agent: ") + headers[u"user-agent"].toString(),
                          s("Accept: ") + headers[u"accept"].toString()};
        if (post)
            lines << s("Content-Type: ") + headers[u"content-type"].toString()
                  << s("Content-Length: ") + headers[u"content-length"].toString();
        lines << QString();
        if (post)
            lines << s("Body:") << request[u"body"].toString();
        else
            lines << s("Body: none (the form data is in the URL)");
        return lines.join(u'\n');
    }

    QString logPath() const { return logDir.filePath(s("requests.log")); }
    QList<QJsonObject> requests() const {
        QList<QJsonObject> list;
        QFile file(logPath());
        if (file.open(QIODevice::ReadOnly))
            while (!file.atEnd())
                if (const QByteArray line = file.readLine().trimmed(); !line.isEmpty())
                    list << QJsonDocument::fromJson(line).object();
        return list;
    }

    QTemporaryDir logDir;
    ServerProcess http;
    QString shown_;
    QString mailShown_;
    QString ftpShown_;
    QString copied_; // what "Copy" put on the clipboard
};

// A POST and a GET: the preview of each row is the request the run then
// sends, headers included; the previews send nothing and leave the program
// folder byte for byte as it was.
TEST_F(PreviewTest, HttpPreviewIsWhatTheRunSends) {
    engine(s("Poster"), url(s("/post.cgi?id=7")), "name=%APPNAME% &desc=%APPSHORTDESC%");
    engine(s("Getter"), url(s("/get.cgi?")), "name=%APPNAME%&desc=%APPSHORTDESC%&end=1", true);
    open();
    capturePreviews();

    const QMap<QString, QByteArray> before = snapshot(dir.path());
    const QString poster = previewByKey(s("Poster"));
    const QString getter = previewByKey(s("Getter"));
    // From the Site Builder, for the engine it shows: the same as from its row.
    main()->model().requestEngine(s("Poster"));
    auto* fromBuilder = main()->findChild<QAction*>(s("Mnu_Preview"));
    ASSERT_NE(fromBuilder, nullptr);
    fromBuilder->trigger();
    EXPECT_EQ(takeShown(), poster);
    EXPECT_EQ(copied_, s("[HTTP]\n") + poster);

    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(snapshot(dir.path()), before);

    submit();
    // The grid lists the sites by name.
    EXPECT_EQ(runLog(), (QStringList{s("Completed HTTP Post to: Getter"), s("Completed HTTP Post to: Poster")}));
    const QList<QJsonObject> seen = requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(getter, asPreview(seen[0]));
    EXPECT_EQ(poster, asPreview(seen[1]));
    // The preview names every header the client sent, no more.
    EXPECT_EQ(seen[0][u"headers"].toObject().keys(), (QStringList{s("accept"), s("host"), s("user-agent")}));
    EXPECT_EQ(seen[1][u"headers"].toObject().keys(),
              (QStringList{s("accept"), s("content-length"), s("content-type"), s("host"), s("user-agent")}));
    EXPECT_TRUE(getter.contains(s("/get.cgi?name=PhotoTidy&desc=C%23%20editor&end=1"))) << getter.toStdString();
}

// An engine whose script names an unknown variable: the preview names it and
// shows the lines the run then writes, and neither sends anything.
TEST_F(PreviewTest, BadVariableShownAsTheRunLogsIt) {
    engine(s("Broken"), url(s("/post.cgi")), "name=%APPNAME%&x=%NO_SUCH_VARIABLE%");
    open();
    capturePreviews();

    const QString shown = previewByKey(s("Broken"));
    EXPECT_EQ(shown, s("Nothing would be sent.\nScript Error! -> [NO_SUCH_VARIABLE]\n\n"
                       "Run log:\nUnable to post HTTP to: Broken\n\n"
                       "Report page:\nSCRIPT ERROR FOR Broken"));

    submit();
    EXPECT_EQ(runLog(), QStringList{s("Unable to post HTTP to: Broken")});
    const QString report = platform::text::fromCp1252([&] {
        QFile file(page()->reports().RunReportDir + s("/Broken _HTTP.htm"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    EXPECT_TRUE(report.contains(s("SCRIPT ERROR FOR Broken"))) << report.toStdString();
    EXPECT_TRUE(requests().isEmpty());
}

namespace {

// A message's text with what is made afresh for every message (its
// Message-ID and MIME boundary) masked, CR LF as LF and without the last line end.
QString masked(QString text) {
    static const QRegularExpression messageId(s("Message-ID: <[^>]*>"));
    static const QRegularExpression boundary(s("=_Part_[0-9a-fA-F]+"));
    text.replace(s("\r\n"), s("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.replace(messageId, s("Message-ID: <id>")).replace(boundary, s("=_Part_boundary"));
}

QString stored(const QTemporaryDir& store, int n) {
    QFile file(store.filePath(s("%1.eml").arg(n)));
    return file.open(QIODevice::ReadOnly) ? masked(QString::fromLatin1(file.readAll())) : s("<no message>");
}

} // namespace

// An e-mail site with two attachments and a copy to the company contact: the
// preview shows both messages byte for byte as the server then receives
// them, and showing it writes nothing.
TEST_F(PreviewTest, EmailPreviewIsTheMessageAndCopyTheServerReceives) {
    QTemporaryDir store;
    ServerProcess smtp;
    ASSERT_TRUE(smtp.start(s("smtp_server.py"), {store.path()})) << smtp.error().toStdString();
    dir.write(s("archive/icon.gif"), QByteArray(900, 'G'));
    dir.write(s("data/PhotoTidy.dat"),
              platform::text::toCp1252(s("[APPINFO]\r\nNAME=PhotoTidy\r\nFILENAME=phototidy.exe\r\n"
                                         "8CHAR=phototdy\r\nVERSION=2.1\r\nPLATFORM=Windows 95\r\n"
                                         "DSTATUS=Author\r\nSTATUS=Shareware\r\nSHORTDESC=C# editor\r\nPATH=") +
                                       dir.file(s("archive/phototidy.exe")) + s("\r\nGIFPATH=") +
                                       dir.file(s("archive/icon.gif")) + s("\r\n")));
    dir.write(s("settings.dat"), s("[SETTINGS]\r\nSMTP=127.0.0.1:%1\r\nEMAIL=ann@acme.example\r\nNAME=Ann\r\n"
                                   "PROXY=\r\nPORT=80\r\n")
                                     .arg(smtp.port())
                                     .toLatin1());
    sites_ << s("Mailer");
    dir.write(s("sites/Mailer.ini"), "[SETTINGS]\r\nUSE_EMAIL=1\r\nEMAIL_SEND_COPY=1\r\nEMAIL_ATTACH_APPLICATION=1\r\n"
                                     "EMAIL_ATTACH_GIF=1\r\nEMAIL_TONAME=submit@mailer.example\r\n"
                                     "EMAIL_SUBJECT=%APPNAME% %APPVERSION%\r\n");
    dir.write(s("sites/Mailer EMAIL_NEW.scp"), "Name: %APPNAME%\r\nAbout: %APPSHORTDESC%\r\n");
    open();
    capturePreviews();

    const QMap<QString, QByteArray> before = snapshot(dir.path());
    previewByKey(s("Mailer"));
    const QString shown = mailShown_;
    EXPECT_EQ(snapshot(dir.path()), before);

    const QString copyMark = s("\n\n[Copy to the company contact, sent after the message]\n");
    const QString asSent = s("\nMessage as sent:\n");
    ASSERT_TRUE(shown.contains(copyMark)) << shown.toStdString();
    const QString message = shown.left(shown.indexOf(copyMark));
    const QString copy = shown.mid(shown.indexOf(copyMark) + copyMark.size());
    EXPECT_TRUE(
        message.startsWith(s("Server: 127.0.0.1:%1, security: None\nFrom: Ann <ann@acme.example>\n\n"
                             "[Message]\nTo: submit@mailer.example\nAttachments:\n"
                             "  phototidy.exe (10 bytes, base64 (MIME))\n  icon.gif (900 bytes, base64 (MIME))\n")
                               .arg(smtp.port())))
        << message.toStdString();
    EXPECT_TRUE(copy.startsWith(s("To: ann@acme.example\nAttachments:\n  icon.gif (900 bytes, base64 (MIME))\n")))
        << copy.toStdString();

    submit();
    EXPECT_TRUE(runLog().contains(s("Mailer E-Mailed Information."))) << runLog().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(store.filePath(s("2.json"))); }));
    EXPECT_EQ(masked(message.mid(message.indexOf(asSent) + asSent.size())), stored(store, 1));
    EXPECT_EQ(masked(copy.mid(copy.indexOf(asSent) + asSent.size())), stored(store, 2));
}

// An FTP site sending a zip under the 8+3 name with the added text file both
// inside it and beside it: the preview names what the server then holds,
// masks the password and writes nothing (no zip, no text file).
TEST_F(PreviewTest, FtpPreviewNamesWhatTheServerReceives) {
    const QString password = s("s3cret!");
    QTemporaryDir root;
    QDir(root.path()).mkpath(s("incoming"));
    ServerProcess ftp;
    ASSERT_TRUE(ftp.start(s("ftp_server.py"), {root.path(), s("bob"), password})) << ftp.error().toStdString();
    sites_ << s("Zipper");
    dir.write(s("sites/Zipper.ini"),
              s("[SETTINGS]\r\nUSE_ZIP_FILE=1\r\nUSE_8X3_FILENAME=1\r\nADDED_TEXT_BOTH=1\r\n"
                "FTP_FILENAME=%APPNAME%.TXT\r\nUSE_FTP_UPLOAD=1\r\nFTP_SERVER=127.0.0.1:%1\r\nLOGIN_NAME=bob\r\n"
                "LOGIN_PASSWORD=%2\r\nREMOTE_PATH=incoming/\r\n")
                  .arg(ftp.port())
                  .arg(password)
                  .toLatin1());
    dir.write(s("sites/Zipper FTP_NEW.scp"), "Name: %APPNAME%\r\nAbout: %APPSHORTDESC%\r\n");
    open();
    capturePreviews();

    const QMap<QString, QByteArray> before = snapshot(dir.path());
    previewByKey(s("Zipper"));
    const QString shown = ftpShown_;
    EXPECT_EQ(snapshot(dir.path()), before);
    const QString textMark = s("\n\nText:\n");
    ASSERT_TRUE(shown.contains(textMark)) << shown.toStdString();
    EXPECT_EQ(shown.left(shown.indexOf(textMark)),
              s("Server: 127.0.0.1:%1\nSecurity: none\nUser: bob\nPassword: ****\nFolder: incoming/\n"
                "Upload: incoming/phototdy.zip (a zip made of phototidy.exe)\n"
                "Added text file: PhotoTidy.TXT (inside the zip and beside it)")
                  .arg(ftp.port()));
    EXPECT_FALSE(shown.contains(password));
    const QStringList text = platform::text::splitLines(shown.mid(shown.indexOf(textMark) + textMark.size()));

    submit();
    EXPECT_EQ(runLog(), (QStringList{s("Uploaded phototdy.zip to Zipper"), s("Uploaded PhotoTidy.TXT to Zipper")}));
    EXPECT_EQ(QDir(root.filePath(s("incoming"))).entryList(QDir::Files, QDir::Name),
              (QStringList{s("PhotoTidy.TXT"), s("phototdy.zip")}));
    QTemporaryDir unpacked;
    platform::ZipArchiver zip;
    ASSERT_TRUE(zip.extractAll(root.filePath(s("incoming/phototdy.zip")), unpacked.path()).ok);
    EXPECT_EQ(QDir(unpacked.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{s("PhotoTidy.TXT"), s("phototidy.exe")}));
    for (const QString& sent : {root.filePath(s("incoming/PhotoTidy.TXT")), unpacked.filePath(s("PhotoTidy.TXT"))}) {
        QFile file(sent);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sent.toStdString();
        EXPECT_EQ(platform::text::splitLines(platform::text::fromCp1252(file.readAll())), text);
    }
}
