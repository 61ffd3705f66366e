/*
 * Helpers the company and application pages share for new names. askNewName loops the entry dialog
 * until the caller's check accepts a name or the user gives up. fileNameAccepted is such a check,
 * reporting why a name is refused. ensureWritableName guards the write itself by throwing
 * FileError.
 */
#include "NameEntry.h"

#include "ProfileRules.h"
#include "platform/Dialogs.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/FileNames.h"
#include "platform/TSiteEntryFrm.h"
#include "platform/TextHelpers.h"

#include <QLineEdit>

namespace profiles {

QString askNewName(platform::Dialogs& dialogs, QWidget* parent, const QString& caption, const std::function<bool(const QString&)>& accepted) {
    TSiteEntryFrm form(parent);
    form.setWindowTitle(caption);
    for (;;) {
        form.Edit1->clear();
        // Cancel returns an empty text, the same as an empty entry, so callers only test isEmpty.
        if (dialogs.runModal(form) != QDialog::Accepted)
            return {};
        QString name = form.Edit1->text();
        // Trimmed before the comparison: "  Acme" is the company "Acme", and
        // taking it as new would clear the profile of the existing one.
        TrimLeadingSpaces(name);
        if (name.isEmpty())
            return {};
        if (accepted(name))
            return name;
    }
}

bool fileNameAccepted(platform::Dialogs& dialogs, const QString& title, const QString& name,
                      platform::files::NameKind kind) {
    QString reason = platform::files::invalidNameReason(name, kind);
    // The platform file-name rules come first; only a legal company or application name is then
    // tested against the reserved names.
    if (reason.isEmpty() &&
        (kind == platform::files::NameKind::Company || kind == platform::files::NameKind::Application))
        reason = profiles::reservedNameReason(name, kind == platform::files::NameKind::Company);
    if (reason.isEmpty())
        return true;
    dialogs.errorDialog(title, reason, QString());
    return false;
}

void ensureWritableName(const QString& name, platform::files::NameKind kind, const QString& path) {
    if (!platform::files::invalidNameReason(name, kind).isEmpty())
        throw platform::FileError::unableToWrite(path);
}

} // namespace profiles
