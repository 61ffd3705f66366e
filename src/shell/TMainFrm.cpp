/*
 * Builds the main window: the menu, the five pages in a fixed-size tab control, and the wiring
 * through which the workspace model's signals and the pages' callbacks reach one another. Start-up
 * initialises the model, then loads the company list, the shown company's applications and the
 * site lists. The first show applies settings and tallies the grid. Closing asks about each kind
 * of unsaved edit in turn. While a run is posting, tab changes, closing, previews and the File and
 * Help menus are refused.
 */
#include "TMainFrm.h"

#include "MainExpanderSource.h"
#include "TAboutBox.h"
#include "TSettingsForm.h"
#include "engines/EngineFiles.h"
#include "engines/SiteBuilderPage.h"
#include "engines/TDefaultScriptFrm.h"
#include "engines/TEngineCheckFrm.h"
#include "model/HelpFile.h"
#include "model/Services.h"
#include "model/Settings.h"
#include "online/TBHSFrm.h"
#include "online/TContributeFrm.h"
#include "online/Tgeteng.h"
#include "pad/PadActions.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Dialogs.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/HttpClient.h"
#include "profiles/AppInfoPage.h"
#include "profiles/CompanyInfoPage.h"
#include "reports/TReportsListFrm.h"
#include "run/EmailPath.h"
#include "run/SubmissionPreview.h"
#include "run/SubmitPage.h"
#include "run/TPreviewFrm.h"
#include "selection/SitesPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The caption is read as UTF-8, and the object name lets the action be found by name.
QAction* addItem(QMenu* menu, const char* objectName, const char* caption)
{
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QLatin1String(objectName));
    return action;
}

} // namespace

// Workspace is created with this window as its Qt parent.
TMainFrm::TMainFrm(platform::Dialogs& dialogs, platform::Clock& clock, const QString& programDir, QWidget* parent)
    : QMainWindow(parent), model_(new Workspace(dialogs, clock, programDir, this))
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("Postrix 2.03"));
    // Fixed border with system menu and minimise box only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    createMenu();
    createPages();
    // The expander source reads the App Info and Sites pages, so it is made after createPages and
    // handed to the model before the pages are wired.
    expanderSource_ = std::make_unique<MainExpanderSource>(*this, *model_, *AppInfoSheet, *SitesSheet);
    model_->setExpanderSource(expanderSource_.get());
    wirePages();
    FormCreate();

    // Edits take Ctrl+A for themselves before any shortcut is tried; the
    // About item's shortcut is seen first, from wherever it is pressed.
    qApp->installEventFilter(this);
}

