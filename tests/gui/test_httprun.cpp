// Whole submission runs with HTTP sites on the real main window against the
// HTTP test server: the proxy and port of the settings, GET data holding "#",
// and a site whose answer never ends.
#include "RunFixture.h"
#include "ServerProcess.h"

#include "model/Settings.h"
#include "platform/HttpClient.h"
#include "platform/TextFile.h"
#include "reports/TReportsFrm.h"
#include "run/HttpPath.h"
#include "run/SubmitPage.h"
#include "selection/SiteSelection.h"
#include "selection/SitesPage.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>

using namespace selection;

using run_test::itemsOf;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// A port nobody listens on.
int closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// One company and one application; each test writes its settings and engines.
class HttpRunTest : public RunFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(logDir.isValid());
        ASSERT_TRUE(http.start(s("http_server.py"), {logPath()})) << http.error().toStdString();
        writeCompanyAndApp("MZ archive", s("SHORTDESC=C# editor\r\n"));
        writeSettings(QString(), s("80"));
    }

    void TearDown() override {
        if (HasFailure() && program && main())
            std::cerr << "run log:\n" << runLog().join(u'\n').toStdString() << std::endl;
        ProgramFixture::TearDown();
    }

    void writeSettings(const QString& proxy, const QString& port, const QString& more = {}) {
        dir.write(s("settings.dat"),
                  platform::text::toCp1252(s("[SETTINGS]\r\nSMTP=127.0.0.1:1\r\nEMAIL=ann@acme.example\r\nNAME=Ann\r\n"
                                             "PROXY=%1\r\nPORT=%2\r\n%3")
                                               .arg(proxy, port, more)));
    }
    // An engine sending script to url (GET when get is set), new or update.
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




    QString pageFile(const QString& site) const {
        return page()->reports().RunReportDir + QLatin1Char('/') + site + s(" _HTTP.htm");
    }
    // The texts of a report page's time-stamped paragraphs.
    QStringList pageTexts(const QString& site) const {
        static const QRegularExpression paragraph(
            s("^<p><small><font face=\"Arial\">\\[[^\\]]*\\] - (.*)</font></small></p>$"));
        QStringList texts;
        for (const QString& line : platform::text::readLines(pageFile(site)))
            if (const auto m = paragraph.match(line); m.hasMatch())
                texts << m.captured(1);
        return texts;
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
};

// PROXY and PORT of settings.dat reach the HTTP client at start-up, and the
// run applies the settings to the client again as it starts.
TEST_F(HttpRunTest, ProxyAndPortOfTheSettingsReachTheClient) {
    writeSettings(s("127.0.0.1"), QString::number(http.port()));
    engine(s("Far Site"), s("http://far-site.invalid/form?id=1"), "a=1");
    open();
    platform::HttpClient& client = *main()->model().HTTP1;

    // At start-up, before any run.
    client.setUrl(s("http://far-site.invalid/startup"));
    EXPECT_TRUE(client.get()) << client.errorText().toStdString();

    // Something else left the client without its proxy (or with another
    // one): the run puts the settings back before it posts.
    for (const QString& before : {QString(), s("127.0.0.1")}) {
        SCOPED_TRACE(before.toStdString());
        client.setProxyHost(before);
        client.setProxyPort(static_cast<quint16>(closedPort()));
        submit();
        EXPECT_EQ(runLog(), QStringList{s("Completed HTTP Post to: Far Site")});
    }

    const QList<QJsonObject> seen = requests();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0][u"path"].toString(), s("http://far-site.invalid/startup"));
    for (const QJsonObject& request : seen.mid(1)) {
        EXPECT_TRUE(request[u"proxied"].toBool());
        EXPECT_EQ(request[u"path"].toString(), s("http://far-site.invalid/form?id=1"));
        EXPECT_EQ(request[u"body"].toString(), s("a=1"));
    }
}

// Numbers from settings.dat are taken within the dialog's ranges: the
// time-out of one post is 10 to 60 seconds, and a huge retry count still
// lets a run with a refused FTP site end.
TEST_F(HttpRunTest, SettingsNumbersAreTakenWithinTheirRanges) {
    const struct {
        const char* timeOut;
        int interval;
    } cases[] = {{"0", 10000}, {"-1", 10000}, {"2147483647", 60000}, {"25", 25000}, {"junk", 60000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeOut);
        writeSettings(QString(), s("80"), s("FTPRetries=2147483647\r\nHTTPTimeOut=%1\r\n").arg(s(c.timeOut)));
        start();
        EXPECT_EQ(main()->model().HTTPTimer->interval(), c.interval);
        ASSERT_EQ(main()->model().Settings.FTPRetries, settings_file::MaxFTPRetries);
        program.reset();
    }

    sites_ << s("Refusing");
    dir.write(s("sites/Refusing.ini"), platform::text::toCp1252(s("[SETTINGS]\r\nUSE_FTP_UPLOAD=1\r\n"
                                                                  "FTP_SERVER=127.0.0.1:%1\r\nLOGIN_NAME=bob\r\n")
                                                                    .arg(closedPort())));
    open();
    QElapsedTimer elapsed;
    elapsed.start();
    submit();
    EXPECT_LT(elapsed.elapsed(), 60000);
    EXPECT_EQ(page()->reports().FailedCount, 1);
    const QStringList list = itemsOf(page()->ftplist);
    EXPECT_EQ(list.filter(QRegularExpression(s("^EXCEPTION: "))).size(), 1 + settings_file::MaxFTPRetries);
}

