// The Company Info and App Info pages on the real main window: the name
// entry, the profile files, the key rules of the fields, the application list
// that follows the company, the save prompts and a restart that finds all.
#include "ProgramFixture.h"

#include "platform/IniFile.h"
#include "profiles/AppInfoPage.h"
#include "profiles/CompanyInfoPage.h"
#include "selection/SitesPage.h"
#include "model/TGWide.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <map>
#include <memory>

using Answer = platform::Dialogs::Answer;

namespace {

// Converts from UTF-8 so escaped non-ASCII names reach the pages as characters.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The COMPANY keys in the order a written profile must list them. iniKeys results are compared
// with this as an ordered list.
const char* const CompanyKeys[] = {"CONAME", "BHSID", "CONTACT", "CTITLE", "CEMAIL",   "CPHONE", "CFAX",
                                   "CADDR",  "CCITY", "CSTATE",  "CZIP",   "CCOUNTRY", "CURL",   "CCMAIL"};
// The APPINFO keys in the order an application profile must list them; "installer" is lowercase as
// it stands.
const char* const AppKeys[] = {"FILENAME",  "NAME",     "8CHAR",  "VERSION",    "DAY",       "MONTH",      "YEAR",
                               "PLATFORM",  "DSTATUS",  "SIZE32", "INSTSIZE32", "SIZE16",    "INSTSIZE16", "PRICE",
                               "STATUS",    "EVAL",     "XDATE",  "XDAYS",      "installer", "APPURL",     "DL1_32",
                               "DL2_32",    "DL3_32",   "DL4_32", "DL1_16",     "DL2_16",    "DL3_16",     "DL4_16",
                               "SHOT",      "GIF",      "ICO",    "PATH",       "ICOPATH",   "GIFPATH",    "SCREENPATH",
                               "OTHERPATH", "SHORTDESC"};

// Deduces N from the array reference, so both key tables convert to a QStringList without a
// separate count.
template <size_t N> QStringList keyList(const char* const (&keys)[N]) {
    QStringList list;
    for (const char* key : keys)
        list << s(key);
    return list;
}

// The value a field shows, whatever kind of control it is.
QString shown(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    // A list widget with no current item shows as empty.
    if (auto* list = qobject_cast<QListWidget*>(w))
        return list->currentItem() ? list->currentItem()->text() : QString();
    // Any other widget type yields this marker, so a comparison with an expected field value fails
    // visibly.
    return s("<no field>");
}

class ProfilesTest : public ProgramFixture {
protected:
    // Both pages are members of the main window, so each call returns the live page of the program
    // currently started.
    TCompanyInfoPage* company() const { return main()->CompanyInfoSheet; }
    TAppInfoPage* app() const { return main()->AppInfoSheet; }
    QWidget* field(const char* name) const { return find<QWidget>(name); }

    // The name entry dialogs are answered in turn: each name is typed into
    // Edit1 and confirmed; "<cancel>" cancels. The titles are recorded, and
    // whether each dialog came up empty.
    QStringList modalTitles;
    // Starts true and turns false for good once any entry dialog shows text or has no Edit1. Tests
    // clear modalTitles but never reset this flag, so it covers every dialog since the fixture was
    // built.
    bool entryShownEmpty = true;
    void typeNames(const QStringList& names) {
        // The queue is shared, so the handler copied into dialogs.onModal consumes the same names
        // across successive dialogs of one click.
        auto queue = std::make_shared<QStringList>(names);
        dialogs.onModal = [this, queue](QDialog& form) {
            modalTitles << form.windowTitle();
            auto* edit = form.findChild<QLineEdit*>(s("Edit1"));
            entryShownEmpty = entryShownEmpty && edit && edit->text().isEmpty();
            // A dialog beyond the planned names is also rejected, rather than confirmed with
            // nothing typed.
            if (queue->isEmpty() || queue->front() == s("<cancel>")) {
                // "<cancel>" is consumed, so any name queued after it answers the next dialog.
                if (!queue->isEmpty())
                    queue->removeFirst();
                return int(QDialog::Rejected);
            }
            // The name goes into Edit1 before Accepted is returned, so the page reads it as if
            // typed.
            edit->setText(queue->takeFirst());
            return int(QDialog::Accepted);
        };
    }

