/*
 * Builds a frameless splash window: the maker panel above a centred version caption on a white
 * background, fixed at 360 by 130 and centred on its screen.
 */
#include "app/frmSplash.h"

#include "Version.h"
#include "app/MakerPanel.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *version = new QLabel(QStringLiteral("Version: " VELMORA_VERSION), this);
    version->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new MakerPanel(this));
    layout->addWidget(version);
    setFixedSize(360, 130);
    // Centring is skipped if the widget has no screen.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
