#pragma once
// The main window: exists for the whole run, holds the serial link, the
// timers, the live state and what the link's replies change. The serial port
// and the dialogs are main()'s; the window only uses them. Its
// handlers live with their subsystem: link/ (discovery, waits, dispatcher,
// scanning), display/ (value boxes, picture, dial, chart), recording/ (REC,
// PAUSE, Report), params/ (Parameters) and service/ (calibration, remote
// control, serial-number setup). The handlers are its interface; its controls
// and state are private.
#include "app/MainControls.h"
#include "app/Mode.h"
#include "display/ActuatorGeometry.h"
#include "display/SampleClock.h"
#include "display/TrendChart.h"
#include "link/LiveValues.h"
#include "link/SerialLink.h"
#include "link/TrendBuffer.h"
#include "platform/Clock.h"
#include "recording/JournalFile.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <span>

class Dialogs;
class QPushButton;
class SerialPortControl;
class frmHistory;
class frmValveTest;
class frmSplash;
struct modMain;

class frmMain : public QWidget
{
    Q_OBJECT
public:
    frmMain(modMain &data, SerialPortControl &cm, Dialogs &cdia, QWidget *parent = nullptr);
    ~frmMain() override;

    // The start-up sequence: splash, pictures, live values, empty chart, port
    // search. The window is shown after it returns.
    void Form_Load();

    // --- link/: the serial link, what arrives on it, scanning and monitoring ---
    void Connect() { m_link.Connect(); }
    // See SerialLink::SendAndWait: the whole wait, then what the controller answered.
    SerialLink::Reply SendAndWait(const QString &command, int waitMs) { return m_link.SendAndWait(command, waitMs); }
    void cmdRun_Click();
    void cmdMonitor_Click();
    void tmrScan_Timer();

    // --- display/: live values, actuator picture, dial, trend chart ---
    // The pictures' own scales and the dial face, from their design geometry.
    void PrepareDisplay();
    void tmrDisp_Timer();
    // The 100 ms sample tick: shifts the latest live values into the trend
    // and, when recording, into the record.
    void tmrSample_Timer();
    void UpdateDial();
    void picDial_MouseMove(Qt::MouseButtons buttons, double x, double y);
    void Plot();

    // --- recording/: recording, pause, report ---
    void cmdRecord_Click();
    void cmdPause_Click();
    void tmrRecLabel_Timer();
    // Every second while recording: the samples not yet in the journal go there.
    void tmrJournal_Timer();
    void cmdReport_Click();
    // Shows a record file in the report window; false, changing nothing, when
    // the file is refused.
    bool OpenReport(const QString &fileName);
    // Recordings are journalled in `folder` while they run (none when empty,
    // as in tests that do not ask for it).
    void setJournalFolder(const QString &folder) { m_journalFolder = folder; }
    // At start: offers each journal that a run which ended while recording
    // left behind, to be saved as a record file or discarded.
    void OfferJournalsLeftBehind();

    // --- report/: the service report of this run's visits ---
    void cmdServiceReport_Click();

    // --- params/: the parameter list ---
    void cmdParameters_Click();

    // --- service/: calibration, remote control, serial-number setup ---
    void cmdCalibrate_Click();
    void cmdCalib_Click(int index);
    void cmdCalibOut_Click(int index);
    void cmdRemoteControl_Click();
    void tmrRScan_Timer();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdSetup_Click();
    void cmdSetupSend_Click();
    void cmdCancelSetup_Click();

    // --- diagnostics/: valve tests ---
    void cmdValveTest_Click();
    // The valve-test window while it is open.
    frmValveTest *valveTestWindow() const;

    // Time as the sample tick and the value ages see it; tests set their own.
    void setClock(const Clock &clock) { m_clock = &clock; }

    // Read-only views for programs that watch the window from outside: the
    // link (what is still unread) and where the trend chart is on screen.
    const SerialLink &link() const { return m_link; }
    QWidget *trendChart() const;

protected:
    // Closing the main window ends the program: nothing is sent, a recording
    // not yet saved is offered for saving, and an open report window closes
    // with it.
    void closeEvent(QCloseEvent *event) override;

private:
    // Tests read and set the inside through their fixture alone.
    friend struct MainWindowFixture;

