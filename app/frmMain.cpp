/*
 * Creates the main window's timers, controls and connections, and runs its start-up and close
 * sequences. The constructor makes the six timers before buildLayout and connectHandlers, because
 * connectHandlers wires their ticks and the controls' clicks to the handlers. The link's signals
 * reach the handlers, and its two lamp signals recolour the Rx and Tx shapes directly. Form_Load
 * resets the recorder, shows the splash, scales and draws the display, enables the display timers
 * and only then calls Connect. closeEvent can refuse to close while a valve test will not close or
 * an unsaved recording is not settled.
 */
#include "app/frmMain.h"

#include "app/frmSplash.h"
#include "app/modMain.h"
#include "diagnostics/frmValveTest.h"
#include "display/TrendChart.h"
#include "platform/Dialogs.h"
#include "platform/EventPump.h"
#include "platform/PictureBox.h"
#include "platform/SerialPortControl.h"
#include "platform/Timer.h"
#include "recording/frmHistory.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Lamp colours: grey when unlit, yellow for a transmit flash, green for a receive flash.
const QColor LampIdle(192, 192, 192);
const QColor LampTx(255, 255, 0);
const QColor LampRx(0, 255, 0);
} // namespace

frmMain::frmMain(modMain &data, SerialPortControl &cm, Dialogs &cdia, QWidget *parent)
    : QWidget(parent), data(data), cdia(cdia), m_link(cm)
{
    // tmrDisp and tmrRecLabel start once the display is prepared (Form_Load).
    ui.timers.tmrRecLabel = new Timer(500, false, this);
    ui.timers.tmrRScan = new Timer(100, false, this);
    ui.timers.tmrDisp = new Timer(250, false, this);
    ui.timers.tmrScan = new Timer(100, false, this);
    ui.timers.tmrSample = new Timer(SampleClock::PeriodMs, true, this);
    ui.timers.tmrJournal = new Timer(1000, false, this);
    // Must precede connectHandlers, which connects to the controls that buildLayout creates;
    // before it they are still null.
    buildLayout();
    connectHandlers();
    // The dialogs get this window as their owner. The destructor clears that again, but only if no
    // other window has taken ownership since.
    cdia.setOwner(this);
}

frmMain::~frmMain()
{
    // Windows opened from here go with the main window.
    delete m_history;
    // Both members are QPointers, so a window that has already gone reads as null, and deleting
    // null does nothing.
    delete m_splash;
    if (cdia.owner() == this)
        cdia.setOwner(nullptr);
}

QWidget *frmMain::trendChart() const
{
    return ui.trend.pic;
}

// Each step can stop the close by ignoring the event. The valve test ends first, then the
// recording is settled, and only then does the report window close.
void frmMain::closeEvent(QCloseEvent *event)
{
    // A valve test that runs ends first, as its own window's closing ends it:
    // the controller is handed back to its own control ("%C1").
    if (m_valveTest && !m_valveTest->close()) {
        event->ignore();
        return;
    }
    // Choosing cancel in the save question keeps the window open with its recording.
    if (!SettleUnsavedRecording(QStringLiteral("The recording has not been saved. Save it before closing?"))) {
        event->ignore();
        return;
    }
    if (m_history)
        m_history->close();
    QWidget::closeEvent(event);
}

