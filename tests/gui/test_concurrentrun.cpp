// Runs with several sites in flight ("Sites at once") on the real main window
// against HTTP, FTP and SMTP test servers: every site is sent once with the
// bytes a run of one site at a time sends, the log and the summary read as
// that run's, two sites of one server never overlap, Skip and Cancel end
// every site in flight, a hanging site does not hold back the others, and a
// run over servers that hang, refuse or disconnect ends within the time-outs.
#include "RunFixture.h"
#include "ServerProcess.h"
#include "WaitUntil.h"

#include "reports/TReportsFrm.h"
#include "run/TALed.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

using Answer = platform::Dialogs::Answer;
using namespace selection;
using run_test::itemsOf;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

const QString FtpUser = QStringLiteral("bob");
const QString FtpPassword = QStringLiteral("s3cret-pw");

// One request, message or upload as a server recorded it.
struct Visit {
    QString what;
    double start = 0;
    double end = -1; // -1: never completed
};

QList<QJsonObject> jsonLines(const QString& path) {
    QList<QJsonObject> list;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        while (!file.atEnd())
            if (const QByteArray line = file.readLine().trimmed(); !line.isEmpty())
                list << QJsonDocument::fromJson(line).object();
    return list;
}

// The visits of one server that overlap in time; empty when none do.
QStringList overlaps(QList<Visit> visits) {
    std::sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) { return a.start < b.start; });
    QStringList found;
    for (qsizetype i = 1; i < visits.size(); ++i) {
        const Visit& before = visits[i - 1];
        if (before.end < 0 || before.end > visits[i].start)
            found << before.what + s(" / ") + visits[i].what;
    }
    return found;
}

bool anyOverlap(const QList<Visit>& a, const QList<Visit>& b) {
    for (const Visit& x : a)
        for (const Visit& y : b)
            if (x.start < y.end && y.start < x.end)
                return true;
    return false;
}

} // namespace

class ConcurrentRunTest : public RunFixture {
protected:
    void SetUp() override { writeCompanyAndApp("MZ archive for the upload"); }

    void TearDown() override {
        if (HasFailure() && program && main())
            std::cerr << "run log:\n" << runLog().join(u'\n').toStdString() << std::endl;
        RunFixture::TearDown();
    }

    // HTTP servers, each on a port of its own: sites on different ones may
    // be in flight together.
    void startHttp(int count, const QStringList& options = {}) {
        for (int i = 0; i < count; ++i) {
            auto server = std::make_unique<ServerProcess>();
            ASSERT_TRUE(server->start(s("http_server.py"), QStringList{httpLog(i)} + options))
                << server->error().toStdString();
            http.push_back(std::move(server));
        }
    }
    QString httpLog(int server) const { return logs.filePath(s("http%1.log").arg(server)); }
    void startFtp(ServerProcess& server, const QTemporaryDir& root, const QString& throttleMs = s("5")) {
        ASSERT_TRUE(QDir(root.path()).mkpath(s("incoming")));
        ASSERT_TRUE(server.start(s("ftp_server.py"), {root.path(), FtpUser, FtpPassword, s("--throttle-ms"), throttleMs,
                                                      s("--record"), logs.filePath(s("uploads.jsonl"))}))
            << server.error().toStdString();
    }
    void startFtp() { startFtp(ftp, ftpRoot); }
    void startSmtp() { ASSERT_TRUE(smtp.start(s("smtp_server.py"), {mailStore.path()})) << smtp.error().toStdString(); }

    void writeSettings(int atOnce) {
        const int smtpPort = smtp.port() ? smtp.port() : 1;
        dir.write(s("settings.dat"),
                  platform::text::toCp1252(s("[SETTINGS]\r\nSMTP=127.0.0.1:%1\r\nEMAIL=ann@acme.example\r\n"
                                             "NAME=Ann\r\nPROXY=\r\nPORT=80\r\nFTPRetries=0\r\nHTTPTimeOut=10\r\n"
                                             "SitesAtOnce=%2\r\n")
                                               .arg(smtpPort)
                                               .arg(atOnce)));
    }

