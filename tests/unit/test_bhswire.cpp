// The BHS wire formats (account list, new-account answer, the form body) and
// the contribution mail, without a window or a server.
#include "online/BhsWire.h"
#include "online/Contribution.h"

#include "QtPrinters.h"
#include "TempProgramDir.h"

#include <gtest/gtest.h>

namespace bhs = online::bhs;
namespace contribution = online::contribution;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

struct ListCase {
    const char* page;
    QStringList expected; // "name|number" per account
};

// Joins each account as "name|number", so a whole parsed list can be compared to the expected list
// in one check.
QStringList flatten(const QList<bhs::Account>& accounts) {
    QStringList out;
    for (const bhs::Account& a : accounts)
        out << a.name + QLatin1Char('|') + a.number;
    return out;
}

} // namespace

TEST(BhsAccountList, LinesBecomeAccountsExactlyByTheRule) {
    // In the last two cases, a line with no ">" still gives an account, with an empty name and
    // number 55, and an empty page gives no accounts.
    const ListCase cases[] = {
        {"<option value=\"1234\">Acme Software", {s("Acme Software|1234")}},
        // The list's placeholder, anywhere in the line, is never an account.
        {"<option value=\"0\">-- choose --\r\n<option value=\"7\">Seven value=\"0\"", {}},
        // Only a line that starts with the tag counts.
        {"  <option value=\"999\">Indented\r\n<OPTION value=\"5\">Upper\r\n<select><option value=\"6\">Inline", {}},
        // The name runs to the end of the line, closing tag and all.
        {"<option value=\"2001\">Blue Fox Games</option>", {s("Blue Fox Games</option>|2001")}},
        // Line breaks of every kind; order kept.
        {"<option value=\"1\">One\r<option value=\"2\">Two\n<option value=\"3\">Three\r\n",
         {s("One|1"), s("Two|2"), s("Three|3")}},
        // The name starts after the line's first ">", even one in the value.
        {"<option value=\"12>3\">Odd", {s("3\">Odd|12>3")}},
        // No number to read: no closing quote, no quotes, nothing between.
        {"<option value=\"12345 no closing quote>Broken\r\n<option value=77>Bare\r\n<option value=\"\">Empty", {}},
        {"<option value=\"55\"", {s("|55")}},
        {"", {}},
    };
    // The page text is printed with a failure to show which case broke.
    for (const ListCase& c : cases)
        EXPECT_EQ(flatten(bhs::parseAccountList(s(c.page))), c.expected) << c.page;
}

TEST(BhsAccountList, EntryHoldsNameAndNumberAroundTheSeparator) {
    const bhs::Account account{s("Acme"), s("1234")};
    // The separator between name and number is U+00B1.
    EXPECT_EQ(account.entry(), s("Acme\u00B11234"));
}

TEST(BhsAccountList, ManyLinesAndBinaryBytesParseWhatIsThere) {
    // 100000 numbered lines, then every byte value 0 to 255, then one more line. The byte run
    // contains its own CR and LF, but none of the pieces starts with the tag. The count is
    // therefore 100001, and index 99999 is the 100000th line.
    QByteArray page;
    for (int i = 0; i < 100000; ++i)
        page += "<option value=\"" + QByteArray::number(i + 1) + "\">Company " + QByteArray::number(i + 1) + "\r\n";
    for (int b = 0; b < 256; ++b)
        page += char(b);
    page += "\r\n<option value=\"424242\">Last \x01\xff\r\n";
    // Latin-1 maps each byte to one character, so every byte value reaches the parser.
    const auto accounts = bhs::parseAccountList(QString::fromLatin1(page));
    ASSERT_EQ(accounts.size(), 100001);
    EXPECT_EQ(accounts[99999].number, s("100000"));
    EXPECT_EQ(accounts.last().number, s("424242"));
}

TEST(BhsNewAccount, TheNumberComesFromTheFirstLineWithValueQuote) {
    // Only the first line that contains value=" is read. A later number never replaces a missing
    // or broken one in that line.
    const std::pair<const char*, const char*> cases[] = {
        {"<p>Done</p>\r\n<input name=\"acct\" value=\"50123\">\r\n<input value=\"77\">", "50123"},
        {"text value=\"9\" more value=\"8\"", "9"},
        // The first such line decides, also when it has no closing quote.
        {"<input value=\"50123>\r\n<input value=\"88\">", ""},
        {"<input value= \"1\">\r\nvalue=1", ""},
        {"no number here", ""},
        {"", ""},
        {"value=\"\"", ""},
    };
    for (const auto& [answer, number] : cases)
        EXPECT_EQ(bhs::parseNewAccountId(s(answer)), s(number)) << answer;
}

TEST(BhsNewAccount, FormValuesCannotSplitTheForm) {
    // The cases show what formValue encodes. It percent-encodes &, =, +, % and control characters.
    // It leaves spaces, /, ?, # and ; as they are. It writes other characters as single
    // Windows-1252 bytes, for example ü as 0xFC and € as 0x80. A null string gives an empty array.
    const std::pair<QString, QByteArray> cases[] = {
        {s("Smith & Sons"), "Smith %26 Sons"},
        {s("a=b+c"), "a%3Db%2Bc"},
        {s("100% free"), "100%25 free"},
        {s("line\r\nbreak\ttab\x7f"), "line%0D%0Abreak%09tab%7F"},
        {s("M\u00FCller \u20AC /?#;"), "M\xFCller \x80 /?#;"},
        {s(" "), " "},
        {QString(), ""},
    };
    for (const auto& [value, encoded] : cases)
        EXPECT_EQ(bhs::formValue(value), encoded) << value.toStdString();
}

