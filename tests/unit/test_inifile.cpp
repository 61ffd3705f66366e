/*
 * Tests the INI reader and writer and the integer parser behind readInteger. Each test writes raw
 * bytes into a temporary folder, opens an IniFile on the path, and checks reads. For writes, it
 * calls updateFile() and compares the bytes on disk. Writes are visible to reads at once but reach
 * the file only through updateFile(). That call keeps every untouched line byte for byte, ends the
 * lines it writes with CR LF, writes nothing when nothing changed, and throws FileError when it
 * cannot write.
 */
#include "platform/FileError.h"
#include "platform/IniFile.h"

#include "TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>

using namespace platform;

namespace {

// Each line tries one parsing rule: a key before any section, a line without '=', blanks around
// key and value, paired and unpaired quotes, keys that differ only in case, a value holding '=',
// non-ASCII bytes, a comment, an empty key, a blank line, and a padded section name.
const QByteArray Sample =
    "; made by hand\r\n"
    "Orphan=before any section\r\n"
    "garbage without an equals sign\r\n"
    "[Settings]\r\n"
    "  Name =  Value with blanks  \r\n"
    "QUOTED=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"abc'\r\n"
    "Lone=\"\r\n"
    "Empty=\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Equals=a=b\r\n"
    "Cafe=Caf\xE9 \x80\r\n"
    "; comment=not a key\r\n"
    "=no key\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "Key=other\r\n";

// The tables hold UTF-8 text, so the expected values with escapes are decoded here.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Section and key names match without regard to case. Blanks around keys, values and section names
// are trimmed. A matching pair of double or single quotes is removed, while a mismatched or lone
// quote is kept. A repeated key yields its first value, and everything after the first '=' is the
// value.
TEST(IniFile, ReadsKeysTheWayTheProfileFunctionsDo)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("a.ini"), Sample);
    const IniFile ini(dir.file(QStringLiteral("a.ini")));
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Settings", "Name", "Value with blanks"},
        {"SETTINGS", "name", "Value with blanks"},
        {"settings", "QUOTED", "  spaced  "},
        {"Settings", "Single", "x"},
        {"Settings", "Mismatch", "\"abc'"},
        {"Settings", "Lone", "\""},
        {"Settings", "Empty", ""},
        {"Settings", "DUP", "first"},
        {"Settings", "Equals", "a=b"},
        {"Settings", "Cafe", "Caf\u00E9 \u20AC"},
        {"Settings", "Key", "<default>"},  // belongs to the next section
        {"Settings", "; comment", "<default>"},
        {"Settings", "Orphan", "<default>"},
        {"Settings", "Missing", "<default>"},
        {"Other", "key", "other"},
        {"Missing", "Name", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(s(c.section), s(c.key), QStringLiteral("<default>")), s(c.expected)) << c.key;

    // A key with an empty value still exists.
    EXPECT_TRUE(ini.keyExists(QStringLiteral("settings"), QStringLiteral("EMPTY")));
    EXPECT_FALSE(ini.keyExists(QStringLiteral("Settings"), QStringLiteral("Key")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("OTHER")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Orphan")));
    // Keys come back in file order with their spelling in the file. The repeated key appears once,
    // spelled as first seen, and the comment line and the "=no key" line are left out.
    EXPECT_EQ(ini.sectionKeys(QStringLiteral("Settings")),
              (QStringList{QStringLiteral("Name"), QStringLiteral("QUOTED"), QStringLiteral("Single"),
                           QStringLiteral("Mismatch"), QStringLiteral("Lone"), QStringLiteral("Empty"),
                           QStringLiteral("Dup"), QStringLiteral("Equals"), QStringLiteral("Cafe")}));
    EXPECT_TRUE(ini.sectionKeys(QStringLiteral("Missing")).isEmpty());
}

// Decimal values may carry a sign, surrounding blanks and leading zeros, and must fit in int. Hex
// values take a 0x, 0X or $ prefix, accept no sign, and may use all 32 bits, so "$FFFFFFFF"
// becomes -1. Trailing text, inner blanks, fractions and non-ASCII digits are rejected.
TEST(IniFile, ParsesIntegers)
{
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"42", true, 42},
        {"  42\t", true, 42},
        {"-12", true, -12},
        {"+7", true, 7},
        {"007", true, 7},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"$ff", true, 255},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"0x100000000", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"-0x10", false, 0},
        {"12abc", false, 0},
        {"1 2", false, 0},
        {"0x1G", false, 0},
        {"1.5", false, 0},
        {"\u0663", false, 0},  // a digit, but not an ASCII one
    };
    for (const auto& c : cases) {
        // Seeded with 12345, though only successful parses check the value.
        int value = 12345;
        EXPECT_EQ(parseInteger(s(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(IniFile, IntegersAndFlagsFallBackToTheDefault)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("a.ini"), "[S]\nHex=$10\nBad=12abc\nZero=0\nTwo=2\nYes=yes\nQuoted=\"5\"\n");
    const IniFile ini(dir.file(QStringLiteral("a.ini")));
    const QString sec = QStringLiteral("s");
    // The section is asked for as "s", and "[S]" still matches.
    EXPECT_EQ(ini.readInteger(sec, QStringLiteral("Hex"), -1), 16);
    EXPECT_EQ(ini.readInteger(sec, QStringLiteral("Bad"), -1), -1);
    EXPECT_EQ(ini.readInteger(sec, QStringLiteral("Missing"), 30), 30);
    // Quotes are removed before parsing, so "\"5\"" reads as 5.
    EXPECT_EQ(ini.readInteger(sec, QStringLiteral("Quoted"), -1), 5);
    // Flags are read as integers, zero false and anything else true. "yes" is not an integer, so
    // the default comes back: true with a default of true, false with false.
    EXPECT_FALSE(ini.readBool(sec, QStringLiteral("Zero"), true));
    EXPECT_TRUE(ini.readBool(sec, QStringLiteral("Two"), false));
    EXPECT_TRUE(ini.readBool(sec, QStringLiteral("Yes"), true));
    EXPECT_FALSE(ini.readBool(sec, QStringLiteral("Yes"), false));
    EXPECT_FALSE(ini.readBool(sec, QStringLiteral("Missing"), false));
}

TEST(IniFile, ValuesAreCutTo1023Characters)
{
    TempProgramDir dir;
    const QByteArray exact(1023, 'e');
    const QByteArray longer = QByteArray(1023, 'l') + "TAIL";
    const QByteArray huge(4 << 20, 'h');
    // The 4 MiB line sits before "After", so the check on "After" shows that an overlong line does
    // not disturb the keys that follow it.
    dir.write(QStringLiteral("a.ini"),
              "[S]\r\nExact=" + exact + "\r\nLonger=" + longer + "\r\nQuoted=\"" + longer + "\"\r\nHuge=" + huge +
                  "\r\nAfter=1\r\n");
    IniFile ini(dir.file(QStringLiteral("a.ini")));
    const QString sec = QStringLiteral("S");
    EXPECT_EQ(ini.readString(sec, QStringLiteral("Exact")), QString::fromLatin1(exact));
    // The quoted value holds 1027 characters inside its quotes and still comes back as 1023 'l's.
    EXPECT_EQ(ini.readString(sec, QStringLiteral("Longer")), QString(1023, u'l'));
    EXPECT_EQ(ini.readString(sec, QStringLiteral("Quoted")), QString(1023, u'l'));
    EXPECT_EQ(ini.readString(sec, QStringLiteral("Huge")), QString(1023, u'h'));
    EXPECT_EQ(ini.readInteger(sec, QStringLiteral("After"), 0), 1);

    // The cut is on reading only: the file keeps the whole value.
    ini.writeString(sec, QStringLiteral("After"), QStringLiteral("2"));
    ini.updateFile();
    const QByteArray written = dir.read(QStringLiteral("a.ini"));
    // Writing another key rewrites the file, but the long lines come out whole.
    EXPECT_TRUE(written.contains("\r\nHuge=" + huge + "\r\nAfter=2\r\n"));
    EXPECT_TRUE(written.contains("Longer=" + longer + "\r\n"));
}

TEST(IniFile, WriteReplacesInPlaceAndKeepsEveryOtherLine)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("a.ini"), Sample);
    IniFile ini(dir.file(QStringLiteral("a.ini")));
    // Only the first of the two case-variant lines is replaced, and the new line takes the key's
    // spelling from the call ("DUP=changed"). Every other byte of the sample, including comments
    // and garbage, stays as it was.
    ini.writeString(QStringLiteral("SETTINGS"), QStringLiteral("DUP"), QStringLiteral("changed"));
    ini.writeInteger(QStringLiteral("other"), QStringLiteral("KEY"), -3);
    ini.updateFile();

    QByteArray expected = Sample;
    expected.replace("Dup=first\r\n", "DUP=changed\r\n");
    expected.replace("Key=other\r\n", "KEY=-3\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("a.ini")), expected);

    const IniFile again(dir.file(QStringLiteral("a.ini")));
    EXPECT_EQ(again.readString(QStringLiteral("Settings"), QStringLiteral("dup")), QStringLiteral("changed"));
    EXPECT_EQ(again.readInteger(QStringLiteral("Other"), QStringLiteral("Key"), 0), -3);
}

TEST(IniFile, NewKeysGoToTheirSectionAndNewSectionsToTheEnd)
{
    TempProgramDir dir;
    // The last line has no line break, so the rewrite must add CR LF before appending a new
    // section.
    dir.write(QStringLiteral("a.ini"), "[A]\r\nOne=1\r\n\r\n; about B\r\n[B]\r\n[C]\r\nx=1");
    IniFile ini(dir.file(QStringLiteral("a.ini")));
    // A new key goes right after the last key line of its section, ahead of the blank line and
    // comment that precede "[B]". The empty section B takes its keys right after the header.
    ini.writeString(QStringLiteral("a"), QStringLiteral("Two"), QStringLiteral("2"));
    ini.writeBool(QStringLiteral("B"), QStringLiteral("Flag"), true);
    ini.writeBool(QStringLiteral("B"), QStringLiteral("Off"), false);
    // The new section goes to the end, named as first written; "new" finds it, so K2 joins K.
    ini.writeString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v"));
    ini.writeString(QStringLiteral("new"), QStringLiteral("K2"), QStringLiteral("w"));
    ini.updateFile();
    EXPECT_EQ(dir.read(QStringLiteral("a.ini")),
              QByteArray("[A]\r\nOne=1\r\nTwo=2\r\n\r\n; about B\r\n[B]\r\nFlag=1\r\nOff=0\r\n[C]\r\nx=1\r\n"
                         "[New]\r\nK=v\r\nK2=w\r\n"));
}

TEST(IniFile, MissingFileIsEmptyAndCreatedOnWrite)
{
    TempProgramDir dir;
    const QString path = dir.file(QStringLiteral("new.ini"));
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("S")));
    // With nothing changed, updateFile() creates no file.
    ini.updateFile();  // nothing changed: no file
    EXPECT_FALSE(dir.exists(QStringLiteral("new.ini")));

    ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("\u00E9\u4E2D"));
    // The written value is readable before updateFile(), with names matched regardless of case.
    EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("\u00E9\u4E2D"));
    ini.updateFile();
    // The file uses a single-byte encoding: the first character is stored as one byte, and the
    // second, which has no such form, as '?'.
    EXPECT_EQ(dir.read(QStringLiteral("new.ini")), QByteArray("[S]\r\nK=\xE9?\r\n"));
}

