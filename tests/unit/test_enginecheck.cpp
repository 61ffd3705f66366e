// The engine checker's plain logic: which scripts fail and with what, the
// values a check expands with, the replacement of a mass change and what it
// writes (and leaves alone), and the default scripts that come with the
// program.
#include "TempProgramDir.h"

#include "engines/DefaultScripts.h"
#include "engines/EngineCheck.h"
#include "engines/Expander.h"
#include "platform/Clock.h"
#include "platform/FileError.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

using engine_check::EngineCheck;
using engine_check::ScriptError;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The pages as plain values; counts how often each kind of value is asked.
class CountingSource final : public ExpanderSource {
public:
    // Unset fields come back as empty strings from QHash::value.
    QHash<CompanyField, QString> company;
    QHash<AppField, QString> app;
    QString siteName;
    // Category lines for categories 1 and 2. engineCategoryLines reads lines[which - 1], so which
    // must be 1 or 2.
    QStringList lines[2];
    // Mutable so the const overrides can count. The comma operator in each override counts first
    // and then returns the value.
    mutable int questions = 0;

    QString companyField(CompanyField f) const override { return ++questions, company.value(f); }
    QString appField(AppField f) const override { return ++questions, app.value(f); }
    QString engineSiteName() const override { return ++questions, siteName; }
    ByteFormat engineByteFormat() const override { return ++questions, ByteFormat::Bytes; }
    // These two overrides do not count as questions.
    bool engineUsesCategory(int) const override { return true; }
    QStringList engineCategoryLines(int which) const override { return ++questions, lines[which - 1]; }
    QString fieldTranslation(Translation) const override { return ++questions, QString(); }
    QString selectedCategoryLabel(int) const override { return {}; }
};

class EngineCheckTest : public ::testing::Test {
protected:
    // These two values let %CONTNAME% and %APPNAME% expand, which the tests count on to keep those
    // scripts passing.
    void SetUp() override {
        src.company[CompanyField::Contact] = s("Jane Miller");
        src.app[AppField::Name] = s("PhotoTidy");
    }

    // Writes the site lists and the given script files ("Site HTTP_NEW" -> text).
    void engines(const char* sitesDat, std::initializer_list<std::pair<const char*, const char*>> scripts) {
        // The site list is written first and LoadSiteLists runs last, so eb only sees the scripts
        // once the list has been reloaded.
        dir.write(s("sites/Sites.dat"), sitesDat);
        for (const auto& [name, text] : scripts)
            dir.write(s("sites/") + s(name) + s(".scp"), text);
        eb.LoadSiteLists();
    }
    QString script(const char* name) const { return dir.file(s("sites/") + s(name) + s(".scp")); }

    // Members are built in declaration order. dir and src must come before eb, and eb before
    // check, because each later one uses the earlier ones.
    TempProgramDir dir;
    CountingSource src;
    platform::ScriptedDialogs dialogs;
    platform::FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7))};
    TEngBuild eb{TEngBuild::Folders{dir.file(s("sites/")), dir.file(s("cat/")), dir.file(s("data/"))}, dialogs, clock,
                 &src};
    EngineCheck check{eb, &src};
};

QStringList lines(const QList<ScriptError>& errors) {
    QStringList result;
    for (const ScriptError& e : errors)
        result << e.line();
    return result;
}

} // namespace

TEST_F(EngineCheckTest, ListsFailingScriptsInListAndKindOrderAndPassesOverMissingFiles) {
    // Beta's HTTP update script fails before its HTTP new one in the file
    // system's order, but the kinds go HTTP_NEW, HTTP_UPDATE, FTP_NEW,
    // EMAIL_NEW, EMAIL_UPDATE; Gamma has no script files at all.
    engines("Gamma\r\nBeta\r\nAlpha\r\n", {
                                              {"Alpha EMAIL_UPDATE", "Save 50% now"},
                                              {"Alpha HTTP_NEW", "name=%APPNAME%"},
                                              {"Beta EMAIL_NEW", "Dear %CONTNAME%"},
                                              {"Beta HTTP_UPDATE", "n=%APPNAM%"},
                                              {"Beta FTP_NEW", "%appname%"},
                                          });
    // U+00B1 separates the site, the message and the script path in each error line.
    const QString sep(QChar(0xB1));
    // Alpha comes before Beta even though Sites.dat lists Beta first. The lone % in "50% now"
    // gives an empty variable name. The lowercase %appname% fails because names are matched by
    // case. Alpha HTTP_NEW and Beta EMAIL_NEW pass.
    EXPECT_EQ(lines(check.CheckAllEngines()),
              QStringList({s("Alpha") + sep + s("Error! -> []") + sep + script("Alpha EMAIL_UPDATE"),
                           s("Beta") + sep + s("Error! -> [APPNAM]") + sep + script("Beta HTTP_UPDATE"),
                           s("Beta") + sep + s("Error! -> [appname]") + sep + script("Beta FTP_NEW")}));
}

