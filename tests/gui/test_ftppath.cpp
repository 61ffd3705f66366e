// One FTP attempt of a site against the real FTP test server, on the real
// main window (its fields and expander): what is built in the files folder,
// what arrives on the server byte for byte, and the FTP list and log lines.
#include "ProgramFixture.h"
#include "WindowRunHost.h"
#include "RunProfiles.h"
#include "ServerProcess.h"

#include "engines/EngineFiles.h"
#include "platform/FileOps.h"
#include "platform/FileNames.h"
#include "platform/ZipArchiver.h"
#include "reports/TReportsFrm.h"
#include "run/FtpPath.h"
#include "run/RunHost.h"
#include "run/TftpForm1.h"
#include "model/TGWide.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

// Declared outside the anonymous namespace, so googletest's printer finds it for QString and
// failure messages show quoted text instead of raw bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString Site = QStringLiteral("Harbor Uploads");
const QString User = QStringLiteral("bob");
// TearDown checks every FTP and log line for this text, so no test may let the password show.
const QString Password = QStringLiteral("s3cret-pw");
// The engine's file name readme_%APPVERSION%.txt expands to this name, using version 2.1 from
// SetUp.
const QString TextName = QStringLiteral("readme_2.1.txt");
// The FTP script as the engine holds it, and the text file it makes.
const QString Script = QStringLiteral("Version %APPVERSION%\r\nSecond line");
// The script expanded with version 2.1; the file as written ends with a CRLF after its last line.
const QByteArray TextBytes = "Version 2.1\r\nSecond line\r\n";

QString s(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An unreadable file gives this marker, so a comparison reports absence instead of matching
    // empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A fixed pattern, so every run sends the same bytes. With seed 1 the first bytes are 1, 132 and
// 7, since 2 times 131 plus 1 is 263, which modulo 256 is 7. Callers pass sizes well above 14, so
// the replacement at offset 10 stays inside the data, and replacing four bytes with four keeps the
// size.
QByteArray bytes(qsizetype size, char seed) {
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 131 + seed) % 256);
    data.replace(10, 4, "\r\n\n\r"); // line ends a text transfer would change
    return data;
}

// Every file below folder: relative path -> bytes.
std::map<QString, QByteArray> filesBelow(const QString& folder) {
    // Keys use forward slashes relative to folder, and std::map keeps them sorted, so two listings
    // compare equal whatever the order of the directory walk.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = readAll(path);
    }
    return files;
}

// The entries of a zip archive with their contents.
std::map<QString, QByteArray> zipEntries(const QString& archive) {
    // The temporary folder is deleted on return, after filesBelow has read every extracted file
    // into the map.
    QTemporaryDir out;
    platform::ZipArchiver zip;
    const platform::ZipResult result = zip.extractAll(archive, out.path());
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return filesBelow(out.path());
}

// The run as the FTP path sees it.
class TestHost final : public WindowRunHost {
public:
    // Records what the FTP path reports into the three public lists, so tests can compare them
    // line by line; reports are written below the program folder.
    TestHost(TMainFrm& main, const QString& programDir, const platform::Clock& clock)
        : WindowRunHost(main),
          reports_(programDir + QStringLiteral("reports/"), programDir + QStringLiteral("images/"), clock) {}

    TReportsFrm& reports() override { return reports_; }
    void AddLogLine(const QString& text) override { log << text; }
    void AddFtpLine(const QString& text) override { ftp << text; }
    QStringList ftpLines() const override { return ftp; }
    // Never asks to skip or cancel, so each attempt runs to its end.
    bool SkipRequested() const override { return false; }
    bool CancelRequested() const override { return false; }
    // The run has one row, 0, always on the one site, so the "to Harbor Uploads" log lines have a
    // fixed ending.
    QString currentSiteName() const override { return Site; }
    int CurrentRow() const override { return 0; }
    QString rowSite(int) const override { return Site; }
    // The HTTP and mail status calls are not used by the FTP path's checks and are dropped.
    void setHttpStatus(const QString&) override {}
    void setMailStatus(const QString&) override {}
    void setFtpStatus(const QString& text) override { ftpStatus << text; }
    void setHttpBytes(const QString&) override {}
    void setMailProgress(int) override {}
    QStringList& xfer() override { return xfer_; }

