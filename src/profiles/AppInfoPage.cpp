/*
 * Shows a three-tab Qt page for editing one application's profile and keeps it in step with files
 * in the workspace's data directory. Each field of keys_ maps to a key of the APPINFO section of
 * an INI file named after the application; the two memos live in their own side files. LoadApp
 * fills the fields from those files, and SaveApp writes them back together with the company page's
 * values, any list entries still pending and any imported PAD text. Every field edit clears
 * model_.AppSaved, and saving or answering No sets it again. Rows chosen by code are set under
 * selecting_, so that only the user's own clicks reach AppNameClick.
 */
#include "platform/Cursor.h"
#include "AppInfoPage.h"

#include "CompanyInfoPage.h"
#include "FieldFilter.h"
#include "NameEntry.h"
#include "PageSupport.h"
#include "ProfileRules.h"
#include "platform/FileOps.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/MemoText.h"
#include "platform/TextFile.h"
#include "model/Workspace.h"
#include "platform/TextHelpers.h"
#include "selection/RunOutcomes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

using profiles::FieldFilter;
using profiles::TypedKeys;

namespace {

// Section names used in the profile file: APPINFO holds every key of keys_, and COMPANY receives
// the company page's values on each save.
const QString AppSection = QStringLiteral("APPINFO");
const QString CompanySection = QStringLiteral("COMPANY");
// The name key is never read into a field. LoadApp and showImportedApp skip it, and SaveApp and
// profileValues write the list's current name under it instead.
const QString NameKey = QStringLiteral("NAME");

// Pixel heights shared by the one-line fields and the captions on all three sheets.
constexpr int EditHeight = 22, LabelHeight = 16;

// Marks an item that only holds a text read from a profile that is none of
// the box's own choices.
constexpr int ForeignChoice = Qt::UserRole + 1;

// Reads a keys_ field as text: a line edit's text, a combo box's shown text, and an empty string
// for any other widget, such as the AppName list. That is why the NAME key is handled apart.
QString valueOf(const QWidget* field) {
    if (auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    if (auto* box = qobject_cast<const QComboBox*>(field))
        return box->currentText();
    return {};
}

// A choice box takes the stored text, also a text that is not one of its items.
void setChoice(QComboBox* box, const QString& text) {
    // Removes foreign items left from earlier profiles, except one whose text is the one about to
    // be set. A box therefore never holds more than one foreign item, however many profiles are
    // loaded in turn.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemData(i, ForeignChoice).toBool() && box->itemText(i) != text)
            box->removeItem(i);
    // An empty stored value shows no choice at all rather than the first item. This matches the
    // way addChoice starts each box.
    if (text.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // The match is exact and case-sensitive. For example, "shareware" read from a profile does not
    // select "Shareware"; it is added as a foreign item, so it is saved back unchanged.
    int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
        // Tags the added item so that the next setChoice on this box can find it and remove it.
        box->setItemData(index, true, ForeignChoice);
    }
    box->setCurrentIndex(index);
}

// Writes text into a line edit or a combo box; any other widget is left alone, mirroring valueOf.
void setValue(QWidget* field, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(field))
        setChoice(box, text);
}

using platform::files::NameKind;

// A name is usable when invalidNameReason gives no reason for it. It is checked before files named
// after an application are read or deleted.
bool usableName(const QString& name, NameKind kind) {
    return platform::files::invalidNameReason(name, kind).isEmpty();
}

// A memo's file larger than this is not loaded: one long line of it would
// keep the window busy for many seconds and take gigabytes to lay out.
constexpr qint64 MaxMemoFileBytes = 1 << 20;

// Outcome of loadMemo. On Missing the memo's text is left as it was; on TooLarge the memo is
// emptied and made read-only.
enum class MemoLoad { Missing, Loaded, TooLarge };

// 1 << 20 is 1048576 bytes, so a 2000000-byte description is TooLarge and never read. Only a file
// at or under that size is read line by line.
MemoLoad loadMemo(QPlainTextEdit* memo, const QString& path) {
    if (platform::files::fileSize(path) > MaxMemoFileBytes) {
        memo->clear();
        // Read-only: saving the profile must not replace the file with the empty memo.
        memo->setReadOnly(true);
        return MemoLoad::TooLarge;
    }
    QStringList lines;
    if (!platform::text::readLinesIfExists(path, lines))
        return MemoLoad::Missing;
    // Joins the read lines with line feeds, the form the memo shows.
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    return MemoLoad::Loaded;
}

// A memo is read-only only after loadMemo has met a too-large file. Skipping it keeps that file on
// disk as it is.
void saveMemo(const QPlainTextEdit* memo, const QString& path) {
    if (!memo->isReadOnly())
        platform::text::writeLines(path, platform::memoLines(*memo));
}

} // namespace