TEST_F(EngineCheckTest, CategoryVariablesFollowTheEngineShownNotTheEngineChecked) {
    engines("Alpha\r\n", {{"Alpha HTTP_NEW", "c=%SITECAT1%"}, {"Alpha HTTP_UPDATE", "c=%SITECAT2%"}});
    // Alpha's own category file does not count: the checker loads no engine.
    dir.write(s("cat/Alpha Cat1.cat"), "10\">Games\r\n");
    // With no category lines in the source, both category variables fail as %UNKNOWN%.
    const QList<ScriptError> errors = check.CheckAllEngines();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].variable, s("%UNKNOWN%"));
    EXPECT_EQ(errors[1].variable, s("%UNKNOWN%"));

    // Once the source has a line for category 1, %SITECAT1% passes and only the %SITECAT2% script
    // is still reported.
    src.lines[0] = QStringList{s("5\">Utilities")};
    const QList<ScriptError> after = check.CheckAllEngines();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].path, script("Alpha HTTP_UPDATE"));
}

TEST_F(EngineCheckTest, AsksEachValueOnceAndGivesTheLiveSourceBack) {
    QStringList sites;
    for (int i = 0; i < 40; ++i) {
        const QString site = QStringLiteral("Site%1").arg(i);
        sites << site;
        // All 40 scripts share the same text, so 40 errors means one per script.
        dir.write(s("sites/") + site + s(" EMAIL_NEW.scp"), "%CONTNAME% %APPNAME% %APPNAME% %SITECAT1% %BHSID");
    }
    dir.write(s("sites/Sites.dat"), sites.join(s("\r\n")).toLatin1());
    eb.LoadSiteLists();
    src.lines[0] = QStringList{s("5\">Utilities")};

    ASSERT_EQ(check.CheckAllEngines().size(), 40);
    // The source is asked at most 4 times over 40 scripts, so values are taken once per check
    // rather than once per script.
    EXPECT_LE(src.questions, 4);

    // After the check the expander reads the pages as they are again.
    src.app[AppField::Name] = s("Renamed");
    EXPECT_EQ(eb.ExpandVariables(s("%APPNAME%"), false), s("Renamed"));
}

TEST_F(EngineCheckTest, BinaryHugeAndPercentOnlyFilesEndWithoutHanging) {
    // A 70000-byte file that is not text.
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 131 + 7) % 256));
    // 50 MB of percent signs: "%%" is an empty name, which fails at once.
    engines("Alpha\r\nBeta\r\n", {});
    dir.write(s("sites/Alpha HTTP_NEW.scp"), binary);
    dir.write(s("sites/Beta FTP_NEW.scp"), QByteArray(50 * 1024 * 1024, '%'));
    dir.write(s("sites/Beta EMAIL_NEW.scp"), "Dear %CONTNAME%");

    const QList<ScriptError> errors = check.CheckAllEngines();
    // Only at least one error is required, since the binary file may or may not fail. Beta
    // EMAIL_NEW passes, so the last error is the percent file's, with an empty name.
    ASSERT_GE(errors.size(), 1);
    EXPECT_EQ(errors.last().path, script("Beta FTP_NEW"));
    EXPECT_EQ(errors.last().variable, QString());
}

TEST_F(EngineCheckTest, SiteNamesThatCannotBeFileNamesNeverReachAPath) {
    // A list entry climbing out of the sites folder: a failing script waits there.
    dir.write(s("evil HTTP_NEW.scp"), "%NOPE%");
    engines("../evil\r\nAlpha\r\n", {{"Alpha HTTP_NEW", "%NOPE%"}});
    const QList<ScriptError> errors = check.CheckAllEngines();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].site, s("Alpha"));
    EXPECT_FALSE(check.scriptFiles().join(u'|').contains(s("evil")));
}