    QStringList companies() const {
        QStringList names;
        // Items are read in display order, so comparisons also check the sort order the combo box
        // shows.
        for (int i = 0; i < company()->compname->count(); ++i)
            names << company()->compname->itemText(i);
        return names;
    }
    QStringList apps() const {
        QStringList names;
        for (int i = 0; i < app()->AppName->count(); ++i)
            names << app()->AppName->item(i)->text();
        return names;
    }
    // Only calls recorded with kind "error" count; their titles name the refusal, such as "COMPANY
    // NAME DUPLICATE".
    QStringList errorTitles() const {
        QStringList titles;
        for (const auto& call : dialogs.calls)
            if (call.kind == s("error"))
                titles << call.title;
        return titles;
    }
    // Texts of the recorded dialog calls of one kind, in the order the calls were made.
    QStringList callsOf(const char* kind) const {
        QStringList texts;
        for (const auto& call : dialogs.calls)
            if (call.kind == QLatin1String(kind))
                texts << call.text;
        return texts;
    }
    QStringList filesIn(const char* folder) const {
        // Lists both files and folders, sorted by name. A stray directory or file left by a
        // refused or failed step therefore shows in before/after comparisons.
        return QDir(dir.file(s(folder))).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList iniKeys(const char* file, const char* section) const {
        // A new IniFile per call, so nothing read earlier is reused between checks.
        return platform::IniFile(dir.file(s(file))).sectionKeys(s(section));
    }
    QString iniValue(const char* file, const char* section, const char* key) const {
        return platform::IniFile(dir.file(s(file))).readString(s(section), s(key));
    }

    // Acme Software with the applications Tool and Gizmo, Blue Fern with Game.
    void writeTwoCompanies() {
        // Both profiles and lists use CRLF lines. The first company has a BHSID and a mail address
        // that the second lacks, which lets the selection tests see those fields cleared.
        dir.write(s("companies/companies.dat"), "Acme Software\r\nBlue Fern\r\n");
        dir.write(
            s("companies/Acme Software.dat"),
            "[COMPANY]\r\nCONAME=Acme Software\r\nBHSID=4711\r\nCONTACT=Ann Smith\r\nCEMAIL=ann@acme.example\r\n");
        dir.write(s("companies/Blue Fern.dat"), "[COMPANY]\r\nCONAME=Blue Fern\r\nCONTACT=Bob Fern\r\n");
        dir.write(s("data/Acme Software Apps.dat"), "Tool\r\nGizmo\r\n");
        dir.write(s("data/Blue Fern Apps.dat"), "Game\r\n");
        // The first application's 4/7/98 gives the long date "4-Jul-1998" checked after loading.
        // Its ICOPATH and PLATFORM are what a new application inherits.
        dir.write(s("data/Tool.dat"), "[APPINFO]\r\nVERSION=1.0\r\nDAY=4\r\nMONTH=7\r\nYEAR=98\r\n"
                                      "PLATFORM=Windows 95\r\nSTATUS=Shareware\r\nICOPATH=/art/tool.ico\r\n");
        // Only the first and third applications get a .lds description; the load tests rely on the
        // second having none.
        dir.write(s("data/Tool.lds"), "Tool sorts things.\r\nSecond line.\r\n");
        dir.write(s("data/Gizmo.dat"), "[APPINFO]\r\nVERSION=2.0\r\nPLATFORM=Windows 98\r\n");
        dir.write(s("data/Game.dat"), "[APPINFO]\r\nVERSION=3.0\r\n");
        dir.write(s("data/Game.lds"), "A game.\r\n");
    }

    // One engine, so that the Sites grid has a row to build.
    void writeOneEngine() const {
        dir.write(s("sites/Sites.dat"), "Alpha\r\n");
        dir.write(s("sites/Alpha.ini"), "[SETTINGS]\r\nUSE_HTTP_POST=1\r\n");
    }

    void answer(std::initializer_list<Answer> answers) {
        // Earlier leftovers are dropped, so only this step's answers are used, in the order given.
        dialogs.answers.clear();
        for (Answer a : answers)
            dialogs.answers.enqueue(a);
    }

    void leave(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason) {
        // Sends the focus-out straight to the widget without moving focus. The reason lets a test
        // tell tabbing away from the window losing focus.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(w, &out);
    }
};

TEST_F(ProfilesTest, PagesShowTheirControlsInsideTheFrame) {
    writeTwoCompanies();
    start();
    struct Caption {
        const char *name, *text;
    };
    const Caption captions[] = {
        {"NewCompanyBtn", "New Company"},
        {"DeleteCompanyBtn", "Delete Company"},
        {"SaveCompanyBtn", "Save Company"},
        {"BHSIDBtn", "BHS ID#"},
        {"compnameLbl", "Company Name"},
        {"pubpageLbl", "Company Home Page"},
        {"constateLbl", "Contact State/Province"},
        {"conzipLbl", "Contact Postal (Zip)"},
        {"NewAppBtn", "New Application"},
        {"DeleteAppBtn3", "Delete Application"},
        {"SaveAppBtn2", "Save Application"},
        {"monthLbl", "Release Month:"},
        {"expiredateLbl", "Expiration Date (day-month-year):"},
        {"priceLbl", "Price: $"},
        {"Download32Group", "32 Bit Download Locations:"},
        {"dl4_16Lbl", "URL#4:"},
        {"localpathLbl", "Full Local Path to File Archive"},
        {"AttachmentsGroup", "Local Paths to E-Mail Attachments:"},
        {"IcoFileEditLbl", ".Ico Icon:"},
        {"NotesToReviewerLbl", "Notes to reviewer if applicable.  (Reg code offer, Version Update Changes, etc.)"},
    };
    for (const Caption& c : captions) {
        QWidget* w = field(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        const QString text =
            qobject_cast<QGroupBox*>(w) ? static_cast<QGroupBox*>(w)->title() : w->property("text").toString();
        EXPECT_EQ(text, s(c.text)) << c.name;
    }
    QStringList inner;
    for (int i = 0; i < app()->PageControl2->count(); ++i)
        inner << app()->PageControl2->tabText(i);
    EXPECT_EQ(inner, (QStringList{s("General"), s("Locations"), s("Description")}));

    struct Limit {
        const char* name;
        int maxLength;
    };
    // Each of these edits must refuse input beyond its maxLength.
    for (const Limit& l : {Limit{"filename", 16}, Limit{"char8name", 8}, Limit{"day", 2}, Limit{"month", 2},
                           Limit{"year", 2}, Limit{"shortdesc", 46}})
        EXPECT_EQ(find<QLineEdit>(l.name)->maxLength(), l.maxLength) << l.name;
    // None of these choice boxes may be editable, so no typed text can become a value.
    for (const char* name : {"platforms", "diststatus", "status", "installer", "compname"})
        EXPECT_FALSE(find<QComboBox>(name)->isEditable()) << name;
    // specreq starts out showing "None".
    EXPECT_EQ(app()->specreq->text(), s("None"));

    // Every control lies inside its page and is wide and high enough for its text.
    main()->setActivePage(company());
    const QList<QWidget*> sheets{company(), app()->GeneralSheet, app()->LocationsSheet, app()->DescriptionSheet};
    for (QWidget* sheet : sheets) {
        // Inner sheets get their final geometry only when shown, so each one is made current
        // before its size is read.
        if (sheet != company()) {
            main()->PageControl1->setCurrentWidget(app());
            app()->PageControl2->setCurrentWidget(sheet);
        }
        // Lets the pending show and layout events run before geometry is measured.
        QApplication::processEvents();
        const QRect area = sheet->rect();
        // The company page must be at least 590 by 380, and each application sheet 578 by 346.
        EXPECT_GE(area.width(), sheet == company() ? 590 : 578) << qPrintable(sheet->objectName());
        EXPECT_GE(area.height(), sheet == company() ? 380 : 346) << qPrintable(sheet->objectName());
        for (QWidget* w : sheet->findChildren<QWidget*>()) {
            // Top-level windows and unnamed children, such as the internal parts of a combo box,
            // are skipped.
            if (w->isWindow() || !w->objectName().size())
                continue;
            const QRect inParent = w->geometry();
            // geometry() is relative to the parent. A direct child is checked against the sheet's
            // rect, and a nested one against its own parent's rect.
            const QRect bounds = w->parentWidget() == sheet ? area : w->parentWidget()->rect();
            EXPECT_TRUE(bounds.contains(inParent))
                << qPrintable(w->objectName()) << " " << inParent.x() << "," << inParent.y() << " " << inParent.width()
                << "x" << inParent.height() << " in " << bounds.width() << "x" << bounds.height();
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << qPrintable(w->objectName());
                // Height may fall up to 4 pixels short of the size hint, while width may not fall
                // short at all.
                EXPECT_GE(w->height(), w->sizeHint().height() - 4) << qPrintable(w->objectName());
            }
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                EXPECT_GE(w->width(), box->minimumSizeHint().width()) << qPrintable(w->objectName());
            }
        }
    }
}

TEST_F(ProfilesTest, NewCompanyTrimsChecksAndKeepsTheListSorted) {
    start();
    // The typed name has leading spaces; the list, the page and both files must hold it trimmed.
    typeNames({s("  Acme")});
    company()->NewCompanyBtn->click();
    EXPECT_EQ(companies(), QStringList{s("Acme")});
    EXPECT_EQ(company()->companyName(), s("Acme"));
    EXPECT_EQ(dir.read(s("companies/companies.dat")), QByteArray("Acme\r\n"));
    // A new profile holds CONAME with the name and every other company key empty, in CompanyKeys
    // order, with CRLF lines.
    QByteArray profile("[COMPANY]\r\nCONAME=Acme\r\n");
    for (const char* key : CompanyKeys)
        if (qstrcmp(key, "CONAME") != 0)
            profile += QByteArray(key) + "=\r\n";
    EXPECT_EQ(dir.read(s("companies/Acme.dat")), profile);
    EXPECT_TRUE(main()->model().CompanySaved);
    EXPECT_EQ(modalTitles, QStringList{s("New Company Name")});

    const QString duplicate = s("The company name you entered is already on the list!");
    struct Case {
        QStringList typed;
        QStringList errors; // titles of the error boxes, in order
        const char* created;
    };
    // A duplicate or invalid name shows an error and reopens the entry, so such cases end with
    // "<cancel>". A blank, empty or cancelled entry closes with no message and creates nothing.
    // Duplicates compare after trimming and with case: " Acme" is refused but "acme" is created.
    const Case cases[] = {
        {{s("Acme"), s("<cancel>")}, {s("COMPANY NAME DUPLICATE")}, nullptr},
        {{s(" Acme"), s("<cancel>")}, {s("COMPANY NAME DUPLICATE")}, nullptr},
        {{s("   ")}, {}, nullptr},
        {{s("")}, {}, nullptr},
        {{s("<cancel>")}, {}, nullptr},
        {{s("a/b"), s(".."), s("."), s("x\\y"), s("tab\tname"), s("<cancel>")},
         {s("COMPANY NAME INVALID"), s("COMPANY NAME INVALID"), s("COMPANY NAME INVALID"), s("COMPANY NAME INVALID"),
          s("COMPANY NAME INVALID")},
         nullptr},
        {{s("Acme"), s("acme")}, {s("COMPANY NAME DUPLICATE")}, "acme"},
        {{s("Zed")}, {}, "Zed"},
        {{s("beta")}, {}, "beta"},
        {{s("alpha")}, {}, "alpha"},
    };
    for (const Case& c : cases) {
        const QStringList before = companies();
        const QStringList filesBefore = filesIn("companies");
        dialogs.clear();
        modalTitles.clear();
        typeNames(c.typed);
        company()->NewCompanyBtn->click();
        const QString what = c.typed.join(s("|"));
        // One entry dialog per queued answer proves each refusal reopened the entry and no extra
        // dialog appeared.
        EXPECT_EQ(modalTitles.size(), c.typed.size()) << qPrintable(what);
        EXPECT_EQ(errorTitles(), c.errors) << qPrintable(what);
        for (const auto& call : dialogs.calls)
            if (call.kind == s("error")) {
                // Every error box beeps first and has no instruction text.
                EXPECT_TRUE(call.beepBefore);
                EXPECT_TRUE(call.instruction.isEmpty());
                if (call.title == s("COMPANY NAME DUPLICATE")) {
                    EXPECT_EQ(call.text, duplicate);
                } else {
                    EXPECT_FALSE(call.text.isEmpty());
                }
            }
        if (c.created) {
            EXPECT_TRUE(companies().contains(s(c.created))) << c.created;
            EXPECT_EQ(company()->companyName(), s(c.created));
            EXPECT_TRUE(dir.exists(s("companies/") + s(c.created) + s(".dat"))) << c.created;
        } else {
            EXPECT_EQ(companies(), before) << qPrintable(what);
            EXPECT_EQ(filesIn("companies"), filesBefore) << qPrintable(what);
        }
    }
    EXPECT_TRUE(entryShownEmpty);
    // Case-insensitive order, with the earlier-added "Acme" ahead of "acme"; the list file is
    // written in the same order.
    EXPECT_EQ(companies(), (QStringList{s("Acme"), s("acme"), s("alpha"), s("beta"), s("Zed")}));
    EXPECT_EQ(dir.read(s("companies/companies.dat")), QByteArray("Acme\r\nacme\r\nalpha\r\nbeta\r\nZed\r\n"));
    // The refused "a/b" must not have created anything named "a" in the program folder or the
    // companies folder.
    EXPECT_FALSE(QFileInfo::exists(dir.file(s("a"))));
    EXPECT_FALSE(QFileInfo::exists(dir.file(s("companies/a"))));
}

TEST_F(ProfilesTest, NewCompanyClearsThePageAndSavesOnlyTheName) {
    writeTwoCompanies();
    start();
    // The first company's contact is shown here, so the empty fields after the click show the page
    // was cleared.
    ASSERT_EQ(company()->conname->text(), s("Ann Smith"));
    typeNames({s("Cee")});
    company()->NewCompanyBtn->click();
    EXPECT_EQ(companies(), (QStringList{s("Acme Software"), s("Blue Fern"), s("Cee")}));
    for (const char* name : {"conname", "contitle", "conmail", "conphone", "confax", "conaddr", "concity", "constate",
                             "conzip", "concountry", "pubpage", "pubmail"})
        EXPECT_TRUE(find<QLineEdit>(name)->text().isEmpty()) << name;
    // The BHSID held in the model is cleared along with the visible fields.
    EXPECT_TRUE(main()->model().BHSID.isEmpty());
    // Every company key is written, in order, though only CONAME has a value.
    EXPECT_EQ(iniKeys("companies/Cee.dat", "COMPANY"), keyList(CompanyKeys));
    EXPECT_EQ(iniValue("companies/Cee.dat", "COMPANY", "BHSID"), QString());
    EXPECT_TRUE(main()->model().CompanySaved);
}

TEST_F(ProfilesTest, DeleteCompanyRemovesOnlyTheListEntry) {
    writeTwoCompanies();
    start();
    ASSERT_EQ(company()->companyName(), s("Acme Software"));

    // No leaves both the list and its file untouched, after exactly one beeping yes/no prompt.
    answer({Answer::No});
    company()->DeleteCompanyBtn->click();
    EXPECT_EQ(companies(), (QStringList{s("Acme Software"), s("Blue Fern")}));
    EXPECT_EQ(dir.read(s("companies/companies.dat")), QByteArray("Acme Software\r\nBlue Fern\r\n"));
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, s("yesNo"));
    EXPECT_EQ(dialogs.calls[0].text, s("Delete This Company ?"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    // No wait cursor may remain overridden after the prompt.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    answer({Answer::Yes});
    company()->DeleteCompanyBtn->click();
    // After a deletion, the next company in the list is loaded along with its application list.
    EXPECT_EQ(companies(), QStringList{s("Blue Fern")});
    EXPECT_EQ(company()->companyName(), s("Blue Fern"));
    EXPECT_EQ(company()->conname->text(), s("Bob Fern"));
    EXPECT_EQ(apps(), QStringList{s("Game")});
    EXPECT_EQ(dir.read(s("companies/companies.dat")), QByteArray("Blue Fern\r\n"));

    answer({Answer::Yes});
    company()->DeleteCompanyBtn->click();
    // Deleting the last company empties the list, the page and the application list. The list file
    // is left with zero bytes, and both saved flags are true.
    EXPECT_TRUE(companies().isEmpty());
    EXPECT_TRUE(company()->companyName().isEmpty());
    EXPECT_TRUE(company()->conname->text().isEmpty());
    EXPECT_TRUE(apps().isEmpty());
    EXPECT_EQ(dir.read(s("companies/companies.dat")), QByteArray());
    EXPECT_TRUE(main()->model().CompanySaved);
    EXPECT_TRUE(main()->model().AppSaved);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Only the list entry goes; every profile, application list and application file stays on
    // disk.
    for (const char* file : {"companies/Acme Software.dat", "companies/Blue Fern.dat", "data/Acme Software Apps.dat",
                             "data/Blue Fern Apps.dat", "data/Tool.dat", "data/Game.dat"})
        EXPECT_TRUE(dir.exists(s(file))) << file;
}

TEST_F(ProfilesTest, SelectingACompanyLoadsItAndCountsAsAnEdit) {
    writeTwoCompanies();
    // The list file is in reverse order and has an entry with no profile file.
    dir.write(s("companies/companies.dat"), "Blue Fern\r\nAcme Software\r\nNo File\r\n");
    start();
    // The list is shown sorted whatever the file's order.
    EXPECT_EQ(companies(), (QStringList{s("Acme Software"), s("Blue Fern"), s("No File")}));
    EXPECT_EQ(company()->conname->text(), s("Ann Smith"));
    EXPECT_EQ(company()->conmail->text(), s("ann@acme.example"));
    EXPECT_EQ(main()->model().BHSID, s("4711"));
    EXPECT_TRUE(main()->model().CompanySaved);

    // Switching companies loads the second profile and clears the mail address and BHSID the first
    // one had. CompanySaved becomes false: a selection counts as an edit.
    company()->compname->setCurrentIndex(1);
    EXPECT_EQ(company()->conname->text(), s("Bob Fern"));
    EXPECT_TRUE(company()->conmail->text().isEmpty());
    EXPECT_TRUE(main()->model().BHSID.isEmpty());
    EXPECT_FALSE(main()->model().CompanySaved);

    // A company without a profile file leaves the page as it was.
    company()->conaddr->setText(s("1 Fern Lane"));
    company()->compname->setCurrentIndex(2);
    EXPECT_EQ(company()->conname->text(), s("Bob Fern"));
    EXPECT_EQ(company()->conaddr->text(), s("1 Fern Lane"));
    // Loading Blue Fern's application counted as an edit of it: the change
    // asks about it before the application list is replaced (answered No).
    EXPECT_EQ(dialogs.texts(), QStringList{s("Would you like to save Game?")});

    // Saving writes a profile for the company without a file, built from the page as shown and
    // with CONAME taken from the selection.
    company()->SaveCompanyBtn->click();
    EXPECT_TRUE(main()->model().CompanySaved);
    EXPECT_EQ(iniKeys("companies/No File.dat", "COMPANY"), keyList(CompanyKeys));
    EXPECT_EQ(iniValue("companies/No File.dat", "COMPANY", "CONAME"), s("No File"));
    EXPECT_EQ(iniValue("companies/No File.dat", "COMPANY", "CADDR"), s("1 Fern Lane"));
    // Saving does not add to the list.
    EXPECT_EQ(dir.read(s("companies/companies.dat")), QByteArray("Blue Fern\r\nAcme Software\r\nNo File\r\n"));
}

TEST_F(ProfilesTest, TypedKeysFollowTheFieldRules) {
    writeTwoCompanies();
    start();
    struct Case {
        const char* field;
        const char* typed;
        const char* expected;
        int beeps;
    };
    // Beeps counts defaultBeep calls for refused keys. A size or date field beeps once per
    // non-digit, so "9 x" beeps twice. URL, mail and text fields drop spaces or "$" silently.
    // "123" in day stops at "12" through maxLength, with no beep. Typing into a choice box or the
    // application list selects nothing.
    const Case cases[] = {
        {"pubpage", "www.a b.example", "www.ab.example", 0},
        {"pubmail", "sales @acme", "sales@acme", 0},
        {"conname", "Ann  B$", "Ann  B$", 0},
        {"compname", "Blue", "Acme Software", 0},
        {"bytesize32", "1a2", "12", 1},
        {"instsize32", "9 x", "9", 2},
        {"bytesize16", "-5", "5", 1},
        {"instsize16", "4.2", "42", 1},
        {"day", "3x", "3", 1},
        {"month", "1$2", "12", 1},
        {"year", "9 8", "98", 1},
        {"day", "123", "12", 0},
        {"price", "$9.95", "9.95", 0},
        {"shortdesc", "a$b c", "ab c", 0},
        {"longdesc", "a$b c", "ab c", 0},
        {"NotesToReviewer", "$x y", "x y", 0},
        {"version", "2.0 $", "2.0 $", 0},
        {"char8name", "abcdefghij", "abcdefgh", 0},
        {"filename", "a file name of 20 ch", "a file name of 2", 0},
        {"platforms", "Windows", "", 0},
        {"diststatus", "A", "", 0},
        {"status", "S", "", 0},
        {"installer", "N", "", 0},
        {"AppName", "G", "Tool", 0},
    };
    const char* urls[] = {"appurl", "dl1_32", "dl2_32", "dl3_32",     "dl4_32",     "dl1_16",
                          "dl2_16", "dl3_16", "dl4_16", "screenshot", "URLGifEdit", "URLIcoEdit"};
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (const char* url : urls)
        all.push_back({url, "http://a b/", "http://ab/", 0});
    // With no current item, the box shows empty text, so an empty result proves typing selected
    // nothing.
    for (const char* choice : {"platforms", "diststatus", "status", "installer"})
        find<QComboBox>(choice)->setCurrentIndex(-1);

    for (const Case& c : all) {
        QWidget* w = field(c.field);
        ASSERT_NE(w, nullptr) << c.field;
        // Each field is cleared first, so the shown value is exactly what the typed keys left.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->clear();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            memo->clear();
        dialogs.clear();
        QTest::keyClicks(w, s(c.typed));
        EXPECT_EQ(shown(w), s(c.expected)) << c.field << " typed " << c.typed;
        EXPECT_EQ(dialogs.calls.size(), c.beeps) << c.field << " typed " << c.typed;
        for (const auto& call : dialogs.calls)
            EXPECT_EQ(call.kind, s("defaultBeep"));
    }

    // Nor can a choice be typed into the open list of a choice box.
    QAbstractItemView* list = app()->status->view();
    const QModelIndex before = list->currentIndex();
    QTest::keyClicks(list, s("Free"));
    EXPECT_EQ(list->currentIndex(), before);

    // Backspace is a typed key that passes; pasted text is not filtered.
    QLineEdit* day = app()->day;
    day->setText(s("12"));
    QTest::keyClick(day, Qt::Key_Backspace);
    EXPECT_EQ(day->text(), s("1"));
    // Pasted text arrives whole, spaces and "$" included, in fields that would drop those
    // characters when typed, and nothing beeps.
    QGuiApplication::clipboard()->setText(s("a b$"));
    for (const char* name : {"pubpage", "bytesize32", "appurl", "price"}) {
        auto* edit = find<QLineEdit>(name);
        edit->clear();
        dialogs.clear();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), s("a b$")) << name;
        EXPECT_TRUE(dialogs.calls.isEmpty()) << name;
    }
}

