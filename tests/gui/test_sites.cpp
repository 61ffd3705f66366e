// The Sites page on the real main window: the grid built from engine files
// and the saved selection, the controls below it, the popup menu, the "All"
// buttons, saving, and the link from a row to its engine.
#include "ProgramFixture.h"

#include "engines/SiteBuilderPage.h"
#include "platform/Clock.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "profiles/AppInfoPage.h"
#include "profiles/CompanyInfoPage.h"
#include "run/SubmitPage.h"
#include "selection/SitesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using Answer = platform::Dialogs::Answer;
using namespace selection;

namespace {

// Decodes the literal as UTF-8, so an escape pair such as "\xc2\xb1" becomes one character; the
// raw byte strings compared with selection files are built without this helper.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// Five engines in the list: Ghost has no settings file and so no row.
//   Alpha  All 16-32, both categories, HTTP, a web page
//   Beta   All 16, FTP with zip
//   Gamma  Free 16-32, e-mail
//   Ghost  (no settings file)
//   Omega  All 32, first category without a category file
class SitesTest : public ProgramFixture {
protected:
    // Sites.dat lists the engines in reverse order, while the expected rows and the Site Builder
    // list come out alphabetical (Alpha, Beta, Gamma, Ghost, Omega), so the tests also check that
    // the build sorts them. Lines end in CR LF, as in the files the program writes.
    void SetUp() override {
        dir.write(s("sites/Sites.dat"), "Omega\r\nGhost\r\nGamma\r\nBeta\r\nAlpha\r\n");
        // From the expected rows: SITE_TYPE 2 or no key shows "All" and 1 shows "Free";
        // SITE_SYSTEM 3 or no key shows "16-32", 2 shows "16" and 1 shows "32". The USE_HTTP_POST,
        // USE_FTP_UPLOAD, USE_ZIP_FILE and USE_EMAIL keys fill the H, F, Z and E columns.
        dir.write(s("sites/Alpha.ini"), "[SETTINGS]\r\nSITES_WEB_URL=http://alpha.example/\r\nUSE_CAT1=1\r\n"
                                        "USE_CAT2=1\r\nSITE_TYPE=2\r\nSITE_SYSTEM=3\r\nUSE_HTTP_POST=1\r\n");
        dir.write(s("sites/Beta.ini"), "[SETTINGS]\r\nSITE_SYSTEM=2\r\nUSE_FTP_UPLOAD=1\r\nUSE_ZIP_FILE=1\r\n");
        dir.write(s("sites/Gamma.ini"), "[SETTINGS]\r\nSITE_TYPE=1\r\nUSE_EMAIL=1\r\n");
        dir.write(s("sites/Omega.ini"), "[SETTINGS]\r\nSITE_SYSTEM=1\r\nUSE_CAT1=1\r\n");
        // Each category line holds a number, a quote and '>' before the label; the combo boxes
        // show only the label (Games, Utilities, Graphics). The file name is the engine name plus
        // " Cat1.cat" or " Cat2.cat", so Omega, which uses category 1, has no file to read.
        dir.write(s("cat/Alpha Cat1.cat"), "10\">Games\r\n11\">Utilities\r\n12\">Graphics\r\n");
        dir.write(s("cat/Alpha Cat2.cat"), "20\">Puzzle\r\n21\">Arcade\r\n");
    }

    TSitesPage* page() const { return main()->SitesSheet; }

    // Puts text into one of the App Info page's choice boxes, as loading the
    // application's profile does. While that page has no such control yet, a
    // hidden edit of that name holds the text; the real control is used once it exists.
    void setAppChoice(const char* name, const QString& text) {
        // Looks the control up by object name; the hidden edit is parented to the App Info page so
        // that the same lookup finds it on later calls.
        QWidget* control = find<QWidget>(name);
        if (!control) {
            auto* edit = new QLineEdit(main()->AppInfoSheet);
            edit->setObjectName(QLatin1String(name));
            edit->hide();
            control = edit;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(text);
        } else if (auto* box = qobject_cast<QComboBox*>(control)) {
            // An exact item is selected; an editable box takes free text; a fixed box gets
            // setCurrentText, which only selects a matching item, so a text not in its list leaves
            // the box unchanged and the assertion below reports it.
            const int index = box->findText(text);
            if (index >= 0)
                box->setCurrentIndex(index);
            else if (box->isEditable())
                box->setEditText(text);
            else
                box->setCurrentText(text);
            // An ASSERT in a void helper only leaves this helper, so the calling test goes on
            // after a failure here.
            ASSERT_EQ(box->currentText(), text) << name;
        } else {
            FAIL() << name << " is neither an edit nor a choice box";
        }
    }

