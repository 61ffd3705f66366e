/*
 * Writes the HTML report of one submission run as Windows-1252 text pages inside a fresh folder
 * per run. BeginRun fixes the run's names, folders, links and counters and checks that the folder
 * takes files. Each site page is then built as a list of lines, either in XferMemo (BeginPage,
 * AddPageLine, EndPage) or in a caller's own list (pageStart, pageLine, writePage). Every page
 * written adds one label-and-link entry to FinalSubsList. FinishRun then writes the log page and
 * the summary page from that list and the counters, and syncs the folder once. Every value
 * inserted into a page passes through inert, and every page carries the same network-blocking
 * policy line.
 */
#include "TReportsFrm.h"

#include "platform/Clock.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

// Every literal of the pages goes through this Latin-1 conversion.
QString L(const char* text) {
    return QString::fromLatin1(text);
}

// Wraps an attribute value in double quotes; ReportFileLink encodes '"' so that a link cannot
// close the attribute early.
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A report page carries a site's answer (and server replies, names from
// engine files) as they came, and opening it must not reach the network: no
// script, frame, form, remote picture or style, and no <base>. The pictures
// of the program folder still load, and inline styles, which fetch nothing
// under this policy.
const char* const SecurityPolicyLine =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src file:; "
    "style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'\">";

// A policy cannot stop a <meta http-equiv="refresh"> from navigating, and a
// <link> may prefetch or preconnect: such tags in an inserted value are
// renamed to an unknown, inert element ("<x-meta ...>"), the text around them
// kept. The tag name ends at a blank, "/", ">" or the end of the value (a
// chunk of an answer ends a line of the page).
QString inert(const QString& value) {
    // The lookahead leaves the tag name unmatched, so only "<" becomes "<x-". "<META
    // http-equiv=...>" turns into "<x-META http-equiv=...>", while "<metadata>" stays as it is
    // because "d" is neither a blank, "/" nor ">".
    static const QRegularExpression tag(QStringLiteral("<(?=(?:meta|link|base)(?:[\\s/>]|$))"),
                                        QRegularExpression::CaseInsensitiveOption);
    // A value without "<" cannot hold a tag and is returned without running the expression.
    if (!value.contains(u'<'))
        return value;
    QString result = value;
    result.replace(tag, QStringLiteral("<x-"));
    return result;
}

// Copied into FooterText by BeginRun; footerLine wraps it for every page.
const char* const FooterNotice = "Report written by Postrix, the software submission tool.";

} // namespace

QString ReportFileLink(const QString& path) {
    QString link = QStringLiteral("file://");
    link.reserve(path.size() + 8);
    for (const QChar c : path) {
        switch (c.unicode()) {
        case '%':
            link += QLatin1String("%25");
            break;
        case '#':
            link += QLatin1String("%23");
            break;
        case '?':
            link += QLatin1String("%3F");
            break;
        case '"':
            link += QLatin1String("%22");
            break;
        default:
            link += c;
        }
    }
    return link;
}

// The clock is held by reference and must outlive the writer.
TReportsFrm::TReportsFrm(QString reportsDir, QString imagesDir, const platform::Clock& clock)
    : reportsDir_(std::move(reportsDir)), imagesDir_(std::move(imagesDir)), clock_(clock) {}

// The clock is read again on each call, so every page shows the date of the moment it was built,
// not the run's start.
QString TReportsFrm::currentDate() const {
    return platform::shortDate(clock_.now().date());
}

// Read on each call, so every page line carries the time it was built. Log lines get the time of
// FinishRun.
QString TReportsFrm::currentTime() const {
    return platform::longTime(clock_.now().time());
}

// The order matters: names and counters first, then the folders, then the probe, whose error
// message uses MainReportFile.
void TReportsFrm::BeginRun(const QString& appName) {
    appName_ = appName;
    // The raw name is used for the folder path, and the inert copy is what the pages show.
    appNameShown_ = inert(appName);
    const QDateTime start = clock_.now();
    RunDate = platform::shortDate(start.date());
    TimeStarted = platform::longTime(start.time());
    // Holds the start time until FinishRun sets the real completion time.
    TimeCompleted = TimeStarted;
    SucceededCount = 0;
    FailedCount = 0;
    // imagesDir_ ends in "/", so the file names are appended directly.
    LogoRef = quoted(ReportFileLink(imagesDir_ + L("pxsr.jpg")));
    BackgroundRef = quoted(ReportFileLink(imagesDir_ + L("back.jpg")));

    // reportsDir_ ends in "/". Only the run folder's existence is checked afterwards, by
    // requireWritableRunFolder.
    AppReportDir = reportsDir_ + appName;
    platform::files::createDirectory(AppReportDir);
    // Two runs stamped alike would write into one folder and the second would
    // replace the first one's pages; a taken stamp moves on by a millisecond.
    QDateTime stamp = start;
    // When the stamp's folder exists, the loop tries the stamp plus 1 ms, then plus 2 ms, and so
    // on, until it reaches a name no folder has yet.
    RunReportDir = AppReportDir + QLatin1Char('/') + TimeStamp(stamp);
    while (platform::files::directoryExists(RunReportDir)) {
        stamp = stamp.addMSecs(1);
        RunReportDir = AppReportDir + QLatin1Char('/') + TimeStamp(stamp);
    }
    // The result is not checked here; requireWritableRunFolder throws when the folder did not
    // appear.
    platform::files::createDirectory(RunReportDir);

    MainReportFile = RunReportDir + L("/MainReport.htm");
    MainReportUrl = ReportFileLink(MainReportFile);
    LogReportFile = RunReportDir + L("/LogReport.htm");
    LogReportUrl = ReportFileLink(LogReportFile);
    FooterText = L(FooterNotice);
    // Cleared so that the summary lists only the pages of this run.
    FinalSubsList.clear();
    // Runs last, once every path it reports in an error is set.
    requireWritableRunFolder();
}

