// PAD files without a window: reading leniently and within bounds, the
// mapping to the profile keys in both directions, the limits, the round trip.
#include "PadSamples.h"
#include "QtPrinters.h"

#include "pad/PadDocument.h"
#include "pad/PadMapping.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace pad;

namespace {

// Every key, path and expected text goes through this UTF-8 conversion, so literals holding
// non-ASCII characters compare as Unicode rather than as Latin-1.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// A read failure is recorded with the reader's own error text, but importProfiles still runs on
// whatever root came back, so the expectations that follow fail as well instead of crashing.
ImportResult importBytes(const QByteArray& bytes) {
    const ReadResult read = readPad(bytes);
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    return importProfiles(read.root);
}

// The company map is searched first and the application map second; a key in neither gives an
// empty string, so an expected "" cannot tell an absent key from an empty one, and tests that need
// that difference call contains directly.
QString value(const ImportResult& result, const char* key) {
    const QString k = s(key);
    return result.values.company.contains(k) ? result.values.company.value(k) : result.values.app.value(k);
}

// This is a substring match, so a test can check just the start of a note or a violation without
// spelling out the whole line.
bool mentions(const QStringList& lines, const char* fragment) {
    for (const QString& line : lines)
        if (line.contains(s(fragment)))
            return true;
    return false;
}

// The fragment must be present, so a change to the sample makes the test fail at the edit instead
// of quietly testing an unchanged file; QByteArray::replace changes every occurrence, not just the
// first.
QByteArray replaced(QByteArray bytes, const QByteArray& from, const QByteArray& to) {
    EXPECT_TRUE(bytes.contains(from)) << from.constData();
    return bytes.replace(from, to);
}

} // namespace

// The unedited 3.11 sample is the reference. The expectations show derived values: the contact is
// first and last name joined ("Mary Ann Smith"), "USA" becomes "US", and the OS list
// "Win2000,WinXP,WinVista,Win7 x32,Win98" mixes both Windows families and so gives "Windows 95 and
// NT". XDATE and DL3_32 only have to read as empty.
TEST(PadImport, CompleteFileFillsEveryMappedField) {
    const ImportResult result = importBytes(padsamples::complete311());
    const std::pair<const char*, const char*> expected[] = {
        {"CONAME", "Acme Tools"},
        {"CONTACT", "Mary Ann Smith"},
        {"CEMAIL", "mary@acme.example"},
        {"CPHONE", "+1 555 0199"},
        {"CFAX", "+1 555 0198"},
        {"CADDR", "12 Main Street, Suite 4"},
        {"CCITY", "Springfield"},
        {"CSTATE", "Oregon"},
        {"CZIP", "97477"},
        {"CCOUNTRY", "US"},
        {"CURL", "http://www.acme.example/"},
        {"CCMAIL", "sales@acme.example"},
        {"NAME", "Widget Pro"},
        {"VERSION", "2.5.1"},
        {"DAY", "4"},
        {"MONTH", "07"},
        {"YEAR", "09"},
        {"PLATFORM", "Windows 95 and NT"},
        {"SIZE32", "1048576"},
        {"PRICE", "19.95"},
        {"STATUS", "Shareware"},
        {"EVAL", "30 days"},
        {"XDAYS", "30"},
        {"XDATE", ""},
        {"installer", "Install/Uninstall"},
        {"APPURL", "http://www.acme.example/widget.html"},
        {"SHOT", "http://www.acme.example/shot.png"},
        {"GIF", "http://www.acme.example/icon.gif"},
        {"DL1_32", "http://www.acme.example/wpro.zip"},
        {"DL2_32", "http://mirror.acme.example/wpro.zip"},
        {"DL3_32", ""},
        {"FILENAME", "wpro.zip"},
        {"SHORTDESC", "Widgets for every file you keep"},
    };
    // The key is streamed into each failure message, so a wrong field is named rather than only
    // shown by position.
    for (const auto& [key, want] : expected)
        EXPECT_EQ(value(result, key), s(want)) << key;
    // The line break inside the 2000-character description survives the import.
    EXPECT_EQ(result.values.longDesc, s("Widget Pro sorts the files you keep.\nIt finds them again in a second."));
    EXPECT_EQ(result.values.notes, s("Faster start; new icons."));
    EXPECT_EQ(result.values.specReq, s("256 MB RAM"));
    // Fields without a page of their own are not touched.
    EXPECT_FALSE(result.values.app.contains(s("PATH")));
    EXPECT_FALSE(result.values.company.contains(s("BHSID")));
    // A complete, well-formed sample produces no import notes at all, and the joined notes are
    // printed if it does.
    EXPECT_TRUE(result.notes.isEmpty()) << result.notes.join(u'\n').toStdString();
    // Elements that are read but mapped to no profile key are listed in unused as slash-separated
    // paths from below the root; mapped elements never appear there.
    for (const char* kept :
         {"Program_Descriptions/English/Keywords", "Program_Info/Program_Category_Class", "Permissions/EULA",
          "Affiliates/Affiliates_Shop_Order_Page", "Web_Info/Application_URLs/Application_XML_File_URL"})
        EXPECT_TRUE(result.unused.contains(s(kept))) << kept;
    EXPECT_FALSE(result.unused.contains(s("Company_Info/Company_Name")));
    EXPECT_FALSE(result.unused.contains(s("Web_Info/Download_URLs/Primary_Download_URL")));
}

