/*
 * Tests drive the engine-file layer through a temporary program folder with sites, cat and data
 * subfolders, a scripted dialog stub and a fixed clock. Each fixture test builds a TEngBuild on
 * those folders. It writes settings, category, script and site-list files by hand or through
 * SaveEngine, then compares the bytes on disk or reloads them into a second object. Together the
 * tests pin the [SETTINGS] key order, how choice keys decode and save back, line-break and byte
 * preservation, private modes for password files, how site lists sort and merge, the site-name
 * rule with its byte limit, and the messages raised when a file cannot be created. gtest builds a
 * new fixture, and so a new TempProgramDir, for every TEST_F.
 */
#include "engines/EngineFiles.h"

#include "platform/Clock.h"
#include "platform/FileError.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextFile.h"

#include "TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Turns a UTF-8 literal into a QString, so an escape pair like "\xC3\xA9" becomes one character
// rather than two Latin-1 ones.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Builds a QStringList from literals through s, keeping their order, so expected lists read like
// the files they describe.
QStringList list(std::initializer_list<const char*> items) {
    QStringList result;
    for (const char* item : items)
        result << s(item);
    return result;
}

// The 50 settings keys in the order a save writes them.
const QStringList AllKeys = list({
    "BYTE_FORMAT",
    "SITES_WEB_URL",
    "USE_CAT1",
    "USE_CAT2",
    "SITE_TYPE",
    "SITE_SYSTEM",
    "USE_HTTP_POST",
    "HTTP_POST_TYPE",
    "HTTP_NEW_SCRIPT_URL",
    "HTTP_UPDATE_SCRIPT_URL",
    "MUF_Windows31",
    "MUF_Windows95",
    "MUF_WindowsNT",
    "MUF_Windows95NT",
    "MUF_Author",
    "MUF_Distributor",
    "MUF_Dealer",
    "MUF_User",
    "MUF_FeatureLimitDemo",
    "MUF_TimeLimitDemo",
    "MUF_PublicDomain",
    "MUF_Freeware",
    "MUF_Shareware",
    "MUF_Beta",
    "MUF_NoInstallFeature",
    "MUF_InstallFeatureOnly",
    "MUF_UnInstallFeatureOnly",
    "MUF_InstallUninstall",
    "USE_FTP_UPLOAD",
    "USE_ZIP_FILE",
    "USE_8X3_FILENAME",
    "FTP_SERVER",
    "LOGIN_NAME",
    "REMOTE_PATH",
    "LOGIN_PASSWORD",
    "ADD_FILE_TO_ZIP",
    "INCLUDE_IN_ZIP",
    "ADDED_TEXT_BOTH",
    "FTP_FILENAME",
    "USE_EMAIL",
    "EMAIL_SEND_COPY",
    "EMAIL_ATTACH_GIF",
    "EMAIL_ATTACH_ICO",
    "EMAIL_ATTACH_SCREEN",
    "EMAIL_ATTACH_OTHER",
    "EMAIL_ATTACH_APPLICATION",
    "EMAIL_TONAME",
    "EMAIL_SUBJECT",
    "EMAIL_TONAME_UPDATE",
    "EMAIL_SUBJECT_UPDATE",
});

// A program folder with the engine folders and an engine object on it.
class EngineFiles : public ::testing::Test {
protected:
    // Makes the three engine subfolders on the temporary folder; mkpath also succeeds when a
    // folder already exists.
    EngineFiles() {
        for (const char* sub : {"sites", "cat", "data"})
            QDir().mkpath(dir.file(s(sub)));
    }

    // The folder paths end in a slash and the object shares the fixture's dialogs and clock. Tests
    // call this again for a second object with no memory of the first, so any equality it shows
    // must come from the files.
    std::unique_ptr<TEngBuild> newEngBuild() {
        return std::make_unique<TEngBuild>(
            TEngBuild::Folders{dir.file(s("sites/")), dir.file(s("cat/")), dir.file(s("data/"))}, dialogs, clock);
    }

    // Returns the text after the first line that starts with "key=", in whichever section it sits.
    // The '=' in the prefix keeps USE_CAT1 from matching a longer key. The "<missing>" result
    // keeps an absent key apart from an empty value. Example: "FTP_TLS=1" gives "1".
    QString settingsValue(const QString& site, const QString& key) {
        for (const QString& line : platform::text::readLines(dir.file(s("sites/") + site + s(".ini"))))
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        return s("<missing>");
    }

    // Keys of the [SETTINGS] lines of a settings file, in file order.
    QStringList settingsKeys(const QString& site) {
        QStringList keys;
        // Any line holding '=' counts, and the key ends at its first '='. Headers and comment
        // lines without one are skipped.
        for (const QString& line : platform::text::readLines(dir.file(s("sites/") + site + s(".ini"))))
            if (line.contains(u'='))
                keys << line.left(line.indexOf(u'='));
        return keys;
    }

    // Members are built in declaration order, so dir, dialogs and clock exist before eb's
    // initializer calls newEngBuild.
    TempProgramDir dir;
    platform::ScriptedDialogs dialogs;
    // A fixed time keeps every run independent of the real clock.
    platform::FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 5))};
    // This initializer runs before the constructor body. The subfolders therefore do not exist yet
    // while this first object is being built.
    std::unique_ptr<TEngBuild> eb = newEngBuild();
};

} // namespace

