/*
 * Exercises the platform file helpers against real files in a scratch folder made by
 * TempProgramDir: atomic writes, synced and unsynced, with their error messages, directory
 * listing, copying, case-blind lookup, basic file and folder calls, and the rule that decides
 * which names may become file names. Each test builds its own TempProgramDir, so no state is
 * carried from one test to the next. Many tests finish by listing the folder, which is how they
 * prove that an atomic write left no temporary file behind. The last test ties the name rule to
 * the file system by writing and replacing the longest accepted names.
 */
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/FileNames.h"

#include "TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform;

namespace {

// Collects the entry names in the order listDirectory returned them, so a comparison with a
// QStringList also checks the sort order.
QStringList names(const QList<files::Entry>& entries)
{
    QStringList result;
    for (const files::Entry& e : entries)
        result.append(e.name);
    return result;
}

// Returns the FileError message from an atomic write of "data", or an empty string when the write
// succeeds, so tables of paths can compare errors as plain strings.
QString writeErrorOf(const QString& path)
{
    try {
        files::writeFileAtomic(path, "data");
    } catch (const FileError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(FileOps, AtomicWriteReplacesAndLeavesNoTemporaryFile)
{
    TempProgramDir dir;
    const QString path = dir.file(QStringLiteral("settings.dat"));
    // A longer file and then an empty one replace the first, so the empty write must leave zero
    // bytes and none of the old contents.
    files::writeFileAtomic(path, "first");
    files::writeFileAtomic(path, "second, longer");
    files::writeFileAtomic(path, QByteArray());
    EXPECT_EQ(dir.read(QStringLiteral("settings.dat")), QByteArray());
    files::writeFileAtomic(path, "last");
    EXPECT_EQ(dir.read(QStringLiteral("settings.dat")), QByteArray("last"));
    // Only the target remains after four writes, so no temporary file was left beside it.
    EXPECT_EQ(names(files::listDirectory(dir.path())), QStringList{QStringLiteral("settings.dat")});
}

TEST(FileOps, AtomicWriteFailureThrowsWithTheTargetPath)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("plain"), "x");
    QDir().mkdir(dir.file(QStringLiteral("folder")));
    // Each path fails at a different point: the parent folder is absent, the parent is a plain
    // file, or the target itself is a folder.
    const QString cases[] = {
        dir.file(QStringLiteral("missing/a.dat")),  // no parent folder
        dir.file(QStringLiteral("plain/a.dat")),    // parent is a file
        dir.file(QStringLiteral("folder")),         // target is a folder
    };
    for (const QString& path : cases)
        EXPECT_EQ(writeErrorOf(path), QStringLiteral("Unable to write to ") + path);
    // The folder holds just what the test made before the failures, so no failed write left a
    // temporary file.
    EXPECT_EQ(names(files::listDirectory(dir.path())), (QStringList{QStringLiteral("folder"), QStringLiteral("plain")}));
    EXPECT_TRUE(files::listDirectory(dir.file(QStringLiteral("folder"))).isEmpty());
}

// The unsynced write replaces a file just as the synced one does and fails on
// the same paths with the same error, leaving no temporary file behind.
TEST(FileOps, UnsyncedAtomicWriteReplacesAndFailsLikeTheSyncedOne)
{
    TempProgramDir dir;
    const QString path = dir.file(QStringLiteral("page.htm"));
    // Each pass replaces the previous contents, shrinking to zero bytes and growing back again.
    for (const QByteArray& bytes :
         {QByteArray("first"), QByteArray("second, longer"), QByteArray(), QByteArray("last")}) {
        files::writeFileAtomicUnsynced(path, bytes);
        EXPECT_EQ(dir.read(QStringLiteral("page.htm")), bytes);
    }
    // A new file gets the mode the synced write would give it, a replaced one keeps its own.
    files::writeFileAtomic(dir.file(QStringLiteral("synced.htm")), "x");
    EXPECT_EQ(QFile::permissions(path), QFile::permissions(dir.file(QStringLiteral("synced.htm"))));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly));
    files::writeFileAtomicUnsynced(path, "again");
    // The mask keeps the owner, group and other permission flags and drops Qt's user flags.
    const int ownerGroupOther = 0x7077; // the "user" bits depend on who runs the test
    // After the replacement the file still has owner read and write only, so the unsynced write
    // kept the mode set on the old file.
    EXPECT_EQ(QFile::permissions(path).toInt() & ownerGroupOther, ownerOnly.toInt());
    EXPECT_EQ(dir.read(QStringLiteral("page.htm")), QByteArray("again"));
    // Removed so that the listing below checks only for leftovers of the unsynced writes.
    QFile::remove(dir.file(QStringLiteral("synced.htm")));
    EXPECT_EQ(names(files::listDirectory(dir.path())), QStringList{QStringLiteral("page.htm")});

    dir.write(QStringLiteral("plain"), "x");
    QDir().mkdir(dir.file(QStringLiteral("folder")));
    const QString cases[] = {
        dir.file(QStringLiteral("missing/a.htm")),  // no parent folder
        dir.file(QStringLiteral("plain/a.htm")),    // parent is a file
        dir.file(QStringLiteral("folder")),         // target is a folder
        QString(),
    };
    for (const QString& target : cases) {
        try {
            files::writeFileAtomicUnsynced(target, "data");
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const FileError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + target);
            // Both writes must produce the same message for the same bad path.
            EXPECT_EQ(e.message(), writeErrorOf(target));
        }
    }
    // page.htm is the only addition to what the test created, so the failed writes left nothing
    // behind.
    EXPECT_EQ(names(files::listDirectory(dir.path())),
              (QStringList{QStringLiteral("folder"), QStringLiteral("page.htm"), QStringLiteral("plain")}));
    EXPECT_TRUE(files::listDirectory(dir.file(QStringLiteral("folder"))).isEmpty());

    // syncFolder reports true for existing folders and false for a missing path, a plain file and
    // an empty path.
    EXPECT_TRUE(files::syncFolder(dir.path()));
    EXPECT_TRUE(files::syncFolder(dir.file(QStringLiteral("folder"))));
    EXPECT_FALSE(files::syncFolder(dir.file(QStringLiteral("missing"))));
    EXPECT_FALSE(files::syncFolder(dir.file(QStringLiteral("plain"))));
    EXPECT_FALSE(files::syncFolder(QString()));
}

