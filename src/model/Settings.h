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
    // How many sites a submission run keeps in flight at once.
    int SitesAtOnce = 1;
    bool UseGridLines = false;
    // Mail submission: 0 for SMTPPort means "not set" (the port in "SMTP"
    // as host:port, else 25); SMTPSecurity 0 None, 1 STARTTLS, 2 SSL/TLS.
    int SMTPPort = 0;
    int SMTPSecurity = 0;
    QString SMTPUser;
    QString SMTPPassword;
    // An extra CA file for private servers (POSTRIX_CA_FILE wins).
    QString CAFile;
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
inline constexpr int MinSitesAtOnce = 1;
inline constexpr int MaxSitesAtOnce = 16;

// Reads "SMTP" to "HTTPTimeOut" in that order into the record, then
// "SitesAtOnce"; a missing file or key gives the defaults, a number outside
// its range the nearest bound.
void readSeven(const QString& path, Settings& settings);
// Reads "SMTPPort", "SMTPSecurity", "SMTPUser", "SMTPPassword" and "CAFile";
// a port outside 1..65535 or an unknown security reads as not set / None.
void readMail(const QString& path, Settings& settings);
// Why a user name or password cannot be kept in the file whole (a character
// Windows-1252 cannot hold, a control character, too long); empty when it can.
// what: "SMTP password" and the like, for the message.
QString unstorableReason(const QString& what, const QString& value);
// Writes "SMTPPort" to "SMTPPassword" where the file holds them already or
// they mean something else than their absence; "CAFile" is never written.
// Every write of the file leaves it to its owner (0600): it may hold a password.
void writeMail(const QString& path, const Settings& settings);
// The port the dialog shows and the mail goes to: SMTPPort when set, else
// the port of "SMTP" given as host:port, else the default of the security.
int effectiveSmtpPort(const Settings& settings);
inline constexpr int DefaultSmtpPort = 25;
inline constexpr int DefaultSmtpsPort = 465; // SSL/TLS from the first byte
inline int defaultSmtpPort(int security) { return security == 2 ? DefaultSmtpsPort : DefaultSmtpPort; }

// Also reads "UseGridLines" (default off).
void readAll(const QString& path, Settings& settings);
// Writes "SMTP", "EMAIL", "NAME", "PROXY", "PORT", "FTPRetries", "HTTPTimeOut" in that order,
// then "SitesAtOnce" where the file holds it already or it is not 1.
void writeSeven(const QString& path, const Settings& settings);
void writeUseGridLines(const QString& path, bool on);

// The port as applied to the HTTP client at start-up: a text that is not an
// integer in 0..65535 reads as 80.
quint16 startupPort(const QString& text);
// The strict conversion of the dialog's Ok: throws "'%s' is not a valid
// integer value" or "Range check error".
quint16 strictPort(const QString& text);

} // namespace settings_file