// Installed on the whole application, this filter sees every ShortcutOverride event but acts only
// on widgets inside this window. An edit that accepted the override would keep Ctrl+A as
// select-all.
bool TMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (About2->isEnabled() && QKeySequence(key->keyCombination()) == About2->shortcut()) {
            // Left unaccepted, the key goes to the shortcut instead of the edit.
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The model is initialised first because the lists below read its files. The result is the model's
// StartupOk flag, so an engine failure recorded during Initialize makes start-up return false
// after the profiles have loaded.
bool TMainFrm::startUp()
{
    // A failure to create the engine objects is reported at the end; the
    // profiles still load.
    model_->Initialize();
    if (platform::files::fileExists(model_->GWide.companiesFile()))
        CompanyInfoSheet->LoadCompanyList();
    // Each step runs only when the one before produced entries: no companies gives no application
    // list, and no applications gives no selection.
    if (CompanyInfoSheet->compname->count() > 0)
        AppInfoSheet->showAppList(model_->GWide.LoadAppList(CompanyInfoSheet->companyName()));
    if (AppInfoSheet->AppName->count() > 0)
        AppInfoSheet->selectFirstApp();
    SiteBuilderSheet->loadSiteLists();
    return model_->GWide.StartupOk;
}

TMainFrm::~TMainFrm()
{
    // The filter goes first, so no event reaches this window while it is being torn down.
    qApp->removeEventFilter(this);
    FormDestroy();
    // The pages go while the model and the expander's source they read from
    // are still there.
    delete PageControl1;
    // Cleared after the pages are gone, so the model no longer points at the expander source when
    // that member is freed.
    model_->setExpanderSource(nullptr);
}

void TMainFrm::createMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    filepd = bar->addMenu(QStringLiteral("&File"));
    filepd->setObjectName(QStringLiteral("filepd"));
    Mnu_Settings = addItem(filepd, "Mnu_Settings", "&Settings");
    Mnu_Reports = addItem(filepd, "Mnu_Reports", "&View Reports");
    filepd->addSeparator();
    Mnu_ImportPAD = addItem(filepd, "Mnu_ImportPAD", "Import PAD File...");
    Mnu_ExportPAD = addItem(filepd, "Mnu_ExportPAD", "Export PAD File...");
    filepd->addSeparator();
    Mnu_UpdateDataFiles = addItem(filepd, "Mnu_UpdateDataFiles", "&Update Data Files");
    filepd->addSeparator();
    Mnu_DefaultFTPScript = addItem(filepd, "Mnu_DefaultFTPScript", "Default FTP Script");
    Mnu_DefaultEMAILScripts = filepd->addMenu(QStringLiteral("Default Email Scripts"));
    Mnu_DefaultEMAILScripts->setObjectName(QStringLiteral("Mnu_DefaultEMAILScripts"));
    Mnu_DefaultEMAILScript_NEW = addItem(Mnu_DefaultEMAILScripts, "Mnu_DefaultEMAILScript_NEW", "New");
    Mnu_DefaultEMAILScript_Update = addItem(Mnu_DefaultEMAILScripts, "Mnu_DefaultEMAILScript_Update", "Update");
    filepd->addSeparator();
    exitpd = addItem(filepd, "exitpd", "E&xit");

    Mnu_Help = bar->addMenu(QStringLiteral("&Help"));
    Mnu_Help->setObjectName(QStringLiteral("Mnu_Help"));
    Help1 = addItem(Mnu_Help, "Help1", "&Help");
    PostrixHomePage1 = addItem(Mnu_Help, "PostrixHomePage1", "Postrix Home Page");
    VantorelHQHomePage1 = addItem(Mnu_Help, "VantorelHQHomePage1", "Vantorel Home Page");
    About2 = addItem(Mnu_Help, "About2", "&About");
    About2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Application-wide context lets Ctrl+A fire from any focused widget; the event filter keeps
    // edits in this window from taking the key first.
    About2->setShortcutContext(Qt::ApplicationShortcut);

    connect(Mnu_Settings, &QAction::triggered, this, &TMainFrm::Mnu_SettingsClick);
    connect(Mnu_Reports, &QAction::triggered, this, &TMainFrm::Mnu_ReportsClick);
    connect(Mnu_UpdateDataFiles, &QAction::triggered, this, &TMainFrm::Mnu_UpdateDataFilesClick);
    connect(Mnu_ImportPAD, &QAction::triggered, this, [this] {
        pad::importPadFile(*model_, *CompanyInfoSheet, *AppInfoSheet, this);
    });
    connect(Mnu_ExportPAD, &QAction::triggered, this,
            [this] { pad::exportPadFile(*model_, *CompanyInfoSheet, *AppInfoSheet); });
    // The three default-script items share one handler and differ only in the kind each one
    // captures.
    const std::pair<QAction*, DefaultScriptKind> defaultScripts[] = {
        {Mnu_DefaultFTPScript, DefaultScriptKind::Ftp},
        {Mnu_DefaultEMAILScript_NEW, DefaultScriptKind::EmailNew},
        {Mnu_DefaultEMAILScript_Update, DefaultScriptKind::EmailUpdate},
    };
    for (const auto& [item, kind] : defaultScripts)
        connect(item, &QAction::triggered, this, [this, kind = kind] { Mnu_DefaultScriptClick(*model_, kind, this); });
    connect(exitpd, &QAction::triggered, this, &TMainFrm::exitpdClick);
    connect(Help1, &QAction::triggered, this, &TMainFrm::Help1Click);
    connect(PostrixHomePage1, &QAction::triggered, this, &TMainFrm::PostrixHomePage1Click);
    connect(VantorelHQHomePage1, &QAction::triggered, this, &TMainFrm::VantorelHQHomePage1Click);
    connect(About2, &QAction::triggered, this, &TMainFrm::About2Click);

    // F1 opens the help topic of the page being shown.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TMainFrm::showContextHelp);
}