// Each edit is applied to a copy of the 3.11 sample, so every expectation below depends on only
// the edits shown and on the sample's other fields.
TEST(PadImport, OlderAndNewerLayouts) {
    // A 2.x file: author only, a long file name, no 2000-character description.
    QByteArray old = padsamples::complete311();
    old = replaced(old, "<MASTER_PAD_VERSION>3.11<", "<MASTER_PAD_VERSION>2.01<");
    old = replaced(old, "<Contact_First_Name>Mary Ann</Contact_First_Name>", "");
    old = replaced(old, "<Contact_Last_Name>Smith</Contact_Last_Name>", "");
    old = replaced(old, "<Contact_Email>mary@acme.example</Contact_Email>", "");
    // Replacing the byte size with Filename_Long makes that element the file name, while the size
    // falls back to the kilobyte field.
    old = replaced(old, "<File_Size_Bytes>1048576</File_Size_Bytes>", "<Filename_Long>WPRO25.ZIP</Filename_Long>");
    // An OS list of 9x systems only gives "Windows 95".
    old = replaced(old, "Win2000,WinXP,WinVista,Win7 x32,Win98", "Win95,Win98,WinME");
    old = replaced(old, "<Program_Type>Shareware", "<Program_Type>Freeware");
    // With Char_Desc_2000 gone, the long description is taken from a shorter description the
    // sample also holds.
    old = replaced(
        old, "<Char_Desc_2000>Widget Pro sorts the files you keep.\nIt finds them again in a second.</Char_Desc_2000>",
        "");
    old = replaced(old, "<Program_Category_Class>Utilities::File &amp; Disk Management</Program_Category_Class>", "");
    const ImportResult two = importBytes(old);
    EXPECT_EQ(value(two, "CONTACT"), s("Ann Author"));
    EXPECT_EQ(value(two, "CEMAIL"), s("author@acme.example"));
    EXPECT_EQ(value(two, "FILENAME"), s("WPRO25.ZIP"));
    EXPECT_EQ(value(two, "SIZE32"), s("1048576")); // from File_Size_K
    EXPECT_EQ(value(two, "PLATFORM"), s("Windows 95"));
    EXPECT_EQ(value(two, "STATUS"), s("Freeware"));
    EXPECT_EQ(two.values.longDesc, s("Widget Pro sorts the files you keep, and finds them."));

    // A 4.0 file: a contact phone, https, new sections and fields read as unused.
    QByteArray four = padsamples::complete311();
    // The 4.0 version string is accepted, and the layout differences below are read without
    // errors.
    four = replaced(four, "<MASTER_PAD_VERSION>3.11<", "<MASTER_PAD_VERSION>4.0<");
    // A contact phone takes precedence over the company phone "+1 555 0199".
    four = replaced(four, "<Contact_Email>mary@acme.example</Contact_Email>",
                    "<Contact_Email>mary@acme.example</Contact_Email><Contact_Phone>+49 30 1234567</Contact_Phone>");
    four = replaced(four, "http://www.acme.example/widget.html", "https://www.acme.example/widget.html");
    // "Windows 8" and "Win7 x64" are NT-family names, and "Linux" is ignored, so the platform is
    // "Windows NT".
    four = replaced(four, "Win2000,WinXP,WinVista,Win7 x32,Win98", "Windows 8,Win7 x64,Linux");
    four = replaced(four, "<Program_Type>Shareware", "<Program_Type>Demo");
    // Without expiry information the evaluation period is empty.
    four = replaced(four, "<Has_Expire_Info>Y", "<Has_Expire_Info>N");
    // A Beta release status wins over the program type Demo.
    four = replaced(four, "<Program_Release_Status>Minor Update", "<Program_Release_Status>Beta");
    // Sections unknown to the mapping are inserted here and come back as unused paths, nested ones
    // included.
    four = replaced(four, "</Permissions>",
                    "</Permissions><Awards><Award_1><Award_Name>Best Tool</Award_Name></Award_1></Awards>"
                    "<Program_Limitations>Nag screen</Program_Limitations>");
    const ImportResult fourResult = importBytes(four);
    EXPECT_EQ(value(fourResult, "CPHONE"), s("+49 30 1234567"));
    EXPECT_EQ(value(fourResult, "APPURL"), s("https://www.acme.example/widget.html"));
    EXPECT_EQ(value(fourResult, "PLATFORM"), s("Windows NT"));
    EXPECT_EQ(value(fourResult, "STATUS"), s("Beta"));
    EXPECT_EQ(value(fourResult, "EVAL"), s(""));
    EXPECT_TRUE(fourResult.unused.contains(s("Awards/Award_1/Award_Name")));
    EXPECT_TRUE(fourResult.unused.contains(s("Program_Limitations")));
}

