/*
 * The Site Builder page lets the user view and edit one site engine of TEngBuild. It lays out a
 * tab widget of four sheets (details, HTTP, FTP, e-mail) above a byte-format and button row, all
 * at fixed geometry. showEngine copies the engine's current Engine into the controls, and
 * storeEngine copies them back before SaveEngine writes them. Any user edit clears
 * model_.EngineSaved, except while showEngine itself is filling the controls. The site combo
 * mirrors TEngBuild's engine list and selected index, and choosing an entry selects it, loads it
 * and shows it. New, Save and Delete change the engine files and lists, then emit
 * model_.enginesChanged so the Sites grid follows; every handler does nothing when there is no
 * TEngBuild.
 */
#include "SiteBuilderPage.h"

#include "engines/EngineFiles.h"
#include "engines/TDefaultScriptFrm.h"
#include "engines/TMatchUpFrm.h"
#include "engines/TScriptCheckFrm.h"
#include "engines/TVarsForm.h"
#include "model/Workspace.h"
#include "platform/Cursor.h"
#include "platform/MemoText.h"
#include "platform/Dialogs.h"
#include "platform/TSiteEntryFrm.h"
#include "platform/TextFile.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>
#include <exception>
#include <tuple>

namespace {


// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A caption that no member keeps: the parent owns it, and its default height of 21 lines it up
// with the one-line edits.
QLabel* label(QWidget* parent, const char* text, int x, int y, int w, int h = 21) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(x, y, w, h);
    return l;
}

// One-line values are read back from the settings file to at most 1023
// characters: a longer text could not survive a save and a load.
QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w) {
    // Height 21 matches label(); the length cap below is what the settings file can hold.
    auto* e = named(new QLineEdit(parent), name);
    e->setGeometry(x, y, w, 21);
    e->setMaxLength(1023);
    return e;
}

// Tab moves focus rather than inserting a tab character, so the script memos can only get a tab
// from pasted text.
QPlainTextEdit* memo(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* m = named(new QPlainTextEdit(parent), name);
    m->setGeometry(x, y, w, h);
    m->setTabChangesFocus(true);
    return m;
}

// The height of 20 fits the single-line caption.
QCheckBox* check(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
    auto* c = named(new QCheckBox(QString::fromUtf8(caption), parent), name);
    c->setGeometry(x, y, w, 20);
    return c;
}

// Radios made on the same parent are auto-exclusive, so each group box forms its own set of
// choices.
QRadioButton* radio(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
    auto* r = named(new QRadioButton(QString::fromUtf8(caption), parent), name);
    r->setGeometry(x, y, w, 20);
    return r;
}

// Not auto-default, so focus alone never makes the button the one that Enter presses.
QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
    auto* b = named(new QPushButton(QString::fromUtf8(caption), parent), name);
    b->setGeometry(x, y, w, 24);
    b->setAutoDefault(false);
    return b;
}

QGroupBox* group(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h) {
    auto* g = named(new QGroupBox(QString::fromUtf8(caption), parent), name);
    g->setGeometry(x, y, w, h);
    return g;
}

