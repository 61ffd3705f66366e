/*
 * Builds the Submit page and implements the three interfaces a run needs of it: RunHost for the
 * paths, RunPaths for making each site's paths, and RunView for what the driver shows. The
 * constructor lays out the widgets, then makes page-level HTTP, FTP and mail paths bound to the
 * page, and last the TRunDriver that the buttons call into. Each site in flight gets a
 * PageSitePaths that registers itself in sites_, and httpPath, ftpPath and emailPath hand out the
 * first registered site's paths, falling back to the page's own. Counters, lamps and progress
 * change only when the driver asks for it.
 */
#include "SubmitPage.h"

#include "EmailPath.h"
#include "FtpPath.h"
#include "HttpPath.h"
#include "SiteRun.h"
#include "TALed.h"
#include "TSubmissionVerifyFrm.h"
#include "engines/EngineFiles.h"
#include "model/Settings.h"
#include "model/PageLinks.h"
#include "model/Workspace.h"
#include "platform/Dialogs.h"
#include "selection/SiteSelection.h"

#include <QAbstractListModel>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QUrl>

#include <exception>

// The hidden "xfer" list: a view of the response chunks the HTTP path keeps.
class XferModel final : public QAbstractListModel {
public:
    // The model keeps a reference to the list, not a copy, so it always reads the page's xfer_;
    // changes are not signalled, and refresh has to be called after each one.
    XferModel(const QStringList& lines, QObject* parent) : QAbstractListModel(parent), lines_(lines) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(lines_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= lines_.size())
            return {};
        return lines_[index.row()];
    }
    void refresh() {
        // A full reset, because the list can be replaced as a whole through the reference.
        beginResetModel();
        endResetModel();
    }

private:
    const QStringList& lines_;
};

namespace {

const QString Idle = QStringLiteral("Idle");

// The widget builders below use fixed pixel geometry and parent each widget to the page, so Qt
// deletes it with the page.
QLabel* caption(QWidget* parent, const char* text, int x, int y, int w) {
    auto* label = new QLabel(QLatin1String(text), parent);
    label->setGeometry(x, y, w, 16);
    return label;
}

// Value labels are bold and plain text, so a status string is never read as rich text.
QLabel* valueLabel(QWidget* parent, const char* name, int x, int y, int w) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(x, y, w, 16);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, const char* hint, int x, int y) {
    auto* b = new QPushButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setGeometry(x, y, 92, 24);
    return b;
}

QListWidget* list(QWidget* parent, const char* name, const QRect& geometry) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setUniformItemSizes(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return l;
}

QLCDNumber* panel(QWidget* parent, const char* name, int x, int y) {
    // Three-digit counters lit in the lamp colour on black; an empty display stands for zero (see
    // setPanel).
    auto* p = new QLCDNumber(3, parent);
    p->setObjectName(QLatin1String(name));
    p->setSegmentStyle(QLCDNumber::Flat);
    p->setGeometry(x, y, 64, 30);
    QPalette colours = p->palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, TALed::onColor());
    p->setPalette(colours);
    p->setAutoFillBackground(true);
    p->display(QString());
    return p;
}

TALed* led(QWidget* parent, const char* name, const char* text, int x, int y, int captionWidth) {
    caption(parent, text, x, y, captionWidth);
    auto* l = new TALed(parent);
    l->setObjectName(QLatin1String(name));
    // The lamp sits just right of its caption, one pixel lower, and is 14 by 14 pixels.
    l->setGeometry(x + captionWidth, y + 1, 14, 14);
    return l;
}

} // namespace

TSubmitPage::TSubmitPage(Workspace& model, SiteGridRows& grid, RunNeighbours& neighbours, QWidget* parent)
    : QWidget(parent), model_(model), grid_(grid) {
    setObjectName(QStringLiteral("SubmitSheet"));
    createControls();

    // The page's own paths are made before the driver and take the page as their host; they serve
    // whenever no site is in flight.
    http_ = std::make_unique<THttpPath>(*this);
    ftp_ = std::make_unique<TFtpPath>(*this);
    email_ = std::make_unique<TEmailPath>(*this, this);
    // The page passes itself twice to the driver, as the factory of site paths and as the view.
    driver_ = std::make_unique<TRunDriver>(model_, grid_, neighbours, static_cast<RunPaths&>(*this),
                                           static_cast<RunView&>(*this));
}

TSubmitPage::~TSubmitPage() = default;