// A "#" in GET data is sent, not taken for the start of a fragment: the site
// receives the whole of it.
TEST_F(HttpRunTest, HashInGetDataReachesTheSite) {
    engine(s("Getter"), url(s("/get.cgi?")), "name=%APPNAME%&desc=%APPSHORTDESC%&end=1", true);
    engine(s("Hash Url"), url(s("/post.cgi?tag=#1")), "desc=%APPSHORTDESC%");
    open();
    submit();
    EXPECT_EQ(runLog(), (QStringList{s("Completed HTTP Post to: Getter"), s("Completed HTTP Post to: Hash Url")}));
    const QList<QJsonObject> seen = requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0][u"target"].toString(), s("/get.cgi?name=PhotoTidy&desc=C%23%20editor&end=1"));
    EXPECT_EQ(seen[1][u"target"].toString(), s("/post.cgi?tag=%231"));
    EXPECT_EQ(seen[1][u"body"].toString(), s("desc=C#%20editor"));
}

// HTTPS sites: one whose certificate the settings' "CAFile" vouches for is
// posted; one whose certificate nobody vouches for fails with the cause on
// its lines, and the run goes on.
TEST_F(HttpRunTest, HttpsSitePostedAndABadCertificateNamed) {
    QTemporaryDir trusted;
    QTemporaryDir untrusted;
    ServerProcess secure;
    ServerProcess unknown;
    ASSERT_TRUE(secure.start(s("http_server.py"), {logPath(), s("--tls"), trusted.path()}))
        << secure.error().toStdString();
    ASSERT_TRUE(unknown.start(s("http_server.py"), {logDir.filePath(s("other.log")), s("--tls"), untrusted.path()}))
        << unknown.error().toStdString();
    writeSettings(QString(), s("80"), s("CAFile=") + trusted.filePath(s("cert.pem")) + s("\r\n"));
    engine(s("Secure"), s("https://127.0.0.1:%1/ok").arg(secure.port()), "name=%APPNAME%");
    engine(s("Unknown"), s("https://127.0.0.1:%1/ok").arg(unknown.port()), "name=%APPNAME%");
    open();
    submit();

    const QStringList log = runLog();
    ASSERT_EQ(log.size(), 3) << log.join(u'\n').toStdString();
    EXPECT_EQ(log[0], s("Completed HTTP Post to: Secure"));
    EXPECT_TRUE(log[1].startsWith(s("ERROR: 127.0.0.1[60 - Server certificate not trusted"))) << log[1].toStdString();
    EXPECT_TRUE(log[2].startsWith(s("Posting Error - Server certificate not trusted"))) << log[2].toStdString();
    EXPECT_TRUE(log[2].endsWith(s("(Unknown)")));
    EXPECT_TRUE(pageTexts(s("Unknown")).contains(log[2]));
    const QList<QJsonObject> seen = requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0][u"body"].toString(), s("name=PhotoTidy"));
    EXPECT_EQ(page()->reports().SucceededCount, 1);
    EXPECT_EQ(page()->reports().FailedCount, 1);
}

// A site that never stops answering: the run keeps the first megabyte of the
// answer for the report, lists a bounded number of blocks, and the time-out
// ends the post; the next site is posted.
TEST_F(HttpRunTest, EndlessAnswerIsCutAndEndedByTheTimeOut) {
    engine(s("Endless"), url(s("/endless")), "a=1");
    engine(s("Next"), url(s("/ok")), "b=2");
    open();
    main()->model().HTTPTimer->setInterval(3000);
    QElapsedTimer elapsed;
    elapsed.start();
    submit();
    EXPECT_LT(elapsed.elapsed(), 15000);

    EXPECT_EQ(runLog(), (QStringList{s("Posting Error - TIMED OUT!(Endless)"), s("Completed HTTP Post to: Next")}));
    EXPECT_EQ(cell(s("Endless"), SubmitCol), s("New"));
    EXPECT_EQ(cell(s("Next"), SubmitCol), s("Update"));

    const QStringList texts = pageTexts(s("Endless"));
    const QStringList transfers = texts.filter(QRegularExpression(s("^Transfered: ")));
    EXPECT_LE(transfers.size(), THttpPath::MaxTransferLines + 2);
    EXPECT_GT(transfers.size(), 10);
    // The last line gives the whole count received.
    static const QRegularExpression count(s("^Transfered: (\\d+)bytes$"));
    const auto last = count.match(transfers.last());
    ASSERT_TRUE(last.hasMatch()) << transfers.last().toStdString();
    EXPECT_GT(last.captured(1).toLongLong(), 4 * THttpPath::MaxKeptAnswer) << "the answer kept coming";
    EXPECT_EQ(texts.last(), s("Posting Error - TIMED OUT!(Endless)"));

    // The page holds the first megabyte of the answer, then says the rest was cut.
    const QString html = platform::text::readText(pageFile(s("Endless")));
    EXPECT_GT(html.indexOf(THttpPath::AnswerCutLine), THttpPath::MaxKeptAnswer);
    EXPECT_LT(html.size(), THttpPath::MaxKeptAnswer + 200000);
}
