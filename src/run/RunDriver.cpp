/*
 * Drives a submission run over the site grid. Submit checks the mail settings, the app's profile
 * and unsaved changes, then blocks on runRows, which walks the rows in grid order, prepares each
 * row to post (its engine and its FTP, HTTP and e-mail steps) and keeps up to SitesAtOnce sites in
 * flight, holding back a site whose servers an unfinished site uses. Each site's coroutine runs
 * its steps, books the outcome in the grid, the report counts and the outcomes file, and notifies
 * siteEnded_ so runRows can retire finished sites from the front and start more. Skip and Cancel
 * set flags checked between steps; an exception in a site stops the others as after Cancel and is
 * rethrown once all have ended.
 */
#include "RunDriver.h"

#include "SiteRun.h"
#include "engines/EngineFiles.h"
#include "engines/ExpanderSource.h"
#include "model/PageLinks.h"
#include "model/Settings.h"
#include "model/Workspace.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Dialogs.h"
#include "platform/FileError.h"
#include "platform/TextHelpers.h"
#include "reports/TReportsFrm.h"
#include "selection/SiteSelection.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

QString exceptionText(const std::exception& error) {
    const auto* fileError = dynamic_cast<const platform::FileError*>(&error);
    return fileError ? fileError->message() : QString::fromLocal8Bit(error.what());
}

} // namespace

QString serverKey(const QString& address, int defaultPort, bool portWins) {
    QString rest = address.trimmed();
    const qsizetype scheme = rest.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        rest = rest.mid(scheme + 3);
    rest = rest.section(QLatin1Char('/'), 0, 0);
    rest = rest.section(QLatin1Char('@'), -1); // user:password@host
    QString host = rest;
    int port = 0;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        host = rest.mid(1, close - 1);
        if (close > 0 && rest.mid(close + 1).startsWith(QLatin1Char(':')))
            port = rest.mid(close + 2).toInt();
    } else if (rest.count(QLatin1Char(':')) == 1) {
        host = rest.section(QLatin1Char(':'), 0, 0);
        port = rest.section(QLatin1Char(':'), 1).toInt();
    }
    host = host.trimmed().toLower();
    if (host.isEmpty())
        return {};
    if (portWins || port <= 0 || port > 65535)
        port = defaultPort;
    return host + QLatin1Char(':') + QString::number(port);
}

TRunDriver::TRunDriver(Workspace& model, SiteGridRows& grid, RunNeighbours& neighbours, RunPaths& paths,
                       RunView& view)
    : model_(model), grid_(grid), neighbours_(neighbours), paths_(paths), view_(view) {}

TRunDriver::~TRunDriver() = default;

// Made at first use with the workspace's reports and images directories and clock, then kept for
// every later run.
TReportsFrm& TRunDriver::reports() {
    if (!reports_)
        reports_ = std::make_unique<TReportsFrm>(model_.GWide.ReportsDir, model_.GWide.ImagesDir, model_.clock());
    return *reports_;
}

// Without an expander source the app's platform and status are compared as empty texts.
bool TRunDriver::IsEngineCompatible() const {
    const SiteEngine& engine = model_.GWide.EngBuild->Engine;
    const ExpanderSource* app = model_.expanderSource();
    return selection::IsSiteCompatible(
        selection::typeCell(encodeSiteType(engine.siteType), encodeSiteSystem(engine.siteSystem)),
        app ? app->appField(AppField::Platform) : QString(), app ? app->appField(AppField::Status) : QString());
}

void TRunDriver::SetRunControls(bool running) {
    model_.setPosting(running);
    view_.showRunControls(running);
}