// Memo text holds "\n"; engine scripts hold their lines joined by CR LF.
QString toMemo(const QString& script) {
    // CR LF is replaced before a lone CR: "a\r\nb" becomes "a\nb", whereas the reverse order would
    // give "a\n\nb".
    QString text = script;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Each "\n" becomes CR LF, so the script "a\r\nb" shows as "a\nb" and returns as "a\r\nb", while a
// lone CR in the file comes back as CR LF.
QString fromMemo(const QPlainTextEdit* memo) {
    return platform::memoText(*memo).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// A category list shows its lines with a break between each two, so a
// trailing empty line shows as a break at the end and reads back as a line.
QString categoriesToMemo(const QStringList& lines) {
    // {"x", ""} shows as "x\n", and {"a", "b"} as "a\nb".
    return lines.join(u'\n');
}

// The memo's lines; the engine's own list while the memo still shows it
// (one empty line and no line both show as an empty memo).
QStringList categoriesFromMemo(const QPlainTextEdit* memo, const QStringList& shown) {
    // Returning shown unchanged keeps the list exactly as it was. For example {""} and {} both
    // show as "", so an untouched empty memo keeps whichever of the two the engine held.
    const QString text = platform::memoText(*memo);
    if (text == categoriesToMemo(shown))
        return shown;
    // Once edited, "a\nb\n" splits into {"a", "b", ""}, and an empty memo gives no lines at all.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The blocker keeps clear, addItems and setCurrentIndex from emitting index signals. A selected
// value of -1 leaves the box with no current item.
void fillList(QComboBox* box, const QStringList& names, int selected) {
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(selected);
}

} // namespace

// Every sheet is built before connectHandlers, which uses all the widget pointers.
// applyEnablingRules runs last so that controls whose check box starts unchecked begin disabled.
TSiteBuilderPage::TSiteBuilderPage(Workspace& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("SiteBuilderSheet"));

    // The sheets are made without a parent; addTab reparents each into the tab widget.
    PageControl3 = named(new QTabWidget(this), "PageControl3");
    PageControl3->setGeometry(2, 2, 584, 328);
    DetailsSheet = named(new QWidget, "DetailsSheet");
    HTTPPostSheet = named(new QWidget, "HTTPPostSheet");
    FTPUploadSheet = named(new QWidget, "FTPUploadSheet");
    EmailSheet = named(new QWidget, "EmailSheet");
    PageControl3->addTab(DetailsSheet, QStringLiteral("Details"));
    PageControl3->addTab(HTTPPostSheet, QStringLiteral("HTTP Post"));
    PageControl3->addTab(FTPUploadSheet, QStringLiteral("FTP Upload"));
    PageControl3->addTab(EmailSheet, QStringLiteral("E-mail"));

    // One shared context menu serves every control passed to addVariableMenu; its single action
    // opens the variable list.
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Mnu_Script = PopupMenu1->addAction(QStringLiteral("Variable List"));
    Mnu_Script->setObjectName(QStringLiteral("Mnu_Script"));

    createDetails();
    createHttp();
    createFtp();
    createEmail();
    createBottom();

    VarsForm = new TVarsForm(*this, this);
    connectHandlers();
    applyEnablingRules();
}

TSiteBuilderPage::~TSiteBuilderPage() {
    // The engine object outlives the page's handlers only on the way out.
    if (TEngBuild* eb = engines())
        eb->LoadSelected = nullptr;
}

void TSiteBuilderPage::createDetails() {
    QWidget* p = DetailsSheet;
    label(p, "Site Name:", 8, 8, 70);
    // Not editable, and the event filter also drops typed keys, so a site is only ever chosen from
    // the list.
    EB_SiteNameCombo = named(new QComboBox(p), "EB_SiteNameCombo");
    EB_SiteNameCombo->setGeometry(80, 8, 260, 21);
    EB_SiteNameCombo->setEditable(false);
    EB_SiteNameCombo->setMaxVisibleItems(20);
    EB_SiteNameCombo->setToolTip(
        QStringLiteral("Select the site you wish to edit.  To add a new site, click on the New Site button."));
    EB_SiteNameCombo->installEventFilter(this);
    // The two hidden combos hold the user and maker lists; refreshLists fills them with nothing
    // selected.
    EB_UserSiteNameCombo = named(new QComboBox(p), "EB_UserSiteNameCombo");
    EB_UserSiteNameCombo->hide();
    EB_VantorelSiteNameCombo = named(new QComboBox(p), "EB_VantorelSiteNameCombo");
    EB_VantorelSiteNameCombo->hide();

    label(p, "Site's Web Page:", 8, 36, 96);
    EB_SitesWebUrlEdit = edit(p, "EB_SitesWebUrlEdit", 106, 36, 462);

    EB_UseCatagory1 = check(p, "EB_UseCatagory1", "Use Primary Category Selections", 8, 64, 276);
    EB_UseCatagory2 = check(p, "EB_UseCatagory2", "Use Secondary Category Selections", 292, 64, 276);
    EB_CatagoriesMemo1 = memo(p, "EB_CatagoriesMemo1", 8, 86, 276, 138);
    EB_CatagoriesMemo1->setToolTip(
        QStringLiteral("Enter Categories for this site.  See the documentation for extended information."));
    EB_CatagoriesMemo2 = memo(p, "EB_CatagoriesMemo2", 292, 86, 276, 138);
    EB_CatagoriesMemo2->setToolTip(QStringLiteral("Enter secondary categories for this site."));
    // One category per line: a wrapped line would look like two.
    EB_CatagoriesMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    EB_CatagoriesMemo2->setLineWrapMode(QPlainTextEdit::NoWrap);

    QGroupBox* type = group(p, "SiteTypeGroup", "Site Accepts:", 8, 232, 276, 54);
    EB_TypeFreeRadio = radio(type, "EB_TypeFreeRadio", "Freeware Only", 10, 24, 110);
    // The doubled ampersand shows one "&", since a single one would mark a shortcut letter.
    EB_TypeShareRadio = radio(type, "EB_TypeShareRadio", "Freeware && Shareware", 122, 24, 150);
    QGroupBox* system = group(p, "SiteSystemGroup", "Site Accepts Operating Systems of:", 292, 232, 276, 54);
    // These three radios share the group box as parent, so they are exclusive among themselves and
    // not with the site-type radios.
    EB_32BitOnly = radio(system, "EB_32BitOnly", "32 Bit Only", 10, 24, 92);
    EB_16BitOnly = radio(system, "EB_16BitOnly", "16 Bit Only", 104, 24, 92);
    EB_3216Bit = radio(system, "EB_3216Bit", "Both", 198, 24, 70);
}

void TSiteBuilderPage::createHttp() {
    QWidget* p = HTTPPostSheet;
    EB_UseHTTPPostChk = check(p, "EB_UseHTTPPostChk", "Site Uses HTTP", 8, 14, 140);
    QGroupBox* method = group(p, "MethodGroup", "Method:", 156, 2, 150, 42);
    EB_PostType_POST = radio(method, "EB_PostType_POST", "Post", 10, 18, 60);
    EB_PostType_GET = radio(method, "EB_PostType_GET", "Get", 76, 18, 60);
    EB_MatchUpFields = button(p, "EB_MatchUpFields", "Field Translations", 448, 12, 120);

    const QString urlHint = QStringLiteral("Enter the FULL URL for this HTTP Post or Get Action");
    const QString scriptHint =
        QStringLiteral("Enter the script for this POST or GET.  Right-click to get a variable list.");
    // Lays out one column at x: URL edit, caption, Test button and script memo, handing the new
    // widgets back through the reference parameters. The memo gets the page's event filter so
    // Enter can be dropped.
    const auto column = [&](int x, const char* urlName, const char* scriptCaption, const char* memoName,
                            const char* checkName, QLineEdit*& url, QPlainTextEdit*& script, QPushButton*& test) {
        label(p, "Post URL:", x, 52, 60);
        url = edit(p, urlName, x + 62, 52, 214);
        url->setToolTip(urlHint);
        label(p, scriptCaption, x, 80, 120);
        test = button(p, checkName, "Test Script", x + 196, 78, 80);
        script = memo(p, memoName, x, 106, 276, 188);
        script->setToolTip(scriptHint);
        script->installEventFilter(this);
    };
    column(8, "EB_HTTP_NewScriptURLEdit", "New Script:", "EB_NewSubmissionMemo", "EB_HTTPNew_ScriptCheck",
           EB_HTTP_NewScriptURLEdit, EB_NewSubmissionMemo, EB_HTTPNew_ScriptCheck);
    column(292, "EB_HTTP_UpdateScriptURLEdit", "Update Script:", "EB_UpdateSubmissionMemo", "EB_HTTPUpdate_ScriptCheck",
           EB_HTTP_UpdateScriptURLEdit, EB_UpdateSubmissionMemo, EB_HTTPUpdate_ScriptCheck);
}

void TSiteBuilderPage::createFtp() {
    QWidget* p = FTPUploadSheet;
    // These three check boxes share the top row of the sheet; the ZIP box has its own handler
    // because it governs the added-text choice.
    EB_UseFTPUploadChk = check(p, "EB_UseFTPUploadChk", "Site Uses FTP Uploads", 8, 8, 160);
    EB_UseZipFileChk = check(p, "EB_UseZipFileChk", "Site requires ZIP file", 176, 8, 160);
    EB_Use8x3FileName = check(p, "EB_Use8x3FileName", "Site Requires 8 + 3 Filename", 344, 8, 224);

    label(p, "FTP Server:", 8, 36, 88);
    EB_FTPServerEdit = edit(p, "EB_FTPServerEdit", 98, 36, 186);
    EB_FTPServerEdit->setToolTip(QStringLiteral("Enter the host name of the site's FTP server.  (ftp.example.com)"));
    label(p, "Remote Path:", 292, 36, 94);
    EB_RemotePathEdit = edit(p, "EB_RemotePathEdit", 388, 36, 180);
    EB_RemotePathEdit->setToolTip(QStringLiteral("Enter the remote path of the upload directory.  (/pub/incoming)"));
    label(p, "Login name:", 8, 62, 88);
    EB_LoginNameEdit = edit(p, "EB_LoginNameEdit", 98, 62, 186);
    label(p, "Login Password:", 292, 62, 94);
    EB_LoginPasswordEdit = edit(p, "EB_LoginPasswordEdit", 388, 62, 180);
    EB_LoginPasswordEdit->setToolTip(
        QStringLiteral("Enter a password for the users.  If it is an anonymous login, enter %CONTEMAIL%"));

    // These three radios are exclusive among themselves; setAddedText can still turn all of them
    // off.
    QGroupBox* added = group(p, "AddedTextGroup", "Added Text File:", 8, 88, 276, 44);
    EB_AddFileToUploadChk = radio(added, "EB_AddFileToUploadChk", "Add to Upload", 8, 19, 104);
    EB_IncludeInZipChk = radio(added, "EB_IncludeInZipChk", "Include in Zip", 113, 19, 100);
    EB_AddedTextBoth = radio(added, "EB_AddedTextBoth", "Both", 214, 19, 58);
    EB_AddedTextBoth->setToolTip(QStringLiteral("Selecting this will both Add to the upload AND include in the zip."));
    label(p, "Filename:", 292, 90, 94);
    EB_FileName = edit(p, "EB_FileName", 388, 90, 180);
    EB_FtpTlsChk = check(p, "EB_FtpTlsChk", "Server requires FTP over TLS", 292, 114, 276);
    EB_FtpTlsChk->setToolTip(QStringLiteral(
        "The upload goes over TLS (AUTH TLS) with the server's certificate checked; plain FTP is not tried."));
    EB_FileName->setToolTip(QStringLiteral("Enter the name of the added text file, for instance %APPNAME%.TXT"));

    label(p, "Text of the added file:", 8, 140, 200);
    // The default and Test buttons are not in applyEnablingRules, so they stay enabled when FTP is
    // off.
    Eb_FTPScriptDefaultBtn = button(p, "Eb_FTPScriptDefaultBtn", "Default Script", 392, 138, 88);
    Eb_FTPScriptDefaultBtn->setToolTip(
        QStringLiteral("Use Postrix's default FTP script.  This will be fine for most sites."));
    EB_FTPScriptCheck = button(p, "EB_FTPScriptCheck", "Test Script", 486, 138, 82);
    EB_FileScriptMemo = memo(p, "EB_FileScriptMemo", 8, 166, 560, 128);
}

void TSiteBuilderPage::createEmail() {
    QWidget* p = EmailSheet;
    EB_UseEmail = check(p, "EB_UseEmail", "Use E-Mail Submission", 8, 8, 200);
    EB_SendEmailCopy = check(p, "EB_SendEmailCopy", "Send Copy To Company Contact", 292, 8, 240);

    const QString defaultHint =
        QStringLiteral("Use Postrix's default E-Mail script.  This will be fine for most sites.");
    // Lays out one e-mail column at x: recipient, subject, script memo and its two buttons, which
    // are handed back through the reference parameters.
    const auto column = [&](int x, const char* toCaption, const char* toName, const char* subjectName,
                            const char* memoName, const char* defaultName, const char* checkName, QLineEdit*& to,
                            QLineEdit*& subject, QPlainTextEdit*& script, QPushButton*& byDefault, QPushButton*& test) {
        label(p, toCaption, x, 34, 276, 16);
        to = edit(p, toName, x, 50, 276);
        label(p, "Subject:", x, 76, 50);
        subject = edit(p, subjectName, x + 52, 76, 224);
        script = memo(p, memoName, x, 102, 276, 132);
        byDefault = button(p, defaultName, "Default Script", x, 238, 92);
        byDefault->setToolTip(defaultHint);
        test = button(p, checkName, "Test Script", x + 98, 238, 86);
    };
    column(8, "E-Mail New Submissions to:", "EB_EmailToEdit", "EB_EmailSubjectEdit", "EB_Email_NewSubmissionScriptMemo",
           "Eb_MailNewScriptDefaultBtn", "EB_EMailNew_ScriptCheck", EB_EmailToEdit, EB_EmailSubjectEdit,
           EB_Email_NewSubmissionScriptMemo, Eb_MailNewScriptDefaultBtn, EB_EMailNew_ScriptCheck);
    column(292, "E-Mail Updates to:", "EB_EmailToEdit_Update", "EB_EmailSubjectEdit_Update",
           "EB_Email_UpdateSubmissionScriptMemo", "Eb_MailUpdateScriptDefaultBtn", "EB_EMailUpdate_ScriptCheck",
           EB_EmailToEdit_Update, EB_EmailSubjectEdit_Update, EB_Email_UpdateSubmissionScriptMemo,
           Eb_MailUpdateScriptDefaultBtn, EB_EMailUpdate_ScriptCheck);

    // Made with zero width on purpose; the loop below gives each box its real position and width.
    EB_AttachIco = check(p, "EB_AttachIco", "Attach .Ico", 0, 272, 0);
    EB_AttachGif = check(p, "EB_AttachGif", "Attach .Gif", 0, 272, 0);
    EB_AttachScreenShot = check(p, "EB_AttachScreenShot", "Attach Screen Shot", 0, 272, 0);
    EB_AttachOther = check(p, "EB_AttachOther", "Attach Other File", 0, 272, 0);
    EB_AttachAppToEmail = check(p, "EB_AttachAppToEmail", "Attach Application", 0, 272, 0);
    // Five boxes in one row: each as wide as its caption needs, the rest of
    // the row shared out between them.
    const QList<QCheckBox*> attach{EB_AttachIco, EB_AttachGif, EB_AttachScreenShot, EB_AttachOther,
                                   EB_AttachAppToEmail};
    // Sum of the widths the captions need.
    int needed = 0;
    for (QCheckBox* c : attach)
        needed += c->sizeHint().width();
    // The spare width is split evenly: captions needing 400 in all give (568 - 400) / 5 = 33 extra
    // each, so the row runs from x = 8 to 573. If the captions need more than 568, the spare is 0.
    const int spare = std::max(0, (568 - needed) / int(attach.size()));
    int x = 8;
    for (QCheckBox* c : attach) {
        const int w = c->sizeHint().width() + spare;
        c->setGeometry(x, 272, w, 20);
        x += w;
    }
}

void TSiteBuilderPage::createBottom() {
    // Sits just below the tab widget, which ends at y = 330.
    GroupBox3 = group(this, "GroupBox3", "Byte Format", 2, 332, 584, 48);
    EB_BytesRadio = radio(GroupBox3, "EB_BytesRadio", "Bytes", 10, 20, 60);
    EB_KBytesRadio = radio(GroupBox3, "EB_KBytesRadio", "Kbytes", 74, 20, 66);
    EB_MBytesRadio = radio(GroupBox3, "EB_MBytesRadio", "Mbytes", 144, 20, 66);
    EB_AddNewSiteBtn = button(GroupBox3, "EB_AddNewSiteBtn", "New Site", 224, 17, 84);
    EB_UpdateSiteBtn = button(GroupBox3, "EB_UpdateSiteBtn", "Save Site", 312, 17, 84);
    EB_DeleteSiteBtn = button(GroupBox3, "EB_DeleteSiteBtn", "Delete Site", 400, 17, 84);
    ContributeBtn = button(GroupBox3, "ContributeBtn", "Contribute!", 488, 17, 86);
    ContributeBtn->setToolTip(QStringLiteral("Click to contribute this site to Vantorel's Postrix sites."));
    // Starts hidden; only EB_AddNewSiteBtnClick shows it, and loading an engine or emptying the
    // list hides it again.
    ContributeBtn->hide();
}

// Replaces the control's default context menu with PopupMenu1; the control is also recorded in
// variableControls_.
void TSiteBuilderPage::addVariableMenu(QWidget* control) {
    variableControls_ << control;
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint& pos) {
        // The variable goes where the user right-clicked.
        control->setFocus(Qt::PopupFocusReason);
        // A plain-text memo reports pos in its viewport's coordinates, so that is the widget it
        // must be mapped from; a line edit maps pos from itself.
        auto* area = qobject_cast<QAbstractScrollArea*>(control);
        PopupMenu1->popup(area ? area->viewport()->mapToGlobal(pos) : control->mapToGlobal(pos));
    });
}

