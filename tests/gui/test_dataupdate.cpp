// The data file update on the real main window against the HTTP test server:
// the archive is built at run time, downloaded, unpacked and placed; broken
// downloads and hostile archives change nothing.
#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "ServerProcess.h"

#include "engines/EngineFiles.h"
#include "model/Workspace.h"
#include "online/DataUpdate.h"
#include "online/Tgeteng.h"
#include "platform/HttpClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <zip.h>

#include <map>

namespace {

using Files = std::map<QString, QByteArray>;

// Writes an archive with libzip directly, so entry names can be anything a
// hostile archive may hold.
void writeArchive(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    // zip_open puts a libzip error code in error on failure; ZIP_CREATE with ZIP_TRUNCATE either
    // makes the file or empties an existing one, so each call replaces whatever archive a previous
    // case served.
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // A zero last argument tells libzip not to free the bytes; it reads them only at
        // zip_close, which is fine here because entries outlives the whole function.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
        // ZIP_FL_ENC_RAW stores the name bytes exactly as given, with no encoding guess, so names
        // such as "../../evil.ini" or ones holding control bytes reach the archive unchanged.
        ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW), 0) << name.constData();
    }
    // zip_close is where libzip reads every source and writes the file, so a nonzero result means
    // no usable archive is on disk.
    ASSERT_EQ(zip_close(archive), 0);
}

// Every file of a folder, with a digest of its bytes (short enough to show).
Files snapshot(const QString& folder) {
    Files files;
    // QDir::Hidden brings in dot-files as well, so a hidden leftover still changes the snapshot;
    // subfolders such as updates are not listed, because only files are asked for.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(info.filePath());
        f.open(QIODevice::ReadOnly);
        // Keyed by bare file name, so two snapshots compare by content, and a failing EXPECT_EQ
        // prints short hex digests rather than whole files.
        files[info.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
    }
    return files;
}

// Bytes that do not compress, so that an archive of them is as large.
QByteArray noise(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so archive size and download time repeat;
    // random bytes barely compress, so 200000 of them keep the zip near 200 KB.
    QRandomGenerator rng(11);
    for (char& c : bytes)
        c = static_cast<char>(rng.bounded(256));
    return bytes;
}

// Each test gets its own HTTP test server serving the served folder, along with a shipped site
// list (Alpha) and one user engine (Mine, with its category file) that an update must leave alone.
class DataUpdateTest : public ProgramFixture {
protected:
    ServerProcess http;
    QString served; // the folder the server's /files/ route serves

    void SetUp() override {
        served = dir.file(QStringLiteral("served"));
        QDir().mkpath(served);
        // The server takes its request log path first and then the folder that its /files/ route
        // serves.
        ASSERT_TRUE(http.start(QStringLiteral("http_server.py"), {dir.file(QStringLiteral("http.log")), served}))
            << qPrintable(http.error());
        dir.write(QStringLiteral("sites/Sites.dat"), "Alpha\r\n");
        dir.write(QStringLiteral("sites/User_Sites.dat"), "Mine\r\n");
        dir.write(QStringLiteral("sites/Mine.ini"), "[SETTINGS]\r\nSITENAME=Mine\r\n");
        dir.write(QStringLiteral("cat/Mine Cat1.cat"), "1\">One\r\n");
        // By default UpdateUrl points at the archive that serve() writes; tests repoint it with
        // pointAt when they need a missing file or a server option such as cut, nolength or ms.
        pointAt(QStringLiteral("/files/pxsites.zip"));
    }

    void pointAt(const QString& target) {
        dir.write(QStringLiteral("services.ini"),
                  "[SERVICES]\r\nUpdateUrl=http://127.0.0.1:" + QByteArray::number(http.port()) + target.toLatin1() +
                      "\r\n");
    }

    // The archive always goes to served/pxsites.zip, the name the default URL asks for.
    void serve(const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
        writeArchive(served + QStringLiteral("/pxsites.zip"), entries);
    }

    Workspace& model() { return main()->model(); }
    QString folder(const char* name) { return dir.file(QLatin1String(name)); }

