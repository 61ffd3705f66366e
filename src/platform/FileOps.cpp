/*
 * File and folder helpers over Qt and POSIX calls: tests for files and folders, create, delete,
 * rename, copy, listing, whole-file reads and a lookup that ignores case. Two writers replace a
 * target without ever leaving it half-written. writeFileAtomic goes through QSaveFile.
 * writeFileAtomicUnsynced makes its own temporary beside the target with O_EXCL, fills it with
 * writeAll and renames it over the target, leaving durability to a later syncFolder on that
 * folder. The other functions report failure as false, -1 or an empty list; only the two writers
 * throw FileError.
 */
#include "platform/FileOps.h"

#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

namespace {

QString joinPath(const QString& dir, const QString& name)
{
    // For example, "/a/" and "x" give "/a/x", "/a" and "x" also give "/a/x", and an empty dir
    // gives the bare name.
    if (dir.isEmpty() || dir.endsWith(u'/'))
        return dir + name;
    return dir + u'/' + name;
}

// Creates a new file named path + "." + six random letters and digits, as
// QSaveFile names its temporary (so a name that fits for one fits for the
// other); returns the descriptor, or -1.
int createTemporaryBeside(const QByteArray& path, QByteArray& temporary)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Only EEXIST leads to another of the 100 tries; any other open error returns -1 at once, with
    // errno still set.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + '.';
        // The dot and six characters add seven bytes to the name, the allowance that
        // invalidNameReason keeps below MaxFileNameBytes.
        for (int i = 0; i < 6; ++i)
            temporary += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        // 0666 and O_EXCL: the umask decides the mode, and a name taken meanwhile is never reused.
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked, so the loop moves on by what was taken. EINTR
        // is retried, and a zero-byte write counts as failure so the loop cannot spin.
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

bool fileExists(const QString& path)
{
    const QFileInfo info(path);
    // A folder at the path counts as no file.
    return info.exists() && !info.isDir();
}

bool directoryExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool createDirectory(const QString& path)
{
    return !path.isEmpty() && QDir().mkdir(path);
}

bool deleteFile(const QString& path)
{
    // deleteFile refuses a folder and deleteDirectory refuses a file; rmdir removes only an empty
    // folder.
    return fileExists(path) && QFile::remove(path);
}

bool deleteDirectory(const QString& path)
{
    return directoryExists(path) && QDir().rmdir(path);
}

bool renameFile(const QString& from, const QString& to)
{
    // QDir::rename never replaces an existing target, as the program expects.
    return QFileInfo::exists(from) && QDir().rename(from, to);
}

bool copyFile(const QString& from, const QString& to)
{
    if (!fileExists(from))
        return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer;
    while (!source.atEnd()) {
        buffer = source.read(1 << 20);
        // A read error or a short write leaves the loop early; the check below then finds the
        // source not at its end.
        if (buffer.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (target.write(buffer) != buffer.size())
            break;
    }
    if (source.error() != QFileDevice::NoError || !source.atEnd()) {
        // Committing after cancelWriting drops the temporary and leaves any existing target as it
        // was.
        target.cancelWriting();
        target.commit();
        return false;
    }
    // Taken before close, while the source is still open.
    const QDateTime modified = source.fileTime(QFileDevice::FileModificationTime);
    source.close();
    if (!target.commit())
        return false;
    // Keep the modification time, as a shell copy does.
    QFile copied(to);
    // Failing to set the time is ignored; the copy still counts as done.
    if (copied.open(QIODevice::ReadWrite))
        copied.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}

QList<Entry> listDirectory(const QString& path)
{
    QList<Entry> entries;
    const QDir dir(path);
    if (path.isEmpty() || !dir.exists())
        return entries;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    entries.reserve(infos.size());
    for (const QFileInfo& info : infos) {
        Entry entry;
        entry.name = info.fileName();
        entry.isDirectory = info.isDir();
        entry.isReadOnly = !info.permission(QFileDevice::WriteOwner);
        entry.isHidden = entry.name.startsWith(u'.');
        entry.size = entry.isDirectory ? 0 : info.size();
        entry.modified = info.lastModified();
        entries.append(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        // Names equal but for case fall back to a case-sensitive compare, so "b", "a", "A" sort as
        // "A", "a", "b" and the order is fixed.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return entries;
}

void writeFileAtomic(const QString& path, const QByteArray& bytes, FileMode mode)
{
    QSaveFile file(path);
    // A folder at the path is refused before QSaveFile is opened on it.
    if (path.isEmpty() || directoryExists(path) || !file.open(QIODevice::WriteOnly))
        throw FileError::unableToWrite(path);
    // Set on the temporary file before a byte is written, so the secret is
    // never readable by others, not even for a moment.
    if (mode == FileMode::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        file.commit();
        throw FileError::unableToWrite(path);
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        throw FileError::unableToWrite(path);
    }
    if (!file.commit())
        throw FileError::unableToWrite(path);
}

void writeFileAtomicUnsynced(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty() || directoryExists(path))
        throw FileError::unableToWrite(path);
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int fd = createTemporaryBeside(target, temporary);
    if (fd < 0)
        throw FileError::unableToWrite(path);
    bool ok = writeAll(fd, bytes);
    struct stat existing {};
    // The mode is copied only from an existing regular file; a new file keeps 0666 less the umask
    // from open.
    if (ok && ::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    // The descriptor is always closed, and a failing close fails the write as well.
    ok = ::close(fd) == 0 && ok;
    // On any failure the temporary is unlinked, so no stray file stays behind and the target keeps
    // its old contents.
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        throw FileError::unableToWrite(path);
    }
}

bool syncFolder(const QString& dir)
{
    if (dir.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // syncfs flushes the files written into the folder along with its entries;
    // fsync of the folder at least keeps the names.
    const bool ok = ::syncfs(fd) == 0 || ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    // -1 keeps a missing file apart from an empty one, which gives 0.
    return info.exists() && !info.isDir() ? info.size() : -1;
}

bool readFile(const QString& path, QByteArray& bytes)
{
    // Cleared first, so a missing or unopenable file leaves bytes empty.
    bytes.clear();
    if (!fileExists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QString findFileIgnoringCase(const QString& dir, const QString& name)
{
    // The exact name is tried before any listing; among several case variants, the first in
    // listDirectory's sorted order wins.
    const QString exact = joinPath(dir, name);
    if (fileExists(exact))
        return exact;
    for (const Entry& entry : listDirectory(dir)) {
        if (!entry.isDirectory && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return joinPath(dir, entry.name);
    }
    // The exact path is returned even when absent, so a caller can create the file under that
    // name.
    return exact;
}

} // namespace platform::files