void TMainFrm::createPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Both the tab control and, through setFixedSize(sizeHint()) below, the whole window get a
    // fixed size, so the window cannot be resized.
    PageControl1->setFixedSize(596, 408);
    CompanyInfoSheet = new TCompanyInfoPage(*model_);
    AppInfoSheet = new TAppInfoPage(*model_, *CompanyInfoSheet);
    // Construction order matters: App Info takes the Company Info page, and Submit takes the Sites
    // page and this window, so those exist first.
    SitesSheet = new TSitesPage(*model_);
    SubmitSheet = new TSubmitPage(*model_, *SitesSheet, *this);
    SiteBuilderSheet = new TSiteBuilderPage(*model_);
    PageControl1->addTab(CompanyInfoSheet, QStringLiteral("Company Info"));
    PageControl1->addTab(AppInfoSheet, QStringLiteral("App Info"));
    PageControl1->addTab(SitesSheet, QStringLiteral("Sites"));
    PageControl1->addTab(SubmitSheet, QStringLiteral("Submit"));
    PageControl1->addTab(SiteBuilderSheet, QStringLiteral("Site Builder"));
    setCentralWidget(PageControl1);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainFrm::onCurrentPageChanged);
    setFixedSize(sizeHint());
}

// Every effect one page has on another, in one place. Direct connections,
// one slot each: the effect happens inside the call that caused it.
void TMainFrm::wirePages()
{
    Workspace& m = *model_;
    connect(&m, &Workspace::pageRequested, this, qOverload<Workspace::Page>(&TMainFrm::setActivePage),
            Qt::DirectConnection);
    connect(&m, &Workspace::companyShown, AppInfoSheet, &TAppInfoPage::showCompanyApps, Qt::DirectConnection);
    connect(&m, &Workspace::appShown, SitesSheet, &TSitesPage::BuildSiteGrid, Qt::DirectConnection);
    connect(&m, &Workspace::enginesChanged, SitesSheet, &TSitesPage::enginesChanged, Qt::DirectConnection);
    connect(&m, &Workspace::engineRequested, SiteBuilderSheet, &TSiteBuilderPage::selectEngine,
            Qt::DirectConnection);
    connect(&m, &Workspace::gridLinesChanged, SitesSheet, &TSitesPage::setGridLines, Qt::DirectConnection);
    connect(&m, &Workspace::postingChanged, this, &TMainFrm::postingChanged, Qt::DirectConnection);
    connect(&m, &Workspace::reportsRequested, this, &TMainFrm::Mnu_ReportsClick, Qt::DirectConnection);
    // Another company replaces the application and its grid, another
    // application the grid: their unsaved edits are asked about first, in
    // the close query's order.
    CompanyInfoSheet->SettleAppEdits = [this] {
        // The && stops at the first cancel, so the grid is asked about only after the
        // application's edits were settled.
        return AppInfoSheet->settleUnsavedEdits() && SitesSheet->settleUnsavedEdits();
    };
    AppInfoSheet->SettleGridEdits = [this] { return SitesSheet->settleUnsavedEdits(); };
    AppInfoSheet->ImportPad = [this] { pad::importPadFile(*model_, *CompanyInfoSheet, *AppInfoSheet, this); };
    // The Sites page reaches the Submit page and the preview only through these callbacks.
    SitesSheet->VerifySubmission = [this](const selection::PostStats& stats) {
        return SubmitSheet->verifySubmission(stats);
    };
    SitesSheet->TallyShown = [this](int totalToPost) { SubmitSheet->showTally(totalToPost); };
    SitesSheet->PreviewRow = [this](int row) { PreviewSubmission(row); };

    // The online services reached from the pages.
    connect(CompanyInfoSheet->BHSIDBtn, &QPushButton::clicked, this, [this] { online::BHSIDBtnClick(*model_, this); });
    // The Contribute button and the group box's menu item share this handler. The button is hidden
    // only when the contribution reports success.
    const auto contribute = [this] {
        // Unsaved edits of the engine are saved first, as Save Site does.
        if (online::ContributeBtnClick(*model_, SiteBuilderSheet->EB_SiteNameCombo->currentText(),
                                       [this] { SiteBuilderSheet->EB_UpdateSiteBtnClick(); }, this))
            SiteBuilderSheet->ContributeBtn->hide();
    };
    connect(SiteBuilderSheet->ContributeBtn, &QPushButton::clicked, this, contribute);
    auto* Mnu_Contribute = new QAction(QStringLiteral("Contribute Site To Vantorel"), SiteBuilderSheet->GroupBox3);
    Mnu_Contribute->setObjectName(QStringLiteral("Mnu_Contribute"));
    // ActionsContextMenu turns the group box's actions into its right-click menu, so both items
    // added here appear there.
    SiteBuilderSheet->GroupBox3->setContextMenuPolicy(Qt::ActionsContextMenu);
    SiteBuilderSheet->GroupBox3->addAction(Mnu_Contribute);
    connect(Mnu_Contribute, &QAction::triggered, this, contribute);
    auto* Mnu_Preview = new QAction(QStringLiteral("Preview Submission"), SiteBuilderSheet->GroupBox3);
    Mnu_Preview->setObjectName(QStringLiteral("Mnu_Preview"));
    SiteBuilderSheet->GroupBox3->addAction(Mnu_Preview);
    // A row of -1 tells PreviewSubmission to preview the Site Builder's current engine and look
    // for its grid row itself.
    connect(Mnu_Preview, &QAction::triggered, this, [this] { PreviewSubmission(-1); });
}