// CategoryValue and CategoryLabel split at the first "\"> marker. If either side would be empty,
// that side falls back to the whole line; "12\">" keeps "12" as its value but the whole line as
// its label. A quote and '>' that are not adjacent are no marker, and spaces on either side are
// kept.
TEST(CategoryLine, SplitsAtTheFirstMarker) {
    const struct {
        const char* line;
        const char* value;
        const char* label;
    } cases[] = {
        {"12\">Games", "12", "Games"},
        {"Games", "Games", "Games"},
        {"\">Games", "\">Games", "Games"},
        {"12\">", "12", "12\">"},
        {"a\">b\">c", "a", "b\">c"},
        {"\">", "\">", "\">"},
        {"", "", ""},
        {" 12 \"> Board Games ", " 12 ", " Board Games "},
        {"1\"2>x", "1\"2>x", "1\"2>x"},
    };
    for (const auto& c : cases) {
        // Names the failing input line in gtest's output.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TEngBuild::CategoryValue(s(c.line)), s(c.value));
        EXPECT_EQ(TEngBuild::CategoryLabel(s(c.line)), s(c.label));
    }
}

// Every member is set away from its default, so a member the save or load skips would make the
// equality below fail.
TEST_F(EngineFiles, SaveAndLoadKeepEveryMember) {
    SiteEngine& e = eb->Engine;
    e.siteName = s("Round Trip");
    e.byteFormat = ByteFormat::Megabytes;
    e.sitesWebUrl = s("http://example.test/");
    e.useCat1 = true;
    e.useCat2 = true;
    e.siteType = SiteType::FreewareOnly;
    e.siteSystem = SiteSystem::Bit16Only;
    e.useHttpPost = true;
    e.httpPostType = HttpMethod::Get;
    e.httpNewScriptUrl = s("http://example.test/new?x=%APPNAME%");
    e.httpUpdateScriptUrl = s("http://example.test/upd");
    e.useFtpUpload = true;
    e.useZipFile = true;
    e.use8x3FileName = true;
    e.ftpServer = s("ftp.example.test");
    e.loginName = s("anonymous");
    e.remotePath = s("/pub/incoming");
    e.loginPassword = s("%CONTEMAIL%");
    e.addedText = AddedText::IncludeInZip;
    e.ftpFileName = s("%APPNAME%.TXT");
    e.useEmail = true;
    e.emailSendCopy = true;
    e.emailAttachGif = true;
    e.emailAttachIco = true;
    e.emailAttachScreen = true;
    e.emailAttachOther = true;
    e.emailAttachApplication = true;
    e.emailToName = s("new@example.test");
    e.emailSubject = s("New: %APPNAME%");
    e.emailToNameUpdate = s("upd@example.test");
    // A non-ASCII character checks that the encoding survives the round trip.
    e.emailSubjectUpdate = s("Update: %APPNAME% \xC3\xA9");
    e.cat1 = list({"1\">Games", "2\">Tools"});
    e.cat2 = list({"a\">Other"});
    e.httpNewScript = s("a=%APPNAME%&b=1");
    e.httpUpdateScript = s("u=1");
    e.ftpScript = s("line one\r\nline two");
    e.emailNewScript = s("Hello\r\n\r\nBye");
    e.emailUpdateScript = s("Update");
    // Each translation gets text that includes its own key, so a swapped pair would show as a
    // mismatch.
    for (const TranslationInfo& info : translationTable())
        eb->Translations.set(info.id, s("site word ") + QString::fromUtf16(info.key));
    // ftpTls is never set here, which is why AllKeys, and so the expected file, lacks FTP_TLS.
    eb->SaveEngine();

    EXPECT_EQ(settingsKeys(s("Round Trip")), AllKeys);
    // The script had no final break; the saved file ends with one CR LF added after the last line.
    EXPECT_EQ(dir.read(s("sites/Round Trip FTP_NEW.scp")), QByteArray("line one\r\nline two\r\n"));
    EXPECT_TRUE(dir.exists(s("cat/Round Trip Cat1.cat")));
    EXPECT_TRUE(dir.exists(s("cat/Round Trip Cat2.cat")));

    // A separate object proves the values came back from disk rather than from shared memory.
    auto fresh = newEngBuild();
    fresh->LoadEngine(s("Round Trip"));
    EXPECT_EQ(fresh->Engine, e);
    EXPECT_EQ(fresh->Translations, eb->Translations);

    // The cleared defaults survive a round trip too.
    eb->Engine.clear();
    eb->Engine.siteName = s("Defaults");
    eb->SaveEngine();
    fresh->LoadEngine(s("Defaults"));
    EXPECT_EQ(fresh->Engine, eb->Engine);
}

// FTP over TLS is asked for by FTP_TLS; an engine that never set it keeps a
// file without the key (see AllKeys above), one that did keeps the key.
TEST_F(EngineFiles, FtpTlsKeyIsWrittenOnceSetAndReadBack) {
    SiteEngine& e = eb->Engine;
    e.siteName = s("Secure");
    e.useFtpUpload = true;
    e.ftpTls = true;
    eb->SaveEngine();
    EXPECT_EQ(settingsValue(s("Secure"), s("FTP_TLS")), s("1"));
    const QStringList keys = settingsKeys(s("Secure"));
    // FTP_TLS is placed directly after FTP_FILENAME, not at the end of the file.
    EXPECT_EQ(keys.indexOf(s("FTP_TLS")), keys.indexOf(s("FTP_FILENAME")) + 1);
    auto fresh = newEngBuild();
    fresh->LoadEngine(s("Secure"));
    EXPECT_TRUE(fresh->Engine.ftpTls);

    // Once the key has been written, setting false writes "0" and the key stays in the file.
    e.ftpTls = false;
    eb->SaveEngine();
    EXPECT_EQ(settingsValue(s("Secure"), s("FTP_TLS")), s("0"));
    fresh->LoadEngine(s("Secure"));
    EXPECT_FALSE(fresh->Engine.ftpTls);
}