TEST(IniFile, AnUnchangedValueDoesNotRewriteTheFile)
{
    TempProgramDir dir;
    const QByteArray original = "[S]\n  K = \"v\" \n";  // LF only: a rewrite would show as CR LF
    dir.write(QStringLiteral("a.ini"), original);
    IniFile ini(dir.file(QStringLiteral("a.ini")));
    // The stored value, with blanks trimmed and quotes removed, already equals "v". Nothing
    // changes, so the LF-only file is left as it was.
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ini.updateFile();
    EXPECT_EQ(dir.read(QStringLiteral("a.ini")), original);
}

TEST(IniFile, ReadsCrLfCrAndLfLineBreaks)
{
    // CR LF, lone CR, lone LF and a mix all end lines, and a last line without a break is still
    // read.
    const QByteArray cases[] = {"[S]\r\nA=1\r\nB=2\r\n", "[S]\rA=1\rB=2", "[S]\nA=1\nB=2\n", "[S]\r\nA=1\rB=2\n"};
    for (const QByteArray& bytes : cases) {
        TempProgramDir dir;
        dir.write(QStringLiteral("a.ini"), bytes);
        const IniFile ini(dir.file(QStringLiteral("a.ini")));
        EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("A"), 0), 1) << bytes.toStdString();
        EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("B"), 0), 2) << bytes.toStdString();
    }
}

