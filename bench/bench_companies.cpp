// Times the load of the company list: the list file alone (TGWide) and the
// Company Info page filling its combo box on the real main window.
//   postrix_bench_companies [COUNTS...]   (default: 10000 100000)
#include "model/TGWide.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ScriptedDialogs.h"
#include "profiles/CompanyInfoPage.h"
#include "shell/Program.h"
#include "shell/TMainFrm.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Names in random order, a few differing only in case, as a grown list is.
QByteArray companyList(int count) {
    // A fixed seed gives the same list on every run, so timings compare across runs.
    QRandomGenerator random(42);
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        // Numbers below 2^30 can repeat, so the list may contain duplicate names.
        const quint32 n = random.bounded(1u << 30);
        list += (n % 3 == 0 ? "company " : "Company ") + QByteArray::number(n) + " Software\r\n";
    }
    return list;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the window be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    std::vector<int> counts;
    // A non-numeric argument becomes 0 through atoi.
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {10000, 100000};

    QTemporaryDir temp;
    const QString dir = temp.path() + QLatin1Char('/');
    // The home folder is set before the program is created, which points it at the temporary
    // folder.
    qputenv("POSTRIX_HOME", QFile::encodeName(dir));
    platform::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    Program program(dialogs, clock, dir);
    if (!program.create(false))
        return 1;
    TMainFrm* main = program.mainWindow();
    main->show();
    app.processEvents();

    int status = 0;
    for (const int count : counts) {
        // Each round overwrites the company list file, so every count is timed on its own list.
        QFile file(main->model().GWide.companiesFile());
        if (!file.open(QIODevice::WriteOnly) || file.write(companyList(count)) < 0)
            return 1;
        file.close();

        QElapsedTimer timer;
        timer.start();
        // The file-only load is timed apart from the page, which also fills its combo box.
        const QStringList names = main->model().GWide.LoadCompanyList();
        const qint64 listMs = timer.elapsed();

        timer.restart();
        main->CompanyInfoSheet->LoadCompanyList();
        const qint64 pageMs = timer.elapsed();

        std::printf("%d companies: list file read and sorted %lld ms, Company Info page filled %lld ms\n", count,
                    static_cast<long long>(listMs), static_cast<long long>(pageMs));
        // A count mismatch marks failure but lets the remaining counts still run.
        if (names.size() != count || main->CompanyInfoSheet->compname->count() != count)
            status = 1;
    }
    // Prevents prompts as the program closes when main returns.
    main->model().CloseWithoutPrompts = true;
    return status;
}