    // Opens the dialog from the menu; during it, act(form) runs.
    void openUpdate(const std::function<void(Tgeteng&)>& act) {
        // The modal hook stands in for showing the dialog; act runs while the form is up, and the
        // hook returns the form's own result as the dialog's answer.
        dialogs.onModal = [act](QDialog& form) {
            auto* update = qobject_cast<Tgeteng*>(&form);
            // EXPECT rather than ASSERT, so the lambda still reaches its return for any other
            // dialog.
            EXPECT_NE(update, nullptr) << qPrintable(form.objectName());
            if (update)
                act(*update);
            return form.result();
        };
        // trigger() runs the menu slot synchronously, so act has finished, and any restart has
        // happened, by the time openUpdate returns.
        main()->Mnu_UpdateDataFiles->trigger();
    }
};

TEST_F(DataUpdateTest, AnUpdatePlacesEveryFileAndAsksForARestartWithoutSaving) {
    start();
    serve({{"Sites.dat", "Alpha\r\nSimtel\r\n"},
           {"Simtel.ini", "[SETTINGS]\r\nSITENAME=Simtel\r\n"},
           {"Simtel HTTP_NEW.scp", "name=%APPNAME%\r\n"},
           {"Simtel Cat1.cat", "7\">Games\r\n"},
           {"Simtel Cat2.CAT", "upper\r\n"}});
    // A leftover in the updates folder; the form must clear that folder as soon as it opens, which
    // is checked inside act.
    dir.write(QStringLiteral("sites/updates/left over.tmp"), "old");
    // With unsaved edits marked, a restart that asked the usual save questions would add boxes to
    // the dialog list checked below.
    model().CompanySaved = false; // unsaved edits: the restart must not ask about them
    QStringList statuses;
    QStringList track;
    bool done = false;

    openUpdate([&](Tgeteng& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Update Data Files"));
        EXPECT_EQ(form.Label4->text(), QStringLiteral("Status:"));
        EXPECT_EQ(form.Button1->text(), QStringLiteral("Start Update"));
        EXPECT_TRUE(QDir(folder("sites/updates")).isEmpty()) << "opening empties the updates folder";
        QObject::connect(&form, &Tgeteng::statusChanged, [&](const QString& text) { statuses << text; });
        // The click runs download, unzip and copy before it returns, which is why UpdateDone and
        // lTrack are read straight afterwards.
        form.Button1->click();
        done = form.UpdateDone;
        for (int i = 0; i < form.lTrack->count(); ++i)
            track << form.lTrack->item(i)->text();
    });

    EXPECT_TRUE(done);
    EXPECT_EQ(dir.read(QStringLiteral("sites/Sites.dat")), "Alpha\r\nSimtel\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("sites/Simtel.ini")), "[SETTINGS]\r\nSITENAME=Simtel\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("sites/Simtel HTTP_NEW.scp")), "name=%APPNAME%\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("cat/Simtel Cat1.cat")), "7\">Games\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("sites/Simtel Cat2.CAT")), "upper\r\n") << "only \".cat\" in lower case is a category file";
    EXPECT_FALSE(dir.exists(QStringLiteral("cat/Simtel Cat2.CAT")));
    EXPECT_EQ(dir.read(QStringLiteral("sites/User_Sites.dat")), "Mine\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("sites/Mine.ini")), "[SETTINGS]\r\nSITENAME=Mine\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("cat/Mine Cat1.cat")), "1\">One\r\n");
    EXPECT_TRUE(QDir(folder("sites/updates")).isEmpty());

    // "geteng" is the dialog itself as the hook recorded it; after it come the two boxes, the
    // second one with a beep.
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("geteng"), QStringLiteral("Data File Update Complete"),
                                            QStringLiteral("You must now restart Postrix!")}));
    EXPECT_TRUE(dialogs.calls.last().beepBefore);
    EXPECT_FALSE(main()->isVisible()) << "the program closes without the save questions";

    EXPECT_TRUE(track.contains(QStringLiteral("Connected: OK"))) << qPrintable(track.join(QLatin1Char('|')));
    // The Content-Length header the client logs must equal the size of the archive on disk, and so
    // must the count of bytes written.
    EXPECT_TRUE(track.contains(QStringLiteral("Header: Content-Length:%1").arg(QFileInfo(served + QStringLiteral("/pxsites.zip")).size())))
        << qPrintable(track.join(QLatin1Char('|')));
    const qint64 size = QFileInfo(served + QStringLiteral("/pxsites.zip")).size();
    EXPECT_TRUE(track.contains(QString::number(size) + QStringLiteral(" bytes written")))
        << qPrintable(track.join(QLatin1Char('|')));
    // How many "Received" lines appear depends on how the answer is chunked, so they are only
    // required to exist and are then removed, leaving a list that can be compared exactly.
    const QStringList received = statuses.filter(QRegularExpression(QStringLiteral("^Received \\d+K of \\d+K$")));
    EXPECT_FALSE(received.isEmpty());
    QStringList others = statuses;
    for (const QString& line : received)
        others.removeAll(line);
    // Extracting follows the archive's order; the copies come in name order, other files first and
    // lower-case ".cat" files last, for example "Simtel Cat2.CAT" < "Simtel HTTP_NEW.scp" <
    // "Simtel.ini" < "Sites.dat", then "Simtel Cat1.cat".
    EXPECT_EQ(others, (QStringList{
                          QStringLiteral("Connecting to Vantorel Server"),
                          QStringLiteral("Unzipping Data Files..."),
                          QStringLiteral("Extracting Sites.dat"),
                          QStringLiteral("Extracting Simtel.ini"),
                          QStringLiteral("Extracting Simtel HTTP_NEW.scp"),
                          QStringLiteral("Extracting Simtel Cat1.cat"),
                          QStringLiteral("Extracting Simtel Cat2.CAT"),
                          QStringLiteral("Copy Data Files..."),
                          QStringLiteral("Copying Sites.Dat..."),
                          QStringLiteral("Copying Simtel Cat2.CAT"),
                          QStringLiteral("Copying Simtel HTTP_NEW.scp"),
                          QStringLiteral("Copying Simtel.ini"),
                          QStringLiteral("Copying Sites.dat"),
                          QStringLiteral("Copying Simtel Cat1.cat"),
                          QStringLiteral("Cleaning UpDate Directory..."),
                          QStringLiteral("Deleting Archive..."),
                          QStringLiteral("Data Update Complete"),
                      }));
}

