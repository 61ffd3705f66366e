#pragma once

#include <QDialog>
#include <QIcon>

class QPushButton;

namespace platform {
class Dialogs;
}

// The About box. Its tiny "&D" button (Alt+D) closes it and asks the main
// window to open the engine checker.
class TAboutBox final : public QDialog {
    Q_OBJECT
public:
    // dataFolder: the program folder, stated so that a user can find their files.
    TAboutBox(platform::Dialogs& dialogs, QString makerHomePage, QWidget* parent = nullptr, QString dataFolder = {});

    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* MassBtn;

    bool massButtonPressed() const { return massPressed_; }

private:
    platform::Dialogs& dialogs_;
    QString makerHomePage_;
    bool massPressed_ = false;
};

// The product picture of the splash, drawn at the given size.
QPixmap productPicture(int width, int height);
// The program's icon in all its sizes: the windows' icon and the About box's picture.
QIcon programIcon();
