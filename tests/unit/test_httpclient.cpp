/*
 * Tests the blocking HTTP client against a helper server process that is started once for the
 * whole suite and logs each request it receives as one JSON line. Each test sets up a client, runs
 * a blocking get() or post(), then checks three things: the client's result fields, the signals it
 * emitted (gathered in order by Events), and the request log read back through requests(). The log
 * is deleted before each test, and loops that make several requests in one test delete it
 * themselves, so the log holds only the traffic being checked. The cases cover status and network
 * errors, stopping with idle(), proxies, large bodies, downloads to a local file, exceptions from
 * slots, requests nested in another request's wait, and HTTPS.
 */
#include "platform/HttpClient.h"

#include "platform/FileError.h"

#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <ostream>
#include <stdexcept>

// gtest looks for a PrintTo overload for a value's type, so failing QString comparisons print the
// text in quotes instead of a byte dump.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using platform::HttpClient;

namespace {

// Everything a client reports, in order.
struct Events {
    // Every connection uses the client as its context, so it is cut when the client is destroyed.
    // The lambdas capture this, so the Events object must outlive every request made on that
    // client.
    explicit Events(HttpClient& client) {
        QObject::connect(&client, &HttpClient::connected, &client, [this](int code, const QString& text) {
            order << QStringLiteral("connected");
            connectedWith = {code, text};
        });
        QObject::connect(&client, &HttpClient::startTransfer, &client, [this] { order << QStringLiteral("start"); });
        // Consecutive header signals add one "header" entry, so the order list does not depend on
        // how many headers the server sends. Field names are lower-cased so that lookups ignore
        // the case the server used.
        QObject::connect(&client, &HttpClient::header, &client, [this](const QString& field, const QString& value) {
            if (order.isEmpty() || order.last() != QLatin1String("header"))
                order << QStringLiteral("header");
            headers.insert(field.toLower(), value);
        });
        // The tests treat bytes as the running total received so far and text as the new block;
        // blocks are appended to body in arrival order.
        QObject::connect(&client, &HttpClient::transfer, &client, [this](qint64 bytes, const QByteArray& text) {
            if (order.isEmpty() || order.last() != QLatin1String("transfer"))
                order << QStringLiteral("transfer");
            counts << bytes;
            body += text;
        });
        QObject::connect(&client, &HttpClient::endTransfer, &client, [this] { order << QStringLiteral("end"); });
        // The reason text is dropped; only the code is kept for comparison with errorCode().
        QObject::connect(&client, &HttpClient::disconnected, &client, [this](int code, const QString&) {
            order << QStringLiteral("disconnected");
            disconnectedCode = code;
        });
        QObject::connect(&client, &HttpClient::error, &client, [this](int code, const QString& text) {
            order << QStringLiteral("error");
            errors << qMakePair(code, text);
        });
    }

    QStringList order; // runs of header and transfer events count once
    QPair<int, QString> connectedWith;
    QHash<QString, QString> headers;
    // Holds one entry per transfer signal: the byte count it reported.
    QList<qint64> counts;
    QByteArray body;
    // Stays -1 when no disconnected signal came.
    int disconnectedCode = -1;
    QList<QPair<int, QString>> errors;
};

class HttpClientTest : public ::testing::Test {
protected:
    // One temporary folder and one server are shared by every test in the suite. The server is
    // given the log path and the "files" subfolder, which the local-file test fills. If the server
    // fails to start, its own error text is attached to the failure.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        QDir().mkpath(dir_->filePath(QStringLiteral("files")));
        server_ = new ServerProcess;
        ASSERT_TRUE(
            server_->start(QStringLiteral("http_server.py"), {logPath(), dir_->filePath(QStringLiteral("files"))}))
            << server_->error().toStdString();
    }
    // The server is deleted before the folder it writes its log into.
    static void TearDownTestSuite() {
        delete server_;
        delete dir_;
    }
    // Removing the log gives each test an empty request history; a missing log reads back as no
    // requests.
    void SetUp() override { QFile::remove(logPath()); }