    // Starts the program, shows the application with the given platform and
    // status, and builds its grid.
    void open(const QString& platform = s("Windows 95"), const QString& status = s("Shareware"),
              const QString& app = s("PhotoTidy")) {
        // Starting only when no program is running lets a test call open() again after
        // program.reset() without starting twice.
        if (!program)
            start();
        QComboBox* companies = main()->CompanyInfoSheet->compname;
        // The company and the application are added only when missing, so a second open() does not
        // list them twice.
        if (companies->findText(s("Acme Software")) < 0)
            companies->addItem(s("Acme Software"));
        companies->setCurrentIndex(companies->findText(s("Acme Software")));
        QListWidget* apps = main()->AppInfoSheet->AppName;
        if (apps->findItems(app, Qt::MatchExactly).isEmpty())
            apps->addItem(app);
        {
            // Chosen without loading: the test sets the fields loading would fill.
            const QSignalBlocker quiet(apps);
            // The blocker is released at the closing brace, so later row changes in the list, as
            // in the last test, do reach the program.
            apps->setCurrentItem(apps->findItems(app, Qt::MatchExactly).first());
        }
        // The platform and status must be set before the build, which reads them to decide each
        // row's Post value.
        setAppChoice("platforms", platform);
        setAppChoice("status", status);
        // Building also rewrites the application's selection file, as the build test checks.
        page()->BuildSiteGrid();
        main()->setActivePage(page());
        // With both profiles marked saved, closing the window asks only about the site selection,
        // so tests can count the dialogs it raises.
        main()->model().CompanySaved = true;
        main()->model().AppSaved = true;
        // Drops any dialog calls made while starting and building, so each test counts from zero.
        dialogs.clear();
    }

    // Joins all ColumnCount cells of a row with '|', giving the eleven fields of the expected
    // strings.
    QStringList rows() const {
        QStringList result;
        for (int r = 0; r < page()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < ColumnCount; ++c)
                cells << page()->cell(r, c);
            result << cells.join(u'|');
        }
        return result;
    }

    QByteArray selectionFile(const char* app = "PhotoTidy") const {
        // The selection file is data/<application>_SITES.dat; it is read as raw bytes, so
        // expectations use the 0xB1 separator byte directly.
        return dir.read(s("data/") + s(app) + s("_SITES.dat"));
    }

    static QStringList items(const QComboBox* box) {
        QStringList result;
        for (int i = 0; i < box->count(); ++i)
            result << box->itemText(i);
        return result;
    }
};

TEST_F(SitesTest, PageShowsColumnsAndControlsWithinThePage) {
    start();
    const QTreeWidget* grid = page()->SiteGrid;
    const struct {
        const char* caption;
        int width;
        bool centred;
    } columns[] = {{"Site", 120, false},    {"Type", 70, false},      {"Submit", 48, false}, {"Category1", 70, false},
                   {"Category2", 70, true}, {"H", 20, true},          {"F", 20, true},       {"Z", 20, true},
                   {"E", 20, true},         {"Last Post", 80, false}, {"P", 19, true}};
    // The count is asserted first because the loop indexes columns[] up to eleven entries.
    ASSERT_EQ(grid->columnCount(), 11);
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(grid->headerItem()->text(c), s(columns[c].caption));
        EXPECT_EQ(grid->header()->sectionSize(c), columns[c].width) << columns[c].caption;
        // Only the AlignHCenter bit of the header text's alignment is compared, so other alignment
        // flags don't matter.
        EXPECT_EQ(bool(grid->headerItem()->textAlignment(c) & Qt::AlignHCenter), columns[c].centred)
            << columns[c].caption;
    }
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"UseGridLinesChk", "Use Grid Lines"},
        {"Label3D1", "Current Available Sites:"},
        {"Label3D4", "Total To Post::"},
        {"DoPostCheckBox", "Submit to this software site as"},
        {"SubmitNewRadio", "a NEW first time submission"},
        {"SubmitUpdateRadio", "an UPDATE to an Existing Listing"},
        {"Cat1Label", "Primary Category:"},
        {"Cat2Label", "Secondary Category:"},
        {"AllToNewBtn", "All \"New\""},
        {"AllToUpdateBtn", "All \"Update\""},
        {"AllToPostBtn", "All \"Post\""},
        {"AllToNoPostBtn", "All \"No Post\""},
        {"AppSiteGoUrlBtn", "Go to URL"},
        {"AppSiteChangeBtn", "Save Changes"},
    };
    for (const auto& c : captions) {
        // Reads the generic "text" property, so labels, check boxes, radios and buttons are
        // checked the same way.
        const QWidget* w = find<QWidget>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        const QString text = w->property("text").toString();
        EXPECT_EQ(text, s(c.caption)) << c.name;
    }
    EXPECT_TRUE(page()->SubmitNewRadio->isChecked());

    // Every control lies inside the page area and is wide and high enough for its text.
    main()->setActivePage(page());
    const QRect area(0, 0, 590, 382);
    // Only direct children are checked; top-level children such as the popup menu are skipped
    // because their geometry is not in page coordinates.
    for (QWidget* w : page()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            continue;
        EXPECT_TRUE(area.contains(w->geometry())) << qPrintable(w->objectName());
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << qPrintable(w->objectName());
            // The height may be up to 4 pixels below the size hint; the width may not fall short
            // at all.
            EXPECT_GE(w->height(), w->sizeHint().height() - 4) << qPrintable(w->objectName());
        }
    }
    // 557 is the sum of the column widths: 120 + 70 + 48 + 70 + 70 + 4 × 20 + 80 + 19.
    EXPECT_GE(grid->viewport()->width(), 557); // all eleven columns, no horizontal scrolling

    QStringList menu;
    for (QAction* a : page()->SiteGridPopupMenu->actions())
        menu << (a->isSeparator() ? s("-") : a->objectName());
    EXPECT_EQ(menu, (QStringList{s("SG_PopUp_ToPost"), s("SG_PopUp_AsPost"), s("SG_PopUp_ChangePostDate"), s("-"),
                                 s("SG_PopUp_GoToSiteBuilder"), s("SG_PopUp_GoToURL"), s("SG_PopUp_Preview"), s("-"),
                                 s("SG_PopUp_PostFailedOnly")}));
    EXPECT_EQ(page()->SG_PopUp_Preview->text(), s("Preview Submission"));
    EXPECT_EQ(page()->SG_PopUp_Preview->shortcut(), QKeySequence(s("Ctrl+P")));
    EXPECT_EQ(page()->SG_PopUp_GoToSiteBuilder->text(), s("View in Site Builder"));
    EXPECT_EQ(page()->SG_PopUp_GoToURL->text(), s("Go To Sites URL"));
}

