#pragma once

#include "engines/EngineFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class ExpanderSource;

// The script checks and the mass change of the engine checker, without any
// widget: every script file of every engine of the list, the five kinds in
// the order below.
namespace engine_check {

inline constexpr std::array<EngineScript, 5> ScriptOrder{EngineScript::HttpNew, EngineScript::HttpUpdate,
                                                         EngineScript::Ftp, EngineScript::EmailNew,
                                                         EngineScript::EmailUpdate};

// Separates the three fields of an error line (byte 0xB1 of the code page).
inline constexpr QChar FieldSeparator{0xB1};

// One failing script: site, the variable the expander stopped at, file.
struct ScriptError {
    QString site;
    QString variable;
    QString path;

    QString errorText() const { return QStringLiteral("Error! -> [") + variable + QLatin1Char(']'); }
    // site ± "Error! -> [variable]" ± path
    QString line() const { return site + FieldSeparator + errorText() + FieldSeparator + path; }
};

// What the Test Script button shows for a script text: the expansion in test
// mode, or "Script Error! -> [variable]".
QString testScriptResult(TEngBuild& engines, const QString& text);

// Called now and then during a long operation, so the window can repaint.
using Progress = std::function<void()>;

// Writes a script file's lines, replacing it. Throws FileError "Cannot
// create file %s" when it cannot be written or is read-only (no write
// permission for its owner).
void writeScriptFile(const QString& path, const QStringList& lines);

class EngineCheck final {
public:
    // live: the source the engine object reads while no check runs.
    EngineCheck(TEngBuild& engines, ExpanderSource* live);

    // Every script file of the engine list that exists, in list order; a
    // site name that cannot be a file name is passed over.
    QStringList scriptFiles(const Progress& progress = {}) const;

    // Expands one script file in test mode. False when the file does not
    // exist or expands cleanly; true with error filled when it fails.
    // Throws FileError "Cannot open file %s" when it exists but cannot be read.
    bool CheckScriptFile(const QString& site, const QString& path, ScriptError& error);

    // Checks every script of every engine, telling onSite each site before
    // its scripts. The values the scripts expand with are those of the
    // moment the check starts (the engine shown in the Site Builder, the
    // profiles), read once each.
    QList<ScriptError> CheckAllEngines(const Progress& progress = {},
                                       const std::function<void(const QString& site)>& onSite = {});

    // Every occurrence of from replaced by to (exact, letter case counts);
    // the search goes on after each inserted text, so a to that contains
    // from still ends. changed tells whether anything was replaced.
    static QString replaceAll(const QString& text, const QString& from, const QString& to, bool& changed);

    // Replaces in one script file; a file without an occurrence is not
    // rewritten. True when the file was rewritten. Throws FileError "Cannot
    // create file %s" when it cannot be written (read-only included).
    bool ReplaceInScriptFile(const QString& path, const QString& from, const QString& to);

    // Replaces in every script file of every engine. Files that would change
    // are all checked for being writable first, so a read-only script ends
    // the operation before any file was touched. Returns the files rewritten.
    int ReplaceInAllScripts(const QString& from, const QString& to, const Progress& progress = {});

private:
    TEngBuild& engines_;
    ExpanderSource* live_;
};

} // namespace engine_check