    static QString logPath() { return dir_->filePath(QStringLiteral("requests.log")); }
    static QString url(const QString& path) {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_->port()).arg(path);
    }
    // Reads the log line by line and skips blank lines. A line that is not valid JSON becomes an
    // empty object, and a missing log gives an empty list.
    static QList<QJsonObject> requests() {
        QList<QJsonObject> list;
        QFile log(logPath());
        if (log.open(QIODevice::ReadOnly))
            while (!log.atEnd()) {
                const QByteArray line = log.readLine().trimmed();
                if (!line.isEmpty())
                    list << QJsonDocument::fromJson(line).object();
            }
        return list;
    }
    // toLatin1 turns each character back into one byte, so a binary body compares byte for byte
    // with what was sent, provided the server logs each byte as the character of the same value.
    static QByteArray bodyOf(const QJsonObject& request) { return request[u"body"].toString().toLatin1(); }
    // The name is looked up exactly as given; the tests pass lower-case names.
    static QString headerOf(const QJsonObject& request, const char* name) {
        return request[u"headers"].toObject()[QLatin1String(name)].toString();
    }

    // Set in SetUpTestSuite and shared by every test of the fixture.
    static ServerProcess* server_;
    static QTemporaryDir* dir_;
};

ServerProcess* HttpClientTest::server_ = nullptr;
QTemporaryDir* HttpClientTest::dir_ = nullptr;

// The explicit length keeps the zero bytes that a plain C-string constructor would stop at.
TEST_F(HttpClientTest, PostSendsBodyContentTypeAndUserAgentAsGiven) {
    // Binary and non-ASCII bytes, CR LF and a literal %20 all go out untouched.
    const QByteArray body("a=1\r\nb=2%20c&d=\xE9\x00z", 19);
    HttpClient client;
    client.setUrl(url(QStringLiteral("/form?x=1")));
    client.setContentType(QStringLiteral("application/x-www-form-urlencoded"));
    client.setPostData(body);
    // post() returns true only on success; errorText() is streamed so that a failure shows why.
    ASSERT_TRUE(client.post()) << client.errorText().toStdString();
    EXPECT_EQ(client.statusCode(), 200);
    EXPECT_EQ(client.errorCode(), 0);

    // Exactly one logged request shows the client neither retried nor sent anything extra.
    const QList<QJsonObject> seen = requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0][u"method"].toString(), QStringLiteral("POST"));
    EXPECT_EQ(seen[0][u"path"].toString(), QStringLiteral("/form?x=1"));
    EXPECT_EQ(bodyOf(seen[0]), body);
    EXPECT_EQ(headerOf(seen[0], "content-type"), QStringLiteral("application/x-www-form-urlencoded"));
    // No user agent was set, so this is the client's default agent string.
    EXPECT_EQ(headerOf(seen[0], "user-agent"), QStringLiteral("devSoft's ipwHTTP Component V1.0"));
}

TEST_F(HttpClientTest, GetSendsNeitherBodyNorContentType) {
    HttpClient client;
    // A "#" would start a fragment that is never sent: "C# editor" must arrive whole.
    client.setUrl(url(QStringLiteral("/script.cgi?a=1%20b=2&name=My App\t1&desc=C#%20editor#2")));
    // The content type and post data left from an earlier setup must be ignored by get(), as the
    // checks on body and headers below show.
    client.setContentType(QStringLiteral("application/x-www-form-urlencoded"));
    client.setPostData("left over from a post");
    client.setUserAgent(QStringLiteral("PostrixWeb"));
    ASSERT_TRUE(client.get()) << client.errorText().toStdString();

    const QList<QJsonObject> seen = requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0][u"method"].toString(), QStringLiteral("GET"));
    EXPECT_EQ(seen[0][u"path"].toString(),
              QStringLiteral("/script.cgi?a=1%20b=2&name=My%20App%091&desc=C%23%20editor%232"));
    EXPECT_TRUE(bodyOf(seen[0]).isEmpty());
    EXPECT_FALSE(seen[0][u"headers"].toObject().contains(u"content-type"));
    EXPECT_EQ(headerOf(seen[0], "user-agent"), QStringLiteral("PostrixWeb"));
}