// Builds the sheets and fields first, then keys_ and the signal connections. Those last steps rely
// on the field pointers that the create methods assign.
TAppInfoPage::TAppInfoPage(Workspace& model, TCompanyInfoPage& company, QWidget* parent)
    : QWidget(parent), model_(model), company_(company) {
    setObjectName(QStringLiteral("AppInfoSheet"));
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setGeometry(2, 2, 586, 378);
    GeneralSheet = new QWidget;
    GeneralSheet->setObjectName(QStringLiteral("GeneralSheet"));
    LocationsSheet = new QWidget;
    LocationsSheet->setObjectName(QStringLiteral("LocationsSheet"));
    DescriptionSheet = new QWidget;
    DescriptionSheet->setObjectName(QStringLiteral("DescriptionSheet"));
    PageControl2->addTab(GeneralSheet, QStringLiteral("General"));
    PageControl2->addTab(LocationsSheet, QStringLiteral("Locations"));
    PageControl2->addTab(DescriptionSheet, QStringLiteral("Description"));

    createGeneral();
    createLocations();
    createDescription();
    // Only the General sheet's buttons, with the empty suffix, are stored in the button members.
    // The other two sheets get copies named with the suffix "2" or "3", which run the same
    // handlers.
    addAppButtons(GeneralSheet, QString());
    addAppButtons(LocationsSheet, QStringLiteral("2"));
    addAppButtons(DescriptionSheet, QStringLiteral("3"));

    // Pairs each profile key with its field for LoadApp, SaveApp, profileValues and
    // showImportedApp. specreq and the two memos have no key here: the memos use side files and
    // specreq is never stored.
    keys_ = {{QStringLiteral("FILENAME"), filename},
             {NameKey, AppName},
             {QStringLiteral("8CHAR"), char8name},
             {QStringLiteral("VERSION"), version},
             {QStringLiteral("DAY"), day},
             {QStringLiteral("MONTH"), month},
             {QStringLiteral("YEAR"), year},
             {QStringLiteral("PLATFORM"), platforms},
             {QStringLiteral("DSTATUS"), diststatus},
             {QStringLiteral("SIZE32"), bytesize32},
             {QStringLiteral("INSTSIZE32"), instsize32},
             {QStringLiteral("SIZE16"), bytesize16},
             {QStringLiteral("INSTSIZE16"), instsize16},
             {QStringLiteral("PRICE"), price},
             {QStringLiteral("STATUS"), status},
             {QStringLiteral("EVAL"), eval},
             {QStringLiteral("XDATE"), expiredate},
             {QStringLiteral("XDAYS"), expireafter},
             {QStringLiteral("installer"), installer},
             {QStringLiteral("APPURL"), appurl},
             {QStringLiteral("DL1_32"), dl1_32},
             {QStringLiteral("DL2_32"), dl2_32},
             {QStringLiteral("DL3_32"), dl3_32},
             {QStringLiteral("DL4_32"), dl4_32},
             {QStringLiteral("DL1_16"), dl1_16},
             {QStringLiteral("DL2_16"), dl2_16},
             {QStringLiteral("DL3_16"), dl3_16},
             {QStringLiteral("DL4_16"), dl4_16},
             {QStringLiteral("SHOT"), screenshot},
             {QStringLiteral("GIF"), URLGifEdit},
             {QStringLiteral("ICO"), URLIcoEdit},
             {QStringLiteral("PATH"), localpath},
             {QStringLiteral("ICOPATH"), IcoFileEdit},
             {QStringLiteral("GIFPATH"), GifFileEdit},
             {QStringLiteral("SCREENPATH"), ScreenShotEdit},
             {QStringLiteral("OTHERPATH"), OtherFileEdit},
             {QStringLiteral("SHORTDESC"), shortdesc}};

    // Every change of a field counts as an edit, also the changes of loading.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &TAppInfoPage::markChanged);
    // Combo boxes report through currentTextChanged, which also fires when setChoice adds and
    // selects a foreign item during loading.
    for (QComboBox* box : {platforms, diststatus, status, installer})
        connect(box, &QComboBox::currentTextChanged, this, &TAppInfoPage::markChanged);
    // Memo edits count too, so a description typed or wrapped also leaves the application unsaved.
    for (QPlainTextEdit* memo : {longdesc, NotesToReviewer})
        connect(memo, &QPlainTextEdit::textChanged, this, &TAppInfoPage::markChanged);

    // Reacts only to changes made by the user with a row still current. Clearing the list gives a
    // null current item and is ignored. The previous row is passed along so that AppNameClick can
    // return to it.
    connect(AppName, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem* previous) {
                if (!selecting_ && current)
                    profiles::runHandler(model_.dialogs(), [this, previous] { AppNameClick(AppName->row(previous)); });
            });
}

// Adds a caption to the sheet at a fixed position and returns it. Most callers drop the result;
// ldatel keeps it.
QLabel* TAppInfoPage::addLabel(QWidget* sheet, const char* name, const QString& caption, const QRect& geometry) {
    auto* label = new QLabel(caption, sheet);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

// A maxLength of zero or less keeps QLineEdit's own limit. The limits used here are 16 for
// filename, 8 for char8name, 2 for each date part and 46 for shortdesc.
QLineEdit* TAppInfoPage::addEdit(QWidget* sheet, const char* name, const QRect& geometry, int maxLength) {
    auto* edit = new QLineEdit(sheet);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// The box starts with no current item. The filter is installed with TypedKeys::None on both the
// box and its popup view, so the list part gets the same handling as the box.
QComboBox* TAppInfoPage::addChoice(QWidget* sheet, const char* name, const QRect& geometry, const QStringList& items) {
    auto* box = new QComboBox(sheet);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->addItems(items);
    box->setCurrentIndex(-1);
    FieldFilter::install(box, TypedKeys::None, model_.dialogs());
    FieldFilter::install(box->view(), TypedKeys::None, model_.dialogs());
    return box;
}

// Fills the field only when the dialog returns a path; an empty result, such as a cancel, keeps
// the old text. The strings are captured by value, so they stay valid after this call.
QToolButton* TAppInfoPage::addBrowse(QWidget* sheet, const char* name, const QRect& geometry, QLineEdit* field,
                                     const QString& title, const QString& filter, const QString& defaultExtension) {
    auto* button = new QToolButton(sheet);
    button->setText(QStringLiteral("..."));
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    connect(button, &QToolButton::clicked, this, [this, field, title, filter, defaultExtension] {
        const QString path = model_.dialogs().openFile(title, filter, defaultExtension);
        if (!path.isEmpty())
            field->setText(path);
    });
    return button;
}

// Places the import button at x 6 and the three application buttons at x 222, 344 and 466. Each is
// 116 wide with a 6-pixel gap, all on the row at y 320.
void TAppInfoPage::addAppButtons(QWidget* sheet, const QString& suffix) {
    struct Button {
        const char* name;
        const char* caption;
        void (TAppInfoPage::*handler)();
        QPushButton** member;
    };
    const Button buttons[] = {{"NewAppBtn", "New Application", &TAppInfoPage::NewApplication, &NewAppBtn},
                              {"DeleteAppBtn", "Delete Application", &TAppInfoPage::DeleteApplication, &DeleteAppBtn},
                              {"SaveAppBtn", "Save Application", &TAppInfoPage::SaveAppBtnClick, &SaveAppBtn}};
    auto* import = new QPushButton(QStringLiteral("Import PAD File..."), sheet);
    import->setObjectName(QStringLiteral("ImportPadBtn") + suffix);
    import->setGeometry(6, 320, 150, 26);
    connect(import, &QPushButton::clicked, this, [this] {
        // ImportPad is a callback that may be unset, in which case a click does nothing.
        if (ImportPad)
            profiles::runHandler(model_.dialogs(), [this] { ImportPad(); });
    });
    if (suffix.isEmpty())
        ImportPadBtn = import;
    int x = 222;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), sheet);
        button->setObjectName(QLatin1String(b.name) + suffix);
        button->setGeometry(x, 320, 116, 26);
        x += 122;
        // Copies the member-function pointer out of the local array before the lambda captures it,
        // because the array is gone once this method returns.
        const auto handler = b.handler;
        connect(button, &QPushButton::clicked, this,
                [this, handler] { profiles::runHandler(model_.dialogs(), [this, handler] { (this->*handler)(); }); });
        if (suffix.isEmpty())
            *b.member = button;
    }
}

