// The layout of the main window: the large frame with the actuator picture,
// the live values, the trend chart, the control panel, the calibration and
// setup frames and the dial; under it the maker, "Connect" and "Controller
// Details" frames. Client area about 1010 x 640; everything stays usable down
// to an 800 x 600 screen, and below that the window scrolls.
#include "app/frmMain.h"

#include "app/Artwork.h"
#include "app/MakerPanel.h"
#include "display/TrendChart.h"
#include "platform/PictureBox.h"
#include "platform/Shape.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// With auto-default, any of these buttons that has the focus can act on Enter; the parent makes Qt
// own and delete the button.
QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // Enter presses the button that has the focus, as Space does.
    b->setAutoDefault(true);
    return b;
}

QLabel *label(const QString &caption, QWidget *parent, const QColor &text = QColor())
{
    auto *l = new QLabel(caption, parent);
    // A default-constructed QColor is invalid, so leaving out the text colour keeps the style's
    // own colour.
    if (text.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, text);
        l->setPalette(pal);
    }
    return l;
}

// A value box: read-only text in "Arial Rounded MT Bold" 15.75 pt on a coloured background.
QLineEdit *valueBox(const QString &accessibleName, const QColor &back, QWidget *parent, const QColor &text = Qt::black)
{
    // Shows "100.0" until the display code writes a value.
    auto *box = new QLineEdit(QStringLiteral("100.0"), parent);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setAccessibleName(accessibleName);
    // If the named face is missing, the style hint lets Qt fall back to a sans-serif font.
    QFont font(QStringLiteral("Arial Rounded MT Bold"));
    font.setPointSizeF(15.75);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    box->setFont(font);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, text);
    box->setPalette(pal);
    // 88 px keeps the value readable when the layout squeezes the value column.
    box->setMinimumWidth(88);
    // Tab reaches the read-only values for keyboard users, but a click does not move the focus
    // into them.
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

Shape *lamp(const QString &name, ShapeKind kind, const QColor &fill, QWidget *parent, QSize size)
{
    auto *s = new Shape(kind, fill, parent);
    // A fixed size, so the lamps never grow or shrink with the window.
    s->setFixedSize(size);
    s->setAccessibleName(name);
    return s;
}

QWidget *legendLine(const QColor &color, QWidget *parent)
{
    auto *line = new QWidget(parent);
    // A 26 x 2 px stroke in the trace colour, the legend's sample of the chart line.
    line->setFixedSize(26, 2);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, color);
    line->setPalette(pal);
    return line;
}

// Holds one picture as large as the space allows while keeping its width to
// height ratio within [narrowest, widest], so that it scales with the window
// without being distorted more than a little.
class AspectBox : public QWidget
{
public:
    AspectBox(QWidget *child, double narrowest, double widest, Qt::Alignment alignment, QWidget *parent)
        : QWidget(parent), m_child(child), m_narrowest(narrowest), m_widest(widest), m_alignment(alignment)
    {
        // Reparented so that only this box positions the child. The box's minimum is copied from
        // the child's, so the layout never shrinks the picture below what it needs.
        child->setParent(this);
        setMinimumSize(child->minimumSize());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // The box asks only for its minimum; the Expanding policy then hands it whatever room is
    // spare.
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        QSizeF size(width(), height());
        // max(1, height) avoids dividing by zero while the box is collapsed to no height.
        const double aspect = size.width() / std::max(1.0, size.height());
        // Too wide: a 400 x 200 box with widest 1.0 has aspect 2.0, so the width drops to 200 and
        // a 200 x 200 picture is aligned inside the 400 x 200 rect.
        if (aspect > m_widest)
            size.setWidth(size.height() * m_widest);
        else if (aspect < m_narrowest)
            size.setHeight(size.width() / m_narrowest);
        // alignedRect uses the layout direction, so left and right alignment mirror in
        // right-to-left layouts.
        m_child->setGeometry(QStyle::alignedRect(layoutDirection(), m_alignment, size.toSize(), rect()));
    }

private:
    QWidget *m_child;
    double m_narrowest;
    double m_widest;
    Qt::Alignment m_alignment;
};

