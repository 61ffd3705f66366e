#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "shell/Program.h"
#include "shell/TMainFrm.h"

#include <QGuiApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    // Ties the windows to the menu entry (its icon and name) on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vantorel.postrix"));
    const QString programDir = platform::programFolder();

    // The program folder belongs to one running copy; a later start only asks
    // that copy to show itself.
    platform::SingleInstance instance(programDir);
    switch (instance.start()) {
    case platform::SingleInstance::Outcome::Owner:
        break;
    case platform::SingleInstance::Outcome::HandedOver:
        return 0;
    case platform::SingleInstance::Outcome::Busy:
        qWarning("Postrix: %s is in use by another copy that does not answer", qPrintable(programDir));
        return 1;
    }

    // Requests that come while the program loads are answered once the
    // window is shown.
    TMainFrm* shownWindow = nullptr;
    int pendingRequests = 0;
    QObject::connect(&instance, &platform::SingleInstance::showRequested, &instance, [&] {
        if (shownWindow)
            shownWindow->showRequestedByOtherStart();
        else
            ++pendingRequests;
    });

    platform::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    platform::Clock clock;
    Program program(dialogs, clock, programDir);
    const bool ok = program.create();
    program.waitForSplash();
    if (!ok) {
        QMessageBox::information(nullptr, QStringLiteral("Postrix"), QStringLiteral("Unable to initialize Postrix!"));
        return 1;
    }
    TMainFrm* main = program.mainWindow();
    dialogs.setParent(main);
    main->show();
    shownWindow = main;
    for (; pendingRequests > 0; --pendingRequests)
        main->showRequestedByOtherStart();
    return app.exec();
}