// The body is 5000 bytes, five runs of 1000 of the letters a to e, as the expected body below
// shows.
TEST_F(HttpClientTest, BodyArrivesInSeveralTransferEventsInOrder) {
    HttpClient client;
    Events events(client);
    client.setUrl(url(QStringLiteral("/chunks?n=5&size=1000&ms=60")));
    ASSERT_TRUE(client.get()) << client.errorText().toStdString();

    // Because runs collapse in Events, exactly one "header" and one "transfer" entry appear,
    // however many headers and blocks arrive.
    EXPECT_EQ(events.order,
              (QStringList{QStringLiteral("connected"), QStringLiteral("start"), QStringLiteral("header"),
                           QStringLiteral("transfer"), QStringLiteral("end"), QStringLiteral("disconnected")}));
    EXPECT_EQ(events.connectedWith, qMakePair(0, QStringLiteral("OK")));
    EXPECT_EQ(events.disconnectedCode, 0);
    EXPECT_EQ(events.headers.value(QStringLiteral("content-length")), QStringLiteral("5000"));
    // At least three blocks, with totals that strictly increase and end at 5000 (for example 1000,
    // 2000, …, 5000), show the body is reported as it streams in, not once at the end.
    EXPECT_GE(events.counts.size(), 3);
    for (qsizetype i = 1; i < events.counts.size(); ++i)
        EXPECT_GT(events.counts[i], events.counts[i - 1]) << "byte counts run up with each block";
    EXPECT_EQ(events.counts.last(), 5000);
    EXPECT_EQ(events.body, QByteArray(1000, 'a') + QByteArray(1000, 'b') + QByteArray(1000, 'c') +
                               QByteArray(1000, 'd') + QByteArray(1000, 'e'));
    EXPECT_TRUE(client.succeeded());
}