// A settings file with an FTP password is kept from other users; one without
// keeps the mode it had.
TEST_F(EngineFiles, SettingsFileWithAnFtpPasswordIsPrivate) {
    // The group and other read/write bits, which a private file must all lack.
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const auto mode = [this](const char* site) {
        return QFileInfo(dir.file(s("sites/") + s(site) + s(".ini"))).permissions();
    };
    // Owner read/write plus read for everyone, so the test can see whether a save changes the
    // mode.
    const QFileDevice::Permissions shared =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const char* site : {"With Password", "Without"}) {
        // Both files exist beforehand so the save rewrites a file whose mode is already known.
        dir.write(s("sites/") + s(site) + s(".ini"), "[SETTINGS]\r\n");
        QFile::setPermissions(dir.file(s("sites/") + s(site) + s(".ini")), shared);
    }
    eb->Engine.siteName = s("With Password");
    eb->Engine.loginPassword = s("secret");
    eb->SaveEngine();
    // The password file loses every group and other bit, while the owner can still read it.
    EXPECT_EQ(mode("With Password") & others, QFileDevice::Permissions{});
    EXPECT_TRUE(mode("With Password").testFlag(QFileDevice::ReadOwner));

    // clear() also empties loginPassword, so this second save has no password.
    eb->Engine.clear();
    eb->Engine.siteName = s("Without");
    eb->SaveEngine();
    // Without a password the group and other bits stay as they were before the save.
    EXPECT_EQ(mode("Without") & others, shared & others);
}