void TReportsFrm::requireWritableRunFolder() const {
    // Found now, before any site is sent, rather than at the first page when
    // that site has already received its submission.
    if (!platform::files::directoryExists(RunReportDir))
        throw platform::FileError(QStringLiteral("Cannot create folder %1").arg(RunReportDir));
    // The XXXXXX template makes a unique file name. The probe is a QTemporaryFile, which removes
    // its file when it goes out of scope, so a good check leaves the folder as it was.
    QTemporaryFile probe(RunReportDir + L("/probe-XXXXXX"));
    if (!probe.open()) {
        QDir().rmdir(RunReportDir); // a run folder without pages is no report
        // The message names the summary page, the first file a user would miss.
        throw platform::FileError::cannotCreate(MainReportFile);
    }
}

// The back link points at MainReportUrl, whose page exists only once FinishRun has written it.
QStringList TReportsFrm::pageHeading(const QString& heading) const {
    return {
        L("<p><img src=") + LogoRef + L(" alt=\".jpg\"") + L(" WIDTH=\"180\" HEIGHT=\"60\"></p>"),
        L("<table border=\"0\" cellpadding=\"2\" width=\"581\" cellspacing=\"0\">"),
        L("  <tr>"),
        L("    <td width=\"577\" bgcolor=\"#000080\" colspan=\"2\"><p align=\"right\"><font face=\"Arial\" "
          "color=\"#FFFFFF\"><strong>") +
            heading + L("</strong></font></td>"),
        L("  </tr>"),
        L("  <tr>"),
        L("    <td width=\"287\" align=\"right\"><font face=\"Arial\" "
          "color=\"#000080\"><small>Date:</small></font></td>"),
        L("    <td width=\"290\"><small><font face=\"Arial\">") + currentDate() + L("</font></small></td>"),
        L("  </tr>"),
        L("  <tr>"),
        L("    <td width=\"287\" align=\"right\"><font face=\"Arial\" "
          "color=\"#000080\"><small>Time:</small></font></td>"),
        L("    <td width=\"290\"><small><font face=\"Arial\">") + currentTime() + L("</font></small></td>"),
        L("  </tr>"),
        L("  <tr>"),
        L("    <td width=\"287\" align=\"right\"><font face=\"Arial\" "
          "color=\"#000080\"><small>Application:</small></font></td>"),
        L("    <td width=\"290\"><small><font face=\"Arial\">") + appNameShown_ + L("</font></small></td>"),
        L("  </tr>"),
        L("  <tr>"),
        L("    <td width=\"577\" colspan=\"2\" bgcolor=\"#000080\"><p align=\"right\"><a href=") +
            quoted(MainReportUrl) + L("><font face=\"Arial\" color=\"#FFFFFF\"><strong>&lt;&lt;"),
        L("Back to Main</strong></font></a></td>"),
        L("  </tr>"),
        L("</table>"),
    };
}

// Lines 1 to 5 of a site or log page, with the script ban in the head.
QStringList TReportsFrm::pageHead(const QString& title) {
    // The policy meta sits in the head, ahead of the body, so it applies to everything the page
    // loads.
    QStringList lines;
    lines << L("<html>") << L("<head>") << title << L(SecurityPolicyLine) << L("</head>")
          << L("<body leftmargin=\"0\" bgcolor=\"#FFFFFF\">");
    return lines;
}

// Uses FooterText as it stands when the page is saved, not when the page was begun.
QString TReportsFrm::footerLine() const {
    return L("<p><small><font face=\"Arial\" color=\"#400080\">") + FooterText + L("</font></small></p>");
}