// Lays out the General sheet: the application list on the left and the identity, date, platform,
// size, price and expiry fields beside and below it.
void TAppInfoPage::createGeneral() {
    QWidget* s = GeneralSheet;
    addLabel(s, "AppNameLbl", QStringLiteral("Application Name:"), {6, 4, 150, LabelHeight});
    AppName = new QListWidget(s);
    AppName->setObjectName(QStringLiteral("AppName"));
    AppName->setGeometry(6, 20, 150, 120);
    AppName->setSelectionMode(QAbstractItemView::SingleSelection);
    FieldFilter::install(AppName, TypedKeys::None, model_.dialogs());

    addLabel(s, "filenameLbl", QStringLiteral("Application Filename"), {166, 4, 140, LabelHeight});
    filename = addEdit(s, "filename", {166, 20, 140, EditHeight}, 16);
    addLabel(s, "char8nameLbl", QStringLiteral("8 Character Name:"), {314, 4, 108, LabelHeight});
    char8name = addEdit(s, "char8name", {314, 20, 104, EditHeight}, 8);
    char8name->setToolTip(QStringLiteral(
        "Some site such as Simtel and Winsite require an 8 + 3 filename for the upload.  The file created, zipped "
        "and uploaded will be the name you enter here plus '.zip'."));
    // Typed keys are not restricted by the filter, but CheckShortName is given to it as the
    // callback that checks the whole text.
    FieldFilter::install(char8name, TypedKeys::Any, model_.dialogs(),
                         [this] { profiles::runHandler(model_.dialogs(), [this] { CheckShortName(); }); });
    addLabel(s, "versionLbl", QStringLiteral("Version"), {424, 4, 80, LabelHeight});
    version = addEdit(s, "version", {424, 20, 80, EditHeight});

    addLabel(s, "dayLbl", QStringLiteral("Day"), {166, 48, 34, LabelHeight});
    day = addEdit(s, "day", {166, 64, 34, EditHeight}, 2);
    addLabel(s, "monthLbl", QStringLiteral("Release Month:"), {206, 48, 94, LabelHeight});
    month = addEdit(s, "month", {206, 64, 34, EditHeight}, 2);
    addLabel(s, "yearLbl", QStringLiteral("Year"), {314, 48, 34, LabelHeight});
    year = addEdit(s, "year", {314, 64, 34, EditHeight}, 2);
    // A caption with no fixed text: BuildLongReleaseDate writes the date built from day, month and
    // year into it, in bold.
    ldatel = addLabel(s, "ldatel", QString(), {356, 64, 160, EditHeight});
    QFont bold = ldatel->font();
    bold.setBold(true);
    ldatel->setFont(bold);
    // Each date part accepts digits only and rebuilds the long date through the filter's callback,
    // so ldatel follows every change.
    for (QLineEdit* date : {day, month, year})
        FieldFilter::install(date, TypedKeys::DigitsOnly, model_.dialogs(),
                             [this] { profiles::runHandler(model_.dialogs(), [this] { BuildLongReleaseDate(); }); });

    addLabel(s, "platformsLbl", QStringLiteral("Platform(s)"), {166, 92, 142, LabelHeight});
    platforms = addChoice(s, "platforms", {166, 108, 142, EditHeight},
                          {QStringLiteral("Windows 3.1"), QStringLiteral("Windows 95"), QStringLiteral("Windows NT"),
                           QStringLiteral("Windows 95 and NT")});
    addLabel(s, "diststatusLbl", QStringLiteral("Submitted By:"), {314, 92, 104, LabelHeight});
    diststatus = addChoice(
        s, "diststatus", {314, 108, 104, EditHeight},
        {QStringLiteral("Author"), QStringLiteral("Distributor"), QStringLiteral("Dealer"), QStringLiteral("User")});
    addLabel(s, "installerLbl", QStringLiteral("Install/Uninstall"), {424, 92, 156, LabelHeight});
    installer = addChoice(s, "installer", {424, 108, 156, EditHeight},
                          {QStringLiteral("No Install Feature"), QStringLiteral("Install Feature Only"),
                           QStringLiteral("Uninstall Feature Only"), QStringLiteral("Install/Uninstall")});

    addLabel(s, "bytesize32Lbl", QStringLiteral("32 Bit File Size"), {6, 148, 104, LabelHeight});
    bytesize32 = addEdit(s, "bytesize32", {6, 164, 104, EditHeight});
    addLabel(s, "instsize32Lbl", QStringLiteral("Installed Size:"), {116, 148, 104, LabelHeight});
    instsize32 = addEdit(s, "instsize32", {116, 164, 104, EditHeight});
    addLabel(s, "bytesize16Lbl", QStringLiteral("16 Bit File Size"), {226, 148, 104, LabelHeight});
    bytesize16 = addEdit(s, "bytesize16", {226, 164, 104, EditHeight});
    addLabel(s, "instsize16Lbl", QStringLiteral("Installed Size:"), {336, 148, 104, LabelHeight});
    instsize16 = addEdit(s, "instsize16", {336, 164, 104, EditHeight});
    // The four size fields accept digits only.
    for (QLineEdit* size : {bytesize32, instsize32, bytesize16, instsize16})
        FieldFilter::install(size, TypedKeys::DigitsOnly, model_.dialogs());
    addLabel(s, "priceLbl", QStringLiteral("Price: $"), {446, 148, 80, LabelHeight});
    price = addEdit(s, "price", {446, 164, 80, EditHeight});
    // The price field has NoDollar, as the caption already shows the currency sign.
    FieldFilter::install(price, TypedKeys::NoDollar, model_.dialogs());

    addLabel(s, "statusLbl", QStringLiteral("Status"), {6, 192, 150, LabelHeight});
    status = addChoice(s, "status", {6, 208, 150, EditHeight},
                       {QStringLiteral("Feature Limit Demo"), QStringLiteral("Time Limit Demo"),
                        QStringLiteral("Public Domain"), QStringLiteral("Freeware"), QStringLiteral("Shareware"),
                        QStringLiteral("Beta")});
    addLabel(s, "evalLbl", QStringLiteral("Evaluation Period"), {166, 192, 140, LabelHeight});
    eval = addEdit(s, "eval", {166, 208, 140, EditHeight});
    addLabel(s, "expiredateLbl", QStringLiteral("Expiration Date (day-month-year):"), {314, 192, 210, LabelHeight});
    expiredate = addEdit(s, "expiredate", {314, 208, 130, EditHeight});

    addLabel(s, "expireafterLbl", QStringLiteral("Expires After:"), {6, 240, 84, EditHeight});
    expireafter = addEdit(s, "expireafter", {92, 240, 64, EditHeight});
    addLabel(s, "expireafterDaysLbl", QStringLiteral("Days"), {162, 240, 40, EditHeight});

    addLabel(s, "specreqLbl", QStringLiteral("Special Requirements:"), {6, 270, 200, LabelHeight});
    specreq = addEdit(s, "specreq", {6, 286, 570, EditHeight});
    // Not kept in any file: it starts as "None" with every run of the program.
    specreq->setText(QStringLiteral("None"));
}

