/*
 * Tests FtpClient against a local FTP server script started through ServerProcess, which serves a
 * temporary root folder for one user and password and takes options that refuse, slow or delay its
 * replies. A Recorder connected to the client's signals gathers trace lines, transfer events and
 * error events, and the checks count trace lines by prefix: "0:" marks commands the client sent
 * and "1:" the server's replies. Each test drives the fixture's client through log-on, uploads and
 * log-off; TearDown logs off and then checks that no trace line holds the password.
 */
#include "platform/FtpClient.h"

#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

#include <iostream>

using platform::FtpClient;
using platform::FtpResult;

namespace {

const QString kUser = QStringLiteral("bob");
const QString kPassword = QStringLiteral("s3cret-pw");

// Returns empty bytes when the file cannot be opened, so a missing upload compares equal to an
// empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from the helper; the failure is still recorded for the
// test.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray randomBytes(int size) {
    QByteArray bytes(size, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be reproduced.
    QRandomGenerator rng(42);
    for (char& c : bytes)
        c = static_cast<char>(rng.bounded(256));
    // Line ends that a text conversion would change.
    bytes.replace(100, 6, "\r\n\n\r\r\n");
    return bytes;
}

// Everything the client reports, in order.
struct Recorder {
    explicit Recorder(FtpClient& client) {
        // Each connection uses the client as context, so the lambdas go away with the client; the
        // direction number becomes the prefix that count matches.
        QObject::connect(&client, &FtpClient::trace, &client, [this](int direction, const QString& line) {
            lines.append(QString::number(direction) + QLatin1Char(':') + line);
        });
        QObject::connect(&client, &FtpClient::startTransfer, &client,
                         [this] { events.append(QStringLiteral("start")); });
        // Keeps only the latest byte count, and -1 until the first transfer signal arrives.
        QObject::connect(&client, &FtpClient::transfer, &client, [this](qint64 bytes) { lastBytes = bytes; });
        QObject::connect(&client, &FtpClient::endTransfer, &client, [this] { events.append(QStringLiteral("end")); });
        QObject::connect(&client, &FtpClient::error, &client, [this](int code, const QString& text) {
            errors.append(QString::number(code) + QLatin1Char(' ') + text);
        });
    }
    // Counts lines starting with prefix; each match adds the bool as 0 or 1.
    int count(const QString& prefix) const {
        int n = 0;
        for (const QString& l : lines)
            n += l.startsWith(prefix);
        return n;
    }
    QStringList lines;
    QStringList events;
    QStringList errors;
    qint64 lastBytes = -1;
};

// Names a proxy that nobody listens on while it lives.
struct ProxyEnvironment {
    // Sets both variables for as long as the object lives and unsets them in the destructor.
    ProxyEnvironment() {
        qputenv("all_proxy", "http://127.0.0.1:9");
        qputenv("ftp_proxy", "http://127.0.0.1:9");
    }
    ~ProxyEnvironment() {
        qunsetenv("all_proxy");
        qunsetenv("ftp_proxy");
    }
};

class FtpClientTest : public ::testing::Test {
protected:
    // Makes the incoming folder the upload tests write into, then starts the server on the root
    // with the shared user and password followed by any test options.
    void startServer(const QStringList& options = {}) {
        ASSERT_TRUE(root.isValid() && local.isValid());
        QDir(root.path()).mkpath(QStringLiteral("incoming"));
        ASSERT_TRUE(server.start(QStringLiteral("ftp_server.py"), QStringList{root.path(), kUser, kPassword} + options))
            << server.error().toStdString();
    }
    // Logs on to the server's port on the loopback address, by default as the user the server was
    // started for.
    FtpResult logOn(const QString& user = kUser, const QString& password = kPassword) {
        return client.logOn(QStringLiteral("127.0.0.1"), server.port(), user, password);
    }
    // Writes the bytes under the given name in the local folder, replacing any earlier file of
    // that name, and returns its path.
    QString localFile(const QString& name, const QByteArray& bytes) {
        const QString path = local.path() + QLatin1Char('/') + name;
        writeAll(path, bytes);
        return path;
    }
    QString stored(const QString& name) const { return root.path() + QLatin1Char('/') + name; }

    void TearDown() override {
        // A connection left in the shared cache would be closed, QUIT traced,
        // during some later test's transfer.
        client.logOff();
        for (const QString& line : recorder.lines)
            EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
        // On failure the whole trace is printed so the exchange can be read.
        if (HasFailure())
            std::cerr << "trace:\n" << recorder.lines.join(QLatin1Char('\n')).toStdString() << std::endl;
    }

