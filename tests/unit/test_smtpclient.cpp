/*
 * Tests SmtpClient end to end against a local SMTP server run as a separate process. The server
 * writes each accepted message into a store directory as an .eml file, with a .json file of the
 * same base name holding the envelope. Each test builds a MailMessage, calls the blocking send()
 * and checks three things: the return value, the ordered signal trace recorded by EventLog, and
 * what the server stored. The fixture owns the store and attachment temp dirs, the server process
 * and the client. EventLog is connected when the fixture is built, so it sees every signal of
 * every send. Cases restart the server with startServer/stopServer, and each start points the
 * client at the new port.
 */
#include "platform/SmtpClient.h"

#include "MailDecode.h"
#include "ServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using platform::MailCharset;
using platform::MailEncoding;
using platform::MailMessage;
using platform::SmtpClient;

namespace {

// Every event of the client as one line, in the order they came.
class EventLog {
public:
    // Each connection uses the client as its context object, so Qt drops these slots when the
    // client is destroyed.
    explicit EventLog(SmtpClient& client) {
        // add builds one closure per signal that appends a fixed name. The names are string
        // literals, so keeping the pointer past the call is fine.
        auto add = [this](const char* name) { return [this, name] { events << QLatin1String(name); }; };
        QObject::connect(&client, &SmtpClient::open, &client, add("open"));
        QObject::connect(&client, &SmtpClient::prepare, &client, add("prepare"));
        QObject::connect(&client, &SmtpClient::sending, &client, add("sending"));
        QObject::connect(&client, &SmtpClient::mailSent, &client, add("mailSent"));
        QObject::connect(&client, &SmtpClient::closing, &client, add("closing"));
        QObject::connect(&client, &SmtpClient::closed, &client, add("closed"));
        QObject::connect(&client, &SmtpClient::canceled, &client, add("canceled"));
        // An error adds an "error" event and keeps its text separately, so tests can check where
        // it came in the order and what it said.
        QObject::connect(&client, &SmtpClient::error, &client, [this](const QString& m) {
            events << QStringLiteral("error");
            errors << m;
        });
        QObject::connect(&client, &SmtpClient::addressRejected, &client,
                         [this](const QString& a) { events << QStringLiteral("addressRejected ") + a; });
        // A run of progress signals becomes one "progress" event, so the expected trace does not
        // depend on how many chunks the upload took. Every percentage still goes into percents: 5,
        // 40, 100 in a row gives one event and three values.
        QObject::connect(&client, &SmtpClient::progress, &client, [this](int p) {
            if (events.isEmpty() || events.last() != QLatin1String("progress"))
                events << QStringLiteral("progress");
            percents << p;
        });
    }
    QStringList events;
    QStringList errors;
    QList<int> percents;
};

// Fills size bytes with values from 0 to 255 drawn from a generator seeded with seed, so the same
// arguments always give the same content.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>(gen.bounded(256));
    return data;
}

// Listening on port 0 lets the system pick a free local port. The listener is closed again, so the
// returned port has nothing listening and tests use it to get a refused connection.
int closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

class SmtpClientTest : public ::testing::Test {
protected:
    // A fresh server process each time: a ServerProcess is not restartable.
    void startServer(const QStringList& options = {}) {
        server = std::make_unique<ServerProcess>();
        // The server gets the store directory as its first argument, followed by the per-case
        // options. An ASSERT inside a void helper only returns from the helper, so the calling
        // test goes on after a failed start.
        ASSERT_TRUE(server->start(QStringLiteral("smtp_server.py"), QStringList{store.path()} + options))
            << server->error().toStdString();
        // The port is only known once the server has started, so the client's address is set again
        // on each start.
        client.setServer(QStringLiteral("127.0.0.1:%1").arg(server->port()));
    }
    // Leaves the client pointed at the old server's address.
    void stopServer() { server.reset(); }