void TSiteBuilderPage::connectHandlers() {
    // Test Script: each button expands its own memo as it stands, saved or not.
    const std::pair<QPushButton*, QPlainTextEdit*> checks[] = {
        {EB_HTTPNew_ScriptCheck, EB_NewSubmissionMemo},
        {EB_HTTPUpdate_ScriptCheck, EB_UpdateSubmissionMemo},
        {EB_FTPScriptCheck, EB_FileScriptMemo},
        {EB_EMailNew_ScriptCheck, EB_Email_NewSubmissionScriptMemo},
        {EB_EMailUpdate_ScriptCheck, EB_Email_UpdateSubmissionScriptMemo},
    };
    // The binding is copied into the capture as memo = memo, because C++17 lambdas cannot capture
    // structured bindings directly.
    for (const auto& [button, memo] : checks)
        connect(button, &QPushButton::clicked, this,
                [this, memo = memo] { ScriptCheckClick(model_, platform::memoText(*memo), this); });
    const std::tuple<QPushButton*, DefaultScriptKind, QPlainTextEdit*> defaults[] = {
        {Eb_FTPScriptDefaultBtn, DefaultScriptKind::Ftp, EB_FileScriptMemo},
        {Eb_MailNewScriptDefaultBtn, DefaultScriptKind::EmailNew, EB_Email_NewSubmissionScriptMemo},
        {Eb_MailUpdateScriptDefaultBtn, DefaultScriptKind::EmailUpdate, EB_Email_UpdateSubmissionScriptMemo},
    };
    for (const auto& [button, kind, memo] : defaults)
        connect(button, &QPushButton::clicked, this, [this, kind = kind, memo = memo] {
            // Once the default script is in the memo, the callback marks the engine as changed.
            Eb_ScriptDefaultBtnClick(model_, kind, *memo, [this] { EngineInfoChanged(); });
        });

    // activated comes only from a user choice, never from setCurrentIndex. Any other choice
    // reloads from file and discards edits not yet saved, without asking.
    connect(EB_SiteNameCombo, &QComboBox::activated, this, [this](int index) {
        // Choosing the entry that is already shown keeps its edits.
        const TEngBuild* eb = engines();
        if (eb && index == eb->SelectedIndex() && eb->Engine.siteName == EB_SiteNameCombo->currentText())
            return;
        EB_SiteNameComboChange();
    });

    // textChanged also fires on setText inside showEngine; EngineInfoChanged ignores those calls
    // while filling_ is set.
    for (QLineEdit* e : {EB_SitesWebUrlEdit, EB_HTTP_NewScriptURLEdit, EB_HTTP_UpdateScriptURLEdit, EB_FTPServerEdit,
                         EB_RemotePathEdit, EB_LoginNameEdit, EB_LoginPasswordEdit, EB_FileName, EB_EmailToEdit,
                         EB_EmailSubjectEdit, EB_EmailToEdit_Update, EB_EmailSubjectEdit_Update})
        connect(e, &QLineEdit::textChanged, this, &TSiteBuilderPage::EngineInfoChanged);
    for (QPlainTextEdit* m : {EB_CatagoriesMemo1, EB_CatagoriesMemo2, EB_NewSubmissionMemo, EB_UpdateSubmissionMemo,
                              EB_FileScriptMemo, EB_Email_NewSubmissionScriptMemo, EB_Email_UpdateSubmissionScriptMemo})
        connect(m, &QPlainTextEdit::textChanged, this, &TSiteBuilderPage::EngineInfoChanged);
    // clicked comes only from the user, so showEngine's setChecked calls never mark the engine
    // changed. GET, Include in Zip and Both are not here; they go to EB_IncludeInZipChkClick,
    // which also marks the change.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             EB_TypeFreeRadio, EB_TypeShareRadio, EB_32BitOnly, EB_16BitOnly, EB_3216Bit, EB_PostType_POST,
             EB_AddFileToUploadChk, EB_BytesRadio, EB_KBytesRadio, EB_MBytesRadio, EB_Use8x3FileName})
        connect(b, &QAbstractButton::clicked, this, &TSiteBuilderPage::EngineInfoChanged);
    // These check boxes gate other controls, so their handler re-runs applyEnablingRules before
    // marking the change.
    for (QCheckBox* c :
         {EB_UseCatagory1, EB_UseCatagory2, EB_UseHTTPPostChk, EB_UseFTPUploadChk, EB_UseEmail, EB_SendEmailCopy,
          EB_AttachIco, EB_AttachGif, EB_AttachScreenShot, EB_AttachOther, EB_AttachAppToEmail, EB_FtpTlsChk})
        connect(c, &QCheckBox::clicked, this, &TSiteBuilderPage::EB_ReactFromCheckBox);
    connect(EB_UseZipFileChk, &QCheckBox::clicked, this, &TSiteBuilderPage::EB_UseZipFileChkClick);
    // With ZIP off, picking Include in Zip or Both is turned back to Add to Upload at once.
    for (QRadioButton* r : {EB_IncludeInZipChk, EB_AddedTextBoth, EB_PostType_GET})
        connect(r, &QRadioButton::clicked, this, &TSiteBuilderPage::EB_IncludeInZipChkClick);

    connect(EB_AddNewSiteBtn, &QPushButton::clicked, this, &TSiteBuilderPage::EB_AddNewSiteBtnClick);
    connect(EB_UpdateSiteBtn, &QPushButton::clicked, this, &TSiteBuilderPage::EB_UpdateSiteBtnClick);
    connect(EB_DeleteSiteBtn, &QPushButton::clicked, this, &TSiteBuilderPage::EB_DeleteSiteBtnClick);
    connect(EB_MatchUpFields, &QPushButton::clicked, this, &TSiteBuilderPage::EB_MatchUpFieldsClick);
    connect(Mnu_Script, &QAction::triggered, this, &TSiteBuilderPage::Mnu_ScriptClick);

    // Only these controls get the variable menu; the web page URL, FTP server, recipient edits and
    // category memos keep their default context menu.
    for (QWidget* w : std::initializer_list<QWidget*>{
             EB_HTTP_NewScriptURLEdit, EB_HTTP_UpdateScriptURLEdit, EB_NewSubmissionMemo, EB_UpdateSubmissionMemo,
             EB_RemotePathEdit, EB_LoginNameEdit, EB_LoginPasswordEdit, EB_FileName, EB_FileScriptMemo,
             EB_EmailSubjectEdit, EB_EmailSubjectEdit_Update, EB_Email_NewSubmissionScriptMemo,
             EB_Email_UpdateSubmissionScriptMemo})
        addVariableMenu(w);
}