// Each case writes a one-key settings file, loads it and saves it again, then reads back what the
// save wrote. Traced values: BYTE_FORMAT 7 or "abc" save as 1, "0x3" as 3; SITE_TYPE 0 as 2;
// SITE_SYSTEM 0 or empty as 3; HTTP_POST_TYPE 5 as 1; USE_EMAIL 5 as 1 but "yes" as 0.
TEST_F(EngineFiles, ChoiceKeysDecodeAndSaveBack) {
    const struct {
        const char* key;
        const char* stored;
        const char* savedBack;
    } cases[] = {
        {"BYTE_FORMAT", "2", "2"},    {"BYTE_FORMAT", "3", "3"},   {"BYTE_FORMAT", "7", "1"},
        {"BYTE_FORMAT", "abc", "1"},  {"BYTE_FORMAT", "0x3", "3"}, {"SITE_TYPE", "1", "1"},
        {"SITE_TYPE", "0", "2"},      {"SITE_SYSTEM", "0", "3"},   {"SITE_SYSTEM", "1", "1"},
        {"SITE_SYSTEM", "2", "2"},    {"SITE_SYSTEM", "", "3"},    {"HTTP_POST_TYPE", "2", "2"},
        {"HTTP_POST_TYPE", "5", "1"}, {"USE_EMAIL", "5", "1"},     {"USE_EMAIL", "yes", "0"},
        {"USE_EMAIL", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // The same file and object serve every case, so each load must replace whatever the case
        // before left.
        dir.write(s("sites/S.ini"), QByteArray("[SETTINGS]\r\n") + c.key + "=" + c.stored + "\r\n");
        eb->LoadEngine(s("S"));
        eb->SaveEngine();
        EXPECT_EQ(settingsValue(s("S"), s(c.key)), s(c.savedBack));
    }

    // The saved-back numbers above match these members: BYTE_FORMAT 7 loads as Bytes, and
    // SITE_SYSTEM 0 loads as Both.
    dir.write(s("sites/S.ini"), "[SETTINGS]\r\nBYTE_FORMAT=7\r\nSITE_SYSTEM=0\r\n");
    eb->LoadEngine(s("S"));
    EXPECT_EQ(eb->Engine.byteFormat, ByteFormat::Bytes);
    EXPECT_EQ(eb->Engine.siteSystem, SiteSystem::Both);
}

// Three flag keys map to one AddedText, and the last set flag in the order ADD_FILE_TO_ZIP,
// INCLUDE_IN_ZIP, ADDED_TEXT_BOTH wins. Example: 1,1,0 gives IncludeInZip and 1,0,1 gives Both. A
// save then writes exactly one flag as 1, or all three as 0 for None.
TEST_F(EngineFiles, AddedTextChoiceTakesTheLastKeySet) {
    const struct {
        int add, include, both;
        AddedText loaded;
    } cases[] = {
        {0, 0, 0, AddedText::None},         {1, 0, 0, AddedText::AddToUpload}, {0, 1, 0, AddedText::IncludeInZip},
        {1, 1, 0, AddedText::IncludeInZip}, {1, 0, 1, AddedText::Both},        {1, 1, 1, AddedText::Both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.add << c.include << c.both);
        // %1 to %3 are filled with the three flags, and toLatin1 yields the raw bytes for the
        // file.
        dir.write(s("sites/S.ini"), QStringLiteral("[SETTINGS]\r\nADD_FILE_TO_ZIP=%1\r\nINCLUDE_IN_ZIP=%2\r\n"
                                                   "ADDED_TEXT_BOTH=%3\r\n")
                                        .arg(c.add)
                                        .arg(c.include)
                                        .arg(c.both)
                                        .toLatin1());
        eb->LoadEngine(s("S"));
        EXPECT_EQ(eb->Engine.addedText, c.loaded);
        eb->SaveEngine();
        const QString saved = settingsValue(s("S"), s("ADD_FILE_TO_ZIP")) + settingsValue(s("S"), s("INCLUDE_IN_ZIP")) +
                              settingsValue(s("S"), s("ADDED_TEXT_BOTH"));
        EXPECT_EQ(saved, c.loaded == AddedText::None           ? s("000")
                         : c.loaded == AddedText::AddToUpload  ? s("100")
                         : c.loaded == AddedText::IncludeInZip ? s("010")
                                                               : s("001"));
    }
    // With no settings file at all, the choice is AddToUpload, not None.
    eb->LoadEngine(s("No Settings File"));
    EXPECT_EQ(eb->Engine.addedText, AddedText::AddToUpload);
}

// The hand-made file holds a comment line, an unknown key, two translation keys, and a second
// section that repeats a key name.
TEST_F(EngineFiles, SaveKeepsForeignLinesAndAppendsMissingKeys) {
    dir.write(s("sites/Hand.ini"), "; made by hand\r\n"
                                   "[SETTINGS]\r\n"
                                   "BYTE_FORMAT=2\r\n"
                                   "CUSTOM_NOTE=keep me\r\n"
                                   "MUF_Windows95=Win95\r\n"
                                   "MUF_Beta=\r\n"
                                   "[OTHER]\r\n"
                                   "EMAIL_SUBJECT=not ours\r\n");
    // This value is set before the load to show that a key missing from an existing file is
    // replaced by its default. When the whole file is missing, the value is kept instead, as a
    // later test shows.
    eb->Translations.set(Translation::Windows31, s("from the engine before"));
    eb->LoadEngine(s("Hand"));
    // BYTE_FORMAT 2 gives Kilobytes; the missing SITE_SYSTEM gives Both; EMAIL_SUBJECT under
    // [OTHER] is not read.
    EXPECT_EQ(eb->Engine.byteFormat, ByteFormat::Kilobytes);
    EXPECT_EQ(eb->Engine.siteSystem, SiteSystem::Both);
    EXPECT_EQ(eb->Engine.emailSubject, QString());
    EXPECT_EQ(eb->Translations.value(Translation::Windows95), s("Win95"));
    // An empty MUF_Beta value counts as set and stays empty, while the absent MUF_Windows31 takes
    // its default text.
    EXPECT_EQ(eb->Translations.value(Translation::Beta), QString());
    EXPECT_EQ(eb->Translations.value(Translation::Windows31), s("Windows 3.1"));

    eb->Engine.emailSubject = s("ours");
    eb->SaveEngine();
    const QStringList lines = platform::text::readLines(dir.file(s("sites/Hand.ini")));
    ASSERT_GE(lines.size(), 8);
    // The first six lines keep their place, order and text, including the comment and the unknown
    // key.
    EXPECT_EQ(lines.mid(0, 6), list({"; made by hand", "[SETTINGS]", "BYTE_FORMAT=2", "CUSTOM_NOTE=keep me",
                                     "MUF_Windows95=Win95", "MUF_Beta="}));
    EXPECT_EQ(lines.mid(lines.size() - 2), list({"[OTHER]", "EMAIL_SUBJECT=not ours"}));
    QStringList expected = AllKeys;
    expected.removeAll(s("BYTE_FORMAT"));
    expected.removeAll(s("MUF_Windows95"));
    expected.removeAll(s("MUF_Beta"));
    // The four kept [SETTINGS] keys take indexes 0 to 3. The keys that were missing follow in
    // AllKeys order, before the [OTHER] header that stays at the end.
    EXPECT_EQ(settingsKeys(s("Hand")).mid(4, expected.size()), expected);
    // Our subject goes into [SETTINGS], while [OTHER]'s line with the same key keeps "not ours".
    EXPECT_TRUE(lines.contains(s("EMAIL_SUBJECT=ours")));
}

// When the settings file is missing, the engine resets to a default SiteEngine holding only the
// name, while the translations stay as they were.
TEST_F(EngineFiles, MissingSettingsFileKeepsTheTranslationsOfTheEngineBefore) {
    eb->Translations.set(Translation::Windows95, s("Win95"));
    eb->Engine.useEmail = true;
    eb->LoadEngine(s("Absent"));
    EXPECT_EQ(eb->Translations.value(Translation::Windows95), s("Win95"));
    SiteEngine cleared;
    cleared.siteName = s("Absent");
    EXPECT_EQ(eb->Engine, cleared);
}

// Clearing a category list deletes its file. Clearing a script writes nothing, so the next load
// brings the old text back.
TEST_F(EngineFiles, EmptyCategoryListDeletesItsFileButEmptyScriptLeavesIt) {
    eb->Engine.siteName = s("Site");
    eb->Engine.cat1 = list({"1\">Games"});
    eb->Engine.httpUpdateScript = s("old update");
    eb->SaveEngine();
    ASSERT_TRUE(dir.exists(s("cat/Site Cat1.cat")));
    ASSERT_TRUE(dir.exists(s("sites/Site HTTP_UPDATE.scp")));

    eb->Engine.cat1.clear();
    eb->Engine.httpUpdateScript.clear();
    eb->SaveEngine();
    EXPECT_FALSE(dir.exists(s("cat/Site Cat1.cat")));
    eb->LoadEngine(s("Site"));
    EXPECT_EQ(eb->Engine.httpUpdateScript, s("old update"));
    EXPECT_TRUE(eb->Engine.cat1.isEmpty());
}

// The seven list and script files of the engine "Site", relative to the program folder.
const QStringList SiteTextFiles =
    list({"cat/Site Cat1.cat", "cat/Site Cat2.cat", "sites/Site HTTP_NEW.scp", "sites/Site HTTP_UPDATE.scp",
          "sites/Site FTP_NEW.scp", "sites/Site EMAIL_NEW.scp", "sites/Site EMAIL_UPDATE.scp"});

// A load followed by a save with no edits must leave every list and script file byte for byte as
// it was. This covers every line-break style, missing and extra final breaks, and bytes that code
// page 1252 leaves undefined.
TEST_F(EngineFiles, FilesNobodyEditedKeepTheirBytesThroughLoadAndSave) {
    const QByteArray contents[] = {
        "a\r\nb\r\n",         // CR LF
        "a\r\nb\r\n\r\n",     // a trailing empty line
        "a\nb\n",             // lone LF
        "a\nb\n\n",           // lone LF and a trailing empty line
        "a\r\nb",             // no final break
        "a\rb\r\n\n",         // mixed
        "\r\n\r\n",           // two empty lines
        "\r\n",               // one empty line
        "x\xA0y\x81\x9D\r\n", // a non-breaking space and bytes 1252 leaves undefined
    };
    for (const QByteArray& bytes : contents) {
        SCOPED_TRACE(bytes.toStdString());
        // The settings file is rewritten on every pass so each one starts from the same state.
        dir.write(s("sites/Site.ini"), "[SETTINGS]\r\nUSE_CAT1=1\r\n");
        for (const QString& file : SiteTextFiles)
            dir.write(file, bytes);
        eb->LoadEngine(s("Site"));
        eb->SaveEngine();
        for (const QString& file : SiteTextFiles)
            EXPECT_EQ(dir.read(file), bytes) << file.toStdString();

        // A second engine object loads what the first one held.
        const SiteEngine loaded = eb->Engine;
        auto other = newEngBuild();
        other->LoadEngine(s("Site"));
        // A fresh object loading the files just saved must hold what the first object held after
        // its load.
        EXPECT_EQ(other->Engine, loaded);
    }
}

// Once a list or script is edited, its file is written with CR LF, and a trailing empty line is
// kept.
TEST_F(EngineFiles, EditedFilesAreWrittenWithCrLfAndKeepTheirTrailingEmptyLine) {
    dir.write(s("cat/Site Cat1.cat"), "1\">a\n2\">b\n\n");
    dir.write(s("sites/Site HTTP_NEW.scp"), "a=1\nb=2\n\n");
    eb->LoadEngine(s("Site"));
    // The final empty line becomes an empty third entry in the category list.
    EXPECT_EQ(eb->Engine.cat1, list({"1\">a", "2\">b", ""}));
    // Script lines are joined with CR LF, so "a=1","b=2","" becomes "a=1\r\nb=2\r\n".
    EXPECT_EQ(eb->Engine.httpNewScript, s("a=1\r\nb=2\r\n"));

    eb->Engine.cat1[0] = s("1\">A");
    eb->Engine.httpNewScript.replace(s("a=1"), s("a=9"));
    eb->SaveEngine();
    EXPECT_EQ(dir.read(s("cat/Site Cat1.cat")), QByteArray("1\">A\r\n2\">b\r\n\r\n"));
    // Each script line is written with CR LF; "a=9","b=2","" gives "a=9\r\nb=2\r\n\r\n".
    EXPECT_EQ(dir.read(s("sites/Site HTTP_NEW.scp")), QByteArray("a=9\r\nb=2\r\n\r\n"));

    // A script that ends in a break has an empty last line.
    eb->Engine.httpNewScript = s("only\r\n");
    eb->SaveEngine();
    EXPECT_EQ(dir.read(s("sites/Site HTTP_NEW.scp")), QByteArray("only\r\n\r\n"));
    eb->LoadEngine(s("Site"));
    EXPECT_EQ(eb->Engine.httpNewScript, s("only\r\n"));
}

// A folder where a file should be: the write fails for root too.
TEST_F(EngineFiles, FilesThatCannotBeCreatedRaiseTheirMessage) {
    // List and script files report "Cannot create file " followed by the full path, while the
    // settings file reports "Unable to write to " followed by the path.
    const struct {
        const char* blocked;
        const char* message;
    } cases[] = {
        {"cat/Site Cat2.cat", "Cannot create file "},
        {"sites/Site HTTP_UPDATE.scp", "Cannot create file "},
        {"sites/Site EMAIL_NEW.scp", "Cannot create file "},
        {"sites/Site.ini", "Unable to write to "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        // mkpath cannot make a folder where the previous case's save left a file, so that file
        // goes first.
        QFile::remove(dir.file(s(c.blocked))); // written by the case before
        ASSERT_TRUE(QDir().mkpath(dir.file(s(c.blocked))));
        // A category list and two scripts are set so the save actually tries to write each blocked
        // file.
        eb->Engine.clear();
        eb->Engine.siteName = s("Site");
        eb->Engine.cat2 = list({"1\">x"});
        eb->Engine.httpUpdateScript = s("u=1");
        eb->Engine.emailNewScript = s("Hello");
        try {
            eb->SaveEngine();
            // Reached only if SaveEngine returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const platform::FileError& e) {
            EXPECT_EQ(e.message(), s(c.message) + dir.file(s(c.blocked)));
        }
        // The folder is removed so the next case can write this file.
        QDir(dir.file(s(c.blocked))).removeRecursively();
    }
}

TEST_F(EngineFiles, ASiteListThatCannotBeCreatedLeavesTheListsAsTheFilesSay) {
    dir.write(s("sites/Sites.dat"), "Alpha\r\nBeta\r\n");
    dir.write(s("sites/Alpha.ini"), "[SETTINGS]\r\nUSE_EMAIL=1\r\n");
    dir.write(s("sites/Beta.ini"), "[SETTINGS]\r\n");
    // A folder named like the user list makes any write of that list fail.
    QDir().mkpath(dir.file(s("sites/User_Sites.dat")));
    eb->LoadSiteLists();
    eb->SelectIndex(1);
    const QString message = s("Cannot create file ") + dir.file(s("sites/User_Sites.dat"));

    // Creating: the new name is in no list, in memory or on disk.
    try {
        eb->CreateEngine(s("Gamma"));
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.message(), message);
    }
    // The failed create leaves the lists, the selection and the translations untouched. The Beta
    // translation staying empty shows that no new-engine defaults were applied.
    EXPECT_EQ(eb->EngineList(), list({"Alpha", "Beta"}));
    EXPECT_TRUE(eb->UserSites().isEmpty());
    EXPECT_EQ(eb->SelectedIndex(), 1);
    EXPECT_TRUE(eb->Translations.value(Translation::Beta).isEmpty());

    // Deleting: the files and the entry are gone and the first engine is
    // loaded before the error is raised.
    eb->LoadEngine(s("Beta"));
    try {
        eb->DeleteEngine(s("Beta"));
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.message(), message);
    }
    // Deletion rewrites Sites.dat and loads Alpha before writing the user list raises the error.
    EXPECT_FALSE(dir.exists(s("sites/Beta.ini")));
    EXPECT_EQ(eb->EngineList(), list({"Alpha"}));
    EXPECT_EQ(dir.read(s("sites/Sites.dat")), QByteArray("Alpha\r\n"));
    EXPECT_EQ(eb->SelectedIndex(), 0);
    EXPECT_EQ(eb->Engine.siteName, s("Alpha"));
    EXPECT_TRUE(eb->Engine.useEmail);
}

