// PAD files on the real window: File > Import PAD File... fills the pages as
// if typed (the summary first, nothing written until saved), an existing
// application is replaced only after Yes, a broken file changes nothing, and
// an export imports back into a fresh program folder with every published field.
#include "../unit/PadSamples.h"
#include "ProgramFixture.h"
#include "QtPrinters.h"

#include "platform/IniFile.h"
#include "platform/MemoText.h"
#include "profiles/AppInfoPage.h"
#include "profiles/CompanyInfoPage.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using Answer = platform::Dialogs::Answer;

namespace {

// Same UTF-8 helper as the other GUI tests; it converts every expected value here.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Returns what a field shows, whatever kind of widget it is: a line edit's text, a combo's current
// text, a memo's text read through platform::memoText, or a list's current item. A list with no
// current item gives an empty string. Any other widget gives "<no field>", so an expectation fails
// with a readable value instead of crashing.
QString shown(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return platform::memoText(*memo);
    if (auto* list = qobject_cast<QListWidget*>(w))
        return list->currentItem() ? list->currentItem()->text() : QString();
    return s("<no field>");
}

class PadImportTest : public ProgramFixture {
protected:
    // Every modal's objectName and SummaryMemo text are appended here, not only the summary's.
    // That is why a count of one also proves that no other dialog came up.
    QStringList summaries; // the summary dialogs' texts, in order