QStringList TReportsFrm::pageStart(const QString& path, const QString& site) const {
    // The heading joins the inert site and the path with no space between them: site "SiteA" and
    // path "FTP" give "SiteAFTP Log:". The title holds only the path.
    return pageHead(L("<title>") + path + L(" </title>")) + pageHeading(inert(site) + path + L(" Log:"));
}

QString TReportsFrm::pageLine(const QString& text) const {
    // Each line reads "[<time now>] - <text>", with the text made inert.
    return L("<p><small><font face=\"Arial\">[") + currentTime() + L("] - ") + inert(text) + L("</font></small></p>");
}

// lines is taken by value, so the footer is added to a copy and the caller's list stays open.
void TReportsFrm::writePage(const QString& path, const QString& site, QStringList lines,
                            const QStringList& httpResponse) {
    // Only an "HTTP" page takes the response, and each chunk is made inert on its own. The "$"
    // branch of inert's expression catches a tag name that ends a chunk.
    if (path == L("HTTP"))
        for (const QString& chunk : httpResponse)
            lines << inert(chunk);
    lines << L(" ") << footerLine() << L("</body>") << L("</html>");
    // The file is named "<site> _<path>.htm", for example "SiteA _HTTP.htm". Writing the same site
    // and path again replaces the file but adds a second entry.
    const QString file = RunReportDir + QLatin1Char('/') + site + L(" _") + path + L(".htm");
    // Not synced one page at a time; FinishRun's folder sync makes the pages durable.
    save(file, lines, Durability::SyncedLater);
    FinalSubsList << site + QLatin1Char(' ') + path.toUpper() + EntrySeparator + ReportFileLink(file);
}

void TReportsFrm::BeginPage(const QString& path) {
    // The heading uses CurrentSite, and whatever XferMemo held before is replaced.
    XferMemo = pageStart(path, CurrentSite);
}

void TReportsFrm::AddPageLine(const QString& text) {
    XferMemo << pageLine(text);
}

void TReportsFrm::EndPage(const QString& path, const QString& site, const QStringList& httpResponse) {
    // The file name and the summary label use site, while the heading was built from CurrentSite
    // at BeginPage. XferMemo is not cleared.
    writePage(path, site, XferMemo, httpResponse);
}

void TReportsFrm::FinishRun(const QStringList& logLines) {
    // Set first so that the summary written next shows it.
    TimeCompleted = currentTime();
    // The log page comes before the summary, whose link points to it.
    writeLogPage(logLines);
    writeSummaryPage();
    // The site pages were written unsynced; a failed sync only risks them on
    // a crash of the system, nothing the user could act on now.
    platform::files::syncFolder(RunReportDir);
}

void TReportsFrm::writeLogPage(const QStringList& logLines) {
    // Log and summary pages use the shown (inert) application name.
    QStringList page = pageHead(L("<title>") + appNameShown_ + L(" Log File </title>"));
    page += pageHeading(appNameShown_ + L(" Log:"));
    for (const QString& line : logLines)
        page << pageLine(line);
    page << footerLine() << L("</body>") << L("</html>");
    // Saved with the default durability, synced.
    save(LogReportFile, page);
}