void TRunDriver::Submit() {
    // The run waits in a nested loop: a second press must not start another.
    if (model_.Posting)
        return;
    try {
        // Skip and Cancel from an earlier run must not reach this one.
        cancelRequested_ = false;
        skipRequested_ = false;
        view_.clearLists();

        // The three mail settings must be filled before they are handed to the paths below.
        if (!mailSettingsFilled())
            return;
        const ::Settings& s = model_.Settings;
        paths_.setMailSetup(s.SMTP, s.EMAIL, s.NAME);
        // A port that is no 16-bit number stops here with the conversion error.
        model_.applyHttpSettings(settings_file::strictPort(s.PORT));

        // Each check tells the user why it refused; nothing of the run has started yet, so a plain
        // return leaves nothing to undo.
        if (!profileChecked() || !savePromptsPassed())
            return;
        if (!grid_.CountSitesToPost(true))
            return;

        platform::setBusyCursor();
        SetRunControls(true);
        // runBegun_ turns true only once BeginRun returned, so abandonRun finishes the report only
        // for a run whose report began.
        runBegun_ = false;
        reports().BeginRun(model_.appName());
        runBegun_ = true;
        // One outcomes file per app, in the data directory; submitSite writes each site's outcome
        // to it.
        outcomes_.begin(selection::outcomesPath(model_.GWide.DataDir, model_.appName()));
        neighbours_.wrapLongDescription();
        SitesProcessed = 0;
        // The one wait of the run: the sites' coroutines go on in this loop.
        platform::blockOn(runRows());
    } catch (const std::exception& error) {
        // The error box comes first, so that the page does not look idle
        // while the user has not yet seen why the run stopped.
        model_.dialogs().exceptionBox(exceptionText(error));
        // An error thrown before the run controls went on finds Posting false and has nothing to
        // abandon.
        if (model_.Posting)
            abandonRun();
    }
}

bool TRunDriver::mailSettingsFilled() {
    const ::Settings& s = model_.Settings;
    // The settings are read again after each accepted dialog, until all three are filled.
    while (s.SMTP.isEmpty() || s.EMAIL.isEmpty() || s.NAME.isEmpty()) {
        // Cancel leaves the run unstarted; re-showing the dialog after it
        // would leave the user no way out but to type something.
        if (!neighbours_.editSettings())
            return false;
    }
    return true;
}

// Checks run in this order and stop at the first failure, which beeps and shows its message. The
// local path must name an existing file even when blank; the four attachments may be blank, but a
// path that is set must name an existing file.
bool TRunDriver::profileChecked() {
    platform::Dialogs& dialogs = model_.dialogs();
    auto refuse = [&](const char* message) {
        dialogs.beep();
        dialogs.message(QString::fromUtf8(message));
        return false;
    };
    auto field = [&](const char* objectName) { return model_.fieldText(QLatin1String(objectName)); };
    auto missingFile = [](const QString& path) { return !QFileInfo(path).isFile(); };
    auto missingAttachment = [&](const char* objectName) {
        const QString path = field(objectName);
        return !path.isEmpty() && missingFile(path);
    };

    if (model_.appName().isEmpty())
        return refuse("You have not selected an app to submit.");
    if (field("char8name").isEmpty())
        return refuse("The 8 Character Filename for this app is blank.");
    if (field("platforms").isEmpty())
        return refuse("You have not selected the platform for this application");
    if (field("diststatus").isEmpty())
        return refuse("You have not selected the distribution for this application");
    if (field("status").isEmpty())
        return refuse("You have not selected the status for this application");
    if (missingFile(field("localpath")))
        return refuse("You have selected an invalid local path for this application's file.");
    if (missingAttachment("IcoFileEdit"))
        return refuse("You have selected an invalid path for the Ico file.");
    if (missingAttachment("GifFileEdit"))
        return refuse("You have selected an invalid path for the Gif file.");
    if (missingAttachment("ScreenShotEdit"))
        return refuse("You have selected an invalid path for the Screen Shot file.");
    if (missingAttachment("OtherFileEdit"))
        return refuse("You have selected an invalid path for the \"Other\" file.");
    return true;
}

