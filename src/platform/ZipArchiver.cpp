/*
 * Creates and updates zip archives and extracts them with libzip, reporting each step through
 * message(), fileStarted(), fileProgress() and batchFinished(). addFiles checks every source file
 * first, queues each under its bare name with deflate level 9, and lets zip_close do the reading
 * and compressing while a progress callback scales libzip's fraction to bytes. extractAll walks
 * entries in index order, filters each through bareEntryName, nonFileReason, the encryption and
 * name-length checks, then streams it into a temporary file in the target folder and renames it
 * into place. Every return of both methods emits batchFinished, failures included.
 */
#include "platform/ZipArchiver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

QString zipErrorText(int code) {
    // A libzip error is built only to turn zip_open's numeric code into text, and released before
    // returning.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString archiveErrorText(zip_t* archive) {
    // Reads the archive's latest error, so the callers take the text before zip_discard frees the
    // archive.
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

// The name an entry is extracted under, or an empty string when the entry
// must be skipped (reason says why).
QString bareEntryName(const QByteArray& raw, const QString& name, QString& reason) {
    // Checked on the stored bytes: decoded as code page 437, control bytes
    // would have become printable symbols.
    for (const char byte : raw) {
        // Any stored byte below 0x20, or 0x7F, rejects the entry at once.
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f) {
            reason = QStringLiteral("control character in name");
            return {};
        }
    }
    // The decoded name is checked too, which catches controls that come from multibyte UTF-8 such
    // as U+0085.
    for (const QChar ch : name) {
        if (ch.category() == QChar::Other_Control) {
            reason = QStringLiteral("control character in name");
            return {};
        }
    }
    // A trailing separator of either kind marks a folder entry.
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
        reason = QStringLiteral("folder");
        return {};
    }
    // Everything after the last separator of either kind is kept; cut is -1 without one. E.g.
    // "docs\\a.txt" gives "a.txt", and "x/.." gives "..", which is rejected next.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString bare = name.mid(cut + 1);
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String("..")) {
        reason = QStringLiteral("no file name");
        return {};
    }
    return bare;
}

// Folders, links, devices and the like carry their type in the external
// attributes: Unix mode in the high half, or the DOS folder bit.
QString nonFileReason(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // When the attributes cannot be read, the entry is taken as a plain file.
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return {};
    if (opsys == ZIP_OPSYS_UNIX || opsys == ZIP_OPSYS_OS_X) {
        // The file-type bits of the Unix mode: 0120000 link, 0040000 directory, 0100000 regular; a
        // zero type is accepted as well.
        const zip_uint32_t type = (attributes >> 16) & 0170000u;
        if (type == 0120000u)
            return QStringLiteral("link");
        if (type == 0040000u)
            return QStringLiteral("folder");
        if (type != 0 && type != 0100000u)
            return QStringLiteral("not a plain file");
    }
    // Checked for every system, Unix ones with a plain type included.
    if (attributes & 0x10u)
        return QStringLiteral("folder");
    return {};
}

// Lives on addFiles's stack; the callback runs only inside zip_close, which returns before this
// state goes out of scope.
struct ProgressState {
    ZipArchiver* archiver;
    qint64 total;
};

} // namespace

ZipArchiver::ZipArchiver(QObject* parent) : QObject(parent) {}

ZipResult ZipArchiver::addFile(const QString& archivePath, const QString& filePath) {
    return addFiles(archivePath, QStringList{filePath});
}