TEST(IniFile, LineBreaksInAValueCannotAddLines)
{
    TempProgramDir dir;
    const QString path = dir.file(QStringLiteral("a.ini"));
    IniFile ini(path);
    // Each line break in a value is written as one space, a CR LF pair included.
    // "a\r\n[Evil]\rK=1\nz" reads back as "a [Evil] K=1 z", with no new section or key.
    ini.writeString(QStringLiteral("S"), QStringLiteral("Name"), QStringLiteral("a\r\n[Evil]\rK=1\nz"));
    ini.updateFile();
    const IniFile again(path);
    EXPECT_EQ(again.readString(QStringLiteral("S"), QStringLiteral("Name")), QStringLiteral("a [Evil] K=1 z"));
    EXPECT_FALSE(again.sectionExists(QStringLiteral("Evil")));
    EXPECT_EQ(again.sectionKeys(QStringLiteral("S")), QStringList{QStringLiteral("Name")});
}

TEST(IniFile, GarbageAndBinaryLinesAreKeptByteForByte)
{
    TempProgramDir dir;
    QByteArray garbage;
    // Every byte value except CR and LF, so each garbage line stays one line.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            garbage.append(static_cast<char>(b));
    }
    const QByteArray keyLine = QByteArrayLiteral("K=\x81\x8D\x8F\x90\x9D\0\r\n");
    const QByteArray original = QByteArrayLiteral("\xFF\xFE[\0]\r\n") + garbage + "\r\n[\r\n]\r\n=\r\n[S]\r\n" +
                                garbage + "\r\n" + keyLine + "[\x01]\r\nK=2\r\n";
    dir.write(QStringLiteral("a.ini"), original);
    IniFile ini(dir.file(QStringLiteral("a.ini")));
    // The zero byte stays part of the value and does not end it.
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")),
              QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D\0", 6));
    ini.writeString(QStringLiteral("S"), QStringLiteral("New"), QStringLiteral("1"));
    ini.updateFile();
    QByteArray expected = original;
    // The new key lands right after the last key line of S, ahead of the next section header, and
    // all other bytes are unchanged.
    expected.replace(keyLine, keyLine + "New=1\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("a.ini")), expected);
}

