#include "Program.h"

#include "TAboutBox.h"
#include "TMainFrm.h"
#include "TSplashFrm.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFont>

// The resources live in the static program library; register them explicitly.
static void initResources()
{
    Q_INIT_RESOURCE(shell);
}

Program::Program(platform::Dialogs& dialogs, platform::Clock& clock, QString programDir)
    : dialogs_(dialogs), clock_(clock), programDir_(std::move(programDir))
{
}

Program::~Program()
{
    delete splash_;
    main_.reset();
}

void Program::applyProgramFont()
{
    // A compact font, so that every page fits the fixed 596 x 408 frame.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

bool Program::create(bool withSplash)
{
    initResources();
    try {
        QApplication::setApplicationName(QStringLiteral("Postrix"));
        // Every window, the main one included, shows the program's icon.
        QApplication::setWindowIcon(programIcon());
        applyProgramFont();
        if (withSplash) {
            splash_ = new TSplashFrm;
            splash_->show();
            splash_->repaint();
        }
        // The program folder itself (the folder of the executable on other systems).
        // Without it nothing could be loaded or saved: fail the start-up.
        if (!platform::createProgramFolder(programDir_)) {
            qWarning("Postrix: cannot create the data folder %s", qPrintable(programDir_));
            return false;
        }
        main_ = std::make_unique<TMainFrm>(dialogs_, clock_, programDir_);
        QObject::connect(main_.get(), &TMainFrm::firstShown, main_.get(), [this] {
            delete splash_;
            splash_ = nullptr;
        });
        return main_->startUp();
    } catch (...) {
        return false;
    }
}

void Program::waitForSplash()
{
    if (!splash_ || !splash_->Showing)
        return;
    // Sleeps in the event loop until the splash's timer ends the wait.
    QEventLoop loop;
    QObject::connect(splash_, &TSplashFrm::showingEnded, &loop, &QEventLoop::quit);
    QObject::connect(splash_, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}