QFrame *sunkenPanel(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

void setBlack(QWidget *w)
{
    // Without auto-fill the black Window colour would not be painted; WindowText turns the labels
    // white.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
}

// The actuator picture in design units of 1/1440 inch, on the window's colour.
void buildActuatorPicture(ActuatorPicture &ui, QWidget *parent)
{
    // The picture's background takes the parent's Window colour, so the picture blends with the
    // window.
    ui.picActuator = new PictureBox(parent->palette().color(QPalette::Window), parent);
    // Width 4500 and height 5200 in design units. All geometry below is in these units; for
    // example, the cylinder spans x 840 to 3135 and y 480 to 4815.
    ui.picActuator->setScale(4500, 5200);
    ui.picActuator->setMinimumSize(150, 175);
    ui.picActuator->setAccessibleName(QStringLiteral("Actuator"));
    ui.shpCylinder = ui.picActuator->addShape(ShapeKind::Rectangle, QColor(0, 0, 128));
    ui.shpCylinder->setGeometry(840, 480, 2295, 4335);
    ui.shpPiston = ui.picActuator->addShape(ShapeKind::Rectangle, QColor(0, 192, 192));
    // Same x and width as the cylinder, so the piston fills it from side to side.
    ui.shpPiston->setGeometry(840, 4200, 2295, 255);
    ui.imgSP = ui.picActuator->addImage(setpointPointerIcon());
    ui.imgSP->setGeometry(240, 4560, 480, 480);
    ui.shpOil = ui.picActuator->addShape(ShapeKind::RoundedRectangle, QColor());
    // The tank's floor is at 3000 + 1815 = 4815, level with the cylinder's foot.
    ui.shpOil->setGeometry(3360, 3000, 975, 1815);
    ui.shpLevel = ui.picActuator->addShape(ShapeKind::RoundedRectangle, QColor(192, 192, 0));
    // The level fill also ends at 3840 + 975 = 4815, so it stands on the tank floor.
    ui.shpLevel->setGeometry(3360, 3840, 960, 975);
    // The caption sits above the tank, whose top is at 3000.
    ui.picActuator->drawing().text({3560, 2650}, QStringLiteral("OIL"), {0, 0, 0});
}

// SP, PV and Error in a panel, the lamps in another, the level box at the foot.
QLayout *buildValueColumn(ValuesFrame &ui, QWidget *parent)
{
    // The SP and PV background colours are the same as their legend lines under the chart.
    ui.txtSP = valueBox(QStringLiteral("SP"), QColor(255, 255, 128), parent);
    ui.txtPV = valueBox(QStringLiteral("PV"), QColor(128, 255, 128), parent);
    ui.txtER = valueBox(QStringLiteral("Error"), QColor(255, 192, 192), parent);
    ui.txtLV = valueBox(QStringLiteral("Level"), QColor(192, 192, 0), parent);
    // What each box holds, in which unit and over which range.
    ui.txtSP->setToolTip(QStringLiteral("Setpoint: the 4-20 mA input, or the remote setpoint in remote control; "
                                        "% of stroke, 0.0 to 100.0"));
    ui.txtPV->setToolTip(QStringLiteral("Process value: the valve's position from its feedback; % of stroke, "
                                        "0.0 to 100.0"));
    ui.txtER->setToolTip(QStringLiteral("Error: setpoint minus process value; % of stroke, -100.0 to 100.0"));
    ui.txtLV->setToolTip(QStringLiteral("Oil level in the tank; %, 0.0 (empty) to 100.0 (full)"));
    auto *valuesFrame = sunkenPanel(parent);
    auto *values = new QGridLayout(valuesFrame);
    values->setContentsMargins(8, 4, 8, 4);
    values->setVerticalSpacing(4);
    // Captions in column 0, the boxes in column 1, one row per value.
    values->addWidget(label(QStringLiteral("SP:"), parent), 0, 0);
    values->addWidget(ui.txtSP, 0, 1);
    values->addWidget(label(QStringLiteral("PV:"), parent), 1, 0);
    values->addWidget(ui.txtPV, 1, 1);
    values->addWidget(label(QStringLiteral("Error:"), parent), 2, 0);
    values->addWidget(ui.txtER, 2, 1);

    // Every lamp starts black.
    ui.shpUp = lamp(QStringLiteral("UP"), ShapeKind::RoundedRectangle, Qt::black, parent, {40, 20});
    ui.shpDn = lamp(QStringLiteral("DN"), ShapeKind::RoundedRectangle, Qt::black, parent, {40, 20});
    ui.shpRelay = lamp(QStringLiteral("RELAY"), ShapeKind::RoundedRectangle, Qt::black, parent, {40, 20});
    auto *lampsFrame = sunkenPanel(parent);
    auto *lamps = new QGridLayout(lampsFrame);
    lamps->setContentsMargins(8, 4, 8, 6);
    // Caption and lamp pairs; each pair takes one column, with the caption in row 0 and the lamp
    // in row 1.
    const std::pair<const char *, Shape *> lampRows[] = {{"UP", ui.shpUp}, {"DN", ui.shpDn}, {"RELAY", ui.shpRelay}};
    int column = 0;
    for (const auto &[caption, shape] : lampRows) {
        auto *l = label(QString::fromLatin1(caption), parent);
        l->setAlignment(Qt::AlignCenter);
        lamps->addWidget(l, 0, column);
        lamps->addWidget(shape, 1, column, Qt::AlignCenter);
        ++column;
    }

    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(label(QStringLiteral("Level:"), parent));
    levelRow->addWidget(ui.txtLV);

    auto *valueColumn = new QVBoxLayout;
    valueColumn->addWidget(valuesFrame);
    valueColumn->addWidget(lampsFrame);
    // The stretch pushes the level row to the foot of the column, which the actuator picture's
    // floor lines up with.
    valueColumn->addStretch();
    valueColumn->addLayout(levelRow);
    return valueColumn;
}

// The trend chart on black, with its legend and the recording row under it.
QWidget *buildTrendFrame(TrendFrame &ui, QWidget *parent)
{
    auto *trend = new QFrame(parent);
    setBlack(trend);
    ui.pic = new PictureBox(Qt::black, trend);
    // The chart's design scale is the one TrendChart draws in.
    ui.pic->setScale(chart::ScaleWidth, chart::ScaleHeight);
    ui.pic->setMinimumSize(280, 150);
    ui.pic->setAccessibleName(QStringLiteral("Trend chart"));
    QFont chartFont = ui.pic->font();
    chartFont.setPointSizeF(8);
    ui.pic->setFont(chartFont);
    ui.lblLegend[0] = label(QStringLiteral("SP :"), trend, Qt::white);
    ui.lblLegend[1] = label(QStringLiteral("PV :"), trend, Qt::white);
    ui.LineLegend[0] = legendLine(QColor(255, 255, 128), trend);
    ui.LineLegend[1] = legendLine(QColor(128, 255, 128), trend);
    ui.cmdPause = button(caption::ofPauseButton(false), trend);
    ui.cmdRecord = button(caption::ofRecordButton(false), trend);
    // These labels are hidden at first; while hidden they still keep their space, as set below.
    ui.lblHistory = label(QStringLiteral("00000"), trend, QColor(0, 128, 0));
    ui.lblRec = label(caption::recordingMarker(), trend, QColor(0, 255, 0));
    ui.lblPause = label(QStringLiteral("PAUSED"), trend, QColor(255, 255, 0));
    for (QLabel *hidden : {ui.lblHistory, ui.lblRec, ui.lblPause}) {
        // Keep their place while hidden, so the blinking "REC" does not shift its neighbours.
        QSizePolicy policy = hidden->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        hidden->setSizePolicy(policy);
        hidden->hide();
    }
    auto *trendRow = new QHBoxLayout;
    trendRow->addWidget(ui.lblLegend[0]);
    trendRow->addWidget(ui.LineLegend[0]);
    trendRow->addSpacing(12);
    trendRow->addWidget(ui.lblLegend[1]);
    trendRow->addWidget(ui.LineLegend[1]);
    trendRow->addStretch();
    // The markers sit right of the stretch, next to the record and pause buttons they report on.
    trendRow->addWidget(ui.lblPause);
    trendRow->addWidget(ui.lblRec);
    trendRow->addWidget(ui.lblHistory);
    trendRow->addWidget(ui.cmdRecord);
    trendRow->addWidget(ui.cmdPause);
    auto *trendLayout = new QVBoxLayout(trend);
    trendLayout->setContentsMargins(4, 4, 4, 4);
    // Stretch 1 gives the chart all spare height; the legend row keeps its natural height.
    trendLayout->addWidget(ui.pic, 1);
    trendLayout->addLayout(trendRow);
    return trend;
}

void buildControlPanel(ControlPanel &ui, QWidget *parent)
{
    ui.FrameControlPanel = new QGroupBox(QStringLiteral("CONTROL PANEL"), parent);
    // With Idle as the running mode, each mode button shows the caption that enters its mode, e.g.
    // "Calibrate".
    ui.cmdCalibrate = button(caption::ofModeButton(Mode::Calibrating, Mode::Idle), ui.FrameControlPanel);
    ui.cmdRemoteControl = button(caption::ofModeButton(Mode::RemoteControl, Mode::Idle), ui.FrameControlPanel);
    ui.cmdParameters = button(QStringLiteral("Parameters"), ui.FrameControlPanel);
    ui.cmdSetup = button(caption::ofModeButton(Mode::Setup, Mode::Idle), ui.FrameControlPanel);
    ui.cmdMonitor = button(caption::ofModeButton(Mode::Monitoring, Mode::Idle), ui.FrameControlPanel);
    ui.cmdReport = button(QStringLiteral("Report"), ui.FrameControlPanel);
    ui.cmdValveTest = button(caption::ofModeButton(Mode::ValveTest, Mode::Idle), ui.FrameControlPanel);
    auto *panel = new QGridLayout(ui.FrameControlPanel);
    panel->addWidget(ui.cmdCalibrate, 0, 0);
    panel->addWidget(ui.cmdRemoteControl, 0, 1);
    panel->addWidget(ui.cmdParameters, 1, 0);
    panel->addWidget(ui.cmdSetup, 1, 1);
    panel->addWidget(ui.cmdMonitor, 2, 0);
    panel->addWidget(ui.cmdReport, 2, 1);
    // Four rows of two buttons; Service Report takes row 3, column 1, beside Valve Test.
    ui.cmdServiceReport = button(QStringLiteral("Service Report..."), ui.FrameControlPanel);
    panel->addWidget(ui.cmdValveTest, 3, 0);
    panel->addWidget(ui.cmdServiceReport, 3, 1);
}

// Five columns of Zero / Span, then the output buttons; disabled until
// "Calibrate" is pressed.
void buildCalibrationFrame(CalibrationFrame &ui, QWidget *parent)
{
    ui.FrameCalib = new QGroupBox(QStringLiteral("Calibration"), parent);
    // Disabling the group box disables every button inside it.
    ui.FrameCalib->setEnabled(false);
    auto *calib = new QGridLayout(ui.FrameCalib);
    const char *quantities[] = {"SP", "PV", "Level", "Pressure", "Temperature"};
    for (int k = 0; k < 5; ++k) {
        ui.Label12[k] = label(QString::fromLatin1(quantities[k]), ui.FrameCalib);
        ui.Label12[k]->setAlignment(Qt::AlignCenter);
        calib->addWidget(ui.Label12[k], 0, k);
        for (int point = 0; point < 2; ++point) {
            // A reference into the array, so the new button is stored in place: Zero at index 2k,
            // Span at 2k+1, e.g. the Temperature Span (k = 4) at 9.
            QPushButton *&calibButton = ui.cmdCalib[size_t(2 * k + point)];
            calibButton = button(point == 0 ? QStringLiteral("Zero") : QStringLiteral("Span"), ui.FrameCalib);
            // Gives names such as "PV Zero", since ten buttons share only two captions.
            calibButton->setAccessibleName(ui.Label12[k]->text() + QLatin1Char(' ') + calibButton->text());
            calibButton->setMinimumWidth(48);
            // Row 0 holds the quantity label, row 1 Zero and row 2 Span.
            calib->addWidget(calibButton, 1 + point, k);
        }
    }
    ui.cmdCalibOut[0] = button(QStringLiteral("Calibrate Output"), ui.FrameCalib);
    ui.cmdCalibOut[1] = button(QStringLiteral("Calibrate Feedback"), ui.FrameCalib);
    // Output spans columns 0 and 1 and Feedback spans columns 3 and 4, with column 2 left empty
    // between them.
    calib->addWidget(ui.cmdCalibOut[0], 3, 0, 1, 2);
    calib->addWidget(ui.cmdCalibOut[1], 3, 3, 1, 2);
    calib->setContentsMargins(6, 4, 6, 6);
    calib->setVerticalSpacing(4);
}

// Hidden until the service code is given.
void buildSetupFrame(SetupFrame &ui, QWidget *parent)
{
    ui.FrameSetup = new QGroupBox(QStringLiteral("Setup"), parent);
    ui.lblSetup = label(QStringLiteral("New Serial No."), ui.FrameSetup);
    ui.txtSetup = new QLineEdit(QStringLiteral("H001"), ui.FrameSetup);
    ui.txtSetup->setAccessibleName(QStringLiteral("New Serial No."));
    ui.lblSetup->setBuddy(ui.txtSetup);
    ui.cmdSetupSend = button(QStringLiteral("Write"), ui.FrameSetup);
    ui.cmdCancelSetup = button(QStringLiteral("Close"), ui.FrameSetup);
    auto *setup = new QHBoxLayout(ui.FrameSetup);
    setup->addWidget(ui.lblSetup);
    setup->addWidget(ui.txtSetup);
    setup->addWidget(ui.cmdSetupSend);
    setup->addWidget(ui.cmdCancelSetup);
    ui.FrameSetup->hide();
}

// The dial, square, beside the remote setpoint and its arrows.
QWidget *buildDialGroup(DialFrame &ui, QWidget *parent)
{
    ui.picDial = new PictureBox(QColor(224, 224, 224), parent);
    ui.picDial->setMinimumSize(100, 100);
    ui.picDial->setAccessibleName(QStringLiteral("Remote setpoint dial"));
    ui.shpDial = ui.picDial->addShape(ShapeKind::Circle, QColor(192, 192, 192));
    // Design geometry in dial units: the knob rides inside the disc's rim,
    // the spokes show as ticks around it. The start-up centres both.
    ui.shpDial->setGeometry(150, 150, 700, 700);
    ui.shpKnob = ui.picDial->addShape(ShapeKind::Circle, QColor(224, 224, 224));
    ui.shpKnob->setGeometry(0, 0, 90, 90);
    ui.Label7 = label(QStringLiteral("Remote SP"), parent);
    ui.Label7->setAlignment(Qt::AlignCenter);
    // Unlike the other value boxes, this one is white on dark blue.
    ui.txtRSP = valueBox(QStringLiteral("Remote SP"), QColor(0, 0, 192), parent, Qt::white);
    // Replaces valueBox's "100.0": the remote setpoint starts at 0.0.
    ui.txtRSP->setText(QStringLiteral("0.0"));
    ui.Label7->setBuddy(ui.txtRSP);
    ui.cmdUp = button(QString(), parent);
    // Unicode up and down triangles; the accessible names give screen readers words for them.
    ui.cmdUp->setText(QStringLiteral("\u25B2"));
    ui.cmdUp->setAccessibleName(QStringLiteral("Remote setpoint up"));
    ui.cmdDown = button(QString(), parent);
    ui.cmdDown->setText(QStringLiteral("\u25BC"));
    ui.cmdDown->setAccessibleName(QStringLiteral("Remote setpoint down"));
    auto *dialSide = new QVBoxLayout;
    dialSide->addStretch();
    dialSide->addWidget(ui.Label7);
    dialSide->addWidget(ui.txtRSP);
    dialSide->addWidget(ui.cmdUp);
    dialSide->addWidget(ui.cmdDown);
    dialSide->addStretch();
    auto *dialGroup = sunkenPanel(parent);
    dialGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *dial = new QHBoxLayout(dialGroup);
    dial->setContentsMargins(4, 4, 8, 4);
    // Both limits of 1.0 keep the dial square; stretch 1 gives it the width left beside the side
    // column.
    dial->addWidget(new AspectBox(ui.picDial, 1.0, 1.0, Qt::AlignCenter, dialGroup), 1);
    dial->addLayout(dialSide);
    return dialGroup;
}

void buildConnectFrame(ConnectFrame &ui, QWidget *parent)
{
    ui.FrameConnect = new QGroupBox(QStringLiteral("Connect"), parent);
    ui.cmdRun = button(caption::ofModeButton(Mode::Scanning, Mode::Idle), ui.FrameConnect);
    ui.lblConnect = label(QStringLiteral("Not Connected"), ui.FrameConnect);
    ui.shpRx = lamp(QStringLiteral("Receive"), ShapeKind::Circle, QColor(192, 192, 192), ui.FrameConnect, {16, 16});
    ui.shpTx = lamp(QStringLiteral("Transmit"), ShapeKind::Circle, QColor(192, 192, 192), ui.FrameConnect, {16, 16});
    ui.lblUSB = label(QStringLiteral("USB Port:"), ui.FrameConnect);
    auto *connectGrid = new QGridLayout(ui.FrameConnect);
    // Spans two rows, beside the status line and the USB line.
    connectGrid->addWidget(ui.cmdRun, 0, 0, 2, 1);
    connectGrid->addWidget(ui.lblConnect, 0, 1);
    connectGrid->addWidget(label(QStringLiteral("Rx"), ui.FrameConnect), 0, 2);
    connectGrid->addWidget(ui.shpRx, 0, 3);
    connectGrid->addWidget(label(QStringLiteral("Tx"), ui.FrameConnect), 0, 4);
    connectGrid->addWidget(ui.shpTx, 0, 5);
    // Spans columns 1 to 5, under the status text and both lamps.
    connectGrid->addWidget(ui.lblUSB, 1, 1, 1, 5);
}

QWidget *buildDetailsFrame(DetailsFrame &ui, QWidget *parent)
{
    auto *details = new QGroupBox(QStringLiteral("Controller Details"), parent);
    ui.lblModel = label(QStringLiteral("Model No."), details);
    ui.lblSerial = label(QStringLiteral("Serial No."), details);
    ui.lblVersion = label(QStringLiteral("Version."), details);
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(8, 2, 8, 4);
    detailsLayout->setSpacing(2);
    detailsLayout->addWidget(ui.lblModel);
    detailsLayout->addWidget(ui.lblSerial);
    detailsLayout->addWidget(ui.lblVersion);
    return details;
}

} // namespace

