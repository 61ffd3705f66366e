#pragma once

#include "platform/MailMessage.h"

#include <QString>
#include <QStringList>

// The mail that hands a user-built site engine to the maker, without any
// widget.
namespace online::contribution {

inline const QString RecipientName = QStringLiteral("Postrix Engine Submissions");
inline const QString SubjectStart = QStringLiteral("New Site Submission for: ");
inline constexpr qsizetype MaxHeaderLength = 255;

// The engine's files that exist, in the order they are attached: settings,
// the two category lists, then the five scripts. Empty when the site name
// cannot be a file name, so that no path is ever built from it.
QStringList engineFiles(const QString& sitesDir, const QString& catDir, const QString& site);

struct Sender {
    QString name;
    QString address;
};

// Whether the company contact can send it: a name, and an address with "@".
bool canSend(const Sender& sender);

// The whole message: from the company contact to the maker's submission
// address, subject and one-line body naming the site, the engine's files.
platform::MailMessage message(const Sender& sender, const QString& submissionAddress, const QString& site,
                              const QStringList& files);

} // namespace online::contribution
