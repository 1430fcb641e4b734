/*
 * Builds a small white panel with dark-blue text: a logo on the left and three lines of text
 * stacked beside it, while the enclosing window's layout decides where the panel goes. The stretch
 * at the end of the row keeps the logo and the text packed to the left when the panel is wider
 * than they need.
 */
#include "app/MakerPanel.h"

#include "app/Artwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MakerPanel::MakerPanel(QWidget *parent) : QFrame(parent)
{
    // Without auto-fill, the palette's white Window colour would not be painted behind the labels.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(pal);
    setFrameShape(QFrame::StyledPanel);

    auto *logo = new QLabel(this);
    logo->setPixmap(QPixmap::fromImage(makerLogo(56)));
    logo->setAccessibleName(QStringLiteral("Velmora logo"));

    auto *name = new QLabel(QStringLiteral("Velmora Actuation Systems"), this);
    QFont bold = name->font();
    bold.setBold(true);
    // The name line is 15 % larger than the label's default size, taken from the same font.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    name->setFont(bold);
    auto *city = new QLabel(QStringLiteral("Eindhoven, The Netherlands"), this);
    auto *contact = new QLabel(QStringLiteral("service@velmora.example"), this);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(name);
    texts->addWidget(city);
    texts->addWidget(contact);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(logo);
    row->addLayout(texts);
    row->addStretch();
}
