// The plain rules behind the profile pages: the long release date, the
// 8-character name, and the company and application lists.
#include "TempProgramDir.h"

#include "model/TGWide.h"
#include "platform/FileError.h"
#include "profiles/ProfileRules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>

namespace {

// Converts from UTF-8, so the byte escapes in the cases reach the functions as the characters they
// encode. Plain Latin-1 conversion would not do that.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

TEST(ProfileRules, LongReleaseDate) {
    struct Case {
        const char *day, *month, *year, *expected;
    };
    // Two-digit years below 80 land in the 2000s and 80 and above in the 1900s: "79" gives 2079,
    // "80" gives 1980, and "5" gives 2005. A month outside 1..12 drops out with its dash, so "13"
    // and "0" both leave "4-1998". An empty day drops the day part, a leading zero in the day is
    // kept, and "02" still names February.
    const Case cases[] = {
        {"4", "7", "98", "4-Jul-1998"},  {"04", "12", "03", "04-Dec-2003"},
        {"", "1", "80", "Jan-1980"},     {"4", "13", "98", "4-1998"},
        {"4", "0", "98", "4-1998"},      {"", "", "98", "1998"},
        {"31", "", "", "31-"},           {"", "", "", ""},
        {"1", "2", "79", "1-Feb-2079"},  {"1", "2", "00", "1-Feb-2000"},
        {"1", "02", "99", "1-Feb-1999"}, {"", "", "5", "2005"},
        {"x", "12", "", "x-Dec-"},
    };
    // The streamed day/month/year tags each failing expectation with the input that produced it.
    for (const Case& c : cases)
        EXPECT_EQ(profiles::longReleaseDate(s(c.day), s(c.month), s(c.year)), s(c.expected))
            << c.day << "/" << c.month << "/" << c.year;
}

TEST(ProfileRules, LongReleaseDateRefusesAMonthOrYearThatIsNoNumber) {
    struct Case {
        const char *month, *year, *message;
    };
    // The day is fixed at "4", so only the month or the year can be the text that is quoted in the
    // FileError message.
    const Case cases[] = {{"ab", "98", "'ab' is not a valid integer value"},
                          {"7", "9x", "'9x' is not a valid integer value"}};
    for (const Case& c : cases) {
        try {
            profiles::longReleaseDate(s("4"), s(c.month), s(c.year));
            // Reached only when longReleaseDate returned without throwing.
            ADD_FAILURE() << "no error for " << c.month << "/" << c.year;
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.message(), s(c.message));
        }
    }
}