void TSubmitPage::createControls() {
    // Left: what the run is doing now, and the FTP list.
    caption(this, "Current:", 8, 6, 76);
    currentsite = valueLabel(this, "currentsite", 86, 6, 202);
    caption(this, "HTTP Status:", 8, 24, 76);
    httpstatus = valueLabel(this, "httpstatus", 86, 24, 202);
    caption(this, "HTTP Bytes:", 8, 42, 76);
    httpbytes = valueLabel(this, "httpbytes", 86, 42, 202);
    caption(this, "Mail Status:", 8, 60, 76);
    mailstatus = valueLabel(this, "mailstatus", 86, 60, 202);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(86, 78, 202, 10);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide(); // shown while a message is being sent
    caption(this, "FTP Status:", 8, 92, 76);
    ftpstatus = valueLabel(this, "ftpstatus", 86, 92, 202);
    ftplist = list(this, "ftplist", QRect(8, 114, 280, 96));

    // Right: lamps, counters, progress and the buttons.
    ftpled = led(this, "ftpled", "FTP:", 300, 6, 30);
    httpled = led(this, "httpled", "HTTP:", 364, 6, 38);
    mailled = led(this, "mailled", "EMAIL:", 436, 6, 44);
    caption(this, "Total To Post:", 300, 28, 120);
    SitesToPostdgt = panel(this, "SitesToPostdgt", 300, 44);
    caption(this, "Total Processed:", 420, 28, 120);
    SitesProcesseddgt = panel(this, "SitesProcesseddgt", 420, 44);
    caption(this, "Total Progress:", 300, 80, 120);
    PostStatus = new QProgressBar(this);
    PostStatus->setObjectName(QStringLiteral("PostStatus"));
    PostStatus->setGeometry(300, 96, 284, 16);
    PostStatus->setRange(0, 1);
    PostStatus->setValue(0);
    PostStatus->setTextVisible(false);

    submitBtn = button(this, "submitBtn", "Save/Submit",
                       "Saves the current app and submits it to all sites marked to post.", 300, 124);
    skip = button(this, "skip", "Skip",
                  "Instructs Postrix to stop posting to this site and go to the next one.  This may take a while "
                  "depending on Postrix's current state.",
                  396, 124);
    cancel = button(this, "cancel", "Cancel",
                    "Instructs Postrix to Cancel this entire submission run.  This can take some time depending on "
                    "Postrix's current state.",
                    492, 124);
    ViewReport =
        button(this, "ViewReport", "View Reports", "View Submission reports with your default web browser.", 300, 154);
    print = button(this, "print", "Print Log", "Print the current log to your printer.", 396, 154);
    PostFailedOnlyBtn = button(this, "PostFailedOnlyBtn", "Post Failed Only",
                               "Marks to post only the sites that failed in the last run of this application.", 300,
                               184);
    PostFailedOnlyBtn->setFixedWidth(188);
    exitb = button(this, "exitb", "Exit", "Close Postrix.", 492, 154);
    skip->setEnabled(false);
    cancel->setEnabled(false);

    // Bottom: the run log over the whole width.
    caption(this, "Log:", 8, 214, 60);
    log = list(this, "log", QRect(8, 230, 576, 146));

    // The hidden list views xfer_ by reference; the page owns both the list and the model.
    xferModel_ = new XferModel(xfer_, this);
    xferView = new QListView(this);
    xferView->setObjectName(QStringLiteral("xfer"));
    xferView->setModel(xferModel_);
    xferView->hide();

    setStatusesIdle();

    connect(submitBtn, &QPushButton::clicked, this, &TSubmitPage::submitBtnClick);
    connect(skip, &QPushButton::clicked, this, &TSubmitPage::skipClick);
    connect(cancel, &QPushButton::clicked, this, &TSubmitPage::cancelClick);
    connect(ViewReport, &QPushButton::clicked, this, &TSubmitPage::ViewReportClick);
    // Post Failed Only is not handled by the page; it only emits the workspace's signal.
    connect(PostFailedOnlyBtn, &QPushButton::clicked, this, [this] { emit model_.postFailedOnlyRequested(); });
    connect(print, &QPushButton::clicked, this, &TSubmitPage::printClick);
    connect(exitb, &QPushButton::clicked, this, &TSubmitPage::exitbClick);
}

// --- RunHost

platform::HttpClient& TSubmitPage::httpClient() {
    // The client, timer, dialogs, clock and folders of the page's host all come from the
    // workspace; a SiteRun forwards to them unless it has a client of its own.
    return *model_.HTTP1;
}