// Lays out the Locations sheet: one info URL, two groups of four download URLs, three image URLs,
// the local archive path and four attachment paths with browse buttons.
void TAppInfoPage::createLocations() {
    QWidget* s = LocationsSheet;
    constexpr int LabelX = 6, LabelWidth = 170, FieldX = 178, FieldWidth = 398;
    addLabel(s, "appurlLbl", QStringLiteral("Application Info URL"), {LabelX, 4, LabelWidth, EditHeight});
    appurl = addEdit(s, "appurl", {FieldX, 4, FieldWidth, EditHeight});

    // Builds a group of four labelled edits starting at y 20 and 24 pixels apart, so URL#4 sits at
    // y 92, and returns them in order. Each label's object name is the edit's name plus "Lbl".
    auto downloads = [this, s](const char* name, const QString& caption, int x, const char* const names[4]) {
        auto* group = new QGroupBox(caption, s);
        group->setObjectName(QLatin1String(name));
        group->setGeometry(x, 30, 282, 118);
        QList<QLineEdit*> edits;
        for (int i = 0; i < 4; ++i) {
            const int y = 20 + 24 * i;
            addLabel(group, (QByteArray(names[i]) + "Lbl").constData(), QStringLiteral("URL#%1:").arg(i + 1),
                     {8, y, 46, EditHeight});
            edits << addEdit(group, names[i], {56, y, 218, EditHeight});
        }
        return edits;
    };
    const char* const names32[4] = {"dl1_32", "dl2_32", "dl3_32", "dl4_32"};
    const char* const names16[4] = {"dl1_16", "dl2_16", "dl3_16", "dl4_16"};
    const QList<QLineEdit*> dl32 =
        downloads("Download32Group", QStringLiteral("32 Bit Download Locations:"), 6, names32);
    const QList<QLineEdit*> dl16 =
        downloads("Download16Group", QStringLiteral("16 Bit Download Locations:"), 294, names16);
    // Each list holds exactly four edits, so indexes 0 to 3 are in range.
    dl1_32 = dl32[0], dl2_32 = dl32[1], dl3_32 = dl32[2], dl4_32 = dl32[3];
    dl1_16 = dl16[0], dl2_16 = dl16[1], dl3_16 = dl16[2], dl4_16 = dl16[3];

    addLabel(s, "screenshotLbl", QStringLiteral("URL Location of ScreenShot"), {LabelX, 154, LabelWidth, EditHeight});
    screenshot = addEdit(s, "screenshot", {FieldX, 154, FieldWidth, EditHeight});
    addLabel(s, "URLGifEditLbl", QStringLiteral("URL Location of .GIF Icon"), {LabelX, 178, LabelWidth, EditHeight});
    URLGifEdit = addEdit(s, "URLGifEdit", {FieldX, 178, FieldWidth, EditHeight});
    addLabel(s, "URLIcoEditLbl", QStringLiteral("URL Location of .ICO Icon"), {LabelX, 202, LabelWidth, EditHeight});
    URLIcoEdit = addEdit(s, "URLIcoEdit", {FieldX, 202, FieldWidth, EditHeight});
    // Every URL field takes the NoSpace filter; the local path fields below do not.
    for (QLineEdit* url :
         {appurl, dl1_32, dl2_32, dl3_32, dl4_32, dl1_16, dl2_16, dl3_16, dl4_16, screenshot, URLGifEdit, URLIcoEdit})
        FieldFilter::install(url, TypedKeys::NoSpace, model_.dialogs());

    addLabel(s, "localpathLbl", QStringLiteral("Full Local Path to File Archive"),
             {LabelX, 228, LabelWidth, EditHeight});
    // Narrowed by 30 pixels to make room for the 26-wide browse button at the right end: 178 + 398
    // - 26 puts it at x 550.
    localpath = addEdit(s, "localpath", {FieldX, 228, FieldWidth - 30, EditHeight});
    LocalPathbrowsebtn =
        addBrowse(s, "LocalPathbrowsebtn", {FieldX + FieldWidth - 26, 228, 26, EditHeight}, localpath,
                  QStringLiteral("Select your program"), QStringLiteral("Programs|*.ZIP;*.EXE"), QStringLiteral("EXE"));

    AttachmentsGroup = new QGroupBox(QStringLiteral("Local Paths to E-Mail Attachments:"), s);
    AttachmentsGroup->setObjectName(QStringLiteral("AttachmentsGroup"));
    AttachmentsGroup->setGeometry(6, 252, 570, 66);
    QWidget* g = AttachmentsGroup;
    struct Attachment {
        const char* label;
        const char* caption;
        const char* edit;
        const char* button;
        const char* title;
        const char* filter;
        const char* extension;
        QLineEdit** field;
        QToolButton** browse;
    };
    // One row per attachment, giving the object names, dialog title, filter and default extension
    // for each. The member pointers receive the created edit and button.
    const Attachment attachments[] = {
        {"IcoFileEditLbl", ".Ico Icon:", "IcoFileEdit", "IciFileBrowse", "Select Icon File", "Icons|*.ICO", "ICO",
         &IcoFileEdit, &IciFileBrowse},
        {"GifFileEditLbl", "Gif Icon:", "GifFileEdit", "GifFileBrowse", "Select Gif File", "Gifs|*.GIF", "GIF",
         &GifFileEdit, &GifFileBrowse},
        {"ScreenShotEditLbl", "Screen Shot:", "ScreenShotEdit", "ScreenShotBrowse", "Select File", "ScreenShots|*.*",
         "", &ScreenShotEdit, &ScreenShotBrowse},
        {"OtherFileEditLbl", "Other File:", "OtherFileEdit", "OtherFileBrowse", "Select File", "Files|*.*", "",
         &OtherFileEdit, &OtherFileBrowse},
    };
    // Two attachments per row. Even i goes to x 8 and odd i to x 290; i 0 and 1 go to y 18, and i
    // 2 and 3 to y 42. The edit follows at x + 74 and the button at x + 246.
    for (int i = 0; i < 4; ++i) {
        const Attachment& a = attachments[i];
        const int x = i % 2 == 0 ? 8 : 290;
        const int y = i < 2 ? 18 : 42;
        addLabel(g, a.label, QString::fromUtf8(a.caption), {x, y, 72, EditHeight});
        *a.field = addEdit(g, a.edit, {x + 74, y, 170, EditHeight});
        *a.browse = addBrowse(g, a.button, {x + 246, y, 26, EditHeight}, *a.field, QString::fromUtf8(a.title),
                              QString::fromUtf8(a.filter), QString::fromUtf8(a.extension));
    }
}

