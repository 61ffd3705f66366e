/*
 * Collects the files of one user-built engine and puts them into a mail message from the company
 * contact to the submission address. The three functions are independent: message neither lists
 * the files nor checks the sender with canSend, so a caller does both first.
 */
#include "Contribution.h"

#include "platform/FileNames.h"

#include <QFileInfo>

namespace online::contribution {

QStringList engineFiles(const QString& sitesDir, const QString& catDir, const QString& site) {
    if (site.isEmpty() || !platform::files::invalidNameReason(site, platform::files::NameKind::Site).isEmpty())
        return {};
    const QStringList candidates = {
        sitesDir + site + QStringLiteral(".ini"),
        catDir + site + QStringLiteral(" Cat1.cat"),
        catDir + site + QStringLiteral(" Cat2.cat"),
        sitesDir + site + QStringLiteral(" HTTP_NEW.scp"),
        sitesDir + site + QStringLiteral(" HTTP_UPDATE.scp"),
        sitesDir + site + QStringLiteral(" FTP_NEW.scp"),
        sitesDir + site + QStringLiteral(" EMAIL_NEW.scp"),
        sitesDir + site + QStringLiteral(" EMAIL_UPDATE.scp"),
    };
    QStringList existing;
    for (const QString& path : candidates) {
        // isFile leaves out paths that are missing or are folders, so an engine with only some of
        // its files sends just those.
        if (QFileInfo(path).isFile())
            existing << path;
    }
    return existing;
}

bool canSend(const Sender& sender) {
    // Only a non-empty name and an "@" are checked; the address is not validated further.
    return !sender.name.isEmpty() && sender.address.contains(QLatin1Char('@'));
}

platform::MailMessage message(const Sender& sender, const QString& submissionAddress, const QString& site,
                              const QStringList& files) {
    platform::MailMessage mail;
    mail.fromName = sender.name.left(MaxHeaderLength);
    mail.fromAddress = sender.address.left(MaxHeaderLength);
    mail.toName = RecipientName;
    mail.toAddress = submissionAddress;
    // The 25-character prefix leaves 230 characters for the site in the subject; the body carries
    // the full name, and the recipient address is not shortened.
    mail.subject = (SubjectStart + site).left(MaxHeaderLength);
    mail.body = SubjectStart + site;
    mail.attachments = files;
    return mail;
}

} // namespace online::contribution
