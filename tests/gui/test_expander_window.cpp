// The expander reads the live controls of the real window by their object
// names: every variable, expanded from a window whose fields were all filled
// by hand, gives the value of its own field.
#include "ProgramFixture.h"

#include "engines/EngineFiles.h"
#include "engines/Expander.h"
#include "engines/SiteBuilderPage.h"
#include "model/TGWide.h"
#include "profiles/AppInfoPage.h"
#include "profiles/CompanyInfoPage.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <set>

namespace {

// Describes one expected expansion. When expected is null, the typed text itself is expected. Rows
// without a control take their values from the loaded company, application, engine or clock.
struct Row {
    const char* variable;  // without its percent signs
    const char* control;   // the control filled with `typed`; null: the value comes from elsewhere
    QString typed;
    QString expected;
};

// Puts a value into a control found by its object name, as the user would
// leave it: an edit's text, a choice list's entry, a memo's lines.
void fill(TMainFrm& window, const char* name, const QString& value)
{
    // Searches the whole window for the object name, so a control on any page can be found. The
    // fatal asserts here return from this helper only, and the test then carries on to its own
    // checks.
    QWidget* control = window.findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(control, nullptr) << name;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
    } else if (auto* choice = qobject_cast<QComboBox*>(control)) {
        // The entry must already be in the list; the test does not add choices.
        ASSERT_GE(choice->findText(value), 0) << name << ": no entry " << qPrintable(value);
        choice->setCurrentIndex(choice->findText(value));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(value);
    } else {
        FAIL() << name << " is no edit, choice list or memo";
    }
}

} // namespace

// The fixture adds nothing of its own; every row's data is written in the test.
class ExpanderWindowTest : public ProgramFixture {};