// Lays out the Description sheet: the short description line and two memos, all filtered with
// NoDollar.
void TAppInfoPage::createDescription() {
    QWidget* s = DescriptionSheet;
    addLabel(s, "shortdescLbl", QStringLiteral("Short Description:"), {6, 4, 200, LabelHeight});
    shortdesc = addEdit(s, "shortdesc", {6, 20, 340, EditHeight}, 46);
    addLabel(s, "longdescLbl", QStringLiteral("Long Description"), {6, 48, 200, LabelHeight});
    longdesc = new QPlainTextEdit(s);
    longdesc->setObjectName(QStringLiteral("longdesc"));
    longdesc->setGeometry(6, 64, 570, 146);
    longdesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addLabel(s, "NotesToReviewerLbl",
             QStringLiteral("Notes to reviewer if applicable.  (Reg code offer, Version Update Changes, etc.)"),
             {6, 216, 570, LabelHeight});
    NotesToReviewer = new QPlainTextEdit(s);
    NotesToReviewer->setObjectName(QStringLiteral("NotesToReviewer"));
    NotesToReviewer->setGeometry(6, 232, 570, 82);
    // The casts give the braced list one element type, QWidget*, so the mixed field types can
    // share the loop.
    for (QWidget* field :
         {static_cast<QWidget*>(shortdesc), static_cast<QWidget*>(longdesc), static_cast<QWidget*>(NotesToReviewer)})
        FieldFilter::install(field, TypedKeys::NoDollar, model_.dialogs());
}

// Empty when no row is current. Loading, saving and deleting all treat that as nothing to do.
QString TAppInfoPage::appName() const {
    return AppName->currentItem() ? AppName->currentItem()->text() : QString();
}

// Joins DataDir, the name and ".dat" as they stand. For example, "Editor" gives DataDir +
// "Editor.dat".
QString TAppInfoPage::profilePath(const QString& app) const {
    return model_.GWide.DataDir + app + QStringLiteral(".dat");
}