    // The summary is answered with Import (accept) or Cancel.
    void answerSummary(bool accept) {
        // The same answer is given to every modal until the handler is set again. A form without
        // SummaryMemo is still recorded, with an empty memo part.
        dialogs.onModal = [this, accept](QDialog& form) {
            auto* memo = form.findChild<QPlainTextEdit*>(s("SummaryMemo"));
            summaries << (form.objectName() + QLatin1Char('|') + (memo ? memo->toPlainText() : QString()));
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        };
    }
    // From the File menu, or by the named button of the App Info page's rows.
    void importFile(const QByteArray& bytes, const char* button = nullptr) {
        // Each import overwrites the same in/widget.xml and queues its path as the answer to the
        // next file dialog, so the menu item and the buttons read the same file.
        dir.write(s("in/widget.xml"), bytes);
        dialogs.files.enqueue(dir.file(s("in/widget.xml")));
        if (button)
            find<QPushButton>(button)->click();
        else
            main()->Mnu_ImportPAD->trigger();
    }
    // The field is looked up by object name; the names used are those of the page widgets listed
    // in the tests.
    QString field(const char* name) const { return shown(find<QWidget>(name)); }
    // Returns the texts of the recorded dialog calls of one kind, in the order they were made. It
    // is used to pick the questions and errors out of all the calls.
    QStringList callsOf(const char* kind) const {
        QStringList texts;
        for (const auto& call : dialogs.calls)
            if (call.kind == QLatin1String(kind))
                texts << call.text;
        return texts;
    }
};

// Importing must only fill the pages. The summary dialog comes first, nothing reaches disk until
// the close query's Yes answers, and then the profiles, both lists and the .pad.xml side file are
// written.
TEST_F(PadImportTest, ImportFillsThePagesAsTypedAndWritesNothingUntilSaved) {
    start();
    answerSummary(true);
    QByteArray bytes = padsamples::complete311();
    // Adds a 22-character long filename before File_Size_Bytes. The filename field keeps only its
    // first 16 characters, "WidgetProSetup20", and the summary reports the cut.
    bytes.replace("<File_Size_Bytes>", "<Filename_Long>WidgetProSetup2009.exe</Filename_Long><File_Size_Bytes>");
    // Puts a "%" into the long description, which the summary must report.
    bytes.replace("It finds them again", "It is 100% sure to find them again");
    importFile(bytes);

    ASSERT_EQ(summaries.size(), 1);
    const QString summary = summaries.first();
    EXPECT_TRUE(summary.startsWith(s("PadImportFrm|"))) << summary.toStdString();
    // Each line is checked with contains, so the summary's order and any extra lines are not part
    // of the expectation.
    for (const char* line :
         {"Company: Acme Tools (new company)", "Application: Widget Pro (new application)",
          "Contact Name: Mary Ann Smith", "Application Filename: cut to 16 characters", "Long Description holds \"%\"",
          "Program_Descriptions/English/Keywords", "kept in Widget Pro.pad.xml"})
        EXPECT_TRUE(summary.contains(s(line))) << line << "\n" << summary.toStdString();

    // Pairs of object name and expected text, read through shown(); a memo's line break appears
    // here as \n.
    const std::pair<const char*, const char*> fields[] = {
        {"compname", "Acme Tools"},
        {"conname", "Mary Ann Smith"},
        {"concountry", "US"},
        {"pubpage", "http://www.acme.example/"},
        {"AppName", "Widget Pro"},
        {"filename", "WidgetProSetup20"},
        {"version", "2.5.1"},
        {"year", "09"},
        {"platforms", "Windows 95 and NT"},
        {"status", "Shareware"},
        {"installer", "Install/Uninstall"},
        {"dl1_32", "http://www.acme.example/wpro.zip"},
        {"specreq", "256 MB RAM"},
        {"longdesc", "Widget Pro sorts the files you keep.\nIt is 100% sure to find them again in a second."},
        {"NotesToReviewer", "Faster start; new icons."},
    };
    for (const auto& [name, want] : fields)
        EXPECT_EQ(field(name), s(want)) << name;
    // LongReleaseDate is a page member rather than a widget, so it is read directly.
    EXPECT_EQ(main()->AppInfoSheet->LongReleaseDate, s("4-Jul-2009"));
    EXPECT_FALSE(main()->model().CompanySaved);
    EXPECT_FALSE(main()->model().AppSaved);
    // Neither profile, the descriptions file, the side file nor the company's application list may
    // exist before saving.
    for (const char* file : {"companies/Acme Tools.dat", "data/Widget Pro.dat", "data/Widget Pro.lds",
                             "data/Widget Pro.pad.xml", "data/Acme Tools Apps.dat"})
        EXPECT_FALSE(dir.exists(s(file))) << file;
    EXPECT_FALSE(dir.read(s("companies/companies.dat")).contains("Acme Tools"));

    // The close query offers both; saving writes the profiles, both lists and the side file.
    dialogs.answers << Answer::Yes << Answer::Yes;
    // Each of the two queued Yes answers takes one save question, and both questions must be among
    // those asked.
    ASSERT_TRUE(closeMain());
    const QStringList asked = callsOf("yesNoCancel");
    EXPECT_TRUE(asked.contains(s("Would you like to save Changed Company Info?"))) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(asked.contains(s("Would you like to save Widget Pro?"))) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(dir.read(s("companies/companies.dat")).contains("Acme Tools"));
    EXPECT_EQ(platform::IniFile(dir.file(s("companies/Acme Tools.dat"))).readString(s("COMPANY"), s("CONTACT")),
              s("Mary Ann Smith"));
    EXPECT_EQ(dir.read(s("data/Acme Tools Apps.dat")), QByteArray("Widget Pro\r\n"));
    EXPECT_EQ(platform::IniFile(dir.file(s("data/Widget Pro.dat"))).readString(s("APPINFO"), s("VERSION")), s("2.5.1"));
    // The side file keeps the PAD fields that the pages have no widget for; one such tag is
    // checked.
    EXPECT_TRUE(dir.read(s("data/Widget Pro.pad.xml")).contains("<Affiliates_Shop_Order_Page>"));
}

// The company and application already exist, with version 1.0 and a PATH that the PAD file does
// not carry.
TEST_F(PadImportTest, AnExistingApplicationIsReplacedOnlyAfterYes) {
    dir.write(s("companies/companies.dat"), "Acme Tools\r\n");
    dir.write(s("companies/Acme Tools.dat"), "[COMPANY]\r\nCONAME=Acme Tools\r\nCONTACT=Old Contact\r\n");
    dir.write(s("data/Acme Tools Apps.dat"), "Widget Pro\r\n");
    dir.write(s("data/Widget Pro.dat"), "[APPINFO]\r\nVERSION=1.0\r\nPATH=/home/ann/wpro.zip\r\n");
    start();
    answerSummary(true);

    // No to the replace question leaves every field as loaded, and both saved flags stay true.
    dialogs.answers << Answer::No;
    importFile(padsamples::complete311());
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_TRUE(summaries[0].contains(s("Application: Widget Pro (existing application")));
    EXPECT_TRUE(summaries[0].contains(s("Company: Acme Tools (existing company")));
    EXPECT_EQ(callsOf("yesNo"),
              QStringList{s("The application Widget Pro exists. Replace its fields with those of the PAD file?")});
    EXPECT_EQ(field("version"), s("1.0"));
    EXPECT_EQ(field("conname"), s("Old Contact"));
    EXPECT_TRUE(main()->model().AppSaved);
    EXPECT_TRUE(main()->model().CompanySaved);

    // After Yes the PAD values replace the shown ones. The local path survives and the list gains
    // no second Widget Pro. The pages become unsaved while the file on disk still says 1.0.
    dialogs.answers << Answer::Yes;
    importFile(padsamples::complete311());
    EXPECT_EQ(field("version"), s("2.5.1"));
    EXPECT_EQ(field("conname"), s("Mary Ann Smith"));
    EXPECT_EQ(field("localpath"), s("/home/ann/wpro.zip")); // no PAD field: kept
    EXPECT_EQ(main()->AppInfoSheet->AppName->count(), 1);
    EXPECT_FALSE(main()->model().AppSaved);
    EXPECT_FALSE(main()->model().CompanySaved);
    EXPECT_EQ(platform::IniFile(dir.file(s("data/Widget Pro.dat"))).readString(s("APPINFO"), s("VERSION")), s("1.0"));
}

TEST_F(PadImportTest, ABrokenFileOrACancelledSummaryChangesNothing) {
    start();
    answerSummary(false);
    // The import runs from a button on the App Info page. The one openFile call is recorded with
    // the text "xml", and the cancelled summary loads nothing.
    importFile(padsamples::complete311(), "ImportPadBtn3"); // summary cancelled
    EXPECT_EQ(summaries.size(), 1);
    EXPECT_EQ(callsOf("openFile"), QStringList{s("xml")});
    importFile("<XML_DIZ_INFO>\n<Company_Info>\n<Company_Name>Acme</Company_Info>\n</XML_DIZ_INFO>\n");
    EXPECT_EQ(summaries.size(), 1); // no summary for a broken file
    const QStringList errors = callsOf("errorMessage");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(s("not well-formed XML: line 3"))) << errors[0].toStdString();
    // Names that cannot become file names, or no name at all.
    const std::pair<QByteArray, const char*> refused[] = {
        {QByteArray(padsamples::complete311()).replace("<Program_Name>Widget Pro</Program_Name>", ""),
         "The PAD file names no program."},
        {QByteArray(padsamples::complete311()).replace("Acme Tools", "Acme/Tools"), "\"/\""},
    };
    // Each refused file adds one errorMessage, and only the newest is checked against its expected
    // fragment.
    for (const auto& [bytes, error] : refused) {
        importFile(bytes);
        EXPECT_TRUE(callsOf("errorMessage").last().contains(s(error))) << callsOf("errorMessage").last().toStdString();
    }
    EXPECT_EQ(summaries.size(), 1);
    // After a cancel, a parse error and two refusals, both lists are still empty and both pages
    // still count as saved.
    EXPECT_EQ(main()->CompanyInfoSheet->compname->count(), 0);
    EXPECT_EQ(main()->AppInfoSheet->AppName->count(), 0);
    EXPECT_TRUE(main()->model().CompanySaved);
    EXPECT_TRUE(main()->model().AppSaved);
}