    QTemporaryDir root;  // the server's folder
    QTemporaryDir local; // files to upload
    ServerProcess server;
    FtpClient client;
    // Declared after client, so the client already exists when the recorder connects to it;
    // members are built in declaration order.
    Recorder recorder{client};
};

TEST_F(FtpClientTest, BinaryUploadsArriveUnchangedOnOneLogOn) {
    startServer();
    // A proxy in the environment must not see the session (nor its password).
    const ProxyEnvironment proxy;
    const QByteArray bytes = randomBytes(300000);
    const QString file = localFile(QStringLiteral("MyApp32.exe"), bytes);

    const FtpResult on = logOn();
    ASSERT_TRUE(on) << on.message.toStdString();
    EXPECT_TRUE(client.isConnected());
    // One USER, a masked PASS and one 230 reply: the log-on happened once and the password never
    // appeared in the trace.
    EXPECT_EQ(recorder.count(QStringLiteral("0:USER bob")), 1);
    EXPECT_EQ(recorder.count(QStringLiteral("0:PASS ****")), 1);
    EXPECT_EQ(recorder.count(QStringLiteral("1:230")), 1);

    // Each pair is the remote name given to upload and where the file must land under the server
    // root; a leading slash still lands inside the root.
    const std::pair<const char*, const char*> cases[] = {
        {"app.exe", "app.exe"},
        {"incoming/app.exe", "incoming/app.exe"},
        {"/incoming/from root.exe", "incoming/from root.exe"},
    };
    for (const auto& [remote, where] : cases) {
        SCOPED_TRACE(remote);
        // Cleared per case so each upload must raise exactly one start and one end.
        recorder.events.clear();
        const FtpResult up = client.upload(file, QString::fromUtf8(remote), FtpClient::Mode::Binary);
        ASSERT_TRUE(up) << up.message.toStdString();
        EXPECT_EQ(readAll(stored(QString::fromUtf8(where))), bytes);
        EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
        // The last progress report equals the full size, 300000 bytes.
        EXPECT_EQ(recorder.lastBytes, bytes.size());
    }
    EXPECT_EQ(recorder.count(QStringLiteral("0:USER")), 1) << "the uploads reuse the log-on";
    EXPECT_EQ(recorder.count(QStringLiteral("0:TYPE I")), 1);
}

TEST_F(FtpClientTest, AsciiUploadSendsEveryLineEndAsCrLf) {
    startServer();
    ASSERT_TRUE(logOn());
    // Lone LF and lone CR each become CRLF, existing CRLF pairs stay as they are, and text without
    // line ends or empty text passes unchanged.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"one\r\ntwo\nthree\rfour\r\n\r\nend", "one\r\ntwo\r\nthree\r\nfour\r\n\r\nend"},
        {"\n\n", "\r\n\r\n"},
        {"no line end", "no line end"},
        {"", ""},
    };
    for (const auto& [text, sent] : cases) {
        SCOPED_TRACE(text.toStdString());
        // The same local and remote names serve every case, each upload replacing the previous
        // file.
        const QString file = localFile(QStringLiteral("MYAPP.TXT"), text);
        const FtpResult up = client.upload(file, QStringLiteral("incoming/MYAPP.TXT"), FtpClient::Mode::Ascii);
        ASSERT_TRUE(up) << up.message.toStdString();
        EXPECT_EQ(readAll(stored(QStringLiteral("incoming/MYAPP.TXT"))), sent);
    }
    EXPECT_EQ(recorder.count(QStringLiteral("0:TYPE A")), 1);
}

TEST_F(FtpClientTest, AnonymousLogOnUploads) {
    startServer();
    const QString file = localFile(QStringLiteral("a.bin"), "data");
    // An empty user logs on as anonymous, with the password given here.
    ASSERT_TRUE(logOn(QString(), QStringLiteral("author@example.com")));
    EXPECT_EQ(recorder.count(QStringLiteral("0:USER anonymous")), 1);
    ASSERT_TRUE(client.upload(file, QStringLiteral("a.bin"), FtpClient::Mode::Binary));
    EXPECT_EQ(readAll(stored(QStringLiteral("a.bin"))), QByteArray("data"));
}