// Each row edits three fields and gives the expected STATUS. A release status of Alpha gives Beta
// whatever the type is. Demo with expiry gives "Time Limit Demo", Commercial gives "Feature Limit
// Demo", and Adware counts as Freeware. An empty expected status means no STATUS key is set at
// all.
TEST(PadImport, ChoicesMapBetweenTheLists) {
    struct Row {
        const char *type, *release, *expire, *status;
    };
    const Row statuses[] = {
        {"Shareware", "New Release", "N", "Shareware"},
        {"Freeware", "Major Update", "N", "Freeware"},
        {"Adware", "New Release", "N", "Freeware"},
        {"Demo", "New Release", "Y", "Time Limit Demo"},
        {"Commercial", "New Release", "N", "Feature Limit Demo"},
        {"Shareware", "Alpha", "N", "Beta"},
        {"Data Only", "New Release", "N", ""},
    };
    for (const Row& row : statuses) {
        QByteArray bytes = padsamples::complete311();
        bytes = replaced(bytes, "<Program_Type>Shareware", QByteArray("<Program_Type>") + row.type);
        bytes = replaced(bytes, "<Program_Release_Status>Minor Update",
                         QByteArray("<Program_Release_Status>") + row.release);
        bytes = replaced(bytes, "<Has_Expire_Info>Y", QByteArray("<Has_Expire_Info>") + row.expire);
        const ImportResult result = importBytes(bytes);
        EXPECT_EQ(value(result, "STATUS"), s(row.status)) << row.type << " " << row.release;
        // An empty expected status must mean the key is absent, not present and empty; value alone
        // could not tell these apart.
        EXPECT_EQ(result.values.app.contains(s("STATUS")), *row.status != 0) << row.type;
    }
    // The platform is chosen by Windows family: 9x names only, NT names only, a mix of both, 3.1,
    // or none. A list that names no Windows gives an empty platform.
    const std::pair<const char*, const char*> platforms[] = {{"Win95,Win98", "Windows 95"},
                                                             {"WinXP,WinVista,Win7 x64", "Windows NT"},
                                                             {"WinME,Win7 x32", "Windows 95 and NT"},
                                                             {"Win 3.1x", "Windows 3.1"},
                                                             {"Linux,Mac OS X", ""}};
    for (const auto& [os, platform] : platforms) {
        const ImportResult result =
            importBytes(replaced(padsamples::complete311(), "Win2000,WinXP,WinVista,Win7 x32,Win98", os));
        EXPECT_EQ(value(result, "PLATFORM"), s(platform)) << os;
        // The "names no Windows" note appears exactly in the case where the platform comes out
        // empty.
        EXPECT_EQ(mentions(result.notes, "names no Windows"), *platform == 0) << os;
    }
}

