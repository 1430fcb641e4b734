// The live display of the main window: the value boxes, the actuator picture
// and the lamps (refreshed by tmrDisp), the remote-setpoint dial, and the
// trend chart. The geometry and drawing live in the cores beside this file.
#include "app/frmMain.h"

#include "display/DialMath.h"
#include "display/TrendChart.h"
#include "platform/Numbers.h"
#include "platform/PictureBox.h"
#include "platform/Shape.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>

namespace {

const QColor LampOff(0, 0, 0);
const QColor ValveLampOn(255, 0, 0);
const QColor RelayLampOn(0, 255, 0);
const QColor LampStale(128, 128, 128);
const QColor StaleBack(224, 224, 224);
const QColor StaleText(128, 128, 128);

// Read-only boxes: writing an unchanged text would only cost a repaint.
void showText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

// A value that has not been renewed for a second is shown greyed, so an old
// reading is never taken for the valve's present state.
void showAge(QLineEdit *box, bool stale)
{
    if (box->property("stale").toBool() == stale)
        return;
    box->setProperty("stale", stale);
    QPalette pal = box->palette();
    if (stale) {
        box->setProperty("freshBase", pal.color(QPalette::Base));
        box->setProperty("freshText", pal.color(QPalette::Text));
        pal.setColor(QPalette::Base, StaleBack);
        pal.setColor(QPalette::Text, StaleText);
    } else {
        pal.setColor(QPalette::Base, box->property("freshBase").value<QColor>());
        pal.setColor(QPalette::Text, box->property("freshText").value<QColor>());
    }
    box->setPalette(pal);
    box->setAccessibleDescription(stale ? QStringLiteral("no reading for more than a second") : QString());
}

// The dial's numbers are printed in a font that fits the dial: at the size
// the window gives it, "100" beside the lower right spoke would otherwise run
// off the face and read "10".
void fitDialNumbers(PictureBox *dialPicture)
{
    QFont font = QApplication::font(dialPicture);
    const auto fits = [dialPicture](const QFont &candidate) {
        const QFontMetricsF metrics(candidate);
        for (const DrawItem &item : dialPicture->drawing().items()) {
            if (item.kind != DrawItem::Kind::Text)
                continue;
            const QPointF at = dialPicture->toPixels(item.from);
            if (at.x() + metrics.horizontalAdvance(item.text) > dialPicture->width()
                || at.y() + metrics.height() > dialPicture->height())
                return false;
        }
        return true;
    };
    constexpr double SmallestPoints = 5.0;
    while (!fits(font) && font.pointSizeF() > SmallestPoints)
        font.setPointSizeF(std::max(SmallestPoints, font.pointSizeF() - 0.5));
    if (font != dialPicture->font())
        dialPicture->setFont(font);
}

} // namespace

void frmMain::PrepareDisplay()
{
    // The dial face: a square picture with the disc circular and centred,
    // measured in the picture's design units before it gets its own scale.
    const DialFrame &face = ui.dial;
    face.picDial->resize(face.picDial->width(), face.picDial->width());
    face.shpDial->setHeight(face.shpDial->width());
    face.shpDial->setTop((face.picDial->scaleHeight() - face.shpDial->height()) / 2);
    face.shpDial->setLeft((face.picDial->scaleWidth() - face.shpDial->width()) / 2);
    face.picDial->setScale(dial::ScaleSize, dial::ScaleSize);
    face.picDial->drawing().clear();
    dial::drawDialFace(face.picDial->drawing());
    face.picDial->redraw();
    // The numbers follow the dial's size from here, through one handler
    // however often the display is prepared.
    fitDialNumbers(face.picDial);
    disconnect(face.picDial, &PictureBox::resized, this, nullptr);
    connect(face.picDial, &PictureBox::resized, this, [picture = face.picDial] { fitDialNumbers(picture); });
    const QPointF knob = dial::knobTopLeft(remote.RemoteSetpoint, face.shpKnob->width(), face.shpKnob->height());
    face.shpKnob->setLeft(knob.x());
    face.shpKnob->setTop(knob.y());

    const ActuatorPicture &picture = ui.actuator;
    Geometry =
        ActuatorGeometry::fromDesign({picture.shpCylinder->top(), picture.shpCylinder->height(),
                                      picture.shpPiston->height(), picture.imgSP->height(), picture.shpOil->height()});
    picture.shpLevel->setTop(picture.shpOil->top() + picture.shpOil->height());
    picture.shpLevel->setHeight(0);
}

