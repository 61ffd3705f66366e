#pragma once

#include "engines/EngineFiles.h"
#include "model/Workspace.h"
#include "run/RunHost.h"
#include "shell/TMainFrm.h"

// The program's objects of a run host taken from the real main window, for
// tests that drive one path with a host of their own.
class WindowRunHost : public RunHost {
public:
    explicit WindowRunHost(TMainFrm& main) : main_(main) {}

    platform::HttpClient& httpClient() override { return *main_.model().HTTP1; }
    QTimer& httpTimer() override { return *main_.model().HTTPTimer; }
    platform::Dialogs& dialogs() override { return main_.model().dialogs(); }
    platform::Clock& clock() override { return main_.model().clock(); }
    QString programDir() const override { return main_.model().programDir(); }
    QString filesDir() const override { return main_.model().GWide.FilesDir; }
    QString fieldText(const QString& objectName) const override { return main_.model().fieldText(objectName); }
    TEngBuild& engines() override { return *main_.model().GWide.EngBuild; }

protected:
    TMainFrm& main_;
};