TEST_F(DataUpdateTest, TheCopyGoesInItsOrderAndReplacesNamesWithoutRegardToCase) {
    // Calls copyUnpackedFiles directly with its three folders (updates, sites, cat), away from the
    // program's own folder.
    TempProgramDir local;
    const online::CopyFolders folders{local.file(QStringLiteral("u/")), local.file(QStringLiteral("s/")),
                                      local.file(QStringLiteral("c/"))};
    local.write(QStringLiteral("s/Sites.dat"), "old");
    local.write(QStringLiteral("s/Keep.ini"), "mine");
    local.write(QStringLiteral("c/x"), "");
    local.write(QStringLiteral("u/sites.dat"), "new list");
    local.write(QStringLiteral("u/B Cat1.cat"), "cat");
    local.write(QStringLiteral("u/A.ini"), "a");
    local.write(QStringLiteral("u/pxsites.zip"), "zip");
    QStringList steps;
    online::copyUnpackedFiles(folders, [&](const QString& text) { steps << text; });

    // "Copying Sites.Dat..." is announced first; then come A.ini and sites.dat in name order, the
    // ".cat" file last, and no line for pxsites.zip, which is not copied.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Copying Sites.Dat..."), QStringLiteral("Copying A.ini"),
                                  QStringLiteral("Copying sites.dat"), QStringLiteral("Copying B Cat1.cat"),
                                  QStringLiteral("Cleaning UpDate Directory...")}));
    // The lower-case sites.dat replaced Sites.dat and the old spelling stayed, so no second file
    // exists; Keep.ini, which the update does not hold, is untouched.
    EXPECT_EQ(QDir(folders.sites).entryList(QDir::Files),
              (QStringList{QStringLiteral("A.ini"), QStringLiteral("Keep.ini"), QStringLiteral("Sites.dat")}));
    EXPECT_EQ(local.read(QStringLiteral("s/Sites.dat")), "new list");
    EXPECT_EQ(local.read(QStringLiteral("s/A.ini")), "a");
    EXPECT_EQ(local.read(QStringLiteral("s/Keep.ini")), "mine");
    EXPECT_EQ(local.read(QStringLiteral("c/B Cat1.cat")), "cat");
    // The updates folder ends empty, so the zip that was left there is gone too.
    EXPECT_TRUE(snapshot(folders.updates).empty());
}

