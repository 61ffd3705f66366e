// Report pages opened in a real browser (headless Chromium) reach no server.
// A site's answer, a page line and a log line carry every kind of tag that
// loads or navigates without the user, all pointing at the HTTP test server,
// which must then see no request. The same answer in a page without the
// report's guards shows that the server would see them.
#include "ServerProcess.h"
#include "TempProgramDir.h"

#include "platform/Clock.h"
#include "reports/ReportPictures.h"
#include "reports/TReportsFrm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString Chromium = QStringLiteral("/usr/bin/chromium");

// The answer in chunks as the HTTP path keeps them; the last two split a
// refresh between them. {B} stands for the server's address.
QStringList hostileAnswer(const QString& base) {
    QStringList chunks = {
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url={B}/refresh\">\r\n"
                       "<META HTTP-EQUIV=Refresh CONTENT=\"1; URL={B}/refresh-upper\">\r\n"
                       "<base href=\"{B}/base/\">\r\n"
                       "<img src=\"{B}/img\"><img src=\"relative.png\"><img srcset=\"{B}/srcset 2x\">\r\n"
                       "<table background=\"{B}/tablebg\"><tr><td>cell</td></tr></table>\r\n"
                       "<iframe src=\"{B}/frame\"></iframe>\r\n"
                       // The attribute's entities become a refresh inside the frame's document.
                       "<iframe srcdoc=\"&lt;meta http-equiv=refresh content='0;url={B}/srcdoc'&gt;\"></iframe>\r\n"
                       "<iframe src=\"javascript:'<img src={B}/jsframe>'\"></iframe>\r\n"
                       "<form action=\"{B}/form\" method=\"post\"><input name=\"a\" value=\"1\" autofocus "
                       "onfocus=\"this.form.submit()\"><input type=\"image\" src=\"{B}/inputimage\"></form>\r\n"),
        QStringLiteral("<link rel=\"stylesheet\" href=\"{B}/css\"><link rel=\"prefetch\" href=\"{B}/prefetch\">"
                       "<link rel=\"preload\" as=\"image\" href=\"{B}/preload\">\r\n"
                       "<style>@import url({B}/import); p { background: url({B}/bg) }</style>\r\n"
                       "<p style=\"background-image: url({B}/inlinebg)\">answer text</p>\r\n"
                       "<script src=\"{B}/script\"></script><script>new Image().src = \"{B}/scripted\";</script>\r\n"
                       "<object data=\"{B}/object\"></object><embed src=\"{B}/embed\">\r\n"
                       "<video src=\"{B}/video\" poster=\"{B}/poster\"></video><audio src=\"{B}/audio\"></audio>\r\n"
                       "<svg><image href=\"{B}/svgimage\"/></svg>\r\n<p>end of answer <meta"),
        QStringLiteral(" http-equiv=\"refresh\" content=\"0;url={B}/split\"></p>"),
    };
    for (QString& chunk : chunks)
        chunk.replace(QStringLiteral("{B}"), base);
    return chunks;
}

// Opens the file in headless Chromium, lets the page run for three seconds
// of its virtual time, and returns the document as Chromium ends up with it.
QString openInChromium(const QString& file) {
    QTemporaryDir profile;
    QProcess chromium;
    chromium.setProcessChannelMode(QProcess::SeparateChannels);
    chromium.start(Chromium,
                   {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                    QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                    QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
                    QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--dump-dom"),
                    QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    if (!chromium.waitForFinished(90000)) {
        chromium.kill();
        chromium.waitForFinished(5000);
        ADD_FAILURE() << "Chromium did not finish with " << qPrintable(file);
    }
    return QString::fromUtf8(chromium.readAllStandardOutput());
}

class ReportInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(Chromium).isExecutable()) << "Chromium is missing; scripts/setup installs it";
        ASSERT_TRUE(server.start(QStringLiteral("http_server.py"), {logPath()})) << server.error().toStdString();
        base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    }

    QString logPath() const { return logDir.filePath(QStringLiteral("requests.log")); }
    // The paths the server was asked for since the last call.
    QStringList takeRequests() {
        QStringList targets;
        QFile log(logPath());
        if (log.open(QIODevice::ReadOnly))
            while (!log.atEnd()) {
                const QByteArray line = log.readLine().trimmed();
                if (!line.isEmpty())
                    targets << QJsonDocument::fromJson(line).object()[u"target"].toString();
            }
        log.close();
        QFile::remove(logPath());
        return targets;
    }

    QTemporaryDir logDir;
    ServerProcess server;
    QString base;
};

TEST_F(ReportInBrowser, OpeningTheRunsPagesSendsNoRequest) {
    const QStringList answer = hostileAnswer(base);
    const QString hostileLine = QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%1/line\">"
                                               "<img src=\"%1/lineimg\">")
                                    .arg(base);

    // Without the guards the page does reach the server: the check can see it.
    TempProgramDir home;
    const QString unguarded = home.file(QStringLiteral("unguarded.htm"));
    home.write(QStringLiteral("unguarded.htm"),
               (QStringLiteral("<html><body>") + answer.join(QString()) + QStringLiteral("</body></html>")).toUtf8());
    openInChromium(unguarded);
    const QStringList seen = takeRequests();
    for (const char* target : {"/img", "/frame", "/css", "/import", "/base/relative.png"})
        EXPECT_TRUE(seen.contains(QLatin1String(target))) << target << " not seen in: " << qPrintable(seen.join(u' '));

    const QString images = home.file(QStringLiteral("images/"));
    QDir().mkpath(images);
    QDir().mkpath(home.file(QStringLiteral("reports")));
    reports::writeMissingPictures(images);
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    TReportsFrm writer(home.file(QStringLiteral("reports/")), images, clock);
    writer.BeginRun(QStringLiteral("Tool"));
    writer.CurrentSite = QStringLiteral("Meadow");
    writer.BeginPage(QStringLiteral("HTTP"));
    writer.AddPageLine(hostileLine);
    writer.EndPage(QStringLiteral("HTTP"), writer.CurrentSite, answer);
    writer.SucceededCount = 1;
    writer.FinishRun({hostileLine});

    for (const QString& page :
         {QStringLiteral("Meadow _HTTP.htm"), QStringLiteral("LogReport.htm"), QStringLiteral("MainReport.htm")}) {
        SCOPED_TRACE(page.toStdString());
        const QString dom = openInChromium(writer.RunReportDir + u'/' + page);
        // The browser did show the page.
        EXPECT_TRUE(dom.contains(QStringLiteral("Report written by Postrix"))) << qPrintable(dom);
        EXPECT_EQ(takeRequests(), QStringList());
    }
}

} // namespace
