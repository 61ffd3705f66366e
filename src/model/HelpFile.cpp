#include "HelpFile.h"

#include "platform/FileOps.h"

#include <QFile>
#include <QUrl>

void writeHelpFileIfMissing(const QString& programDir)
{
    const QString path = programDir + HelpFileName;
    if (platform::files::fileExists(path))
        return;
    QFile resource(QStringLiteral(":/help/Postrix.html"));
    if (!resource.open(QIODevice::ReadOnly))
        return;
    try {
        platform::files::writeFileAtomic(path, resource.readAll());
    } catch (...) {
        // A read-only program folder: help opens from nowhere, nothing else suffers.
    }
}

QString helpUrl(const QString& programDir, int context)
{
    // A "#", "%" or "?" in the folder's name is part of the path, not of the URL's syntax.
    QUrl url = QUrl::fromLocalFile(programDir + HelpFileName);
    if (context > 0)
        url.setFragment(QStringLiteral("context-%1").arg(context));
    return url.toString(QUrl::FullyEncoded);
}
