/*
 * Works out the program folder from the environment and creates it on demand; the last folder is
 * made directly with mode 0700, while QDir makes the folders above it with the usual mode.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

QString programFolder()
{
    QString dir = qEnvironmentVariable("POSTRIX_HOME");
    if (dir.isEmpty()) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty())
            data = QDir::homePath() + QStringLiteral("/.local/share");
        dir = data + QStringLiteral("/postrix");
    }
    // A relative $POSTRIX_HOME is resolved against the working directory: "data" started in
    // /home/u gives "/home/u/data/".
    dir = QDir(dir).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool createProgramFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty())
        return false;
    if (QFileInfo(clean).isDir())
        return true;
    QDir().mkpath(QFileInfo(clean).absolutePath());
    // Created with its mode at once: no moment in which others may look in.
    ::mkdir(QFile::encodeName(clean).constData(), S_IRWXU);
    // The results of mkpath and mkdir are not checked; only whether a folder stands there now
    // decides the result.
    return QFileInfo(clean).isDir();
}

} // namespace platform