TEST(BhsNewAccount, BodyHasTheFieldsInTheServersOrder) {
    // The struct is filled in the same order as the body's fields, from name through WebSite. The
    // single-space Address2 reaches the body unchanged.
    const bhs::NewAccount account{s("Smith & Sons"), s("1 Main St"), s(" "),     s("Springfield"),
                                  s("IL/USA"),       s("62701"),     s("555-1"), s("sales@smith.example"),
                                  s("none"),         s("none")};
    EXPECT_EQ(bhs::newAccountBody(account),
              QByteArray("name=Smith %26 Sons&Address1=1 Main St&Address2= &City=Springfield&State=IL/USA&"
                         "Zipcode=62701&phone=555-1&email=sales@smith.example&FTPSite=none&WebSite=none&add= Submit"));
}

TEST(BhsNewAccount, PagesAreBelowTheBaseAddress) {
    // The page file name is appended after a slash. The second case shows that spaces around the
    // base address are dropped.
    EXPECT_EQ(bhs::pageUrl(s("http://127.0.0.1:80/bhs"), bhs::AccountListPage),
              s("http://127.0.0.1:80/bhs/additem1.asp"));
    EXPECT_EQ(bhs::pageUrl(s(" http://h/bhs/ "), bhs::NewAccountPage), s("http://h/bhs/additem2.asp"));
}

TEST(Contribution, EngineFilesThatExistInTheirOrder) {
    // The sites and cat paths end in a slash, so file names are appended to them directly.
    TempProgramDir dir;
    const QString sites = dir.file(s("sites/"));
    const QString cat = dir.file(s("cat/"));
    // Written in another order than they are attached in.
    for (const char* name :
         {"sites/Zed EMAIL_UPDATE.scp", "sites/Zed HTTP_UPDATE.scp", "cat/Zed Cat2.cat", "sites/Zed FTP_NEW.scp",
          "sites/Zed.ini", "sites/Zed EMAIL_NEW.scp", "sites/Zed HTTP_NEW.scp", "cat/Zed Cat1.cat", "sites/Zedd.ini"})
        dir.write(s(name), "x");
    // The expected order is the .ini first, then the category files, then the scripts in the kind
    // order HTTP_NEW, HTTP_UPDATE, FTP_NEW, EMAIL_NEW, EMAIL_UPDATE. "Zedd.ini" shares the prefix
    // and must not appear.
    const QStringList all = {
        sites + s("Zed.ini"),           cat + s("Zed Cat1.cat"),          cat + s("Zed Cat2.cat"),
        sites + s("Zed HTTP_NEW.scp"),  sites + s("Zed HTTP_UPDATE.scp"), sites + s("Zed FTP_NEW.scp"),
        sites + s("Zed EMAIL_NEW.scp"), sites + s("Zed EMAIL_UPDATE.scp")};
    EXPECT_EQ(contribution::engineFiles(sites, cat, s("Zed")), all);

    QFile::remove(cat + s("Zed Cat2.cat"));
    QFile::remove(sites + s("Zed FTP_NEW.scp"));
    QStringList some = all;
    // Index 5 (FTP_NEW) is removed before index 2 (Cat2), so the first removal does not shift the
    // second.
    some.removeAt(5);
    some.removeAt(2);
    EXPECT_EQ(contribution::engineFiles(sites, cat, s("Zed")), some);
    // A name with no files gives an empty list, not an error.
    EXPECT_TRUE(contribution::engineFiles(sites, cat, s("Nobody")).isEmpty());
}

TEST(Contribution, ANameThatCannotBeAFileNameReachesNoPath) {
    TempProgramDir dir;
    // evil.ini sits one folder above sites/, and sub/x.ini is a real file inside it. Neither may
    // be reached through a name.
    dir.write(s("evil.ini"), "secret");
    dir.write(s("sites/sub/x.ini"), "x");
    for (const char* name : {"../evil", "sub/x", "..", "a\\b", "tab\there"})
        EXPECT_TRUE(contribution::engineFiles(dir.file(s("sites/")), dir.file(s("cat/")), s(name)).isEmpty()) << name;
}

TEST(Contribution, MessageToTheMakerWithHeadersCut) {
    // 300 characters, longer than the 255-character cut the checks below expect.
    const QString longName = QString(300, QLatin1Char('n'));
    const QString longSite = QString(300, QLatin1Char('s'));
    const auto mail =
        contribution::message({longName, s("jane@acme.example")}, s("engines@maker.example"), longSite, {s("/a.ini")});
    EXPECT_EQ(mail.fromName, longName.left(255));
    // The subject is cut to 255 characters while the body keeps the full site name.
    EXPECT_EQ(mail.subject, (s("New Site Submission for: ") + longSite).left(255));
    EXPECT_EQ(mail.body, s("New Site Submission for: ") + longSite);
    EXPECT_EQ(mail.toName, s("Postrix Engine Submissions"));
    EXPECT_EQ(mail.toAddress, s("engines@maker.example"));
    EXPECT_EQ(mail.attachments, QStringList{s("/a.ini")});

    // By these cases, sending is refused for an empty name or for an address without '@'.
    EXPECT_TRUE(contribution::canSend({s("Jane"), s("jane@x")}));
    EXPECT_FALSE(contribution::canSend({QString(), s("jane@x")}));
    EXPECT_FALSE(contribution::canSend({s("Jane"), s("jane.x")}));
}