// The summary is a three-column table: the detail rows, a link to the log page, one row per entry
// of FinalSubsList, and the e-mail note.
void TReportsFrm::writeSummaryPage() {
    // An empty row, used to space out the sections.
    const QStringList spacerRow = {
        L("  <tr>"),
        L("    <td width=\"154\"></td>"),
        L("    <td width=\"149\"></td>"),
        L("    <td width=\"243\"></td>"),
        L("  </tr>"),
    };
    const QString label = L("    <td width=\"149\" align=\"right\"><font face=\"Arial\" color=\"#000080\">");
    const QString emptyCell = L("    <td width=\"154\"></td>");

    QStringList page = {
        L("<html>"),
        L("<head>"),
        L("<title>Submission Report</title>"),
        L(SecurityPolicyLine),
        L("</head>"),
        L("<body topmargin=\"0\" leftmargin=\"0\" background=") + BackgroundRef + L(">"),
        L("<blockquote>"),
        L("  <p><br>"),
        L("<img src=") + LogoRef + L(" alt=\".jpg\"") + L(" WIDTH=\"180\" HEIGHT=\"60\"></p>"),
        L("</blockquote>"),
        L("<table border=\"0\" cellpadding=\"2\" width=\"550\" cellspacing=\"0\">"),
        L("  <tr>"),
        L("    <td width=\"546\" bgcolor=\"#000080\" colspan=\"3\"><p align=\"right\"><font face=\"Arial\" "
          "color=\"#FFFFFF\"><strong>Submission Detail</strong></font></td>"),
        L("  </tr>"),
        L("  <tr>"),
        emptyCell,
        label + L("<small>Date:</small></font></td>"),
        L("<td width=\"243\"><small><font face=\"Arial\">") + RunDate + L("</font></small></td>"),
        L("  </tr>"),
        L("  <tr>"),
        emptyCell,
        label + L("<small>Time Started:</small></font></td>"),
        L("    <td width=\"243\"><small><font face=\"Arial\">") + TimeStarted + L("</font></small></td>"),
        L("  </tr>"),
        L("  <tr>"),
        emptyCell,
        label + L("<small>Time Completed:</small></font></td>"),
        L("     <td width=\"243\"><small><font face=\"Arial\">") + TimeCompleted + L("</font></small></td>"),
        L("  </tr>"),
        L("  <tr>"),
        emptyCell,
        label + L("<small>Application:</small></font></td>"),
        L("    <td width=\"243\"><small><font face=\"Arial\">") + appNameShown_ + L("</font></small></td>"),
        L("  </tr>"),
        L("  <tr>"),
        emptyCell,
        label,
        L("<small># of Successful Submissions</small></font></td>"),
        L("    <td width=\"243\"><small><font face=\"Arial\">") + QString::number(SucceededCount) +
            L("</font></small></td>"),
        L("  </tr>"),
        L("  <tr>"),
        emptyCell,
        label,
        L("<small># of Failed Submissions</small></font></td>"),
        L("    <td width=\"243\"><small><font face=\"Arial\">") + QString::number(FailedCount) +
            L("</font></small></td>"),
        L("  </tr>"),
    };
    // Spacer between the detail section and the log section.
    page += spacerRow;
    page += {
        L("  <tr>"),
        L("    <td width=\"546\" colspan=\"3\" bgcolor=\"#000080\"><p align=\"right\"><font face=\"Arial\" "
          "color=\"#FFFFFF\"><strong>Submission Log</strong></font></td>"),
        L("  </tr>"),
        L("  <tr>"),
        emptyCell,
        L("    <td width=\"392\" colspan=\"2\"><ul>"),
        L("      <li><a href=") + quoted(LogReportUrl) +
            L("><small><font face=\"Arial\" color=\"#0000FF\"><u>View Submission Log</u></font></small></a></li>"),
        L("    </ul>"),
        L("    </td>"),
        L("  </tr>"),
    };
    // Spacer before the list of site responses.
    page += spacerRow;
    page += {
        L("  <tr>"),
        L("    <td width=\"546\" colspan=\"3\" bgcolor=\"#000080\"><p align=\"right\"><strong><font face=\"Arial\" "
          "color=\"#FFFFFF\">Site Responses:</font></strong></td>"),
        L("  </tr>"),
    };
    // The link always starts with "file://", so the last separator before it
    // splits the entry even when a site name holds the separator itself.
    const QString linkStart = QString(EntrySeparator) + L("file://");
    for (const QString& entry : FinalSubsList) {
        const qsizetype split = entry.lastIndexOf(linkStart);
        // An entry without a link keeps its whole text as the label and gets an empty href.
        const QString entryLabel = inert(split < 0 ? entry : entry.left(split));
        const QString entryLink = split < 0 ? QString() : entry.mid(split + 1);
        page += {
            L("  <tr>"),
            emptyCell,
            L("    <td width=\"392\" colspan=\"2\"><ul>"),
            L("       <li><a href=") + quoted(entryLink) + L("><font face=\"Arial\" color=\"#0000FF\"><u><small>") +
                entryLabel + L("</small></u></font></a></li>"),
            L("    </ul>"),
            L("    </td>"),
            L("  </tr>"),
        };
    }
    // Closes the table with the e-mail note and the footer inside the last cell.
    page += {
        L("  <tr>"),
        emptyCell,
        L("    <td width=\"392\" colspan=\"2\"><small><font face=\"Arial\" color=\"#400080\"><small>*E-Mail Note: "),
        L("    that a successful e-mail only means that the e-mail was sent. However there are many"),
        L("    circumstances that can cause the mail not to be delivered which are beyond the control of"),
        L("    Postrix.</small></font></small>"),
        L(" "),
        footerLine(),
        L("</td>"),
        L("  </tr>"),
        L("</table>"),
        L("</body>"),
        L("</html>"),
    };
    // The summary is saved synced, after every other page is written.
    save(MainReportFile, page);
}

// Joins the lines, encodes them as Windows-1252, and writes them atomically. Any FileError on the
// way becomes cannotCreate(file), so the message always names the page.
void TReportsFrm::save(const QString& file, const QStringList& lines, Durability durability) const {
    try {
        const QByteArray bytes = platform::text::toCp1252(platform::text::joinLines(lines));
        // Synced is the default; site pages pass SyncedLater so that the one folder sync covers
        // them.
        if (durability == Durability::Synced)
            platform::files::writeFileAtomic(file, bytes);
        else
            platform::files::writeFileAtomicUnsynced(file, bytes);
    } catch (const platform::FileError&) {
        throw platform::FileError::cannotCreate(file);
    }
}