// The three parts are asked about in this order; Cancel at any of them stops before the later
// ones, and No goes on without saving.
bool TRunDriver::savePromptsPassed() {
    using Answer = platform::Dialogs::Answer;
    if (!model_.AppSaved) {
        const Answer a = model_.askToSave(model_.appName());
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            neighbours_.SaveApp();
    }
    if (!model_.CompanySaved) {
        const Answer a = model_.askToSave(QStringLiteral("Changed Company Info"));
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            neighbours_.SaveCompany();
    }
    if (!model_.EngineSaved) {
        const Answer a = model_.askToSave(QStringLiteral("Added/Changed Engine Info"));
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            neighbours_.SaveEngine();
    }
    return true;
}

bool TRunDriver::loadRowEngine(int row) {
    const QString site = grid_.cell(row, selection::SiteCol);
    model_.requestEngine(site);
    // Loading shows the default cursor when done; the run is not done.
    platform::setBusyCursor();
    // A load the Site Builder did not make (no such engine in its list, or
    // its own question answered with Cancel) must not send the row with the
    // engine of another site.
    return model_.GWide.EngBuild && model_.GWide.EngBuild->Engine.siteName == site &&
           model_.engineName() == site;
}

// A site in flight.
struct TRunDriver::Site {
    // The row's SiteRun, which writes the site's pages and log lines.
    std::unique_ptr<SiteRun> host;
    std::unique_ptr<SitePaths> paths;
    SiteSteps steps;
    // The server keys of this site's paths, taken once at preparation and compared by
    // sharesServer.
    QStringList servers;
    // Holds the runSite coroutine for as long as the entry is kept in inFlight_.
    QCoro::Task<> task;
    std::optional<RunLamp> lamp; // the kind of submission under way
    // Set by runSite when the coroutine ends, whether or not it threw; retireDone pops only done
    // entries, and only from the front.
    bool done = false;
    bool cancelled = false; // it ended the run's way after Cancel
};

// Returns nullptr for a row that is not posted: its Post cell is No, its engine did not load for
// its site, or that engine does not suit the app.
std::unique_ptr<TRunDriver::Site> TRunDriver::prepareRow(int i) {
    // With one site at a time, or nothing in flight, the statuses and lamps of earlier sites are
    // cleared; while others run they stay theirs.
    if (atOnce_ == 1 || inFlight_.empty()) {
        view_.setStatusesIdle();
        view_.allLampsOff();
    }
    grid_.selectRow(i); // the expander takes the categories of the selected row

    const QString rowName = grid_.cell(i, selection::SiteCol);
    bool processed = grid_.cell(i, selection::PostCol) != selection::No;
    if (processed)
        processed = loadRowEngine(i) && IsEngineCompatible();
    if (!processed) {
        // A Skip that came while nothing was in flight has nothing to end.
        if (skipRequested_ && inFlight_.empty())
            view_.AddLogLine(QStringLiteral("SKIPPED -> ") + rowName);
        // The flag is cleared either way, so the next site starts unskipped; Skip reaches sites in
        // flight through requestSkip instead.
        skipRequested_ = false;
        return nullptr;
    }

    skipRequested_ = false;
    const QString site = model_.engineName();
    const SiteEngine& engine = model_.GWide.EngBuild->Engine;
    auto entry = std::make_unique<Site>();
    SiteSteps& steps = entry->steps;
    // Any Submit cell other than New makes the row an update.
    steps.isNew = grid_.cell(i, selection::SubmitCol) == selection::New;
    steps.ftp = engine.useFtpUpload;
    QString url = steps.isNew ? engine.httpNewScriptUrl : engine.httpUpdateScriptUrl;
    TrimLeadingSpaces(url);
    // Each step needs the engine's switch and a target that is not empty after leading spaces are
    // trimmed; the copy needs the e-mail step as well.
    steps.http = engine.useHttpPost && !url.isEmpty();
    QString recipient = steps.isNew ? engine.emailToName : engine.emailToNameUpdate;
    TrimLeadingSpaces(recipient);
    steps.email = engine.useEmail && !recipient.isEmpty();
    steps.emailCopy = steps.email && engine.emailSendCopy;

    // The SiteRun is told whether several sites run at once (atOnce_ greater than 1).
    entry->host = std::make_unique<SiteRun>(paths_.sharedHost(), view_, reports(), i, rowName, site, atOnce_ > 1);
    entry->paths = paths_.pathsFor(*entry->host, steps);
    entry->servers = entry->paths->servers();
    return entry;
}

