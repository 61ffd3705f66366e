// bench_enginecheck [ENGINES]: times Begin Checking of the Engine Checker over
// ENGINES (default 5,000) engines with all five script files each, on the
// real main window with the sample profiles, then one mass change over them.
#include "TempProgramDir.h"

#include "engines/DefaultScripts.h"
#include "engines/SiteBuilderPage.h"
#include "engines/TEngineCheckFrm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextFile.h"
#include "shell/Program.h"
#include "shell/TMainFrm.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    if (count < 1) {
        std::fprintf(stderr, "usage: bench_enginecheck [ENGINES]\n");
        return 2;
    }

    TempProgramDir dir;
    dir.copyFixture(s("sample"));
    // Scripts as engines hold them: an HTTP form line with a category, and
    // the default texts for FTP and e-mail. One engine in a hundred has a
    // literal percent sign in its update form.
    const QByteArray httpNew = platform::text::toCp1252(
        s("name=%APPNAME%&ver=%APPVERSION%&cat=%SITECAT1%&size=%APPSIZE32%&url=%APP32DL1%&mail=%CONTEMAIL%\r\n"));
    const QByteArray httpUpdate = platform::text::toCp1252(s("name=%APPNAME%&ver=%APPVERSION%&mail=%CONTNAME%\r\n"));
    const QByteArray broken = platform::text::toCp1252(s("name=%APPNAME%&discount=50%\r\n"));
    const auto original = [](DefaultScriptKind kind) {
        return platform::text::toCp1252(platform::text::joinLines(default_scripts::original(kind)));
    };
    const QByteArray ftp = original(DefaultScriptKind::Ftp);
    const QByteArray emailNew = original(DefaultScriptKind::EmailNew);
    const QByteArray emailUpdate = original(DefaultScriptKind::EmailUpdate);
    QStringList sites;
    for (int i = 0; i < count; ++i) {
        const QString site = QStringLiteral("Site %1").arg(i, 5, 10, QLatin1Char('0'));
        sites << site;
        const QString stem = s("sites/") + site;
        dir.write(stem + s(" HTTP_NEW.scp"), httpNew);
        dir.write(stem + s(" HTTP_UPDATE.scp"), i % 100 == 7 ? broken : httpUpdate);
        dir.write(stem + s(" FTP_NEW.scp"), ftp);
        dir.write(stem + s(" EMAIL_NEW.scp"), emailNew);
        dir.write(stem + s(" EMAIL_UPDATE.scp"), emailUpdate);
    }
    dir.write(s("sites/Sites.dat"), platform::text::toCp1252(platform::text::joinLines(sites)));
    dir.write(s("sites/User_Sites.dat"), QByteArray());
    dir.write(s("cat/Site 00000 Cat1.cat"), "12\">Utilities\r\n");

    platform::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3))};
    Program program(dialogs, clock, dir.path());
    if (!program.create(false)) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    TMainFrm& main = *program.mainWindow();
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;
    // The Site Builder shows the first engine, whose primary categories
    // the category variables take.
    main.setActivePage(main.SiteBuilderSheet);

    TEngineCheckFrm form(main.model(), &main);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        form.BeginCheckBtnClick();
        std::printf("Begin Checking, %d engines, %d script files: %lld ms (%d error lines)\n", count, count * 5,
                    timer.elapsed(), form.ErrorList->topLevelItemCount());
    }

    form.ReplaceFrom = s("%CONTNAME%");
    form.ReplaceTo = s("%CONTEMAIL%");
    QElapsedTimer timer;
    timer.start();
    form.ReplaceInAllScripts();
    std::printf("Mass change %%CONTNAME%% -> %%CONTEMAIL%% over %d script files: %lld ms\n", count * 5,
                timer.elapsed());

    main.model().CloseWithoutPrompts = true;
    return 0;
}