TEST_F(ExpanderWindowTest, EveryVariableGivesTheValueOfItsFieldInTheWindow)
{
    // These become the only company, application and engine. The engine's MUF_ keys give the
    // engine's own wording for four shown choices, and those mapped texts are what the rows
    // expect. BYTE_FORMAT=0 and the use flags are then overridden by the unsaved edits below.
    dir.write(QStringLiteral("companies/companies.dat"), "Acme Tools\r\n");
    dir.write(QStringLiteral("companies/Acme Tools.dat"), "[COMPANY]\r\nCONAME=Acme Tools\r\nBHSID=4711\r\n");
    dir.write(QStringLiteral("data/Acme Tools Apps.dat"), "Tool\r\n");
    dir.write(QStringLiteral("data/Tool.dat"), "[APPINFO]\r\nNAME=Tool\r\nVERSION=0.1\r\n");
    dir.write(QStringLiteral("sites/Sites.dat"), "Kestrel\r\n");
    dir.write(QStringLiteral("sites/Kestrel.ini"),
              "[SETTINGS]\r\nBYTE_FORMAT=0\r\nUSE_CAT1=0\r\nUSE_CAT2=0\r\n"
              "MUF_Windows95=Win95\r\nMUF_Author=Auteur\r\nMUF_Shareware=SW\r\nMUF_InstallUninstall=Both ways\r\n");
    // The categories expanded are taken from the memos filled later, not from these files:
    // SITECAT1 gives 21 from the typed first line rather than 10.
    dir.write(QStringLiteral("cat/Kestrel Cat1.cat"), "10\">Arcade\r\n");
    dir.write(QStringLiteral("cat/Kestrel Cat2.cat"), "7\">Tools\r\n");
    // With one entry in each list, the asserts confirm that start selected these profiles before
    // any field is filled.
    TMainFrm* w = start();
    w->setActivePage(w->SiteBuilderSheet);
    ASSERT_EQ(w->SiteBuilderSheet->EB_SiteNameCombo->currentText(), QStringLiteral("Kestrel"));
    ASSERT_EQ(w->CompanyInfoSheet->compname->currentText(), QStringLiteral("Acme Tools"));
    ASSERT_EQ(w->AppInfoSheet->appName(), QStringLiteral("Tool"));
    // Unsaved edits of the engine count too: kilobytes, and other categories.
    w->SiteBuilderSheet->EB_KBytesRadio->setChecked(true);

    // Shared by APPSHORTDESC and FBBSDESC. In FBBSDESC the 11 characters of TOOLKIT.zip are
    // followed by five spaces, 16 columns before the description.
    const QString description = QStringLiteral("Sorts photos");
    // Rows whose expected value differs from the typed text show a conversion. Choices are mapped
    // through the engine's MUF_ keys, sizes are shown in kilobytes, and memo line ends become
    // CRLF. Category lists give the number before the first entry's quote, and the clock rows
    // assume the moment the fixture's clock reports.
    const QList<Row> rows = {
        {"COMPNAME", nullptr, {}, QStringLiteral("Acme Tools")},
        {"COMPURL", "pubpage", QStringLiteral("http://acme.example/"), {}},
        {"COMPMAIL", "pubmail", QStringLiteral("sales@acme.example"), {}},
        {"CONTNAME", "conname", QStringLiteral("Jane Miller"), {}},
        {"CONTTITLE", "contitle", QStringLiteral("Owner"), {}},
        {"CONTEMAIL", "conmail", QStringLiteral("jane@acme.example"), {}},
        {"CONTPHONE", "conphone", QStringLiteral("+1 555 0100"), {}},
        {"CONTFAX", "confax", QStringLiteral("+1 555 0101"), {}},
        {"CONTADDR", "conaddr", QStringLiteral("12 Harbour Road"), {}},
        {"CONTCITY", "concity", QStringLiteral("Portsmouth"), {}},
        {"CONTSTATE", "constate", QStringLiteral("NH"), {}},
        {"CONTZIP", "conzip", QStringLiteral("03801"), {}},
        {"CONTCOUNTRY", "concountry", QStringLiteral("US"), {}},
        {"APPNAME", nullptr, {}, QStringLiteral("Tool")},
        {"8PLUS3", "char8name", QStringLiteral("TOOLKIT"), {}},
        {"APPFILENAME", "filename", QStringLiteral("tool21.zip"), {}},
        {"APPVERSION", "version", QStringLiteral("2.1"), {}},
        {"APPMONTH", "month", QStringLiteral("7"), {}},
        {"APPDAY", "day", QStringLiteral("4"), {}},
        {"APPYEAR", "year", QStringLiteral("26"), {}},
        {"APPPLAT", "platforms", QStringLiteral("Windows 95"), QStringLiteral("Win95")},
        {"APPSUBMITBY", "diststatus", QStringLiteral("Author"), QStringLiteral("Auteur")},
        {"APPSIZE32", "bytesize32", QStringLiteral("2048000"), QStringLiteral("2000")},
        // Empty: the 16-bit installed size stands in.
        {"APPINSTSIZE32", "instsize32", QString(), QStringLiteral("3000")},
        {"APPSIZE16", "bytesize16", QStringLiteral("512000"), QStringLiteral("500")},
        {"APPINSTSIZE16", "instsize16", QStringLiteral("3072000"), QStringLiteral("3000")},
        {"APPLOCALPATH", "localpath", QStringLiteral("/home/jane/tool21.zip"), {}},
        {"APPPRICE", "price", QStringLiteral("19.95"), {}},
        {"APPSTATUS", "status", QStringLiteral("Shareware"), QStringLiteral("SW")},
        {"APPEVAL", "eval", QStringLiteral("30 days"), {}},
        {"APPEXPDATE", "expiredate", QStringLiteral("31-12-2027"), {}},
        {"APPEXPAFTER", "expireafter", QStringLiteral("45"), {}},
        {"APPREQ", "specreq", QStringLiteral("A mouse"), {}},
        {"APPINSTALL", "installer", QStringLiteral("Install/Uninstall"), QStringLiteral("Both ways")},
        {"APPURL", "appurl", QStringLiteral("http://acme.example/tool/"), {}},
        {"APP32DL1", "dl1_32", QStringLiteral("http://a.example/1"), {}},
        // Empty: the 16-bit URL of the same number stands in.
        {"APP32DL2", "dl2_32", QString(), QStringLiteral("http://b.example/16/2")},
        {"APP32DL3", "dl3_32", QStringLiteral("http://a.example/3"), {}},
        {"APP32DL4", "dl4_32", QStringLiteral("http://a.example/4"), {}},
        {"APP16DL1", "dl1_16", QStringLiteral("http://b.example/16/1"), {}},
        {"APP16DL2", "dl2_16", QStringLiteral("http://b.example/16/2"), {}},
        {"APP16DL3", "dl3_16", QStringLiteral("http://b.example/16/3"), {}},
        {"APP16DL4", "dl4_16", QStringLiteral("http://b.example/16/4"), {}},
        {"APPSCREEN", "screenshot", QStringLiteral("http://acme.example/shot.png"), {}},
        {"APPICONGIF", "URLGifEdit", QStringLiteral("http://acme.example/icon.gif"), {}},
        {"APPICONICO", "URLIcoEdit", QStringLiteral("http://acme.example/icon.ico"), {}},
        {"APPSHORTDESC", "shortdesc", description, {}},
        {"APPLONGDESC", "longdesc", QStringLiteral("Line one\nLine two"), QStringLiteral("Line one\r\nLine two")},
        {"APPNOTES", "NotesToReviewer", QStringLiteral("Code 42\n\nThanks"), QStringLiteral("Code 42\r\n\r\nThanks")},
        {"SITENAME", nullptr, {}, QStringLiteral("Kestrel")},
        // Test mode: the first line of each list, whatever the use flags say.
        {"SITECAT1", "EB_CatagoriesMemo1", QStringLiteral("21\">Puzzles\n10\">Arcade"), QStringLiteral("21")},
        {"SITECAT2", "EB_CatagoriesMemo2", QStringLiteral("8\">Editors"), QStringLiteral("8")},
        {"CURDATE", nullptr, {}, platform::shortDate(QDate(2026, 12, 11))},
        {"CURDATE_DAY", nullptr, {}, QStringLiteral("11")},
        {"CURDATE_MONTH", nullptr, {}, QStringLiteral("12")},
        {"CURDATE_YEAR", nullptr, {}, QStringLiteral("2026")},
        {"CURTIME", nullptr, {}, platform::longTime(QTime(9, 5, 3, 7))},
        {"CURTIME_HRS", nullptr, {}, QStringLiteral("9")},
        {"CURTIME_MIN", nullptr, {}, QStringLiteral("5")},
        {"BHSID", nullptr, {}, QStringLiteral("4711")},
        {"FBBSDESC", nullptr, {}, QStringLiteral("TOOLKIT.zip     ") + description},
    };

    // Each variable is listed with its percent signs, so the table's names are wrapped the same
    // way before the two sets are compared.
    std::set<QString> listed;
    for (const ScriptVariable& v : scriptVariables())
        listed.insert(v.variable);
    std::set<QString> checked;
    for (const Row& row : rows)
        checked.insert(QLatin1Char('%') + QLatin1String(row.variable) + QLatin1Char('%'));
    // The table covers the variable list exactly.
    ASSERT_EQ(listed.size(), 61u);
    // Set equality catches a row with a misspelled name as well as a variable that has no row.
    ASSERT_EQ(checked, listed);

    // Every control is filled before any expansion, because some fallbacks read controls that come
    // later in the table: APP32DL2 uses dl2_16, and APPINSTSIZE32 uses instsize16.
    for (const Row& row : rows) {
        if (row.control)
            fill(*w, row.control, row.typed);
    }
    TEngBuild& expander = *w->model().GWide.EngBuild;
    for (const Row& row : rows) {
        // A null expected means the typed text. A row with neither an expected value nor typed
        // text would give an empty string, which the next assert rejects.
        const QString expected = row.expected.isNull() ? row.typed : row.expected;
        ASSERT_FALSE(expected.isEmpty()) << row.variable;
        const QString text = QLatin1Char('%') + QLatin1String(row.variable) + QLatin1Char('%');
        const QString value = expander.ExpandVariables(text, false);
        // The expander sets these members on each call; the failing variable's name is added to
        // the message.
        EXPECT_FALSE(expander.ExpandFailed) << row.variable << ": " << qPrintable(expander.FailedVariable);
        EXPECT_EQ(value, expected) << row.variable << " gave \"" << qPrintable(value) << "\", not \""
                                   << qPrintable(expected) << "\"";
    }
}