TEST_F(FtpClientTest, FailuresReportTheReasonAndLeaveNoConnection) {
    startServer();
    // Listening picks a free port, and closing it again leaves a port where connections are
    // refused.
    QTcpServer closed; // a port nobody listens on once it is closed again
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();

    // Wrong password: the server's refusal is the message.
    FtpResult r = logOn(kUser, QStringLiteral("wrong"));
    EXPECT_FALSE(r);
    // The FTP reply code is reported, and the message starts with the server's reply.
    EXPECT_EQ(r.replyCode, 530);
    EXPECT_TRUE(r.message.startsWith(QLatin1String("530"))) << r.message.toStdString();
    EXPECT_FALSE(client.isConnected());

    r = client.logOn(QStringLiteral("127.0.0.1"), closedPort, kUser, kPassword);
    EXPECT_FALSE(r);
    // A connection failure is reported through libcurl's result code, with a non-empty message.
    EXPECT_EQ(r.curlCode, CURLE_COULDNT_CONNECT);
    EXPECT_FALSE(r.message.isEmpty());

    ASSERT_TRUE(logOn());
    const QString file = localFile(QStringLiteral("a.bin"), "data");
    // The server refuses to store into a missing folder with 550.
    r = client.upload(file, QStringLiteral("no/such/folder/a.bin"), FtpClient::Mode::Binary);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.replyCode, 550);
    EXPECT_TRUE(r.message.startsWith(QLatin1String("550"))) << r.message.toStdString();

    // The trace size before the call shows that a missing local file fails before any command is
    // sent; the message names the file.
    const int before = recorder.lines.size();
    r = client.upload(local.path() + QStringLiteral("/missing.bin"), QStringLiteral("m.bin"), FtpClient::Mode::Binary);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message.contains(QLatin1String("missing.bin")));
    EXPECT_EQ(recorder.lines.size(), before) << "nothing is sent for a missing file";

    // A line break in the password would smuggle a command in after PASS.
    r = logOn(kUser, QStringLiteral("x\r\nDELE a.bin"));
    // The log-on is refused, no DELE is traced, and no error event is raised.
    EXPECT_FALSE(r);
    EXPECT_EQ(recorder.count(QStringLiteral("0:DELE")), 0);
    EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST_F(FtpClientTest, Reply421OnUploadRaisesTheErrorEventAndFails) {
    // With this option the server answers the first upload with 421 and accepts the next, as the
    // checks below show.
    startServer({QStringLiteral("--refuse-stor"), QStringLiteral("1")});
    const QString file = localFile(QStringLiteral("myapp.zip"), randomBytes(5000));
    ASSERT_TRUE(logOn());
    const FtpResult r = client.upload(file, QStringLiteral("myapp.zip"), FtpClient::Mode::Binary);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.replyCode, 421);
    // The 421 reply raises exactly one error event carrying code and text.
    EXPECT_EQ(recorder.errors, QStringList{QStringLiteral("421 Service not available, closing control connection.")});
    // The refused upload stores nothing and emits neither start nor end.
    EXPECT_FALSE(QFile::exists(stored(QStringLiteral("myapp.zip"))));
    EXPECT_TRUE(recorder.events.isEmpty()) << "no transfer began";

    // The next operation logs on by itself.
    const FtpResult again = client.upload(file, QStringLiteral("myapp.zip"), FtpClient::Mode::Binary);
    ASSERT_TRUE(again) << again.message.toStdString();
    // The 421 dropped the session, so a second USER shows the client logged on again before
    // uploading.
    EXPECT_EQ(recorder.count(QStringLiteral("0:USER bob")), 2);
    EXPECT_EQ(recorder.errors.size(), 1);
}