TEST(TestScript, ShowsTheExpansionOrTheFailedVariable) {
    platform::ScriptedDialogs dialogs;
    platform::FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7))};
    CountingSource src;
    src.app[AppField::Name] = s("PhotoTidy");
    // The folders do not exist; testScriptResult only expands the given text.
    TEngBuild eb{TEngBuild::Folders{s("/nonexistent/"), s("/nonexistent/"), s("/nonexistent/")}, dialogs, clock, &src};
    // Failures here are shown with the prefix "Script Error!", unlike the checker's lines.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"name=%APPNAME%\r\nnext", "name=PhotoTidy\r\nnext"},
        {"name=%APPNAM%", "Script Error! -> [APPNAM]"},
        {"Save 50% now", "Script Error! -> []"},
        {"c=%SITECAT1%", "Script Error! -> [%UNKNOWN%]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine_check::testScriptResult(eb, s(c.text)), s(c.shown));
    }
}

TEST(MassChangeText, ReplacesEveryOccurrenceExactlyAndEndsOnSelfContainingPairs) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
        bool changed;
    } cases[] = {
        {"a %CONTNAME% b %CONTNAME%", "%CONTNAME%", "%CONTEMAIL%", "a %CONTEMAIL% b %CONTEMAIL%", true},
        {"%contname% %CONTNAMES", "%CONTNAME%", "%CONTEMAIL%", "%contname% %CONTNAMES", false},
        {"%CONTNAME% %contname%", "%CONTNAME%", "%CONTEMAIL%", "%CONTEMAIL% %contname%", true},
        {"", "%CONTNAME%", "%CONTEMAIL%", "", false},
        {"x %CONTNAME%", "", "%CONTEMAIL%", "x %CONTNAME%", false},
        // The replacement holds what it replaces: one pass, then the end.
        {"APPNAME and APPNAME", "APPNAME", "%APPNAME%", "%APPNAME% and %APPNAME%", true},
        // The search goes on after the inserted text, so a match made of the
        // end of one insertion and the text after it is not replaced.
        {"AABB", "AB", "", "AB", true},
        {"%%%%", "%%", "%", "%%", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // changed starts as the opposite of the expected value, which proves replaceAll sets it in
        // every case.
        bool changed = !c.changed;
        // For "AABB", the AB at index 1 becomes "", leaving "AB". The search goes on from index 1
        // and finds no more. For "%%%%", each "%%" becomes "%", giving "%%".
        EXPECT_EQ(EngineCheck::replaceAll(s(c.text), s(c.from), s(c.to), changed), s(c.result));
        EXPECT_EQ(changed, c.changed);
    }
}

TEST_F(EngineCheckTest, MassChangeRewritesOnlyFilesWithAnOccurrence) {
    engines("Alpha\r\nBeta\r\nGamma\r\n", {
                                              {"Alpha HTTP_NEW", "n=%CONTNAME%&m=%CONTNAME%"},
                                              {"Alpha EMAIL_NEW", "Dear %CONTNAME%,\nbye\n"},
                                              // LF only: a rewrite would show.
                                              {"Beta EMAIL_UPDATE", "Hello %COMPNAME%\n"},
                                              {"Gamma FTP_NEW", "%contname%"},
                                          });
    // The two files with no occurrence are dated three days back, so a rewrite would show as a new
    // modification time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    for (const char* name : {"Beta EMAIL_UPDATE", "Gamma FTP_NEW"}) {
        QFile f(script(name));
        // The file is opened read-write so its modification time can be set.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // The count is the number of files rewritten, here both Alpha scripts.
    EXPECT_EQ(check.ReplaceInAllScripts(s("%CONTNAME%"), s("%CONTEMAIL%")), 2);

    // A rewritten file gets CR LF line ends and a final CR LF. The files left alone keep their LF
    // and their missing final line end.
    EXPECT_EQ(dir.read(s("sites/Alpha HTTP_NEW.scp")), "n=%CONTEMAIL%&m=%CONTEMAIL%\r\n");
    EXPECT_EQ(dir.read(s("sites/Alpha EMAIL_NEW.scp")), "Dear %CONTEMAIL%,\r\nbye\r\n");
    EXPECT_EQ(dir.read(s("sites/Beta EMAIL_UPDATE.scp")), "Hello %COMPNAME%\n");
    EXPECT_EQ(dir.read(s("sites/Gamma FTP_NEW.scp")), "%contname%");
    for (const char* name : {"Beta EMAIL_UPDATE", "Gamma FTP_NEW"})
        EXPECT_EQ(QFileInfo(script(name)).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch()) << name;
}