// The General tab gives 1001, Locations 1002 and Description 1003.
int TAppInfoPage::helpContext() const {
    return 1001 + PageControl2->currentIndex();
}

// Every field change, loading included, leaves AppSaved false until SaveApp, or a No answer in
// settleUnsavedEdits, sets it again.
void TAppInfoPage::markChanged() {
    model_.AppSaved = false;
}

// The names in list order, the form SaveAppList and otherCompanyListing's callers compare against.
QStringList TAppInfoPage::appList() const {
    QStringList names;
    for (int i = 0; i < AppName->count(); ++i)
        names << AppName->item(i)->text();
    return names;
}

// Changes the current row under selecting_, so the currentItemChanged handler does not run
// AppNameClick for it.
void TAppInfoPage::selectApp(int row) {
    const profiles::FlagScope programmatic(selecting_);
    AppName->setCurrentRow(row);
}

// Selects row 0 without AppNameClick, then loads it directly. An empty list leaves the fields as
// they are.
void TAppInfoPage::selectFirstApp() {
    if (AppName->count() == 0)
        return;
    selectApp(0);
    // A profile that fails to load (a hand-edited month that is no number)
    // is reported and the start-up goes on: it must not keep the program
    // from starting. Before the window is shown the error is not reported,
    // as showing the window loads the first application again.
    try {
        LoadApp();
    } catch (const std::exception& error) {
        if (window()->isVisible())
            profiles::showError(model_.dialogs(), error);
    }
}

// When this runs, the list already shows the wanted row. For example, moving from row 2 to row 0
// first selects 2 again, lets SettleGridEdits settle the grid, then selects 0 and loads it. A
// refusal leaves the list on row 2 with nothing loaded.
void TAppInfoPage::AppNameClick(int previousRow) {
    const int wanted = AppName->currentRow();
    if (previousRow >= 0 && previousRow != wanted) {
        // Unsaved grid changes belong to the application left behind: they
        // are asked about while it is still the one shown.
        selectApp(previousRow);
        if (SettleGridEdits && !SettleGridEdits())
            return;
        selectApp(wanted);
    }
    // Clears SiteSelectionChanged before another application's profile replaces the fields.
    model_.SiteSelectionChanged = false;
    LoadApp();
}

// Refills the list with the shown company's applications under selecting_, so clearing and filling
// it start no loads. Then it shows the first application, or empty fields when there is none.
void TAppInfoPage::showCompanyApps() {
    {
        const profiles::FlagScope programmatic(selecting_);
        AppName->clear();
        AppName->addItems(model_.GWide.LoadAppList(company_.companyName()));
    }
    model_.SiteSelectionChanged = false;
    if (AppName->count() > 0) {
        selectFirstApp();
    } else {
        // No application is shown, so there is nothing to save.
        ClearAppFields();
        model_.AppSaved = true;
    }
}

// Replaces the list's names without selecting or loading anything; the fields keep what they show.
void TAppInfoPage::showAppList(const QStringList& names) {
    const profiles::FlagScope programmatic(selecting_);
    AppName->clear();
    AppName->addItems(names);
}

// Returns false only when the user cancels. Yes saves and No drops the edits by marking them
// saved. When nothing is unsaved or no application is shown, no question is asked.
bool TAppInfoPage::settleUnsavedEdits() {
    if (model_.AppSaved || appName().isEmpty())
        return true;
    switch (model_.askToSave(appName())) {
    case platform::Dialogs::Answer::Cancel: return false;
    case platform::Dialogs::Answer::Yes: SaveApp(); break;
    case platform::Dialogs::Answer::No: model_.AppSaved = true; break;
    }
    return true;
}

// A read-only memo holds no loaded text, so it is not wrapped; that also keeps it from being
// marked as edited.
void TAppInfoPage::wrapLongDescription() {
    if (longdesc->isReadOnly())
        return;
    // Wraps the memo's lines at 72 columns as one text.
    QString wrapped = WrapText(platform::memoLines(*longdesc).join(QLatin1Char('\n')), 72);
    // The memo holds lines, not line ends: without the last break, a second
    // run does not add an empty line.
    wrapped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // For example, a wrapped "a\nb\n" is set as "a\nb".
    if (wrapped.endsWith(QLatin1Char('\n')))
        wrapped.chop(1);
    longdesc->setPlainText(wrapped);
    model_.AppSaved = false;
}

// Does nothing for a name that could not be a file name, since names come from a list file. A
// listed application's profile is read into every keyed field except the name.
void TAppInfoPage::LoadApp() {
    const QString name = appName();
    if (name.isEmpty() || !usableName(name, NameKind::Application))
        return;
    QStringList notes; // what was left out, told once the busy cursor is gone
    {
        // The profile and the busy cursor both end at the closing brace, before any message box is
        // shown.
        const platform::BusyCursor busy;
        const platform::IniFile profile(profilePath(name));
        for (const auto& [key, field] : keys_) {
            if (key == NameKey)
                continue;
            const QString value = profile.readString(AppSection, key);
            // Only the 8-character name is checked on loading. A refused one is loaded as empty
            // and noted.
            setValue(field, field == char8name ? loadedShortName(value, notes) : value);
        }
        for (QPlainTextEdit* memo : {longdesc, NotesToReviewer}) {
            const QString path = memoPath(memo, name);
            // Read-only is lifted first, so a memo blocked by an earlier too-large file can be
            // edited again when this application's file is small or missing.
            memo->setReadOnly(false);
            MemoLoad loaded = MemoLoad::Missing;
            // Any exception from reading is swallowed, leaving loaded as Missing.
            try {
                loaded = loadMemo(memo, path);
            } catch (...) {
                // A description that cannot be read leaves the memo as it was.
            }
            // The note gives the path, the file's size and the 1048576-byte limit.
            if (loaded == MemoLoad::TooLarge)
                notes << QStringLiteral("%1 is too large to be loaded (%2 bytes, at most %3). It is kept as it is "
                                        "and not sent.")
                             .arg(path)
                             .arg(platform::files::fileSize(path))
                             .arg(MaxMemoFileBytes);
        }
    }
    // Before the window is shown the start-up loads the application again
    // once it is: the notes are told then.
    if (window()->isVisible())
        for (const QString& note : notes) {
            model_.dialogs().beep();
            model_.dialogs().message(note);
        }
    // A second busy cursor covers the date rebuild and the appShown signal.
    const platform::BusyCursor busy;
    BuildLongReleaseDate();
    emit model_.appShown(name);
}