TEST(IniFile, UpdateFailureThrowsAndKeepsTheChanges)
{
    TempProgramDir dir;
    const QString path = dir.file(QStringLiteral("missing/a.ini"));
    IniFile ini(path);
    ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    // FAIL() inside the try returns from the test; reaching it means the write wrongly succeeded.
    try {
        ini.updateFile();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path);
    }
    // Once the folder exists, the same object writes what it holds.
    ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("missing"))));
    ini.updateFile();
    EXPECT_EQ(dir.read(QStringLiteral("missing/a.ini")), QByteArray("[S]\r\nK=v\r\n"));
}

// Made so that root cannot read them either: a folder where the file should
// be, and a socket, which no one can open as a file.
TEST(IniFile, AnUnreadableFileIsNotReplaced)
{
    TempProgramDir dir;
    const QString path = dir.file(QStringLiteral("a.ini"));
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> unchanged;
    };
    int socketFd = -1;
    // Each case pairs how to put something unreadable at the path with a check that it is still
    // there afterwards.
    const Case cases[] = {
        {"a folder",
         [&] { dir.write(QStringLiteral("a.ini/keep.txt"), "keep me"); },
         [&] { return dir.read(QStringLiteral("a.ini/keep.txt")) == "keep me"; }},
        {"a socket",
         [&] {
             socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(path);
             // sun_path has a fixed size; a failed ASSERT here leaves only the lambda, not the
             // test.
             ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
             memcpy(address.sun_path, name.constData(), size_t(name.size()));
             // Binding creates the socket file at the ini path.
             ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
         },
         [&] {
             struct stat info {};
             // lstat sees the socket itself, so this confirms the path is still a socket and was
             // not replaced.
             return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        IniFile ini(path);
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
        try {
            ini.updateFile();
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path);
        }
        EXPECT_TRUE(c.unchanged());
        // Listing hidden and system entries too shows that the failed update left no extra files
        // beside the path.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("a.ini")});
        // Clears the folder or the socket file, so the next case starts with nothing at the path.
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
    close(socketFd);
}
