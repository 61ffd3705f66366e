#include "model/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Numbers from a hand-edited settings.dat end up within the dialog's ranges,
// as its spin controls would show them; what is no number reads as the default.
TEST(SettingsFile, NumbersAreReadWithinTheDialogsRanges) {
    const struct {
        const char* text;
        int retries;
        int timeOut;
    } cases[] = {
        {"7", 7, 10},   {"30", 30, 30},         {"0", 0, 10},           {"-5", 0, 10},    {"50", 50, 50},
        {"60", 50, 60}, {"2147483647", 50, 60}, {"-2147483648", 0, 10}, {"0x20", 32, 32}, {"abc", 3, 60},
        {"", 3, 60},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(settings_file::FileName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[SETTINGS]\r\nFTPRetries=") + c.text + "\r\nHTTPTimeOut=" + c.text + "\r\n");
        file.close();
        Settings settings;
        settings_file::readSeven(path, settings);
        EXPECT_EQ(settings.FTPRetries, c.retries);
        EXPECT_EQ(settings.HTTPTimeOut, c.timeOut);
    }
}

// Mode 0600: the owner reads and writes, nobody else anything.
bool ownerOnly(const QString& path) {
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (p & others) == 0 && p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// "SitesAtOnce" reads as 1 when absent and within 1..16 otherwise; a write
// keeps a file without the key as it was while the value stays 1.
TEST(SettingsFile, SitesAtOnceIsReadWithinItsRangeAndWrittenWhereItMatters) {
    const struct {
        const char* line;
        int read;
        int set;
        const char* written; // nullptr: the key stays out of the file
    } cases[] = {
        {"", 1, 1, nullptr},
        {"SitesAtOnce=0\r\n", 1, 1, "SitesAtOnce=1\r\n"},
        {"SitesAtOnce=17\r\n", 16, 16, "SitesAtOnce=16\r\n"},
        {"SitesAtOnce=8\r\n", 8, 8, "SitesAtOnce=8\r\n"},
        {"", 1, 8, "SitesAtOnce=8\r\n"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(settings_file::FileName);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.line << "\" set " << c.set);
        writeFile(path, QByteArray("[SETTINGS]\r\nSMTP=mail.example.org\r\n") + c.line);
        Settings settings;
        settings_file::readAll(path, settings);
        EXPECT_EQ(settings.SitesAtOnce, c.read);
        settings.SitesAtOnce = c.set;
        settings_file::writeSeven(path, settings);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (c.written)
            EXPECT_TRUE(bytes.contains(QByteArray("\n") + c.written)) << bytes.constData();
        else
            EXPECT_FALSE(bytes.contains("SitesAtOnce")) << bytes.constData();
        Settings back;
        settings_file::readAll(path, back);
        EXPECT_EQ(back.SitesAtOnce, c.set);
    }
}

// A file of before the mail security keys means plain SMTP to the port in
// "SMTP" (or 25); SMTPPort wins where both are set; nonsense reads as unset.
TEST(SettingsFile, MailPortAndSecurityFromTheFile) {
    const struct {
        const char* lines;
        int port;
        int security;
    } cases[] = {
        {"SMTP=mail.example.org\r\n", 25, 0},
        {"SMTP=mail.example.org:2525\r\n", 2525, 0},
        {"SMTP=mail.example.org:2525\r\nSMTPPort=587\r\nSMTPSecurity=1\r\n", 587, 1},
        {"SMTP=[::1]:2526\r\n", 2526, 0},
        {"SMTP=::1\r\n", 25, 0},
        {"SMTP=mail.example.org:99999\r\nSMTPPort=0\r\nSMTPSecurity=2\r\n", 465, 2},
        {"SMTP=mail.example.org:2525\r\nSMTPSecurity=2\r\n", 2525, 2},
        {"SMTP=mail.example.org\r\nSMTPPort=70000\r\nSMTPSecurity=3\r\n", 25, 0},
        {"SMTP=mail.example.org\r\nSMTPPort=abc\r\nSMTPSecurity=-1\r\n", 25, 0},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(settings_file::FileName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        writeFile(path, QByteArray("[SETTINGS]\r\n") + c.lines);
        Settings settings;
        settings_file::readAll(path, settings);
        EXPECT_EQ(settings_file::effectiveSmtpPort(settings), c.port);
        EXPECT_EQ(settings.SMTPSecurity, c.security);
    }
}

// User names and passwords come back from the file exactly as typed, also
// with blanks and quotes at their ends that the INI reader would otherwise
// take away; the file is then readable by its owner only.
TEST(SettingsFile, CredentialsRoundTripAndTheFileIsPrivate) {
    const QString values[] = {
        QStringLiteral("plain"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("ends with quote\""),
        QStringLiteral("caf\u00e9 \u00fcber = ; [x]"),
        QString(1000, QLatin1Char('u')),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(settings_file::FileName);
    writeFile(path, "[SETTINGS]\r\nSMTP=mail.example.org\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                    QFileDevice::ReadGroup);
    for (const QString& value : values) {
        SCOPED_TRACE(value.left(40).toStdString());
        EXPECT_TRUE(settings_file::unstorableReason(QStringLiteral("SMTP password"), value).isEmpty());
        Settings written;
        written.SMTPUser = value;
        written.SMTPPassword = value;
        written.SMTPPort = 587;
        written.SMTPSecurity = 1;
        settings_file::writeMail(path, written);
        Settings read;
        settings_file::readAll(path, read);
        EXPECT_EQ(read.SMTPUser, value);
        EXPECT_EQ(read.SMTPPassword, value);
        EXPECT_EQ(read.SMTP, QStringLiteral("mail.example.org")) << "the other keys are kept";
        EXPECT_TRUE(ownerOnly(path));
    }
}

TEST(SettingsFile, CredentialsTheFileCannotHoldAreNamed) {
    const struct {
        QString value;
        const char* reason;
    } cases[] = {
        {QStringLiteral("\u20ac is fine"), ""}, // the euro sign is in Windows-1252
        {QStringLiteral("\u4e2d\u6587"), "The SMTP password holds a character that the settings file cannot store"},
        {QStringLiteral("a\r\nb"), "The SMTP password holds a control character"},
        {QStringLiteral("tab\there"), "The SMTP password holds a control character"},
        {QString(1022, QLatin1Char('p')), "The SMTP password is longer than 1021 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(settings_file::unstorableReason(QStringLiteral("SMTP password"), c.value), QLatin1String(c.reason));
    }
}

// Every write of the file keeps it private: it may hold the mail password.
TEST(SettingsFile, EveryWriteLeavesTheFileToItsOwner) {
    QTemporaryDir dir;
    const QString path = dir.filePath(settings_file::FileName);
    const auto privateFile = [&path] { return ownerOnly(path); };
    settings_file::writeSeven(path, Settings{});
    EXPECT_TRUE(privateFile());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    settings_file::writeUseGridLines(path, true);
    EXPECT_TRUE(privateFile());
}

} // namespace