// True when any unfinished site in flight uses one of the same server keys; done sites waiting to
// be retired block nothing.
bool TRunDriver::sharesServer(const Site& site) const {
    for (const std::unique_ptr<Site>& other : inFlight_) {
        if (other->done)
            continue;
        for (const QString& server : site.servers)
            if (other->servers.contains(server))
                return true;
    }
    return false;
}

void TRunDriver::start(std::unique_ptr<Site> site) {
    Site& started = *site;
    // The first site into an empty list becomes the one shown.
    if (inFlight_.empty())
        showAsOldest(started);
    inFlight_.push_back(std::move(site));
    mostInFlight_ = std::max(mostInFlight_, sitesUnderWay());
    // runSite is started only after the entry is in inFlight_, so a site that ends before its
    // first wait is already counted and is found done by retireDone.
    started.task = runSite(started);
}

// Catching every exception makes the coroutine always mark the site done, put out its lamp and
// notify siteEnded_; the error goes to stopAfterError.
QCoro::Task<> TRunDriver::runSite(Site& site) {
    std::exception_ptr error;
    try {
        co_await submitSite(site);
    } catch (...) {
        error = std::current_exception();
    }
    site.done = true;
    if (error)
        stopAfterError(error);
    site.lamp.reset();
    showLampsInFlight();
    siteEnded_.notify();
}

// With one site at a time the view shows only this lamp; otherwise it shows the lamps of all sites
// in flight.
void TRunDriver::light(Site& site, RunLamp lamp) {
    site.lamp = lamp;
    if (atOnce_ == 1)
        view_.lightOnly(lamp);
    else
        showLampsInFlight();
}

void TRunDriver::showLampsInFlight() {
    if (atOnce_ == 1)
        return;
    // A finished site has its lamp reset, so it drops out of this union.
    bool ftp = false, http = false, mail = false;
    for (const std::unique_ptr<Site>& site : inFlight_) {
        ftp |= site->lamp == RunLamp::Ftp;
        http |= site->lamp == RunLamp::Http;
        mail |= site->lamp == RunLamp::Mail;
    }
    view_.showLamps(ftp, http, mail);
}

