#pragma once

#include <QString>

#include <functional>

class QWidget;
class TMainFrm;

// The Script Check dialog with the e-mail script of the engine shown, the
// Engine Checker after a check that found a few failing scripts (written for
// the picture and removed afterwards), the Mass Change dialog and the
// default script editor; each handed to save with a file name stem.
void renderCheckerScreens(TMainFrm& main, const std::function<void(QWidget&, const QString& name)>& save);