void frmMain::tmrDisp_Timer()
{
    const ValuesFrame &values = ui.values;
    const LiveValues &live = readings.Live;
    showText(values.txtSP, live.sp.text);
    showText(values.txtPV, live.pv.text);
    showText(values.txtER, live.er.text);
    showText(values.txtLV, live.lv.text);
    const qint64 t = now();
    const bool liveStale = readings.Sampling.live().stale(t);
    const bool levelStale = readings.LevelAge.stale(t);
    for (QLineEdit *box : {values.txtSP, values.txtPV, values.txtER})
        showAge(box, liveStale);
    showAge(values.txtLV, levelStale);

    const ActuatorPicture &picture = ui.actuator;
    picture.imgSP->setTop(Geometry.pointerTop(live.sp.value));
    picture.shpPiston->setTop(Geometry.pistonTop(live.pv.value));
    picture.shpLevel->setHeight(Geometry.levelHeight(live.lv.value));
    picture.shpLevel->setTop(picture.shpOil->top() + Geometry.tankHeight - picture.shpLevel->height());

    // An old flag is neither on nor off: its lamp shows grey.
    values.shpUp->setFillColor(liveStale ? LampStale : live.upValveOn ? ValveLampOn : LampOff);
    values.shpDn->setFillColor(liveStale ? LampStale : live.downValveOn ? ValveLampOn : LampOff);
    values.shpRelay->setFillColor(levelStale ? LampStale : live.relayOn ? RelayLampOn : LampOff);
}

void frmMain::tmrSample_Timer()
{
    const int due = readings.Sampling.due(now());
    if (due == 0)
        return;
    // Sample and hold: every sample of this tick takes the latest values.
    const int16_t sp = num::toInt16(readings.Live.sp.value);
    const int16_t pv = num::toInt16(readings.Live.pv.value);
    for (int i = 0; i < std::min(due, TrendBuffer::TrendLength + 1); ++i)
        recorder.Trend.shift(sp, pv);
    if (recorder.Paused)
        return;
    Plot();
    if (recorder.Recording)
        for (int i = 0; i < due; ++i)
            RecordLiveSample();
}

void frmMain::UpdateDial()
{
    const QPointF knob = dial::knobTopLeft(remote.RemoteSetpoint, ui.dial.shpKnob->width(), ui.dial.shpKnob->height());
    ui.dial.shpKnob->setLeft(knob.x());
    ui.dial.shpKnob->setTop(knob.y());
    ui.dial.txtRSP->setText(num::fixed1(remote.RemoteSetpoint / 10.0));
    remote.RemoteSetpointText = num::zeroPadded(remote.RemoteSetpoint, 4);
}

void frmMain::picDial_MouseMove(Qt::MouseButtons buttons, double x, double y)
{
    const PictureShape *disc = ui.dial.shpDial;
    const QRectF area(disc->left(), disc->top(), disc->width(), disc->height());
    const auto moved = dial::drag({remote.RemoteSetpoint, remote.DialLastX}, buttons, x, y, area);
    if (!moved)
        return;
    remote.RemoteSetpoint = moved->setpoint;
    remote.DialLastX = moved->lastX;
    UpdateDial();
}

void frmMain::Plot()
{
    m_trendChart.draw(ui.trend.pic->drawing(), recorder.Trend);
    ui.trend.pic->redraw();
}