QCoro::Task<> TRunDriver::submitSite(Site& entry) {
    TReportsFrm& report = reports();
    SiteRun& site = *entry.host;
    SitePaths& paths = *entry.paths;
    const SiteSteps& steps = entry.steps;
    const QString& rowName = site.rowName();
    const int row = site.row();
    // FTP is tried up to retries + 1 times: with FTPRetries 2 a failing upload gets at most three
    // attempts, fewer once Skip is requested.
    const int retries = model_.Settings.FTPRetries;
    bool siteOk = true;

    // Until the site is booked, a crash leaves it "Posting": the next "Post
    // Failed Only" offers it again.
    outcomes_.set(rowName, selection::Posting);
    // After Cancel the site is booked with its outcome so far, but it is not counted in
    // SitesProcessed and its grid cells are left unchanged.
    auto bookCancelled = [&] {
        if (siteOk)
            ++report.SucceededCount;
        else
            ++report.FailedCount;
        outcomes_.set(rowName, siteOk ? selection::Succeeded : selection::Failed);
        entry.cancelled = true;
    };

    if (steps.ftp && !site.SkipRequested()) {
        light(entry, RunLamp::Ftp);
        site.beginPage(QStringLiteral("FTP"));
        site.clearFtpList();
        bool uploaded = false;
        for (int attempt = 0;;) {
            const bool attempted = co_await paths.SubmitByFtp();
            if (attempted) {
                uploaded = true;
                break;
            }
            if (++attempt > retries || site.SkipRequested())
                break;
        }
        if (!uploaded)
            siteOk = false;
        // The FTP lines go to the page only after the last attempt.
        for (const QString& line : site.ftpLines())
            site.AddPageLine(line);
        site.endPage(QStringLiteral("FTP"));
        // The log-off runs after a failed or skipped upload as well.
        co_await paths.ftpLogOff();
    }
    // Cancel is checked only between steps; a step under way is ended through stopForCancel.
    if (cancelRequested_) {
        bookCancelled();
        co_return;
    }

    if (steps.http && !site.SkipRequested()) {
        light(entry, RunLamp::Http);
        site.beginPage(QStringLiteral("HTTP"));
        const bool posted = co_await paths.SubmitByHttp();
        if (!posted)
            siteOk = false;
        site.endPage(QStringLiteral("HTTP"));
    }
    if (cancelRequested_) {
        bookCancelled();
        co_return;
    }

    if (steps.email && !site.SkipRequested()) {
        site.beginPage(QStringLiteral("EMAIL"));
        light(entry, RunLamp::Mail);
        // The copy is sent only after the site's message went out, and its result does not change
        // siteOk.
        const bool sent = co_await paths.SubmitByEmail(false);
        if (!sent)
            siteOk = false;
        else if (steps.emailCopy)
            co_await paths.SubmitByEmail(true);
        site.endPage(QStringLiteral("EMAIL"));
    }

    // Only a site whose every step succeeded is marked Update with today's date.
    if (siteOk) {
        ++report.SucceededCount;
        if (grid_.cell(row, selection::SubmitCol) != selection::Update)
            grid_.setCell(row, selection::SubmitCol, selection::Update);
        grid_.setCell(row, selection::LastPostCol, platform::shortDate(model_.clock().now().date()));
        // Stored at once: a run that dies later must not leave this site
        // "New", or the next run would submit it again as new.
        grid_.SaveSiteSelection();
    } else {
        ++report.FailedCount;
    }
    outcomes_.set(rowName, siteOk ? selection::Succeeded : selection::Failed);
    ++SitesProcessed;
    view_.siteProcessed(SitesProcessed);
    // After Cancel the site gets no skip line.
    if (cancelRequested_) {
        entry.cancelled = true;
        co_return;
    }
    if (site.SkipRequested())
        site.AddLogLine(QStringLiteral("SKIPPED -> ") + rowName);
}

// Sites leave only from the front, so a finished site behind an unfinished one stays listed; each
// new front becomes the site shown.
void TRunDriver::retireDone() {
    while (!inFlight_.empty() && inFlight_.front()->done) {
        inFlight_.pop_front();
        if (inFlight_.empty())
            break;
        showAsOldest(*inFlight_.front());
    }
}

// currentRow_, the report's current site and the view all follow the oldest site in flight.
void TRunDriver::showAsOldest(Site& site) {
    currentRow_ = site.host->row();
    reports().CurrentSite = site.host->currentSiteName();
    view_.showSite(site.host->currentSiteName());
    site.host->goLive();
}

int TRunDriver::sitesUnderWay() const {
    return int(std::count_if(inFlight_.begin(), inFlight_.end(), [](const auto& site) { return !site->done; }));
}

void TRunDriver::stopAfterError(std::exception_ptr error) {
    // Only the first error is kept to be rethrown; later ones are dropped.
    if (!siteError_)
        siteError_ = error;
    // Whatever else is under way stops as after Cancel.
    cancelRequested_ = true;
    for (const std::unique_ptr<Site>& site : inFlight_)
        if (!site->done)
            site->paths->stopForCancel();
}

