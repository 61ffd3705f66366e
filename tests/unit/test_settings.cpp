#include "model/Settings.h"

#include <QFile>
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

} // namespace