void frmMain::connectHandlers()
{
    connect(&m_link, &SerialLink::identification, this, &frmMain::showIdentification);
    connect(&m_link, &SerialLink::liveRecord, this, &frmMain::takeLiveRecord);
    connect(&m_link, &SerialLink::levelRecord, this, &frmMain::takeLevelRecord);
    connect(&m_link, &SerialLink::parameterBlock, this, &frmMain::takeParameterBlock);
    connect(&m_link, &SerialLink::stateChanged, this, &frmMain::showConnection);
    connect(&m_link, &SerialLink::refusedLinesChanged, this, &frmMain::showPortToolTip);
    connect(&m_link, &SerialLink::transmitLamp, this,
            [this](bool lit) { ui.connection.shpTx->setFillColor(lit ? LampTx : LampIdle); });
    connect(&m_link, &SerialLink::receiveLamp, this,
            [this](bool lit) { ui.connection.shpRx->setFillColor(lit ? LampRx : LampIdle); });
    connect(ui.timers.tmrScan, &Timer::tick, this, &frmMain::tmrScan_Timer);
    connect(ui.timers.tmrDisp, &Timer::tick, this, &frmMain::tmrDisp_Timer);
    connect(ui.timers.tmrSample, &Timer::tick, this, &frmMain::tmrSample_Timer);
    connect(ui.timers.tmrRecLabel, &Timer::tick, this, &frmMain::tmrRecLabel_Timer);
    connect(ui.timers.tmrRScan, &Timer::tick, this, &frmMain::tmrRScan_Timer);
    connect(ui.timers.tmrJournal, &Timer::tick, this, &frmMain::tmrJournal_Timer);

    connect(ui.connection.cmdRun, &QPushButton::clicked, this, &frmMain::cmdRun_Click);
    connect(ui.panel.cmdMonitor, &QPushButton::clicked, this, &frmMain::cmdMonitor_Click);
    connect(ui.dial.picDial, &PictureBox::mouseMove, this, &frmMain::picDial_MouseMove);
    connect(ui.trend.cmdRecord, &QPushButton::clicked, this, &frmMain::cmdRecord_Click);
    connect(ui.trend.cmdPause, &QPushButton::clicked, this, &frmMain::cmdPause_Click);
    connect(ui.panel.cmdReport, &QPushButton::clicked, this, &frmMain::cmdReport_Click);
    connect(ui.panel.cmdServiceReport, &QPushButton::clicked, this, &frmMain::cmdServiceReport_Click);
    connect(ui.panel.cmdParameters, &QPushButton::clicked, this, &frmMain::cmdParameters_Click);
    connect(ui.panel.cmdCalibrate, &QPushButton::clicked, this, &frmMain::cmdCalibrate_Click);
    // Each calibration button passes its index to one handler. In column k, Zero is 2k and Span is
    // 2k+1; for example, Level Span is 5.
    for (int i = 0; i < int(ui.calibration.cmdCalib.size()); ++i)
        connect(ui.calibration.cmdCalib[i], &QPushButton::clicked, this, [this, i] { cmdCalib_Click(i); });
    for (int i = 0; i < int(ui.calibration.cmdCalibOut.size()); ++i)
        connect(ui.calibration.cmdCalibOut[i], &QPushButton::clicked, this, [this, i] { cmdCalibOut_Click(i); });
    connect(ui.panel.cmdRemoteControl, &QPushButton::clicked, this, &frmMain::cmdRemoteControl_Click);
    connect(ui.panel.cmdValveTest, &QPushButton::clicked, this, &frmMain::cmdValveTest_Click);
    connect(ui.dial.cmdUp, &QPushButton::clicked, this, &frmMain::cmdUp_Click);
    connect(ui.dial.cmdDown, &QPushButton::clicked, this, &frmMain::cmdDown_Click);
    connect(ui.panel.cmdSetup, &QPushButton::clicked, this, &frmMain::cmdSetup_Click);
    connect(ui.setup.cmdSetupSend, &QPushButton::clicked, this, &frmMain::cmdSetupSend_Click);
    // Enter in the new serial number writes it.
    connect(ui.setup.txtSetup, &QLineEdit::returnPressed, ui.setup.cmdSetupSend, &QPushButton::click);
    connect(ui.setup.cmdCancelSetup, &QPushButton::clicked, this, &frmMain::cmdCancelSetup_Click);
}

void frmMain::Form_Load()
{
    remote.RemoteSetpointText = QStringLiteral("0000");
    recorder.Paused = false;
    recorder.Recording = false;
    showRecorder();

    // An existing splash is reused. m_splash is a QPointer, so one already deleted reads as null
    // and a new splash is made.
    if (!m_splash)
        m_splash = new frmSplash;
    m_splash->show();
    // Lets the splash paint before the start-up work below keeps the event loop busy.
    pump::processPending();

    ui.trend.pic->setScale(chart::ScaleWidth, chart::ScaleHeight);
    PrepareDisplay();
    // The live values start from their defaults, so the first Plot and display tick show no old
    // numbers.
    readings.Live = LiveValues();
    Plot();
    // The display is ready: its timers may tick from here on, also while
    // Connect waits for answers. The sample tick restarts with them, so that
    // every other refresh falls in the same wake-up, and the same frame, as a
    // sample.
    ui.timers.tmrSample->setEnabled(false);
    ui.timers.tmrSample->setEnabled(true);
    ui.timers.tmrDisp->setEnabled(true);
    ui.timers.tmrRecLabel->setEnabled(true);
    // The splash stays up during the whole port search, because it is deleted only after Connect
    // returns.
    Connect();

    // Deleting the splash also nulls the QPointer, so the destructor's later delete does nothing.
    delete m_splash;
}
