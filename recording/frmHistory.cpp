/*
 * Runs the report window for one recorded file: a scaled chart of SP and PV, mouse readouts of
 * position and values, a two-click travel-time measurement drawn as a grey line, and a table of
 * the file's step responses. setRecord copies the samples; Form_Load then resets every readout and
 * draws. Plot recomputes the scale from the sample count and redraws from m_first. Mouse positions
 * arrive from the PictureBox in chart units. The measurement keeps its points relative to the
 * file's start, so it survives scrolling.
 */
#include "recording/frmHistory.h"

#include "display/TrendChart.h"
#include "platform/Numbers.h"
#include "platform/PictureBox.h"
#include "platform/ReadoutLabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The design captions; a measured time follows them after one blank.
const QString TravelUpCaption = QStringLiteral("Travel Time (0% to 100%) :");
const QString TravelDownCaption = QStringLiteral("Travel Time (100% to 0%) :");
const QString SampleCaption = QStringLiteral("Sample: ");

// A sunken grey panel with black text whatever the window's palette, named for screen readers.
QLabel *readoutLabel(const QString &name, QWidget *parent)
{
    auto *label = new ReadoutLabel(parent);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(150);
    label->setAccessibleName(name);
    return label;
}

QPushButton *travelButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setAccessibleName(caption);
    // Not auto-default, so Enter does not press a travel button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Qt::Window makes the report a window of its own even though it has a parent.
frmHistory::frmHistory(Dialogs &cdia, QWidget *parent) : QWidget(parent, Qt::Window), cdia(cdia)
{
    setWindowTitle(QStringLiteral("Report"));
    buildLayout();
    connect(ui.pic, &PictureBox::mouseMove, this, &frmHistory::pic_MouseMove);
    connect(ui.pic, &PictureBox::mouseDown, this, &frmHistory::pic_MouseDown);
    connect(ui.cmdTravelUp, &QPushButton::clicked, this, &frmHistory::cmdTravelUp_Click);
    connect(ui.cmdTravelDown, &QPushButton::clicked, this, &frmHistory::cmdTravelDown_Click);
    // Esc closes the report, as it closes a dialog.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void frmHistory::buildLayout()
{
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);

    ui.pic = new PictureBox(Qt::black, frame);
    ui.pic->setScale(chart::ScaleWidth, chart::ScaleHeight);
    ui.pic->setMinimumSize(360, 240);
    ui.pic->setAccessibleName(QStringLiteral("Report chart"));
    // The measuring line, hidden until the first left click of a measurement.
    ui.Line1 = ui.pic->addLine(QColor(128, 128, 128));
    ui.Line1->setVisible(false);

    ui.cmdTravelUp = travelButton(QStringLiteral("Travel Time Up"), frame);
    ui.cmdTravelDown = travelButton(QStringLiteral("Travel Time Down"), frame);
    ui.lblPos = readoutLabel(QStringLiteral("Position"), frame);
    ui.lblVal = readoutLabel(QStringLiteral("Values"), frame);
    ui.lblPoints = readoutLabel(QStringLiteral("Points"), frame);
    buildStepControls(frame);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ui.cmdTravelUp);
    buttons->addWidget(ui.cmdTravelDown);
    buttons->addSpacing(12);
    buttons->addWidget(ui.cmdExport);
    buttons->addStretch();
    auto *readouts = new QHBoxLayout;
    readouts->addWidget(ui.lblPos);
    readouts->addWidget(ui.lblVal);
    readouts->addWidget(ui.lblPoints);
    readouts->addStretch();
    auto *frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(ui.pic, 0, 0);
    frameLayout->addLayout(buttons, 0, 1);
    frameLayout->addWidget(ui.hsbChart, 1, 0);
    frameLayout->addLayout(readouts, 2, 0);
    frameLayout->setRowStretch(0, 1);
    frameLayout->setColumnStretch(0, 1);

    ui.lblTravel[0] = new QLabel(TravelUpCaption, this);
    ui.lblTravel[1] = new QLabel(TravelDownCaption, this);
    ui.lblSample = new ReadoutLabel(SampleCaption, this);
    ui.lblSample->setAccessibleName(QStringLiteral("Sample"));
    // Tall enough for the three lines of sampleText, plus a small margin.
    ui.lblSample->setMinimumHeight(3 * ui.lblSample->fontMetrics().lineSpacing() + 4);
    ui.lblSample->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui.lblSample->setMinimumWidth(220);

    auto *travel = new QVBoxLayout;
    travel->addWidget(ui.lblTravel[0]);
    travel->addWidget(ui.lblTravel[1]);
    travel->addStretch();
    auto *below = new QHBoxLayout;
    below->addLayout(travel);
    below->addSpacing(40);
    below->addWidget(ui.lblSample);
    below->addStretch();

    auto *layout = new QVBoxLayout(this);
    // Extra height is shared 3 to 2 between the chart frame and the step table.
    layout->addWidget(frame, 3);
    layout->addLayout(below);
    layout->addWidget(ui.grdSteps, 2);
    resize(1040, 820);
}