    // The FTP list without the protocol trace: the path's own steps.
    QStringList steps() const {
        // Keeps the remaining lines in their order, so the order of the path's steps is checked
        // too.
        QStringList lines;
        for (const QString& line : ftp)
            if (!line.startsWith(QLatin1String("CLIENT: ")) && !line.startsWith(QLatin1String("SERVER: ")) &&
                !line.startsWith(QLatin1String("INFO: ")))
                lines << line;
        return lines;
    }
    // Resets the three records between cases; the transfer list is left as it is.
    void clear() {
        log.clear();
        ftp.clear();
        ftpStatus.clear();
    }

    QStringList log;
    QStringList ftp;
    QStringList ftpStatus;

private:
    TReportsFrm reports_;
    QStringList xfer_;
};

class FtpPathTest : public ProgramFixture {
protected:
    // The host is made before the path, which takes a reference to it. The application fields give
    // the names the decision table expects: setup32.exe as the file name, myapp as the 8+3 name,
    // and 2.1 for %APPVERSION%. The engine is cleared and then set to a single FTP upload with an
    // added text file.
    void SetUp() override {
        ASSERT_TRUE(root.isValid() && local.isValid());
        start();
        host = std::make_unique<TestHost>(*main(), dir.path(), clock);
        path = std::make_unique<TFtpPath>(*host);
        filesDir = main()->model().GWide.FilesDir;

        field("filename", s("setup32.exe"));
        field("char8name", s("myapp"));
        field("version", s("2.1"));
        field("conmail", s("ann@acme.example"));
        SiteEngine& e = engine();
        e.clear();
        e.siteName = Site;
        e.useFtpUpload = true;
        e.loginName = User;
        e.loginPassword = Password;
        // In C++ this is \incoming/, and the one leading backslash is dropped, so uploads land in
        // incoming/.
        e.remotePath = s("\\incoming/");
        e.addedText = AddedText::AddToUpload;
        e.ftpFileName = s("readme_%APPVERSION%.txt");
        e.ftpScript = Script;
    }

    // Logs off before the objects are destroyed, and checks every line of every test for the
    // password. The path is reset before the host because it refers to the host.
    void TearDown() override {
        if (path)
            path->logOff();
        if (host) {
            for (const QString& line : host->ftp + host->log)
                EXPECT_FALSE(line.contains(Password)) << line.toStdString();
            if (HasFailure())
                std::cerr << "FTP list:\n" << host->ftp.join(QLatin1Char('\n')).toStdString() << std::endl;
        }
        path.reset();
        host.reset();
        ProgramFixture::TearDown();
    }

    // The incoming folder must exist before the server starts. The server serves root for User and
    // Password, and the engine gets its loopback address with the port the server chose.
    void startServer(const QStringList& options = {}) {
        QDir(root.path()).mkpath(s("incoming"));
        ASSERT_TRUE(server.start(s("ftp_server.py"), QStringList{root.path(), User, Password} + options))
            << server.error().toStdString();
        engine().ftpServer = s("127.0.0.1:%1").arg(server.port());
    }

    // Sets the shown text of an application field on the main window, as the expander reads it.
    void field(const char* name, const QString& text) {
        run_test::setShownText(*main(), main()->AppInfoSheet, name, text);
    }
    // The engine held by the model's expander. Tests change it directly, without going through the
    // Site Builder page.
    SiteEngine& engine() { return main()->model().GWide.EngBuild->Engine; }

    // The application's archive, set as the local path.
    QString archive(const QString& name, const QByteArray& data) {
        // Truncates, so a second call with the same name replaces the earlier bytes; the local
        // path field then points at the file.
        const QString file = local.filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
        f.close();
        field("localpath", file);
        return file;
    }
    // A zip archive holding app.exe.
    QByteArray zipArchive(const QString& name) {
        // The zip holds app.exe made of 5000 pattern bytes with seed 7. Its bytes are read before
        // the work folder is deleted at return, then written by archive() into the local folder.
        QTemporaryDir work;
        const QString exe = work.filePath(s("app.exe"));
        QFile f(exe);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes(5000, 7));
        f.close();
        platform::ZipArchiver zip;
        EXPECT_TRUE(zip.addFile(work.filePath(name), exe).ok);
        const QByteArray data = readAll(work.filePath(name));
        archive(name, data);
        return data;
    }

    // Keys are relative to the server's root, for example incoming/setup32.exe.
    std::map<QString, QByteArray> uploaded() const { return filesBelow(root.path()); }
    void clearServer() {
        // Removing everything and making incoming again leaves the server empty for the next case.
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path() + s("/incoming"));
    }

    QTemporaryDir root;  // the server's folder
    QTemporaryDir local; // the application's archive
    ServerProcess server;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<TFtpPath> path;
    // Tests join this directly to file names, just as the path's own step lines do.
    QString filesDir;
};

