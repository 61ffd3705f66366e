#pragma once

#include <QString>

#include <functional>

class QWidget;
class TMainFrm;

// For the screenshot tool: the BHS account dialog before browsing
// ("dialog-bhs-account"), waiting for the list ("dialog-bhs-account-waiting")
// and with the list of the BHS test server ("dialog-bhs-account-list"), the
// new-account dialog filled from the company page ("dialog-bhs-new-account")
// and the contribution dialog ("dialog-contribute"). Starts the BHS test
// server itself on 127.0.0.1 and points the program folder's services.ini at
// it while it renders.
void renderBhsScreens(TMainFrm& main, const std::function<void(QWidget&, const QString&)>& save);