// With row -1 the site is the Site Builder's engine, and row becomes the first grid row whose site
// cell matches, or stays -1 when none does. With a given row, the site is that row's site cell. An
// empty site ends the preview quietly.
void TMainFrm::PreviewSubmission(int row)
{
    Workspace& m = *model_;
    TEngBuild* engines = m.GWide.EngBuild.get();
    // A run holds the engine and the grid's selection; the preview would move them.
    if (m.Posting || !engines)
        return;
    QString site;
    if (row < 0) {
        site = m.engineName();
        for (int r = 0; r < SitesSheet->rowCount() && row < 0; ++r)
            if (SitesSheet->cell(r, selection::SiteCol) == site)
                row = r;
    } else {
        site = SitesSheet->cell(row, selection::SiteCol);
    }
    if (site.isEmpty())
        return;
    // As in a run: the expander takes the categories of the selected row, and
    // the row's engine is the one the Site Builder loads.
    if (row >= 0)
        SitesSheet->selectRow(row);
    // The engine is requested only when another one is loaded. The check below compares both the
    // engine object and the model's engine name, and a mismatch in either ends the preview with a
    // message.
    if (m.engineName() != site)
        m.requestEngine(site);
    if (engines->Engine.siteName != site || m.engineName() != site) {
        m.dialogs().message(QStringLiteral("The engine of %1 could not be loaded.").arg(site));
        return;
    }
    // Without a grid row the preview is treated as a New submission; otherwise the row's Submit
    // column decides.
    const bool isNew = row < 0 || SitesSheet->cell(row, selection::SubmitCol) == selection::New;

    preview::HttpSetup http;
    http.userAgent = m.HTTP1->userAgent();
    http.proxyHost = m.Settings.PROXY;
    // A port setting that strictPort rejects falls back to the model's proxyPort() instead of
    // stopping the preview.
    try {
        http.proxyPort = settings_file::strictPort(m.Settings.PORT);
    } catch (const std::exception&) {
        http.proxyPort = m.proxyPort();
    }
    const ::Settings& settings = m.Settings;
    const MailSetup mail = mailSetupFromSettings(QDir(m.programDir()).filePath(settings_file::FileName), settings.SMTP,
                                                 settings.EMAIL, settings.NAME);
    // The form lives on the stack; runModal returns once the user closes it.
    TPreviewFrm form(site, preview::submissionPreview(*SubmitSheet, http, mail, isNew, row, site), this);
    m.dialogs().runModal(form);
}

