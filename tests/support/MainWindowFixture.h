#pragma once
// The real main window, offscreen, on a scripted port with scripted dialogs,
// and the one way tests reach the window's inside: frmMain names this fixture
// its friend.
#include "ManualClock.h"
#include "ScriptedDialogs.h"
#include "ScriptedSerialPort.h"
#include "SerialLinkFixture.h"
#include "app/frmMain.h"
#include "app/modMain.h"

#include <memory>

struct MainWindowFixture
{
    static constexpr const char *Identification = "@V4.1DMK00042S123\r";

    modMain data;
    // The window's clock stands still: the trend and the recording take a
    // sample only when a test moves it and ticks (sample()).
    ManualClock clock;
    ScriptedSerialPort port;
    ScriptedDialogs dialogs;
    std::unique_ptr<frmMain> window;

    MainWindowFixture();
    ~MainWindowFixture();

    // A controller on port 2 that identifies itself; runs the start-up
    // sequence and shows the window.
    void startWithDevice();
    // No ports at all; runs the start-up sequence and shows the window.
    void startWithoutDevice();
    // Moves the clock on by one sample period and runs the sample tick.
    void sample();
    // Handles events for `ms` milliseconds of real time.
    static void run(int ms);

    // The inside of a window, to read and to set; tests that build their own
    // window (on a real or simulated port) use these.
    static MainControls &ui(frmMain &w) { return w.ui; }
    static SerialLink &link(frmMain &w) { return w.m_link; }
    // Live, Sampling, LevelAge
    static auto &readings(frmMain &w) { return w.readings; }
    // Trend, Paused, Recording, RecordingSaved
    static auto &recorder(frmMain &w) { return w.recorder; }
    // RemoteSetpoint, RemoteSetpointText, DialLastX
    static auto &remote(frmMain &w) { return w.remote; }
    static ActuatorGeometry &geometry(frmMain &w) { return w.Geometry; }
    static bool &paramsReceived(frmMain &w) { return w.ParamsReceived; }

    // Without a controller: Scan and every control-panel button but Report
    // and Service Report (which need none) disabled, Report usable.
    static bool onlyReportUsable(const MainControls &ui);

    // The same for this fixture's window.
    MainControls &ui() { return ui(*window); }
    SerialLink &link() { return link(*window); }
    // The link's flags, buffer and timers (see SerialLinkFixture).
    SerialLinkFixture::Inside linkInside() { return SerialLinkFixture::inside(link()); }
    auto &readings() { return readings(*window); }
    auto &recorder() { return recorder(*window); }
    auto &remote() { return remote(*window); }
    ActuatorGeometry &geometry() { return geometry(*window); }
    bool &paramsReceived() { return paramsReceived(*window); }
};