// Both lists are sorted without regard to case, a blank maker line stays as an empty name, and
// invalid names such as "../Escape" and ".." are dropped. A last line with no break still counts.
TEST_F(EngineFiles, ListsAreSortedWithoutRegardToCaseAndMerged) {
    dir.write(s("sites/Sites.dat"), "beta\r\nAlpha\r\n\r\nCommon\r\ngamma\r\n../Escape\r\nDelta");
    dir.write(s("sites/User_Sites.dat"), "Zed\nBeta\ncommon\nCommon\n..\n");
    eb->LoadSiteLists();
    EXPECT_EQ(eb->MakerSites(), list({"", "Alpha", "beta", "Common", "Delta", "gamma"}));
    // Names that differ only in case are both kept and keep their file order, so "common" comes
    // before "Common".
    EXPECT_EQ(eb->UserSites(), list({"Beta", "common", "Common", "Zed"}));
    // When merged, a maker entry comes before a user entry that compares equal, as beta comes
    // before Beta and Common before the user's common.
    EXPECT_EQ(eb->EngineList(),
              list({"", "Alpha", "beta", "Beta", "Common", "common", "Common", "Delta", "gamma", "Zed"}));
    // IndexOfSite matches case exactly and returns the first hit; "ALPHA" finds nothing.
    EXPECT_EQ(eb->IndexOfSite(s("common")), 5);
    EXPECT_EQ(eb->IndexOfSite(s("Common")), 4);
    EXPECT_EQ(eb->IndexOfSite(s("ALPHA")), -1);
    EXPECT_EQ(eb->SelectedIndex(), -1);

    eb->SaveSiteLists();
    // Saving writes each list sorted with CR LF after every entry, including the empty first name,
    // and without the dropped names.
    EXPECT_EQ(dir.read(s("sites/User_Sites.dat")), QByteArray("Beta\r\ncommon\r\nCommon\r\nZed\r\n"));
    EXPECT_EQ(dir.read(s("sites/Sites.dat")), QByteArray("\r\nAlpha\r\nbeta\r\nCommon\r\nDelta\r\ngamma\r\n"));
}