void TMainFrm::postingChanged(bool posting)
{
    // Disabling the File and Help menu actions blocks settings, PAD import and export, data
    // updates, scripts, help and About during a run.
    filepd->menuAction()->setEnabled(!posting);
    Mnu_Help->menuAction()->setEnabled(!posting);
    Mnu_Reports->setEnabled(!posting);
}

// Every session flag starts clean: nothing unsaved, not loading or posting, not yet activated, and
// grid lines off until the settings are read on first show.
void TMainFrm::FormCreate()
{
    Workspace& m = *model_;
    m.CompanySaved = true;
    m.AppSaved = true;
    m.EngineSaved = true;
    m.SiteSelectionChanged = false;
    m.Loading = false;
    m.Posting = false;
    m.CloseWithoutPrompts = false;
    m.Activated = false;
    m.GridBuilding = false;
    m.UseGridLines = false;
    m.BHSID.clear();
    m.CategoryLines.clear();
}

void TMainFrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // shown_ limits centring and FormShow to the first show, so restoring from a minimised state
    // repeats neither.
    if (!shown_) {
        shown_ = true;
        // Centred once, when the frame around the window is known.
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        FormShow();
    }
}

void TMainFrm::FormShow()
{
    // Settings are read before the grid lines are applied, because UseGridLines comes from them.
    getsettings();
    SitesSheet->setGridLines(model_->UseGridLines);
    SitesSheet->UseGridLinesChk->setChecked(model_->UseGridLines);
    setActivePage(CompanyInfoSheet);
    if (AppInfoSheet->AppName->count() > 0)
        AppInfoSheet->selectFirstApp();
    // The saved flags are set after the first application is selected, so nothing that selection
    // marked stays marked unsaved.
    model_->CompanySaved = true;
    model_->AppSaved = true;
    model_->EngineSaved = true;
    SitesSheet->CountSitesToPost(false);
    SitesSheet->ShowSiteRow();
    // Program connects this signal to delete the splash screen.
    emit firstShown();
}

bool TMainFrm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TMainFrm::FormActivate()
{
    // Only the first activation tallies the grid; later activations return at once.
    if (model_->Activated)
        return;
    SitesSheet->CountSitesToPost(false);
    model_->Activated = true;
}

// FormCloseQuery may save, and a failed save throws. A FileError shows its own message, any other
// exception its what() text, and the window stays open.
void TMainFrm::closeEvent(QCloseEvent* event)
{
    bool allowed = false;
    try {
        allowed = FormCloseQuery();
    } catch (const std::exception& error) {
        // A save that failed keeps the window open, so nothing is lost.
        const auto* fileError = dynamic_cast<const platform::FileError*>(&error);
        dialogs().exceptionBox(fileError ? fileError->message() : QString::fromLocal8Bit(error.what()));
        allowed = false;
    }
    if (allowed)
        event->accept();
    else
        event->ignore();
}

