#include "Settings.h"

#include "platform/FileError.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <algorithm>

namespace settings_file {

namespace {

// The INI reader trims blanks and drops one pair of enclosing quotes: a value
// that starts or ends with either comes back whole only inside quotes.
QString quotedWhereNeeded(const QString& value)
{
    if (value.isEmpty())
        return value;
    const auto edge = [](QChar c) { return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\''); };
    return edge(value.front()) || edge(value.back()) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

} // namespace

void readSeven(const QString& path, Settings& s)
{
    const platform::IniFile ini(path);
    s.SMTP = ini.readString(Section, QStringLiteral("SMTP"));
    s.EMAIL = ini.readString(Section, QStringLiteral("EMAIL"));
    s.NAME = ini.readString(Section, QStringLiteral("NAME"));
    s.PROXY = ini.readString(Section, QStringLiteral("PROXY"));
    s.PORT = ini.readString(Section, QStringLiteral("PORT"), QStringLiteral("80"));
    // The file may hold anything a user typed: a time-out of 0 or a huge retry
    // count would end every post at once or make a run endless.
    s.FTPRetries = std::clamp(ini.readInteger(Section, QStringLiteral("FTPRetries"), 3), MinFTPRetries, MaxFTPRetries);
    s.HTTPTimeOut =
        std::clamp(ini.readInteger(Section, QStringLiteral("HTTPTimeOut"), 60), MinHTTPTimeOut, MaxHTTPTimeOut);
    s.SitesAtOnce =
        std::clamp(ini.readInteger(Section, QStringLiteral("SitesAtOnce"), 1), MinSitesAtOnce, MaxSitesAtOnce);
}

QString unstorableReason(const QString& what, const QString& value)
{
    if (value.size() > platform::IniFile::MaxValueLength - 2)
        return QStringLiteral("The %1 is longer than %2 characters")
            .arg(what)
            .arg(platform::IniFile::MaxValueLength - 2);
    if (platform::text::fromCp1252(platform::text::toCp1252(value)) != value)
        return QStringLiteral("The %1 holds a character that the settings file cannot store").arg(what);
    for (QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("The %1 holds a control character").arg(what);
    return {};
}

void readMail(const QString& path, Settings& s)
{
    const platform::IniFile ini(path);
    const int port = ini.readInteger(Section, QStringLiteral("SMTPPort"), 0);
    s.SMTPPort = port >= 1 && port <= 65535 ? port : 0;
    const int security = ini.readInteger(Section, QStringLiteral("SMTPSecurity"), 0);
    s.SMTPSecurity = security >= 0 && security <= 2 ? security : 0;
    s.SMTPUser = ini.readString(Section, QStringLiteral("SMTPUser"));
    s.SMTPPassword = ini.readString(Section, QStringLiteral("SMTPPassword"));
    s.CAFile = ini.readString(Section, QStringLiteral("CAFile"));
}

void writeMail(const QString& path, const Settings& s)
{
    platform::IniFile ini(path);
    ini.setOwnerOnly(true);
    // A key is written only when the file holds it already or its value
    // means something other than its absence: a user who sets none of them
    // keeps the file as it was.
    const auto needed = [&ini](const QString& key, bool differs) { return differs || ini.keyExists(Section, key); };
    Settings withoutPort = s;
    withoutPort.SMTPPort = 0;
    if (needed(QStringLiteral("SMTPPort"), s.SMTPPort != effectiveSmtpPort(withoutPort)))
        ini.writeInteger(Section, QStringLiteral("SMTPPort"), s.SMTPPort);
    if (needed(QStringLiteral("SMTPSecurity"), s.SMTPSecurity != 0))
        ini.writeInteger(Section, QStringLiteral("SMTPSecurity"), s.SMTPSecurity);
    if (needed(QStringLiteral("SMTPUser"), !s.SMTPUser.isEmpty()))
        ini.writeString(Section, QStringLiteral("SMTPUser"), quotedWhereNeeded(s.SMTPUser));
    if (needed(QStringLiteral("SMTPPassword"), !s.SMTPPassword.isEmpty()))
        ini.writeString(Section, QStringLiteral("SMTPPassword"), quotedWhereNeeded(s.SMTPPassword));
    ini.updateFile();
}

int effectiveSmtpPort(const Settings& s)
{
    if (s.SMTPPort >= 1 && s.SMTPPort <= 65535)
        return s.SMTPPort;
    const QString server = s.SMTP.trimmed();
    const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
    // "[v6]:port" or "host:port"; a bare IPv6 address has more than one colon.
    if (colon > 0 && (server.startsWith(QLatin1Char('[')) ? server.at(colon - 1) == QLatin1Char(']')
                                                          : server.indexOf(QLatin1Char(':')) == colon)) {
        bool ok = false;
        const int port = server.mid(colon + 1).toInt(&ok);
        if (ok && port >= 1 && port <= 65535)
            return port;
    }
    return defaultSmtpPort(s.SMTPSecurity);
}

void readAll(const QString& path, Settings& s)
{
    readSeven(path, s);
    readMail(path, s);
    s.UseGridLines = platform::IniFile(path).readBool(Section, QStringLiteral("UseGridLines"), false);
}

void writeSeven(const QString& path, const Settings& s)
{
    platform::IniFile ini(path);
    // The file may hold the mail password already.
    ini.setOwnerOnly(true);
    ini.writeString(Section, QStringLiteral("SMTP"), s.SMTP);
    ini.writeString(Section, QStringLiteral("EMAIL"), s.EMAIL);
    ini.writeString(Section, QStringLiteral("NAME"), s.NAME);
    ini.writeString(Section, QStringLiteral("PROXY"), s.PROXY);
    ini.writeString(Section, QStringLiteral("PORT"), s.PORT);
    ini.writeInteger(Section, QStringLiteral("FTPRetries"), s.FTPRetries);
    ini.writeInteger(Section, QStringLiteral("HTTPTimeOut"), s.HTTPTimeOut);
    // Absent means one site at a time: a user who never changes it keeps
    // the file as older versions wrote it.
    if (s.SitesAtOnce != 1 || ini.keyExists(Section, QStringLiteral("SitesAtOnce")))
        ini.writeInteger(Section, QStringLiteral("SitesAtOnce"), s.SitesAtOnce);
    ini.updateFile();
}

void writeUseGridLines(const QString& path, bool on)
{
    platform::IniFile ini(path);
    ini.setOwnerOnly(true);
    ini.writeBool(Section, QStringLiteral("UseGridLines"), on);
    ini.updateFile();
}

quint16 startupPort(const QString& text)
{
    int value = 0;
    if (!platform::parseInteger(text, value) || value < 0 || value > 65535)
        return 80;
    return static_cast<quint16>(value);
}

quint16 strictPort(const QString& text)
{
    int value = 0;
    if (!platform::parseInteger(text, value))
        throw platform::FileError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    if (value < 0 || value > 65535)
        throw platform::FileError(QStringLiteral("Range check error"));
    return static_cast<quint16>(value);
}

} // namespace settings_file
