// Renders every page and dialog of the program to PNG files, offscreen, on a
// sample program folder: postrix_screenshots OUTPUT_DIR SAMPLE_DIR
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TErrorForm.h"
#include "shell/Program.h"
#include "shell/TAboutBox.h"
#include "shell/TMainFrm.h"
#include "shell/TSettingsForm.h"
#include "platform/TSiteEntryFrm.h"
#include "profiles/AppInfoPage.h"
#include "SiteBuilderScreens.h"
#include "CheckerScreens.h"
#include "UpdateScreens.h"
#include "ScreenServers.h"
#include "BhsScreens.h"
#include "PadScreens.h"
#include "FtpScreens.h"
#include "RunScreens.h"
#include "PreviewScreens.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

// Set once in main from argv[1] before any shot is taken; save builds every PNG path from it.
QString outputDir;

// Shows the widget and waits 50 ms so it can lay out and paint, then grabs it to
// OUTPUT_DIR/name.png. Success prints the path to stdout and failure prints an error to stderr;
// neither stops the run.
void save(QWidget& widget, const QString& name)
{
    widget.show();
    QTest::qWait(50);
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget.grab().save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// Copies every file under fromArgument, including subfolders, to the same relative path under
// `to`. `to` is joined without a separator, so it must end in a slash, as programDir does.
void copyTree(const QString& fromArgument, const QString& to)
{
    const QString from = QDir(fromArgument).absolutePath() + QLatin1Char('/');
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to overwrite an existing file, so any old target is removed first.
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

// The data file update dialog, with a real download from the HTTP test
// server on 127.0.0.1 under way.
void renderUpdateDialog(TMainFrm& main, const std::function<void(QWidget&, const QString&)>& saveShot)
{
    // The temporary folder holds both the server's log and the archive that renderDataUpdate
    // writes. Both are removed when the function returns.
    QTemporaryDir folder;
    QProcess server;
    const int port = startServer(server, QStringLiteral("http_server.py"),
                                 {folder.filePath(QStringLiteral("http.log")), folder.path()});
    // A port of 0 means the server did not come up, so this shot is skipped and the run goes on.
    if (port == 0)
        return;
    renderDataUpdate(main, QStringLiteral("127.0.0.1:%1").arg(port), folder.path(), saveShot);
    // The server is killed and reaped before the QProcess and the temporary folder go out of
    // scope.
    server.kill();
    server.waitForFinished();
}

// A real upload to the FTP test server on 127.0.0.1, so the FTP list shows a
// real protocol trace.
void renderFtpUpload(TMainFrm& main, const std::function<void(QWidget&, const QString&)>& saveShot)
{
    QTemporaryDir folder;
    // The incoming folder must exist before the FTP server starts on this folder.
    QDir(folder.path()).mkpath(QStringLiteral("incoming"));
    QProcess server;
    const int port = startServer(server, QStringLiteral("ftp_server.py"),
                                 {folder.path(), QStringLiteral("shots"), QStringLiteral("secret")});
    if (port == 0)
        return;
    renderSubmitAfterFtpUpload(main, QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("shots"),
                               QStringLiteral("secret"), saveShot);
    // The server gets a terminate request and up to 3 s to exit, unlike the HTTP server, which is
    // killed outright.
    server.terminate();
    server.waitForFinished(3000);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: postrix_screenshots OUTPUT_DIR SAMPLE_DIR\n");
        return 2;
    }
    outputDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outputDir);
    // A fixed folder under the system temp path. It is wiped first so files left from an earlier
    // run cannot show in the shots; the trailing slash is what copyTree expects.
    const QString programDir = QDir::tempPath() + QStringLiteral("/postrix-screenshots/");
    QDir(programDir).removeRecursively();
    copyTree(QString::fromLocal8Bit(argv[2]), programDir);

    platform::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    // A fixed clock keeps any date or time shown in the shots the same on every run.
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 11), QTime(10, 30, 0)));
    Program program(dialogs, clock, programDir);
    if (!program.create(false))
        return 1;
    TMainFrm* main = program.mainWindow();
    main->show();
    if (!QTest::qWaitForWindowExposed(main))
        return 1;

    // The names map to the top-level tabs by index, in tab order.
    const char* names[] = {"1-company-info", "2-app-info", "3-sites", "4-submit", "5-site-builder"};
    for (int i = 0; i < main->PageControl1->count(); ++i) {
        main->PageControl1->setCurrentIndex(i);
        QTest::qWait(50);
        dialogs.clear();
        save(*main, QLatin1String(names[i]));
    }
    // Wraps save as a callable that the render helpers take as a std::function.
    const auto saveShot = [](QWidget& widget, const QString& name) { save(widget, name); };
    main->PageControl1->setCurrentWidget(main->AppInfoSheet);
    const char* inner[] = {"2-app-info-1-general", "2-app-info-2-locations", "2-app-info-3-description"};
    // Saves one shot per inner tab of the application info page; the names in inner[] map to those
    // tabs by index.
    for (int i = 0; i < main->AppInfoSheet->PageControl2->count(); ++i) {
        main->AppInfoSheet->PageControl2->setCurrentIndex(i);
        save(*main, QLatin1String(inner[i]));
    }
    // The inner page and, further down, the top page are reset before each helper, so every helper
    // starts from the first tab.
    main->AppInfoSheet->PageControl2->setCurrentIndex(0);
    renderSiteBuilderScreens(*main, saveShot);
    renderCheckerScreens(*main, saveShot);
    main->PageControl1->setCurrentIndex(0);
    renderSubmitDuringRun(*main, saveShot);
    main->PageControl1->setCurrentIndex(0);
    renderFtpUpload(*main, saveShot);
    main->PageControl1->setCurrentIndex(0);
    renderUpdateDialog(*main, saveShot);
    renderBhsScreens(*main, saveShot);
    renderPadImport(*main, saveShot);
    renderPreviewScreens(*main, dialogs, saveShot);

    // The dialogs below are built directly and saved one after another without being run.
    TAboutBox about(dialogs, QStringLiteral("https://example.invalid/"), main, main->model().programDir());
    save(about, QStringLiteral("dialog-about"));
    TErrorForm error(main);
    error.setTexts(QStringLiteral("COMPANY NAME DUPLICATE"),
                   QStringLiteral("The company name you entered is already on the list!"), QString());
    save(error, QStringLiteral("dialog-error"));
    TSiteEntryFrm entry(main);
    entry.setWindowTitle(QStringLiteral("New Company Name"));
    entry.Edit1->setText(QStringLiteral("Acme Software"));
    save(entry, QStringLiteral("dialog-name-entry"));
    TSettingsForm settings(main->model(), main);
    save(settings, QStringLiteral("dialog-settings"));

    // Set just before main returns, so it is already in place when program and its main window are
    // destroyed at the end of scope.
    main->model().CloseWithoutPrompts = true;
    return 0;
}