// The questions come in this order: company, application, site selection, engine. Cancel at any
// point stops the close with nothing further asked. Yes saves that part and No goes on without
// saving. CloseWithoutPrompts skips every question, as after a data update.
bool TMainFrm::FormCloseQuery()
{
    // A run waits inside a network call with the pages on the stack: never
    // free them under it.
    Workspace& m = *model_;
    if (m.Posting) {
        dialogs().beep();
        return false;
    }
    if (m.CloseWithoutPrompts)
        return true;
    auto ask = [&](const QString& what) { return m.askToSave(what); };
    using Answer = platform::Dialogs::Answer;
    if (!m.CompanySaved) {
        const Answer a = ask(QStringLiteral("Changed Company Info"));
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            CompanyInfoSheet->SaveCompany();
    }
    if (!m.AppSaved) {
        const Answer a = ask(AppInfoSheet->appName());
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            AppInfoSheet->SaveApp();
    }
    if (m.SiteSelectionChanged) {
        const Answer a = ask(QStringLiteral("Site Engine Info"));
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            SitesSheet->SaveSiteSelection();
    }
    if (!m.EngineSaved) {
        const Answer a = ask(QStringLiteral("Added/Changed Engine Info"));
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Yes)
            SiteBuilderSheet->EB_UpdateSiteBtnClick();
    }
    return true;
}

void TMainFrm::FormDestroy()
{
    // The engine objects go before the pages whose values they read.
    model_->GWide.FreeEngineObjects();
    model_->CategoryLines.clear();
}

void TMainFrm::changeEvent(QEvent* event) { QMainWindow::changeEvent(event); }

void TMainFrm::onCurrentPageChanged(int index)
{
    // setCurrentIndex below emits currentChanged again; this guard keeps that nested call from
    // repeating the check.
    if (revertingPage_)
        return;
    // The tab has already switched when this runs, so a refusal switches back to the last allowed
    // page.
    if (!PageControl1Changing()) {
        revertingPage_ = true;
        PageControl1->setCurrentIndex(lastPage_);
        revertingPage_ = false;
        return;
    }
    lastPage_ = index;
    PageControl1Change();
}

bool TMainFrm::PageControl1Changing()
{
    if (!model_->Posting)
        return true;
    dialogs().beep();
    dialogs().message(QStringLiteral("Tab Change Not Allowed While Posting!"));
    return false;
}

void TMainFrm::PageControl1Change()
{
    if (model_->Posting)
        return;
    QWidget* page = activePage();
    // The setActivePage call below re-enters onCurrentPageChanged and runs PageControl1Change for
    // Company Info, which takes no branch. The caller then stops before any check on the Sites
    // page.
    auto companyMissing = [&] {
        if (!CompanyInfoSheet->companyName().isEmpty())
            return false;
        dialogs().beep();
        dialogs().errorMessage(QStringLiteral("You have not entered your company info. Please do so now!"));
        setActivePage(CompanyInfoSheet);
        CompanyInfoSheet->NewCompany();
        return true;
    };
    if (page == AppInfoSheet) {
        companyMissing();
    } else if (page == SitesSheet) {
        if (companyMissing())
            return;
        if (AppInfoSheet->appName().isEmpty()) {
            dialogs().beep();
            dialogs().errorMessage(
                QStringLiteral("You have not entered or selected an application yet. Please do so now!"));
            setActivePage(AppInfoSheet);
        } else if (SitesSheet->rowCount() > 0) {
            SitesSheet->CountSitesToPost(false);
            SitesSheet->SiteGrid->setFocus();
        }
    } else if (page == SubmitSheet) {
        SitesSheet->CountSitesToPost(false);
    } else if (page == SiteBuilderSheet) {
        QComboBox* engines = SiteBuilderSheet->EB_SiteNameCombo;
        // A list with engines but none chosen gets its first one, and the change handler is called
        // so the page loads it.
        if (engines->count() > 0 && engines->currentIndex() < 0) {
            engines->setCurrentIndex(0);
            SiteBuilderSheet->EB_SiteNameComboChange();
        }
    }
}

void TMainFrm::setActivePage(QWidget* sheet) { PageControl1->setCurrentWidget(sheet); }

// Maps the model's page enum to the sheets; the model's pageRequested signal arrives here.
void TMainFrm::setActivePage(Workspace::Page page)
{
    using Page = Workspace::Page;
    switch (page) {
    case Page::CompanyInfo: return setActivePage(CompanyInfoSheet);
    case Page::AppInfo: return setActivePage(AppInfoSheet);
    case Page::Sites: return setActivePage(SitesSheet);
    case Page::Submit: return setActivePage(SubmitSheet);
    case Page::SiteBuilder: return setActivePage(SiteBuilderSheet);
    }
}

