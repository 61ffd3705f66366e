#pragma once

#include <QString>

namespace platform {

// The program folder: $POSTRIX_HOME when set, else $XDG_DATA_HOME/postrix
// (~/.local/share/postrix). Ends in "/".
QString programFolder();

// Creates the program folder when missing, readable by its owner only
// (0700: it holds the settings with the mail password and the FTP
// passwords of the engines); the folders above it as usual. An existing
// folder is left as it is. False when it is no folder afterwards.
bool createProgramFolder(const QString& path);

} // namespace platform