TEST_F(FtpClientTest, AbortEndsASlowUploadAtOnce) {
    startServer({QStringLiteral("--read-limit"), QStringLiteral("32768")});
    // At 32768 bytes a second, 4194304 bytes would take 4194304 / 32768 = 128 seconds, far past
    // the 10-second bound below.
    const QByteArray bytes = randomBytes(4 * 1024 * 1024); // two minutes at that speed
    const QString file = localFile(QStringLiteral("big.zip"), bytes);
    ASSERT_TRUE(logOn());
    // Aborts from inside the first progress report that counts sent bytes.
    QObject::connect(&client, &FtpClient::transfer, &client, [this](qint64 sent) {
        if (sent > 0)
            client.abort();
    });
    QElapsedTimer clock;
    clock.start();
    const FtpResult r = client.upload(file, QStringLiteral("big.zip"), FtpClient::Mode::Binary);
    // The abort must end the upload long before the throttled transfer could finish.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.curlCode, CURLE_ABORTED_BY_CALLBACK);
    // An aborted upload leaves no connection, yet the transfer still ends with an end event and
    // raises no error event.
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
    EXPECT_TRUE(recorder.errors.isEmpty());
    // Removes every connection from transfer with the client as context, the recorder's own
    // included, so lastBytes is not updated after this line.
    QObject::disconnect(&client, &FtpClient::transfer, &client, nullptr);

    const QString small = localFile(QStringLiteral("small.txt"), "after the abort");
    const FtpResult again = client.upload(small, QStringLiteral("small.txt"), FtpClient::Mode::Binary);
    ASSERT_TRUE(again) << again.message.toStdString();
    EXPECT_EQ(readAll(stored(QStringLiteral("small.txt"))), QByteArray("after the abort"));
    // After the abort the client logs on again by itself, hence two USER lines.
    EXPECT_EQ(recorder.count(QStringLiteral("0:USER bob")), 2);
}

// A small file is handed to the system at once and the server takes seconds
// to read it; the window must stay live while the final reply is awaited, and
// an abort then must end the upload.
TEST_F(FtpClientTest, EventsRunWhileTheFinalReplyIsAwaited) {
    // At 10240 bytes a second, 61440 bytes take 61440 / 10240 = 6 seconds to be read, longer than
    // the 5-second bound below.
    startServer({QStringLiteral("--read-limit"), QStringLiteral("10240")});
    const QString file = localFile(QStringLiteral("mid.zip"), randomBytes(60 * 1024));
    ASSERT_TRUE(logOn());
    QElapsedTimer clock;
    qint64 last = 0, longestGap = 0;
    // A 50 ms timer fires only while upload lets the event loop run, so longestGap measures how
    // long the loop was held up.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
        // After 2.5 seconds the timer aborts, which only takes effect if the upload is still
        // processing events.
        if (clock.elapsed() > 2500)
            client.abort();
    });
    clock.start();
    ticker.start(50);
    const FtpResult r = client.upload(file, QStringLiteral("mid.zip"), FtpClient::Mode::Binary);
    ticker.stop();
    // No gap over 1.5 seconds between ticks, and the upload ends within 5 seconds through the
    // abort.
    EXPECT_LT(longestGap, 1500);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(r);
}

// The server holds back the reply that ends an upload: binary (size known)
// and text (size unknown) uploads alike keep the event loop running.
TEST_F(FtpClientTest, EventsRunWhileAServerHoldsBackTheFinalReply) {
    // The server delays its final reply by about three seconds, the wait that the 2900 ms check
    // below detects.
    startServer({QStringLiteral("--final-reply-delay"), QStringLiteral("3")});
    ASSERT_TRUE(logOn());
    const QString file = localFile(QStringLiteral("README.TXT"), "line one\r\nline two\r\n");
    for (const FtpClient::Mode mode : {FtpClient::Mode::Binary, FtpClient::Mode::Ascii}) {
        SCOPED_TRACE(mode == FtpClient::Mode::Ascii ? "ascii" : "binary");
        QElapsedTimer clock;
        qint64 last = 0, longestGap = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        clock.start();
        ticker.start(50);
        const FtpResult r = client.upload(file, QStringLiteral("incoming/README.TXT"), mode);
        ticker.stop();
        // The gap from the last tick to the return counts too, so a hold-up at the very end is not
        // missed.
        longestGap = std::max(longestGap, clock.elapsed() - last);
        ASSERT_TRUE(r) << r.message.toStdString();
        EXPECT_GE(clock.elapsed(), 2900) << "the reply was held back";
        // libcurl looks in on the wait once a second.
        EXPECT_LT(longestGap, 1500);
        // The text already uses CRLF, so both modes store identical bytes.
        EXPECT_EQ(readAll(stored(QStringLiteral("incoming/README.TXT"))), QByteArray("line one\r\nline two\r\n"));
    }
}

