// The run report writer: its pages byte for byte against expected files, the
// run folders, the script ban in every page and the save errors.
#include "TempProgramDir.h"

#include "platform/Clock.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "reports/ReportPictures.h"
#include "reports/TReportsFrm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <functional>

namespace {

const QString Site = QStringLiteral("Caf\u00e9 & <Soft>"); // HTML-special and non-ASCII, stands unescaped

// A file that cannot be opened reads as empty, so comparing a missing page fails against any
// non-empty expected file.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Sorting by name puts the run folders, whose names are time stamps, in time order.
QStringList subfolders(const QString& path) {
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A program folder with its reports and images folders and a writer on a
// fixed clock.
struct ReportRun {
    // Members are built in the order they are declared, so home exists before the writer is given
    // its folder paths; the folders themselves are only created afterwards.
    explicit ReportRun(const QDateTime& start) : clock(start), writer(reportsDir(), imagesDir(), clock) {
        QDir().mkpath(reportsDir());
        QDir().mkpath(imagesDir());
    }
    // The folder names are joined to home.path() without a separator.
    QString reportsDir() const { return home.path() + QStringLiteral("reports/"); }
    QString imagesDir() const { return home.path() + QStringLiteral("images/"); }

    // The expected file with its placeholders filled in: the program folder,
    // the run date and the times of the run's three moments.
    QByteArray expected(const QString& fixture, const QMap<QString, QDateTime>& times) const {
        // POSTRIX_TEST_FIXTURES is joined to the relative path as adjacent string literals.
        QByteArray bytes = readBytes(QStringLiteral(POSTRIX_TEST_FIXTURES "/reports/") + fixture);
        EXPECT_FALSE(bytes.isEmpty()) << qPrintable(fixture);
        // The fixtures hold Windows-1252 bytes, so each substitution is converted to that encoding
        // before it replaces its placeholder.
        bytes.replace("@HOME@", platform::text::toCp1252(home.path()));
        // QMap keeps its keys in sorted order, so first() is "@T0@", and the date comes from the
        // run's start.
        bytes.replace("@DATE@", platform::text::toCp1252(platform::shortDate(times.first().date())));
        for (auto it = times.begin(); it != times.end(); ++it)
            bytes.replace(it.key().toLatin1(), platform::text::toCp1252(platform::longTime(it.value().time())));
        return bytes;
    }

    TempProgramDir home;
    platform::FixedClock clock;
    TReportsFrm writer;
};

// Comparing as std::string makes gtest print both texts when they differ.
void expectSameFile(const QString& actualPath, const QByteArray& expected) {
    const QByteArray actual = readBytes(actualPath);
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << qPrintable(actualPath);
}

} // namespace

// The run folder's name is the start time down to the millisecond, below a folder named after the
// application.
TEST(ReportWriter, SiteOnAllThreePathsGivesThreePagesLogAndSummary) {
    const QDateTime t0(QDate(1998, 6, 12), QTime(14, 30, 5, 123));
    const QDateTime t1 = t0.addSecs(3);
    const QDateTime t2 = t1.addSecs(4);
    ReportRun run(t0);
    TReportsFrm& w = run.writer;

    w.BeginRun(QStringLiteral("Zip Tool"));
    const QString runDir = run.reportsDir() + QStringLiteral("Zip Tool/1998-06-12-14-30-05-123");
    EXPECT_EQ(w.RunReportDir, runDir);
    EXPECT_EQ(w.MainReportFile, runDir + QStringLiteral("/MainReport.htm"));
    EXPECT_EQ(w.MainReportUrl, QStringLiteral("file://") + runDir + QStringLiteral("/MainReport.htm"));

    w.CurrentSite = Site;
    w.BeginPage(QStringLiteral("FTP"));
    w.AddPageLine(QStringLiteral("USER upload"));
    w.AddPageLine(QStringLiteral("230 Logged on"));
    // Only the HTTP page takes the response.
    const QStringList response = {QStringLiteral("<h3>Thanks</h3>\r\n<p>Received"),
                                  QStringLiteral(" <script>alert(1)</script>\n</p>")};
    w.EndPage(QStringLiteral("FTP"), Site, response);

    // The HTTP and EMAIL pages carry t1 and the summary carries t2; the FTP page keeps t0.
    run.clock.set(t1);
    w.BeginPage(QStringLiteral("HTTP"));
    w.AddPageLine(QStringLiteral("Post Data:"));
    w.AddPageLine(QStringLiteral("name=Zip%20Tool"));
    w.EndPage(QStringLiteral("HTTP"), Site, response);
    w.BeginPage(QStringLiteral("EMAIL"));
    w.AddPageLine(QStringLiteral("Mail Sent"));
    w.EndPage(QStringLiteral("EMAIL"), Site, response);
    // The count of sites that succeeded is set directly, as a run would, and it appears in the
    // summary.
    w.SucceededCount += 1;

    run.clock.set(t2);
    w.FinishRun({QStringLiteral("Uploaded ziptool.zip to ") + Site, Site + QStringLiteral(" E-Mailed Information.")});

    const QMap<QString, QDateTime> times = {
        {QStringLiteral("@T0@"), t0}, {QStringLiteral("@T1@"), t1}, {QStringLiteral("@T2@"), t2}};
    for (const QString& path : {QStringLiteral("FTP"), QStringLiteral("HTTP"), QStringLiteral("EMAIL")})
        expectSameFile(runDir + QLatin1Char('/') + Site + QStringLiteral(" _") + path + QStringLiteral(".htm"),
                       run.expected(QStringLiteral("three_paths/site_") + path + QStringLiteral(".htm"), times));
    expectSameFile(w.LogReportFile, run.expected(QStringLiteral("three_paths/LogReport.htm"), times));
    expectSameFile(w.MainReportFile, run.expected(QStringLiteral("three_paths/MainReport.htm"), times));
    // Five files: the three site pages, the log page and the summary page.
    EXPECT_EQ(QDir(runDir).entryList(QDir::Files).size(), 5);
    EXPECT_EQ(w.FinalSubsList.size(), 3);
    EXPECT_TRUE(w.FinalSubsList.value(1).startsWith(Site + QStringLiteral(" HTTP\u00b1file://")));
}

// Pages built side by side, as a run with several sites in flight builds
// them, come out byte for byte as the ones built one at a time above; the
// writer's own open page (XferMemo, CurrentSite) takes no part.
TEST(ReportWriter, PagesBuiltSideBySideEqualThePagesBuiltOneAtATime) {
    const QDateTime t0(QDate(1998, 6, 12), QTime(14, 30, 5, 123));
    const QDateTime t1 = t0.addSecs(3);
    const QDateTime t2 = t1.addSecs(4);
    ReportRun run(t0);
    TReportsFrm& w = run.writer;
    w.BeginRun(QStringLiteral("Zip Tool"));
    w.CurrentSite = QStringLiteral("Another Site");
    w.XferMemo = QStringList{QStringLiteral("another page's line")};
    const QStringList response = {QStringLiteral("<h3>Thanks</h3>\r\n<p>Received"),
                                  QStringLiteral(" <script>alert(1)</script>\n</p>")};

    // Each page lives in a list owned by the caller, and its lines are interleaved across the
    // three pages to show that no page depends on the writer's own state.
    QStringList ftp = w.pageStart(QStringLiteral("FTP"), Site);
    ftp << w.pageLine(QStringLiteral("USER upload"));
    run.clock.set(t1);
    QStringList http = w.pageStart(QStringLiteral("HTTP"), Site);
    QStringList email = w.pageStart(QStringLiteral("EMAIL"), Site);
    http << w.pageLine(QStringLiteral("Post Data:"));
    email << w.pageLine(QStringLiteral("Mail Sent"));
    http << w.pageLine(QStringLiteral("name=Zip%20Tool"));
    // The clock goes back to t0, so the FTP page's second line carries the same time as in the
    // one-at-a-time run.
    run.clock.set(t0);
    ftp << w.pageLine(QStringLiteral("230 Logged on"));
    w.writePage(QStringLiteral("FTP"), Site, ftp, response);
    w.writePage(QStringLiteral("HTTP"), Site, http, response);
    w.writePage(QStringLiteral("EMAIL"), Site, email, response);
    w.SucceededCount += 1;
    run.clock.set(t2);
    w.FinishRun({QStringLiteral("Uploaded ziptool.zip to ") + Site, Site + QStringLiteral(" E-Mailed Information.")});

    const QMap<QString, QDateTime> times = {
        {QStringLiteral("@T0@"), t0}, {QStringLiteral("@T1@"), t1}, {QStringLiteral("@T2@"), t2}};
    for (const QString& path : {QStringLiteral("FTP"), QStringLiteral("HTTP"), QStringLiteral("EMAIL")})
        expectSameFile(w.RunReportDir + QLatin1Char('/') + Site + QStringLiteral(" _") + path + QStringLiteral(".htm"),
                       run.expected(QStringLiteral("three_paths/site_") + path + QStringLiteral(".htm"), times));
    expectSameFile(w.LogReportFile, run.expected(QStringLiteral("three_paths/LogReport.htm"), times));
    expectSameFile(w.MainReportFile, run.expected(QStringLiteral("three_paths/MainReport.htm"), times));
    EXPECT_EQ(QDir(w.RunReportDir).entryList(QDir::Files).size(), 5);
    // Building the pages this way leaves the writer's open page untouched.
    EXPECT_EQ(w.XferMemo, QStringList{QStringLiteral("another page's line")});
}

TEST(ReportWriter, RunWithNoSiteShowsZeroCountsAndTheLogLines) {
    // 7 ms: the stamp's millisecond takes one leading zero only.
    const QDateTime t0(QDate(1998, 6, 12), QTime(9, 5, 3, 7));
    const QDateTime t2 = t0.addSecs(2);
    ReportRun run(t0);
    // With no site sent, only the log and summary pages are written.
    run.writer.BeginRun(QStringLiteral("Zip Tool"));
    run.clock.set(t2);
    run.writer.FinishRun({QStringLiteral("Opening SMTP Connection"), QStringLiteral("SMTP Error")});

    const QString runDir = run.reportsDir() + QStringLiteral("Zip Tool/1998-06-12-09-05-03-07");
    const QMap<QString, QDateTime> times = {{QStringLiteral("@T0@"), t0}, {QStringLiteral("@T2@"), t2}};
    expectSameFile(runDir + QStringLiteral("/LogReport.htm"),
                   run.expected(QStringLiteral("no_site/LogReport.htm"), times));
    expectSameFile(runDir + QStringLiteral("/MainReport.htm"),
                   run.expected(QStringLiteral("no_site/MainReport.htm"), times));
    EXPECT_EQ(QDir(runDir).entryList(QDir::Files).size(), 2);
}

TEST(ReportWriter, EveryPageLoadsNothingButTheProgramsPictures) {
    // One HTTP page with a script in its answer, followed by the log and summary pages, gives
    // three pages to check.
    ReportRun run(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    TReportsFrm& w = run.writer;
    w.BeginRun(QStringLiteral("Zip Tool"));
    w.CurrentSite = QStringLiteral("FileMeadow");
    w.BeginPage(QStringLiteral("HTTP"));
    w.EndPage(QStringLiteral("HTTP"), w.CurrentSite, {QStringLiteral("<script>x()</script>")});
    w.FinishRun({});

    const QRegularExpression policy(
        QStringLiteral("^<meta http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\">$"));
    const QStringList pages = QDir(w.RunReportDir).entryList(QDir::Files);
    ASSERT_EQ(pages.size(), 3);
    for (const QString& page : pages) {
        const QStringList lines = platform::text::readLines(w.RunReportDir + QLatin1Char('/') + page);
        // The index must be above 0, so "</head>" must be found as a line of its own and must not
        // be the first line.
        const qsizetype headEnd = lines.indexOf(QStringLiteral("</head>"));
        ASSERT_GT(headEnd, 0) << qPrintable(page);
        // The policy tag must appear exactly once before the end of the head, on a line of its
        // own.
        const QStringList policies = lines.mid(0, headEnd).filter(policy);
        ASSERT_EQ(policies.size(), 1) << qPrintable(page);
        QStringList directives = policy.match(policies.first()).captured(1).split(QStringLiteral("; "));
        // The directives are sorted, so their order on the page does not matter; only this set of
        // five is accepted.
        directives.sort();
        EXPECT_EQ(directives, QStringList({QStringLiteral("base-uri 'none'"), QStringLiteral("default-src 'none'"),
                                           QStringLiteral("form-action 'none'"), QStringLiteral("img-src file:"),
                                           QStringLiteral("style-src 'unsafe-inline'")}))
            << qPrintable(page);
    }
}

// Tags that act without a script (a refresh that navigates, links that fetch,
// a base for relative addresses) are made inert wherever a page takes a value
// from outside: the answer, page lines, log lines, site and application names.
TEST(ReportWriter, TagsThatActWithoutAScriptAreMadeInertInInsertedValues) {
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {
        {"<meta http-equiv=\"refresh\" content=\"0;url=http://x.example/\">",
         "<x-meta http-equiv=\"refresh\" content=\"0;url=http://x.example/\">"},
        {"a<META\tHTTP-EQUIV=Refresh CONTENT=0>b", "a<x-META\tHTTP-EQUIV=Refresh CONTENT=0>b"},
        {"<meta/http-equiv=refresh> <Link rel=prefetch href=//x> <base href=//x>",
         "<x-meta/http-equiv=refresh> <x-Link rel=prefetch href=//x> <x-base href=//x>"},
        {"ends with <meta", "ends with <x-meta"},
        {"<metadata> <linked> <basement> <p>meta</p> a < meta", "<metadata> <linked> <basement> <p>meta</p> a < meta"},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        const QString shown = QString::fromUtf8(c.shown);
        SCOPED_TRACE(c.value);
        // Each case gets a fresh program folder, so one case's pages cannot satisfy another's
        // checks.
        ReportRun run(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        TReportsFrm& w = run.writer;
        // A folder is named after the application: it holds no "/".
        const QString app = QStringLiteral("Tool ") + QString(value).replace(u'/', u' ');
        const QString appShown = QStringLiteral("Tool ") + QString(shown).replace(u'/', u' ');
        w.BeginRun(app);
        w.CurrentSite = QStringLiteral("Site ") + value;
        w.BeginPage(QStringLiteral("HTTP"));
        w.AddPageLine(QStringLiteral("line ") + value);
        w.EndPage(QStringLiteral("HTTP"), QStringLiteral("Meadow"), {QStringLiteral("answer ") + value});
        w.FinishRun({QStringLiteral("log ") + value});

        const auto text = [&](const QString& file) { return platform::text::readText(w.RunReportDir + u'/' + file); };
        const QString site = text(QStringLiteral("Meadow _HTTP.htm"));
        // The site name, the page line and the answer each appear with their inert form on the
        // site page.
        for (const char* prefix : {"Site ", "] - line ", "answer "})
            EXPECT_TRUE(site.contains(QLatin1String(prefix) + shown)) << prefix << "\n" << qPrintable(site);
        EXPECT_TRUE(site.contains(u'>' + appShown + u'<'));
        EXPECT_TRUE(text(QStringLiteral("LogReport.htm")).contains(QStringLiteral("] - log ") + shown));
        EXPECT_TRUE(text(QStringLiteral("LogReport.htm")).contains(u'>' + appShown + QStringLiteral(" Log:<")));
        EXPECT_TRUE(text(QStringLiteral("MainReport.htm")).contains(u'>' + appShown + u'<'));
        if (value != shown) {
            // Links hold the names too, inert inside their quotes ('"' is encoded there).
            static const QRegularExpression link(QStringLiteral("\"file://[^\"]*\""));
            for (const QString& page : QDir(w.RunReportDir).entryList(QDir::Files)) {
                const QString outsideLinks = text(page).remove(link);
                // Where a tag was changed, its original form must appear nowhere outside links,
                // either on its own or inside the application name.
                EXPECT_FALSE(outsideLinks.contains(value)) << qPrintable(page);
                EXPECT_FALSE(outsideLinks.contains(app)) << qPrintable(page);
            }
        }
    }
}

TEST(ReportWriter, TwoRunsInOneSecondGetTwoFolders) {
    const struct {
        qint64 msLater;
        const char* secondStamp;
    } cases[] = {
        {7, "2024-03-01-08-00-05-130"},
        // Stamped alike: the second run must not write into the first one's folder.
        {0, "2024-03-01-08-00-05-124"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msLater);
        // Both runs start at the same stamp, 123 ms; the second starts 7 ms later or at the same
        // moment.
        ReportRun run(QDateTime(QDate(2024, 3, 1), QTime(8, 0, 5, 123)));
        TReportsFrm& w = run.writer;
        w.BeginRun(QStringLiteral("Zip Tool"));
        w.CurrentSite = QStringLiteral("FileMeadow");
        w.BeginPage(QStringLiteral("EMAIL"));
        // Only the page and the site are passed, so the page has no response.
        w.EndPage(QStringLiteral("EMAIL"), w.CurrentSite);
        w.SucceededCount = 1;
        w.FinishRun({QStringLiteral("first run")});
        const QString firstSummary = w.MainReportFile;
        const QByteArray firstBytes = readBytes(firstSummary);

        run.clock.advanceMs(c.msLater);
        // BeginRun clears the previous run's success count and its list of final entries.
        w.BeginRun(QStringLiteral("Zip Tool"));
        EXPECT_EQ(w.SucceededCount, 0);
        EXPECT_TRUE(w.FinalSubsList.isEmpty());
        w.FinishRun({QStringLiteral("second run")});

        EXPECT_EQ(subfolders(run.reportsDir() + QStringLiteral("Zip Tool")),
                  QStringList({QStringLiteral("2024-03-01-08-00-05-123"), QString::fromLatin1(c.secondStamp)}));
        // The first run's summary keeps the bytes it had before the second run.
        EXPECT_EQ(readBytes(firstSummary), firstBytes);
        EXPECT_TRUE(readBytes(w.MainReportFile).contains("<font face=\"Arial\">0</font>"));
    }
}

// Each case must throw platform::FileError with "Cannot create file " and the full path of the
// first page that could not be written; a call that returns normally is a failure.
TEST(ReportWriter, PageThatCannotBeSavedRaisesCannotCreateFile) {
    enum class Step { SitePage, LogPage };
    const struct {
        const char* name;
        Step step;
        const char* site;
        bool removeRunFolder;
        const char* expectedFile; // below the run folder
    } cases[] = {
        {"run folder gone", Step::SitePage, "FileMeadow", true, "FileMeadow _FTP.htm"},
        {"site name with a folder in it", Step::SitePage, "Files/Meadow", false, "Files/Meadow _FTP.htm"},
        {"log page of a run folder gone", Step::LogPage, "", true, "LogReport.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRun run(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        TReportsFrm& w = run.writer;
        w.BeginRun(QStringLiteral("Zip Tool"));
        if (c.removeRunFolder) {
            ASSERT_TRUE(QDir(w.RunReportDir).removeRecursively());
        }
        const QString expected = QStringLiteral("Cannot create file ") + w.RunReportDir + QLatin1Char('/') +
                                 QString::fromUtf8(c.expectedFile);
        try {
            if (c.step == Step::SitePage) {
                w.BeginPage(QStringLiteral("FTP"));
                w.EndPage(QStringLiteral("FTP"), QString::fromUtf8(c.site));
            } else {
                w.FinishRun({});
            }
            ADD_FAILURE() << "no error";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.message(), expected);
        }
    }
}

// Found at the start of a run, before any site is sent.
TEST(ReportWriter, RunFolderThatCannotBeMadeStopsTheRunAtItsStart) {
    const struct {
        const char* name;
        std::function<void(const ReportRun&)> spoil;
    } cases[] = {
        {"reports folder missing", [](const ReportRun& run) { QDir(run.reportsDir()).removeRecursively(); }},
        {"reports folder is a file",
         [](const ReportRun& run) {
             QDir(run.reportsDir()).removeRecursively();
             run.home.write(QStringLiteral("reports"), "x");
         }},
        {"application folder is a file",
         [](const ReportRun& run) { run.home.write(QStringLiteral("reports/Zip Tool"), "x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRun run(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        c.spoil(run);
        try {
            run.writer.BeginRun(QStringLiteral("Zip Tool"));
            ADD_FAILURE() << "no error";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Cannot create folder ") + run.reportsDir() +
                                           QStringLiteral("Zip Tool/2024-03-01-08-00-00-00"));
        }
    }
    // A usable folder leaves nothing of the check behind.
    ReportRun run(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    run.writer.BeginRun(QStringLiteral("Zip Tool"));
    EXPECT_TRUE(QDir(run.writer.RunReportDir).isEmpty());
}

TEST(ReportFileLink, PathStandsAsItIsSaveWhatWouldEndTheLink) {
    const struct {
        const char* path;
        const char* link;
    } cases[] = {
        {"/home/ann/reports/Zip Tool/MainReport.htm", "file:///home/ann/reports/Zip Tool/MainReport.htm"},
        {"/r/C# Tool/Caf\u00e9 & <Soft> _HTTP.htm", "file:///r/C%23 Tool/Caf\u00e9 & <Soft> _HTTP.htm"},
        {"/r/What?/100%/say \"hi\".htm", "file:///r/What%3F/100%25/say %22hi%22.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportFileLink(QString::fromUtf8(c.path)), QString::fromUtf8(c.link));
}

// writeMissingPictures adds only the images that are missing: an existing back.jpg keeps its
// bytes, the logo is written at 180 by 60, and back.jpg is written again once it has been removed.
TEST(ReportPictures, WrittenWhenMissingAndNeverOverwritten) {
    TempProgramDir home;
    const QString images = home.path() + QStringLiteral("images/");
    QDir().mkpath(images);
    home.write(QStringLiteral("images/back.jpg"), "the user's own picture");

    reports::writeMissingPictures(images);
    const QImage logo(images + QStringLiteral("pxsr.jpg"));
    EXPECT_EQ(logo.size(), QSize(180, 60));
    EXPECT_EQ(home.read(QStringLiteral("images/back.jpg")), QByteArray("the user's own picture"));

    QFile::remove(images + QStringLiteral("back.jpg"));
    reports::writeMissingPictures(images);
    EXPECT_FALSE(QImage(images + QStringLiteral("back.jpg")).isNull());
}