// Each edit breaks one page rule. The import either cuts the value, drops it, or strips
// characters, and records a note naming the field.
TEST(PadImport, PageLimitsAndKeyFiltersApplyWithALine) {
    QByteArray bytes = padsamples::complete311();
    bytes =
        replaced(bytes, "<File_Size_Bytes>1048576</File_Size_Bytes>",
                 "<File_Size_Bytes>1,048,576</File_Size_Bytes><Filename_Long>WidgetProSetup2009.exe</Filename_Long>");
    bytes = replaced(bytes, "<Char_Desc_45>Widgets for every file you keep</Char_Desc_45>",
                     "<Char_Desc_45>Widgets for every file that you keep and love dearly</Char_Desc_45>");
    bytes = replaced(bytes, "<Program_Release_Day>4<", "<Program_Release_Day>4th<");
    bytes = replaced(bytes, "<Program_Cost_Dollars>19.95<", "<Program_Cost_Dollars>$19.95<");
    bytes = replaced(bytes, "It finds them again in a second.", "It is 100% free of $ charges.");
    // An unknown country name is kept as it stands, with a note.
    bytes = replaced(bytes, "<Country>USA<", "<Country>Italien<");
    // These UTF-8 bytes hold characters outside what the profile files can store; only the note
    // about them is checked here.
    bytes = replaced(bytes, "<City_Town>Springfield<", "<City_Town>\xE6\x9D\xB1\xE4\xBA\xAC<");
    const ImportResult result = importBytes(bytes);
    EXPECT_EQ(value(result, "CCOUNTRY"), s("Italien"));
    EXPECT_TRUE(mentions(result.notes, "Contact Country: \"Italien\" is no country name known here"));
    EXPECT_TRUE(mentions(result.notes, "Contact City holds characters that the profile files cannot hold"));
    EXPECT_EQ(value(result, "FILENAME"), s("WidgetProSetup20"));
    EXPECT_TRUE(mentions(result.notes, "Application Filename: cut to 16 characters"));
    EXPECT_EQ(value(result, "SHORTDESC"), s("Widgets for every file that you keep and love"));
    EXPECT_TRUE(mentions(result.notes, "Short Description: cut to 46 characters"));
    // A day written "4th" is not a number, so it is dropped and the note quotes it.
    EXPECT_EQ(value(result, "DAY"), s(""));
    EXPECT_TRUE(mentions(result.notes, "Day: \"4th\""));
    EXPECT_EQ(value(result, "SIZE32"), s(""));
    EXPECT_TRUE(mentions(result.notes, "32 Bit File Size: \"1,048,576\""));
    // Only the "$" is removed from the price, and the note names the character that was removed.
    EXPECT_EQ(value(result, "PRICE"), s("19.95"));
    EXPECT_TRUE(mentions(result.notes, "Price: \"$\""));
    // The "$" is removed from the long description, leaving two spaces; the "%" is kept, but its
    // own note reports it.
    EXPECT_EQ(result.values.longDesc, s("Widget Pro sorts the files you keep.\nIt is 100% free of  charges."));
    EXPECT_TRUE(mentions(result.notes, "Long Description holds \"%\""));
    EXPECT_TRUE(mentions(result.notes, "Long Description: \"$\""));
}

