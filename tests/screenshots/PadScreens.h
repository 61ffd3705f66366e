#pragma once

#include <QString>

#include <functional>

class QWidget;
class TMainFrm;

// For the screenshot tool: the summary of File > Import PAD File...
// ("dialog-pad-import-summary") for a PAD file written here, with a few of
// the faults it reports. The summary is cancelled, so nothing changes.
void renderPadImport(TMainFrm& main, const std::function<void(QWidget&, const QString&)>& save);