// A download or an archive that is not a whole update installs nothing.
TEST_F(DataUpdateTest, ABrokenDownloadOrArchiveChangesNothing) {
    struct Case {
        const char* name;
        QString target;
        std::vector<std::pair<QByteArray, QByteArray>> archive;
        QByteArray servedBytes; // instead of an archive when set
        QString box;            // the start of the error box's text
    };
    // If any part of this archive were installed, it would change Sites.dat and the user's
    // Mine.ini, so the snapshot comparison catches even a partial install.
    const std::vector<std::pair<QByteArray, QByteArray>> good{{"Sites.dat", "Evil\r\n"}, {"Mine.ini", "replaced"}};
    const std::vector<Case> cases{
        {"404", QStringLiteral("/files/missing.zip"), good, {},
         QStringLiteral("The data files could not be downloaded: 151: 404")},
        {"cut short", QStringLiteral("/files/pxsites.zip?cut=40"), good, {},
         QStringLiteral("The data files could not be downloaded: ")},
        {"not a zip", QStringLiteral("/files/pxsites.zip"), {}, "<html>Not Found</html>",
         QStringLiteral("Error Msg from DLL: ")},
    };
    start();
    // One snapshot taken before all cases: each case is compared against it, so no case may leave
    // behind a change that the next one would inherit.
    const Files sites = snapshot(folder("sites")), cats = snapshot(folder("cat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 404 case still serves a good archive, but its URL names missing.zip, so only the
        // download path fails.
        if (c.servedBytes.isEmpty())
            serve(c.archive);
        else
            dir.write(QStringLiteral("served/pxsites.zip"), c.servedBytes);
        pointAt(c.target);
        // Cleared so that calls holds only this case: index 0 is the dialog itself and index 1 is
        // the error box.
        dialogs.clear();
        // Starts true so that the check proves the form itself set UpdateDone to false.
        bool done = true;
        openUpdate([&](Tgeteng& form) {
            form.Button1->click();
            done = form.UpdateDone;
        });
        EXPECT_FALSE(done);
        ASSERT_EQ(dialogs.calls.size(), 2) << qPrintable(dialogs.texts().join(QLatin1Char('|')));
        EXPECT_TRUE(dialogs.calls[1].text.startsWith(c.box)) << qPrintable(dialogs.calls[1].text);
        EXPECT_EQ(snapshot(folder("sites")), sites);
        EXPECT_EQ(snapshot(folder("cat")), cats);
        EXPECT_TRUE(QDir(folder("sites/updates")).isEmpty());
        EXPECT_TRUE(main()->isVisible());
    }
}

TEST_F(DataUpdateTest, HostileEntryNamesNeverLeaveTheUpdatesFolder) {
    start();
    // Path-like names must be cut down to their bare names inside sites, two entries are reported
    // as Skipped, and Dup.ini/DUP.INI end up as a single file.
    serve({{"../../evil.ini", "up"},
           {"/tmp/absolute.ini", "abs"},
           {"dir/Nested.ini", "nested"},
           {"bad\x01name.ini", "ctl"},
           {QByteArray(300, 'n') + ".ini", "long"},
           {"Dup.ini", "one"},
           {"DUP.INI", "two"},
           {"Sites.dat", "Alpha\r\nNested\r\n"}});
    QStringList track;
    bool done = false;
    openUpdate([&](Tgeteng& form) {
        form.Button1->click();
        done = form.UpdateDone;
        for (int i = 0; i < form.lTrack->count(); ++i)
            track << form.lTrack->item(i)->text();
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(dir.read(QStringLiteral("sites/evil.ini")), "up") << "reduced to its bare name";
    EXPECT_EQ(dir.read(QStringLiteral("sites/absolute.ini")), "abs");
    EXPECT_EQ(dir.read(QStringLiteral("sites/Nested.ini")), "nested");
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("evil.ini"))));
    // Resolves to the parent of the program folder, where the "../../" entry would land if its
    // path were followed.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../evil.ini"))));
    EXPECT_EQ(QDir(folder("sites")).entryList({QStringLiteral("dup.ini")}, QDir::Files).size(), 1)
        << "names that differ only in case are one file";
    const QStringList skipped = track.filter(QStringLiteral("Skipped"));
    EXPECT_EQ(skipped.size(), 2) << qPrintable(track.join(QLatin1Char('|')));
}