void frmMain::buildLayout()
{
    setWindowTitle(QStringLiteral("Velmora ~ Dormak-HART"));
    // A starting size only; the layout's minimum sizes take over if they need more.
    resize(1010, 640);

    // The large frame: picture, values and chart above; control panel,
    // calibration and setup, and the dial below.
    buildActuatorPicture(ui.actuator, this);
    QLayout *valueColumn = buildValueColumn(ui.values, this);
    QWidget *trend = buildTrendFrame(ui.trend, this);
    buildControlPanel(ui.panel, this);
    buildCalibrationFrame(ui.calibration, this);
    buildSetupFrame(ui.setup, this);
    // The middle column of the lower part: calibration on top, setup under it, and a stretch that
    // keeps both at the top.
    auto *centre = new QVBoxLayout;
    centre->addWidget(ui.calibration.FrameCalib);
    centre->addWidget(ui.setup.FrameSetup);
    centre->addStretch();
    QWidget *dialGroup = buildDialGroup(ui.dial, this);

    auto *large = new QFrame(this);
    large->setFrameShape(QFrame::StyledPanel);
    auto *upper = new QHBoxLayout;
    // The actuator keeps its design proportions, stretching a little taller
    // when the window is tall; its tank floor stays level with txtLV.
    upper->addWidget(
        new AspectBox(ui.actuator.picActuator, 0.65, 4500.0 / 5200.0, Qt::AlignRight | Qt::AlignBottom, this), 4);
    // Stretch factors 4 : 2 : 8 share the spare width between picture, values and chart.
    upper->addLayout(valueColumn, 2);
    upper->addWidget(trend, 8);
    auto *lower = new QHBoxLayout;
    lower->addWidget(ui.panel.FrameControlPanel, 3);
    lower->addLayout(centre, 5);
    lower->addWidget(dialGroup, 3);
    auto *largeLayout = new QVBoxLayout(large);
    largeLayout->setContentsMargins(6, 6, 6, 6);
    // The upper part gets three times the spare height of the lower one.
    largeLayout->addLayout(upper, 3);
    largeLayout->addLayout(lower, 1);

    // The bottom row: maker, "Connect", "Controller Details".
    buildConnectFrame(ui.connection, this);
    QWidget *details = buildDetailsFrame(ui.details, this);
    // Connect and Controller Details share one outlined frame on the right of the bottom row.
    auto *connectOuter = new QFrame(this);
    connectOuter->setFrameShape(QFrame::StyledPanel);
    auto *connectRow = new QHBoxLayout(connectOuter);
    connectRow->setContentsMargins(4, 2, 4, 2);
    connectRow->addWidget(ui.connection.FrameConnect);
    connectRow->addWidget(details);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new MakerPanel(this));
    bottom->addStretch();
    bottom->addWidget(connectOuter);

    // Below its smallest size the window scrolls rather than cut controls off.
    auto *content = new QWidget;
    auto *window = new QVBoxLayout(content);
    window->setContentsMargins(6, 6, 6, 6);
    window->addWidget(large, 1);
    window->addLayout(bottom);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(content);
    // The content follows the viewport's size until it reaches its own minimum; below that, scroll
    // bars appear.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab then never stops on the scroll area itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Called last, because the tab chain needs every control to exist.
    setKeyboardOrder();
}

