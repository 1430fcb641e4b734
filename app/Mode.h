#pragma once
// Which mode the main window runs. Scanning, monitoring, calibration, remote
// control, serial-number setup and a valve test run one at a time, each
// entered from idle and left back to it; the buttons' captions and locks are
// drawn from this one value (app/frmMain_modes.cpp).
#include <QString>

enum class Mode { Idle, Scanning, Monitoring, Calibrating, RemoteControl, Setup, ValveTest };

namespace caption {

// The caption of the button that enters and leaves `own` while `running`
// runs: what a click on it does.
inline QString ofModeButton(Mode own, Mode running)
{
    const bool leaves = own == running;
    switch (own) {
    case Mode::Scanning:
        return leaves ? QStringLiteral("Stop") : QStringLiteral("Scan");
    case Mode::Monitoring:
        return leaves ? QStringLiteral("Exit Monitor") : QStringLiteral("Monitor");
    case Mode::Calibrating:
        return leaves ? QStringLiteral("Exit Calibrate") : QStringLiteral("Calibrate");
    case Mode::RemoteControl:
        return leaves ? QStringLiteral("Exit Control") : QStringLiteral("Remote Control");
    case Mode::Setup:
        return QStringLiteral("Setup"); // left by the setup frame's "Close"
    case Mode::ValveTest:
        return QStringLiteral("Valve Test"); // left in the valve-test window
    case Mode::Idle:
        break;
    }
    return {};
}

// The recording row under the chart: the button starts and stops a
// recording, whose marker beside it reads as the button did.
inline QString ofRecordButton(bool recording)
{
    return recording ? QStringLiteral("STOP RC") : QStringLiteral("REC");
}
inline QString recordingMarker()
{
    return ofRecordButton(false);
}
inline QString ofPauseButton(bool paused)
{
    return paused ? QStringLiteral("RESUME") : QStringLiteral("PAUSE");
}

} // namespace caption
