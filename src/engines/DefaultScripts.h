#pragma once

#include <QString>
#include <QStringList>

// The three default scripts in the data folder: templates that the author of
// an engine copies into it, and that the user edits once for all engines.
enum class DefaultScriptKind { Ftp = 0, EmailNew = 1, EmailUpdate = 2 };

namespace default_scripts {

// "FTP_DEF_SCRIPT.SCP", "EMAIL_DEF_SCRIPT_NEW.SCP", "EMAIL_DEF_SCRIPT_UPDATE.SCP".
QString fileName(DefaultScriptKind kind);
// dataDir ends in "/".
QString path(const QString& dataDir, DefaultScriptKind kind);
// "Default FTP Script", "Default NEW EMAIL Script", "Default UPDATE EMAIL Script".
QString heading(DefaultScriptKind kind);

// The file's lines; throws FileError "Cannot open file %s" when it is missing
// or cannot be read.
QStringList load(const QString& dataDir, DefaultScriptKind kind);
// Writes the lines, creating the file; throws FileError "Cannot create file
// %s" when it cannot be written.
void save(const QString& dataDir, DefaultScriptKind kind, const QStringList& lines);

// The text that comes with the program, as lines.
QStringList original(DefaultScriptKind kind);
// Writes each default script missing from dataDir from the program's own
// copy; a file that exists is never touched, and a folder that cannot be
// written only costs the scripts.
void writeMissing(const QString& dataDir);

} // namespace default_scripts
