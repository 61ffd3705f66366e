// Postrix as an installed desktop program: the guide that ships with it, the
// install into a temporary prefix, the installed program's first start on an
// empty data folder, the desktop and AppStream checks, the Debian package.
#include "QtPrinters.h"
#include "WaitUntil.h"

#include "engines/Expander.h"
#include "model/HelpFile.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ScriptedDialogs.h"
#include "shell/Program.h"
#include "shell/TAboutBox.h"
#include "shell/TMainFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Both values come from compile definitions; the build tree is what every cmake --install and
// cpack call below reads.
const QString BuildTree = QStringLiteral(POSTRIX_BUILD_TREE);
const QString AppId = QStringLiteral(POSTRIX_APP_ID);

// An exitCode of -1 means the tool ran past its time-out or did not exit normally; output holds
// stdout and stderr interleaved.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Waits up to timeoutMs, 60 s unless given. A crash and a time-out both give -1, so a test that
// expects 0 fails either way, with the output as its message.
ToolRun run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(timeoutMs)) {
        // The process is killed and reaped so that the QProcess is not destroyed while its child
        // still runs.
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("did not finish: ") + program};
    }
    // With merged channels, one readAll after the finish returns everything the tool wrote.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// An unreadable or missing file gives an empty string, so callers use isEmpty to assert that the
// file exists.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file below root, as paths relative to it.
QSet<QString> filesBelow(const QString& root) {
    QSet<QString> files;
    // Only files are listed, hidden ones included, so two trees that differ only in empty folders
    // compare equal.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

// The definition is split on spaces: "16 32" would give {"16", "32"}, each checked as a square N×N
// icon.
QStringList iconSizes() {
    return QStringLiteral(POSTRIX_ICON_SIZES).split(QLatin1Char(' '));
}

// One install into a temporary prefix, shared by the tests that read it.
class Installed : public ::testing::Test {
protected:
    // Runs once before the first Installed test. A failed install is not asserted here; its result
    // and output are kept so that each test's SetUp fails with cmake's text.
    static void SetUpTestSuite() {
        prefixDir_ = new QTemporaryDir;
        const ToolRun install = run(QStringLiteral("cmake"), {QStringLiteral("--install"), BuildTree,
                                                              QStringLiteral("--prefix"), prefixDir_->path()});
        installOutput_ = new QString(install.output);
        installed_ = install.exitCode == 0;
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir removes the whole installed prefix.
        delete prefixDir_;
        delete installOutput_;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << qPrintable(*installOutput_); }

    // The trailing '/' lets callers append "bin/postrix" or "share/" directly.
    static QString prefix() { return prefixDir_->path() + QLatin1Char('/'); }

    static inline QTemporaryDir* prefixDir_ = nullptr;
    static inline QString* installOutput_ = nullptr;
    static inline bool installed_ = false;
};

// The installed program on its own data folder and runtime folder.
class InstalledProgram {
public:
    // POSTRIX_HOME sets the data folder and XDG_RUNTIME_DIR a private runtime folder, so the two
    // starts of one test share these folders with each other but not with other runs; offscreen
    // needs no display. waitForStarted only waits for the launch, not for the program to be ready.
    InstalledProgram(const QString& executable, const QString& dataFolder, const QString& runtimeDir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTRIX_HOME"), dataFolder);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(executable, {});
        process_.waitForStarted();
    }
    // A program still running at the end of the test is killed, so none outlives its temporary
    // folders.
    ~InstalledProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    QProcess& process() { return process_; }
    bool running() const { return process_.state() == QProcess::Running; }
    // readAll drains the channel, so the text is accumulated; repeated polls by waitUntil then
    // still see earlier output.
    QByteArray output() {
        output_ += process_.readAll();
        return output_;
    }

private:
    QProcess process_;
    QByteArray output_;
};

} // namespace