// The error text is "151: " followed by the status code and the reason phrase from the server's
// status line. For example, "/status/500/Script%20Broke" gives "151: 500 Script Broke".
TEST_F(HttpClientTest, StatusOf300OrMoreIsTheErrorWithCodeAndReason) {
    const struct {
        const char* path;
        int status;
        const char* text;
    } cases[] = {
        {"/redirect/Found", 302, "151: 302 Found"},
        {"/redirect/Moved%20Temporarily", 302, "151: 302 Moved Temporarily"},
        {"/redirect/Document%20Found", 302, "151: 302 Document Found"},
        {"/redirect/Object%20Moved", 302, "151: 302 Object Moved"},
        {"/status/404", 404, "151: 404 Not Found"},
        {"/status/500/Script%20Broke", 500, "151: 500 Script Broke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // SetUp runs once per test, so each case clears the log itself before requests() is
        // checked.
        QFile::remove(logPath());
        HttpClient client;
        Events events(client);
        client.setUrl(url(QLatin1String(c.path)));
        // post() without post data still goes out; a status of 300 or more makes it return false.
        EXPECT_FALSE(client.post());
        EXPECT_EQ(client.statusCode(), c.status);
        EXPECT_EQ(client.errorCode(), HttpClient::StatusErrorCode);
        EXPECT_EQ(client.errorText(), QLatin1String(c.text));
        EXPECT_EQ(events.errors, (QList<QPair<int, QString>>{{151, QLatin1String(c.text)}}));
        // The last three entries show that the status error is raised only after the body has
        // ended and the connection has closed.
        EXPECT_EQ(events.order.mid(events.order.size() - 3),
                  (QStringList{QStringLiteral("end"), QStringLiteral("disconnected"), QStringLiteral("error")}));
        EXPECT_EQ(requests().size(), 1) << "a redirect is never followed";
    }
}

TEST_F(HttpClientTest, NetworkFailuresGiveTheTransferError) {
    // Binding a free port and closing it again leaves a port that most likely refuses connections.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
    probe.close();

    // The codes are libcurl's CURLE_ values. connected says whether a connected signal is
    // expected, which is not the case when the connection is refused or the scheme is rejected.
    const struct {
        QString url;
        int timeout;
        int code;
        bool connected;
    } cases[] = {
        {refused, 0, CURLE_COULDNT_CONNECT, false},
        {url(QStringLiteral("/drop")), 0, CURLE_PARTIAL_FILE, true},
        {url(QStringLiteral("/garbage")), 0, CURLE_UNSUPPORTED_PROTOCOL, true},
        {url(QStringLiteral("/hang?s=10")), 1, CURLE_OPERATION_TIMEDOUT, true},
        {QStringLiteral("ftp://127.0.0.1/"), 0, CURLE_UNSUPPORTED_PROTOCOL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        HttpClient client;
        Events events(client);
        client.setUrl(c.url);
        // Only the hanging case sets a timeout; the other cases fail on their own.
        client.setTimeout(c.timeout);
        EXPECT_FALSE(client.get());
        EXPECT_EQ(client.errorCode(), c.code);
        EXPECT_FALSE(client.errorText().isEmpty());
        // Exactly one error signal, with the same code and text the client reports afterwards.
        EXPECT_EQ(events.errors, (QList<QPair<int, QString>>{{c.code, client.errorText()}}));
        // No "end" entry: on a network failure the transfer never completes.
        EXPECT_FALSE(events.order.contains(QStringLiteral("end")));
        EXPECT_EQ(events.order.contains(QStringLiteral("connected")), c.connected);
        // When a connection was made, the disconnected signal carries the same error code.
        if (c.connected) {
            EXPECT_EQ(events.disconnectedCode, c.code);
        }
    }
}

TEST_F(HttpClientTest, IdleDuringTheWaitStopsTheRequestPromptly) {
    // From a timer while the server says nothing, and from the client's own
    // transfer event while the body still flows.
    for (const bool fromTransfer : {false, true}) {
        SCOPED_TRACE(fromTransfer ? "idle from transfer" : "idle from timer");
        HttpClient client;
        Events events(client);
        // Stays default-constructed in the timer case; disconnecting it then does nothing.
        QMetaObject::Connection stopper;
        if (fromTransfer) {
            client.setUrl(url(QStringLiteral("/chunks?n=20&size=10&ms=200")));
            // idle() runs inside the first transfer slot, while get() is still in progress.
            stopper = QObject::connect(&client, &HttpClient::transfer, &client, [&client] { client.idle(); });
        } else {
            client.setUrl(url(QStringLiteral("/hang?s=30")));
            // The timer can only fire while get() is blocking, so the test relies on get()
            // handling queued events during its wait. At that moment action() still reports Get.
            QTimer::singleShot(300, &client, [&client] {
                EXPECT_EQ(client.action(), HttpClient::Action::Get);
                client.idle();
            });
        }
        // Under two seconds shows that idle() ends the wait at once instead of waiting for the
        // server.
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(client.get());
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(client.action(), HttpClient::Action::Idle);
        EXPECT_EQ(client.errorCode(), HttpClient::StoppedErrorCode);
        EXPECT_EQ(client.errorText(), QStringLiteral("Request stopped"));
        EXPECT_EQ(events.errors.size(), 1);
        if (fromTransfer) {
            // A single count shows that no further transfer signal was emitted once idle() ran
            // inside the first one.
            EXPECT_EQ(events.counts.size(), 1) << "nothing is reported after idle()";
        }

        // Without this, the next get() would stop itself on its first block.
        QObject::disconnect(stopper);
        client.setUrl(url(QStringLiteral("/ok")));
        EXPECT_TRUE(client.get()) << "the client works again after a stop";
    }
}

TEST_F(HttpClientTest, ProxySettingDecidesAloneWhetherAProxyIsUsed) {
    // The test server answers proxied requests too and records the absolute URI.
    const QByteArray viaServer = QStringLiteral("http://127.0.0.1:%1/").arg(server_->port()).toLatin1();
    qputenv("http_proxy", viaServer);
    qputenv("no_proxy", "example.invalid,127.0.0.1");
    HttpClient client;
    client.setProxyHost(QStringLiteral("127.0.0.1"));
    client.setProxyPort(static_cast<quint16>(server_->port()));
    // A name under .invalid never resolves, so this request can only succeed through the proxy,
    // even though no_proxy lists it.
    client.setUrl(QStringLiteral("http://example.invalid/via?x=1"));
    EXPECT_TRUE(client.post()) << client.errorText().toStdString();

    qunsetenv("no_proxy");
    // An empty proxy host means a direct connection, even though http_proxy is still set.
    client.setProxyHost(QString());
    client.setUrl(url(QStringLiteral("/direct")));
    // EXPECT rather than ASSERT, so a failure does not skip restoring the environment on the next
    // line.
    EXPECT_TRUE(client.get()) << client.errorText().toStdString();
    qunsetenv("http_proxy");

    const QList<QJsonObject> seen = requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0][u"proxied"].toBool());
    // A proxied request carries the absolute URI, so the server logs the whole URL as the path.
    EXPECT_EQ(seen[0][u"path"].toString(), QStringLiteral("http://example.invalid/via?x=1"));
    EXPECT_EQ(seen[0][u"method"].toString(), QStringLiteral("POST"));
    EXPECT_FALSE(seen[1][u"proxied"].toBool());
    EXPECT_EQ(seen[1][u"path"].toString(), QStringLiteral("/direct"));
}