// The reason text is emptied for a valid name and filled for a refused one. Empty, dotted and
// non-ASCII names pass; ".", "..", path separators and control characters, U+0085 among them,
// fail.
TEST(SiteName, NamesThatCannotBeFileNamesAreRefused) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"My Site", true}, {"", true},       {"..hidden", true}, {"a.b", true},       {"Caf\xC3\xA9", true},
        {".", false},      {"..", false},    {"a/b", false},     {"a\\b", false},     {"../up", false},
        {"tab\tx", false}, {"nl\nx", false}, {"del\x7f", false}, {"\xC2\x85", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason = s("stale");
        EXPECT_EQ(TEngBuild::IsValidSiteName(s(c.name), reason), c.valid);
        EXPECT_EQ(reason.isEmpty(), c.valid);
    }

    // The selection file's field separator; characters the list files cannot
    // hold. The longest file name "<site> EMAIL_UPDATE.scp", and the temporary
    // name of the atomic write beside it, must fit in 255 bytes.
    const struct {
        QString name;
        bool valid;
    } more[] = {
        {s("A\u00B1B"), false},
        {s("\u0141\u00F3d\u017A"), false},
        {s("\u041C\u0438\u0440"), false},
        {s("\u4E2D"), false},
        {s("\u20AC \u2013 \u0160"), true},
        {QString(231, u'x'), true},
        {QString(232, u'x'), false},
        {QString(115, QChar(0xE9)) + u'x', true}, // 231 bytes on disk
        {QString(116, QChar(0xE9)), false},       // 232 bytes on disk
    };
    // The limit is 231 bytes in UTF-8: 231 plus the 17 bytes of " EMAIL_UPDATE.scp" is 248,
    // leaving 7 of 255. One é takes two bytes, so 115 of them plus x make 231.
    for (const auto& c : more) {
        SCOPED_TRACE(c.name.toStdString());
        QString reason;
        EXPECT_EQ(TEngBuild::IsValidSiteName(c.name, reason), c.valid);
        EXPECT_EQ(reason.isEmpty(), c.valid);
    }
}

