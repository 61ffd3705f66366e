#pragma once

#include <QString>

#include <functional>

class QWidget;
class TMainFrm;

// For the screenshot tool: the "Update Data Files" dialog before the update
// ("dialog-update-data-files") and in the middle of a slow download from the
// HTTP test server at httpServer ("host:port", serving the archive folder
// archiveDir under /files/) ("dialog-update-data-files-downloading"); the
// download is then stopped, so nothing is installed.
void renderDataUpdate(TMainFrm& main, const QString& httpServer, const QString& archiveDir,
                      const std::function<void(QWidget&, const QString&)>& save);
