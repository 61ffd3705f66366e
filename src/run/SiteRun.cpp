/*
 * Implements the host each site of a run talks to: every call a submission path makes either
 * reaches the page's shared host at once, when the site is live, or waits. Status texts and mail
 * progress are kept in fields and pushed all together by goLive. Log lines, FTP lines, FTP-list
 * clears and finished report pages are queued as closures in held_ and replayed in the order they
 * were made. Report lines collect in page_ whether or not the site is live, and only the finished
 * page goes through the queue.
 */
#include "SiteRun.h"

#include "RunDriver.h"
#include "platform/HttpClient.h"
#include "reports/TReportsFrm.h"

namespace {

const QString Idle = QStringLiteral("Idle");

} // namespace

SiteRun::SiteRun(RunHost& shared, RunView& view, TReportsFrm& report, int row, QString rowName, QString site,
                 bool ownClient)
    : shared_(shared), view_(view), report_(report), row_(row), rowName_(std::move(rowName)), site_(std::move(site)),
      httpStatus_(Idle), mailStatus_(Idle), ftpStatus_(Idle) {
    // Without ownClient, http_ stays null, so httpClient() and httpTimer() fall back to the page's
    // shared client and timer.
    if (!ownClient)
        return;
    // A fresh client takes the shared client's proxy, user agent and timeout, so that sites in
    // flight together each post through a client of their own.
    http_ = std::make_unique<platform::HttpClient>();
    // The run's client as the settings made it: proxy and user agent.
    const platform::HttpClient& settings = shared_.httpClient();
    http_->setProxyHost(settings.proxyHost());
    http_->setProxyPort(settings.proxyPort());
    http_->setUserAgent(settings.userAgent());
    http_->setTimeout(settings.timeout());
    // Only the interval and the single-shot mode are copied from the shared timer.
    const QTimer& timeOut = shared_.httpTimer();
    timer_.setInterval(timeOut.interval());
    timer_.setSingleShot(timeOut.isSingleShot());
}

SiteRun::~SiteRun() = default;

void SiteRun::show(std::function<void()> effect) {
    // Effects run in the order show was called, whether now or when they are replayed.
    if (live_)
        effect();
    else
        held_.push_back(std::move(effect));
}

void SiteRun::goLive() {
    // A second call returns at once, so held effects never run twice.
    if (live_)
        return;
    live_ = true;
    // The latest statuses go out before the held effects, which then replay the older lines in
    // order.
    shared_.setHttpStatus(httpStatus_);
    shared_.setMailStatus(mailStatus_);
    shared_.setFtpStatus(ftpStatus_);
    shared_.setHttpBytes(httpBytes_);
    shared_.setMailProgress(mailProgress_);
    shared_.setMailProgressVisible(mailProgressVisible_);
    // The queue is swapped into a local before the replay, so held_ ends up empty; since live_ is
    // already true, an effect that calls show runs at once instead of adding to the vector being
    // walked.
    std::vector<std::function<void()>> held;
    held.swap(held_);
    for (const std::function<void()>& effect : held)
        effect();
}

void SiteRun::beginPage(const QString& path) {
    // Starting a page replaces whatever page_ held with the report's opening lines for this path
    // and site.
    page_ = report_.pageStart(path, site_);
}

void SiteRun::endPage(const QString& path) {
    show(
        [this, path, lines = std::exchange(page_, {}), answer = path == QLatin1String("HTTP") ? xfer_ : QStringList()] {
            report_.writePage(path, rowName_, lines, answer);
        });
}

void SiteRun::clearFtpList() {
    // The site's own FTP list is cleared at once; the page's list is cleared only in turn with the
    // site's held lines.
    ftpLines_.clear();
    show([this] { view_.clearFtpList(); });
}

void SiteRun::AddPageLine(const QString& text) {
    // Page lines go straight into page_ and reach the report only through endPage.
    page_ << report_.pageLine(text);
}

void SiteRun::AddLogLine(const QString& text) {
    show([this, text] { shared_.AddLogLine(text); });
}

void SiteRun::AddFtpLine(const QString& text) {
    ftpLines_ << text;
    show([this, text] { shared_.AddFtpLine(text); });
}

void SiteRun::setHttpStatus(const QString& text) {
    // Each status setter stores the value so goLive can replay it, and forwards it only while
    // live.
    httpStatus_ = text;
    if (live_)
        shared_.setHttpStatus(text);
}

void SiteRun::setMailStatus(const QString& text) {
    mailStatus_ = text;
    if (live_)
        shared_.setMailStatus(text);
}

void SiteRun::setFtpStatus(const QString& text) {
    ftpStatus_ = text;
    if (live_)
        shared_.setFtpStatus(text);
}

void SiteRun::setHttpBytes(const QString& text) {
    httpBytes_ = text;
    if (live_)
        shared_.setHttpBytes(text);
}

void SiteRun::setMailProgress(int percent) {
    mailProgress_ = percent;
    if (live_)
        shared_.setMailProgress(percent);
}

void SiteRun::setMailProgressVisible(bool visible) {
    mailProgressVisible_ = visible;
    if (live_)
        shared_.setMailProgressVisible(visible);
}

void SiteRun::xferChanged() {
    // The page's hidden list shows the answer of the live site.
    if (!live_)
        return;
    // The whole answer is copied over the page's list on every change; a site that is not live
    // leaves the page's list alone.
    shared_.xfer() = xfer_;
    shared_.xferChanged();
}

void SiteRun::scrollLogToEnd() {
    if (live_)
        shared_.scrollLogToEnd();
}