ZipResult ZipArchiver::addFiles(const QString& archivePath, const QStringList& filePaths) {
    ZipResult result;
    // Every failure resets written to 0, even with files already queued, and still ends the batch.
    auto fail = [&](const QString& text) {
        result.ok = false;
        result.message = text;
        result.written = 0;
        emit message(Error, text);
        emit batchFinished();
        return result;
    };

    // libzip reads sources only when it writes the archive, and a source that
    // is missing then spoils the whole write: check every file first.
    qint64 total = 0;
    for (const QString& path : filePaths) {
        const QFileInfo info(path);
        QFile probe(path);
        // Opened only to prove the file is readable; total sums the sizes the progress callback
        // scales against.
        if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Cannot open file %1").arg(path));
        total += info.size();
    }

    int flags = ZIP_CREATE;
    const QFileInfo archiveInfo(archivePath);
    if (archiveInfo.isFile() && archiveInfo.size() == 0)
        flags |= ZIP_TRUNCATE; // libzip refuses an empty file as "Not a zip archive"
    int openError = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), flags, &openError);
    if (!archive)
        return fail(QStringLiteral("Cannot open archive %1: %2").arg(archivePath, zipErrorText(openError)));

    for (const QString& path : filePaths) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        // Start 0 and length -1 take the whole file, but libzip reads it only at zip_close.
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        if (!source) {
            const QString text = archiveErrorText(archive);
            zip_discard(archive);
            return fail(QStringLiteral("Cannot add %1 to %2: %3").arg(path, archivePath, text));
        }
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add did not take is still the caller's to free.
            zip_source_free(source);
            const QString text = archiveErrorText(archive);
            zip_discard(archive);
            return fail(QStringLiteral("Cannot add %1 to %2: %3").arg(path, archivePath, text));
        }
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0) {
            const QString text = archiveErrorText(archive);
            zip_discard(archive);
            return fail(QStringLiteral("Cannot add %1 to %2: %3").arg(path, archivePath, text));
        }
        emit message(Info, QStringLiteral("Adding %1").arg(name));
        emit fileStarted(name, info.size());
        // written counts queued entries; they reach the disk only if zip_close succeeds.
        ++result.written;
    }

    // The compression itself happens while the archive is written.
    ProgressState progress{this, total};
    // 0.01 asks for a call about every 1% of progress; e.g. total 2000 and fraction 0.25 emit
    // fileProgress(500).
    zip_register_progress_callback_with_state(
        archive, 0.01,
        [](zip_t*, double fraction, void* state) {
            auto* p = static_cast<ProgressState*>(state);
            emit p->archiver->fileProgress(static_cast<qint64>(fraction * static_cast<double>(p->total)));
        },
        nullptr, &progress);
    // Here libzip reads and compresses the files; on failure all changes are dropped and the
    // archive stays as it was on disk.
    if (zip_close(archive) != 0) {
        const QString text = archiveErrorText(archive);
        zip_discard(archive);
        return fail(QStringLiteral("Cannot write archive %1: %2").arg(archivePath, text));
    }
    emit batchFinished();
    return result;
}