QTimer& TSubmitPage::httpTimer() {
    return *model_.HTTPTimer;
}

platform::Dialogs& TSubmitPage::dialogs() {
    return model_.dialogs();
}

platform::Clock& TSubmitPage::clock() {
    return model_.clock();
}

QString TSubmitPage::programDir() const {
    return model_.programDir();
}

QString TSubmitPage::filesDir() const {
    return model_.GWide.FilesDir;
}

QString TSubmitPage::fieldText(const QString& objectName) const {
    return model_.fieldText(objectName);
}

TEngBuild& TSubmitPage::engines() {
    return *model_.GWide.EngBuild;
}

TReportsFrm& TSubmitPage::reports() {
    // Reports belong to the driver, so this needs driver_, which exists once the constructor has
    // finished.
    return driver_->reports();
}

void TSubmitPage::AddLogLine(const QString& text) {
    // Each line added scrolls the list so that the newest line is in view.
    log->addItem(text);
    log->scrollToBottom();
}

void TSubmitPage::AddFtpLine(const QString& text) {
    ftplist->addItem(text);
    ftplist->scrollToBottom();
}

// Reads a list widget's item texts in order; used for the FTP list, the log and printing.
static QStringList linesOf(const QListWidget* list) {
    QStringList lines;
    lines.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QStringList TSubmitPage::ftpLines() const {
    return linesOf(ftplist);
}

QStringList TSubmitPage::logLines() const {
    return linesOf(log);
}

bool TSubmitPage::SkipRequested() const {
    return driver_->SkipRequested();
}

bool TSubmitPage::CancelRequested() const {
    return driver_->CancelRequested();
}

QString TSubmitPage::currentSiteName() const {
    // The page answers with the workspace's engine name, whereas a SiteRun answers with its own
    // site.
    return model_.engineName();
}

int TSubmitPage::CurrentRow() const {
    return driver_->CurrentRow();
}

QString TSubmitPage::rowSite(int row) const {
    // The Site cell of the row, read through the grid like any other cell.
    return rowCell(row, selection::SiteCol);
}

QString TSubmitPage::rowCell(int row, int column) const {
    return grid_.cell(row, column);
}

void TSubmitPage::setHttpStatus(const QString& text) {
    httpstatus->setText(text);
}
void TSubmitPage::setMailStatus(const QString& text) {
    mailstatus->setText(text);
}
void TSubmitPage::setFtpStatus(const QString& text) {
    ftpstatus->setText(text);
}
void TSubmitPage::setHttpBytes(const QString& text) {
    httpbytes->setText(text);
}
void TSubmitPage::setMailProgress(int percent) {
    // The percent is clamped to 0..100, so 130 shows as a full bar and -5 as an empty one.
    ProgressBar1->setValue(qBound(0, percent, 100));
}
void TSubmitPage::setMailProgressVisible(bool visible) {
    ProgressBar1->setVisible(visible);
}
void TSubmitPage::xferChanged() {
    // After the live site copies its answer into xfer_, the model reset makes the hidden view read
    // it again.
    xferModel_->refresh();
}
void TSubmitPage::scrollLogToEnd() {
    log->scrollToBottom();
}

// --- RunPaths

void TSubmitPage::setMailSetup(const QString& server, const QString& address, const QString& name) {
    // Mail settings go to the page's own mail path, and pathsFor hands a copy of them to each site
    // it makes.
    email_->setMailSetup(server, address, name);
}

namespace {

// The paths of one site in flight, each bound to the site's host, with what
// they send planned when the site starts.
class PageSitePaths final : public SitePaths {
public:
    // Planning is done here, while the current engine belongs to this site; the stored plans are
    // handed to each submit call later.
    PageSitePaths(SiteRun& site, const SiteSteps& steps, const MailSetup& mail, QWidget* dialogParent,
                  QList<SitePaths*>& registry)
        : steps_(steps), row_(site.row()), http_(site), mail_(mail), registry_(registry) {
        // The object registers itself in the page's sites_ and its destructor removes it, so
        // sites_ holds exactly the live PageSitePaths in the order they were made.
        registry_.append(this);
        // Only the paths the site uses are made: the FTP one brings a window.
        if (steps.ftp) {
            ftp_ = std::make_unique<TFtpPath>(site);
            ftpPlan_ = ftp_->plan();
        }
        if (steps.http)
            httpPlan_ = http_.plan(steps.isNew);
        if (steps.email) {
            email_ = std::make_unique<TEmailPath>(site, dialogParent);
            email_->useMailSetup(mail);
            mailPlan_ = email_->plan(steps.isNew, site.row(), false);
        }
        // The copy is planned with the mail path made just above, so emailCopy relies on
        // steps.email being set as well.
        if (steps.emailCopy)
            copyPlan_ = email_->plan(steps.isNew, site.row(), true);
    }

    // Submit calls are made only for the paths the steps turned on, because the FTP and mail paths
    // exist only then.
    QCoro::Task<bool> SubmitByFtp() override { return ftp_->SubmitByFtp(ftpPlan_); }
    QCoro::Task<> ftpLogOff() override { return ftp_->logOffAsync(); }
    QCoro::Task<bool> SubmitByHttp() override { return http_.SubmitByHttp(steps_.isNew, httpPlan_); }
    QCoro::Task<bool> SubmitByEmail(bool isCopy) override {
        return email_->SubmitByEmail(steps_.isNew, row_, isCopy, isCopy ? copyPlan_ : mailPlan_);
    }
    void stopForSkip() override {
        // Skip stops all three paths: FTP is aborted, HTTP stopped, and mail cancelled only while
        // a message is being sent.
        if (ftp_)
            ftp_->abort();
        http_.stop();
        if (email_ && email_->sending())
            email_->cancel();
    }
    void stopForCancel() override {
        // Cancel stops HTTP and puts FTP back to idle instead of aborting it; mail is left as it
        // is.
        http_.stop();
        if (ftp_)
            ftp_->idle();
    }
    ~PageSitePaths() override { registry_.removeOne(this); }

    THttpPath& http() { return http_; }
    TFtpPath* ftp() { return ftp_.get(); }
    TEmailPath* email() { return email_.get(); }

    QStringList servers() const override {
        QStringList list;
        // FTP keys default to port 21; HTTP counts only when its plan is ready.
        if (steps_.ftp)
            list << serverKey(ftpPlan_.server, 21);
        if (steps_.http && httpPlan_.ready) {
            const QUrl url(httpPlan_.url);
            const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
            // The port comes from the scheme unless the URL names one: an https URL without a port
            // gives host:443, any other scheme host:80.
            list << serverKey(url.host() + QLatin1Char(':') + QString::number(url.port(tls ? 443 : 80)), 80);
        }
        if (steps_.email) {
            // A port set above zero is used and, through portWins, replaces any port written in
            // the server name; otherwise the default port for the security setting applies.
            const int port = mail_.port > 0 ? mail_.port : settings_file::defaultSmtpPort(mail_.security);
            list << serverKey(mail_.server, port, mail_.port > 0);
        }
        // Empty keys, such as one for an unset mail server, are dropped so they never count as a
        // shared server.
        list.removeAll(QString());
        return list;
    }

private:
    SiteSteps steps_;
    int row_;
    THttpPath http_;
    std::unique_ptr<TFtpPath> ftp_;
    std::unique_ptr<TEmailPath> email_;
    MailSetup mail_;
    FtpSubmission ftpPlan_;
    HttpSubmission httpPlan_;
    std::optional<MailSubmission> mailPlan_;
    std::optional<MailSubmission> copyPlan_;
    QList<SitePaths*>& registry_;
};

} // namespace

THttpPath& TSubmitPage::httpPath() {
    // The first site still registered supplies the HTTP path; with no site in flight, the page's
    // own path is used.
    return sites_.isEmpty() ? *http_ : static_cast<PageSitePaths*>(sites_.first())->http();
}

TFtpPath& TSubmitPage::ftpPath() {
    // A site whose steps left out FTP or mail has no such path, and then the page's own is
    // returned.
    TFtpPath* path = sites_.isEmpty() ? nullptr : static_cast<PageSitePaths*>(sites_.first())->ftp();
    return path ? *path : *ftp_;
}

TEmailPath& TSubmitPage::emailPath() {
    TEmailPath* path = sites_.isEmpty() ? nullptr : static_cast<PageSitePaths*>(sites_.first())->email();
    return path ? *path : *email_;
}

std::unique_ptr<SitePaths> TSubmitPage::pathsFor(SiteRun& site, const SiteSteps& steps) {
    // Each site gets a copy of the page's current mail setup and the page as the parent of its
    // dialogs.
    return std::make_unique<PageSitePaths>(site, steps, email_->mailSetup(), this, sites_);
}

// --- RunView and page state

void TSubmitPage::clearLists() {
    ftplist->clear();
    log->clear();
}

void TSubmitPage::clearFtpList() {
    ftplist->clear();
}

void TSubmitPage::showSite(const QString& site) {
    currentsite->setText(site);
}

void TSubmitPage::setStatusesIdle() {
    httpstatus->setText(Idle);
    mailstatus->setText(Idle);
    ftpstatus->setText(Idle);
}

void TSubmitPage::allLampsOff() {
    // Every lamp goes off and stops blinking.
    for (TALed* l : {ftpled, httpled, mailled}) {
        l->setBlinking(false);
        l->setOn(false);
    }
}

void TSubmitPage::showLamps(bool ftp, bool http, bool mail) {
    // Each lamp is either on and blinking or off and still, as its flag says.
    const std::pair<TALed*, bool> lamps[] = {{ftpled, ftp}, {httpled, http}, {mailled, mail}};
    for (const auto& [lamp, lit] : lamps) {
        lamp->setOn(lit);
        lamp->setBlinking(lit);
    }
}

void TSubmitPage::lightOnly(RunLamp lamp) {
    TALed* lit = lamp == RunLamp::Ftp ? ftpled : lamp == RunLamp::Http ? httpled : mailled;
    // The other lamps stop blinking, but their on state is left as it was.
    for (TALed* l : {ftpled, httpled, mailled})
        if (l != lit)
            l->setBlinking(false);
    lit->setOn(true);
    lit->setBlinking(true);
}

void TSubmitPage::siteProcessed(int processed) {
    // One site is done: the processed panel shows the new count, the to-post count goes down by
    // one, and the bar moves one step without passing its maximum.
    setPanel(SitesProcesseddgt, processed);
    setSitesToPost(sitesToPost_ - 1);
    PostStatus->setValue(qMin(PostStatus->value() + 1, PostStatus->maximum()));
}

void TSubmitPage::setPanel(QLCDNumber* p, int value) {
    // Values are clamped to 0..PanelMaximum and zero shows a blank panel, so -1 is blank and a
    // value over the maximum shows the maximum.
    const int shown = qBound(0, value, PanelMaximum);
    if (shown == 0)
        p->display(QString());
    else
        p->display(shown);
}

void TSubmitPage::setSitesToPost(int value) {
    sitesToPost_ = value;
    setPanel(SitesToPostdgt, value);
}

void TSubmitPage::showTally(int totalToPost) {
    setSitesToPost(totalToPost);
    // A new tally also resets the driver's processed count, so that both counters start from zero.
    driver_->SitesProcessed = 0;
    setPanel(SitesProcesseddgt, 0);
    // A maximum of 0 would turn the bar into a busy indicator.
    PostStatus->setRange(0, qMax(totalToPost, 1));
    PostStatus->setValue(0);
}

bool TSubmitPage::verifySubmission(const selection::PostStats& stats) {
    TSubmissionVerifyFrm form(stats, window());
    // The verify form is modal, and only Accepted lets the run go on.
    return model_.dialogs().runModal(form) == QDialog::Accepted;
}

bool TSubmitPage::IsEngineCompatible() const {
    return driver_->IsEngineCompatible();
}

void TSubmitPage::SetRunControls(bool running) {
    driver_->SetRunControls(running);
}

void TSubmitPage::showRunControls(bool running) {
    // While running, only Skip and Cancel are enabled; when the run stops, the counters and the
    // bar go back to zero.
    for (QPushButton* b : {submitBtn, ViewReport, PostFailedOnlyBtn, print, exitb})
        b->setEnabled(!running);
    skip->setEnabled(running);
    cancel->setEnabled(running);
    if (!running) {
        setSitesToPost(0);
        setPanel(SitesProcesseddgt, 0);
        PostStatus->setValue(0);
    }
}

// --- Handlers

void TSubmitPage::submitBtnClick() {
    driver_->Submit();
}

void TSubmitPage::skipClick() {
    driver_->Skip();
}

void TSubmitPage::cancelClick() {
    driver_->Cancel();
}

void TSubmitPage::ViewReportClick() {
    emit model_.reportsRequested();
}

void TSubmitPage::printClick() {
    platform::Dialogs& dialogs = model_.dialogs();
    // An empty log beeps and shows a message instead of printing.
    if (log->count() == 0) {
        dialogs.beep();
        dialogs.message(QStringLiteral("You do not have a log to print."));
        return;
    }
    dialogs.printLines(QStringLiteral("Postrix Log"), linesOf(log));
}

void TSubmitPage::exitbClick() {
    // Exit closes the top-level window, not just this page.
    window()->close();
}