QCoro::Task<> TRunDriver::runRows() {
    // The setting is clamped, so a stored value outside the limits still runs at the nearest
    // limit.
    atOnce_ = std::clamp(model_.Settings.SitesAtOnce, settings_file::MinSitesAtOnce, settings_file::MaxSitesAtOnce);
    mostInFlight_ = 0;
    siteError_ = nullptr;
    inFlight_.clear();
    // A site held back here is not passed by later rows, so sites start in grid order.
    std::unique_ptr<Site> waiting; // made, held back by a server in use
    const int rows = grid_.rowCount();
    int next = 0;

    for (;;) {
        try {
            retireDone();
            // Slots are filled until Cancel, all slots are busy, the rows run out, or the held
            // site must wait for a server.
            while (!cancelRequested_ && sitesUnderWay() < atOnce_) {
                if (!waiting) {
                    if (next >= rows)
                        break;
                    waiting = prepareRow(next++);
                    if (!waiting)
                        continue;
                }
                if (sharesServer(*waiting))
                    break;
                start(std::move(waiting));
                retireDone(); // a site may end without waiting for a server
            }
        } catch (...) {
            waiting.reset();
            stopAfterError(std::current_exception());
        }
        if (inFlight_.empty())
            break;
        // If the front site is done, the next pass retires it without waiting.
        if (!inFlight_.front()->done)
            co_await siteEnded_.wait();
        // The window takes clicks and paints also between sites that end
        // without waiting for a server.
        co_await platform::yieldToEventLoop();
    }
    currentRow_ = -1;
    // Rethrown only after every site has ended, so Submit shows it and abandons the run, and
    // EndRun is skipped.
    if (siteError_)
        std::rethrow_exception(std::exchange(siteError_, nullptr));
    EndRun(cancelRequested_);
}

void TRunDriver::EndRun(bool) {
    // The cancelled and the normal ending are the same.
    view_.showSite(QString());
    view_.setStatusesIdle();
    view_.allLampsOff();
    // Saved again at the end, after the sites' own saves.
    grid_.SaveSiteSelection();
    reports().FinishRun(view_.logLines());
    SetRunControls(false);
    platform::setDefaultCursor();
    AskViewReport();
}

// Errors of the save and of the report are swallowed, so the controls and the cursor are always
// reset.
void TRunDriver::abandonRun() {
    view_.showSite(QString());
    view_.setStatusesIdle();
    view_.allLampsOff();
    try {
        grid_.SaveSiteSelection();
    } catch (const std::exception&) {
        // The error already shown is the one the user needs.
    }
    if (runBegun_) {
        try {
            reports().FinishRun(view_.logLines());
        } catch (const std::exception&) {
        }
    }
    SetRunControls(false);
    platform::setDefaultCursor();
}

void TRunDriver::AskViewReport() {
    platform::Dialogs& dialogs = model_.dialogs();
    dialogs.beep();
    if (dialogs.yesNo(QStringLiteral("Submission Process Done. View Report?")) == platform::Dialogs::Answer::Yes)
        dialogs.openUrl(reports().MainReportUrl);
}

// The flag covers rows not yet prepared; each unfinished site is asked to skip and has its current
// step stopped.
void TRunDriver::Skip() {
    skipRequested_ = true;
    for (const std::unique_ptr<Site>& site : inFlight_) {
        if (site->done)
            continue;
        site->host->requestSkip();
        site->paths->stopForSkip();
    }
}

void TRunDriver::Cancel() {
    platform::Dialogs& dialogs = model_.dialogs();
    dialogs.beep();
    // Anything but Yes leaves the run going untouched.
    if (dialogs.yesNo(QStringLiteral("Sure you want to cancel all posts?")) != platform::Dialogs::Answer::Yes)
        return;
    for (const std::unique_ptr<Site>& site : inFlight_)
        if (!site->done)
            site->paths->stopForCancel();
    // submitSite checks this flag between steps, and runRows starts no further site once it is
    // set.
    cancelRequested_ = true;
}