// Fields exported from one folder must come back unchanged after an import into an empty folder,
// while the BHS ID is never exported.
TEST_F(PadImportTest, AnExportImportsBackIntoAFreshProgramFolder) {
    dir.write(s("companies/companies.dat"), "Blue Fern Soft\r\n");
    dir.write(s("companies/Blue Fern Soft.dat"),
              "[COMPANY]\r\nCONAME=Blue Fern Soft\r\nBHSID=99\r\nCONTACT=Bob van Fern\r\nCTITLE=Owner\r\n"
              "CEMAIL=bob@fern.example\r\nCPHONE=+44 20 7946 0000\r\nCFAX=+44 20 7946 0001\r\nCADDR=1 Fern Lane\r\n"
              "CCITY=London\r\nCSTATE=Greater London\r\nCZIP=N1 9GU\r\nCCOUNTRY=GB\r\nCURL=http://fern.example/\r\n"
              "CCMAIL=sales@fern.example\r\n");
    dir.write(s("data/Blue Fern Soft Apps.dat"), "Fern Notes\r\n");
    dir.write(s("data/Fern Notes.dat"),
              "[APPINFO]\r\nFILENAME=fernnote.zip\r\n8CHAR=fernnote\r\nVERSION=3.2\r\nDAY=09\r\nMONTH=11\r\n"
              "YEAR=98\r\nPLATFORM=Windows NT\r\nDSTATUS=Distributor\r\nSIZE32=2048000\r\nINSTSIZE32=4096000\r\n"
              "SIZE16=1024000\r\nINSTSIZE16=2048000\r\nPRICE=24.50\r\nSTATUS=Public Domain\r\nEVAL=21 days\r\n"
              "XDATE=31-12-2027\r\nXDAYS=21\r\ninstaller=Uninstall Feature Only\r\n"
              "APPURL=http://fern.example/notes.html\r\nDL1_32=http://fern.example/fernnote.zip\r\n"
              "DL2_32=http://mirror.example/fernnote.zip\r\nDL3_32=\r\nDL4_32=http://other.example/f.zip\r\n"
              "DL1_16=http://fern.example/fern16.zip\r\nDL4_16=http://other.example/f16.zip\r\n"
              "SHOT=http://fern.example/shot.png\r\nGIF=http://fern.example/icon.gif\r\n"
              "ICO=http://fern.example/icon.ico\r\nSHORTDESC=Notes that grow like ferns, in forty-six chars\r\n");
    dir.write(s("data/Fern Notes.lds"), "Fern Notes keeps your notes.\r\nAll of them, for ever.\r\n");
    start();
    // The object names of every field the export publishes; each value is captured before the
    // export and compared after the import.
    const char* const published[] = {
        "conname",    "contitle",   "conmail",   "conphone",   "confax",      "conaddr",    "concity",    "constate",
        "conzip",     "concountry", "pubpage",   "pubmail",    "filename",    "char8name",  "version",    "day",
        "month",      "year",       "platforms", "diststatus", "bytesize32",  "instsize32", "bytesize16", "instsize16",
        "price",      "status",     "eval",      "expiredate", "expireafter", "installer",  "appurl",     "dl1_32",
        "dl2_32",     "dl3_32",     "dl4_32",    "dl1_16",     "dl2_16",      "dl3_16",     "dl4_16",     "screenshot",
        "URLGifEdit", "URLIcoEdit", "shortdesc", "longdesc",   "specreq"};
    // The map is keyed by std::string so that lookups with const char* compare by text rather than
    // by pointer.
    std::map<std::string, QString> before;
    for (const char* name : published)
        before[name] = field(name);
    EXPECT_EQ(before["status"], s("Public Domain"));

    const QString out = dir.file(s("fern.xml"));
    dialogs.files.enqueue(out);
    main()->Mnu_ExportPAD->trigger();
    // The closing message names PAD tags by their names, and the test matches them as one exact
    // run of text.
    EXPECT_EQ(dialogs.calls.last().kind, s("message"));
    EXPECT_TRUE(dialogs.calls.last().text.contains(s("Program_Category_Class, Keywords, Application_XML_File_URL")))
        << dialogs.calls.last().text.toStdString();
    const QByteArray bytes = dir.read(s("fern.xml"));

    // A folder where the file should go: the error box, nothing else written.
    dir.write(s("taken/x"), "x");
    // A folder already sits at the chosen path, so the export raises the "Unable to write to"
    // exception. The bytes of the first export were read before this.
    dialogs.files.enqueue(dir.file(s("taken")));
    main()->Mnu_ExportPAD->trigger();
    EXPECT_EQ(dialogs.calls.last().kind, s("exception"));
    EXPECT_TRUE(dialogs.calls.last().text.startsWith(s("Unable to write to")))
        << dialogs.calls.last().text.toStdString();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The export also left the application's .pad.xml side file in data/.
    EXPECT_TRUE(dir.exists(s("data/Fern Notes.pad.xml")));
    // Neither the BHSID key nor its value 99 followed by a tag may appear in the exported bytes.
    EXPECT_FALSE(bytes.contains("BHSID") || bytes.contains("99<"));

    // Set before the reset so that closing the program shows no save prompts that would use up
    // queued answers.
    main()->model().CloseWithoutPrompts = true;
    program.reset();
    TempProgramDir fresh;
    // The new program shares the same dialogs and clock but sees only the fresh folder, so every
    // field must come from fern.xml.
    program = std::make_unique<Program>(dialogs, clock, fresh.path());
    ASSERT_TRUE(program->create(false));
    main()->show();
    answerSummary(true);
    dialogs.files.enqueue(out);
    main()->Mnu_ImportPAD->trigger();
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_EQ(field("compname"), s("Blue Fern Soft"));
    EXPECT_EQ(field("AppName"), s("Fern Notes"));
    // Every published field must show exactly what it showed before the export.
    for (const char* name : published)
        EXPECT_EQ(field(name), before[name]) << name;
}

} // namespace