// Each edit is a fault that the reader accepts while recording a line in lenient.
TEST(PadRead, LenientFaultsAreReadAndNamed) {
    // A bare "&" and undeclared Windows-1252 bytes: read, and told.
    QByteArray bytes = padsamples::complete311();
    // Without the XML declaration there is no declared encoding, so the Latin bytes below have to
    // be guessed.
    bytes = replaced(bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
    bytes = replaced(bytes, "File &amp; Disk", "Security & Privacy");
    // The numeric character references and &amp; decode normally, so they add nothing to the bare
    // "&" count, which stays at 1 from the category edit.
    bytes = replaced(bytes, "12 Main Street", "12&#x20;Main&#32;Street &amp; Co");
    bytes = replaced(bytes, "<City_Town>Springfield", "<City_Town>M\xFCnchen \x80");
    const ReadResult read = readPad(bytes);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(valueAt(read.root, s("Program_Info/Program_Category_Class")),
              s("Utilities::Security & Privacy Management"));
    EXPECT_EQ(valueAt(read.root, s("Company_Info/City_Town")), QString::fromUtf8("M\u00fcnchen \u20ac"));
    EXPECT_EQ(valueAt(read.root, s("Company_Info/Address_1")), s("12 Main Street & Co"));
    EXPECT_TRUE(mentions(read.lenient, "1 bare \"&\""));
    EXPECT_TRUE(mentions(read.lenient, "read as Windows-1252"));

    // Declared Windows-1252 is honoured without a word; names are matched ignoring case.
    QByteArray declared = replaced(padsamples::complete311(), "encoding=\"UTF-8\"", "encoding=\"windows-1252\"");
    declared = replaced(declared, "<Company_Name>Acme Tools", "<Company_Name>Caf\xE9 Tools");
    // The website element spelled with a different case is still found by the mapping, as the CURL
    // check shows.
    declared = replaced(declared, "Company_WebSite_URL>", "Company_Website_URL>");
    declared.replace("</Company_WebSite_URL>", "</Company_Website_URL>");
    const ReadResult ok = readPad(declared);
    ASSERT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_TRUE(ok.lenient.isEmpty()) << ok.lenient.join(u'\n').toStdString();
    EXPECT_EQ(valueAt(ok.root, s("Company_Info/Company_Name")), QString::fromUtf8("Caf\u00e9 Tools"));
    EXPECT_EQ(importProfiles(ok.root).values.company.value(s("CURL")), s("http://www.acme.example/"));
}

// Every case must fail, its error must contain the given fragment, and the read must finish within
// 2 seconds. The line numbers in the expected fragments refer to lines of the sample where the
// edit falls.
TEST(PadRead, BadFilesGiveAClearErrorQuickly) {
    const QByteArray complete = padsamples::complete311();
    // The root followed by 100000 unclosed <a> tags, refused once the nesting passes 32 levels.
    QByteArray deep = "<XML_DIZ_INFO>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"not XML", "This is not a PAD file.\n", "line 1"},
        {"truncated", complete.left(complete.size() / 2), "not well-formed XML: line "},
        {"mismatched tags", replaced(complete, "</City_Town>", "</Town>"), "line 11"},
        {"unknown encoding", replaced(complete, "UTF-8", "x-klingon"), "encoding \"x-klingon\""},
        {"UTF-16", QByteArray("\xFF\xFE<\0X\0", 6), "UTF-16"},
        {"wrong root", "<?xml version=\"1.0\"?><html><body/></html>", "root element is <html>"},
        {"deep nesting", deep, "nested deeper than 32 levels"},
        {"entity expansion",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE XML_DIZ_INFO [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n"
         "<XML_DIZ_INFO><Company_Info><Company_Name>&c;&c;&c;</Company_Name></Company_Info></XML_DIZ_INFO>",
         "document type declaration"},
        {"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE XML_DIZ_INFO [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
         "<XML_DIZ_INFO><Company_Info><Company_Name>&x;</Company_Name></Company_Info></XML_DIZ_INFO>",
         "document type declaration"},
        {"undeclared entity", replaced(complete, "Acme Tools", "&acme;"), "line 8"},
        {"too large", QByteArray(MaxFileBytes + 1, ' '), "too large"},
    };
    for (const auto& c : cases) {
        QElapsedTimer timer;
        timer.start();
        const ReadResult read = readPad(c.bytes);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_TRUE(read.error.contains(s(c.error))) << c.what << ": " << read.error.toStdString();
        EXPECT_LT(timer.elapsed(), 2000) << c.what;
    }
}

// Both inputs are built to lie just under MaxFileBytes. The "& " pairs give roughly MaxFileBytes/2
// bare ampersands inside one element and are read successfully. The empty <a/> elements, four
// bytes each, pass the 10000-element limit and are refused.
TEST(PadRead, AFileJustWithinTheSizeBoundIsReadOrRefusedInBoundedTime) {
    // A bare "&" at every other character is read; many elements are refused.
    QByteArray ampersands = "<XML_DIZ_INFO><a>";
    while (ampersands.size() < MaxFileBytes - 100)
        ampersands += "& ";
    QByteArray elements = "<XML_DIZ_INFO>";
    while (elements.size() < MaxFileBytes - 100)
        elements += "<a/>";
    QElapsedTimer timer;
    timer.start();
    const ReadResult read = readPad(ampersands + "</a></XML_DIZ_INFO>");
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    // The result is discarded; the call only has to finish within the shared 10-second bound while
    // importing a very long text value.
    importProfiles(read.root);
    const ReadResult many = readPad(elements + "</XML_DIZ_INFO>");
    EXPECT_FALSE(many.ok);
    EXPECT_TRUE(many.error.contains(s("more than 10000 elements"))) << many.error.toStdString();
    EXPECT_LT(timer.elapsed(), 10000);
}

// resize makes a 100 MB file without writing its contents; readPadFile must refuse it by its size
// within 2 seconds. A file that does not exist gives an error starting "Cannot open file".
TEST(PadRead, AHundredMegabyteFileIsRefusedUnread) {
    QTemporaryDir dir;
    const QString path = dir.filePath(s("huge.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
    file.close();
    QElapsedTimer timer;
    timer.start();
    const ReadResult read = readPadFile(path);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.error.contains(s("too large"))) << read.error.toStdString();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(readPadFile(dir.filePath(s("missing.xml"))).error.startsWith(s("Cannot open file")));
}

namespace {

// Every profile field the export publishes, set to a value that survives
// the page's rules.
ProfileValues fullProfile() {
    // Several values test conversions in the export: "Bob van Fern" splits at the last space into
    // first name "Bob van" and last name "Fern", "98" becomes 1998, "GB" becomes "United Kingdom",
    // and 2048000 bytes gives 2048000/1024 = 2000 for the kilobyte size.
    ProfileValues v;
    v.company = {{s("CONAME"), s("Blue Fern Soft")},
                 {s("CONTACT"), s("Bob van Fern")},
                 {s("CTITLE"), s("Owner")},
                 {s("CEMAIL"), s("bob@fern.example")},
                 {s("CPHONE"), s("+44 20 7946 0000")},
                 {s("CFAX"), s("+44 20 7946 0001")},
                 {s("CADDR"), s("1 Fern Lane")},
                 {s("CCITY"), s("London")},
                 {s("CSTATE"), s("Greater London")},
                 {s("CZIP"), s("N1 9GU")},
                 {s("CCOUNTRY"), s("GB")},
                 {s("CURL"), s("http://fern.example/")},
                 {s("CCMAIL"), s("sales@fern.example")}};
    v.app = {{s("NAME"), s("Fern Notes")},
             {s("FILENAME"), s("fernnote.zip")},
             {s("8CHAR"), s("fernnote")},
             {s("VERSION"), s("3.2")},
             {s("DAY"), s("09")},
             {s("MONTH"), s("11")},
             {s("YEAR"), s("98")},
             {s("PLATFORM"), s("Windows NT")},
             {s("DSTATUS"), s("Author")},
             {s("SIZE32"), s("2048000")},
             {s("INSTSIZE32"), s("4096000")},
             {s("SIZE16"), s("1024000")},
             {s("INSTSIZE16"), s("2048000")},
             {s("PRICE"), s("24.50")},
             {s("STATUS"), s("Public Domain")},
             {s("EVAL"), s("21 days")},
             {s("XDATE"), s("31-12-2027")},
             {s("XDAYS"), s("21")},
             {s("installer"), s("Install Feature Only")},
             {s("APPURL"), s("http://fern.example/notes.html")},
             {s("DL1_32"), s("http://fern.example/fernnote.zip")},
             {s("DL2_32"), s("http://mirror.example/fernnote.zip")},
             {s("DL3_32"), s("ftp://ftp.fern.example/fernnote.zip")},
             {s("DL4_32"), s("http://other.example/fernnote.zip")},
             {s("DL1_16"), s("http://fern.example/fern16.zip")},
             {s("DL2_16"), s("")},
             {s("DL3_16"), s("")},
             {s("DL4_16"), s("http://other.example/fern16.zip")},
             {s("SHOT"), s("http://fern.example/shot.png")},
             {s("GIF"), s("http://fern.example/icon.gif")},
             {s("ICO"), s("http://fern.example/icon.ico")},
             {s("SHORTDESC"), s("Notes that grow like ferns, in forty-six chars")}};
    // The line break and the specification text both have to survive the round trip unchanged.
    v.longDesc = s("Fern Notes keeps your notes.\nAll of them, for ever.");
    v.specReq = s("A mouse");
    return v;
}

} // namespace

// No kept document is given, and -1 is passed as the archive size.
TEST(PadExport, RoundTripGivesBackEveryPublishedField) {
    const ProfileValues profile = fullProfile();
    const ExportResult exported = exportProfiles(profile, nullptr, -1);
    const QByteArray bytes = writePad(exported.document);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).constData();
    EXPECT_EQ(valueAt(exported.document, s("MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION")), s("3.11"));
    // PAD's own fields, as sites read them.
    const std::pair<const char*, const char*> pad[] = {
        {"Company_Info/Contact_Info/Contact_First_Name", "Bob van"},
        {"Company_Info/Contact_Info/Contact_Last_Name", "Fern"},
        {"Company_Info/Country", "United Kingdom"},
        {"Program_Info/Program_Release_Year", "1998"},
        {"Program_Info/Program_Type", "Freeware"},
        {"Program_Info/Program_Release_Status", "New Release"},
        {"Program_Info/Program_Install_Support", "Install Only"},
        {"Program_Info/Expire_Info/Has_Expire_Info", "Y"},
        {"Program_Info/Expire_Info/Expire_Year", "2027"},
        {"Program_Info/File_Info/File_Size_K", "2000"},
        {"Program_Descriptions/English/Char_Desc_45", "Notes that grow like ferns, in forty-six"},
        {"Program_Descriptions/English/Char_Desc_2000", "Fern Notes keeps your notes.\nAll of them, for ever."},
        {"Web_Info/Download_URLs/Additional_Download_URL_1", "ftp://ftp.fern.example/fernnote.zip"},
        // The extension's own version stays apart from the application's.
        {"Postrix/Postrix_VERSION", "1.0"},
        {"Postrix/Postrix_APPINFO_VERSION", "3.2"},
        {"Postrix/Postrix_COMPANY_CTITLE", "Owner"},
    };
    for (const auto& [path, want] : pad)
        EXPECT_EQ(valueAt(exported.document, s(path)), s(want)) << path;

    // The written bytes are read back. Every key of both maps must return the same value,
    // including the DL2_16 and DL3_16 entries that are empty.
    const ReadResult read = readPad(bytes);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const ImportResult back = importProfiles(read.root);
    for (auto it = profile.company.begin(); it != profile.company.end(); ++it)
        EXPECT_EQ(back.values.company.value(it.key()), it.value()) << it.key().toStdString();
    for (auto it = profile.app.begin(); it != profile.app.end(); ++it)
        EXPECT_EQ(back.values.app.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(back.values.longDesc, profile.longDesc);
    EXPECT_EQ(back.values.specReq, profile.specReq);
}

// Given a kept document, every element with no profile field is copied from it as it stands, while
// mapped elements such as the program name take the profile's value.
TEST(PadExport, KeptDocumentComesBackAndAStaleKeptChoiceYields) {
    const ReadResult kept = readPad(padsamples::complete311());
    ASSERT_TRUE(kept.ok);
    ProfileValues profile = fullProfile();
    const ExportResult exported = exportProfiles(profile, &kept.root, -1);
    for (const char* path : {"Program_Descriptions/English/Keywords", "Affiliates/Affiliates_Shop_Order_Page",
                             "Permissions/EULA", "Program_Info/Program_Category_Class"})
        EXPECT_EQ(valueAt(exported.document, s(path)), valueAt(kept.root, s(path))) << path;
    EXPECT_EQ(valueAt(exported.document, s("Program_Info/Program_Name")), s("Fern Notes"));

    // The file edited elsewhere after the export: its type now says
    // Shareware, so the kept "Public Domain" no longer holds.
    Element edited = exported.document;
    // With Program_Type changed after the export, the import trusts the new type over the kept
    // status. The unedited document still gives the kept "Public Domain".
    setValueAt(edited, s("Program_Info/Program_Type"), s("Shareware"));
    EXPECT_EQ(importProfiles(edited).values.app.value(s("STATUS")), s("Shareware"));
    EXPECT_EQ(importProfiles(exported.document).values.app.value(s("STATUS")), s("Public Domain"));
}

// missing names the PAD elements left empty after export. City_Town and File_Size_Bytes are
// missing here because their profile values are empty and no archive size is given. Keywords,
// category and the XML file URL are missing because the profile has no field for them and there is
// no kept document.
TEST(PadExport, MissingAndBrokenFieldsAreListedByName) {
    ProfileValues profile = fullProfile();
    profile.company[s("CCITY")] = QString();
    profile.app[s("VERSION")] = s("1.0 build 2025 final");
    profile.app[s("PRICE")] = s("free");
    profile.company[s("CEMAIL")] = s("bob at fern");
    profile.app[s("SIZE32")] = QString();
    profile.app[s("SIZE16")] = QString();
    const ExportResult noArchive = exportProfiles(profile, nullptr, -1);
    for (const char* field :
         {"City_Town", "File_Size_Bytes", "Keywords", "Program_Category_Class", "Application_XML_File_URL"})
        EXPECT_TRUE(noArchive.missing.contains(s(field)))
            << field << ": " << noArchive.missing.join(u',').toStdString();
    EXPECT_FALSE(noArchive.missing.contains(s("Program_Name")));
    // "1.0 build 2025 final" is 20 characters long, outside the 1 to 15 that the message states.
    EXPECT_TRUE(mentions(noArchive.violations, "Program_Version: 20 characters, PAD allows 1 to 15."));
    EXPECT_TRUE(mentions(noArchive.violations, "Program_Cost_Dollars: the price \"free\""));
    EXPECT_TRUE(mentions(noArchive.violations, "Contact_Email: \"bob at fern\" is no e-mail address."));
    // The URL rules differ by field: https is refused for the company website before 4.0, ftp is
    // refused for the information URL, and ftp is accepted for the primary download.
    profile.company[s("CURL")] = s("https://fern.example/");
    profile.app[s("DL1_32")] = s("ftp://ftp.fern.example/fernnote.zip");
    profile.app[s("APPURL")] = s("ftp://ftp.fern.example/");
    const QStringList urls = exportProfiles(profile, nullptr, -1).violations;
    EXPECT_TRUE(mentions(urls, "Company_WebSite_URL: PAD before 4.0 takes no https:// address here."));
    EXPECT_TRUE(mentions(urls, "Application_Info_URL: \"ftp://ftp.fern.example/\" is no http:// address."));
    EXPECT_FALSE(mentions(urls, "Primary_Download_URL"));
    // The archive's size stands in for the sizes when both are empty.
    EXPECT_EQ(valueAt(exportProfiles(profile, nullptr, 123456).document, s("Program_Info/File_Info/File_Size_Bytes")),
              s("123456"));
}

TEST(PadImport, KeptValuesThePageWouldRefuseAreLeftOut) {
    // Each kept extension value set here breaks one rule of the profile page.
    Element root = exportProfiles(fullProfile(), nullptr, -1).document;
    setValueAt(root, s("Postrix/Postrix_APPINFO_8CHAR"), s("../etc"));
    setValueAt(root, s("Postrix/Postrix_APPINFO_FILENAME"), s("a-file-name-far-too-long.zip"));
    setValueAt(root, s("Postrix/Postrix_APPINFO_INSTSIZE32"), s("4 MB"));
    setValueAt(root, s("Postrix/Postrix_APPINFO_DSTATUS"), s("Dealer"));
    // Refused values are left out of the maps, each with a note quoting it. The installer's
    // DSTATUS "Dealer" is accepted.
    const ImportResult result = importProfiles(root);
    EXPECT_FALSE(result.values.app.contains(s("8CHAR")));
    EXPECT_FALSE(result.values.app.contains(s("INSTSIZE32")));
    EXPECT_EQ(result.values.app.value(s("FILENAME")), s("fernnote.zip")); // from the download URL
    EXPECT_EQ(result.values.app.value(s("DSTATUS")), s("Dealer"));
    for (const char* note :
         {"Postrix_APPINFO_8CHAR: the kept value \"../etc\" was not used (not alpha-numeric)",
          "Postrix_APPINFO_FILENAME: the kept value", "Postrix_APPINFO_INSTSIZE32: the kept value \"4 MB\""})
        EXPECT_TRUE(mentions(result.notes, note)) << note;
}

TEST(PadImport, AFileMissingRequiredFieldsImportsWhatItHas) {
    // Only two sections are present, and the version element is empty but present.
    const QByteArray sparse = "<XML_DIZ_INFO><Company_Info><Company_Name>Tiny Co</Company_Name></Company_Info>"
                              "<Program_Info><Program_Name>Tiny</Program_Name><Program_Version/></Program_Info>"
                              "</XML_DIZ_INFO>";
    const ReadResult read = readPad(sparse);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const ImportResult result = importProfiles(read.root);
    EXPECT_EQ(result.values.company.value(s("CONAME")), s("Tiny Co"));
    EXPECT_EQ(result.values.app.value(s("NAME")), s("Tiny"));
    // An empty element still sets its key, to an empty string, unlike an element that is absent.
    EXPECT_EQ(result.values.app.value(s("VERSION")), s(""));
    EXPECT_FALSE(result.values.app.contains(s("STATUS"))); // no type: the choice stays
    EXPECT_FALSE(result.values.app.contains(s("PLATFORM")));
    // missingRequired lists absent or empty required fields by their PAD element names; the
    // present company name is not listed.
    const QStringList missing = missingRequired(read.root);
    for (const char* field : {"Company_WebSite_URL", "Contact_Email", "Program_Version", "Program_Type",
                              "Char_Desc_2000", "Primary_Download_URL"})
        EXPECT_TRUE(missing.contains(s(field))) << field;
    EXPECT_FALSE(missing.contains(s("Company_Name")));
}
