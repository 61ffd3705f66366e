/*
 * Maps each default script kind to its file name and heading, reads and writes the copy in the
 * data folder, and reads the copy built into the program's resources. load and save work on
 * dataDir plus the file name, and turn any file failure into a FileError naming that path.
 * original decodes the embedded resource as CP1252 lines, and writeMissing uses it to fill in any
 * script file the data folder lacks.
 */
#include "engines/DefaultScripts.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/TextFile.h"

#include <QFile>

// The resources live in the static program library, whose initialiser the
// linker would drop unless something refers to it.
static void initDefaultScriptResources() {
    Q_INIT_RESOURCE(defaults);
}

namespace default_scripts {

QString fileName(DefaultScriptKind kind) {
    switch (kind) {
    case DefaultScriptKind::Ftp:
        return QStringLiteral("FTP_DEF_SCRIPT.SCP");
    case DefaultScriptKind::EmailNew:
        return QStringLiteral("EMAIL_DEF_SCRIPT_NEW.SCP");
    case DefaultScriptKind::EmailUpdate:
        // EmailUpdate breaks to the return after the switch, so a value outside the three
        // enumerators also gets the update file name.
        break;
    }
    return QStringLiteral("EMAIL_DEF_SCRIPT_UPDATE.SCP");
}

QString path(const QString& dataDir, DefaultScriptKind kind) {
    return dataDir + fileName(kind);
}

QString heading(DefaultScriptKind kind) {
    switch (kind) {
    case DefaultScriptKind::Ftp:
        return QStringLiteral("Default FTP Script");
    case DefaultScriptKind::EmailNew:
        return QStringLiteral("Default NEW EMAIL Script");
    case DefaultScriptKind::EmailUpdate:
        break;
    }
    return QStringLiteral("Default UPDATE EMAIL Script");
}

QStringList load(const QString& dataDir, DefaultScriptKind kind) {
    const QString file = path(dataDir, kind);
    QStringList lines;
    // A false result, whether the file is missing or unreadable, becomes cannotOpen with the full
    // path.
    if (!platform::text::readLinesIfExists(file, lines))
        throw platform::FileError::cannotOpen(file);
    return lines;
}

void save(const QString& dataDir, DefaultScriptKind kind, const QStringList& lines) {
    const QString file = path(dataDir, kind);
    try {
        platform::text::writeLines(file, lines);
    } catch (const platform::FileError&) {
        throw platform::FileError::cannotCreate(file);
    }
}

QStringList original(DefaultScriptKind kind) {
    initDefaultScriptResources();
    QFile resource(QStringLiteral(":/defaults/") + fileName(kind));
    // A resource that cannot be opened gives an empty list, which writeMissing then skips.
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    return platform::text::splitLines(platform::text::fromCp1252(resource.readAll()));
}

void writeMissing(const QString& dataDir) {
    for (const DefaultScriptKind kind :
         {DefaultScriptKind::Ftp, DefaultScriptKind::EmailNew, DefaultScriptKind::EmailUpdate}) {
        const QString file = path(dataDir, kind);
        // An existing file is kept as it is, even when the user has emptied it.
        if (QFile::exists(file))
            continue;
        const QStringList lines = original(kind);
        if (lines.isEmpty())
            continue;
        try {
            platform::text::writeLines(file, lines);
        } catch (const platform::FileError&) {
            // A read-only data folder: the editor reports the missing file later.
        }
    }
}

} // namespace default_scripts