// longdesc is stored in a ".lds" file and any other memo in a ".nts" file, both beside the
// profile.
QString TAppInfoPage::memoPath(const QPlainTextEdit* memo, const QString& app) const {
    return model_.GWide.DataDir + app + (memo == longdesc ? QStringLiteral(".lds") : QStringLiteral(".nts"));
}

// Returns the stored name when invalidNameReason finds nothing. Otherwise it returns an empty name
// and adds a note giving the name, the application and the reason.
QString TAppInfoPage::loadedShortName(const QString& stored, QStringList& notes) const {
    // The 8-character name becomes the name of a file in files/ and on the
    // FTP server: one edited by hand into "../x" must not be used.
    const QString reason = platform::files::invalidNameReason(stored, NameKind::ShortName);
    if (reason.isEmpty())
        return stored;
    notes << QStringLiteral("The 8 Character Name \"%1\" of %2 was left out. %3").arg(stored, appName(), reason);
    return {};
}

// ensureWritableName gets the name and path before the profile is opened. The company values and
// every keys_ field are written, updateFile commits them, and then the memos and any pending list
// or PAD text follow.
void TAppInfoPage::SaveApp() {
    const QString name = appName();
    if (name.isEmpty())
        return;
    const QString path = profilePath(name);
    profiles::ensureWritableName(name, NameKind::Application, path);
    platform::IniFile profile(path);
    for (const auto& [key, value] : company_.profileValues())
        profile.writeString(CompanySection, key, value);
    for (const auto& [key, field] : keys_)
        profile.writeString(AppSection, key, key == NameKey ? name : valueOf(field));
    profile.updateFile();
    saveMemo(longdesc, memoPath(longdesc, name));
    saveMemo(NotesToReviewer, memoPath(NotesToReviewer, name));
    // An imported name is written to the company's list only on its own first save. Other pending
    // names are kept out of the written list. For example, with A, B and C listed and B and C
    // pending, saving B writes A and B, and C stays pending.
    if (unsavedListEntries_.contains(name)) {
        QStringList names = appList();
        for (const QString& pending : std::as_const(unsavedListEntries_))
            if (pending != name)
                names.removeOne(pending);
        model_.GWide.SaveAppList(company_.companyName(), names);
        unsavedListEntries_.removeAll(name);
    }
    // The imported PAD text is written to its side file only by a save of the application it came
    // with.
    if (pendingPadApp_ == name) {
        platform::files::writeFileAtomic(padSidePath(name), pendingPad_);
        pendingPadApp_.clear();
        pendingPad_.clear();
    }
    model_.AppSaved = true;
}

QString TAppInfoPage::padSidePath(const QString& app) const {
    return model_.GWide.DataDir + app + QStringLiteral(".pad.xml");
}

// The same key-to-text map that SaveApp writes, taken from the current fields without touching any
// file.
QMap<QString, QString> TAppInfoPage::profileValues() const {
    QMap<QString, QString> values;
    for (const auto& [key, field] : keys_)
        values[key] = key == NameKey ? appName() : valueOf(field);
    return values;
}

void TAppInfoPage::showImportedApp(const QString& name, const ImportedApp& imported) {
    const int row = appList().indexOf(name);
    if (row < 0) {
        {
            const profiles::FlagScope programmatic(selecting_);
            AppName->addItem(name);
        }
        unsavedListEntries_ << name;
        selectApp(AppName->count() - 1);
        ClearAppFields();
        model_.SiteSelectionChanged = false;
        emit model_.appShown(name);
    } else if (row != AppName->currentRow()) {
        selectApp(row);
        model_.SiteSelectionChanged = false;
        LoadApp();
    }
    for (const auto& [key, field] : keys_)
        if (key != NameKey && imported.values.contains(key))
            setValue(field, imported.values.value(key));
    if (imported.longDesc) {
        longdesc->setReadOnly(false);
        longdesc->setPlainText(*imported.longDesc);
    }
    // An imported long description always replaces the memo. Imported notes fill NotesToReviewer
    // only when it holds nothing but white space.
    if (imported.notes && platform::memoText(*NotesToReviewer).trimmed().isEmpty()) {
        NotesToReviewer->setReadOnly(false);
        NotesToReviewer->setPlainText(*imported.notes);
    }
    if (imported.specReq)
        specreq->setText(*imported.specReq);
    BuildLongReleaseDate();
    // The PAD text is held until SaveApp runs for this name. A later import replaces it.
    pendingPadApp_ = name;
    pendingPad_ = imported.pad;
    model_.AppSaved = false;
}

// Saves under a busy cursor, then tells listeners which application was saved.
void TAppInfoPage::SaveAppBtnClick() {
    const platform::BusyCursor busy;
    SaveApp();
    emit model_.appSaved(appName());
}

// Reads each other company's list file and returns the first company that lists app, or an empty
// string if none does.
QString TAppInfoPage::otherCompanyListing(const QString& app) const {
    const QString shown = company_.companyName();
    for (const QString& company : company_.companyList()) {
        if (company != shown && platform::text::readLines(model_.GWide.appListFile(company)).contains(app))
            return company;
    }
    return {};
}