// Tab walks the window as it reads: the upper part from left to right, the
// lower part frame by frame, each frame row by row, and ends on "Scan", where
// the focus starts.
void frmMain::setKeyboardOrder()
{
    const ControlPanel &panel = ui.panel;
    const CalibrationFrame &calibration = ui.calibration;
    QList<QWidget *> order{ui.values.txtSP,     ui.values.txtPV,       ui.values.txtER,    ui.values.txtLV,
                           ui.trend.cmdRecord,  ui.trend.cmdPause,     panel.cmdCalibrate, panel.cmdRemoteControl,
                           panel.cmdParameters, panel.cmdSetup,        panel.cmdMonitor,   panel.cmdReport,
                           panel.cmdValveTest,  panel.cmdServiceReport};
    // All five Zero buttons first and then the Spans, i.e. indices 0, 2, 4, 6, 8, then 1, 3, 5, 7,
    // 9: the frame read row by row.
    for (int point = 0; point < 2; ++point)
        for (int k = 0; k < 5; ++k)
            order << calibration.cmdCalib[size_t(2 * k + point)];
    order << calibration.cmdCalibOut[0] << calibration.cmdCalibOut[1] << ui.setup.txtSetup << ui.setup.cmdSetupSend
          << ui.setup.cmdCancelSetup << ui.dial.txtRSP << ui.dial.cmdUp << ui.dial.cmdDown << ui.connection.cmdRun;
    // setTabOrder on each neighbouring pair chains the whole list, ending on cmdRun.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The focus starts on the Scan button, the end of the chain.
    ui.connection.cmdRun->setFocus();
}
