/*
 * Builds a frameless splash window of fixed size, centred on the primary screen, with the
 * animation on top, then a description line and a version line under it, all on a black field.
 * ShowProgress puts the next progress text into the description and paints at once with repaint(),
 * rather than waiting for the event loop to get round to it.
 */
#include "shell/ui/splash.h"

#include "components/gif/ui/GIFImage.h"
#include "engine/core/DUtils.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace orv {

TSplash_form::TSplash_form(QWidget *Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("Splash_form");
    // The 2-pixel layout margins on each side take 2 + 2 = 4 pixels, so the contents get exactly
    // 295 by 156.
    setFixedSize(295 + 4, 156 + 4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    description = new QLabel(this);
    description->setObjectName("description");
    description->setAlignment(Qt::AlignCenter);
    description->setStyleSheet("color: white; background: transparent;");
    VersionInfo = new QLabel("Orvellan", this);
    VersionInfo->setObjectName("VersionInfo");
    VersionInfo->setAlignment(Qt::AlignCenter);
    VersionInfo->setStyleSheet("color: white; background: black; font-weight: bold;");
    Animation = new TGIFImage(this);
    Animation->setObjectName("Animation");
    Animation->Center = true;
    // If the file does not load, looping and animation stay off, and the black field of paintEvent
    // shows through.
    if (Animation->LoadFromFile(ExeFolder() + "splash.gif")) {
        Animation->SetLoop(true);
        Animation->SetAnimate(true);
    }
    layout->addWidget(Animation, 1);
    layout->addWidget(description);
    layout->addWidget(VersionInfo);
    // Moving by the difference of the two centres centres the window on the screen; with no
    // primary screen it keeps its default position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplash_form::ShowProgress(const std::string &Text) {
    description->setText(QString::fromStdString(Text));
    show();
    repaint();
}

// A dark field; the animation (or, without its file, nothing) over it.
void TSplash_form::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

} // namespace orv