// Without a company name, the user is sent to the company page to create one first.
void TAppInfoPage::NewApplication() {
    if (company_.companyName().isEmpty()) {
        model_.dialogs().beep();
        model_.dialogs().errorMessage(QStringLiteral("You have not entered a company yet!"));
        model_.requestPage(Workspace::Page::CompanyInfo);
        company_.NewCompany();
        return;
    }
    const QString name =
        profiles::askNewName(model_.dialogs(), window(), QStringLiteral("New Application Name"), [this](const QString& entered) {
            const QString title = QStringLiteral("APP NAME DUPLICATE");
            if (appList().contains(entered)) {
                model_.dialogs().errorDialog(title, QStringLiteral("The App name you entered is already on the list!"),
                                      QString());
                return false;
            }
            // An application's files are named after it alone: taking the name
            // of another company's application would clear that one's profile.
            const QString other = otherCompanyListing(entered);
            if (!other.isEmpty()) {
                model_.dialogs().errorDialog(
                    title, QStringLiteral("The App name you entered is already on the list of %1!").arg(other),
                    QString());
                return false;
            }
            return profiles::fileNameAccepted(model_.dialogs(), QStringLiteral("APP NAME INVALID"), entered,
                                              NameKind::Application);
        });
    if (name.isEmpty())
        return;

    {
        const profiles::FlagScope programmatic(selecting_);
        AppName->addItem(name);
        // The list file is written at once. If that throws, the added item is removed and deleted,
        // so the list and the file agree before the exception goes on.
        try {
            model_.GWide.SaveAppList(company_.companyName(), appList());
        } catch (...) {
            delete AppName->takeItem(AppName->count() - 1);
            throw;
        }
    }
    // The new application is selected without AppNameClick, cleared rather than loaded, and saved
    // at once so its profile file exists.
    model_.AppSaved = false;
    selectApp(appList().indexOf(name));
    ClearAppFields();
    SaveAppBtnClick();
}

// Asks first; any answer but Yes leaves everything as it was.
void TAppInfoPage::DeleteApplication() {
    const QString name = appName();
    if (name.isEmpty())
        return;
    model_.dialogs().beep();
    if (model_.dialogs().yesNo(QStringLiteral("Delete This Application ?")) != platform::Dialogs::Answer::Yes)
        return;

    const platform::BusyCursor busy;
    const int row = appList().indexOf(name);
    {
        const profiles::FlagScope programmatic(selecting_);
        // The item is taken out before the list is written. If writing fails, it goes back to its
        // row as the current item; only after success is it deleted.
        QListWidgetItem* item = AppName->takeItem(row);
        try {
            model_.GWide.SaveAppList(company_.companyName(), appList());
        } catch (...) {
            AppName->insertItem(row, item);
            AppName->setCurrentItem(item);
            throw;
        }
        delete item;
    }
    // The name comes from a list file, which may have been edited by hand.
    // The site selection goes, and with it the outcome of its last run.
    if (usableName(name, NameKind::Application)) {
        // Removes the application's site selection file and its run outcomes file when they exist.
        for (const QString& file : {model_.GWide.DataDir + name + QStringLiteral("_SITES.dat"),
                                    selection::outcomesPath(model_.GWide.DataDir, name)})
            if (platform::files::fileExists(file))
                platform::files::deleteFile(file);
    }
    // After deleting, the first remaining application is loaded, or the fields are emptied and
    // marked saved.
    if (AppName->count() == 0) {
        ClearAppFields();
        // No application is shown, so there is nothing to save.
        model_.AppSaved = true;
    } else {
        selectApp(0);
        LoadApp();
    }
}

// Clears the listed line edits and both memos. Read-only is lifted from the memos so that one
// blocked by a too-large file can be typed in again.
void TAppInfoPage::ClearAppFields() {
    for (QLineEdit* edit : {char8name,  filename,   version,    month,     day,        year,    bytesize32,  instsize32,
                            bytesize16, instsize16, price,      eval,      expiredate, specreq, expireafter, appurl,
                            dl1_32,     dl2_32,     dl3_32,     dl4_32,    dl1_16,     dl2_16,  dl3_16,      dl4_16,
                            screenshot, URLGifEdit, URLIcoEdit, localpath, shortdesc})
        edit->clear();
    for (QPlainTextEdit* memo : {longdesc, NotesToReviewer}) {
        memo->setReadOnly(false);
        memo->clear();
    }
}

// Keeps LongReleaseDate and the ldatel caption equal, both built by longReleaseDate from the three
// date fields.
void TAppInfoPage::BuildLongReleaseDate() {
    LongReleaseDate = profiles::longReleaseDate(day->text(), month->text(), year->text());
    ldatel->setText(LongReleaseDate);
}

// shortNameRejected gives the alphanumeric message; otherwise the file-name check gives its
// reason. A refusal beeps, shows the message, empties the field and hands focus back later. An
// accepted name is set again only when lowerShortName changes it.
void TAppInfoPage::CheckShortName() {
    const QString text = char8name->text();
    // Pasted text passes the key filter: what cannot be a file name is refused too.
    const QString refused = profiles::shortNameRejected(text)
                                ? QStringLiteral("You can only have alpha-numeric values in this field.")
                                : platform::files::invalidNameReason(text, NameKind::ShortName);
    if (!refused.isEmpty()) {
        model_.dialogs().beep();
        model_.dialogs().message(refused);
        char8name->clear();
        // After the focus change that led here has ended.
        QTimer::singleShot(0, char8name, [this] { char8name->setFocus(Qt::OtherFocusReason); });
        return;
    }
    const QString lowered = profiles::lowerShortName(text);
    if (lowered != text)
        char8name->setText(lowered);
}