TEST_F(FtpClientTest, LogOffSendsQuitOnlyOnAnOpenConnection) {
    startServer();
    // With no connection, logOff succeeds without tracing anything.
    EXPECT_TRUE(client.logOff());
    EXPECT_TRUE(recorder.lines.isEmpty()) << "no connection is made just to close it";

    ASSERT_TRUE(logOn());
    EXPECT_TRUE(client.logOff());
    // On an open connection logOff sends one QUIT and sees the 221 reply.
    EXPECT_EQ(recorder.count(QStringLiteral("0:QUIT")), 1);
    EXPECT_EQ(recorder.count(QStringLiteral("1:221")), 1);
    EXPECT_FALSE(client.isConnected());

    const int before = recorder.lines.size();
    // A second logOff after the connection closed traces nothing more.
    EXPECT_TRUE(client.logOff());
    EXPECT_EQ(recorder.lines.size(), before);
    // Aborting with nothing running changes nothing either.
    client.abort();
    // Neither abort nor idle with no connection may get in the way of the next log-on.
    client.idle();
    ASSERT_TRUE(logOn());
    // The second log-on sends a fresh USER, two in this test.
    EXPECT_EQ(recorder.count(QStringLiteral("0:USER bob")), 2);
}

} // namespace

// FTP over TLS to a server that requires it on both channels: an upload
// that arrives whole, in binary and in ASCII, with the password still masked
// in the trace; and each way it must fail, named.
TEST_F(FtpClientTest, UploadOverTlsAndItsFailures) {
    QTemporaryDir certs;
    // The server requires TLS on both channels using the certs folder, and the client trusts
    // ca.pem from that same folder.
    startServer({QStringLiteral("--tls=") + certs.path()});
    const QString caFile = certs.filePath(QStringLiteral("ca.pem"));
    const QByteArray bytes = randomBytes(200000);
    const QString file = localFile(QStringLiteral("app.zip"), bytes);

    // TLS and the CA file are set before log-on, which they govern.
    client.setTls(true);
    client.setCaFile(caFile);
    const FtpResult on = logOn();
    ASSERT_TRUE(on) << on.message.toStdString();
    // AUTH TLS and PROT P each appear once, so both the control and the data channel are
    // protected, while PASS is still masked.
    EXPECT_EQ(recorder.count(QStringLiteral("0:AUTH TLS")), 1);
    EXPECT_EQ(recorder.count(QStringLiteral("0:PROT P")), 1) << "the data channel is protected too";
    EXPECT_EQ(recorder.count(QStringLiteral("0:PASS ****")), 1);
    const FtpResult up = client.upload(file, QStringLiteral("incoming/app.zip"), FtpClient::Mode::Binary);
    ASSERT_TRUE(up) << up.message.toStdString();
    EXPECT_EQ(readAll(stored(QStringLiteral("incoming/app.zip"))).size(), bytes.size());
    EXPECT_EQ(readAll(stored(QStringLiteral("incoming/app.zip"))), bytes);
    const QString text = localFile(QStringLiteral("readme.txt"), "one\ntwo\r\n");
    // An ASCII upload over TLS turns the lone LF into CRLF as plain FTP does.
    const FtpResult ascii = client.upload(text, QStringLiteral("readme.txt"), FtpClient::Mode::Ascii);
    ASSERT_TRUE(ascii) << ascii.message.toStdString();
    EXPECT_EQ(readAll(stored(QStringLiteral("readme.txt"))), QByteArray("one\r\ntwo\r\n"));
    // Logs off so each failure case below starts without a connection.
    client.logOff();

    const struct {
        const char* label;
        bool tls;
        QString caFile;
        const char* message; // the start of the error text
    } failures[] = {
        {"plain FTP to a server that requires TLS", false, caFile, "5"},
        {"certificate from an unknown CA", true, QString(), "Server certificate not trusted"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.label);
        client.setTls(c.tls);
        client.setCaFile(c.caFile);
        const FtpResult refused = logOn();
        EXPECT_FALSE(refused);
        EXPECT_TRUE(refused.message.startsWith(QLatin1String(c.message))) << refused.message.toStdString();
        // Neither refusal message may reveal the password.
        EXPECT_FALSE(refused.message.contains(kPassword));
        EXPECT_FALSE(client.isConnected());
    }
}

TEST_F(FtpClientTest, TlsRequiredButNotOfferedIsNamed) {
    startServer();
    client.setTls(true);
    // The server was started without TLS, so a client that requires it must fail.
    const FtpResult on = logOn();
    EXPECT_FALSE(on);
    EXPECT_TRUE(on.message.startsWith(QLatin1String("TLS not offered by the server"))) << on.message.toStdString();
    // The client stops before USER, so the user name is never sent in plain text.
    EXPECT_EQ(recorder.count(QStringLiteral("0:USER")), 0) << "no log-on in plain text";
}
