#pragma once

#include "TempProgramDir.h"

#include "platform/Clock.h"
#include "platform/ScriptedDialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class Program;
class TMainFrm;

namespace bench {

// One submission run on the real main window: a fresh program folder with
// the company Acme Software, its one application PhotoTidy and the engines
// the benchmark adds, every row selected as a new submission. Only one may
// live at a time (the folder is the program's home while it lives).
class RunBench final {
public:
    // archive: the bytes of PhotoTidy's file; settingsLines: "KEY=value\r\n"
    // lines added to settings.dat (the mail fields are there already).
    RunBench(const QByteArray& archive, const QString& settingsLines);
    ~RunBench();
    RunBench(const RunBench&) = delete;
    RunBench& operator=(const RunBench&) = delete;

    // An engine named name with the settings lines iniLines; script, when
    // given, goes into "<name> <scriptFile>" (e.g. "HTTP_NEW.scp").
    void addEngine(const QString& name, const QString& iniLines, const QString& scriptFile = {},
                   const QString& script = {});

    // Starts the program on the folder and shows the Submit page; false, with
    // the reason in error(), when it did not start.
    bool start();
    // Presses Save/Submit and returns the milliseconds until the run ended.
    qint64 run();

    QString error() const { return error_; }
    int sitesAtOnce() const;
    int succeeded() const;
    int failed() const;
    int mostInFlight() const;
    // "site | Submit cell | Last post cell" for each row of the Sites grid,
    // in grid order: what the run booked.
    QStringList bookedRows() const;
    // Rows whose Submit cell is not "Update" after the run.
    int rowsNotBooked() const;
    // The error boxes the run showed ("kind: text").
    QStringList errorsShown() const;
    QString programDir() const { return dir_.path(); }

private:
    TMainFrm& main() const;

    TempProgramDir dir_;
    platform::ScriptedDialogs dialogs_;
    platform::FixedClock clock_;
    std::unique_ptr<Program> program_;
    QStringList sites_;
    QString error_;
};

} // namespace bench