TEST_F(SitesTest, BuildShowsEveryEngineWithSettingsAndWritesTheFile) {
    open();
    // Alpha uses both categories and so shows NOT SET! twice; the others show N/A where a category
    // is unused. Post is Y for Alpha and Omega only: Beta is 16-bit only for a Windows 95
    // application and Gamma is free only for a shareware one.
    EXPECT_EQ(rows(), (QStringList{
                          s("Alpha|All 16-32|New|NOT SET!|NOT SET!|Y|N|N|N|Unknown|Y"),
                          s("Beta|All 16|New|N/A|N/A|N|Y|Y|N|Unknown|N"),
                          s("Gamma|Free 16-32|New|N/A|N/A|N|N|N|Y|Unknown|N"),
                          s("Omega|All 32|New|NOT SET!|N/A|N|N|N|N|Unknown|Y"),
                      }));
    // Only Site, Submit, Category1, Category2, Last Post and Post are saved, each line ending in
    // CR LF; Type and the H, F, Z and E columns come from the engine files at each build.
    EXPECT_EQ(selectionFile(), QByteArray("Alpha\xb1New\xb1NOT SET!\xb1NOT SET!\xb1Unknown\xb1Y\r\n"
                                          "Beta\xb1New\xb1N/A\xb1N/A\xb1Unknown\xb1N\r\n"
                                          "Gamma\xb1New\xb1N/A\xb1N/A\xb1Unknown\xb1N\r\n"
                                          "Omega\xb1New\xb1NOT SET!\xb1N/A\xb1Unknown\xb1Y\r\n"));
    EXPECT_FALSE(main()->model().SiteSelectionChanged);
    EXPECT_FALSE(main()->model().GridBuilding);
    EXPECT_EQ(page()->SiteGridCountLbl->text(), s("4"));
    EXPECT_EQ(page()->TotalToPostLbl->text(), s("2"));
    // The whole tally is compared; the verification test below expects the same values.
    EXPECT_EQ(page()->Stats, (PostStats{2, 2, 0, 1, 0, 0, 0}));

    // The first row is selected and shown; a category not chosen shows the list's first entry.
    EXPECT_EQ(page()->selectedRow(), 0);
    EXPECT_EQ(items(page()->CatCombo1), (QStringList{s("Games"), s("Utilities"), s("Graphics")}));
    // Alpha's cell still reads NOT SET!; showing the first entry in the box does not write it to
    // the cell.
    EXPECT_EQ(page()->CatCombo1->currentText(), s("Games"));
    EXPECT_EQ(items(page()->CatCombo2), (QStringList{s("Puzzle"), s("Arcade")}));
    EXPECT_TRUE(page()->CatCombo1->isEnabled());
    // The label follows the row: Alpha uses a second category, so it is enabled.
    EXPECT_TRUE(page()->Cat2Label->isEnabled());
    EXPECT_TRUE(page()->DoPostCheckBox->isChecked());
    EXPECT_TRUE(page()->SubmitNewRadio->isChecked());
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(SitesTest, SavedSelectionIsMergedAndTheFileFollowsTheEngines) {
    // Removed is not in Sites.dat, Beta has no saved line, Gamma's saved "Old" category and Y are
    // stale, and Omega's "Retired" is not in any category file.
    dir.write(s("data/PhotoTidy_SITES.dat"), "Removed\xb1Update\xb1N/A\xb1N/A\xb1"
                                             "01/01/26\xb1Y\r\n"
                                             "Alpha\xb1Update\xb1Utilities\xb1N/A\xb1"
                                             "02/03/26\xb1N\r\n"
                                             "Gamma\xb1Update\xb1Old\xb1N/A\xb1"
                                             "04/05/26\xb1Y\r\n"
                                             "Omega\xb1New\xb1Retired\xb1N/A\xb1Unknown\xb1Y\r\n");
    open();
    // Beta was added since the save; Removed is no longer an engine; Gamma is free only.
    EXPECT_EQ(rows(), (QStringList{
                          s("Alpha|All 16-32|Update|Utilities|NOT SET!|Y|N|N|N|02/03/26|N"),
                          s("Beta|All 16|New|N/A|N/A|N|Y|Y|N|Unknown|N"),
                          s("Gamma|Free 16-32|Update|N/A|N/A|N|N|N|Y|04/05/26|N"),
                          s("Omega|All 32|New|Retired|N/A|N|N|N|N|Unknown|Y"),
                      }));
    // The build writes the merged rows at once, so the stale Removed line is gone from disk before
    // any save.
    EXPECT_EQ(selectionFile(), QByteArray("Alpha\xb1Update\xb1Utilities\xb1NOT SET!\xb1"
                                          "02/03/26\xb1N\r\n"
                                          "Beta\xb1New\xb1N/A\xb1N/A\xb1Unknown\xb1N\r\n"
                                          "Gamma\xb1Update\xb1N/A\xb1N/A\xb1"
                                          "04/05/26\xb1N\r\n"
                                          "Omega\xb1New\xb1Retired\xb1N/A\xb1Unknown\xb1Y\r\n"));
    EXPECT_EQ(page()->CatCombo1->currentText(), s("Utilities"));
    EXPECT_TRUE(page()->SubmitUpdateRadio->isChecked());
    // Alpha's saved N unchecks the box even though Alpha is compatible.
    EXPECT_FALSE(page()->DoPostCheckBox->isChecked());

    // A label no longer in the category file: the box shows the first entry, the cell keeps the label.
    page()->selectRow(3);
    EXPECT_FALSE(page()->CatCombo1->isEnabled()); // Omega has no category file
    EXPECT_EQ(page()->CatCombo1->count(), 0);
    EXPECT_EQ(page()->cell(3, Category1Col), s("Retired"));
    // The category file appears only after the build; moving to another row and back to Omega
    // makes the page read it, so category files are read when a row is shown.
    dir.write(s("cat/Omega Cat1.cat"), "1\">Games\r\n2\">Tools\r\n");
    page()->selectRow(0);
    page()->selectRow(3);
    EXPECT_TRUE(page()->CatCombo1->isEnabled());
    EXPECT_EQ(page()->CatCombo1->currentText(), s("Games"));
    EXPECT_EQ(page()->cell(3, Category1Col), s("Retired"));
    EXPECT_FALSE(page()->CatCombo2->isEnabled());
    // A disabled category box is shown with a grey button colour of 192, 192, 192.
    EXPECT_EQ(page()->CatCombo2->palette().color(QPalette::Button), QColor(192, 192, 192));

    // Picking a category writes the cell.
    QTest::keyClick(page()->CatCombo1, Qt::Key_Down);
    EXPECT_EQ(page()->cell(3, Category1Col), s("Tools"));
    EXPECT_TRUE(main()->model().SiteSelectionChanged);
}

TEST_F(SitesTest, GridWithNoRowsIsNeverWritten) {
    dir.write(s("sites/Sites.dat"), "Ghost\r\n");
    // The saved file holds one incomplete line; its bytes must survive unchanged because an empty
    // grid is not written.
    dir.write(s("data/PhotoTidy_SITES.dat"), "Alpha\xb1Update");
    open();
    EXPECT_EQ(page()->rowCount(), 0);
    EXPECT_EQ(page()->SiteGridCountLbl->text(), s("0"));
    EXPECT_EQ(page()->TotalToPostLbl->text(), s("0"));
    // Both the button and the direct call are tried, and neither rewrites the file.
    page()->AppSiteChangeBtn->click();
    page()->SaveSiteSelection();
    EXPECT_EQ(selectionFile(), QByteArray("Alpha\xb1Update"));
    // The actions on a selected row and the "All" buttons do nothing.
    page()->AllToPostBtn->click();
    page()->SiteGridDownBtn->click();
    page()->AppSiteGoUrlBtn->click();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_FALSE(main()->model().SiteSelectionChanged);
}

TEST_F(SitesTest, ArrowButtonsAndKeysMoveTheSelectionAndWrapAround) {
    open();
    // Up from the first row wraps to the last row (3) and Down from the last wraps to row 0.
    page()->SiteGridUpBtn->click();
    EXPECT_EQ(page()->selectedRow(), 3);
    // Omega has no category file, so an empty box shows that its row is on display.
    EXPECT_EQ(page()->CatCombo1->count(), 0); // Omega shown
    page()->SiteGridDownBtn->click();
    EXPECT_EQ(page()->selectedRow(), 0);
    EXPECT_EQ(page()->CatCombo1->count(), 3); // Alpha shown
    page()->SiteGridDownBtn->click();
    EXPECT_EQ(page()->selectedRow(), 1);
    EXPECT_FALSE(page()->DoPostCheckBox->isChecked()); // Beta shown
    // The arrow key in the grid moves the selection too, and the current item follows it.
    QTest::keyClick(page()->SiteGrid, Qt::Key_Down);
    EXPECT_EQ(page()->selectedRow(), 2);
    EXPECT_EQ(page()->SiteGrid->currentItem(), page()->SiteGrid->topLevelItem(2));

    // With no row selected, the controls keep what they show and nothing moves.
    page()->SiteGrid->clearSelection();
    page()->SiteGridDownBtn->click();
    EXPECT_EQ(page()->selectedRow(), -1);
    // The box still shows Gamma, which is incompatible; with no row selected, clicking it neither
    // writes a cell nor raises the refusal.
    page()->DoPostCheckBox->click();
    EXPECT_EQ(page()->cell(2, PostCol), s("N"));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(SitesTest, PostBoxRefusesAnIncompatibleSite) {
    open();
    // Beta runs only on 16-bit systems and the application is set to Windows 95, so posting it is
    // refused.
    page()->selectRow(1); // Beta, 16 bit only, for a Windows 95 application
    page()->DoPostCheckBox->click();
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, s("errorMessage"));
    EXPECT_EQ(dialogs.calls[0].text, s("Cannot change post to yes. Applications \"Platform\" or \"Status\" is not "
                                       "compatable with engines settings!"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    // The refused click is undone: the box is unchecked again, the cell stays N and nothing is
    // marked changed.
    EXPECT_FALSE(page()->DoPostCheckBox->isChecked());
    EXPECT_EQ(page()->cell(1, PostCol), s("N"));
    EXPECT_FALSE(main()->model().SiteSelectionChanged);

    page()->selectRow(0);
    page()->DoPostCheckBox->click();
    EXPECT_EQ(page()->cell(0, PostCol), s("N"));
    // The total follows each change at once: unchecking Alpha takes it from 2 to 1, and checking
    // it again brings it back to 2.
    EXPECT_EQ(page()->TotalToPostLbl->text(), s("1"));
    EXPECT_TRUE(main()->model().SiteSelectionChanged);
    page()->DoPostCheckBox->click();
    EXPECT_EQ(page()->cell(0, PostCol), s("Y"));
    EXPECT_EQ(page()->TotalToPostLbl->text(), s("2"));
}

TEST_F(SitesTest, RadiosSetTheSubmitType) {
    open();
    page()->SubmitUpdateRadio->click();
    EXPECT_EQ(page()->cell(0, SubmitCol), s("Update"));
    EXPECT_TRUE(main()->model().SiteSelectionChanged); // so that closing offers to save it
    main()->model().SiteSelectionChanged = false;
    // Clicking the radio that is already checked changes nothing, so the flag stays clear.
    page()->SubmitUpdateRadio->click();
    EXPECT_FALSE(main()->model().SiteSelectionChanged);
    page()->SubmitNewRadio->click();
    EXPECT_EQ(page()->cell(0, SubmitCol), s("New"));
}

TEST_F(SitesTest, PopupCaptionsFollowTheRowAndItemsChangeIt) {
    open();
    // Opening the popup sets each caption from the selected row to offer the opposite of its
    // current value: New offers UPDATE, Y offers NO, and an Unknown date offers NOW.
    page()->SiteGridPopupMenuPopup();
    EXPECT_EQ(page()->SG_PopUp_AsPost->text(), s("Set as Post UPDATE"));
    EXPECT_EQ(page()->SG_PopUp_ToPost->text(), s("Set Post To NO"));
    EXPECT_EQ(page()->SG_PopUp_ChangePostDate->text(), s("Set Last Post Date To NOW"));

    page()->SG_PopUp_ChangePostDate->trigger();
    // The cell takes the current day in the program's short date form.
    EXPECT_EQ(page()->cell(0, LastPostCol), platform::shortDate(QDate(2026, 12, 11)));
    EXPECT_TRUE(main()->model().SiteSelectionChanged);
    page()->SG_PopUp_AsPost->trigger();
    EXPECT_EQ(page()->cell(0, SubmitCol), s("Update"));
    // Unlike the "All" buttons, the popup items also refresh the controls below the grid.
    EXPECT_TRUE(page()->SubmitUpdateRadio->isChecked());
    page()->SG_PopUp_ToPost->trigger();
    EXPECT_EQ(page()->cell(0, PostCol), s("N"));
    EXPECT_FALSE(page()->DoPostCheckBox->isChecked());
    EXPECT_EQ(page()->TotalToPostLbl->text(), s("1"));

    // The captions change only when the popup is opened again, and then offer the way back.
    page()->SiteGridPopupMenuPopup();
    EXPECT_EQ(page()->SG_PopUp_AsPost->text(), s("Set as Post NEW"));
    EXPECT_EQ(page()->SG_PopUp_ToPost->text(), s("Set Post To YES"));
    EXPECT_EQ(page()->SG_PopUp_ChangePostDate->text(), s("Set Last Post Date To Unknown"));
    page()->SG_PopUp_ChangePostDate->trigger();
    EXPECT_EQ(page()->cell(0, LastPostCol), s("Unknown"));
    page()->SG_PopUp_AsPost->trigger();
    EXPECT_EQ(page()->cell(0, SubmitCol), s("New"));

    // "Set Post To YES" on an incompatible site is refused like the post box.
    page()->selectRow(1);
    // The flag is cleared so that the refusal below starts from an unchanged selection.
    main()->model().SiteSelectionChanged = false;
    page()->SiteGridPopupMenuPopup();
    EXPECT_EQ(page()->SG_PopUp_ToPost->text(), s("Set Post To YES"));
    page()->SG_PopUp_ToPost->trigger();
    EXPECT_EQ(page()->cell(1, PostCol), s("N"));
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, s("errorMessage"));
}

TEST_F(SitesTest, AllButtonsAskAndChangeEveryRow) {
    // On Windows 3.1, Beta (16-bit) and Alpha (16-32) post, while Omega (32-bit only) does not.
    open(s("Windows 3.1"), s("Shareware")); // Beta (16) posts, Omega (32) does not
    EXPECT_EQ(page()->cell(1, PostCol), s("Y"));
    EXPECT_EQ(page()->cell(3, PostCol), s("N"));

    // Each queued answer is taken by the next yes/no question in order; No here leaves every row
    // as it was.
    dialogs.answers << Answer::No;
    page()->AllToUpdateBtn->click();
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, s("yesNo"));
    EXPECT_EQ(dialogs.calls[0].text, s("Sure you want to change all to \"Update\"?"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    EXPECT_EQ(page()->cell(0, SubmitCol), s("New"));
    EXPECT_FALSE(main()->model().SiteSelectionChanged);

    dialogs.answers << Answer::Yes;
    page()->AllToUpdateBtn->click();
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(page()->cell(r, SubmitCol), s("Update"));
    EXPECT_TRUE(main()->model().SiteSelectionChanged);
    EXPECT_TRUE(page()->SubmitNewRadio->isChecked()); // the controls below are not refreshed

    dialogs.answers << Answer::Yes;
    // Every row is set to N, so the total drops to 0.
    page()->AllToNoPostBtn->click();
    EXPECT_EQ(page()->TotalToPostLbl->text(), s("0"));

    // The platform changes after the build: Beta is no longer compatible.
    setAppChoice("platforms", s("Windows 95"));
    // setCell bypasses the compatibility check, giving Beta a Y it could not get from the
    // controls.
    page()->setCell(1, PostCol, s("Y"));
    dialogs.answers << Answer::Yes;
    page()->AllToPostBtn->click();
    EXPECT_EQ(dialogs.texts().last(), s("Sure you want to change all to \"Post\"?"));
    // "All Post" gives Y to Alpha and Omega, which are compatible with Windows 95; Gamma, free
    // only, stays N, and Beta keeps the Y it already had.
    EXPECT_EQ(rows(), (QStringList{
                          s("Alpha|All 16-32|Update|NOT SET!|NOT SET!|Y|N|N|N|Unknown|Y"),
                          s("Beta|All 16|Update|N/A|N/A|N|Y|Y|N|Unknown|Y"),
                          s("Gamma|Free 16-32|Update|N/A|N/A|N|N|N|Y|Unknown|N"),
                          s("Omega|All 32|Update|NOT SET!|N/A|N|N|N|N|Unknown|Y"),
                      }));
    EXPECT_EQ(page()->TotalToPostLbl->text(), s("2")); // Beta keeps its Y but is not counted

    dialogs.answers << Answer::Yes;
    page()->AllToNewBtn->click();
    // After "All New", Gamma's Submit is back to New from the Update set earlier.
    EXPECT_EQ(page()->cell(2, SubmitCol), s("New"));
    EXPECT_EQ(dialogs.texts().last(), s("Sure you want to change all to \"New\"?"));
}

TEST_F(SitesTest, SavedChangesSurviveARestartAndCloseAsksNoMore) {
    open();
    page()->selectRow(0);
    // Down moves Alpha's category from Games to Utilities, and the radio then sets Update, so both
    // edits are pending.
    QTest::keyClick(page()->CatCombo1, Qt::Key_Down);
    page()->SubmitUpdateRadio->click();
    EXPECT_EQ(page()->cell(0, Category1Col), s("Utilities"));
    EXPECT_TRUE(main()->model().SiteSelectionChanged);

    // Saving writes the file and clears the flag, so the close below asks nothing.
    page()->AppSiteChangeBtn->click();
    EXPECT_FALSE(main()->model().SiteSelectionChanged);
    EXPECT_TRUE(selectionFile().startsWith("Alpha\xb1Update\xb1Utilities\xb1NOT SET!\xb1Unknown\xb1Y\r\n"));
    EXPECT_TRUE(closeMain());
    EXPECT_TRUE(dialogs.calls.isEmpty());

    // Destroying the program and opening again reads the saved selection back from disk.
    program.reset();
    open();
    EXPECT_EQ(page()->cell(0, SubmitCol), s("Update"));
    EXPECT_EQ(page()->cell(0, Category1Col), s("Utilities"));
    EXPECT_EQ(page()->CatCombo1->currentText(), s("Utilities"));

    // An unsaved change brings the prompt, and Yes writes it.
    page()->SG_PopUp_ChangePostDate->trigger();
    dialogs.answers << Answer::Yes;
    EXPECT_TRUE(closeMain());
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].text, s("Would you like to save Site Engine Info?"));
    // The expected date is converted to Cp1252 bytes because the file is compared as raw bytes.
    EXPECT_TRUE(selectionFile().startsWith("Alpha\xb1Update\xb1Utilities\xb1NOT SET!\xb1" +
                                           platform::text::toCp1252(platform::shortDate(QDate(2026, 12, 11))) +
                                           "\xb1Y\r\n"));
}

TEST_F(SitesTest, GoToUrlOpensTheSitesPage) {
    open();
    page()->AppSiteGoUrlBtn->click();
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, s("openUrl"));
    EXPECT_EQ(dialogs.calls[0].text, s("http://alpha.example/"));

    dialogs.clear();
    // Gamma's settings have no SITES_WEB_URL, so the popup item reports that with a beep instead
    // of opening anything.
    page()->selectRow(2);
    page()->SG_PopUp_GoToURL->trigger();
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, s("message"));
    EXPECT_EQ(dialogs.calls[0].text, s("No URL defined for this site!"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);

    dialogs.clear();
    QTreeWidget* grid = page()->SiteGrid;
    const QRect first = grid->visualItemRect(grid->topLevelItem(0));
    // A single click selects the first row and the double click opens its address; only the last
    // dialog call is checked.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_FALSE(dialogs.calls.isEmpty());
    EXPECT_EQ(dialogs.calls.last().text, s("http://alpha.example/"));
}