TEST_F(EngineCheckTest, ReadOnlyScriptEndsTheMassChangeBeforeAnyFileIsTouched) {
    engines("Alpha\r\nBeta\r\nGamma\r\n", {
                                              {"Alpha HTTP_NEW", "a=%CONTNAME%"},
                                              {"Beta HTTP_NEW", "b=%CONTNAME%"},
                                              {"Gamma HTTP_NEW", "c=%CONTNAME%"},
                                          });
    const QString locked = script("Beta HTTP_NEW");
    // Only read permissions are left, so Beta's script cannot be written.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    try {
        check.ReplaceInAllScripts(s("%CONTNAME%"), s("%CONTEMAIL%"));
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.message(), s("Cannot create file ") + locked);
    }
    // Alpha comes before Beta in the list yet is unchanged, so no file is written until every file
    // can be.
    EXPECT_EQ(dir.read(s("sites/Alpha HTTP_NEW.scp")), "a=%CONTNAME%");
    EXPECT_EQ(dir.read(s("sites/Beta HTTP_NEW.scp")), "b=%CONTNAME%");
    EXPECT_EQ(dir.read(s("sites/Gamma HTTP_NEW.scp")), "c=%CONTNAME%");

    // A folder where the file should be written: the same error.
    EXPECT_THROW(engine_check::writeScriptFile(dir.file(s("sites/")), {s("x")}), platform::FileError);
}

TEST_F(EngineCheckTest, MassChangeOverHugeAndPercentOnlyFiles) {
    engines("Alpha\r\n", {{"Alpha HTTP_NEW", "x"}});
    // The percent-only file has no occurrence and keeps its size. The 8 MB file with one
    // occurrence at its end is the single file changed.
    dir.write(s("sites/Alpha HTTP_NEW.scp"), QByteArray(50 * 1024 * 1024, '%'));
    dir.write(s("sites/Alpha FTP_NEW.scp"), QByteArray(8 * 1024 * 1024, 'a') + "%CONTNAME%");
    EXPECT_EQ(check.ReplaceInAllScripts(s("%CONTNAME%"), s("%CONTEMAIL%")), 1);
    EXPECT_EQ(QFileInfo(script("Alpha HTTP_NEW")).size(), 50 * 1024 * 1024);
    EXPECT_TRUE(dir.read(s("sites/Alpha FTP_NEW.scp")).endsWith("a%CONTEMAIL%\r\n"));
}

TEST(DefaultScripts, MissingOnesAreWrittenAndEditedOnesKept) {
    TempProgramDir dir;
    const QString data = dir.file(s("data/"));
    // This stands in for a default the user has edited; it must survive writeMissing.
    dir.write(s("data/EMAIL_DEF_SCRIPT_NEW.SCP"), "my own text\r\n");

    default_scripts::writeMissing(data);

    EXPECT_EQ(dir.read(s("data/EMAIL_DEF_SCRIPT_NEW.SCP")), "my own text\r\n");
    for (const DefaultScriptKind kind : {DefaultScriptKind::Ftp, DefaultScriptKind::EmailUpdate}) {
        const QByteArray written = dir.read(s("data/") + default_scripts::fileName(kind));
        EXPECT_FALSE(default_scripts::original(kind).isEmpty());
        // Each written file is the default's lines joined and then encoded as Windows-1252.
        EXPECT_EQ(written, platform::text::toCp1252(platform::text::joinLines(default_scripts::original(kind))));
        // With CR LF ends a blank line appears as "\r\n\r\n", so "\n\n" would mean bare LF line
        // ends.
        EXPECT_FALSE(written.contains("\n\n")) << "CR LF line ends";
    }
}

TEST(DefaultScripts, NamesHeadingsAndTheMissingFileError) {
    EXPECT_EQ(default_scripts::fileName(DefaultScriptKind::Ftp), s("FTP_DEF_SCRIPT.SCP"));
    EXPECT_EQ(default_scripts::fileName(DefaultScriptKind::EmailNew), s("EMAIL_DEF_SCRIPT_NEW.SCP"));
    EXPECT_EQ(default_scripts::fileName(DefaultScriptKind::EmailUpdate), s("EMAIL_DEF_SCRIPT_UPDATE.SCP"));
    EXPECT_EQ(default_scripts::heading(DefaultScriptKind::Ftp), s("Default FTP Script"));
    EXPECT_EQ(default_scripts::heading(DefaultScriptKind::EmailNew), s("Default NEW EMAIL Script"));
    EXPECT_EQ(default_scripts::heading(DefaultScriptKind::EmailUpdate), s("Default UPDATE EMAIL Script"));
    try {
        // A missing default throws a FileError whose message names the full path.
        default_scripts::load(s("/nonexistent/data/"), DefaultScriptKind::EmailNew);
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.message(), s("Cannot open file /nonexistent/data/EMAIL_DEF_SCRIPT_NEW.SCP"));
    }
}