// The hidden host window.
TEST_F(FtpPathTest, HostFormHasItsFieldsAndButtons) {
    // The path keeps its form hidden; its fields and buttons are found by object name, with &
    // marking each caption's mnemonic.
    TftpForm1& form = path->form();
    EXPECT_EQ(form.windowTitle(), s("FTP Demo"));
    EXPECT_FALSE(form.isVisible());
    for (const char* name : {"tHost", "tUser", "tPasswd", "eLocalFile", "eRemoteFile"})
        EXPECT_NE(form.findChild<QLineEdit*>(QLatin1String(name)), nullptr) << name;
    const std::pair<const char*, const char*> buttons[] = {
        {"Button2", "&Logon"}, {"Button3", "L&ogoff"}, {"Button5", "&Upload file"}, {"Button6", "Abor&t"}};
    for (const auto& [name, caption] : buttons) {
        auto* b = form.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), s(caption));
    }
}

// What each engine gets: plain, zipped (8+3 or the archive's name) or the
// zip copied under its own name, with the added text file beside the upload,
// in the zip, or both.
TEST_F(FtpPathTest, DecisionTable) {
    startServer();
    // Plain sends the archive as it is, Zipped builds a zip in the files folder, and Copied copies
    // an archive whose name already ends in .zip.
    enum Prep { Plain, Zipped, Copied };
    struct Case {
        const char* name;
        bool useZip;
        bool use8x3;
        const char* archiveName;
        AddedText added;
        Prep prep;
        const char* sentName; // the name the archive (or its zip) gets
        bool textInZip;
        bool textBeside;
    };
    // Without a zip, the name is the file name field, or the 8+3 name with the archive's extension
    // (myapp.exe). With a zip it is myapp.zip, or the archive's name with its extension replaced
    // or added (MyApp32.zip). An archive ending in .zip in any case keeps its name. Text goes into
    // the zip only when there is a zip; otherwise it goes beside the upload, even with None.
    const Case cases[] = {
        {"plain", false, false, "MyApp32.exe", AddedText::AddToUpload, Plain, "setup32.exe", false, true},
        {"plain 8+3", false, true, "MyApp32.exe", AddedText::AddToUpload, Plain, "myapp.exe", false, true},
        {"plain ignores include", false, false, "MyApp32.exe", AddedText::IncludeInZip, Plain, "setup32.exe", false,
         true},
        {"plain both", false, true, "MyApp32.exe", AddedText::Both, Plain, "myapp.exe", false, true},
        {"no choice still sends the text", false, false, "MyApp32.exe", AddedText::None, Plain, "setup32.exe", false,
         true},
        {"zip 8+3", true, true, "MyApp32.exe", AddedText::AddToUpload, Zipped, "myapp.zip", false, true},
        {"zip archive name", true, false, "MyApp32.exe", AddedText::AddToUpload, Zipped, "MyApp32.zip", false, true},
        {"zip include", true, true, "MyApp32.exe", AddedText::IncludeInZip, Zipped, "myapp.zip", true, false},
        {"zip both", true, false, "MyApp32.exe", AddedText::Both, Zipped, "MyApp32.zip", true, true},
        {"zip of a name without extension", true, false, "MyApp32", AddedText::AddToUpload, Zipped, "MyApp32.zip",
         false, true},
        {"Zip archive copied", false, true, "Photo.Zip", AddedText::AddToUpload, Copied, "Photo.Zip", false, true},
        {"ZIP archive copied, include", true, true, "PHOTO.ZIP", AddedText::IncludeInZip, Copied, "PHOTO.ZIP", true,
         false},
        {"zip archive copied, both", true, false, "photo.zip", AddedText::Both, Copied, "photo.zip", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty server and empty records, so the counts and lines belong
        // to this case.
        clearServer();
        host->clear();
        engine().useZipFile = c.useZip;
        engine().use8x3FileName = c.use8x3;
        engine().addedText = c.added;
        const QString archiveName = s(c.archiveName);
        const QString sent = s(c.sentName);
        // Copied cases need a real zip to be copied; the others send 70000 pattern bytes.
        const QByteArray data = c.prep == Copied ? zipArchive(archiveName) : bytes(70000, 1);
        if (c.prep != Copied)
            archive(archiveName, data);

        ASSERT_TRUE(path->SubmitByFtp());

        // Expected steps in order: the zip or copy line, the line adding the text to the zip, then
        // a send and transfer pair for the archive and, when the text goes beside it, for the text
        // file.
        QStringList steps;
        if (c.prep == Zipped)
            steps << s("Zipping File: ") + filesDir + sent;
        if (c.prep == Copied)
            steps << s("Prepairing Zip File: ") + filesDir + sent;
        if (c.textInZip)
            steps << s("Adding To Zip File: ") + filesDir + TextName;
        steps << s("Sending File -> incoming/") + sent << s("TRANSFER BEGIN.") << s("TRANSFER END.");
        // Only a plain upload names the remote folder: "Uploaded incoming/setup32.exe to ...", but
        // "Uploaded myapp.zip to ...".
        QStringList log{s("Uploaded ") + (c.prep == Plain ? s("incoming/") : QString()) + sent + s(" to ") + Site};
        if (c.textBeside) {
            steps << s("Sending File -> incoming/") + TextName << s("TRANSFER BEGIN.") << s("TRANSFER END.");
            log << s("Uploaded ") + TextName + s(" to ") + Site;
        }
        EXPECT_EQ(host->steps(), steps);
        EXPECT_EQ(host->log, log);
        // The archive goes in binary, the text file beside it in ASCII.
        QStringList types{s("CLIENT: TYPE I")};
        if (c.textBeside)
            types << s("CLIENT: TYPE A");
        // filter matches substrings, so this list holds every TYPE command the client sent, in
        // order.
        EXPECT_EQ(host->ftp.filter(s("CLIENT: TYPE")), types);

        std::map<QString, QByteArray> got = uploaded();
        EXPECT_EQ(got.size(), c.textBeside ? 2u : 1u);
        ASSERT_EQ(got.count(s("incoming/") + sent), 1u);
        if (c.textBeside) {
            EXPECT_EQ(got[s("incoming/") + TextName], TextBytes);
        }

        // What the archive upload holds.
        const QByteArray archiveSent = got[s("incoming/") + sent];
        if (c.prep == Plain) {
            EXPECT_EQ(archiveSent, data);
            EXPECT_FALSE(QFile::exists(filesDir + sent));
        } else {
            // The received bytes are written to a file so they can be unpacked and their entries
            // compared.
            QTemporaryDir check;
            QFile out(check.filePath(s("sent.zip")));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(archiveSent);
            out.close();
            // A copied zip arrives with its own app.exe; a built zip holds the archive under its
            // local name.
            std::map<QString, QByteArray> entries{
                {c.prep == Copied ? s("app.exe") : archiveName, c.prep == Copied ? bytes(5000, 7) : data}};
            if (c.textInZip)
                entries[TextName] = TextBytes;
            EXPECT_EQ(zipEntries(out.fileName()), entries);
        }
        // Left in the files folder: the text file alone, no zip, copy or
        // temporary file. The archive itself is untouched.
        EXPECT_EQ(filesBelow(filesDir), (std::map<QString, QByteArray>{{TextName, TextBytes}}));
        // The local archive keeps its bytes after every kind of preparation.
        EXPECT_EQ(readAll(local.filePath(archiveName)), data);
    }
}

// The log-on takes the server as written and the expanded user and password;
// the trace shows the password masked; the status follows the transfer.
TEST_F(FtpPathTest, LogOnFieldsTraceAndStatus) {
    startServer();
    const QByteArray data = bytes(200000, 3);
    archive(s("MyApp32.exe"), data);
    // With no script no text file is made, so only the archive is sent.
    engine().ftpScript.clear();
    const struct {
        const char* name;
        QString user;
        QString password;
        QString shownUser; // the user the server sees
    } cases[] = {
        {"account", User, Password, User},
        {"anonymous with the contact address", s("anonymous"), s("%CONTEMAIL%"), s("anonymous")},
        {"unknown variable kept as written", s("%NOSUCHVARIABLE%"), Password, s("%NOSUCHVARIABLE%")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->clear();
        clearServer();
        engine().loginName = c.user;
        engine().loginPassword = c.password;
        const bool ok = path->SubmitByFtp();
        // The attempt succeeds exactly when the user name was expanded: an unexpanded
        // %NOSUCHVARIABLE% is sent as written and the server refuses it.
        EXPECT_EQ(ok, !c.shownUser.startsWith(u'%'));
        EXPECT_EQ(path->form().tHost->text(), engine().ftpServer);
        EXPECT_TRUE(host->ftp.contains(s("CLIENT: USER ") + c.shownUser)) << host->ftp.join(u'\n').toStdString();
        EXPECT_TRUE(host->ftp.contains(s("CLIENT: PASS ****")));
        // The expanded contact address is sent as the password for the anonymous case, yet it
        // never appears in the FTP list.
        for (const QString& line : host->ftp)
            EXPECT_FALSE(line.contains(s("ann@acme.example"))) << line.toStdString();
        EXPECT_EQ(host->ftpStatus.first(), s("logging on to ") + Site);
        if (ok) {
            // The form's password field holds the expanded value, while the trace shows only ****.
            EXPECT_EQ(path->form().tPasswd->text(), c.password == Password ? Password : s("ann@acme.example"));
            // The second status follows the log-on; the last status reports the byte count, here
            // 200000.
            EXPECT_EQ(host->ftpStatus.mid(1, 1), QStringList{s("Starting Transfer")});
            EXPECT_EQ(host->ftpStatus.last(), s("Bytes Transfered: %1").arg(data.size()));
            EXPECT_EQ(uploaded()[s("incoming/setup32.exe")], data);
        }
    }
}

// The remote path loses one leading backslash, is expanded, and the file
// name follows it directly.
TEST_F(FtpPathTest, RemotePath) {
    startServer();
    for (const char* folder : {"up", "\\up", "v2.1", "flat"})
        QDir(root.path()).mkpath(s(folder));
    archive(s("MyApp32.exe"), "archive bytes");
    engine().ftpScript.clear();
    const std::pair<const char*, const char*> cases[] = {
        {"\\up/", "up/setup32.exe"},
        {"\\\\up/", "\\up/setup32.exe"},
        {"v%APPVERSION%/", "v2.1/setup32.exe"},
        {"flat", "flatsetup32.exe"},
        {"", "setup32.exe"},
        {"%NOSUCHVARIABLE%/", "%NOSUCHVARIABLE%/setup32.exe"},
    };
    for (const auto& [remote, stored] : cases) {
        SCOPED_TRACE(remote);
        host->clear();
        engine().remotePath = s(remote);
        const bool ok = path->SubmitByFtp();
        // The last: a folder the server does not have.
        EXPECT_EQ(ok, !QByteArray(remote).startsWith('%'));
        if (ok) {
            EXPECT_EQ(readAll(root.filePath(s(stored))), QByteArray("archive bytes"));
            // Removed so each case checks only the file it sent.
            QFile::remove(root.filePath(s(stored)));
            EXPECT_EQ(host->log, QStringList{s("Uploaded ") + s(stored) + s(" to ") + Site});
        } else {
            // A folder the server does not have ends the steps with this line, showing the path
            // that was tried.
            EXPECT_EQ(host->steps().last(), s("ERROR SENDING FILE -> ") + s(stored));
        }
    }
}

// No text file, and the archive alone goes: an empty script or file name, a
// variable that does not expand, or a name that would leave the files folder.
TEST_F(FtpPathTest, TextFileNotMadeSendsTheArchiveOnly) {
    // Zip with text included, so a text file made by mistake would show up as an extra zip entry.
    // The file beside the files folder must survive the names that climb out of it.
    startServer();
    archive(s("MyApp32.exe"), "archive");
    engine().useZipFile = true;
    engine().addedText = AddedText::IncludeInZip;
    dir.write(s("outside.txt"), "keep me");
    const std::pair<QString, QString> cases[] = {
        {QString(), s("readme.txt")},
        {Script, QString()},
        {s("Hello %NOSUCHVARIABLE%"), s("readme.txt")},
        {Script, s("%NOSUCHVARIABLE%.txt")},
        {Script, s("../outside.txt")},
        {Script, s("sub/readme.txt")},
        {Script, s("..")},
        {Script, TFtpPath::TempTextFile},
    };
    for (const auto& [script, name] : cases) {
        SCOPED_TRACE((script + s(" | ") + name).toStdString());
        host->clear();
        clearServer();
        engine().ftpScript = script;
        engine().ftpFileName = name;
        EXPECT_FALSE(path->MakeAddedTextFile());
        // After a refusal the name is left empty, except where the name itself holds an unexpanded
        // variable.
        EXPECT_TRUE(path->AddedTextName.isEmpty() || name.contains(u'%'));
        ASSERT_TRUE(path->SubmitByFtp());
        EXPECT_EQ(host->log, QStringList{s("Uploaded MyApp32.zip to ") + Site});
        EXPECT_EQ(host->steps().filter(s("Adding To Zip")), QStringList());
        const auto got = uploaded();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(zipEntries(root.filePath(s("incoming/MyApp32.zip"))),
                  (std::map<QString, QByteArray>{{s("MyApp32.exe"), "archive"}}));
        // TempTextFile as the requested name is refused too, and no file under that name is left
        // in the files folder.
        EXPECT_FALSE(QFile::exists(filesDir + TFtpPath::TempTextFile));
    }
    EXPECT_EQ(dir.read(s("outside.txt")), QByteArray("keep me"));
    // sub/readme.txt creates no subfolder.
    EXPECT_FALSE(QFile::exists(filesDir + s("sub")));
}

// A zip is built anew for every attempt: what an earlier attempt put into it
// (an older archive, another site's text file) is not sent again.
TEST_F(FtpPathTest, ZipIsBuiltAnewForEachAttempt) {
    // The server is not cleared between the two attempts, so the second myapp.zip replaces the
    // first; the second zip holds only setup21.exe, and the text now goes beside it.
    startServer();
    engine().useZipFile = true;
    engine().use8x3FileName = true;
    engine().addedText = AddedText::IncludeInZip;
    archive(s("setup20.exe"), "version 2.0");
    ASSERT_TRUE(path->SubmitByFtp());
    EXPECT_EQ(zipEntries(root.filePath(s("incoming/myapp.zip"))),
              (std::map<QString, QByteArray>{{s("setup20.exe"), "version 2.0"}, {TextName, TextBytes}}));

    archive(s("setup21.exe"), "version 2.1");
    engine().addedText = AddedText::AddToUpload;
    ASSERT_TRUE(path->SubmitByFtp());
    EXPECT_EQ(zipEntries(root.filePath(s("incoming/myapp.zip"))),
              (std::map<QString, QByteArray>{{s("setup21.exe"), "version 2.1"}}));
    EXPECT_EQ(readAll(root.filePath(s("incoming/") + TextName)), TextBytes);
}

// Files the user keeps in the files folder under the name of the zip sent,
// or the archive itself kept there, are neither deleted nor changed; the zip
// sent is built apart from them.
TEST_F(FtpPathTest, FilesOfTheUserInTheFilesFolderAreLeftAlone) {
    // Whatever the user keeps under the name of the zip to be sent, the zip that arrives is the
    // one built fresh for this attempt.
    startServer();
    engine().useZipFile = true;
    engine().addedText = AddedText::IncludeInZip;
    const std::map<QString, QByteArray> zipped{{s("setup21.exe"), "version 2.1"}, {TextName, TextBytes}};
    const std::map<QString, QByteArray> copied{{s("app.exe"), bytes(5000, 7)}, {TextName, TextBytes}};
    const struct {
        const char* name;
        bool use8x3;
        const char* archiveName;
        const char* kept;      // the user's file in the files folder
        const char* keptBytes; // nullptr: the archive itself is kept there
        std::map<QString, QByteArray> sent;
    } cases[] = {
        {"a file under the 8+3 zip name", true, "setup21.exe", "myapp.zip", "my own notes", zipped},
        {"a file under the archive's zip name", false, "setup21.exe", "setup21.zip", "my own notes", zipped},
        {"an older copy of the zip archive", true, "photo.zip", "photo.zip", "older copy", copied},
        {"the zip archive kept in the files folder", false, "photo.zip", "photo.zip", nullptr, copied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearServer();
        // The files folder is emptied, so it holds only the user's file before each attempt.
        QDir(filesDir).removeRecursively();
        QDir().mkpath(filesDir);
        engine().use8x3FileName = c.use8x3;
        const QString archiveName = s(c.archiveName);
        if (archiveName.endsWith(s(".zip")))
            zipArchive(archiveName);
        else
            archive(archiveName, "version 2.1");
        const QString kept = filesDir + s(c.kept);
        // With bytes, the user's own file is written; without, the archive is copied into the
        // files folder and the local path points at that copy.
        if (c.keptBytes) {
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.keptBytes);
        } else {
            ASSERT_TRUE(QFile::copy(local.filePath(archiveName), kept));
            field("localpath", kept);
        }
        // Read before the attempt, so the comparison after it proves the file was not changed.
        const QByteArray keptBytes = readAll(kept);

        ASSERT_TRUE(path->SubmitByFtp());
        // The zip arrives under the same name as the kept file, yet with the fresh contents.
        EXPECT_EQ(zipEntries(root.filePath(s("incoming/") + s(c.kept))), c.sent);
        EXPECT_EQ(filesBelow(filesDir), (std::map<QString, QByteArray>{{s(c.kept), keptBytes}, {TextName, TextBytes}}));
    }
}

// An 8-character name that cannot name a file fails the attempt before the
// log-on, with its reason, whenever it would name what is sent; nothing is
// sent and nothing beside the files folder is touched.
TEST_F(FtpPathTest, UnusableShortNameIsRefused) {
    // These two files sit beside the files folder, so any write through a climbing name would
    // change them.
    startServer();
    archive(s("setup21.exe"), "version 2.1");
    dir.write(s("ab.zip"), "beside the files folder");
    dir.write(s("ab.exe"), "beside the files folder");
    for (const bool useZip : {true, false}) {
        for (const char* name : {"../ab", "../../ab", "sub/ab", ".."}) {
            SCOPED_TRACE(std::string(name) + (useZip ? " zip" : " plain"));
            host->clear();
            engine().useZipFile = useZip;
            engine().use8x3FileName = true;
            field("char8name", s(name));
            EXPECT_FALSE(path->SubmitByFtp());
            EXPECT_TRUE(path->FtpFailed);
            // Each name must have a reason, so the expected message is never built from an empty
            // one.
            const QString reason = platform::files::invalidNameReason(s(name), platform::files::NameKind::ShortName);
            ASSERT_FALSE(reason.isEmpty());
            const QString error = s("The 8 Character Name \"%1\" cannot be used: %2").arg(s(name), reason);
            EXPECT_EQ(path->LastFtpError, error);
            // The FTP list holds the error alone, so no log-on was tried.
            EXPECT_EQ(host->ftp, QStringList{s("ERROR: ") + error});
            EXPECT_EQ(host->log, QStringList{Site + s(" -> FTP error: ") + error});
        }
    }
    EXPECT_TRUE(uploaded().empty());
    EXPECT_EQ(dir.read(s("ab.zip")), QByteArray("beside the files folder"));
    EXPECT_EQ(dir.read(s("ab.exe")), QByteArray("beside the files folder"));

    // Without 8+3 the name plays no part, and a zip archive keeps its own name.
    for (const bool use8x3 : {false, true}) {
        SCOPED_TRACE(use8x3);
        clearServer();
        engine().use8x3FileName = use8x3;
        engine().useZipFile = !use8x3;
        if (use8x3)
            zipArchive(s("photo.zip"));
        ASSERT_TRUE(path->SubmitByFtp());
        EXPECT_EQ(uploaded().count(use8x3 ? s("incoming/photo.zip") : s("incoming/setup21.zip")), 1u);
    }
}

// Nothing to send after the preparation: the attempt fails without a line of its own.
TEST_F(FtpPathTest, MissingArchiveFailsAfterThePreparationLine) {
    startServer();
    engine().ftpScript.clear();
    for (const bool useZip : {true, false}) {
        SCOPED_TRACE(useZip);
        host->clear();
        engine().useZipFile = useZip;
        // The .exe name is zipped in zip mode, while the .zip name is copied; either way the step
        // line names gone.zip in the files folder, and the attempt then stops.
        field("localpath", local.filePath(useZip ? s("gone.exe") : s("gone.zip")));
        EXPECT_FALSE(path->SubmitByFtp());
        EXPECT_EQ(host->steps(), QStringList{(useZip ? s("Zipping File: ") + filesDir + s("gone.zip")
                                                     : s("Prepairing Zip File: ") + filesDir + s("gone.zip"))});
        EXPECT_TRUE(host->log.isEmpty());
    }
    EXPECT_TRUE(uploaded().empty());
}

// A log-on the server refuses, or no server at all: "EXCEPTION: " and the
// reason, no log line, nothing built.
TEST_F(FtpPathTest, LogOnFailures) {
    startServer();
    archive(s("MyApp32.exe"), "archive");
    // Listening and then closing frees a port on which nothing accepts connections.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedServer = s("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // A password the server refuses, and a port with no server on it.
    const std::pair<QString, QString> cases[] = {
        {engine().ftpServer, s("wrong")},
        {closedServer, Password},
    };
    for (const auto& [address, password] : cases) {
        SCOPED_TRACE(address.toStdString());
        host->clear();
        engine().ftpServer = address;
        engine().loginPassword = password;
        EXPECT_FALSE(path->SubmitByFtp());
        EXPECT_TRUE(path->FtpFailed);
        EXPECT_FALSE(path->LastFtpError.isEmpty());
        // The exception line is the only step, so nothing was sent or prepared, and no text file
        // was made in the files folder.
        EXPECT_EQ(host->steps(), QStringList{s("EXCEPTION: ") + path->LastFtpError});
        EXPECT_TRUE(host->log.isEmpty());
        EXPECT_FALSE(QFile::exists(filesDir + TextName));
    }
    EXPECT_TRUE(uploaded().empty());
}

// A 421 reply to the archive or to the text file fails the attempt.
TEST_F(FtpPathTest, Reply421OnUploadFailsTheAttempt) {
    const struct {
        const char* name;
        QStringList options;
        const char* refused;
        bool archiveSent;
    } cases[] = {
        {"archive", {s("--refuse-stor"), s("1")}, "incoming/setup32.exe", false},
        {"text file", {s("--refuse-name"), s("*.txt")}, "incoming/readme_2.1.txt", true},
    };
    archive(s("MyApp32.exe"), "archive");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->clear();
        clearServer();
        // Each case needs its own server options, so the server is restarted.
        server.stop();
        startServer(c.options);
        EXPECT_FALSE(path->SubmitByFtp());
        const QString event = s("ERR Event: 421Service not available, closing control connection.");
        const QStringList steps = host->steps();
        ASSERT_TRUE(steps.contains(event)) << steps.join(u'\n').toStdString();
        // From the 421 event on, the steps are the event, the exception and the send error for the
        // refused path.
        EXPECT_EQ(steps.mid(steps.indexOf(event)), (QStringList{event, s("EXCEPTION: ") + path->LastFtpError,
                                                                s("ERROR SENDING FILE -> ") + s(c.refused)}));
        EXPECT_TRUE(path->LastFtpError.startsWith(s("421"))) << path->LastFtpError.toStdString();
        QStringList log;
        if (c.archiveSent)
            log << s("Uploaded incoming/setup32.exe to ") + Site;
        log << Site + s(" -> FTP error: ") + path->LastFtpError;
        EXPECT_EQ(host->log, log);
        EXPECT_EQ(uploaded().count(s("incoming/setup32.exe")), c.archiveSent ? 1u : 0u);
        EXPECT_EQ(host->ftpStatus.last(), s("FTP Error"));
    }
}

} // namespace