// May return null, and each caller on this page checks for that before use.
TEngBuild* TSiteBuilderPage::engines() const {
    return model_.GWide.EngBuild.get();
}

// --- Filters

bool TSiteBuilderPage::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are filtered; every other event goes to the base class.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // An HTTP script is one line of form data: Enter is dropped, while
        // pasted text keeps its line breaks.
        if ((watched == EB_NewSubmissionMemo || watched == EB_UpdateSubmissionMemo) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return true;
        // NoKeyPress: a site is chosen from the list, never typed. Keys that
        // type nothing (arrows, Tab, F4) keep working.
        if (watched == EB_SiteNameCombo && !key->text().isEmpty() && key->key() != Qt::Key_Tab &&
            key->key() != Qt::Key_Backtab)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Showing and storing the engine

void TSiteBuilderPage::setAddedText(AddedText choice) {
    // Autoexclusion is restored afterwards so the user's clicks still switch among the three
    // radios.
    QRadioButton* radios[] = {EB_AddFileToUploadChk, EB_IncludeInZipChk, EB_AddedTextBoth};
    // Exclusive radios refuse to be all off; a settings file may say so.
    for (QRadioButton* r : radios)
        r->setAutoExclusive(false);
    EB_AddFileToUploadChk->setChecked(choice == AddedText::AddToUpload);
    EB_IncludeInZipChk->setChecked(choice == AddedText::IncludeInZip);
    EB_AddedTextBoth->setChecked(choice == AddedText::Both);
    for (QRadioButton* r : radios)
        r->setAutoExclusive(true);
}

// Both is tested first. All three radios are off only after setAddedText(AddedText::None), and
// that state reads back as None.
AddedText TSiteBuilderPage::addedText() const {
    if (EB_AddedTextBoth->isChecked())
        return AddedText::Both;
    if (EB_IncludeInZipChk->isChecked())
        return AddedText::IncludeInZip;
    if (EB_AddFileToUploadChk->isChecked())
        return AddedText::AddToUpload;
    return AddedText::None;
}

// With no TEngBuild, the static default engine is shown so every control is blanked.
void TSiteBuilderPage::showEngine() {
    static const SiteEngine cleared;
    const TEngBuild* eb = engines();
    const SiteEngine& e = eb ? eb->Engine : cleared;
    // The Done guard clears filling_ on every way out, an exception included, so later edits are
    // not silently ignored.
    filling_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{filling_};

    // Each radio set shows its last choice for any value not named: a site type other than
    // FreewareOnly shows Freeware & Shareware, a system other than 32-bit or 16-bit shows Both,
    // and a byte format other than MB or KB shows Bytes.
    EB_SitesWebUrlEdit->setText(e.sitesWebUrl);
    EB_UseCatagory1->setChecked(e.useCat1);
    EB_UseCatagory2->setChecked(e.useCat2);
    EB_CatagoriesMemo1->setPlainText(categoriesToMemo(e.cat1));
    EB_CatagoriesMemo2->setPlainText(categoriesToMemo(e.cat2));
    (e.siteType == SiteType::FreewareOnly ? EB_TypeFreeRadio : EB_TypeShareRadio)->setChecked(true);
    (e.siteSystem == SiteSystem::Bit32Only   ? EB_32BitOnly
     : e.siteSystem == SiteSystem::Bit16Only ? EB_16BitOnly
                                             : EB_3216Bit)
        ->setChecked(true);

    EB_UseHTTPPostChk->setChecked(e.useHttpPost);
    (e.httpPostType == HttpMethod::Get ? EB_PostType_GET : EB_PostType_POST)->setChecked(true);
    EB_HTTP_NewScriptURLEdit->setText(e.httpNewScriptUrl);
    EB_HTTP_UpdateScriptURLEdit->setText(e.httpUpdateScriptUrl);
    EB_NewSubmissionMemo->setPlainText(toMemo(e.httpNewScript));
    EB_UpdateSubmissionMemo->setPlainText(toMemo(e.httpUpdateScript));

    EB_UseFTPUploadChk->setChecked(e.useFtpUpload);
    EB_UseZipFileChk->setChecked(e.useZipFile);
    EB_Use8x3FileName->setChecked(e.use8x3FileName);
    EB_FTPServerEdit->setText(e.ftpServer);
    EB_LoginNameEdit->setText(e.loginName);
    EB_RemotePathEdit->setText(e.remotePath);
    EB_LoginPasswordEdit->setText(e.loginPassword);
    setAddedText(e.addedText);
    EB_FileName->setText(e.ftpFileName);
    EB_FtpTlsChk->setChecked(e.ftpTls);
    EB_FileScriptMemo->setPlainText(toMemo(e.ftpScript));

    EB_UseEmail->setChecked(e.useEmail);
    EB_SendEmailCopy->setChecked(e.emailSendCopy);
    EB_AttachGif->setChecked(e.emailAttachGif);
    EB_AttachIco->setChecked(e.emailAttachIco);
    EB_AttachScreenShot->setChecked(e.emailAttachScreen);
    EB_AttachOther->setChecked(e.emailAttachOther);
    EB_AttachAppToEmail->setChecked(e.emailAttachApplication);
    EB_EmailToEdit->setText(e.emailToName);
    EB_EmailSubjectEdit->setText(e.emailSubject);
    EB_EmailToEdit_Update->setText(e.emailToNameUpdate);
    EB_EmailSubjectEdit_Update->setText(e.emailSubjectUpdate);
    EB_Email_NewSubmissionScriptMemo->setPlainText(toMemo(e.emailNewScript));
    EB_Email_UpdateSubmissionScriptMemo->setPlainText(toMemo(e.emailUpdateScript));

    (e.byteFormat == ByteFormat::Megabytes   ? EB_MBytesRadio
     : e.byteFormat == ByteFormat::Kilobytes ? EB_KBytesRadio
                                             : EB_BytesRadio)
        ->setChecked(true);

    // Long addresses show from their beginning.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setCursorPosition(0);
    // setChecked emits no clicked signal, so the enabling rules must be applied here by hand.
    applyEnablingRules();
}

// Writes the controls into Engine in memory only; nothing reaches a file until SaveEngine. Does
// nothing without a TEngBuild.
void TSiteBuilderPage::storeEngine() {
    TEngBuild* eb = engines();
    if (!eb)
        return;
    SiteEngine& e = eb->Engine;
    e.byteFormat = EB_MBytesRadio->isChecked()   ? ByteFormat::Megabytes
                   : EB_KBytesRadio->isChecked() ? ByteFormat::Kilobytes
                                                 : ByteFormat::Bytes;
    e.sitesWebUrl = EB_SitesWebUrlEdit->text();
    e.useCat1 = EB_UseCatagory1->isChecked();
    e.useCat2 = EB_UseCatagory2->isChecked();
    // The current list is passed in before it is overwritten, so an unedited memo leaves it
    // exactly as loaded.
    e.cat1 = categoriesFromMemo(EB_CatagoriesMemo1, e.cat1);
    e.cat2 = categoriesFromMemo(EB_CatagoriesMemo2, e.cat2);
    e.siteType = EB_TypeFreeRadio->isChecked() ? SiteType::FreewareOnly : SiteType::FreewareAndShareware;
    e.siteSystem = EB_32BitOnly->isChecked()   ? SiteSystem::Bit32Only
                   : EB_16BitOnly->isChecked() ? SiteSystem::Bit16Only
                                               : SiteSystem::Both;

    e.useHttpPost = EB_UseHTTPPostChk->isChecked();
    e.httpPostType = EB_PostType_GET->isChecked() ? HttpMethod::Get : HttpMethod::Post;
    e.httpNewScriptUrl = EB_HTTP_NewScriptURLEdit->text();
    e.httpUpdateScriptUrl = EB_HTTP_UpdateScriptURLEdit->text();
    e.httpNewScript = fromMemo(EB_NewSubmissionMemo);
    e.httpUpdateScript = fromMemo(EB_UpdateSubmissionMemo);

    e.useFtpUpload = EB_UseFTPUploadChk->isChecked();
    e.useZipFile = EB_UseZipFileChk->isChecked();
    e.use8x3FileName = EB_Use8x3FileName->isChecked();
    e.ftpServer = EB_FTPServerEdit->text();
    e.loginName = EB_LoginNameEdit->text();
    e.remotePath = EB_RemotePathEdit->text();
    e.loginPassword = EB_LoginPasswordEdit->text();
    e.addedText = addedText();
    e.ftpTls = EB_FtpTlsChk->isChecked();
    e.ftpFileName = EB_FileName->text();
    e.ftpScript = fromMemo(EB_FileScriptMemo);

    e.useEmail = EB_UseEmail->isChecked();
    e.emailSendCopy = EB_SendEmailCopy->isChecked();
    e.emailAttachGif = EB_AttachGif->isChecked();
    e.emailAttachIco = EB_AttachIco->isChecked();
    e.emailAttachScreen = EB_AttachScreenShot->isChecked();
    e.emailAttachOther = EB_AttachOther->isChecked();
    e.emailAttachApplication = EB_AttachAppToEmail->isChecked();
    e.emailToName = EB_EmailToEdit->text();
    e.emailSubject = EB_EmailSubjectEdit->text();
    e.emailToNameUpdate = EB_EmailToEdit_Update->text();
    e.emailSubjectUpdate = EB_EmailSubjectEdit_Update->text();
    e.emailNewScript = fromMemo(EB_Email_NewSubmissionScriptMemo);
    e.emailUpdateScript = fromMemo(EB_Email_UpdateSubmissionScriptMemo);
}

// Only enabling changes; disabled controls keep their values, and storeEngine still saves them.
// With HTTP off only the two script memos are disabled; the URLs and method stay usable.
void TSiteBuilderPage::applyEnablingRules() {
    EB_CatagoriesMemo1->setEnabled(EB_UseCatagory1->isChecked());
    EB_CatagoriesMemo2->setEnabled(EB_UseCatagory2->isChecked());

    const bool http = EB_UseHTTPPostChk->isChecked();
    EB_NewSubmissionMemo->setEnabled(http);
    EB_UpdateSubmissionMemo->setEnabled(http);

    const bool ftp = EB_UseFTPUploadChk->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{EB_UseZipFileChk, EB_Use8x3FileName, EB_FTPServerEdit,
                                                      EB_LoginNameEdit, EB_RemotePathEdit, EB_LoginPasswordEdit,
                                                      EB_AddFileToUploadChk, EB_IncludeInZipChk, EB_AddedTextBoth,
                                                      EB_FileName, EB_FileScriptMemo, EB_FtpTlsChk})
        w->setEnabled(ftp);

    const bool mail = EB_UseEmail->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             EB_EmailToEdit, EB_EmailToEdit_Update, EB_EmailSubjectEdit, EB_EmailSubjectEdit_Update,
             EB_Email_NewSubmissionScriptMemo, EB_Email_UpdateSubmissionScriptMemo, EB_SendEmailCopy, EB_AttachIco,
             EB_AttachGif, EB_AttachScreenShot, EB_AttachOther, EB_AttachAppToEmail})
        w->setEnabled(mail);
}