TEST_F(EngineFiles, ListEntriesThatBreakTheNameRuleAreLeftOut) {
    const QByteArray tooLong(232, 'L');
    // One entry holds the byte form of the ± refused above; its neighbours are 232 and 231 bytes
    // long.
    dir.write(s("sites/Sites.dat"), "Good\r\nA\xB1\x42\r\n" + tooLong + "\r\n" + QByteArray(231, 'M') + "\r\n");
    dir.write(s("sites/User_Sites.dat"), "Mine\r\nx/y\r\nCaf\xE9\r\n");
    eb->LoadSiteLists();
    EXPECT_EQ(eb->MakerSites(), (QStringList{s("Good"), QString(231, u'M')}));
    // The byte E9 in the file loads as é, so list files are read in a single-byte encoding.
    EXPECT_EQ(eb->UserSites(), list({"Caf\xC3\xA9", "Mine"}));
    EXPECT_EQ(eb->EngineList().size(), 4);
}

TEST_F(EngineFiles, AnEngineWithATooLongNameIsNotHalfCreated) {
    // Refusal shows a single error dialog and leaves no list entry and no user list file behind.
    EXPECT_FALSE(eb->CreateEngine(QString(240, u'x')));
    ASSERT_EQ(dialogs.kinds(), list({"error"}));
    EXPECT_EQ(dialogs.calls[0].title, s("SITE NAME INVALID"));
    EXPECT_FALSE(dialogs.calls[0].text.isEmpty());
    EXPECT_TRUE(eb->EngineList().isEmpty());
    EXPECT_FALSE(dir.exists(s("sites/User_Sites.dat")));

    // The longest name that is taken writes every one of its files.
    const QString longest(231, u'x');
    // Both the longest file, the EMAIL_UPDATE script, and the settings file are written for a
    // 231-byte name.
    ASSERT_TRUE(eb->CreateEngine(longest));
    eb->Engine.siteName = longest;
    eb->Engine.cat1 = eb->Engine.cat2 = list({"1\">x"});
    eb->Engine.httpNewScript = eb->Engine.httpUpdateScript = eb->Engine.ftpScript = eb->Engine.emailNewScript =
        eb->Engine.emailUpdateScript = s("x");
    eb->SaveEngine();
    EXPECT_TRUE(dir.exists(s("sites/") + longest + s(" EMAIL_UPDATE.scp")));
    EXPECT_TRUE(dir.exists(s("sites/") + longest + s(".ini")));
}

