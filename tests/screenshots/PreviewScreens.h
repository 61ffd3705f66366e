#pragma once

#include <QString>

#include <functional>

class QWidget;
class TMainFrm;
namespace platform {
class ScriptedDialogs;
}

// For the screenshot tool: the Preview Submission dialog of an HTTP site
// ("dialog-preview-http") and of a site that uploads by FTP and sends e-mail, its
// e-mail tab shown ("dialog-preview-email"), both reached from the Sites grid.
void renderPreviewScreens(TMainFrm& main, platform::ScriptedDialogs& dialogs,
                          const std::function<void(QWidget&, const QString&)>& save);
