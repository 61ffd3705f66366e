/*
 * Moves the files an update archive unpacked into the updates folder to their places in the sites
 * and category folders, then empties the updates folder. copyUnpackedFiles takes the list of names
 * once, before any copy, routes each name with targetOf, and stops at the first failed copy.
 */
#include "DataUpdate.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"

namespace online {

namespace files = platform::files;

Target targetOf(const QString& name) {
    // Both checks are case-sensitive: "x Cat1.cat" goes to Cat, but "x.CAT" goes to Sites.
    if (name.contains(ArchiveName))
        return Target::Skip;
    return name.contains(QLatin1String(".cat")) ? Target::Cat : Target::Sites;
}

namespace {

void copyInto(const QString& from, const QString& folder, const QString& name) {
    // "sites.dat" in the archive replaces the "Sites.dat" already there, as
    // one file, instead of landing beside it.
    const QString target = files::findFileIgnoringCase(folder, name);
    // copyFile's false result becomes a FileError naming the target path.
    if (!files::copyFile(from, target))
        throw platform::FileError::unableToWrite(target);
}

} // namespace

void copyUnpackedFiles(const CopyFolders& folders, const std::function<void(const QString&)>& status) {
    QStringList unpacked;
    for (const files::Entry& entry : files::listDirectory(folders.updates))
        if (!entry.isDirectory)
            unpacked << entry.name;

    // The maker's list is looked up without regard to case and copied before any other file.
    const QString makerList = files::findFileIgnoringCase(folders.updates, MakerListName);
    if (files::fileExists(makerList)) {
        status(QStringLiteral("Copying Sites.Dat..."));
        copyInto(makerList, folders.sites, MakerListName);
    }
    // Site files before category files; a name containing the archive's name is never copied.
    for (const QString& name : unpacked) {
        if (targetOf(name) != Target::Sites)
            continue;
        status(QStringLiteral("Copying ") + name);
        copyInto(folders.updates + name, folders.sites, name);
    }
    for (const QString& name : unpacked) {
        if (targetOf(name) != Target::Cat)
            continue;
        status(QStringLiteral("Copying ") + name);
        copyInto(folders.updates + name, folders.cat, name);
    }
    status(QStringLiteral("Cleaning UpDate Directory..."));
    // Reached only when every copy succeeded: a throw above leaves the unpacked files in place.
    emptyFolder(folders.updates);
}

void emptyFolder(const QString& folder) {
    for (const files::Entry& entry : files::listDirectory(folder))
        if (!entry.isDirectory)
            files::deleteFile(folder + entry.name);
}

} // namespace online
