#pragma once
// The main window's controls, one plain struct per frame, each filled by its
// builder in app/frmMain_layout.cpp. The window holds them privately; only
// its handlers and the test fixture reach them.
#include <array>

class PictureBox;
class PictureImage;
class PictureShape;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class Shape;
class Timer;

// The actuator drawn with its piston, the setpoint pointer and the oil tank.
struct ActuatorPicture
{
    PictureBox *picActuator = nullptr;
    PictureShape *shpCylinder = nullptr;
    PictureShape *shpPiston = nullptr;
    PictureImage *imgSP = nullptr;
    PictureShape *shpOil = nullptr;
    PictureShape *shpLevel = nullptr;
};

// The value boxes and the valve and relay lamps beside the picture.
struct ValuesFrame
{
    QLineEdit *txtSP = nullptr;
    QLineEdit *txtPV = nullptr;
    QLineEdit *txtER = nullptr;
    QLineEdit *txtLV = nullptr;
    Shape *shpUp = nullptr;
    Shape *shpDn = nullptr;
    Shape *shpRelay = nullptr;
};

// The trend chart, its legend and the recording row under it.
struct TrendFrame
{
    PictureBox *pic = nullptr;
    std::array<QLabel *, 2> lblLegend{};
    std::array<QWidget *, 2> LineLegend{};
    QPushButton *cmdPause = nullptr;
    QPushButton *cmdRecord = nullptr;
    QLabel *lblHistory = nullptr;
    QLabel *lblRec = nullptr;
    QLabel *lblPause = nullptr;
};

struct ControlPanel
{
    QGroupBox *FrameControlPanel = nullptr;
    QPushButton *cmdCalibrate = nullptr;
    QPushButton *cmdRemoteControl = nullptr;
    QPushButton *cmdParameters = nullptr;
    QPushButton *cmdSetup = nullptr;
    QPushButton *cmdMonitor = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *cmdValveTest = nullptr;
    QPushButton *cmdServiceReport = nullptr;

    // Report and Service Report work on files and on what this run kept, so
    // they stay usable while no controller is connected.
    bool needsNoController(const QPushButton *button) const
    {
        return button == cmdReport || button == cmdServiceReport;
    }
};

// Zero and span of the five inputs, then the two outputs.
struct CalibrationFrame
{
    QGroupBox *FrameCalib = nullptr;
    std::array<QLabel *, 5> Label12{};
    std::array<QPushButton *, 10> cmdCalib{};
    std::array<QPushButton *, 2> cmdCalibOut{};
};

// Serial-number setup, hidden until the service code is given.
struct SetupFrame
{
    QGroupBox *FrameSetup = nullptr;
    QLabel *lblSetup = nullptr;
    QLineEdit *txtSetup = nullptr;
    QPushButton *cmdSetupSend = nullptr;
    QPushButton *cmdCancelSetup = nullptr;
};

// The remote-setpoint dial with its value box and arrows.
struct DialFrame
{
    PictureBox *picDial = nullptr;
    PictureShape *shpDial = nullptr;
    PictureShape *shpKnob = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *txtRSP = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
};

struct ConnectFrame
{
    QGroupBox *FrameConnect = nullptr;
    QPushButton *cmdRun = nullptr;
    QLabel *lblConnect = nullptr;
    Shape *shpRx = nullptr;
    Shape *shpTx = nullptr;
    QLabel *lblUSB = nullptr;
};

// "Controller Details": what the controller said when it was identified.
struct DetailsFrame
{
    QLabel *lblModel = nullptr;
    QLabel *lblSerial = nullptr;
    QLabel *lblVersion = nullptr;
};

struct MainTimers
{
    Timer *tmrRecLabel = nullptr;
    Timer *tmrRScan = nullptr;
    Timer *tmrDisp = nullptr;
    Timer *tmrScan = nullptr;
    Timer *tmrSample = nullptr;
    Timer *tmrJournal = nullptr; // a running recording's samples to its journal, every second
};

struct MainControls
{
    ActuatorPicture actuator;
    ValuesFrame values;
    TrendFrame trend;
    ControlPanel panel;
    CalibrationFrame calibration;
    SetupFrame setup;
    DialFrame dial;
    ConnectFrame connection;
    DetailsFrame details;
    MainTimers timers;
};
