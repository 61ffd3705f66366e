#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The plain steps of the data file update: which folder an unpacked file goes
// to, the copy of the unpacked files in their order, and the emptying of the
// updates folder.
namespace online {

inline const QString ArchiveName = QStringLiteral("pxsites.zip");
inline const QString MakerListName = QStringLiteral("Sites.dat");

// Bounds on what one update archive may unpack to: the maker's library is a
// few thousand small files, so anything far beyond is broken or hostile.
inline constexpr qint64 MaxUnpackedBytes = qint64(512) << 20;
inline constexpr int MaxUnpackedFiles = 50000;

enum class Target { Sites, Cat, Skip };

// "pxsites.zip" in the name: the archive itself; ".cat" (lower case) in the
// name: a category file; anything else: an engine file or a site list.
Target targetOf(const QString& name);

struct CopyFolders {
    QString updates;
    QString sites;
    QString cat;
};

// Copies the unpacked files of folders.updates: "Sites.dat" first, then every
// other file but the archive and the category files to folders.sites, then
// the category files to folders.cat; a target is found without regard to case
// and replaced atomically. status(text) is called before each step ("Copying
// Sites.Dat...", "Copying " + name, "Cleaning UpDate Directory..."), and the
// updates folder is emptied at the end. Throws FileError "Unable to write to
// %s" with the target when a copy fails; the files copied before stay whole.
void copyUnpackedFiles(const CopyFolders& folders, const std::function<void(const QString&)>& status);

// Deletes every file (not folder) of folder; failures are ignored.
void emptyFolder(const QString& folder);

} // namespace online
