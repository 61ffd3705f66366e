#include "RunOutcomes.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/TextFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace selection {

namespace {

const QChar Separator(0xB1);

QByteArray fileBytes(const QList<QPair<QString, QString>>& lines) {
    QStringList text;
    for (const auto& [site, outcome] : lines)
        text << site + Separator + outcome;
    return platform::text::toCp1252(platform::text::joinLines(text));
}

} // namespace

QString outcomesPath(const QString& dataDir, const QString& app) {
    return dataDir + app + QStringLiteral("_SITES.run");
}

RunOutcomes::~RunOutcomes() {
    close();
}

void RunOutcomes::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void RunOutcomes::begin(const QString& path) {
    close();
    path_ = path;
    lines_.clear();
    // Kept open for the run and rewritten in place: a new file for each of
    // the two writes a site makes (an atomic replacement) cost more than
    // sending the site. One write() of the whole text leaves the file whole
    // when the program dies, and the run syncs the file system at its end.
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        throw platform::FileError::cannotCreate(path);
    fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw platform::FileError::cannotCreate(path);
}

void RunOutcomes::set(const QString& site, const QString& outcome) {
    if (path_.isEmpty())
        return;
    auto it = std::find_if(lines_.begin(), lines_.end(), [&](const auto& line) { return line.first == site; });
    if (it == lines_.end())
        lines_.append({site, outcome});
    else
        it->second = outcome;
    const QByteArray bytes = fileBytes(lines_);
    if (fd_ < 0 || ::pwrite(fd_, bytes.constData(), size_t(bytes.size()), 0) != bytes.size() ||
        ::ftruncate(fd_, bytes.size()) != 0)
        throw platform::FileError::cannotCreate(path_);
}

QStringList failedSites(const QString& path) {
    QStringList lines;
    if (!platform::text::readLinesIfExists(path, lines))
        return {};
    QStringList failed;
    for (const QString& line : lines) {
        const QStringList fields = line.split(Separator);
        if (fields.size() != 2 || fields[0].isEmpty())
            continue;
        if (fields[1] == Failed || fields[1] == Posting)
            failed << fields[0];
    }
    return failed;
}

} // namespace selection