TEST(ProfileRules, ShortName) {
    struct Case {
        const char* name;
        bool rejected;
        const char* lowered;
    };
    // Dots, spaces, slashes and parentheses reject a name, while hyphens and underscores pass. The
    // empty name is not rejected and lowers to the empty string.
    const Case cases[] = {
        {"My.App", true, ""},
        {"my app", true, ""},
        {"a/b", true, ""},
        {"a(b", true, ""},
        {"a)b", true, ""},
        {"MYAPP", false, "myapp"},
        {"My-App_1", false, "my-app_1"},
        {"", false, ""},
        {"\xc3\x84PFEL", false, "\xc3\x84pfel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(profiles::shortNameRejected(s(c.name)), c.rejected) << c.name;
        // lowerShortName is checked only for accepted names; rejected cases carry no lowered form
        // to compare.
        if (!c.rejected) {
            EXPECT_EQ(profiles::lowerShortName(s(c.name)), s(c.lowered)) << c.name;
        }
    }
}

// The lists as TGWide reads them; its folders only, no engine objects.
class ProfileLists : public ::testing::Test {
protected:
    TempProgramDir dir;
    TGWide wide;
    // Each test gets a fresh temporary program folder with TGWide's folders made inside it, so the
    // lists start from an empty tree.
    void SetUp() override { wide.MakeFolders(dir.path()); }

    // Runs the write and returns the message of the FileError it throws. It returns an empty
    // string when the write succeeds, and any other exception passes through.
    QString writeError(const std::function<void()>& write) const {
        try {
            write();
        } catch (const platform::FileError& error) {
            return error.message();
        }
        return {};
    }
};

TEST_F(ProfileLists, NamesThatCannotBeFileNamesAreLeftOut) {
    // Hand-edited lists: paths out of the program folder, a control
    // character, a name too long for a file; "acme" and "Acme" compare equal
    // and keep the file's order.
    const QByteArray tooLong(250, 'n');
    // Expected: "../x", the empty line, "sub/dir", "..", the control-character entry and the
    // 250-byte name are all dropped. The rest is sorted case-insensitively, with "acme" ahead of
    // "Acme" as in the file.
    dir.write(s("companies/companies.dat"), "Blue Fern\r\n../x\r\n\r\nacme\r\nsub/dir\r\n\x80uro\r\nAcme\r\n..\r\n"
                                            "Ctrl\x01\r\n" +
                                                tooLong + "\r\nZed \xb1 Co\r\n");
    EXPECT_EQ(wide.LoadCompanyList(),
              (QStringList{s("acme"), s("Acme"), s("Blue Fern"), s("Zed \xc2\xb1 Co"), s("\xe2\x82\xacuro")}));

    // Unlike the company list, the application list keeps file order. Only the relative path, the
    // backslash path and the over-long name are dropped.
    dir.write(s("data/Acme Apps.dat"), "Tool\r\n../../x\r\nsub\\dir\r\n" + tooLong + "\r\nGizmo\r\n");
    EXPECT_EQ(wide.LoadAppList(s("Acme")), (QStringList{s("Tool"), s("Gizmo")}));
    // A company name that cannot be a file name reads no list and writes none.
    dir.write(s("x Apps.dat"), "Elsewhere\r\n");
    EXPECT_TRUE(wide.LoadAppList(s("../x")).isEmpty());
    // The refused save throws the same message as a failed create, naming the path appListFile
    // builds. The decoy must still hold its original bytes afterwards.
    EXPECT_EQ(writeError([this] { wide.SaveAppList(s("../x"), {s("Tool")}); }),
              s("Cannot create file ") + wide.appListFile(s("../x")));
    EXPECT_EQ(dir.read(s("x Apps.dat")), QByteArray("Elsewhere\r\n"));
}

TEST_F(ProfileLists, AListThatCannotBeWrittenCannotBeCreated) {
    // A folder where the list file should be.
    ASSERT_TRUE(QDir().mkpath(wide.companiesFile()));
    ASSERT_TRUE(QDir().mkpath(wide.appListFile(s("Acme"))));
    EXPECT_EQ(writeError([this] { wide.SaveCompanyList({s("Acme")}); }),
              s("Cannot create file ") + wide.companiesFile());
    EXPECT_EQ(writeError([this] { wide.SaveAppList(s("Acme"), {s("Tool")}); }),
              s("Cannot create file ") + wide.appListFile(s("Acme")));
}

// 100,000 companies took over a minute with a sorted insertion per name.
TEST_F(ProfileLists, ALongCompanyListLoadsQuickly) {
    QByteArray list;
    QStringList expected;
    for (int i = 0; i < 100000; ++i) {
        // 7919 shares no factor with 100000, so i*7919 mod 100000 visits every number below 100000
        // exactly once, in scrambled order. For example, i=1 gives "Company 7919" and i=2 gives
        // "Company 15838".
        const QByteArray name = "Company " + QByteArray::number((i * 7919) % 100000);
        list += name + "\r\n";
        expected << QString::fromLatin1(name);
    }
    dir.write(s("companies/companies.dat"), list);
    // The expected list gets the case-insensitive order the loader has to produce. No two names
    // compare equal here, so ties cannot affect the comparison.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QElapsedTimer timer;
    timer.start();
    const QStringList names = wide.LoadCompanyList();
    // The whole load of 100000 names must finish within 5000 ms.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(names, expected);
}

} // namespace
