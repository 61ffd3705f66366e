#pragma once

#include <QString>

// The program-wide settings of "settings.dat", section "SETTINGS".
struct Settings {
    QString SMTP;
    QString EMAIL;
    QString NAME;
    QString PROXY;
    QString PORT = QStringLiteral("80");
    int FTPRetries = 3;
    int HTTPTimeOut = 60;  // seconds
    bool UseGridLines = false;
};

namespace settings_file {

inline const QString FileName = QStringLiteral("settings.dat");
inline const QString Section = QStringLiteral("SETTINGS");

// The ranges the Settings dialog offers; numbers read from the file are
// clamped into them as the dialog's spin controls clamp.
inline constexpr int MinFTPRetries = 0;
inline constexpr int MaxFTPRetries = 50;
inline constexpr int MinHTTPTimeOut = 10;
inline constexpr int MaxHTTPTimeOut = 60;

// Reads "SMTP" to "HTTPTimeOut" in that order into the record; a missing file
// or key gives the defaults, a number outside its range the nearest bound.
void readSeven(const QString& path, Settings& settings);
// Also reads "UseGridLines" (default off).
void readAll(const QString& path, Settings& settings);
// Writes "SMTP", "EMAIL", "NAME", "PROXY", "PORT", "FTPRetries", "HTTPTimeOut" in that order.
void writeSeven(const QString& path, const Settings& settings);
void writeUseGridLines(const QString& path, bool on);

// The port as applied to the HTTP client at start-up: a text that is not an
// integer in 0..65535 reads as 80.
quint16 startupPort(const QString& text);
// The strict conversion of the dialog's Ok: throws "'%s' is not a valid
// integer value" or "Range check error".
quint16 strictPort(const QString& text);

} // namespace settings_file