TEST_F(HttpClientTest, LargeBodiesBothWays) {
    HttpClient client;
    // The upload is 3 << 20 = 3,145,728 bytes; marking the first and last bytes makes a truncated
    // or shifted body show.
    QByteArray big(3 << 20, 'q');
    big[0] = 'x';
    big[big.size() - 1] = 'y';
    client.setUrl(url(QStringLiteral("/big-post")));
    client.setPostData(big);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(client.post()) << client.errorText().toStdString();
    const QList<QJsonObject> seen = requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(bodyOf(seen[0]), big);
    EXPECT_FALSE(seen[0][u"headers"].toObject().contains(u"expect")) << "no wait for 100 Continue";

    // 40 MiB of the byte pattern 0..255, checked block by block as it arrives.
    const qint64 size = 40 << 20;
    qint64 offset = 0;
    int blocks = 0;
    bool intact = true;
    // Checks that each byte equals its absolute offset mod 256 (the byte at offset 300 must be
    // 44), and that the reported total matches the bytes seen so far. Once a check fails, intact
    // stays false.
    QObject::connect(&client, &HttpClient::transfer, &client, [&](qint64 bytes, const QByteArray& text) {
        for (qsizetype i = 0; i < text.size(); ++i)
            intact = intact && static_cast<uchar>(text[i]) == static_cast<uchar>((offset + i) % 256);
        offset += text.size();
        intact = intact && bytes == offset;
        ++blocks;
    });
    // Connected after the upload, so only the download's blocks are counted.
    client.setUrl(url(QStringLiteral("/huge?size=%1").arg(size)));
    ASSERT_TRUE(client.get()) << client.errorText().toStdString();
    EXPECT_EQ(offset, size);
    EXPECT_TRUE(intact);
    // More than 100 blocks shows the 40 MiB body is handed over in pieces as it arrives.
    EXPECT_GT(blocks, 100);
}