    void engine(const QString& name, const QString& settings, const QString& script = {},
                const char* scriptKind = " HTTP_NEW.scp") {
        sites_ << name;
        dir.write(s("sites/") + name + s(".ini"), platform::text::toCp1252(s("[SETTINGS]\r\n") + settings));
        if (!script.isEmpty())
            dir.write(s("sites/") + name + QLatin1String(scriptKind), platform::text::toCp1252(script));
    }
    // A site posting to a route of HTTP server `server` (or of a port).
    void httpSite(const QString& name, int server, const QString& route = s("/ok")) {
        httpSiteAt(name, http[server]->port(), route);
    }
    void httpSiteAt(const QString& name, int port, const QString& route) {
        engine(name, s("USE_HTTP_POST=1\r\nHTTP_NEW_SCRIPT_URL=http://127.0.0.1:%1%2\r\n").arg(port).arg(route),
               s("app=%APPNAME%&v=%APPVERSION%&site=") + name);
    }
    void ftpSite(const QString& name, const ServerProcess& server, const QString& more = {},
                 const QString& script = {}) {
        engine(name,
               more + s("USE_FTP_UPLOAD=1\r\nFTP_SERVER=127.0.0.1:%1\r\nLOGIN_NAME=%2\r\nLOGIN_PASSWORD=%3\r\n"
                        "REMOTE_PATH=incoming/\r\n")
                          .arg(server.port())
                          .arg(FtpUser, FtpPassword),
               script, " FTP_NEW.scp");
    }
    void ftpSite(const QString& name) { ftpSite(name, ftp); }
    void mailSite(const QString& name, const QString& to) {
        engine(name, s("USE_EMAIL=1\r\nEMAIL_TONAME=") + to + s("\r\nEMAIL_SUBJECT=%APPNAME% for ") + name + s("\r\n"),
               s("Name: %APPNAME%\r\nSite: ") + name + s("\r\n"), " EMAIL_NEW.scp");
    }

    // A fresh start on the same folder: every row new and marked to post.
    void reopen(int atOnce) {
        if (program && main())
            main()->model().CloseWithoutPrompts = true;
        program.reset();
        QFile::remove(dir.file(s("data/PhotoTidy_SITES.dat")));
        QFile::remove(dir.file(s("data/PhotoTidy_SITES.run")));
        writeSettings(atOnce);
        open();
    }