    // A minimal message with one sender, one recipient and a one-line CRLF body. Tests override
    // only the fields they probe.
    MailMessage message() const {
        MailMessage m;
        m.fromName = QStringLiteral("Jane Author");
        m.fromAddress = QStringLiteral("jane@example.org");
        m.toAddress = QStringLiteral("submit@downloads.example");
        m.subject = QStringLiteral("Submission");
        m.body = QStringLiteral("Hello\r\n");
        return m;
    }

    // Only .eml names are listed, so the .json companions are not counted. The list is sorted by
    // name.
    QStringList storedMessages() const {
        return QDir(store.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }

    // Writes into the attachments temp dir and returns the absolute path used as an attachment. A
    // failed open is only recorded as a failure; the path is still returned. The QFile closes at
    // scope end, so the data is on disk before send() reads it.
    QString writeFile(const QString& name, const QByteArray& data) {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }

    QTemporaryDir store;
    QTemporaryDir files;
    std::unique_ptr<ServerProcess> server;
    SmtpClient client;
    EventLog log{client};
};

// The trace tests expect from a send that reached the server and then failed: open, prepare, the
// failure event, then closing and closed.
const QStringList failedAfterConnect(const QString& failure) {
    return {QStringLiteral("open"), QStringLiteral("prepare"), failure, QStringLiteral("closing"),
            QStringLiteral("closed")};
}

// The events without those of the upload, which come only when the server
// took the DATA command.
QStringList withoutUpload(QStringList events) {
    // events is taken by value, so the caller's log is left unchanged.
    events.removeAll(QStringLiteral("sending"));
    events.removeAll(QStringLiteral("progress"));
    return events;
}

} // namespace

// The whole road: envelope, headers, a body with lines that need
// dot-stuffing (done once, by the transport) and attachments in both
// encodings, opened by a real mail parser and decoded to the original bytes.
TEST_F(SmtpClientTest, DeliversMessageWithAttachments) {
    startServer();
    // 3145735 bytes, and 766 for the icon: both leave one byte over a multiple of 3, so encoders
    // that work in 3-byte groups must end on a partial group.
    const QByteArray archive = randomBytes(3 * 1024 * 1024 + 7, 11);
    const QByteArray icon = randomBytes(766, 12);
    // A line holding only "." ends the DATA text in SMTP. This body opens with one, and the ".."
    // and "." lines check that exactly one dot is added on the wire and removed again. The umlauts
    // exercise the Latin-1 charset in the body and subject.
    const QString body = QStringLiteral(".\r\n..two dots\r\n.one dot\r\nGrüße aus Köln\r\n");
    const QString subject = QStringLiteral("Neue Einreichung für Übersicht");

    // Both encodings go to the same server, so the store holds two messages at the end.
    for (MailEncoding encoding : {MailEncoding::Mime, MailEncoding::UUCode}) {
        SCOPED_TRACE(encoding == MailEncoding::Mime ? "MIME" : "UUCode");
        // The log is cleared on each pass, so each trace is checked on its own.
        log.events.clear();
        log.percents.clear();
        MailMessage m = message();
        m.subject = subject;
        m.body = body;
        m.charset = MailCharset::Latin1;
        m.encoding = encoding;
        m.attachments = {writeFile(QStringLiteral("app.zip"), archive), writeFile(QStringLiteral("icon.ico"), icon)};
        client.setMessage(m);
        ASSERT_TRUE(client.send()) << log.errors.join(QLatin1Char('\n')).toStdString();

        // Progress appears once here because EventLog merges consecutive progress signals.
        EXPECT_EQ(log.events, (QStringList{QStringLiteral("open"), QStringLiteral("prepare"), QStringLiteral("sending"),
                                           QStringLiteral("progress"), QStringLiteral("mailSent"),
                                           QStringLiteral("closing"), QStringLiteral("closed")}));
        ASSERT_FALSE(log.percents.isEmpty());
        EXPECT_GT(log.percents.size(), 2); // a 4 MB message is read in many pieces
        // Percentages never go down, and the last one must be exactly 100.
        EXPECT_TRUE(std::is_sorted(log.percents.begin(), log.percents.end()));
        EXPECT_EQ(log.percents.last(), 100);
        EXPECT_TRUE(client.lastError().isEmpty());

        const QStringList stored = storedMessages();
        ASSERT_FALSE(stored.isEmpty());
        // chopped(4) strips ".eml" to give the base name shared by the message and its envelope
        // file. The name sorting last is taken.
        const QString base = store.filePath(stored.last().chopped(4));
        QFile meta(base + QStringLiteral(".json"));
        ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
        const QJsonObject envelope = QJsonDocument::fromJson(meta.readAll()).object();
        EXPECT_EQ(envelope.value(QLatin1String("mail_from")).toString(), QStringLiteral("jane@example.org"));
        EXPECT_EQ(envelope.value(QLatin1String("rcpt_tos")).toArray(),
                  QJsonArray{QStringLiteral("submit@downloads.example")});

        QFile raw(base + QStringLiteral(".eml"));
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        expectWireFormat(raw.readAll());
        const DecodedMail mail = decodeMailFile(base + QStringLiteral(".eml"));
        EXPECT_EQ(mail.field("subject"), subject);
        EXPECT_EQ(mail.field("from_name"), QStringLiteral("Jane Author"));
        // The decoded text has LF where the wire had CRLF. The dot lines must come back exactly as
        // written. startsWith allows anything the decoder appends after the body.
        EXPECT_TRUE(mail.text.startsWith(QStringLiteral(".\n..two dots\n.one dot\nGrüße aus Köln\n")))
            << mail.text.left(200).toStdString();
        ASSERT_EQ(mail.attachments.size(), 2);
        EXPECT_EQ(mail.attachments[0].name, QStringLiteral("app.zip"));
        EXPECT_EQ(mail.attachments[0].data, archive);
        EXPECT_EQ(mail.attachments[1].name, QStringLiteral("icon.ico"));
        EXPECT_EQ(mail.attachments[1].data, icon);
    }
    EXPECT_EQ(storedMessages().size(), 2);
}