TEST(HelpGuide, TheShippedGuideHasTheHelpAnchorsEveryVariableAndItsPictures) {
    const QString dir = shippedDataDir();
    ASSERT_FALSE(dir.isEmpty());
    const QString guide = readText(dir + QStringLiteral("help/Postrix.html"));
    ASSERT_FALSE(guide.isEmpty());

    // Each help context except 1005 must have an id="context-N" anchor; 1004, for example, maps to
    // the fragment "context-1004" that helpUrl produces.
    for (int context : {1000, 1001, 1002, 1003, 1004, 1006})
        EXPECT_TRUE(guide.contains(QStringLiteral("id=\"context-%1\"").arg(context))) << context;

    // The variable table lists exactly the expander's variables, each once.
    const qsizetype start = guide.indexOf(QLatin1String("<table id=\"variable-table\">"));
    const qsizetype end = guide.indexOf(QLatin1String("</table>"), start);
    ASSERT_GE(start, 0);
    // Holds the text from the table's opening tag up to, but not including, the first "</table>"
    // after it.
    const QString table = guide.mid(start, end - start);
    QStringList listed;
    // Takes the first code cell of each row that starts with a numeric cell:
    // "<tr><td>3</td><td><code>X</code>" yields X.
    static const QRegularExpression firstCode(QStringLiteral("<tr><td>\\d+</td><td><code>([^<]*)</code>"));
    for (auto it = firstCode.globalMatch(table); it.hasNext();)
        listed << it.next().captured(1);
    QStringList known;
    for (const ScriptVariable& v : scriptVariables())
        known << v.variable;
    // The list comparison is order-sensitive, so the table must follow scriptVariables() order,
    // with no extras or repeats.
    EXPECT_EQ(listed, known);
    EXPECT_EQ(listed.size(), 61);

    // Every in-page link has its target; every picture is shipped beside the guide.
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    // Every href="#x" must have an id="x" somewhere in the guide.
    for (auto it = link.globalMatch(guide); it.hasNext();) {
        const QString target = it.next().captured(1);
        EXPECT_TRUE(guide.contains(QStringLiteral("id=\"%1\"").arg(target))) << qPrintable(target);
    }
    static const QRegularExpression picture(QStringLiteral("<img src=\"([^\"]+)\""));
    int pictures = 0;
    // The counter advances in the loop header. A null QImage means the file is missing or cannot
    // be decoded.
    for (auto it = picture.globalMatch(guide); it.hasNext(); ++pictures) {
        const QString file = dir + QStringLiteral("help/") + it.next().captured(1);
        EXPECT_FALSE(QImage(file).isNull()) << qPrintable(file);
    }
    // Fails when the regex matched nothing, which would make the picture check pass vacuously.
    EXPECT_GT(pictures, 0);
}

TEST(HelpGuide, HelpOpensTheShippedGuideAndLeavesTheDataFolderAlone) {
    QTemporaryDir data;
    const QString folder = data.path() + QLatin1Char('/');
    const QUrl page(helpUrl(folder, 1004));
    EXPECT_EQ(page.toLocalFile(), shippedDataDir() + QStringLiteral("help/Postrix.html"));
    EXPECT_EQ(page.fragment(), QStringLiteral("context-1004"));
    // The help file must not be copied into the data folder, since help opens the shipped guide.
    writeHelpFileIfMissing(folder);
    EXPECT_FALSE(QFileInfo::exists(folder + HelpFileName));
}

