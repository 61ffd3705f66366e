/*
 * Draws the splash's product picture, builds the program's icon from resource images, and lays out
 * the About dialog at fixed pixel positions. The close button and the tiny mass button both reject
 * the dialog. The mass button first sets a flag that the caller reads through massButtonPressed()
 * after the modal run. The web button opens the maker's home page through the dialogs service and
 * leaves the box open.
 */
#include "TAboutBox.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

QPixmap productPicture(int width, int height)
{
    QPixmap picture(width, height);
    QPainter p(&picture);
    // The gradient runs from the top edge to the bottom edge, dark blue to lighter blue.
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0, 64, 128));
    sky.setColorAt(1, QColor(0, 150, 200));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // An envelope flying towards a row of servers: one application, many sites.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(255, 255, 255, 60));
    // Shapes scale with the picture: at 400 x 300 the envelope is 100 x 60 with its top-left
    // corner at (40, 100).
    const int w = width / 4, h = height / 5;
    const QRect envelope(width / 10, height / 3, w, h);
    p.drawRect(envelope);
    p.drawLine(envelope.topLeft(), envelope.center());
    p.drawLine(envelope.topRight(), envelope.center());
    for (int i = 0; i < 3; ++i) {
        // Three server boxes step right by width / 9 from 60% of the width, and the middle one (i
        // = 1) sits 8 pixels lower. At width 400 their left edges are 240, 284 and 328. Each gets
        // a line from just right of the envelope to just left of the box.
        const QRect box(width * 6 / 10 + i * (width / 9), height / 4 + (i % 2) * 8, width / 12, height / 3);
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawRoundedRect(box, 3, 3);
        p.drawLine(envelope.right() + 6, envelope.center().y(), box.left() - 4, box.center().y());
    }
    // The text size follows the height but is never below 8 (37 at height 300).
    QFont font(QStringLiteral("DejaVu Sans"), qMax(8, height / 8), QFont::Bold);
    p.setFont(font);
    p.drawText(QRect(0, height * 3 / 4 - 4, width, height / 4), Qt::AlignCenter, QStringLiteral("Postrix"));
    return picture;
}

QIcon programIcon() {
    QIcon icon;
    // One image per listed size. QIcon picks among them when a pixmap is asked for, as pixmap(80,
    // 80) does below.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/postrix-%1.png").arg(size), QSize(size, size));
    return icon;
}

TAboutBox::TAboutBox(platform::Dialogs& dialogs, QString makerHomePage, QWidget* parent, QString dataFolder)
    : QDialog(parent), dialogs_(dialogs), makerHomePage_(std::move(makerHomePage)) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Postrix"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(298, 246);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(programIcon().pixmap(80, 80));
    picture->setAlignment(Qt::AlignCenter);
    picture->setGeometry(12, 12, 120, 80);
    auto* product = new QLabel(QStringLiteral("Postrix(tm)"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setPixelSize(18);
    big.setBold(true);
    product->setFont(big);
    product->setGeometry(144, 24, 146, 24);
    auto* version = new QLabel(QStringLiteral("Version 2.03"), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setGeometry(144, 54, 146, 18);
    auto* notice = new QLabel(QStringLiteral("Submits your software to many download sites in one run."), this);
    notice->setObjectName(QStringLiteral("Comments"));
    notice->setWordWrap(true);
    notice->setGeometry(12, 104, 274, 40);
    // The folder line appears only when a folder was passed. It uses native separators and is
    // selectable, so the path can be copied.
    if (!dataFolder.isEmpty()) {
        auto* folder = new QLabel(QStringLiteral("Your data: ") + QDir::toNativeSeparators(dataFolder), this);
        folder->setObjectName(QStringLiteral("DataFolder"));
        folder->setWordWrap(true);
        folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
        folder->setGeometry(12, 148, 274, 44);
    }

    BitBtn1 = new QPushButton(QStringLiteral("Close About"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(12, 200, 130, 28);
    BitBtn2 = new QPushButton(QStringLiteral("Vantorel Web"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(156, 200, 130, 28);
    MassBtn = new QPushButton(QStringLiteral("&D"), this);
    MassBtn->setObjectName(QStringLiteral("MassBtn"));
    // The button is 15 x 10, flat and tucked into the corner; its "&D" caption gives it Alt+D.
    MassBtn->setGeometry(280, 232, 15, 10);
    MassBtn->setFlat(true);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { dialogs_.openUrl(makerHomePage_); });
    // The flag is set before reject() so it is already true when runModal returns; the dialog's
    // result is Rejected either way.
    connect(MassBtn, &QPushButton::clicked, this, [this] {
        massPressed_ = true;
        reject();
    });
}