// A proxy named in the environment must not be used for mail.
TEST_F(SmtpClientTest, IgnoresProxyFromEnvironment) {
    startServer();
    // saved.isNull() is how the restore tells an unset variable from one that was set to an empty
    // value.
    const QByteArray saved = qgetenv("all_proxy");
    // Points the proxy at a port with no listener, so a client that used it could not connect.
    qputenv("all_proxy", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()).toLatin1());
    client.setMessage(message());
    // The result is kept and the environment restored right after the send, so later tests see the
    // original value whatever the checks find.
    const bool sent = client.send();
    if (saved.isNull())
        qunsetenv("all_proxy");
    else
        qputenv("all_proxy", saved);
    EXPECT_TRUE(sent) << log.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedMessages().size(), 1);
}

TEST_F(SmtpClientTest, RejectedAddressesRaiseAddressRejected) {
    // The server refuses one recipient and one sender address. The cases hit each in turn.
    startServer({QStringLiteral("--reject"), QStringLiteral("nobody@downloads.example"),
                 QStringLiteral("--reject-sender"), QStringLiteral("banned@example.org")});
    const struct {
        const char* from;
        const char* to;
        const char* rejected;
    } cases[] = {
        {"jane@example.org", "nobody@downloads.example", "nobody@downloads.example"},
        {"banned@example.org", "submit@downloads.example", "banned@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rejected);
        log.events.clear();
        MailMessage m = message();
        m.fromAddress = QLatin1String(c.from);
        m.toAddress = QLatin1String(c.to);
        client.setMessage(m);
        EXPECT_FALSE(client.send());
        // A refused address takes the place of the error event in the trace and is still followed
        // by closing and closed.
        EXPECT_EQ(log.events, failedAfterConnect(QStringLiteral("addressRejected ") + QLatin1String(c.rejected)));
    }
    EXPECT_TRUE(storedMessages().isEmpty());
}

// Whatever goes wrong on the way, the send reports an error and never
// success; failures before any connection have no closing events.
TEST_F(SmtpClientTest, FailuresRaiseError) {
    // connects says whether a session with a server is reached. It decides which trace is expected
    // and whether closed must appear.
    const struct {
        const char* label;
        QStringList serverOptions; // empty: no server at all
        QString server;            // empty: the started server
        QString from;
        bool connects;
    } cases[] = {
        {"server down", {}, QStringLiteral("127.0.0.1:%1").arg(closedPort()), {}, false},
        {"empty server", {}, QStringLiteral("  "), {}, false},
        {"bad port", {}, QStringLiteral("127.0.0.1:smtp"), {}, false},
        {"line break in sender", {}, QStringLiteral("127.0.0.1:1"), QStringLiteral("a@b.c\r\nRCPT TO:<x@y.z>"), false},
        {"dropped at DATA", {QStringLiteral("--drop-on"), QStringLiteral("DATA")}, {}, {}, true},
        {"dropped after the text", {QStringLiteral("--drop-on"), QStringLiteral("CONTENT")}, {}, {}, true},
        {"dropped at EHLO", {QStringLiteral("--drop-on"), QStringLiteral("EHLO")}, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.events.clear();
        log.errors.clear();
        // Each case stops the previous server. Cases without options then run with no server at
        // all, and those with an empty server field keep the address startServer just set.
        stopServer();
        if (!c.serverOptions.isEmpty())
            startServer(c.serverOptions);
        if (!c.server.isEmpty())
            client.setServer(c.server);
        MailMessage m = message();
        if (!c.from.isEmpty())
            m.fromAddress = c.from;
        client.setMessage(m);
        EXPECT_FALSE(client.send());
        // The upload events are dropped before comparing, since the drop after the text comes once
        // sending has started.
        if (c.connects)
            EXPECT_EQ(withoutUpload(log.events), failedAfterConnect(QStringLiteral("error")));
        else
            EXPECT_EQ(log.events.mid(0, 1), QStringList{QStringLiteral("open")});
        EXPECT_EQ(log.events.count(QStringLiteral("error")), 1);
        EXPECT_FALSE(log.events.contains(QStringLiteral("mailSent")));
        EXPECT_EQ(log.events.contains(QStringLiteral("closed")), c.connects);
        ASSERT_EQ(log.errors.size(), 1);
        EXPECT_FALSE(log.errors[0].isEmpty());
        // lastError() must hold the same text that the error signal carried.
        EXPECT_EQ(client.lastError(), log.errors[0]);
    }
    EXPECT_TRUE(storedMessages().isEmpty());
}

TEST_F(SmtpClientTest, MissingAttachmentIsAnErrorBeforeConnecting) {
    startServer();
    MailMessage m = message();
    m.attachments = {files.filePath(QStringLiteral("gone.gif"))};
    client.setMessage(m);
    EXPECT_FALSE(client.send());
    // The missing file is found during prepare, so the trace ends at the error with no closing or
    // closed.
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("open"), QStringLiteral("prepare"), QStringLiteral("error")}));
    EXPECT_EQ(log.errors,
              QStringList{QStringLiteral("Cannot open file ") + files.filePath(QStringLiteral("gone.gif"))});
}

