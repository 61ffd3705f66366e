#pragma once

#include <QString>

// The user guide. It ships with the program ("help/Postrix.html" in the
// shipped data folder, with its pictures); a copy built into the program is
// written to the program folder only where no shipped guide is found.
inline const QString HelpFileName = QStringLiteral("Postrix.html");

// The folder of the data that comes with the program, ending in "/": the
// installed "<prefix>/share/postrix/" next to the executable's "bin/", or the
// source tree's resources when the program runs from its build folder. Empty
// when neither is there.
QString shippedDataDir();
// The guide that help opens: the shipped one, else the program folder's copy.
QString helpFilePath(const QString& programDir);

void writeHelpFileIfMissing(const QString& programDir);
// The guide's address for a help context (1000 .. 1006), or its top for 0.
QString helpUrl(const QString& programDir, int context = 0);
// The address of the given guide file at a help context.
QString guideUrl(const QString& guideFile, int context = 0);