TEST_F(EngineFiles, CreateEngineTrimsAndRefusesDuplicatesAndBadNames) {
    dir.write(s("sites/Sites.dat"), "Alpha\r\nDelta\r\n");
    eb->LoadSiteLists();

    // Leading and trailing spaces are trimmed. The name is placed in sorted order in the user
    // list, selected, given the default translations and saved, with no dialog.
    EXPECT_TRUE(eb->CreateEngine(s("  Charlie  ")));
    EXPECT_EQ(eb->EngineList(), list({"Alpha", "Charlie", "Delta"}));
    EXPECT_EQ(eb->UserSites(), list({"Charlie"}));
    EXPECT_EQ(eb->SelectedSite(), s("Charlie"));
    EXPECT_EQ(eb->Translations.value(Translation::InstallUninstall), s("Install/Uninstall"));
    EXPECT_EQ(eb->Translations.value(Translation::Windows95NT), s("Windows 95 and NT"));
    EXPECT_EQ(dir.read(s("sites/User_Sites.dat")), QByteArray("Charlie\r\n"));
    EXPECT_TRUE(dialogs.calls.isEmpty());

    // The create is refused only on an exact match, and "alpha" sorts after "Alpha" at index 1.
    EXPECT_TRUE(eb->CreateEngine(s("alpha"))); // letter case makes another name
    EXPECT_EQ(eb->SelectedIndex(), 1);

    const struct {
        const char* name;
        const char* title;
    } refused[] = {
        {"   ", nullptr},
        {"", nullptr},
        {"Delta", "SITE NAME DUPLICATE"},
        {" Delta ", "SITE NAME DUPLICATE"},
        {"../Delta", "SITE NAME INVALID"},
        {"a\\b", "SITE NAME INVALID"},
        {" .. ", "SITE NAME INVALID"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        EXPECT_FALSE(eb->CreateEngine(s(c.name)));
        if (!c.title) {
            EXPECT_TRUE(dialogs.calls.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.kinds(), list({"error"}));
        EXPECT_EQ(dialogs.calls[0].title, s(c.title));
        EXPECT_TRUE(dialogs.calls[0].instruction.isEmpty());
        if (QLatin1String(c.title) == QLatin1String("SITE NAME DUPLICATE"))
            EXPECT_EQ(dialogs.calls[0].text, s("The site name you entered is already on the list!"));
        else
            EXPECT_FALSE(dialogs.calls[0].text.isEmpty());
    }
    EXPECT_EQ(eb->EngineList(), list({"Alpha", "alpha", "Charlie", "Delta"}));
}

// Beta sits in both list files, so EngineList holds it twice. One delete removes Beta's nine files
// and its entry from both lists, but only its first EngineList entry.
TEST_F(EngineFiles, DeleteEngineRemovesFilesAndFirstEntriesThenLoadsTheFirst) {
    dir.write(s("sites/Sites.dat"), "Beta\r\nAlpha\r\n");
    dir.write(s("sites/User_Sites.dat"), "Beta\r\n");
    dir.write(s("sites/Alpha.ini"), "[SETTINGS]\r\nUSE_EMAIL=1\r\n");
    dir.write(s("sites/Beta.ini"), "[SETTINGS]\r\n");
    dir.write(s("cat/Beta Cat1.cat"), "1\">x\r\n");
    dir.write(s("cat/Beta Cat2.cat"), "1\">x\r\n");
    for (const char* script : {"HTTP_NEW", "HTTP_UPDATE", "FTP_NEW", "EMAIL_NEW", "EMAIL_UPDATE"})
        dir.write(s("sites/Beta ") + s(script) + s(".scp"), "x\r\n");
    eb->LoadSiteLists();
    eb->LoadEngine(s("Beta"));

    eb->DeleteEngine(s("Beta"));
    EXPECT_EQ(QDir(dir.file(s("sites"))).entryList(QDir::Files), list({"Alpha.ini", "Sites.dat", "User_Sites.dat"}));
    EXPECT_TRUE(QDir(dir.file(s("cat"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(eb->MakerSites(), list({"Alpha"}));
    EXPECT_TRUE(eb->UserSites().isEmpty());
    EXPECT_EQ(eb->EngineList(), list({"Alpha", "Beta"}));
    EXPECT_EQ(dir.read(s("sites/Sites.dat")), QByteArray("Alpha\r\n"));
    // The user list is still written, now as an empty file.
    EXPECT_EQ(dir.read(s("sites/User_Sites.dat")), QByteArray());
    EXPECT_EQ(eb->SelectedIndex(), 0);
    EXPECT_EQ(eb->Engine.siteName, s("Alpha"));
    EXPECT_TRUE(eb->Engine.useEmail);

    // The Site Builder's own loading takes over when it is set.
    int loadedIndex = -1;
    // When set, this callback replaces the built-in load and receives the index to load.
    eb->LoadSelected = [&loadedIndex](int index) { loadedIndex = index; };
    eb->DeleteEngine(s("Beta"));
    EXPECT_EQ(loadedIndex, 0);
    EXPECT_EQ(eb->EngineList(), list({"Alpha"}));

    // With the last engine gone, a save writes nothing back.
    eb->LoadSelected = nullptr;
    // With no engine left the selection is -1, and a later save does not recreate Alpha.ini.
    eb->DeleteEngine(s("Alpha"));
    EXPECT_TRUE(eb->EngineList().isEmpty());
    EXPECT_EQ(eb->SelectedIndex(), -1);
    eb->SaveEngine();
    EXPECT_FALSE(dir.exists(s("sites/Alpha.ini")));
}

// A name that fails the site-name rule makes load, save and delete leave the files outside the
// program folder untouched.
TEST_F(EngineFiles, NamesThatCannotBeFileNamesNeverReachAPath) {
    dir.write(s("Outside.ini"), "[SETTINGS]\r\nUSE_EMAIL=1\r\n");
    dir.write(s("Outside HTTP_NEW.scp"), "keep\r\n");

    eb->LoadEngine(s("../Outside"));
    EXPECT_FALSE(eb->Engine.useEmail);
    EXPECT_TRUE(eb->Engine.httpNewScript.isEmpty());

    eb->Engine.httpNewScript = s("overwritten");
    eb->SaveEngine();
    eb->DeleteEngine(s("../Outside"));
    EXPECT_EQ(dir.read(s("Outside HTTP_NEW.scp")), QByteArray("keep\r\n"));
    EXPECT_TRUE(dir.exists(s("Outside.ini")));
}