// Skip cancels from a Qt slot while the send waits on a stalled server; the
// event loop keeps running and the send returns at once, reporting no success.
TEST_F(SmtpClientTest, CancelStopsStalledSendPromptly) {
    const struct { const char* stallOn; } cases[] = {{"DATA"}, {"CONTENT"}, {"EHLO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stallOn);
        log.events.clear();
        stopServer();
        startServer({QStringLiteral("--stall-on"), QLatin1String(c.stallOn)});
        client.setMessage(message());
        // The timer fires from the event loop that send() keeps running while it waits, with the
        // client as context. This is what lets cancel reach a blocked send.
        QTimer::singleShot(400, &client, &SmtpClient::cancel);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_FALSE(client.send());
        // Under 3 s shows that cancel ended the wait without waiting out a timeout.
        EXPECT_LT(elapsed.elapsed(), 3000);
        // At least 350 ms shows that the send really waited for the 400 ms timer, with some
        // allowance for timer slack.
        EXPECT_GE(elapsed.elapsed(), 350);
        EXPECT_FALSE(client.isSending());
        EXPECT_EQ(log.events.count(QStringLiteral("canceled")), 1);
        EXPECT_FALSE(log.events.contains(QStringLiteral("mailSent")));
        // A cancel is reported as canceled, never as an error.
        EXPECT_FALSE(log.events.contains(QStringLiteral("error")));
        EXPECT_EQ(log.events.mid(0, 2), (QStringList{QStringLiteral("open"), QStringLiteral("prepare")}));
        EXPECT_EQ(log.events.last(), QStringLiteral("closed"));
    }
    EXPECT_TRUE(storedMessages().isEmpty());
    // The client is ready for the next message afterwards.
    stopServer();
    startServer();
    log.events.clear();
    EXPECT_TRUE(client.send());
    EXPECT_EQ(storedMessages().size(), 1);
}

// Slots of the client's own events may stop it (the run's Skip handler does
// work in there); the transfer must stop cleanly, also mid-upload.
TEST_F(SmtpClientTest, CancelFromEventSlots) {
    startServer();
    MailMessage m = message();
    // A 4 MiB attachment gives a long upload with many progress values, so the cancel at 30
    // percent or more lands mid-upload.
    m.attachments = {writeFile(QStringLiteral("big.zip"), randomBytes(4 * 1024 * 1024, 5))};
    client.setMessage(m);
    for (const char* when : {"open", "prepare", "sending", "progress"}) {
        SCOPED_TRACE(when);
        log.events.clear();
        QMetaObject::Connection connection;
        const QString w = QLatin1String(when);
        // Each cancel connection is made after EventLog's, and Qt calls slots in connection order,
        // so the triggering event is logged before cancel runs.
        if (w == QLatin1String("open"))
            connection = QObject::connect(&client, &SmtpClient::open, &client, &SmtpClient::cancel);
        else if (w == QLatin1String("prepare"))
            connection = QObject::connect(&client, &SmtpClient::prepare, &client, &SmtpClient::cancel);
        else if (w == QLatin1String("sending"))
            connection = QObject::connect(&client, &SmtpClient::sending, &client, &SmtpClient::cancel);
        else
            connection = QObject::connect(&client, &SmtpClient::progress, &client, [this](int p) {
                // Progress can pass 30 more than once, so cancel may be called repeatedly;
                // canceled must still be reported once.
                if (p >= 30)
                    client.cancel();
            });
        EXPECT_FALSE(client.send());
        // Disconnected so this pass's cancel does not also fire on the next pass.
        QObject::disconnect(connection);
        EXPECT_EQ(log.events.count(QStringLiteral("canceled")), 1);
        EXPECT_FALSE(log.events.contains(QStringLiteral("mailSent")));
    }
    EXPECT_TRUE(storedMessages().isEmpty());
}

TEST_F(SmtpClientTest, StalledServerTimesOut) {
    startServer({QStringLiteral("--stall-on"), QStringLiteral("CONTENT")});
    // The server stalls after the text. With a response timeout of 1, the send must fail with an
    // error well inside 10 s instead of hanging.
    client.setResponseTimeout(1);
    client.setMessage(message());
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(client.send());
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_EQ(withoutUpload(log.events), failedAfterConnect(QStringLiteral("error")));
}

namespace {

const QString User = QStringLiteral("jane");
// Non-ASCII, blanks and quotes: all go base64-encoded inside AUTH.
const QString Password = QStringLiteral("s3cr\u00e9t \"pass\" 'w\u00f6rd'");

} // namespace

// What a mail server of today asks for: TLS (STARTTLS or from the first
// byte), AUTH, and a certificate the client checks. Each case starts its own
// server with a throw-away CA made at run time.
TEST_F(SmtpClientTest, SecurityAndAuthentication) {
    QTemporaryDir certs;
    const QString caFile = certs.filePath(QStringLiteral("ca.pem"));
    const QString auth = QStringLiteral("--auth=") + User + QLatin1Char(':') + Password;
    const QString tls = QStringLiteral("--tls=") + certs.path();
    const QString starttls = QStringLiteral("--starttls");
    const QString requireTls = QStringLiteral("--require-tls");
    using S = platform::SmtpSecurity;
    // Each case is a server setup, the client's security mode and CA trust, and the outcome:
    // either delivery over the expected channel or the start of the error text.
    const struct {
        const char* label;
        QStringList serverOptions;
        S security;
        QString password; // null: the right one
        bool trustCa;
        QString error; // empty: delivered; else the start of the error text
        bool overTls;
    } cases[] = {
        {"STARTTLS with AUTH", {tls, starttls, requireTls, auth}, S::StartTls, {}, true, {}, true},
        {"implicit TLS with AUTH", {tls, QStringLiteral("--implicit-tls"), auth}, S::SslTls, {}, true, {}, true},
        {"wrong password",
         {tls, starttls, auth},
         S::StartTls,
         QStringLiteral("wrong"),
         true,
         QStringLiteral("Authentication refused by the server"),
         true},
        {"certificate from an unknown CA",
         {tls, starttls, auth},
         S::StartTls,
         {},
         false,
         QStringLiteral("Server certificate not trusted"),
         true},
        {"unknown CA with implicit TLS",
         {tls, QStringLiteral("--implicit-tls"), auth},
         S::SslTls,
         {},
         false,
         QStringLiteral("Server certificate not trusted"),
         true},
        {"STARTTLS required but not offered", {}, S::StartTls, {}, true, QStringLiteral("TLS not offered"), false},
        // None never upgrades, so an offer with a certificate nobody trusts
        // does not stop plain mail.
        {"None ignores an offered STARTTLS", {tls, starttls}, S::None, QString(), false, {}, false},
    };
    // The store is emptied before each case, so a delivered case must leave exactly one message of
    // its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.events.clear();
        log.errors.clear();
        QDir(store.path()).removeRecursively();
        startServer(c.serverOptions);
        client.setSecurity(c.security);
        // A user name is given when the server asks for AUTH, or in the TLS-not-offered case,
        // where there is a password to protect. Other cases get an empty user and make no AUTH
        // attempt.
        const bool withAuth = c.serverOptions.contains(auth);
        client.setCredentials(withAuth || c.error.startsWith(QLatin1String("TLS")) ? User : QString(),
                              c.password.isNull() ? Password : c.password);
        // With no CA file the server's run-time certificate is signed by an authority the client
        // does not know.
        client.setCaFile(c.trustCa ? caFile : QString());
        client.setMessage(message());
        const bool sent = client.send();
        if (c.error.isEmpty()) {
            ASSERT_TRUE(sent) << log.errors.join(QLatin1Char('\n')).toStdString();
            const QStringList stored = storedMessages();
            ASSERT_EQ(stored.size(), 1);
            QFile meta(store.filePath(stored[0].chopped(4) + QStringLiteral(".json")));
            ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
            const QJsonObject envelope = QJsonDocument::fromJson(meta.readAll()).object();
            // The envelope records whether the message came over TLS and which user logged in. An
            // empty user means no AUTH was done.
            EXPECT_EQ(envelope.value(QLatin1String("tls")).toBool(), c.overTls);
            EXPECT_EQ(envelope.value(QLatin1String("auth_user")).toString(), withAuth ? User : QString());
        } else {
            EXPECT_FALSE(sent);
            ASSERT_EQ(log.errors.size(), 1) << log.events.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(log.errors[0].startsWith(c.error)) << log.errors[0].toStdString();
            // No error text may contain the password, whatever the failure.
            EXPECT_FALSE(log.errors[0].contains(Password));
            EXPECT_TRUE(storedMessages().isEmpty());
        }
    }
}