ZipResult ZipArchiver::extractAll(const QString& archivePath, const QString& folder) {
    ZipResult result;
    auto problem = [&](int code, const QString& text) {
        // Only the first Error sets ok and message; later errors and EntrySkipped notices are only
        // emitted.
        if (code == Error && result.ok) {
            result.ok = false;
            result.message = text;
        }
        emit message(code, text);
    };

    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        problem(Error, QStringLiteral("Cannot extract into %1: no such folder").arg(folder));
        emit batchFinished();
        return result;
    }
    // Ends in '/' so bare names append directly; the temp files sit in the same folder, which
    // keeps the later rename on one filesystem.
    const QString target = QDir(folder).absolutePath() + QLatin1Char('/');

    int openError = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &openError);
    if (!archive) {
        problem(Error, QStringLiteral("Cannot open archive %1: %2").arg(archivePath, zipErrorText(openError)));
        emit batchFinished();
        return result;
    }

    // One buffer serves all entries; each zip_fread fills at most 32768 bytes.
    std::vector<char> buffer(32768);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // A negative limit means no bound; this refuses the archive before anything is written.
    if (maxEntries_ >= 0 && count > maxEntries_) {
        problem(Error, QStringLiteral("The archive %1 has %2 entries, more than the %3 allowed")
                           .arg(archivePath, QString::number(count), QString::number(maxEntries_)));
        zip_discard(archive);
        emit batchFinished();
        return result;
    }
    qint64 total = 0; // bytes extracted so far, the limit's measure
    bool overLimit = false;
    // overLimit ends the loop after the entry that crossed the byte limit.
    for (zip_int64_t i = 0; i < count && !overLimit; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        // Without a name an entry cannot be checked, so it is skipped with an error.
        if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            ++result.skipped;
            problem(Error, QStringLiteral("Cannot read entry %1 of %2: %3")
                               .arg(QString::number(i), archivePath, archiveErrorText(archive)));
            continue;
        }
        const QString entryName = QString::fromUtf8(st.name);
        QString reason;
        // The raw stored bytes feed the control check, while entryName is what messages show.
        const QByteArray rawName(zip_get_name(archive, index, ZIP_FL_ENC_RAW));
        QString name = bareEntryName(rawName, entryName, reason);
        // Runs only when the name passed; otherwise reason already holds its cause.
        if (!name.isEmpty())
            reason = nonFileReason(archive, index);
        if (reason.isEmpty() && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            reason = QStringLiteral("encrypted");
        // Measured in encoded bytes, since NAME_MAX limits one path component in bytes.
        if (reason.isEmpty() && QFile::encodeName(name).size() > NAME_MAX)
            reason = QStringLiteral("name too long for a file");
        if (!reason.isEmpty()) {
            ++result.skipped;
            problem(EntrySkipped, QStringLiteral("Skipped %1: %2").arg(entryName, reason));
            continue;
        }

        // -1 tells listeners the size is unknown.
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : -1;
        emit message(Info, QStringLiteral("Extracting %1").arg(name));
        emit fileStarted(name, size);

        zip_file_t* entry = zip_fopen_index(archive, index, 0);
        if (!entry) {
            ++result.skipped;
            problem(Error, QStringLiteral("Cannot extract %1: %2").arg(entryName, archiveErrorText(archive)));
            continue;
        }
        // Written beside the target and renamed over it, so an entry that
        // turns out broken halfway never replaces a good file.
        QTemporaryFile temp(target + QStringLiteral(".unzip-XXXXXX"));
        QString failure;
        // failure holds the first error of opening, reading, writing, flushing or renaming; once
        // set, the entry is given up.
        if (!temp.open()) {
            failure = temp.errorString();
        } else {
            qint64 done = 0;
            for (;;) {
                const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
                if (got < 0) {
                    failure = QString::fromUtf8(zip_error_strerror(zip_file_get_error(entry)));
                    break;
                }
                // Zero means the entry is fully read.
                if (got == 0)
                    break;
                if (temp.write(buffer.data(), got) != got) {
                    failure = temp.errorString();
                    break;
                }
                // total runs across all entries of the archive, done only within this one.
                total += got;
                // Checked after the chunk is written: with maxBytes 100000, the fourth 32768-byte
                // chunk brings total to 131072 and stops, and the partial temp file is removed.
                if (maxBytes_ >= 0 && total > maxBytes_) {
                    // Sizes in the directory can lie: count what really comes out.
                    overLimit = true;
                    failure = QStringLiteral("the archive unpacks to more than %1 bytes").arg(maxBytes_);
                    break;
                }
                done += got;
                emit fileProgress(done);
            }
        }
        // Closed on every path, read failures included.
        zip_fclose(entry);
        // Flushed before the times are set and the rename, so all bytes are in the file.
        if (failure.isEmpty() && !temp.flush())
            failure = temp.errorString();
        if (failure.isEmpty()) {
            // The file gets owner read-write and read for group and others, whatever the archive
            // stored.
            temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther);
            if (st.valid & ZIP_STAT_MTIME)
                temp.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime), QFileDevice::FileModificationTime);
            temp.close();
            // rename(2) replaces a file (or a link, never its target) at once.
            const QByteArray from = QFile::encodeName(temp.fileName());
            const QByteArray to = QFile::encodeName(target + name);
            // After a successful rename the temp name no longer exists, so auto-removal is turned
            // off; otherwise QTemporaryFile deletes the file when it goes out of scope.
            if (std::rename(from.constData(), to.constData()) == 0)
                temp.setAutoRemove(false); // it is the target now
            else
                failure = QString::fromLocal8Bit(std::strerror(errno));
        }
        if (!failure.isEmpty()) {
            ++result.skipped;
            problem(Error, QStringLiteral("Cannot extract %1 to %2: %3").arg(entryName, target + name, failure));
            continue;
        }
        // Counted only after the rename, so written means files really in place.
        ++result.written;
    }
    // Nothing was changed, so discarding just frees the handle.
    zip_discard(archive); // opened read-only: nothing to write
    emit batchFinished();
    return result;
}

} // namespace platform