TEST_F(ProfilesTest, NewApplicationWithoutCompanyLeadsToNewCompany) {
    start();
    typeNames({s("<cancel>")});
    main()->setActivePage(company());
    // With no company, the button first shows a beeping error message, then opens the new-company
    // entry, which is cancelled here. The company page stays current.
    app()->NewAppBtn->click();
    ASSERT_GE(dialogs.calls.size(), 2);
    EXPECT_EQ(dialogs.calls[0].kind, s("errorMessage"));
    EXPECT_EQ(dialogs.calls[0].text, s("You have not entered a company yet!"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    EXPECT_EQ(modalTitles, QStringList{s("New Company Name")});
    EXPECT_EQ(main()->PageControl1->currentWidget(), company());
    // Only the default scripts that every start puts there.
    EXPECT_EQ(filesIn("data"), (QStringList{s("EMAIL_DEF_SCRIPT_NEW.SCP"), s("EMAIL_DEF_SCRIPT_UPDATE.SCP"),
                                            s("FTP_DEF_SCRIPT.SCP")}));
}

TEST_F(ProfilesTest, NewApplicationAppendsWritesItsFilesAndKeepsTheChoices) {
    writeTwoCompanies();
    writeOneEngine();
    start();
    ASSERT_EQ(app()->appName(), s("Tool"));
    ASSERT_EQ(app()->platforms->currentText(), s("Windows 95"));
    const QByteArray fernList = dir.read(s("data/Blue Fern Apps.dat"));
    const QByteArray game = dir.read(s("data/Game.dat"));

    // The answers are an exact duplicate, a trimmed duplicate, a name used by the other company's
    // application, an invalid name, and then a new name with a leading space.
    typeNames({s("Tool"), s(" Tool"), s("Game"), s("a/b"), s(" Tool2")});
    find<QPushButton>("NewAppBtn2")->click();
    EXPECT_EQ(modalTitles, QStringList(5, s("New Application Name")));
    EXPECT_TRUE(entryShownEmpty);
    EXPECT_EQ(errorTitles(), (QStringList{s("APP NAME DUPLICATE"), s("APP NAME DUPLICATE"), s("APP NAME DUPLICATE"),
                                          s("APP NAME INVALID")}));
    const QStringList errors = callsOf("error");
    EXPECT_EQ(errors[0], s("The App name you entered is already on the list!"));
    EXPECT_EQ(errors[1], s("The App name you entered is already on the list!"));
    // The third refusal's text names the other company that owns the application.
    EXPECT_TRUE(errors[2].contains(s("Blue Fern"))) << qPrintable(errors[2]);

    // New applications are appended, not sorted, and the new one is shown.
    EXPECT_EQ(apps(), (QStringList{s("Tool"), s("Gizmo"), s("Tool2")}));
    EXPECT_EQ(app()->appName(), s("Tool2"));
    EXPECT_EQ(dir.read(s("data/Acme Software Apps.dat")), QByteArray("Tool\r\nGizmo\r\nTool2\r\n"));
    // Neither the other company's list nor its application's profile is touched.
    EXPECT_EQ(dir.read(s("data/Blue Fern Apps.dat")), fernList);
    EXPECT_EQ(dir.read(s("data/Game.dat")), game);
    // The new profile carries the current company's COMPANY section and every APPINFO key. NAME is
    // set and VERSION is empty.
    EXPECT_EQ(iniKeys("data/Tool2.dat", "COMPANY"), keyList(CompanyKeys));
    EXPECT_EQ(iniKeys("data/Tool2.dat", "APPINFO"), keyList(AppKeys));
    EXPECT_EQ(platform::IniFile(dir.file(s("data/Tool2.dat"))).readString(s("COMPANY"), s("CONTACT")), s("Ann Smith"));
    EXPECT_EQ(iniValue("data/Tool2.dat", "APPINFO", "NAME"), s("Tool2"));
    EXPECT_EQ(iniValue("data/Tool2.dat", "APPINFO", "VERSION"), QString());
    // The choice boxes and the attachment paths are those of the application shown before.
    EXPECT_EQ(iniValue("data/Tool2.dat", "APPINFO", "PLATFORM"), s("Windows 95"));
    EXPECT_EQ(iniValue("data/Tool2.dat", "APPINFO", "ICOPATH"), s("/art/tool.ico"));
    // Description and specreq are empty for a new application, although specreq starts the program
    // as "None".
    EXPECT_TRUE(app()->longdesc->toPlainText().isEmpty());
    EXPECT_TRUE(app()->specreq->text().isEmpty());
    // Empty .lds and .nts files are written for the new application, and the old application's
    // description stays as it was.
    EXPECT_EQ(dir.read(s("data/Tool2.lds")), QByteArray());
    EXPECT_EQ(dir.read(s("data/Tool2.nts")), QByteArray());
    EXPECT_TRUE(dir.exists(s("data/Tool.lds")));
    EXPECT_EQ(dir.read(s("data/Tool.lds")), QByteArray("Tool sorts things.\r\nSecond line.\r\n"));
    EXPECT_TRUE(main()->model().AppSaved);
}

TEST_F(ProfilesTest, DeleteApplicationKeepsTheProfileAndDropsTheSelection) {
    writeTwoCompanies();
    writeOneEngine();
    // A run file for the first application, which deletion must remove together with the site
    // selection.
    dir.write(s("data/Tool_SITES.run"), "Alpha\xb1" "Failed\r\n");
    start();
    // Starting with one engine created the site selection file for the application shown.
    ASSERT_TRUE(dir.exists(s("data/Tool_SITES.dat")));

    answer({Answer::No});
    // Each of the three delete buttons is used in turn, and all ask the same beeping question.
    find<QPushButton>("DeleteAppBtn3")->click();
    EXPECT_EQ(apps(), (QStringList{s("Tool"), s("Gizmo")}));
    EXPECT_EQ(dialogs.texts(), QStringList{s("Delete This Application ?")});
    EXPECT_TRUE(dialogs.calls[0].beepBefore);

    answer({Answer::Yes});
    app()->DeleteAppBtn->click();
    EXPECT_EQ(apps(), QStringList{s("Gizmo")});
    EXPECT_EQ(app()->appName(), s("Gizmo"));
    EXPECT_EQ(app()->version->text(), s("2.0"));
    // Yes removes the application's site selection and run files and rewrites the list without it.
    // The next application is then loaded.
    EXPECT_FALSE(dir.exists(s("data/Tool_SITES.dat")));
    EXPECT_FALSE(dir.exists(s("data/Tool_SITES.run")));
    EXPECT_EQ(dir.read(s("data/Acme Software Apps.dat")), QByteArray("Gizmo\r\n"));

    // An attachment path typed before deleting the last application must survive it.
    app()->IcoFileEdit->setText(s("/art/gizmo.ico"));
    answer({Answer::Yes});
    find<QPushButton>("DeleteAppBtn2")->click();
    EXPECT_TRUE(apps().isEmpty());
    EXPECT_EQ(dir.read(s("data/Acme Software Apps.dat")), QByteArray());
    EXPECT_TRUE(app()->version->text().isEmpty());
    EXPECT_TRUE(app()->longdesc->toPlainText().isEmpty());
    // Emptying the page for an empty list keeps the choice boxes and attachment paths as they
    // were.
    EXPECT_EQ(app()->platforms->currentText(), s("Windows 98"));
    EXPECT_EQ(app()->IcoFileEdit->text(), s("/art/gizmo.ico"));
    EXPECT_TRUE(main()->model().AppSaved);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Deleting never removes the profile or description files.
    for (const char* file : {"data/Tool.dat", "data/Tool.lds", "data/Gizmo.dat"})
        EXPECT_TRUE(dir.exists(s(file))) << file;
}

TEST_F(ProfilesTest, LoadAppKeepsAMissingDescriptionAndStopsAtABadMonth) {
    writeTwoCompanies();
    dir.write(s("data/Acme Software Apps.dat"), "Tool\r\nGizmo\r\nBad\r\n");
    dir.write(s("data/Bad.dat"), "[APPINFO]\r\nVERSION=9.9\r\nDAY=1\r\nMONTH=ab\r\nYEAR=99\r\n");
    start();
    // The editor shows CRLF lines joined by "\n", with the final line break dropped.
    EXPECT_EQ(app()->longdesc->toPlainText(), s("Tool sorts things.\nSecond line."));
    EXPECT_EQ(app()->ldatel->text(), s("4-Jul-1998"));
    // The LongReleaseDate member holds the same text as the label.
    EXPECT_EQ(app()->LongReleaseDate, s("4-Jul-1998"));

    // A month that is no number stops the loading after the fields.
    app()->AppName->setCurrentRow(2);
    EXPECT_EQ(callsOf("exception"), QStringList{s("'ab' is not a valid integer value")});
    EXPECT_EQ(app()->version->text(), s("9.9"));
    EXPECT_EQ(app()->ldatel->text(), s("4-Jul-1998")); // not rebuilt
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Gizmo has no ".lds": the description shown stays; a platform that is
    // none of the choices is shown and saved back as it was.
    dialogs.clear();
    app()->AppName->setCurrentRow(1);
    // Selecting an application without a .lds shows no dialog at all.
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(app()->version->text(), s("2.0"));
    EXPECT_EQ(app()->longdesc->toPlainText(), s("Tool sorts things.\nSecond line."));
    EXPECT_EQ(app()->platforms->currentText(), s("Windows 98"));
    // This profile has no DAY, MONTH or YEAR, so the long date is empty.
    EXPECT_EQ(app()->ldatel->text(), QString());
    // Loading by selection counts as an edit here too.
    EXPECT_FALSE(main()->model().AppSaved);
    app()->SaveAppBtn->click();
    EXPECT_EQ(iniValue("data/Gizmo.dat", "APPINFO", "PLATFORM"), s("Windows 98"));
    // The description left over from the previous application is saved as this one's .lds, with
    // CRLF lines restored.
    EXPECT_EQ(dir.read(s("data/Gizmo.lds")), QByteArray("Tool sorts things.\r\nSecond line.\r\n"));

    // The choice from the file is gone with the next profile.
    app()->AppName->setCurrentRow(0);
    EXPECT_EQ(app()->platforms->currentText(), s("Windows 95"));
    // The platform from the previous file is no longer one of the choices.
    EXPECT_EQ(app()->platforms->findText(s("Windows 98")), -1);
}

TEST_F(ProfilesTest, ABadFirstApplicationDoesNotStopTheStartUp) {
    writeTwoCompanies();
    dir.write(s("data/Tool.dat"), "[APPINFO]\r\nVERSION=1.0\r\nMONTH=ab\r\n");
    start();
    // The first application's bad MONTH during start-up is reported once, yet start-up completes
    // and the window shows.
    EXPECT_TRUE(main()->model().GWide.StartupOk);
    EXPECT_TRUE(main()->isVisible());
    EXPECT_EQ(callsOf("exception"), QStringList{s("'ab' is not a valid integer value")});
    EXPECT_EQ(app()->version->text(), s("1.0"));
    // The failed load leaves AppSaved true, so closing would not ask about it.
    EXPECT_TRUE(main()->model().AppSaved);
}

TEST_F(ProfilesTest, LeavingTheShortNameAndTheDateFields) {
    writeTwoCompanies();
    start();
    struct Case {
        const char* typed;
        const char* expected;
        const char* refusal; // a part of the message; nullptr: taken
    };
    const char* const alphanumeric = "You can only have alpha-numeric values in this field.";
    // Pasted text passes the key filter; what cannot be a file name is refused on leaving, with the reason.
    const Case cases[] = {
        {"My.App", "", alphanumeric}, {"my app", "", alphanumeric},      {"a(b)", "", alphanumeric},
        {"a/b", "", alphanumeric},    {"a\\b", "", "\"/\" or \"\\\""},   {"\xc5\x81\xc3\xb3\x64z", "", "\"\xc5\x81\""},
        {"MYAPP", "myapp", nullptr},  {"My-App_1", "my-app_1", nullptr}, {"", "", nullptr}};
    QLineEdit* name = app()->char8name;
    for (const Case& c : cases) {
        name->setText(s(c.typed));
        dialogs.clear();
        leave(name);
        EXPECT_EQ(name->text(), s(c.expected)) << c.typed;
        if (c.refusal) {
            ASSERT_EQ(dialogs.calls.size(), 1) << c.typed;
            EXPECT_EQ(dialogs.calls[0].kind, s("message"));
            EXPECT_TRUE(dialogs.calls[0].text.contains(s(c.refusal))) << qPrintable(dialogs.calls[0].text);
            EXPECT_TRUE(dialogs.calls[0].beepBefore);
        } else {
            EXPECT_TRUE(dialogs.calls.isEmpty()) << c.typed;
        }
    }
    // The window losing the focus is not leaving the field.
    name->setText(s("MY.APP"));
    // ActiveWindowFocusReason must neither check nor lower the field.
    leave(name, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(name->text(), s("MY.APP"));

    // Month 13 drops out of the long date, giving "4-1998". Clearing the day gives "1998", and
    // month 2 gives "Feb-1998". Leaving any of the three fields rebuilds it.
    app()->day->setText(s("4"));
    app()->month->setText(s("13"));
    app()->year->setText(s("98"));
    leave(app()->month);
    EXPECT_EQ(app()->ldatel->text(), s("4-1998"));
    app()->day->clear();
    leave(app()->day);
    EXPECT_EQ(app()->ldatel->text(), s("1998"));
    app()->month->setText(s("2"));
    leave(app()->year);
    EXPECT_EQ(app()->ldatel->text(), s("Feb-1998"));
}

TEST_F(ProfilesTest, TheApplicationListFollowsTheCompany) {
    writeTwoCompanies();
    start();
    ASSERT_EQ(apps(), (QStringList{s("Tool"), s("Gizmo")}));
    const QByteArray acmeList = dir.read(s("data/Acme Software Apps.dat"));

    // The second company's only application is loaded with its version and description.
    company()->compname->setCurrentIndex(1);
    EXPECT_EQ(apps(), QStringList{s("Game")});
    EXPECT_EQ(app()->appName(), s("Game"));
    EXPECT_EQ(app()->version->text(), s("3.0"));
    EXPECT_EQ(app()->longdesc->toPlainText(), s("A game."));

    // "Cee" answers the company entry, and "Cap" the application entry opened later.
    typeNames({s("Cee"), s("Cap")});
    company()->NewCompanyBtn->click();
    // A new company starts with an empty application list and AppSaved true.
    EXPECT_TRUE(apps().isEmpty());
    EXPECT_TRUE(app()->version->text().isEmpty());
    EXPECT_TRUE(main()->model().AppSaved);
    app()->NewAppBtn->click();
    EXPECT_EQ(apps(), QStringList{s("Cap")});
    // The new list file belongs to the new company only; the other lists keep their bytes.
    EXPECT_EQ(dir.read(s("data/Cee Apps.dat")), QByteArray("Cap\r\n"));
    EXPECT_EQ(dir.read(s("data/Acme Software Apps.dat")), acmeList);
    EXPECT_EQ(dir.read(s("data/Blue Fern Apps.dat")), QByteArray("Game\r\n"));
    // The application's COMPANY section names the company under which it was created.
    EXPECT_EQ(iniValue("data/Cap.dat", "COMPANY", "CONAME"), s("Cee"));

    company()->compname->setCurrentIndex(0);
    EXPECT_EQ(apps(), (QStringList{s("Tool"), s("Gizmo")}));
    EXPECT_EQ(app()->appName(), s("Tool"));
    // Going back reloads the first company's list and shows its first application.
    EXPECT_EQ(app()->version->text(), s("1.0"));
}

TEST_F(ProfilesTest, ClosingAsksForBothProfilesAndSavesThem) {
    writeTwoCompanies();
    start();
    company()->conphone->setText(s("+1 555 0100"));
    app()->version->setText(s("1.1"));
    app()->NotesToReviewer->setPlainText(s("Key on request.\nThanks."));
    dialogs.clear();
    // Two Yes answers: the company prompt comes first, then the application prompt, each
    // yes/no/cancel with a beep.
    answer({Answer::Yes, Answer::Yes});
    EXPECT_TRUE(closeMain());
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Would you like to save Changed Company Info?"), s("Would you like to save Tool?")}));
    for (const auto& call : dialogs.calls) {
        EXPECT_EQ(call.kind, s("yesNoCancel"));
        EXPECT_TRUE(call.beepBefore);
    }
    EXPECT_EQ(iniValue("companies/Acme Software.dat", "COMPANY", "CPHONE"), s("+1 555 0100"));
    EXPECT_EQ(iniValue("data/Tool.dat", "APPINFO", "VERSION"), s("1.1"));
    // The notes are saved to .nts with CRLF lines and a final line break.
    EXPECT_EQ(dir.read(s("data/Tool.nts")), QByteArray("Key on request.\r\nThanks.\r\n"));
}

TEST_F(ProfilesTest, AFailedWriteIsShownAndKeepsTheMark) {
    writeTwoCompanies();
    start();
    // A folder where the profile should be: the atomic replacement cannot put a file there.
    QFile::remove(dir.file(s("companies/Acme Software.dat")));
    ASSERT_TRUE(QDir().mkpath(dir.file(s("companies/Acme Software.dat"))));
    QFile::remove(dir.file(s("data/Tool.lds")));
    ASSERT_TRUE(QDir().mkpath(dir.file(s("data/Tool.lds"))));
    company()->conname->setText(s("Ann B. Smith"));
    app()->version->setText(s("1.1"));
    dialogs.clear();
    company()->SaveCompanyBtn->click();
    find<QPushButton>("SaveAppBtn3")->click();
    // Each save reports "Unable to write to" with the path that could not be replaced; the
    // application's failure names the .lds folder.
    EXPECT_EQ(callsOf("exception"), (QStringList{s("Unable to write to ") + dir.file(s("companies/Acme Software.dat")),
                                                 s("Unable to write to ") + dir.file(s("data/Tool.lds"))}));
    // Both saved flags stay false after the failed writes.
    EXPECT_FALSE(main()->model().CompanySaved);
    EXPECT_FALSE(main()->model().AppSaved);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Yes on the close prompt tries again; the failure keeps the window open.
    dialogs.clear();
    answer({Answer::Yes});
    // closeMain returns false because the retried company save fails again.
    EXPECT_FALSE(closeMain());
    EXPECT_EQ(callsOf("exception"), QStringList{s("Unable to write to ") + dir.file(s("companies/Acme Software.dat"))});
    EXPECT_TRUE(main()->isVisible());
}

TEST_F(ProfilesTest, BrowseButtonsFillTheirFields) {
    writeTwoCompanies();
    start();
    struct Case {
        const char *button, *field, *title, *filter, *extension;
    };
    const Case cases[] = {
        {"LocalPathbrowsebtn", "localpath", "Select your program", "Programs|*.ZIP;*.EXE", "EXE"},
        {"IciFileBrowse", "IcoFileEdit", "Select Icon File", "Icons|*.ICO", "ICO"},
        {"GifFileBrowse", "GifFileEdit", "Select Gif File", "Gifs|*.GIF", "GIF"},
        {"ScreenShotBrowse", "ScreenShotEdit", "Select File", "ScreenShots|*.*", ""},
        {"OtherFileBrowse", "OtherFileEdit", "Select File", "Files|*.*", ""},
    };
    for (const Case& c : cases) {
        auto* edit = find<QLineEdit>(c.field);
        edit->setText(s("/before"));
        dialogs.clear();
        dialogs.files.clear();
        // dialogs.files is consumed per open-file call: the first returns an empty path (Cancel)
        // and the second the picked one.
        dialogs.files << QString() << s("/picked/") + s(c.field);
        find<QAbstractButton>(c.button)->click();
        EXPECT_EQ(edit->text(), s("/before")) << c.button; // Cancel
        find<QAbstractButton>(c.button)->click();
        EXPECT_EQ(edit->text(), s("/picked/") + s(c.field)) << c.button;
        ASSERT_EQ(dialogs.calls.size(), 2);
        EXPECT_EQ(dialogs.calls[1].kind, s("openFile"));
        EXPECT_EQ(dialogs.calls[1].title, s(c.title));
        // The filter is recorded as instruction and the default extension as text; the two
        // all-files dialogs pass no extension.
        EXPECT_EQ(dialogs.calls[1].instruction, s(c.filter));
        EXPECT_EQ(dialogs.calls[1].text, s(c.extension));
    }
}

// Every field of the App Info page with a value it accepts.
void fillApplication(TAppInfoPage& page, const QString& tag) {
    for (QLineEdit* edit : page.findChildren<QLineEdit*>()) {
        const QString name = edit->objectName();
        QString value = tag + QLatin1Char('-') + name;
        // Dates get 24/12/99. A size field gets 1000 plus the name length, followed by the tag
        // length: a 10-character name with an 8-character tag gives "10108". The 8-character name
        // gets the tag's first four letters lowered plus "0001".
        if (name == s("day") || name == s("month") || name == s("year"))
            value = name == s("day") ? s("24") : name == s("month") ? s("12") : s("99");
        else if (name.contains(s("size")))
            value = QString::number(1000 + name.size()) + QString::number(tag.size());
        else if (name == s("char8name"))
            value = tag.left(4).toLower() + s("0001");
        // Values are cut to maxLength, so what is set equals what the field holds and what must
        // come back after the restart.
        if (edit->maxLength() < value.size())
            value = value.left(edit->maxLength());
        edit->setText(value);
    }
    page.platforms->setCurrentIndex(3);
    page.diststatus->setCurrentIndex(1);
    // Tags of lengths 8, 9 and 10 give status indexes 2, 3 and 4, so the applications differ.
    page.status->setCurrentIndex(tag.size() % 6);
    page.installer->setCurrentIndex(2);
    // The description has an empty line and a non-ASCII character, which the save and load must
    // both carry through.
    page.longdesc->setPlainText(tag + s(" does things.\nSecond line.\n\nAfter an empty line, with \xc3\xa9."));
    page.NotesToReviewer->setPlainText(tag + s(" notes."));
}

std::map<QString, QString> snapshot(const QWidget& page) {
    std::map<QString, QString> values;
    for (QWidget* w : page.findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w))
            if (w->objectName() != s("specreq"))
                values[w->objectName()] = shown(w);
    return values;
}

TEST_F(ProfilesTest, TwoCompaniesWithTheirApplicationsSurviveARestart) {
    start();
    // Keyed by company name, or company and application joined by "/", so each page's snapshot can
    // be looked up after the restart.
    std::map<QString, std::map<QString, QString>> saved; // "company" or "company/app" -> fields
    const QStringList companyNames{s("Acme Software"), s("Blue Fern")};
    const std::map<QString, QStringList> appNames{{s("Acme Software"), {s("PhotoTidy"), s("Tool Pro")}},
                                                  {s("Blue Fern"), {s("Fern Quest")}}};
    for (const QString& name : companyNames) {
        typeNames({name});
        company()->NewCompanyBtn->click();
        ASSERT_EQ(company()->companyName(), name);
        for (QLineEdit* edit : company()->findChildren<QLineEdit*>())
            edit->setText(name.left(4) + QLatin1Char(' ') + edit->objectName());
        company()->SaveCompanyBtn->click();
        saved[name] = snapshot(*company());
        main()->setActivePage(app());
        for (const QString& appName : appNames.at(name)) {
            typeNames({appName});
            app()->NewAppBtn->click();
            ASSERT_EQ(app()->appName(), appName);
            fillApplication(*app(), appName);
            app()->SaveAppBtn->click();
            saved[name + QLatin1Char('/') + appName] = snapshot(*app());
        }
        main()->setActivePage(company());
    }
    EXPECT_TRUE(main()->model().CompanySaved);
    EXPECT_TRUE(main()->model().AppSaved);
    dialogs.clear();
    ASSERT_TRUE(closeMain());
    // Everything was saved, so closing must ask nothing.
    EXPECT_TRUE(dialogs.calls.isEmpty());
    // Destroying the program means the next start rebuilds everything from the files alone.
    program.reset();

    start();
    EXPECT_EQ(companies(), companyNames);
    for (int c = 0; c < companyNames.size(); ++c) {
        const QString& name = companyNames[c];
        company()->compname->setCurrentIndex(c);
        EXPECT_EQ(snapshot(*company()), saved[name]) << qPrintable(name);
        // Each company's application list comes back in the order the applications were added.
        EXPECT_EQ(apps(), appNames.at(name));
        for (int a = 0; a < apps().size(); ++a) {
            app()->AppName->setCurrentRow(a);
            const QString key = name + QLatin1Char('/') + appNames.at(name)[a];
            // Every field of each application, as snapshotted when saved, must come back after the
            // restart.
            EXPECT_EQ(snapshot(*app()), saved[key]) << qPrintable(key);
        }
    }
    EXPECT_EQ(app()->specreq->text(), s("None"));
}

} // namespace

// Another company replaces the application shown: its unsaved edits are asked
// about first, as the close query asks, whichever way the company changes.
TEST_F(ProfilesTest, ChangingTheCompanyAsksAboutUnsavedApplicationEdits) {
    writeTwoCompanies();
    start();
    const QString question = s("Would you like to save Tool?");
    app()->version->setText(s("9.9"));
    // Editing the version clears AppSaved, which is what makes a company change ask about the
    // application.
    ASSERT_FALSE(main()->model().AppSaved);

    // Cancel: the company and the application stay as they were, edits and all.
    answer({Answer::Cancel});
    // Cancel keeps the first company selected, its page loaded and the application edits unsaved.
    company()->compname->setCurrentIndex(1);
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(company()->companyName(), s("Acme Software"));
    EXPECT_EQ(company()->conname->text(), s("Ann Smith"));
    EXPECT_EQ(apps(), (QStringList{s("Tool"), s("Gizmo")}));
    EXPECT_EQ(app()->version->text(), s("9.9"));
    EXPECT_FALSE(main()->model().AppSaved);

    // Deleting the company, confirmed, then Cancel at the question: nothing is deleted.
    dialogs.clear();
    answer({Answer::Yes, Answer::Cancel});
    // Yes to the delete prompt, then Cancel at the save question: the company list and its file
    // keep both entries.
    company()->DeleteCompanyBtn->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Delete This Company ?"), question}));
    EXPECT_EQ(companies(), (QStringList{s("Acme Software"), s("Blue Fern")}));
    EXPECT_EQ(dir.read(s("companies/companies.dat")), QByteArray("Acme Software\r\nBlue Fern\r\n"));
    EXPECT_EQ(app()->version->text(), s("9.9"));

    // Yes: the edits are saved under the company they were made for, then the other company is shown.
    dialogs.clear();
    answer({Answer::Yes});
    company()->compname->setCurrentIndex(1);
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    // The edit is saved with the first company's COMPANY section, not the second's.
    EXPECT_EQ(iniValue("data/Tool.dat", "APPINFO", "VERSION"), s("9.9"));
    EXPECT_EQ(iniValue("data/Tool.dat", "COMPANY", "CONAME"), s("Acme Software"));
    EXPECT_EQ(company()->companyName(), s("Blue Fern"));
    EXPECT_EQ(apps(), QStringList{s("Game")});
}

// Names whose files the list files could not find again after a restart, or
// that the file system cannot take, are refused where they are typed.
TEST_F(ProfilesTest, NamesThatCannotBecomeFileNamesAreRefusedWithTheReason) {
    writeTwoCompanies();
    writeOneEngine();
    start();
    struct Case {
        bool company;
        QString typed;
        const char* reason; // a part of the error box's text
    };
    // The longest names: 255 bytes less the temporary name's 7 and " Apps.dat" or "_SITES.dat".
    const Case cases[] = {
        {true, s("\xc5\x81\xc3\xb3\x64\xc5\xba Soft"), "\"\xc5\x81\""},
        {true, s("\xe8\xbd\xaf\xe4\xbb\xb6"), "\"\xe8\xbd\xaf\""},
        {true, QString(240, QLatin1Char('c')), "too long"},
        {false, s("\xd0\x9f\xd1\x80\xd0\xbe"), "\"\xd0\x9f\""},
        {false, QString(239, QLatin1Char('a')), "too long"},
        // Their files would be the company list, another company's application list, another application's site
        // selection.
        {true, s("companies"), "company list"},
        {false, s("Blue Fern Apps"), "\" Apps\""},
        {false, s("Tool_SITES"), "\"_SITES\""},
    };
    // Each refusal is followed by "<cancel>", so exactly one error box appears per case. Both
    // folders must keep their contents.
    for (const Case& c : cases) {
        const QStringList companiesBefore = filesIn("companies");
        const QStringList dataBefore = filesIn("data");
        dialogs.clear();
        typeNames({c.typed, s("<cancel>")});
        (c.company ? company()->NewCompanyBtn : app()->NewAppBtn)->click();
        EXPECT_EQ(errorTitles(), QStringList{c.company ? s("COMPANY NAME INVALID") : s("APP NAME INVALID")});
        const QStringList errors = callsOf("error");
        EXPECT_TRUE(!errors.isEmpty() && errors[0].contains(s(c.reason))) << qPrintable(errors.join(s("|")));
        EXPECT_EQ(filesIn("companies"), companiesBefore);
        EXPECT_EQ(filesIn("data"), dataBefore);
    }

    // The longest names are taken, with all their files.
    const QString longestCompany(239, QLatin1Char('c'));
    const QString longestApp(238, QLatin1Char('a'));
    dialogs.clear();
    typeNames({longestCompany, longestApp});
    company()->NewCompanyBtn->click();
    app()->NewAppBtn->click();
    // Shown again, it gets its site selection file.
    const int longest = company()->compname->currentIndex();
    company()->compname->setCurrentIndex(0);
    company()->compname->setCurrentIndex(longest);
    EXPECT_EQ(app()->appName(), longestApp);
    EXPECT_TRUE(errorTitles().isEmpty());
    EXPECT_TRUE(callsOf("exception").isEmpty()) << qPrintable(callsOf("exception").join(s("|")));
    // The company list file holds the 238-character application name, so the longest company's
    // list can be written.
    EXPECT_EQ(dir.read(s("data/") + longestCompany + s(" Apps.dat")), longestApp.toLatin1() + "\r\n");
    // All four files of the longest application exist: 238 characters plus "_SITES.dat" make 248
    // bytes, within 255 with the 7-byte temporary name.
    for (const char* suffix : {".dat", ".lds", ".nts", "_SITES.dat"})
        EXPECT_TRUE(dir.exists(s("data/") + longestApp + s(suffix))) << suffix;

    // Names the list files can hold come back after a restart.
    typeNames({s("Caf\xc3\xa9 \xe2\x82\xac")});
    company()->NewCompanyBtn->click();
    company()->conname->setText(s("Zo\xc3\xa9"));
    company()->SaveCompanyBtn->click();
    // The save, close, reset and start prove the name and its profile come back from the files.
    ASSERT_TRUE(closeMain());
    program.reset();
    start();
    const int cafe = companies().indexOf(s("Caf\xc3\xa9 \xe2\x82\xac"));
    ASSERT_GE(cafe, 0) << qPrintable(companies().join(s("|")));
    company()->compname->setCurrentIndex(cafe);
    EXPECT_EQ(company()->conname->text(), s("Zo\xc3\xa9"));
}

// Hand-edited lists and profiles: a name or 8-character name that would lead
// out of the program folder is left out, and never becomes a path.
TEST_F(ProfilesTest, NamesFromHandEditedFilesNeverBecomePaths) {
    writeTwoCompanies();
    writeOneEngine();
    dir.write(s("companies/companies.dat"), "Acme Software\r\n../x\r\nBlue Fern\r\n");
    dir.write(s("x.dat"), "[COMPANY]\r\nCONTACT=Mallory\r\n"); // companies/../x.dat
    dir.write(s("data/Acme Software Apps.dat"), "../Tool2\r\nTool\r\nGizmo\r\n");
    dir.write(s("Tool2.dat"), "[APPINFO]\r\nVERSION=6.6\r\n"); // data/../Tool2.dat
    dir.write(s("data/Tool.dat"), "[APPINFO]\r\nVERSION=1.0\r\n8CHAR=../../ab\r\n");
    dir.write(s("data/Gizmo.dat"), "[APPINFO]\r\nVERSION=2.0\r\n8CHAR=gizmo\r\n");
    start();
    // The "../x" entry is dropped, and the decoy profile above the companies folder is never read.
    EXPECT_EQ(companies(), (QStringList{s("Acme Software"), s("Blue Fern")}));
    EXPECT_EQ(company()->conname->text(), s("Ann Smith"));
    EXPECT_EQ(apps(), (QStringList{s("Tool"), s("Gizmo")}));
    EXPECT_EQ(app()->version->text(), s("1.0"));
    // No site selection file appears where "data/../Tool2" would place one.
    EXPECT_FALSE(dir.exists(s("Tool2_SITES.dat")));

    // The 8-character name is left out, and the user told why.
    EXPECT_TRUE(app()->char8name->text().isEmpty());
    const QStringList messages = callsOf("message");
    // Exactly one message names the 8-character value, the application and the slash that refused
    // it.
    ASSERT_EQ(messages.size(), 1) << qPrintable(dialogs.texts().join(s("|")));
    EXPECT_TRUE(messages[0].contains(s("\"../../ab\"")) && messages[0].contains(s("Tool")) &&
                messages[0].contains(s("\"/\"")))
        << qPrintable(messages[0]);
    app()->AppName->setCurrentRow(1);
    EXPECT_EQ(app()->char8name->text(), s("gizmo"));
    app()->AppName->setCurrentRow(0);
    app()->SaveAppBtn->click();
    // Saving writes the dropped 8-character name back empty.
    EXPECT_EQ(iniValue("data/Tool.dat", "APPINFO", "8CHAR"), QString());

    // The list written again holds only what it shows.
    typeNames({s("Cap")});
    app()->NewAppBtn->click();
    // The rewritten list holds only the names shown, so "../Tool2" is gone.
    EXPECT_EQ(dir.read(s("data/Acme Software Apps.dat")), QByteArray("Tool\r\nGizmo\r\nCap\r\n"));

    // Deleting an entry that is no file name deletes no file: here one shown
    // as an unchecked list would show it.
    dir.write(s("victim_SITES.dat"), "kept");
    // showAppList puts an entry that is not a file name on the page without any load filter.
    app()->showAppList({s("../victim"), s("Tool")});
    app()->AppName->setCurrentRow(0);
    answer({Answer::Yes});
    app()->DeleteAppBtn->click();
    EXPECT_EQ(apps(), QStringList{s("Tool")});
    // Deleting that entry removes it from the list but leaves the file it would name.
    EXPECT_EQ(dir.read(s("victim_SITES.dat")), QByteArray("kept"));
}

// A write that fails while a company is created or deleted, or while an
// application is added or removed, changes neither the lists nor the page.
TEST_F(ProfilesTest, AFailedWriteLeavesListsAndProfilesAsTheyWere) {
    writeTwoCompanies();
    start();
    const QByteArray companyList = dir.read(s("companies/companies.dat"));
    // Checks that the company list, selection, contact, BHSID and list file all match the state
    // right after start.
    const auto unchanged = [&](const char* step) {
        EXPECT_EQ(companies(), (QStringList{s("Acme Software"), s("Blue Fern")})) << step;
        EXPECT_EQ(company()->companyName(), s("Acme Software")) << step;
        EXPECT_EQ(company()->conname->text(), s("Ann Smith")) << step;
        EXPECT_EQ(main()->model().BHSID, s("4711")) << step;
        EXPECT_EQ(dir.read(s("companies/companies.dat")), companyList) << step;
    };

    // The new company's profile cannot be written.
    ASSERT_TRUE(QDir().mkpath(dir.file(s("companies/Cee.dat"))));
    typeNames({s("Cee")});
    company()->NewCompanyBtn->click();
    EXPECT_EQ(callsOf("exception"), QStringList{s("Unable to write to ") + dir.file(s("companies/Cee.dat"))});
    unchanged("profile");
    // The application list of the company still shown is untouched.
    EXPECT_EQ(apps(), (QStringList{s("Tool"), s("Gizmo")}));
    // The next application goes to the company shown.
    typeNames({s("Cap")});
    app()->NewAppBtn->click();
    // The next application goes to the first company's list, and no list is made for the refused
    // company.
    EXPECT_EQ(dir.read(s("data/Acme Software Apps.dat")), QByteArray("Tool\r\nGizmo\r\nCap\r\n"));
    EXPECT_FALSE(dir.exists(s("data/Cee Apps.dat")));

    // The company list cannot be written: a folder stands where it should be.
    ASSERT_TRUE(QFile::remove(dir.file(s("companies/companies.dat"))));
    ASSERT_TRUE(QDir().mkpath(dir.file(s("companies/companies.dat"))));
    const QString cannotCreateList = s("Cannot create file ") + dir.file(s("companies/companies.dat"));
    dialogs.clear();
    typeNames({s("Dee")});
    // Creating and deleting a company both fail on the list write. The result is two identical
    // exceptions, no profile for the new name, and the list and selection as they were.
    company()->NewCompanyBtn->click();
    answer({Answer::Yes});
    company()->DeleteCompanyBtn->click();
    EXPECT_EQ(callsOf("exception"), (QStringList{cannotCreateList, cannotCreateList}));
    EXPECT_FALSE(dir.exists(s("companies/Dee.dat")));
    EXPECT_EQ(companies(), (QStringList{s("Acme Software"), s("Blue Fern")}));
    EXPECT_EQ(company()->companyName(), s("Acme Software"));

    // The application list cannot be written.
    ASSERT_TRUE(QFile::remove(dir.file(s("data/Acme Software Apps.dat"))));
    ASSERT_TRUE(QDir().mkpath(dir.file(s("data/Acme Software Apps.dat"))));
    const QString cannotCreateApps = s("Cannot create file ") + dir.file(s("data/Acme Software Apps.dat"));
    dialogs.clear();
    typeNames({s("Dup")});
    // Adding and deleting an application both fail on its list write. The list keeps three
    // entries, and the new name gets no profile.
    app()->NewAppBtn->click();
    answer({Answer::Yes});
    app()->DeleteAppBtn->click();
    EXPECT_EQ(callsOf("exception"), (QStringList{cannotCreateApps, cannotCreateApps}));
    EXPECT_EQ(apps(), (QStringList{s("Tool"), s("Gizmo"), s("Cap")}));
    EXPECT_FALSE(dir.exists(s("data/Dup.dat")));
}

// A non-breaking space and a last empty line of the long description and the
// notes come back byte for byte after a load and a save.
TEST_F(ProfilesTest, DescriptionFilesSurviveLoadAndSave) {
    writeTwoCompanies();
    const QByteArray lds("Tool\xa0Pro sorts things.\r\nSecond\xa0line.\r\n\r\n");
    const QByteArray nts("Key\xa0on request.\r\n");
    dir.write(s("data/Tool.lds"), lds);
    dir.write(s("data/Tool.nts"), nts);
    start();
    // A save without edits must write both files back byte for byte.
    app()->SaveAppBtn->click();
    EXPECT_EQ(dir.read(s("data/Tool.lds")), lds);
    EXPECT_EQ(dir.read(s("data/Tool.nts")), nts);

    // After wrapping, only the start of the file is checked, including its non-ASCII byte.
    app()->wrapLongDescription();
    app()->SaveAppBtn->click();
    EXPECT_TRUE(dir.read(s("data/Tool.lds")).startsWith("Tool\xa0Pro sorts things.\r\n"));
}

namespace {

// The process's peak resident memory so far, in kB.
long peakMemoryKb() {
    // Reads VmHWM from Linux's /proc/self/status; the number after the label is in kB.
    QFile status(s("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    // Also returns -1 when the file cannot be opened. Two -1 readings subtract to 0, so the memory
    // check then passes.
    return -1;
}

} // namespace

// A 50 MB description of one line would take half a minute and gigabytes to
// lay out: it is refused with a message and kept on disk as it is.
TEST_F(ProfilesTest, AHugeDescriptionFileIsRefusedAndKept) {
    writeTwoCompanies();
    {
        // 50 << 20 bytes (50 MiB) of "x" with a space every 7 bytes, so the file is one line of
        // short words.
        QByteArray huge(50 << 20, 'x');
        for (qsizetype i = 0; i < huge.size(); i += 7)
            huge[i] = ' ';
        dir.write(s("data/Gizmo.lds"), huge);
    }
    start();
    dialogs.clear();
    const long peakBefore = peakMemoryKb();
    QElapsedTimer timer;
    timer.start();
    app()->AppName->setCurrentRow(1);
    QApplication::processEvents();
    // Selecting the application with the huge file, with events processed, must finish within 3000
    // ms.
    EXPECT_LT(timer.elapsed(), 3000);
    // Peak resident memory may grow by less than 150 * 1024 kB while the file is refused.
    EXPECT_LT(peakMemoryKb() - peakBefore, 150 * 1024);

    const QStringList messages = callsOf("message");
    ASSERT_EQ(messages.size(), 1) << qPrintable(dialogs.texts().join(s("|")));
    EXPECT_TRUE(messages[0].contains(dir.file(s("data/Gizmo.lds"))) && messages[0].contains(s("too large")))
        << qPrintable(messages[0]);
    // The refused description shows empty and read-only, so its text cannot be edited and saved
    // over the file.
    EXPECT_TRUE(app()->longdesc->toPlainText().isEmpty());
    EXPECT_TRUE(app()->longdesc->isReadOnly());
    app()->NotesToReviewer->setPlainText(s("Notes."));
    app()->SaveAppBtn->click();
    // Saving the application writes the notes but leaves the 50 MiB file exactly its original
    // size.
    EXPECT_EQ(QFileInfo(dir.file(s("data/Gizmo.lds"))).size(), 50 << 20);
    EXPECT_EQ(dir.read(s("data/Gizmo.nts")), QByteArray("Notes.\r\n"));

    app()->AppName->setCurrentRow(0);
    // Another application's description loads normally, and the read-only state is lifted.
    EXPECT_FALSE(app()->longdesc->isReadOnly());
    EXPECT_EQ(app()->longdesc->toPlainText(), s("Tool sorts things.\nSecond line."));
}
