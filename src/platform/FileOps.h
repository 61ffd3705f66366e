#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// File and folder operations of the program. Paths are plain absolute paths;
// folder paths may end in "/".
namespace platform::files {

bool fileExists(const QString& path);       // a file (not a folder)
bool directoryExists(const QString& path);
// Creates one folder level (the parent must exist); false on failure.
bool createDirectory(const QString& path);
bool deleteFile(const QString& path);
bool deleteDirectory(const QString& path);  // an empty folder
bool renameFile(const QString& from, const QString& to);
// Copies, replacing the target (through a temporary file); false on failure.
bool copyFile(const QString& from, const QString& to);

struct Entry {
    QString name;         // bare name, no folder
    bool isDirectory = false;
    bool isReadOnly = false;
    bool isHidden = false;
    qint64 size = 0;
    QDateTime modified;
};
// Every entry of a folder but "." and "..", sorted by name; empty when missing.
QList<Entry> listDirectory(const QString& path);

enum class FileMode {
    Default,   // a new file as the umask allows, a replaced one keeps its mode
    OwnerOnly, // 0600, for files that hold a password
};

// Writes bytes to a temporary file in the same folder and renames it over the
// target, so a crash never leaves a half-written file. Throws FileError
// "Unable to write to %s" with the target path on failure.
void writeFileAtomic(const QString& path, const QByteArray& bytes, FileMode mode = FileMode::Default);
// The same replacement, never half-written, but without syncing the file to
// disk: for files written many at a time and made durable together with
// syncFolder(). A new file gets the mode the umask allows, a replaced one
// keeps its mode. Throws FileError "Unable to write to %s" on failure.
void writeFileAtomicUnsynced(const QString& path, const QByteArray& bytes);
// Makes everything written into the folder durable, with one sync of its file
// system (of the folder alone where that cannot be done); false on failure.
bool syncFolder(const QString& dir);
// The size of a file in bytes; -1 when it is no file.
qint64 fileSize(const QString& path);
// Reads the whole file; false when it does not exist or cannot be read.
bool readFile(const QString& path, QByteArray& bytes);

// Finds an existing file in dir whose name equals name without regard to
// case; returns its full path, or dir + name when none exists.
QString findFileIgnoringCase(const QString& dir, const QString& name);

} // namespace platform::files
