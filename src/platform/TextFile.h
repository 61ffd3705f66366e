#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Program text files: Windows-1252 bytes on disk, QString inside. Lines are
// written with CR LF (the last one too) and read at CR LF, a lone CR or a lone
// LF; a line break at the very end makes no extra empty line.
namespace platform::text {

QString fromCp1252(const QByteArray& bytes);
// A character that Windows-1252 cannot hold becomes "?".
QByteArray toCp1252(const QString& text);

// Splits at CR LF, CR and LF; a trailing break makes no extra empty line.
QStringList splitLines(const QString& text);
// Each line followed by CR LF.
QString joinLines(const QStringList& lines);
// The inverse of joining lines with a CR LF between each two: every break
// ends a line, so a break at the very end leaves an empty last line; an empty
// text has no lines. Lone CR and LF count as breaks too.
QStringList splitJoinedLines(const QString& text);

// A missing or unreadable file reads as an empty list / text.
QStringList readLines(const QString& path);
// The whole file as text, its line breaks kept as they are on disk.
QString readText(const QString& path);
bool readLinesIfExists(const QString& path, QStringList& lines);
// True when the file exists and reads as exactly these lines, whatever its
// line breaks: writing them again would only change how the file ends lines.
bool fileHoldsLines(const QString& path, const QStringList& lines);

// Atomic replacement; throws FileError "Unable to write to %s".
void writeLines(const QString& path, const QStringList& lines);
// Writes the text as it is (no line-break conversion), atomically.
void writeText(const QString& path, const QString& text);

} // namespace platform::text