    // What the servers recorded, from entry `from` of each list on.
    QList<Visit> httpVisits(int server, qsizetype from = 0) const {
        QList<Visit> visits;
        const QList<QJsonObject> lines = jsonLines(httpLog(server));
        for (qsizetype i = from; i < lines.size(); ++i) {
            const QJsonObject& r = lines[i];
            visits << Visit{r[u"method"].toString() + QLatin1Char(' ') + r[u"target"].toString() + QLatin1Char(' ') +
                                r[u"body"].toString(),
                            r[u"start"].toDouble(), r[u"end"].isDouble() ? r[u"end"].toDouble() : -1};
        }
        return visits;
    }
    QList<Visit> uploads(qsizetype from = 0) const {
        QList<Visit> visits;
        const QList<QJsonObject> lines = jsonLines(logs.filePath(s("uploads.jsonl")));
        for (qsizetype i = from; i < lines.size(); ++i)
            visits << Visit{lines[i][u"path"].toString() + QLatin1Char(' ') +
                                QString::number(lines[i][u"bytes"].toInteger()),
                            lines[i][u"start"].toDouble(), lines[i][u"end"].toDouble()};
        return visits;
    }
    QList<Visit> messages() const {
        QList<Visit> visits;
        const QDir store(mailStore.path());
        for (const QString& name : store.entryList({s("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(store.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject m = QJsonDocument::fromJson(file.readAll()).object();
            QFile body(store.filePath(name.chopped(5) + s(".eml")));
            const QString subject =
                body.open(QIODevice::ReadOnly)
                    ? QString::fromLatin1(body.readAll()).section(s("Subject: "), 1).section(u'\r', 0, 0)
                    : QString();
            visits << Visit{subject, m[u"start"].toDouble(), m[u"end"].toDouble()};
        }
        return visits;
    }
    static QStringList whats(QList<Visit> visits) {
        QStringList list;
        for (const Visit& v : visits)
            list << v.what;
        list.sort();
        return list;
    }

    // The summary's entries without their links (the run folders differ).
    QStringList summaryLabels() const {
        QStringList labels;
        for (const QString& entry : page()->reports().FinalSubsList)
            labels << entry.section(TReportsFrm::EntrySeparator, 0, 0);
        return labels;
    }
    QStringList outcomes() const {
        QStringList lines;
        platform::text::readLinesIfExists(dir.file(s("data/PhotoTidy_SITES.run")), lines);
        return lines;
    }

    // Runs action once `ready` holds while the run is under way.
    void whenUnderWay(std::function<bool()> ready, std::function<void()> action) {
        auto* poll = new QTimer(main());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, main(), [poll, ready, action] {
            if (!ready())
                return;
            poll->stop();
            poll->deleteLater();
            action();
        });
        poll->start();
    }
    qsizetype hangsSeen() const {
        qsizetype count = 0;
        for (int i = 0; i < int(http.size()); ++i)
            for (const Visit& v : httpVisits(i))
                count += v.what.contains(s("/hang"));
        return count;
    }

    QTemporaryDir logs;
    QTemporaryDir ftpRoot;
    QTemporaryDir ftpRoot2;
    QTemporaryDir mailStore;
    std::vector<std::unique_ptr<ServerProcess>> http;
    ServerProcess ftp;
    ServerProcess ftp2;
    ServerProcess smtp;
};

// Twelve sites of the three kinds, first one at a time, then four at once:
// the same requests, uploads and messages, the same log, summary and
// bookings; sites of one server one after the other, others together.
TEST_F(ConcurrentRunTest, FourAtOnceSendWhatOneAtATimeSendsAndReadTheSame) {
    startHttp(3, {s("--delay-ms"), s("150")});
    startFtp();
    startSmtp();
    // The grid lists the sites by name: the numbers give its order.
    httpSite(s("01 Web One"), 0);
    httpSite(s("02 Web Two"), 1);
    ftpSite(s("03 Files"));
    mailSite(s("04 Mail"), s("submit@alpha.example"));
    httpSite(s("05 Web One"), 0);
    httpSite(s("06 Web Three"), 2);
    ftpSite(s("07 Files"));
    httpSite(s("08 Web Two"), 1);
    mailSite(s("09 Mail"), s("submit@beta.example"));
    httpSite(s("10 Web Three"), 2);
    httpSite(s("11 Refused"), 1, s("/status/500"));
    httpSite(s("12 Web Two"), 1);

    writeSettings(1);
    open();
    submit();
    ASSERT_FALSE(main()->model().Posting);
    EXPECT_EQ(page()->driver().mostInFlight(), 1);
    const QStringList sequentialLog = runLog();
    const QStringList sequentialSummary = summaryLabels();
    const QStringList sequentialOutcomes = outcomes();
    QList<qsizetype> httpSeen;
    QList<QStringList> sequentialRequests;
    for (int i = 0; i < 3; ++i) {
        sequentialRequests << whats(httpVisits(i));
        httpSeen << httpVisits(i).size();
    }
    const QStringList sequentialUploads = whats(uploads());
    const qsizetype uploadsSeen = uploads().size();
    ASSERT_EQ(sequentialUploads.size(), 2);
    ASSERT_EQ(messages().size(), 2);
    ASSERT_EQ(page()->reports().SucceededCount, 11);
    ASSERT_EQ(page()->reports().FailedCount, 1);

    ASSERT_TRUE(QDir(mailStore.path()).removeRecursively() && QDir().mkpath(mailStore.path()));
    reopen(4);
    submit();
    ASSERT_FALSE(main()->model().Posting);
    EXPECT_EQ(page()->driver().mostInFlight(), 4);

    // Each site once, with the same bytes.
    QList<QList<Visit>> visits;
    for (int i = 0; i < 3; ++i) {
        visits << httpVisits(i, httpSeen[i]);
        EXPECT_EQ(whats(visits[i]), sequentialRequests[i]) << "server " << i;
    }
    EXPECT_EQ(whats(uploads(uploadsSeen)), sequentialUploads);
    EXPECT_EQ(messages().size(), 2);

    // The log, the summary and the outcomes as one at a time wrote them.
    EXPECT_EQ(runLog(), sequentialLog);
    EXPECT_EQ(summaryLabels(), sequentialSummary);
    EXPECT_EQ(outcomes(), sequentialOutcomes);
    EXPECT_EQ(page()->reports().SucceededCount, 11);
    EXPECT_EQ(page()->reports().FailedCount, 1);
    EXPECT_EQ(cell(s("11 Refused"), SubmitCol), s("New"));
    EXPECT_EQ(cell(s("12 Web Two"), SubmitCol), s("Update"));
    EXPECT_EQ(cell(s("07 Files"), SubmitCol), s("Update"));
    EXPECT_EQ(cell(s("09 Mail"), SubmitCol), s("Update"));

    // One server, one site at a time; different servers at once.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(overlaps(visits[i]), QStringList()) << "server " << i;
    EXPECT_EQ(overlaps(uploads(uploadsSeen)), QStringList());
    EXPECT_EQ(overlaps(messages()), QStringList());
    EXPECT_TRUE(anyOverlap(visits[0], visits[1]) || anyOverlap(visits[1], visits[2]) ||
                anyOverlap(visits[0], visits[2]));
}

// Two sites in flight whose added text files have one name: each server gets
// its own site's text, though both are written into the files folder.
TEST_F(ConcurrentRunTest, TextFilesOfOneNameKeepTheirOwnSitesText) {
    // A bigger archive, slowly received: the second site writes its text
    // file while the first one's archive is still being sent.
    dir.write(s("archive/phototidy.exe"), QByteArray(400000, 'x'));
    startFtp(ftp, ftpRoot, s("20"));
    startFtp(ftp2, ftpRoot2, s("20"));
    const QString text = s("FTP_FILENAME=%APPNAME%.TXT\r\n");
    ftpSite(s("Files One"), ftp, text, s("Text of %APPNAME% for one\r\n"));
    ftpSite(s("Files Two"), ftp2, text, s("Text of %APPNAME% for two\r\n"));
    writeSettings(2);
    open();
    submit();

    EXPECT_EQ(page()->driver().mostInFlight(), 2);
    EXPECT_EQ(page()->reports().SucceededCount, 2);
    const auto sent = [](const QTemporaryDir& root) {
        QFile file(root.filePath(s("incoming/PhotoTidy.TXT")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    EXPECT_EQ(sent(ftpRoot), QByteArray("Text of PhotoTidy for one\r\n"));
    EXPECT_EQ(sent(ftpRoot2), QByteArray("Text of PhotoTidy for two\r\n"));
}

// Skip ends every site in flight, each with its own lines, and the run goes
// on; a second press of Save/Submit while the run waits starts nothing.
TEST_F(ConcurrentRunTest, SkipEndsEverySiteInFlightAndTheRunGoesOn) {
    startHttp(4);
    for (int i = 0; i < 4; ++i)
        httpSite(s("Hang %1").arg(i + 1), i, s("/hang?s=30"));
    httpSite(s("Then One"), 0);
    httpSite(s("Then Two"), 1);
    writeSettings(4);
    open();
    bool skipped = false;
    qint64 againMs = -1;
    whenUnderWay([this] { return hangsSeen() == 4; },
                 [&] {
                     // The run waits in a loop of its own: the driver must
                     // refuse to start a second run inside it.
                     const int requestsBefore = int(hangsSeen());
                     QElapsedTimer again;
                     again.start();
                     page()->driver().Submit();
                     againMs = again.elapsed();
                     EXPECT_EQ(hangsSeen(), requestsBefore);
                     EXPECT_TRUE(main()->model().Posting);
                     EXPECT_EQ(page()->currentsite->text(), s("Hang 1"));
                     EXPECT_TRUE(page()->httpled->isOn());
                     skipped = true;
                     QTest::mouseClick(page()->skip, Qt::LeftButton);
                 });
    QElapsedTimer elapsed;
    elapsed.start();
    submit();
    EXPECT_LT(elapsed.elapsed(), 20000);
    ASSERT_TRUE(skipped);
    EXPECT_GE(againMs, 0);
    EXPECT_LT(againMs, 1000);

    QStringList expected;
    for (int i = 1; i <= 4; ++i)
        expected << s("ERROR: 127.0.0.1[42 - Request stopped]") << s("Posting Error - Request stopped(Hang %1)").arg(i)
                 << s("SKIPPED -> Hang %1").arg(i);
    expected << s("Completed HTTP Post to: Then One") << s("Completed HTTP Post to: Then Two");
    EXPECT_EQ(runLog(), expected);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(cell(s("Hang %1").arg(i), SubmitCol), s("New"));
    EXPECT_EQ(cell(s("Then Two"), SubmitCol), s("Update"));
    EXPECT_EQ(page()->reports().FailedCount, 4);
    EXPECT_EQ(page()->reports().SucceededCount, 2);
    EXPECT_EQ(dialogs.kinds(), (QStringList{s("modal"), s("yesNo")})) << "only the verification and the end";
}

// Cancel stops every site in flight and ends the run: nothing after them is
// sent, and none of them is booked as posted.
TEST_F(ConcurrentRunTest, CancelEndsEverySiteInFlightAndTheRun) {
    startHttp(4);
    for (int i = 0; i < 3; ++i)
        httpSite(s("Hang %1").arg(i + 1), i, s("/hang?s=30"));
    httpSite(s("Quick"), 3);
    httpSite(s("Zed Never"), 0); // held back by Hang 1's server
    writeSettings(4);
    open();
    dialogs.answers.enqueue(Answer::Yes);
    whenUnderWay([this] { return hangsSeen() == 3 && page()->sitesProcessed() == 1; },
                 [this] { QTest::mouseClick(page()->cancel, Qt::LeftButton); });
    submit();

    EXPECT_EQ(dialogs.kinds(), (QStringList{s("modal"), s("yesNo"), s("yesNo")}));
    EXPECT_EQ(dialogs.calls[1].text, s("Sure you want to cancel all posts?"));
    QStringList expected;
    for (int i = 1; i <= 3; ++i)
        expected << s("ERROR: 127.0.0.1[42 - Request stopped]") << s("Posting Error - Request stopped(Hang %1)").arg(i);
    expected.insert(6, s("Completed HTTP Post to: Quick"));
    EXPECT_EQ(runLog(), expected);
    EXPECT_EQ(whats(httpVisits(3)), QStringList{s("POST /ok app=PhotoTidy&v=2.1&site=Quick")});
    EXPECT_EQ(httpVisits(0).size(), 1) << "Zed Never was sent";
    EXPECT_EQ(page()->reports().FailedCount, 3);
    EXPECT_EQ(cell(s("Hang 1"), LastPostCol), s("Unknown"));
    EXPECT_EQ(cell(s("Quick"), SubmitCol), s("Update"));
    EXPECT_EQ(cell(s("Zed Never"), SubmitCol), s("New"));
    EXPECT_FALSE(main()->model().Posting);
}

// A site whose server never answers holds its own row until its time-out;
// the sites after it are sent meanwhile.
TEST_F(ConcurrentRunTest, AHangingSiteDoesNotHoldBackTheOthers) {
    startHttp(3, {s("--delay-ms"), s("100")});
    httpSite(s("Hang"), 0, s("/hang?s=30"));
    for (int i = 0; i < 6; ++i)
        httpSite(s("Next %1").arg(i + 1), 1 + i % 2);
    writeSettings(3);
    open();
    main()->model().HTTPTimer->setInterval(3000);
    submit();

    QStringList expected{s("Posting Error - TIMED OUT!(Hang)")};
    for (int i = 1; i <= 6; ++i)
        expected << s("Completed HTTP Post to: Next %1").arg(i);
    EXPECT_EQ(runLog(), expected);
    const QList<Visit> hang = httpVisits(0);
    ASSERT_EQ(hang.size(), 1);
    for (int server = 1; server <= 2; ++server)
        for (const Visit& v : httpVisits(server))
            EXPECT_LT(v.end, hang[0].start + 3.0) << v.what.toStdString() << " waited for the hanging site";
    EXPECT_EQ(cell(s("Hang"), SubmitCol), s("New"));
    EXPECT_EQ(cell(s("Next 6"), SubmitCol), s("Update"));
}

// Sixteen at once, every server hanging, refusing, cutting its answer short
// or answering garbage: the run ends within the time-outs, each site has its
// failure lines, nothing is booked as posted, and the window keeps taking
// events.
TEST_F(ConcurrentRunTest, SixteenAtOnceAgainstFailingServersEndInTime) {
    startHttp(4);
    const QString routes[] = {s("/hang?s=30"), s("/drop"), s("/garbage")};
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        names << s("Bad %1").arg(i + 1, 2, 10, QLatin1Char('0'));
        httpSite(names.last(), i % 4, routes[i / 4]);
    }
    for (int i = 0; i < 4; ++i) {
        names << s("Refused %1").arg(i + 1);
        httpSiteAt(names.last(), 1 + i, s("/ok")); // nothing listens on ports 1 to 4
    }
    writeSettings(16);
    open();
    main()->model().HTTPTimer->setInterval(2000);

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.start();
    });
    tick.start();
    QElapsedTimer elapsed;
    elapsed.start();
    submit();
    tick.stop();

    EXPECT_LT(elapsed.elapsed(), 15000);
    EXPECT_LT(longestGap, 1000) << "the window stopped taking events";
    EXPECT_EQ(page()->reports().FailedCount, 16);
    EXPECT_EQ(page()->reports().SucceededCount, 0);
    const QStringList log = runLog();
    for (const QString& name : names) {
        EXPECT_EQ(log.filter(QLatin1Char('(') + name + QLatin1Char(')')).size(), 1) << name.toStdString();
        EXPECT_EQ(cell(name, SubmitCol), s("New")) << name.toStdString();
    }
    EXPECT_EQ(outcomes().filter(s("\u00b1Failed")).size(), 16);
}