TEST(FileOps, ListsEntriesWithAttributesSortedByName)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("b.txt"), "12345");
    dir.write(QStringLiteral("A.txt"), "");
    dir.write(QStringLiteral(".hidden"), "h");
    // Writing this creates the folder c; its inner file must not appear, so the listing does not
    // descend into subfolders.
    dir.write(QStringLiteral("c/inner.txt"), "not listed");
    dir.write(QStringLiteral("ro.txt"), "r");
    // Only read flags are set, so the entry must report itself read-only.
    QFile::setPermissions(dir.file(QStringLiteral("ro.txt")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);

    const QList<files::Entry> entries = files::listDirectory(dir.path());
    // The expected order is the same under a byte-wise and under a case-blind comparison, so it
    // shows sorting by name without settling which of the two is used.
    ASSERT_EQ(names(entries), (QStringList{QStringLiteral(".hidden"), QStringLiteral("A.txt"), QStringLiteral("b.txt"),
                                           QStringLiteral("c"), QStringLiteral("ro.txt")}));
    EXPECT_TRUE(entries[0].isHidden);
    EXPECT_FALSE(entries[1].isHidden);
    EXPECT_EQ(entries[2].size, 5);
    EXPECT_FALSE(entries[2].isDirectory);
    EXPECT_TRUE(entries[3].isDirectory);
    EXPECT_FALSE(entries[2].isReadOnly);
    EXPECT_TRUE(entries[4].isReadOnly);
    EXPECT_EQ(entries[2].modified, QFileInfo(dir.file(QStringLiteral("b.txt"))).lastModified());

    // A path without the trailing "/" lists the same; a missing folder lists nothing.
    EXPECT_EQ(files::listDirectory(dir.file(QStringLiteral("c"))).size(), 1);
    EXPECT_TRUE(files::listDirectory(dir.file(QStringLiteral("none/"))).isEmpty());
}

TEST(FileOps, CopyReplacesTheTargetAndKeepsTheModificationTime)
{
    TempProgramDir dir;
    // 3 << 20 is 3,145,728 bytes of 'z', plus the three of "end", 3,145,731 in all, the size
    // checked again at the end.
    dir.write(QStringLiteral("src.zip"), QByteArray(3 << 20, 'z') + "end");
    dir.write(QStringLiteral("dst.zip"), "old contents");
    const QString src = dir.file(QStringLiteral("src.zip"));
    const QString dst = dir.file(QStringLiteral("dst.zip"));
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Three days in the past, so a copy stamped with the current time would fail the check
        // below.
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(files::copyFile(src, dst));
    EXPECT_EQ(dir.read(QStringLiteral("dst.zip")), dir.read(QStringLiteral("src.zip")));
    // Allows up to one second between the copied time and the stamp.
    EXPECT_LE(qAbs(QFileInfo(dst).lastModified().msecsTo(stamp)), 1000);
    // Just the source and target remain, so the copy left no temporary file.
    EXPECT_EQ(files::listDirectory(dir.path()).size(), 2);

    // Neither a missing source nor a missing target folder may touch the existing target, whose
    // size stays 3,145,731 bytes.
    EXPECT_FALSE(files::copyFile(dir.file(QStringLiteral("missing")), dst));
    EXPECT_FALSE(files::copyFile(src, dir.file(QStringLiteral("no/dst.zip"))));
    EXPECT_EQ(dir.read(QStringLiteral("dst.zip")).size(), (3 << 20) + 3);
}

