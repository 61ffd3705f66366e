#pragma once

#include "RunHost.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class RunView;
namespace platform {
class HttpClient;
}

// One site of a run in flight, as its paths see the run: its own HTTP client
// and time-out, its own FTP list, answer and report page, and its own Skip.
// What it shows goes to the page while it is the oldest site in flight (it is
// "live"); until then its log and FTP lines, report pages and status texts
// are held and shown, in their order, when it becomes the oldest. So the log
// reads as that of a run of one site after another, and a run of one site at
// a time shows everything at once, as it happens.
class SiteRun final : public RunHost {
public:
    // shared: the page's host (dialogs, folders, fields, the engine while the
    // site is planned); view: the page's log and FTP list. ownClient: the
    // site gets an HTTP client and time-out of its own (several sites in
    // flight); else it uses the page's, as a run of one site at a time does.
    SiteRun(RunHost& shared, RunView& view, TReportsFrm& report, int row, QString rowName, QString site,
            bool ownClient);
    ~SiteRun() override;
    SiteRun(const SiteRun&) = delete;
    SiteRun& operator=(const SiteRun&) = delete;

    int row() const { return row_; }
    const QString& rowName() const { return rowName_; }

    bool isLive() const { return live_; }
    // Shows what was held, then lets everything through as it comes.
    void goLive();

    void requestSkip() { skip_ = true; }

    // The report pages of the site's paths.
    void beginPage(const QString& path);
    // Written (and listed on the summary) when the site is live.
    void endPage(const QString& path);
    void clearFtpList();

    // RunHost.
    platform::HttpClient& httpClient() override { return http_ ? *http_ : shared_.httpClient(); }
    QTimer& httpTimer() override { return http_ ? timer_ : shared_.httpTimer(); }
    platform::Dialogs& dialogs() override { return shared_.dialogs(); }
    platform::Clock& clock() override { return shared_.clock(); }
    QString programDir() const override { return shared_.programDir(); }
    QString filesDir() const override { return shared_.filesDir(); }
    QString fieldText(const QString& objectName) const override { return shared_.fieldText(objectName); }
    TEngBuild& engines() override { return shared_.engines(); }
    TReportsFrm& reports() override { return report_; }
    void AddPageLine(const QString& text) override;
    void AddLogLine(const QString& text) override;
    void AddFtpLine(const QString& text) override;
    QStringList ftpLines() const override { return ftpLines_; }
    bool SkipRequested() const override { return skip_; }
    bool CancelRequested() const override { return shared_.CancelRequested(); }
    QString currentSiteName() const override { return site_; }
    int CurrentRow() const override { return row_; }
    QString rowSite(int row) const override { return shared_.rowSite(row); }
    QString rowCell(int row, int column) const override { return shared_.rowCell(row, column); }
    void setHttpStatus(const QString& text) override;
    void setMailStatus(const QString& text) override;
    void setFtpStatus(const QString& text) override;
    void setHttpBytes(const QString& text) override;
    void setMailProgress(int percent) override;
    void setMailProgressVisible(bool visible) override;
    QStringList& xfer() override { return xfer_; }
    void xferChanged() override;
    void scrollLogToEnd() override;

private:
    // Now when live, else when the site becomes live.
    void show(std::function<void()> effect);

    RunHost& shared_;
    RunView& view_;
    TReportsFrm& report_;
    const int row_;
    const QString rowName_;
    const QString site_;
    std::unique_ptr<platform::HttpClient> http_;
    QTimer timer_;
    bool live_ = false;
    bool skip_ = false;
    std::vector<std::function<void()>> held_;
    QStringList ftpLines_;
    QStringList xfer_;
    QStringList page_;
    // The status texts as last set, for the page when the site becomes live.
    QString httpStatus_;
    QString mailStatus_;
    QString ftpStatus_;
    QString httpBytes_;
    int mailProgress_ = 0;
    bool mailProgressVisible_ = false;
};
