#include "HelpFile.h"

#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString ShippedGuide = QStringLiteral("help/") + HelpFileName;

bool sameFolder(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString shippedDataDir() {
    const QString appDir = QCoreApplication::applicationDirPath();
    if (appDir.isEmpty())
        return {};
    // Relative to the executable, so that any prefix works, a temporary one included.
    const QString installed =
        QDir::cleanPath(appDir + QStringLiteral("/../") + QStringLiteral(POSTRIX_INSTALL_DATA_SUBDIR)) +
        QLatin1Char('/');
    if (QFileInfo(installed + ShippedGuide).isFile())
        return installed;
    if (sameFolder(appDir, QStringLiteral(POSTRIX_BUILD_DIR)))
        return QStringLiteral(POSTRIX_SOURCE_DATA_DIR);
    return {};
}

QString helpFilePath(const QString& programDir) {
    const QString shipped = shippedDataDir();
    if (!shipped.isEmpty() && QFileInfo(shipped + ShippedGuide).isFile())
        return shipped + ShippedGuide;
    return programDir + HelpFileName;
}

void writeHelpFileIfMissing(const QString& programDir)
{
    // With a shipped guide the user's folder holds only the user's files.
    const QString path = programDir + HelpFileName;
    if (helpFilePath(programDir) != path || platform::files::fileExists(path))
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

QString guideUrl(const QString& guideFile, int context) {
    // A "#", "%" or "?" in the folder's name is part of the path, not of the URL's syntax.
    QUrl url = QUrl::fromLocalFile(guideFile);
    if (context > 0)
        url.setFragment(QStringLiteral("context-%1").arg(context));
    return url.toString(QUrl::FullyEncoded);
}

QString helpUrl(const QString& programDir, int context) {
    return guideUrl(helpFilePath(programDir), context);
}