TEST(FileOps, FindsAFileWithoutRegardToCase)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("Sites.dat"), "x");
    dir.write(QStringLiteral("a.txt"), "x");
    dir.write(QStringLiteral("A.TXT"), "x");
    dir.write(QStringLiteral("Folder.dat/f"), "x");
    const QString d = dir.path();
    const struct {
        QString dir;
        QString name;
        QString expected;
    } cases[] = {
        {d, QStringLiteral("sites.dat"), d + QStringLiteral("Sites.dat")},
        {d, QStringLiteral("SITES.DAT"), d + QStringLiteral("Sites.dat")},
        {d, QStringLiteral("Sites.dat"), d + QStringLiteral("Sites.dat")},
        {d, QStringLiteral("A.TXT"), d + QStringLiteral("A.TXT")},  // the exact name first
        {d, QStringLiteral("a.txt"), d + QStringLiteral("a.txt")},
        {d, QStringLiteral("new.dat"), d + QStringLiteral("new.dat")},
        {d, QStringLiteral("folder.dat"), d + QStringLiteral("folder.dat")},  // folders are not files
        {d.chopped(1), QStringLiteral("sites.DAT"), d + QStringLiteral("Sites.dat")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::findFileIgnoringCase(c.dir, c.name), c.expected) << c.name.toStdString();
}

TEST(FileOps, FolderAndFileOperations)
{
    TempProgramDir dir;
    const QString sub = dir.file(QStringLiteral("sites/"));
    EXPECT_TRUE(files::createDirectory(sub));
    EXPECT_FALSE(files::createDirectory(sub));                                 // exists
    EXPECT_FALSE(files::createDirectory(dir.file(QStringLiteral("x/y/"))));  // one level only
    // directoryExists and fileExists tell folders and files apart: each is false for the other
    // kind.
    EXPECT_TRUE(files::directoryExists(sub));
    EXPECT_FALSE(files::fileExists(sub));

    dir.write(QStringLiteral("sites/a.ini"), "a");
    dir.write(QStringLiteral("sites/b.ini"), "b");
    const QString a = sub + QStringLiteral("a.ini");
    const QString b = sub + QStringLiteral("b.ini");
    EXPECT_TRUE(files::fileExists(a));
    EXPECT_FALSE(files::directoryExists(a));
    EXPECT_FALSE(files::renameFile(a, b));  // never replaces
    // The refused rename left b.ini untouched.
    EXPECT_EQ(dir.read(QStringLiteral("sites/b.ini")), QByteArray("b"));
    EXPECT_FALSE(files::deleteDirectory(sub));  // not empty
    EXPECT_FALSE(files::deleteFile(sub));
    EXPECT_TRUE(files::deleteFile(b));
    // With b.ini gone the rename succeeds, and a.ini no longer exists afterwards, so deleting it
    // fails.
    EXPECT_TRUE(files::renameFile(a, b));
    EXPECT_EQ(dir.read(QStringLiteral("sites/b.ini")), QByteArray("a"));
    EXPECT_FALSE(files::deleteFile(a));

    QByteArray bytes;
    EXPECT_TRUE(files::readFile(b, bytes));
    EXPECT_EQ(bytes, QByteArray("a"));
    // Reads of a missing file and of a folder report false; the buffer's contents after a failure
    // are not checked.
    EXPECT_FALSE(files::readFile(a, bytes));
    EXPECT_FALSE(files::readFile(sub, bytes));

    EXPECT_TRUE(files::deleteFile(b));
    EXPECT_TRUE(files::deleteDirectory(sub));
    EXPECT_FALSE(files::directoryExists(sub));
}

