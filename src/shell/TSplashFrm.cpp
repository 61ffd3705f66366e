/*
 * Builds the frameless splash window: a fixed 261×188 dark-blue panel holding the product picture,
 * with a grey status strip along its bottom edge, centred on the primary screen's available area.
 * A 300 ms timer started in the constructor turns Showing false and emits showingEnded. Callers
 * can therefore either poll the flag or wait for the signal.
 */
#include "TSplashFrm.h"

#include "TAboutBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

TSplashFrm::TSplashFrm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(261, 188);
    setStyleSheet(QStringLiteral("TSplashFrm { background: #004080; }"));
    setAttribute(Qt::WA_StyledBackground);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(productPicture(250, 164));
    Image1->setGeometry(0, 4, 250, 164);
    Panel1 = new QLabel(QStringLiteral("Loading site engines and profiles..."), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setStyleSheet(QStringLiteral("background: #d4d0c8; color: black;"));
    // The 17-pixel strip sits flush with the bottom edge, so its top is 188 − 17 = 171.
    Panel1->setGeometry(0, 188 - 17, 261, 17);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    // The handler stops its own timer, so Showing changes once and showingEnded is emitted once.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Showing = false;
        Timer1->stop();
        emit showingEnded();
    });
    Timer1->start();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashFrm::showEvent(QShowEvent* event)
{
    // Centres the 250-pixel picture in the 261-pixel width each time the window is shown, keeping
    // its y of 4: 261/2 − 250/2 = 130 − 125 = 5 with integer division.
    Image1->move(width() / 2 - Image1->width() / 2, Image1->y());
    QWidget::showEvent(event);
}