// --- Lists

void TSiteBuilderPage::refreshLists() {
    // The visible combo takes TEngBuild's selection; with no engine object all three are emptied
    // and none is selected.
    const TEngBuild* eb = engines();
    fillList(EB_SiteNameCombo, eb ? eb->EngineList() : QStringList(), eb ? eb->SelectedIndex() : -1);
    fillList(EB_UserSiteNameCombo, eb ? eb->UserSites() : QStringList(), -1);
    fillList(EB_VantorelSiteNameCombo, eb ? eb->MakerSites() : QStringList(), -1);
}

// Reads the list files, then installs the delete callback and fills the combos.
void TSiteBuilderPage::loadSiteLists() {
    if (TEngBuild* eb = engines()) {
        eb->LoadSiteLists();
        siteListsLoaded();
    }
}

void TSiteBuilderPage::selectEngine(const QString& site) {
    TEngBuild* eb = engines();
    if (!eb)
        return;
    // By name, not by position, with the list's own entry as the check: an
    // engine without a settings file has no grid row, so positions differ.
    int index = eb->IndexOfSite(site);
    // IndexOfSite indexes the engine list that the combo was filled from, so the two normally
    // agree. If the combo's text there differs, the combo is searched instead.
    if (index < 0 || EB_SiteNameCombo->itemText(index) != site)
        index = EB_SiteNameCombo->findText(site, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    {
        // One load, by the handler below, whatever the combo's own signals do.
        const QSignalBlocker quiet(EB_SiteNameCombo);
        // Unlike a user choice, this always reloads, even when site is already the one shown.
        EB_SiteNameCombo->setCurrentIndex(index);
    }
    EB_SiteNameComboChange();
}

// Must run after each list load so that DeleteEngine's follow-up selection goes through the same
// path as a choice in the combo.
void TSiteBuilderPage::siteListsLoaded() {
    if (TEngBuild* eb = engines()) {
        // Deleting an engine selects and loads the first one as a choice in
        // the list would.
        eb->LoadSelected = [this](int index) {
            // DeleteEngine has already changed the list, and index refers to the new one, so the
            // combo is refilled before it is set.
            refreshLists();
            EB_SiteNameCombo->setCurrentIndex(index);
            EB_SiteNameComboChange();
        };
    }
    refreshLists();
}

// --- Handlers

void TSiteBuilderPage::EB_SiteNameComboChange() {
    // The selection is recorded before loading, so TEngBuild and the combo agree. Loading the
    // combo's text (empty when nothing is selected) and showing it makes the controls equal the
    // file, so the engine counts as saved.
    TEngBuild* eb = engines();
    if (!eb)
        return;
    // The busy cursor lasts until the handler returns.
    platform::BusyCursor busy;
    ContributeBtn->hide();
    eb->SelectIndex(EB_SiteNameCombo->currentIndex());
    eb->LoadEngine(EB_SiteNameCombo->currentText());
    showEngine();
    model_.EngineSaved = true;
}

// Edits made by showEngine itself do not count as changes.
void TSiteBuilderPage::EngineInfoChanged() {
    if (filling_)
        return;
    model_.EngineSaved = false;
}

void TSiteBuilderPage::EB_ReactFromCheckBox() {
    applyEnablingRules();
    EngineInfoChanged();
}

// Turning ZIP off sets the added-text choice back to Add to Upload.
void TSiteBuilderPage::EB_UseZipFileChkClick() {
    EngineInfoChanged();
    if (!EB_UseZipFileChk->isChecked())
        setAddedText(AddedText::AddToUpload);
}

void TSiteBuilderPage::EB_IncludeInZipChkClick() {
    EngineInfoChanged();
    if (!EB_UseZipFileChk->isChecked())
        setAddedText(AddedText::AddToUpload);
}

// The dialog is cleared before each round. Cancel or an empty text ends the loop with nothing
// created; a whitespace-only name reaches CreateEngine, is refused, and the dialog is shown again.
void TSiteBuilderPage::EB_AddNewSiteBtnClick() {
    TEngBuild* eb = engines();
    if (!eb)
        return;
    TSiteEntryFrm dialog(window());
    dialog.setWindowTitle(QStringLiteral("New Site Name:"));
    for (;;) {
        dialog.Edit1->clear();
        if (model_.dialogs().runModal(dialog) != QDialog::Accepted || dialog.Edit1->text().isEmpty())
            return;
        // A refused name (a duplicate, one that cannot be a file name, or
        // blanks only) asks again.
        if (eb->CreateEngine(dialog.Edit1->text()))
            break;
    }
    // CreateEngine has selected the new entry, so the refill shows it as current.
    refreshLists();
    eb->Engine.clear();
    // The engine is cleared, then named as the engine list holds the entry rather than as the
    // dialog's text reads.
    eb->Engine.siteName = eb->SelectedSite();
    showEngine();
    model_.EngineSaved = false;
    // The blank engine is written at once so that its files exist; EngineSaved stays false, so it
    // is still shown as unsaved. SaveEngine may throw platform::FileError, and that skips the
    // steps below.
    eb->SaveEngine();
    ContributeBtn->show();
    // The grid follows the engine list, so that a row and an entry of the
    // same position stay the same engine.
    emit model_.enginesChanged();
}

// Save copies the controls into Engine, writes it, and tells the grid.
void TSiteBuilderPage::EB_UpdateSiteBtnClick() {
    TEngBuild* eb = engines();
    // The controls hold the engine that was loaded last: it is saved under
    // that name, whatever the list shows.
    if (!eb || eb->Engine.siteName.isEmpty())
        return;
    {
        platform::BusyCursor busy;
        storeEngine();
        eb->SaveEngine();
        emit model_.enginesChanged();
    }
    // EngineSaved is set only when SaveEngine returned without throwing; a FileError leaves the
    // engine marked as unsaved.
    model_.EngineSaved = true;
}

// Asks first, with a beep. After the delete, DeleteEngine's call to LoadSelected has loaded the
// first remaining engine.
void TSiteBuilderPage::EB_DeleteSiteBtnClick() {
    TEngBuild* eb = engines();
    if (!eb || eb->Engine.siteName.isEmpty())
        return;
    model_.dialogs().beep();
    if (model_.dialogs().yesNo(QStringLiteral("Delete This Site ?")) != platform::Dialogs::Answer::Yes)
        return;
    platform::BusyCursor busy;
    // The engine leaves the lists even when a list file cannot be written:
    // the page and the grid follow before the error is shown.
    std::exception_ptr failure;
    try {
        // The captured exception is rethrown only after the combo, the page and the grid reflect
        // the deletion.
        eb->DeleteEngine(eb->Engine.siteName);
    } catch (...) {
        failure = std::current_exception();
    }
    refreshLists();
    if (eb->EngineList().isEmpty()) {
        // Nothing is left to show or to save.
        showEngine();
        ContributeBtn->hide();
        model_.EngineSaved = true;
    }
    emit model_.enginesChanged();
    if (failure)
        std::rethrow_exception(failure);
}

// Edits the program-wide field translations in memory; SaveEngine writes them.
void TSiteBuilderPage::EB_MatchUpFieldsClick() {
    TEngBuild* eb = engines();
    if (!eb)
        return;
    FieldTranslations& translations = eb->Translations;
    // This cursor is set by hand, not by a scoped guard, so it must be restored before the modal
    // dialog runs.
    platform::setBusyCursor();
    TMatchUpFrm form(window());
    // Without the three Windows words the translations were never set: the
    // dialog then offers the fixed words.
    if (!translations.value(Translation::Windows95).isEmpty() &&
        !translations.value(Translation::WindowsNT).isEmpty() &&
        !translations.value(Translation::Windows95NT).isEmpty())
        form.fill(translations);
    // No hourglass over a dialog that waits for typing.
    platform::setDefaultCursor();
    model_.dialogs().runModal(form);
    // runModal's result is not checked: store runs after every close of the dialog.
    form.store(translations);
}

// The same variable form is reused: if it is already open it is brought to the front and given
// focus.
void TSiteBuilderPage::Mnu_ScriptClick() {
    VarsForm->show();
    VarsForm->raise();
    VarsForm->activateWindow();
}