QWidget* TMainFrm::activePage() const { return PageControl1->currentWidget(); }

void TMainFrm::exitpdClick() { close(); }

void TMainFrm::Help1Click() { dialogs().openUrl(helpUrl(programDir())); }

void TMainFrm::showContextHelp()
{
    // Each page has a fixed topic number; App Info supplies its own, and Submit falls through to
    // 0.
    int context = 0;
    QWidget* page = activePage();
    if (page == CompanyInfoSheet)
        context = 1000;
    else if (page == AppInfoSheet)
        context = AppInfoSheet->helpContext();
    else if (page == SitesSheet)
        context = 1004;
    else if (page == SiteBuilderSheet)
        context = 1006;
    dialogs().openUrl(helpUrl(programDir(), context));
}

// The service addresses are read from the program folder each time the item is chosen.
void TMainFrm::PostrixHomePage1Click() { dialogs().openUrl(Services::load(programDir()).ProductHomePage); }

void TMainFrm::VantorelHQHomePage1Click() { dialogs().openUrl(Services::load(programDir()).MakerHomePage); }

void TMainFrm::About2Click()
{
    // The data folder shown in the box is the program folder.
    TAboutBox box(dialogs(), Services::load(programDir()).MakerHomePage, this, programDir());
    dialogs().runModal(box);
    if (box.massButtonPressed())
        openEngineChecker();
}

void TMainFrm::openEngineChecker() { GoMassChangeClick(*model_, this); }

void TMainFrm::Mnu_SettingsClick()
{
    TSettingsForm form(*model_, this);
    dialogs().runModal(form);
}

void TMainFrm::Mnu_UpdateDataFilesClick()
{
    // The update dialog's constructor can throw a FileError, so it is built inside the try, and
    // the error closes nothing.
    std::unique_ptr<Tgeteng> geteng;
    try {
        geteng = std::make_unique<Tgeteng>(*model_, this);
    } catch (const platform::FileError& error) {
        // A proxy port that is not a number keeps the dialog closed.
        dialogs().exceptionBox(error.message());
        return;
    }
    dialogs().runModal(*geteng);
    const bool done = geteng->UpdateDone;
    // The dialog is destroyed before the restart message and the close.
    geteng.reset();
    if (!done)
        return;
    // The engine lists are read only at start-up.
    dialogs().beep();
    dialogs().message(QStringLiteral("You must now restart Postrix!"));
    // Set before close() so the close query lets the window go without asking about unsaved edits.
    model_->CloseWithoutPrompts = true;
    close();
}

void TMainFrm::Mnu_ReportsClick() { TReportsListFrm::ShowReports(model_->GWide.ReportsDir, dialogs(), this); }

void TMainFrm::showRequestedByOtherStart()
{
    qInfo("Postrix: asked to show itself by a second start");
    // A minimised window is restored; otherwise it is shown and raised above others. Either way it
    // is then activated.
    if (isMinimized()) {
        showNormal();
    } else {
        show();
        raise();
    }
    activateWindow();
}

void TMainFrm::getsettings() { model_->getsettings(); }

bool TMainFrm::editSettings()
{
    TSettingsForm form(*model_, this);
    // True only when the user accepted the settings form.
    return dialogs().runModal(form) == QDialog::Accepted;
}

// These forwarders let code holding the main window reach the pages' save and wrap actions.
void TMainFrm::SaveApp() { AppInfoSheet->SaveApp(); }

void TMainFrm::SaveCompany() { CompanyInfoSheet->SaveCompany(); }

void TMainFrm::SaveEngine() { SiteBuilderSheet->EB_UpdateSiteBtnClick(); }

void TMainFrm::wrapLongDescription() { AppInfoSheet->wrapLongDescription(); }
