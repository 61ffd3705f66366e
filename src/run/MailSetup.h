#pragma once

#include <QString>

// The mail settings every message of a run is sent with; filled from the
// program settings ("SMTP", "EMAIL", "NAME") at every run start.
struct MailSetup {
    QString server;  // "host" or "host:port"
    QString address; // sender address
    QString name;    // sender name
    // From the program settings as well ("SMTPPort" and on); the defaults
    // are those of a settings file without them.
    int port = 0;     // 0: the port in server, else 25
    int security = 0; // 0 None, 1 STARTTLS, 2 SSL/TLS
    QString user;
    QString password;
    QString caFile;

    bool operator==(const MailSetup&) const = default;
};