// The nolength option makes the server leave out Content-Length, so ExpectedSize falls back to
// 2147483647, and 2147483647 / 1024 = 2097151 in integer division, the "K of" figure.
TEST_F(DataUpdateTest, WithoutContentLengthTheKilobytesShowAgainstTheLargestSize) {
    start();
    serve({{"Sites.dat", QByteArray(5000, 'x')}});
    pointAt(QStringLiteral("/files/pxsites.zip?nolength=1"));
    QString received;
    openUpdate([&](Tgeteng& form) {
        // The slot reads the label during each transfer signal, so it sees the progress text while
        // the download is running rather than the final status.
        QObject::connect(form.HTTP4, &platform::HttpClient::transfer, &form,
                         [&](qint64, const QByteArray&) { received = form.Label4->text(); });
        form.Button1->click();
        EXPECT_EQ(form.ExpectedSize, 2147483647);
    });
    EXPECT_TRUE(received.startsWith(QStringLiteral("Received "))) << qPrintable(received);
    EXPECT_TRUE(received.endsWith(QStringLiteral("K of 2097151K"))) << qPrintable(received);
}

TEST_F(DataUpdateTest, ClosingTheDialogDuringTheDownloadStopsIt) {
    start();
    serve({{"Sites.dat", noise(200000)}});
    // The ms option slows the answer so that the 200 KB download is still running when the reject
    // fires.
    pointAt(QStringLiteral("/files/pxsites.zip?ms=50"));
    const Files sites = snapshot(folder("sites"));
    bool done = true;
    bool sawProgress = false;
    openUpdate([&](Tgeteng& form) {
        QObject::connect(form.HTTP4, &platform::HttpClient::transfer, &form, [&](qint64, const QByteArray&) {
            if (!sawProgress) {
                sawProgress = true;
                // The timer's context is the form, so the reject is dropped if the form is already
                // gone; it fires 100 ms after the first chunk, in the middle of the transfer.
                QTimer::singleShot(100, &form, [&form] { form.reject(); });
            }
        });
        form.Button1->click();
        done = form.UpdateDone;
    });
    EXPECT_TRUE(sawProgress);
    EXPECT_FALSE(done);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("geteng")}) << "no error box for a stop the user asked for";
    EXPECT_EQ(snapshot(folder("sites")), sites);
    EXPECT_TRUE(main()->isVisible());
}

TEST_F(DataUpdateTest, ABadProxyPortKeepsTheDialogClosed) {
    // The port fails integer parsing, and the update menu shows that error box instead of opening
    // the dialog.
    dir.write(QStringLiteral("settings.dat"), "[SETTINGS]\r\nPORT=80x\r\n");
    start();
    dir.write(QStringLiteral("sites/updates/left.tmp"), "x");
    openUpdate([](Tgeteng&) { ADD_FAILURE() << "the dialog must not open"; });
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("'80x' is not a valid integer value")});
}

TEST_F(DataUpdateTest, AfterARestartTheNewEnginesAreListed) {
    start();
    serve({{"Sites.dat", "Alpha\r\nSimtel\r\n"}, {"Simtel.ini", "[SETTINGS]\r\nSITENAME=Simtel\r\n"}});
    openUpdate([](Tgeteng& form) { form.Button1->click(); });
    ASSERT_FALSE(main()->isVisible());
    // Destroying the program and calling start() again reads the data files afresh, so the engine
    // list shows what the update installed.
    program.reset();
    dialogs.clear();
    start();
    const QStringList names = model().GWide.EngBuild->EngineList();
    EXPECT_TRUE(names.contains(QStringLiteral("Simtel"))) << qPrintable(names.join(QLatin1Char('|')));
    EXPECT_TRUE(names.contains(QStringLiteral("Mine"))) << qPrintable(names.join(QLatin1Char('|')));
}

} // namespace
