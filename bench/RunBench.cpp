/*
 * Builds a throwaway program folder holding one company, its one application with the given
 * archive bytes, and whatever engines are added, then runs the real program on that folder and
 * drives one submission from the Submit page. Calls must come in order: the constructor writes the
 * fixed files, addEngine records each engine, start writes Sites.dat from those names and opens
 * the main window, and run presses the submit button. The result accessors read the Sites grid,
 * the submit reports and the scripted dialog log through main(), so they need a start that
 * succeeded.
 */
#include "RunBench.h"

#include "../tests/gui/RunProfiles.h"

#include "platform/Application.h"
#include "platform/TextFile.h"
#include "reports/TReportsFrm.h"
#include "run/RunDriver.h"
#include "run/SubmitPage.h"
#include "selection/SiteSelection.h"
#include "selection/SitesPage.h"
#include "shell/Program.h"
#include "shell/TMainFrm.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

namespace bench {

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Relies on the running QApplication being a platform::Application, as each bench main constructs
// it; the cast is not checked.
platform::Application& application() {
    return *static_cast<platform::Application*>(QApplication::instance());
}

} // namespace

RunBench::RunBench(const QByteArray& archive, const QString& settingsLines)
    : clock_(QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3))) {
    // The archive is written first because the PATH line below names its file through dir_.file.
    dir_.write(s("archive/phototidy.exe"), archive);
    // settingsLines are appended after the fixed mail fields, so each of its lines must end in
    // CRLF like the ones before it.
    dir_.write(s("settings.dat"),
               platform::text::toCp1252(s("[SETTINGS]\r\nSMTP=127.0.0.1:1\r\nEMAIL=ann@acme.example\r\nNAME=Ann\r\n") +
                                        settingsLines));
    dir_.write(s("companies/companies.dat"), "Acme Software\r\n");
    dir_.write(s("companies/Acme Software.dat"), "[COMPANY]\r\nCONAME=Acme Software\r\nCEMAIL=ann@acme.example\r\n");
    dir_.write(s("data/Acme Software Apps.dat"), "PhotoTidy\r\n");
    // PATH holds the archive's full path inside this folder, so the program's application record
    // points at the bytes passed to the constructor.
    dir_.write(s("data/PhotoTidy.dat"),
               platform::text::toCp1252(s("[APPINFO]\r\nFILENAME=phototidy.exe\r\nNAME=PhotoTidy\r\n8CHAR=phototdy\r\n"
                                          "VERSION=2.1\r\nPLATFORM=Windows 95\r\nDSTATUS=Author\r\nSTATUS=Shareware\r\n"
                                          "SIZE32=123456\r\nSHORTDESC=Tidies photo folders\r\nPATH=") +
                                        dir_.file(s("archive/phototidy.exe")) + s("\r\n")));
}

RunBench::~RunBench() {
    // program_ is null when start was never called; otherwise closing without prompts keeps
    // teardown from raising a save question.
    if (program_ && program_->mainWindow())
        main().model().CloseWithoutPrompts = true;
    // The program is destroyed while dialogs_ is still installed, so any box shown during its
    // teardown still goes to the script.
    program_.reset();
    // The application outlives these dialogs.
    static platform::ScriptedDialogs afterwards;
    application().setDialogs(&afterwards);
}

void RunBench::addEngine(const QString& name, const QString& iniLines, const QString& scriptFile,
                         const QString& script) {
    // Names are only collected here; Sites.dat is written in start, so every engine must be added
    // before start.
    sites_ << name;
    dir_.write(s("sites/") + name + s(".ini"), platform::text::toCp1252(s("[SETTINGS]\r\n") + iniLines));
    if (!scriptFile.isEmpty())
        dir_.write(s("sites/") + name + QLatin1Char(' ') + scriptFile, platform::text::toCp1252(script));
}

bool RunBench::start() {
    // Lists the engines in the order added, each line ending in CRLF: engines A and B give
    // "A\r\nB\r\n".
    dir_.write(s("sites/Sites.dat"), platform::text::toCp1252(sites_.join(s("\r\n")) + s("\r\n")));
    // Installed before the program is created, so dialogs raised during start-up are answered by
    // the script too.
    application().setDialogs(&dialogs_);
    program_ = std::make_unique<Program>(dialogs_, clock_, dir_.path());
    if (!program_->create(false)) {
        error_ = s("the program did not start");
        return false;
    }
    TMainFrm& window = main();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        error_ = s("the window was not shown");
        return false;
    }
    run_test::showProfilesByHand(window, dir_.path());
    window.setActivePage(window.SubmitSheet);
    window.model().AppSaved = window.model().CompanySaved = window.model().EngineSaved = true;
    // The grid must show one row per added engine; a mismatch means some engine file was not read.
    if (window.SitesSheet->rowCount() != sites_.size()) {
        error_ = s("the Sites grid has %1 rows for %2 engines").arg(window.SitesSheet->rowCount()).arg(sites_.size());
        return false;
    }
    // Clearing the log here leaves only the run's own boxes for errorsShown.
    dialogs_.calls.clear();
    // Only the submission verify form is accepted; any other modal form is rejected.
    dialogs_.onModal = [](QDialog& form) {
        return form.objectName() == QLatin1String("SubmissionVerifyFrm") ? int(QDialog::Accepted)
                                                                         : int(QDialog::Rejected);
    };
    return true;
}

qint64 RunBench::run() {
    QElapsedTimer timer;
    timer.start();
    // The run waits in a nested loop: the click returns when it has ended.
    main().SubmitSheet->submitBtn->click();
    return timer.elapsed();
}

int RunBench::sitesAtOnce() const {
    return main().model().Settings.SitesAtOnce;
}

int RunBench::succeeded() const {
    return main().SubmitSheet->reports().SucceededCount;
}

int RunBench::failed() const {
    return main().SubmitSheet->reports().FailedCount;
}

int RunBench::mostInFlight() const {
    return main().SubmitSheet->driver().mostInFlight();
}

QStringList RunBench::bookedRows() const {
    const TSitesPage& grid = *main().SitesSheet;
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows << grid.cell(r, selection::SiteCol) + s(" | ") + grid.cell(r, selection::SubmitCol) + s(" | ") +
                    grid.cell(r, selection::LastPostCol);
    return rows;
}

int RunBench::rowsNotBooked() const {
    const TSitesPage& grid = *main().SitesSheet;
    int count = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        count += grid.cell(r, selection::SubmitCol) != selection::Update;
    return count;
}

QStringList RunBench::errorsShown() const {
    QStringList shown;
    // Only these four kinds count as errors; other dialog calls in the log are ignored.
    for (const platform::ScriptedDialogs::Call& call : dialogs_.calls)
        if (call.kind == QLatin1String("message") || call.kind == QLatin1String("errorMessage") ||
            call.kind == QLatin1String("error") || call.kind == QLatin1String("exception"))
            shown << call.kind + s(": ") + call.text;
    return shown;
}

// Dereferences the main window without a check, so it is valid only after start succeeded.
TMainFrm& RunBench::main() const {
    return *program_->mainWindow();
}

} // namespace bench