TEST_F(SmtpClientTest, ConnectionRefusedIsNamed) {
    // No server is started, so the connection is refused and the error text must say so first.
    client.setServer(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
    client.setMessage(message());
    EXPECT_FALSE(client.send());
    ASSERT_EQ(log.errors.size(), 1);
    EXPECT_TRUE(log.errors[0].startsWith(QLatin1String("Connection refused"))) << log.errors[0].toStdString();
}

// The environment's CA file wins over the configured one, so a private server
// can be trusted without touching the settings.
TEST_F(SmtpClientTest, CaFileFromEnvironmentWins) {
    QTemporaryDir certs;
    startServer({QStringLiteral("--tls=") + certs.path(), QStringLiteral("--starttls")});
    client.setSecurity(platform::SmtpSecurity::StartTls);
    // The configured CA file does not exist, so only the environment variable can make the
    // certificate check succeed.
    client.setCaFile(files.filePath(QStringLiteral("missing.pem")));
    qputenv("POSTRIX_CA_FILE", certs.filePath(QStringLiteral("ca.pem")).toLocal8Bit());
    client.setMessage(message());
    const bool sent = client.send();
    // Unset before the checks, so later tests never see the variable.
    qunsetenv("POSTRIX_CA_FILE");
    EXPECT_TRUE(sent) << log.errors.join(QLatin1Char('\n')).toStdString();
}

// Refused before any connection is made, with a text that names no secret.
TEST_F(SmtpClientTest, UnsafeCredentialsAreRefused) {
    const struct {
        const char* label;
        QString server;
        platform::SmtpSecurity security;
        QString user;
        QString password;
        const char* error;
    } cases[] = {
        {"password in plain text to another host", QStringLiteral("localhost:%1").arg(closedPort()),
         platform::SmtpSecurity::None, User, Password, "Refusing to send the SMTP password unencrypted"},
        {"line break in the password", QStringLiteral("127.0.0.1:%1").arg(closedPort()),
         platform::SmtpSecurity::StartTls, User, QStringLiteral("abc\r\nQUIT"), "The SMTP user name or password"},
        {"line break in the user name", QStringLiteral("127.0.0.1:%1").arg(closedPort()),
         platform::SmtpSecurity::SslTls, QStringLiteral("jane\nRSET"), Password, "The SMTP user name or password"},
    };
    // Every server here is a closed port. The trace of open then error, with the given text, shows
    // the refusal happens before any connection.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.events.clear();
        log.errors.clear();
        client.setServer(c.server);
        client.setSecurity(c.security);
        client.setCredentials(c.user, c.password);
        client.setMessage(message());
        EXPECT_FALSE(client.send());
        EXPECT_EQ(log.events, (QStringList{QStringLiteral("open"), QStringLiteral("error")}));
        ASSERT_EQ(log.errors.size(), 1);
        EXPECT_TRUE(log.errors[0].startsWith(QLatin1String(c.error))) << log.errors[0].toStdString();
        // This covers the passwords with line breaks too, which must not be echoed in the error.
        EXPECT_FALSE(log.errors[0].contains(c.password));
    }
}

// A very long user name is sent (or refused by the server), never a crash.
TEST_F(SmtpClientTest, LongUserNameIsRefusedByServerCleanly) {
    QTemporaryDir certs;
    startServer({QStringLiteral("--tls=") + certs.path(), QStringLiteral("--starttls"),
                 QStringLiteral("--auth=") + User + QLatin1Char(':') + Password});
    client.setSecurity(platform::SmtpSecurity::StartTls);
    client.setCaFile(certs.filePath(QStringLiteral("ca.pem")));
    // A 1000-character user name that is not the one the server accepts, so AUTH cannot succeed.
    client.setCredentials(QString(1000, QLatin1Char('u')), Password);
    client.setMessage(message());
    EXPECT_FALSE(client.send());
    ASSERT_EQ(log.errors.size(), 1);
    EXPECT_FALSE(log.errors[0].contains(Password));
    EXPECT_TRUE(storedMessages().isEmpty());
}