std::span<const RecordSample> frmHistory::samples() const
{
    return m_samples;
}

void frmHistory::setRecord(std::span<const RecordSample> samples, const QString &serialNo)
{
    // The report keeps its own copy, so later changes to the caller's buffer do not reach the
    // chart. Nothing is drawn until Form_Load.
    m_samples.assign(samples.begin(), samples.end());
    m_serialNo = serialNo;
}

void frmHistory::Form_Load()
{
    ui.pic->setScale(chart::ScaleWidth, chart::ScaleHeight);
    // A new file is shown from its first sample.
    m_first = 0;
    Plot();
    ui.lblPoints->setText(QString::number(int32_t(m_samples.size())));
    loadSteps();
    // A new file: nothing measured on it and nothing read from it yet, and
    // no travel time of the last file beside its chart.
    m_measurement.reset();
    ui.Line1->setVisible(false);
    ui.lblPos->clear();
    ui.lblVal->clear();
    ui.lblSample->setText(SampleCaption);
    for (int i = 0; i < 2; ++i)
        ui.lblTravel[size_t(i)]->setText(i == 0 ? TravelUpCaption : TravelDownCaption);
    m_lastTravelTime = 0.0f;
}

void frmHistory::Plot()
{
    // The scale follows the sample count, while m_first is used as it is; the chart is drawn again
    // from scratch each time.
    m_scale = report::reportScale(int32_t(m_samples.size()));
    report::drawReportChart(ui.pic->drawing(), samples(), m_scale, m_first);
    ui.pic->redraw();
}

void frmHistory::pic_MouseMove(Qt::MouseButtons, double x, double y)
{
    // Outside the plot area the readouts keep their last text.
    if (!report::inPlotArea(x, y))
        return;
    ui.lblPos->setText(report::positionText(x, y, m_scale.k, m_first));
    const std::optional<RecordSample> sample = report::sampleUnder(x, m_scale.k, samples(), m_first);
    // Right of the file's last sample the values readout is emptied.
    ui.lblVal->setText(sample ? report::valueText(*sample) : QString());
    // The line's end follows the mouse only while a measurement has its first point.
    if (m_measurement.firstPointSet())
        ui.Line1->setEnd(QPointF(x, y));
}

void frmHistory::pic_MouseDown(Qt::MouseButton button, double x, double y)
{
    if (button == Qt::LeftButton) {
        // Read before leftClick, which may set the first point.
        const bool starting = !m_measurement.firstPointSet();
        // Kept from the file's start, so that a measurement spans a scroll.
        m_measurement.leftClick(QPointF(x + double(m_scale.k) * m_first, y));
        if (starting) {
            // The end follows the mouse from the next move on.
            ui.Line1->setStart(QPointF(x, y));
            ui.Line1->setEnd(QPointF(x, y));
            ui.Line1->setVisible(true);
        }
    } else {
        // Any other button cancels the measurement and hides its line.
        m_measurement.reset();
        ui.Line1->setVisible(false);
    }
    // A click inside the plot area, with any button, shows the sample under it, or the bare
    // caption right of the last sample.
    if (report::inPlotArea(x, y)) {
        const std::optional<RecordSample> sample = report::sampleUnder(x, m_scale.k, samples(), m_first);
        ui.lblSample->setText(sample ? report::sampleText(*sample) : SampleCaption);
    }
}

void frmHistory::showTravelTime(int which, const QString &caption)
{
    const std::optional<float> t = m_measurement.travelTime(m_scale.k);
    // Without a result, the travel label and m_lastTravelTime keep their old values.
    if (!t)
        return;
    m_lastTravelTime = *t;
    // At 12.3 s the up label reads "Travel Time (0% to 100%) : 12.3s".
    ui.lblTravel[size_t(which)]->setText(caption + QLatin1Char(' ') + num::fixed1(*t) + QLatin1Char('s'));
}

void frmHistory::cmdTravelUp_Click()
{
    // Index 0 is the up label and 1 the down label, as buildLayout creates them.
    showTravelTime(0, TravelUpCaption);
}
void frmHistory::cmdTravelDown_Click()
{
    showTravelTime(1, TravelDownCaption);
}