TEST_F(Installed, PutsTheProgramItsDataMenuEntryIconsAndMetadataInPlace) {
    const QString share = prefix() + QStringLiteral("share/");
    EXPECT_TRUE(QFileInfo(prefix() + QStringLiteral("bin/postrix")).isExecutable());
    for (const char* file :
         {"postrix/help/Postrix.html", "postrix/defaults/FTP_DEF_SCRIPT.SCP",
          "postrix/defaults/EMAIL_DEF_SCRIPT_NEW.SCP", "postrix/defaults/EMAIL_DEF_SCRIPT_UPDATE.SCP",
          "postrix/reports/pxsr.jpg", "postrix/reports/back.jpg", "icons/hicolor/scalable/apps/postrix.svg"})
        EXPECT_TRUE(QFileInfo(share + QLatin1String(file)).isFile()) << file;
    // Every configured size must exist as a PNG of exactly that size with an alpha channel.
    for (const QString& size : iconSizes()) {
        const QImage icon(share + QStringLiteral("icons/hicolor/%1x%1/apps/postrix.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size.toInt(), size.toInt())) << qPrintable(size);
        EXPECT_TRUE(icon.hasAlphaChannel()) << qPrintable(size);
    }
    // The shipped guide's pictures came along.
    EXPECT_EQ(filesBelow(share + QStringLiteral("postrix/help")),
              filesBelow(shippedDataDir() + QStringLiteral("help")));

    const QString desktop = share + QStringLiteral("applications/") + AppId + QStringLiteral(".desktop");
    // The exit code must be 0, and no "error" may appear in the output.
    const ToolRun entry = run(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(entry.exitCode, 0) << qPrintable(entry.output);
    EXPECT_FALSE(entry.output.contains(QLatin1String("error"))) << qPrintable(entry.output);
    const QString text = readText(desktop);
    for (const char* line : {"Exec=postrix", "Icon=postrix", "StartupWMClass=Postrix", "Categories=Network;"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;

    const QString metainfo = share + QStringLiteral("metainfo/") + AppId + QStringLiteral(".metainfo.xml");
    // --no-net keeps validation offline; --pedantic makes the tool check more strictly.
    const ToolRun appstream =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"), metainfo});
    EXPECT_EQ(appstream.exitCode, 0) << qPrintable(appstream.output);
    EXPECT_TRUE(readText(metainfo).contains(AppId + QStringLiteral(".desktop</launchable>")));
}

TEST_F(Installed, TheInstalledProgramStartsOnAnEmptyDataFolderAndFindsItsGuide) {
    QTemporaryDir home, runtime;
    // Owner-only permissions, as expected of an XDG runtime folder.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Neither "not yet" nor the folder below it exists, and the path holds a space, so the program
    // must create a nested folder.
    const QString dataFolder = home.path() + QStringLiteral("/not yet/postrix");
    const QString executable = prefix() + QStringLiteral("bin/postrix");

    InstalledProgram first(executable, dataFolder, runtime.path());
    // The wait also ends when the program exits, so a crash does not spend 30 s; the next assert
    // tells the two outcomes apart.
    ASSERT_TRUE(waitUntil(
        [&] { return QFileInfo(dataFolder + QStringLiteral("/sites/updates")).isDir() || !first.running(); }, 30000))
        << first.output().constData();
    ASSERT_TRUE(first.running()) << first.output().constData();
    // A second start hands over to the first, whose main window answers.
    InstalledProgram second(executable, dataFolder, runtime.path());
    // The second start must hand over and exit by itself with status 0.
    ASSERT_TRUE(second.process().waitForFinished(30000)) << second.output().constData();
    EXPECT_EQ(second.process().exitCode(), 0) << second.output().constData();
    // The first process's output is polled for its message that it was asked to show itself.
    ASSERT_TRUE(waitUntil([&] { return first.output().contains("asked to show itself"); }, 30000))
        << first.output().constData();
    EXPECT_TRUE(first.running());
    for (const char* folder : {"data", "companies", "cat", "sites", "files", "reports", "images"})
        EXPECT_TRUE(QFileInfo(dataFolder + QLatin1Char('/') + QLatin1String(folder)).isDir()) << folder;
    // Help opens the installed guide, so the data folder holds no copy.
    EXPECT_FALSE(QFileInfo::exists(dataFolder + QStringLiteral("/Postrix.html")));
}

// What main() is given when the folder cannot be made: the start-up fails
// ("Unable to initialize Postrix!"), it does not crash.
TEST(FirstStart, ADataFolderThatCannotBeCreatedFailsTheStartUp) {
    QTemporaryDir home;
    // A file where a folder of the path should be: refused even to root.
    QFile blocker(home.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::ScriptedDialogs dialogs;
    // Dialogs are scripted so their texts are captured, not shown; they are unset again at the end
    // because dialogs is local.
    static_cast<platform::Application*>(QApplication::instance())->setDialogs(&dialogs);
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 11), QTime(10, 30, 0)));
    {
        // The data folder lies below a regular file, so it cannot be created.
        Program program(dialogs, clock, blocker.fileName() + QStringLiteral("/postrix/"));
        // The inner scope destroys the Program before the dialogs are unset.
        EXPECT_FALSE(program.create(false)) << qPrintable(dialogs.texts().join(QStringLiteral(" / ")));
    }
    static_cast<platform::Application*>(QApplication::instance())->setDialogs(nullptr);
}

// The windows and the About box show the icon the menu shows; the About box
// names the data folder.
TEST(FirstStart, TheWindowAndTheAboutBoxShowTheProgramIcon) {
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/postrix/");
    platform::ScriptedDialogs dialogs;
    static_cast<platform::Application*>(QApplication::instance())->setDialogs(&dialogs);
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 11), QTime(10, 30, 0)));
    {
        Program program(dialogs, clock, folder);
        ASSERT_TRUE(program.create(false));
        // The window icon must offer every installed icon size.
        const QList<QSize> sizes = program.mainWindow()->windowIcon().availableSizes();
        for (const QString& size : iconSizes())
            EXPECT_TRUE(sizes.contains(QSize(size.toInt(), size.toInt()))) << qPrintable(size);

        TAboutBox about(dialogs, QStringLiteral("https://example.invalid/"), program.mainWindow(), folder);
        const auto* picture = about.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
        ASSERT_NE(picture, nullptr);
        const QImage shown = picture->pixmap().toImage();
        // Both images are converted to ARGB32 before comparing, so only the pixels, not the
        // formats, must match.
        const QImage icon = program.mainWindow()->windowIcon().pixmap(80, 80).toImage();
        EXPECT_EQ(shown.size(), QSize(80, 80));
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), icon.convertToFormat(QImage::Format_ARGB32));
        const auto* data = about.findChild<QLabel*>(QStringLiteral("DataFolder"));
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->text().contains(folder)) << qPrintable(data->text());
    }
    static_cast<platform::Application*>(QApplication::instance())->setDialogs(nullptr);
}

