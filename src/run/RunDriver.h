#pragma once

#include <QString>
#include <QStringList>

#include "platform/Await.h"
#include "selection/RunOutcomes.h"

#include <qcoro/qcorotask.h>

#include <deque>
#include <exception>
#include <memory>

class RunHost;
class RunNeighbours;
class SiteGridRows;
class TReportsFrm;
class Workspace;

class SiteRun;

// What a site's engine has the run do, decided when the site starts.
struct SiteSteps {
    bool isNew = true;
    bool ftp = false;
    bool http = false;
    bool email = false;
    bool emailCopy = false; // after a sent message, the copy to the company contact
};

// The submission paths of one site in flight: its own clients, writing
// through the site's host. They plan what they send when they are made,
// while the site's engine is the current one: other sites may load theirs
// before this one is done.
class SitePaths {
public:
    virtual ~SitePaths() = default;

    virtual QCoro::Task<bool> SubmitByFtp() = 0;
    virtual QCoro::Task<> ftpLogOff() = 0;
    virtual QCoro::Task<bool> SubmitByHttp() = 0;
    virtual QCoro::Task<bool> SubmitByEmail(bool isCopy) = 0;
    // Skip: ends what is under way for this site (upload, post, message).
    virtual void stopForSkip() = 0;
    // Cancel: ends the post under way and leaves the FTP connection idle.
    virtual void stopForCancel() = 0;
    // The servers the site's submissions go to, as "host:port" in lower
    // case: two sites sharing one are never in flight together.
    virtual QStringList servers() const = 0;
};

// A server as the run tells servers apart: "host:port" in lower case, for an
// address given as "host", "host:port", "scheme://host[:port]/path" or
// "[v6 address]:port"; defaultPort when it names none, or always with
// portWins. Empty when no host can be read.
QString serverKey(const QString& address, int defaultPort, bool portWins = false);

// The submission paths as the run makes them.
class RunPaths {
public:
    virtual ~RunPaths() = default;

    virtual void setMailSetup(const QString& server, const QString& address, const QString& name) = 0;
    virtual std::unique_ptr<SitePaths> pathsFor(SiteRun& site, const SiteSteps& steps) = 0;
    // The page's own host, which each site's host takes the shared things from.
    virtual RunHost& sharedHost() = 0;
};

enum class RunLamp { Ftp, Http, Mail };

// What the Submit page shows of a run.
class RunView {
public:
    virtual ~RunView() = default;

    virtual void clearLists() = 0;    // the FTP list and the log
    virtual void clearFtpList() = 0;
    virtual void showRunControls(bool running) = 0;
    virtual void showSite(const QString& site) = 0; // empty: none
    virtual void setStatusesIdle() = 0;
    virtual void lightOnly(RunLamp lamp) = 0;
    virtual void allLampsOff() = 0;
    // With several sites in flight: each lamp is lit while a site of its kind is.
    virtual void showLamps(bool /*ftp*/, bool /*http*/, bool /*mail*/) {}
    // One more site is done: the counters and the progress bar follow.
    virtual void siteProcessed(int processed) = 0;
    virtual void AddLogLine(const QString& text) = 0;
    virtual QStringList logLines() const = 0;
    virtual QStringList ftpLines() const = 0;
    virtual QStringList httpResponse() const = 0; // the hidden list "xfer"
};

// The submission run: the checks before it (mail settings, the profile, the
// save prompts, the tally), the walk over the grid's rows with the FTP, HTTP
// and e-mail paths and the retries, the booking of each site, the reports,
// and Skip and Cancel. It knows no widget; the Submit page shows what it
// reports.
//
// Up to "Sites at once" sites are in flight together, each a coroutine
// awaiting its clients on the one event loop: rows start in grid order, two
// sites sharing a server never run together, and what a site writes reaches
// the log and the summary in grid order (see SiteRun). With one at a time a
// run does what it always did, in the same order.
class TRunDriver final {
public:
    TRunDriver(Workspace& model, SiteGridRows& grid, RunNeighbours& neighbours, RunPaths& paths, RunView& view);
    ~TRunDriver();
    TRunDriver(const TRunDriver&) = delete;
    TRunDriver& operator=(const TRunDriver&) = delete;

    // The Save/Submit button.
    void Submit();
    void Skip();
    // Asks "Sure you want to cancel all posts?" first.
    void Cancel();

    bool SkipRequested() const { return skipRequested_; }
    bool CancelRequested() const { return cancelRequested_; }
    // The row of the oldest site in flight (the one the page shows).
    int CurrentRow() const { return currentRow_; }
    int SitesProcessed = 0;
    // The most sites in flight so far in this run.
    int mostInFlight() const { return mostInFlight_; }

    TReportsFrm& reports();
    // The current engine against the application's platform and status.
    bool IsEngineCompatible() const;
    void SetRunControls(bool running);

private:
    struct Site;

    bool mailSettingsFilled();
    bool profileChecked();
    bool savePromptsPassed();
    QCoro::Task<> runRows();
    // Makes the row the current one and, when it is to be posted, its site;
    // null when it is not.
    std::unique_ptr<Site> prepareRow(int row);
    bool sharesServer(const Site& site) const;
    int sitesUnderWay() const;
    // An error escaped a site or the walk: the rest stops, and the run ends
    // with that error once nothing is under way.
    void stopAfterError(std::exception_ptr error);
    void start(std::unique_ptr<Site> site);
    // The whole submission of one site: its paths, retries and booking.
    QCoro::Task<> runSite(Site& site);
    QCoro::Task<> submitSite(Site& site);
    void light(Site& site, RunLamp lamp);
    void showLampsInFlight();
    // The oldest sites that are done leave; the next one goes live.
    void retireDone();
    // The page shows the site, and what it held back.
    void showAsOldest(Site& site);
    // Makes the row's engine the current one, found by the row's site name.
    bool loadRowEngine(int row);
    void EndRun(bool cancelled);
    // After an error that escaped the run: the page goes back to idle, the
    // bookings made so far are saved and the report is finished where it can be.
    void abandonRun();
    void AskViewReport();

    Workspace& model_;
    SiteGridRows& grid_;
    RunNeighbours& neighbours_;
    RunPaths& paths_;
    RunView& view_;
    std::unique_ptr<TReportsFrm> reports_;
    selection::RunOutcomes outcomes_;
    bool skipRequested_ = false;
    bool cancelRequested_ = false;
    int currentRow_ = -1;
    bool runBegun_ = false; // BeginRun of the current run has been done
    int atOnce_ = 1;
    int mostInFlight_ = 0;
    std::deque<std::unique_ptr<Site>> inFlight_; // grid order
    platform::Wakeup siteEnded_;
    std::exception_ptr siteError_; // the first error that escaped a site
};
