// The mode lock: scanning, monitoring, calibration, remote control, a valve
// test and serial-number setup run one at a time, so no poll comes between a
// command and its answer. Which one runs is one value; the captions and the
// locks are drawn from it here.
#include "app/frmMain.h"

#include "diagnostics/frmValveTest.h"
#include "platform/Timer.h"

#include <QGroupBox>
#include <QPushButton>
#include <utility>

void frmMain::setMode(Mode mode)
{
    m_mode = mode;
    // Scanning, monitoring and calibration poll every 100 ms, each from "?C".
    const bool polls = mode == Mode::Scanning || mode == Mode::Monitoring || mode == Mode::Calibrating;
    if (polls && !ui.timers.tmrScan->isEnabled())
        ScanPhase = 0;
    ui.timers.tmrScan->setEnabled(polls);
    // The setpoint goes out only in remote control (and only once "%R1" was
    // answered "OK", which starts it).
    if (mode != Mode::RemoteControl)
        ui.timers.tmrRScan->setEnabled(false);
    showMode();
}

void frmMain::showMode()
{
    const Mode running = m_mode;
    const ControlPanel &panel = ui.panel;
    ui.connection.cmdRun->setText(caption::ofModeButton(Mode::Scanning, running));
    panel.cmdMonitor->setText(caption::ofModeButton(Mode::Monitoring, running));
    panel.cmdCalibrate->setText(caption::ofModeButton(Mode::Calibrating, running));
    panel.cmdRemoteControl->setText(caption::ofModeButton(Mode::RemoteControl, running));

    // Scan stays in the Connect frame while the whole control panel waits;
    // the setup frame talks to the controller alone; a mode of the control
    // panel keeps its own button, whose caption leads back out, and Report and
    // Service Report, which only read files.
    const bool panelMode = running != Mode::Idle && running != Mode::Scanning && running != Mode::Setup;
    ui.connection.FrameConnect->setEnabled(running == Mode::Idle || running == Mode::Scanning);
    panel.FrameControlPanel->setEnabled(running != Mode::Scanning && running != Mode::Setup);
    // Parameters has no mode of its own; a valve test is left in its window.
    const std::pair<QPushButton *, Mode> buttons[] = {
        {panel.cmdMonitor, Mode::Monitoring}, {panel.cmdCalibrate, Mode::Calibrating},
        {panel.cmdParameters, Mode::Idle},    {panel.cmdRemoteControl, Mode::RemoteControl},
        {panel.cmdSetup, Mode::Setup},        {panel.cmdValveTest, Mode::Idle},
    };
    for (const auto &[button, own] : buttons)
        button->setEnabled(!panelMode || own == running);
    ui.calibration.FrameCalib->setEnabled(running == Mode::Calibrating);
    ui.setup.FrameSetup->setVisible(running == Mode::Setup);
    // A mode that ends after the controller was lost frees nothing that talks to it.
    lockDeviceControls();
}

// Each mode stops as its own button would leave it, but nothing is sent: the
// controller is gone. A valve test ends in its window, which says why.
void frmMain::leaveModesForLostLink()
{
    EndRecordingForLostLink();
    switch (m_mode) {
    case Mode::Idle:
        return;
    case Mode::ValveTest:
        if (m_valveTest) {
            m_valveTest->linkLost();
            return;
        }
        break;
    case Mode::Scanning:
    case Mode::Monitoring:
    case Mode::Calibrating:
    case Mode::RemoteControl:
    case Mode::Setup:
        break;
    }
    setMode(Mode::Idle);
}