TEST(NameRule, RefusesNamesThatCannotBecomeFileNames)
{
    using files::NameKind;
    // Reasons are matched by substring only, so a reason's wording may change as long as the
    // fragment stays.
    const struct {
        const char* name;  // UTF-8
        NameKind kind;
        const char* refusedFor;  // a part of the reason; nullptr: accepted
    } cases[] = {
        {"Acme Inc.", NameKind::Company, nullptr},
        {"...x", NameKind::Application, nullptr},
        {"\xe2\x82\xac-Tool \xc3\xa9t\xc3\xa9", NameKind::Application, nullptr},  // "€" and "é" are Windows-1252
        {"", NameKind::Site, nullptr},
        {"a/b", NameKind::Company, "\"/\""},
        {"a\\b", NameKind::Site, "\"/\""},
        {".", NameKind::Application, "cannot be used"},
        {"..", NameKind::ShortName, "cannot be used"},
        {"tab\there", NameKind::Company, "control"},
        {"c1\xc2\x81", NameKind::Company, "control"},  // U+0081: a byte 1252 leaves undefined
        {"\xc5\x81\xc3\xb3\x64\xc5\xba", NameKind::Company, "\"\xc5\x81\""},  // "Łódź"
        {"\xd0\x9f\xd1\x80\xd0\xbe", NameKind::Application, "\"\xd0\x9f\""},  // Cyrillic
        {"ab\xe8\xbd\xaf\xe4\xbb\xb6", NameKind::Site, "\"\xe8\xbd\xaf\""},    // CJK
        {"a\xf0\x9f\x98\x80", NameKind::ShortName, "\"\xf0\x9f\x98\x80\""},   // outside the BMP, whole
        {"A\xc2\xb1\x42", NameKind::Site, "separates the fields"},             // "±"
        {"A\xc2\xb1\x42", NameKind::Company, nullptr},
        {"A\xc2\xb1\x42", NameKind::Application, nullptr},
    };
    for (const auto& c : cases) {
        const QString reason = files::invalidNameReason(QString::fromUtf8(c.name), c.kind);
        if (c.refusedFor)
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.refusedFor))) << c.name << ": " << reason.toStdString();
        else
            EXPECT_TRUE(reason.isEmpty()) << c.name << ": " << reason.toStdString();
    }
}

// The longest name the rule takes can be written, and replaced, under each
// of the names made from it; one byte more could not be replaced, as the
// atomic write then goes through a temporary name that is longer still.
TEST(NameRule, TheLongestNameFitsTheFileSystemExactly)
{
    using files::NameKind;
    TempProgramDir dir;
    const struct {
        NameKind kind;
        QStringList suffixes;  // the file names made from a name of this kind, longest first
    } kinds[] = {
        {NameKind::Company, {QStringLiteral(" Apps.dat"), QStringLiteral(".dat")}},
        {NameKind::Application,
         {QStringLiteral("_SITES.dat"), QStringLiteral(".dat"), QStringLiteral(".lds"), QStringLiteral(".nts")}},
        {NameKind::Site,
         {QStringLiteral(" EMAIL_UPDATE.scp"), QStringLiteral(" HTTP_UPDATE.scp"), QStringLiteral(" Cat1.cat"),
          QStringLiteral(".ini")}},
        {NameKind::ShortName, {QStringLiteral(".zip")}},
    };
    for (const auto& k : kinds) {
        QString name = QStringLiteral("n");
        // Grows the name one character at a time while one more would still be accepted, stopping
        // at 1000 characters, so name ends as the longest accepted run of n.
        while (files::invalidNameReason(name + u'n', k.kind).isEmpty() && name.size() < 1000)
            name += u'n';
        const QString longer = name + u'n';
        EXPECT_TRUE(files::invalidNameReason(longer, k.kind).contains(QLatin1String("too long")));
        for (const QString& suffix : k.suffixes) {
            // The first pass creates the file and the second replaces it, which goes through a
            // temporary name.
            for (int replace = 0; replace < 2; ++replace)
                EXPECT_EQ(writeErrorOf(dir.file(name + suffix)), QString()) << name.size() << suffix.toStdString();
            // Removes the file so each suffix starts from a folder without it.
            EXPECT_TRUE(QFile::remove(dir.file(name + suffix)));
        }
        // The first write of the longer name is not checked, since creating it may succeed; only
        // the second, a replacement, must fail.
        writeErrorOf(dir.file(longer + k.suffixes.first()));
        EXPECT_NE(writeErrorOf(dir.file(longer + k.suffixes.first())), QString()) << longer.size();

        // The limit counts bytes of the file name, not characters.
        const QString wide = QString(name.size() / 2, QChar(0xE9)) + name.right(name.size() % 2);
        EXPECT_EQ(files::invalidNameReason(wide, k.kind), QString());
        for (int replace = 0; replace < 2; ++replace)
            EXPECT_EQ(writeErrorOf(dir.file(wide + k.suffixes.first())), QString());
        // One more é adds two bytes and must be refused.
        EXPECT_FALSE(files::invalidNameReason(wide + QChar(0xE9), k.kind).isEmpty());
    }
}