// An address typed without a scheme reaches the browser as a web address.
TEST_F(SitesTest, GoToUrlTakesAnAddressWithoutASchemeAsHttp) {
    const struct {
        const char* written;
        const char* opened;
    } cases[] = {
        {"www.site.com", "http://www.site.com"},
        {"site.com:8080/add?x=1", "http://site.com:8080/add?x=1"},
        {"//site.com/page", "http://site.com/page"},
        {"https://secure.example/x", "https://secure.example/x"},
        {"HTTP://Upper.example/", "HTTP://Upper.example/"},
        {"ftp://files.example/", "ftp://files.example/"},
        {"mailto:editor@site.example", "mailto:editor@site.example"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // Each case rewrites Alpha's settings after the build, and the new address is the one
        // opened, so the URL is read from the engine file after the build and not kept from it.
        dir.write(s("sites/Alpha.ini"), QByteArray("[SETTINGS]\r\nSITES_WEB_URL=") + c.written + "\r\n");
        dialogs.clear();
        page()->selectRow(0);
        page()->AppSiteGoUrlBtn->click();
        ASSERT_EQ(dialogs.calls.size(), 1);
        EXPECT_EQ(dialogs.calls[0].kind, s("openUrl"));
        EXPECT_EQ(dialogs.calls[0].text, s(c.opened));
    }
}

TEST_F(SitesTest, ViewInSiteBuilderLoadsTheEngineOfTheRowsName) {
    open();
    QComboBox* engines = main()->SiteBuilderSheet->EB_SiteNameCombo;
    // Ghost has no settings file and so no grid row, yet the Site Builder still lists it, which
    // shifts Omega to index 4.
    ASSERT_EQ(engines->count(), 5) << "the Site Builder lists every engine";
    page()->selectRow(3); // Omega: row 3, but engine 4 behind Ghost, which has no row
    // The engine is found by the row's name, not its row number, and the Site Builder becomes the
    // active page.
    page()->SG_PopUp_GoToSiteBuilder->trigger();
    EXPECT_EQ(main()->activePage(), main()->SiteBuilderSheet);
    EXPECT_EQ(engines->currentIndex(), 4);
    EXPECT_EQ(engines->currentText(), s("Omega"));
}

TEST_F(SitesTest, VerifiedTallyRefusesUnsetCategoriesAndAnEmptyTally) {
    open();
    main()->setActivePage(main()->SubmitSheet);
    dialogs.clear();
    // Alpha is posted with its categories not set.
    EXPECT_FALSE(page()->CountSitesToPost(true));
    ASSERT_FALSE(dialogs.calls.isEmpty());
    EXPECT_EQ(dialogs.calls[0].kind, s("errorMessage"));
    EXPECT_EQ(dialogs.calls[0].text,
              s("You have a site set to post against that needs a category set. Please set before posting!"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    EXPECT_EQ(main()->activePage(), page());

    // Filling Alpha's two categories and Omega's one clears the category check, so the tally
    // reaches the verification step.
    page()->setCell(0, Category1Col, s("Games"));
    page()->setCell(0, Category2Col, s("Puzzle"));
    page()->setCell(3, Category1Col, s("Tools"));
    page()->selectRow(2);
    int shownTotal = -1;
    // TallyShown is called only after the verification is accepted; while it is declined,
    // shownTotal stays -1.
    page()->TallyShown = [&](int total) { shownTotal = total; };
    PostStats asked;
    page()->VerifySubmission = [&](const PostStats& stats) {
        asked = stats;
        return false;
    };
    EXPECT_FALSE(page()->CountSitesToPost(true)); // the user cancels the verification
    EXPECT_EQ(asked, (PostStats{2, 2, 0, 1, 0, 0, 0}));
    EXPECT_EQ(shownTotal, -1);
    page()->VerifySubmission = [](const PostStats&) { return true; };
    // Accepted, the tally returns true and reports the two posted sites.
    EXPECT_TRUE(page()->CountSitesToPost(true));
    EXPECT_EQ(shownTotal, 2);

    dialogs.clear();
    // With Alpha and Omega also set to N, no row posts at all.
    page()->setCell(0, PostCol, s("N"));
    page()->setCell(3, PostCol, s("N"));
    EXPECT_FALSE(page()->CountSitesToPost(true));
    ASSERT_FALSE(dialogs.calls.isEmpty());
    EXPECT_EQ(dialogs.calls[0].text, s("You do not have any sites set to post!"));
    // The empty tally leaves the first row selected, moved from row 2.
    EXPECT_EQ(page()->selectedRow(), 0);
}

TEST_F(SitesTest, UseGridLinesIsWrittenAtOnce) {
    open();
    EXPECT_FALSE(page()->gridLines());
    // The check box writes settings.dat at once, without Save Changes.
    page()->UseGridLinesChk->click();
    EXPECT_TRUE(page()->gridLines());
    EXPECT_TRUE(main()->model().UseGridLines);
    EXPECT_TRUE(dir.read(s("settings.dat")).contains("UseGridLines=1\r\n"));
    page()->UseGridLinesChk->click();
    EXPECT_FALSE(page()->gridLines());
    EXPECT_TRUE(dir.read(s("settings.dat")).contains("UseGridLines=0\r\n"));
}

TEST_F(SitesTest, UnwritableSelectionFileIsReportedAndThePageStaysUsable) {
    open();
    ASSERT_TRUE(QFile::remove(dir.file(s("data/PhotoTidy_SITES.dat"))));
    // A folder at the file's path makes creating the file fail.
    ASSERT_TRUE(QDir().mkpath(dir.file(s("data/PhotoTidy_SITES.dat")))); // a folder where the file goes
    page()->SubmitUpdateRadio->click();
    try {
        // The save throws FileError with the path in its message; the selection stays marked
        // changed, so the edit is not lost.
        page()->AppSiteChangeBtnClick();
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.message(), s("Cannot create file ") + dir.file(s("data/PhotoTidy_SITES.dat")));
    }
    EXPECT_TRUE(main()->model().SiteSelectionChanged);

    // The build also writes the file, so it throws as well, yet it leaves GridBuilding false and
    // the count and total labels at their earlier values.
    EXPECT_THROW(page()->BuildSiteGrid(), platform::FileError);
    EXPECT_FALSE(main()->model().GridBuilding);
    EXPECT_EQ(page()->SiteGridCountLbl->text(), s("4"));
    EXPECT_EQ(page()->TotalToPostLbl->text(), s("2"));
    EXPECT_TRUE(page()->DoPostCheckBox->isChecked());
    page()->selectRow(1);
    EXPECT_FALSE(page()->DoPostCheckBox->isChecked()); // selecting still shows the row
}

// New Site and Delete Site in the Site Builder change the engine list the
// grid follows: unsaved grid edits stay, unsaved, for the close question.
TEST_F(SitesTest, NewAndDeletedSitesKeepUnsavedGridEdits) {
    open();
    // Lists the Site column of every row in grid order.
    auto sites = [this] {
        QStringList names;
        for (int i = 0; i < page()->rowCount(); ++i)
            names << page()->cell(i, SiteCol);
        return names;
    };
    auto rowOf = [&](const char* site) { return int(sites().indexOf(s(site))); };
    page()->selectRow(rowOf("Gamma"));
    // Gamma's Post is set to N from Y, which leaves an unsaved edit that the engine list changes
    // must keep.
    page()->SG_PopUp_ToPost->trigger(); // Gamma: post "N"
    ASSERT_EQ(page()->cell(rowOf("Gamma"), PostCol), s("N"));
    ASSERT_TRUE(main()->model().SiteSelectionChanged);
    const QByteArray saved = selectionFile();

    TSiteBuilderPage* builder = main()->SiteBuilderSheet;
    // Fills the new site's name into the dialog's Edit1 field and accepts it instead of showing
    // the dialog.
    dialogs.onModal = [](QDialog& form) {
        form.findChild<QLineEdit*>(s("Edit1"))->setText(s("Delta"));
        return int(QDialog::Accepted);
    };
    builder->EB_AddNewSiteBtn->click();
    // Delta is inserted in sorted order with the default values, such as Submit New, while Gamma
    // keeps its edit.
    EXPECT_EQ(sites(), (QStringList{s("Alpha"), s("Beta"), s("Delta"), s("Gamma"), s("Omega")}));
    EXPECT_EQ(page()->cell(rowOf("Delta"), SubmitCol), s("New"));
    EXPECT_EQ(page()->cell(rowOf("Gamma"), PostCol), s("N"));

    // Beta is made the engine the Site Builder is on, so Delete removes Beta once the queued Yes
    // confirms it.
    main()->model().requestEngine(s("Beta"));
    dialogs.answers << Answer::Yes;
    builder->EB_DeleteSiteBtn->click();
    EXPECT_EQ(sites(), (QStringList{s("Alpha"), s("Delta"), s("Gamma"), s("Omega")}));
    EXPECT_EQ(page()->cell(rowOf("Gamma"), PostCol), s("N"));
    EXPECT_EQ(page()->SiteGridCountLbl->text(), s("4"));
    EXPECT_TRUE(main()->model().SiteSelectionChanged);
    EXPECT_EQ(selectionFile(), saved) << "nothing is written without the user's word";

    // The close question offers them, and Yes writes the rows as they are now.
    dialogs.clear();
    main()->model().CompanySaved = main()->model().AppSaved = true; // the test set the profile's fields
    // Yes answers the site question; the queued No covers one further question that closing may
    // raise.
    dialogs.answers << Answer::Yes << Answer::No;
    EXPECT_TRUE(closeMain());
    EXPECT_EQ(dialogs.texts().value(0), s("Would you like to save Site Engine Info?"));
    // The file is decoded from Cp1252, so the 0xB1 separator becomes the same character that the
    // UTF-8 pair C2 B1 gives through s().
    const QString file = platform::text::fromCp1252(selectionFile());
    EXPECT_TRUE(file.contains(s("Gamma\xc2\xb1New\xc2\xb1N/A\xc2\xb1N/A\xc2\xb1Unknown\xc2\xb1N\r\n"))) << qPrintable(file);
    EXPECT_TRUE(file.contains(s("Delta\xc2\xb1"))) << qPrintable(file);
    EXPECT_FALSE(file.contains(s("Beta\xc2\xb1"))) << qPrintable(file);
}

// Another application of the list replaces the grid: its unsaved edits are
// asked about while their application is still the one shown.
TEST_F(SitesTest, ChoosingAnotherApplicationAsksAboutUnsavedGridEdits) {
    open();
    QListWidget* apps = main()->AppInfoSheet->AppName;
    apps->addItem(s("Other"));
    page()->selectRow(0);
    page()->SG_PopUp_ToPost->trigger(); // Alpha: post "N"
    ASSERT_TRUE(main()->model().SiteSelectionChanged);
    const QByteArray saved = selectionFile();
    const QString question = s("Would you like to save Site Engine Info?");

    dialogs.clear();
    // Cancel at the save question keeps PhotoTidy as the application, its grid edit still pending
    // and the file untouched.
    dialogs.answers << Answer::Cancel;
    apps->setCurrentRow(1);
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(main()->AppInfoSheet->appName(), s("PhotoTidy"));
    EXPECT_EQ(page()->cell(0, PostCol), s("N"));
    EXPECT_TRUE(main()->model().SiteSelectionChanged);
    EXPECT_EQ(selectionFile(), saved);

    dialogs.clear();
    dialogs.answers << Answer::Yes;
    apps->setCurrentRow(1);
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(main()->AppInfoSheet->appName(), s("Other"));
    // Yes writes PhotoTidy's rows, with Alpha's N, before the list moves on to Other.
    EXPECT_TRUE(selectionFile().startsWith("Alpha\xb1New\xb1NOT SET!\xb1NOT SET!\xb1Unknown\xb1N\r\n"))
        << selectionFile().constData();
}