    // What the controller last reported, and how old it is.
    struct Readings
    {
        LiveValues Live;
        // The sample clock with the age of the live values.
        SampleClock Sampling;
        Freshness LevelAge;
    };
    // The trend under the chart and the recording taken from the same tick.
    struct Recorder
    {
        TrendBuffer Trend;
        bool Paused = false;
        bool Recording = false;
        // False once a sample is taken, until the recording is saved or
        // discarded.
        bool RecordingSaved = true;
        // The link was lost: the recording takes no more samples, so that it
        // never spans an outage; STOP RC saves what it has.
        bool RecordingEnded = false;
        // Whose recording it is and when it began: the name proposed for it.
        QString RecordingSerialNo;
        QDateTime RecordingStarted;
        // The journal of the running recording and how many samples it holds.
        journal::Writer Journal;
        int32_t JournalledCount = 0;
    };
    // The setpoint remote control sends, as the dial and the arrows set it.
    struct RemoteDial
    {
        int16_t RemoteSetpoint = 0;
        QString RemoteSetpointText = QStringLiteral("0000");
        int16_t DialLastX = 0;
    };

    void buildLayout();
    void setKeyboardOrder();
    void connectHandlers();
    bool isWaiting() const { return m_link.isWaiting(); }
    qint64 now() const { return m_clock->nowMs(); }

    // What the link hands over (link/frmMain_link.cpp).
    void showIdentification(const QByteArray &line);
    void takeLiveRecord(const QByteArray &line);
    void takeLevelRecord(const QByteArray &line);
    void takeParameterBlock(const QByteArray &line);
    void showConnection(SerialLink::State state);
    void lockDeviceControls();
    void showPortToolTip();
    // Back to idle without a word to the controller, which is gone.
    void leaveModesForLostLink();

    // Scanning (cmdRun), monitoring, calibration, remote control, setup and
    // a valve test run one at a time (app/frmMain_modes.cpp): setMode enters
    // one from idle or returns to idle, and starts or stops the polls;
    // showMode draws the captions and the locks from the mode.
    void setMode(Mode mode);
    void showMode();
    void enterRemoteControl();
    void leaveRemoteControl();

    // Recording (recording/frmMain_recording.cpp).
    // The captions of REC / STOP RC and PAUSE / RESUME, from the flags.
    void showRecorder();
    void RecordLiveSample();
    // Asks for a file name until the recording is saved (true) or the
    // operator cancels (false); a failed write is reported and asked again.
    bool SaveRecording();
    // Before samples not yet saved would be lost: asks save, discard or
    // cancel. True when they are saved or may go.
    bool SettleUnsavedRecording(const QString &question);
    // The recording's samples end here: the link is gone.
    void EndRecordingForLostLink();
    // Asks for a file name, proposing `proposedName`, until `samples` are
    // saved as a record file (true) or the operator cancels (false).
    bool SaveRecordFile(std::span<const RecordSample> samples, const QString &proposedName);

    // The journal (recording/frmMain_journal.cpp).
    void StartJournal();
    void WriteJournal();
    // The recording is saved or may go: so may its journal.
    void DropJournal();
    void OfferJournal(journal::LeftJournal &left);

    modMain &data;
    Dialogs &cdia;
    SerialLink m_link;
    MainControls ui;

    Readings readings;
    Recorder recorder;
    RemoteDial remote;
    ActuatorGeometry Geometry;
    chart::TrendChart m_trendChart;
    Mode m_mode = Mode::Idle;
    // Which poll comes next while scanning: "?C" (0) or "?A" (1).
    int ScanPhase = 0;
    // Set by the dispatcher for a parameter block it could decode.
    bool ParamsReceived = false;

    SteadyClock m_steadyClock;
    const Clock *m_clock = &m_steadyClock;
    QPointer<frmSplash> m_splash;
    QPointer<frmHistory> m_history;
    QString m_journalFolder;
    // The valve-test window and what it may use of this window
    // (diagnostics/frmMain_valveTest.cpp).
    class ValveTestHost;
    friend class ValveTestHost;
    ValveTestHost *m_valveTestHost = nullptr; // a child of this window
    QPointer<frmValveTest> m_valveTest;
};