TEST(Install, APrefixThatCannotBeWrittenGivesCMakesError) {
    QTemporaryDir dir;
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ToolRun install =
        run(QStringLiteral("cmake"), {QStringLiteral("--install"), BuildTree, QStringLiteral("--prefix"),
                                      blocker.fileName() + QStringLiteral("/usr")});
    EXPECT_NE(install.exitCode, 0);
    EXPECT_TRUE(install.output.contains(QLatin1String("CMake Error"))) << qPrintable(install.output);
}

// The package holds exactly what the install puts in place, under /usr, with
// the library dependencies found by dpkg-shlibdeps.
TEST(Package, TheDebianPackageHoldsTheInstallAndItsLibraryDependencies) {
    QTemporaryDir out, staged;
    // Packaging gets 180 s, longer than run's default of 60 s.
    const ToolRun pack = run(QStringLiteral("cpack"),
                             {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                              BuildTree + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out.path()},
                             180000);
    ASSERT_EQ(pack.exitCode, 0) << qPrintable(pack.output);
    // Exactly one postrix_*.deb must be produced.
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("postrix_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << qPrintable(pack.output);
    const QString deb = out.path() + QLatin1Char('/') + debs.first();

    // dpkg-deb -x unpacks the package's files without installing it.
    const ToolRun extract = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, staged.path()});
    ASSERT_EQ(extract.exitCode, 0) << qPrintable(extract.output);
    QTemporaryDir prefix;
    // A fresh install gives the tree that the package's /usr must equal file for file.
    const ToolRun install = run(QStringLiteral("cmake"),
                                {QStringLiteral("--install"), BuildTree, QStringLiteral("--prefix"), prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << qPrintable(install.output);
    EXPECT_EQ(filesBelow(staged.path() + QStringLiteral("/usr")), filesBelow(prefix.path()));

    const ToolRun depends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Depends")});
    // Each library is matched as a substring of the Depends field.
    for (const char* library : {"libqt6widgets6", "libqt6network6", "libcurl4", "libzip4", "libc6"})
        EXPECT_TRUE(depends.output.contains(QLatin1String(library))) << library << " in " << qPrintable(depends.output);
    const ToolRun name = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Package")});
    EXPECT_EQ(name.output.trimmed(), QStringLiteral("postrix"));
}