TEST_F(HttpClientTest, LocalFileGetsOnlyTheBodyOfASuccessfulAnswer) {
    // A four-byte header plus 70000 filler bytes, 70004 bytes in all.
    const QByteArray archive = QByteArray("PK\x03\x04", 4) + QByteArray(70000, '\x01');
    {
        QFile file(dir_->filePath(QStringLiteral("files/pxsites.zip")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archive);
    }
    const QString target = dir_->filePath(QStringLiteral("download.zip"));
    // Returns "<missing>" when the target cannot be read, so a missing file never compares equal
    // to the archive.
    auto contents = [&target] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    HttpClient client;
    Events events(client);
    client.setLocalFile(target);
    client.setUrl(url(QStringLiteral("/files/pxsites.zip")));
    ASSERT_TRUE(client.get()) << client.errorText().toStdString();
    EXPECT_EQ(contents(), archive);
    EXPECT_EQ(events.body, archive) << "transfer events still carry the blocks";

    // Failed downloads leave the earlier file as it was.
    for (const char* path : {"/files/missing.zip", "/drop"}) {
        SCOPED_TRACE(path);
        client.setUrl(url(QLatin1String(path)));
        EXPECT_FALSE(client.get());
        EXPECT_EQ(contents(), archive);
    }

    // A target in a folder that does not exist makes get() throw FileError rather than return
    // false, and the client is left idle.
    client.setLocalFile(dir_->filePath(QStringLiteral("no-such-folder/x.zip")));
    client.setUrl(url(QStringLiteral("/ok")));
    EXPECT_THROW(client.get(), platform::FileError);
    EXPECT_EQ(client.action(), HttpClient::Action::Idle);
}

TEST_F(HttpClientTest, ExceptionInASlotEndsTheRequestAndComesOutOfTheCall) {
    HttpClient client;
    int transfers = 0;
    // The throw comes from inside the client's wait; it must end the request and leave get() as
    // the same exception.
    QObject::connect(&client, &HttpClient::transfer, &client, [&transfers] {
        ++transfers;
        throw std::runtime_error("Unable to write to report");
    });
    client.setUrl(url(QStringLiteral("/chunks?n=10&size=10&ms=200")));
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(client.get(), std::runtime_error);
    // Well under the time the remaining blocks would take to arrive, and exactly one transfer,
    // show the request ended at the throw.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(transfers, 1);
    EXPECT_EQ(client.action(), HttpClient::Action::Idle);
}

TEST_F(HttpClientTest, RequestsStartedInsideAnotherRequestsWait) {
    // A slot running during the wait may make its own blocking request; the
    // outer one carries on afterwards. A second call on the busy client is refused.
    HttpClient outer;
    HttpClient inner;
    Events outerEvents(outer);
    bool innerOk = false;
    bool busyRefused = false;
    // outerEvents was connected first, so its slot has already counted the block when this one
    // runs; the nested calls therefore happen only on the first block.
    QObject::connect(&outer, &HttpClient::transfer, &outer, [&] {
        if (outerEvents.counts.size() != 1)
            return;
        inner.setUrl(url(QStringLiteral("/chunks?n=3&size=5&ms=20")));
        // A second client's blocking get() runs to completion inside the outer client's wait.
        innerOk = inner.get();
        // post() on the client that is still busy returns false and does not disturb the request
        // in progress.
        busyRefused = !outer.post();
    });
    QTimer guard; // a wait that can no longer progress fails instead of hanging
    guard.setSingleShot(true);
    // Stops both clients, so a deadlock ends in failed requests instead of a hang.
    QObject::connect(&guard, &QTimer::timeout, &outer, [&] {
        inner.idle();
        outer.idle();
    });
    guard.start(5000);
    outer.setUrl(url(QStringLiteral("/chunks?n=4&size=100&ms=80")));
    ASSERT_TRUE(outer.get()) << outer.errorText().toStdString();
    EXPECT_TRUE(innerOk) << inner.errorText().toStdString();
    EXPECT_TRUE(busyRefused);
    // Four blocks of 100 bytes: the outer body arrives whole after the nested request.
    EXPECT_EQ(outerEvents.body.size(), 400);
    EXPECT_TRUE(outer.succeeded());
    // Two logged requests, outer and inner, show the refused post() sent nothing.
    EXPECT_EQ(requests().size(), 2);
}

// A server that would rather speak HTTP/2 gets HTTP/1.1, so a redirect keeps
// the reason phrase the run looks for; the server's certificate is still checked.
TEST(HttpsClientTest, SpeaksHttp11SoThatRedirectsKeepTheirReason) {
    // The server is started with --tls and this folder; the cases read cert.pem from it, so the
    // server's certificate is expected there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("requests.log"));
    ServerProcess server;
    ASSERT_TRUE(server.start(QStringLiteral("http_server.py"), {log, QStringLiteral("--tls"), dir.path()}))
        << server.error().toStdString();
    // Returns the "alpn" field of the last non-blank log line, which is an empty string if there
    // is no log.
    const auto lastAlpn = [&log] {
        QFile file(log);
        QByteArray last;
        if (file.open(QIODevice::ReadOnly))
            while (!file.atEnd())
                if (const QByteArray line = file.readLine().trimmed(); !line.isEmpty())
                    last = line;
        return QJsonDocument::fromJson(last).object()[u"alpn"].toString();
    };

    const struct {
        const char* path;
        bool ok;
        const char* text;
    } cases[] = {
        {"/redirect/Found", false, "151: 302 Found"},
        {"/redirect/Moved%20Temporarily", false, "151: 302 Moved Temporarily"},
        {"/redirect/Document%20Found", false, "151: 302 Document Found"},
        {"/ok", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QFile::remove(log);
        HttpClient client;
        // Trusting the server's own certificate lets verification pass for a self-signed server.
        client.setCaFile(dir.filePath(QStringLiteral("cert.pem")));
        client.setUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(c.path)));
        EXPECT_EQ(client.get(), c.ok);
        // On success the error text is empty.
        EXPECT_EQ(client.errorText(), QLatin1String(c.text));
        EXPECT_EQ(lastAlpn(), QStringLiteral("http/1.1"));
    }

    // Without a CA file the self-signed certificate fails verification, with libcurl's peer
    // verification code and a text prefix of the client's own.
    HttpClient unchecked;
    unchecked.setUrl(QStringLiteral("https://127.0.0.1:%1/ok").arg(server.port()));
    EXPECT_FALSE(unchecked.get()) << "a self-signed certificate is refused";
    EXPECT_EQ(unchecked.errorCode(), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(unchecked.errorText().startsWith(QLatin1String("Server certificate not trusted (")))
        << unchecked.errorText().toStdString();

    // The CA file of the environment wins over the one given.
    HttpClient fromEnvironment;
    // The given CA file does not exist, so success can only come from the file named in the
    // environment variable.
    fromEnvironment.setCaFile(dir.filePath(QStringLiteral("missing.pem")));
    qputenv("POSTRIX_CA_FILE", QFile::encodeName(dir.filePath(QStringLiteral("cert.pem"))));
    fromEnvironment.setUrl(QStringLiteral("https://127.0.0.1:%1/ok").arg(server.port()));
    // The result is stored first so that the variable is cleared before the check, even if the
    // check fails.
    const bool trusted = fromEnvironment.get();
    qunsetenv("POSTRIX_CA_FILE");
    EXPECT_TRUE(trusted) << fromEnvironment.errorText().toStdString();
}

} // namespace
