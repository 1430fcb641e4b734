// The mode lock: scanning, monitoring, calibration, remote control, a valve
// test and serial-number setup run one at a time, so no poll comes between a command
// and its answer.
#include "app/frmMain.h"

#include <QGroupBox>
#include <QPushButton>

void frmMain::lockOtherModes(QPushButton *running, bool locked)
{
    const bool enabled = !locked;
    const ControlPanel &panel = ui.panel;
    if (running == ui.connection.cmdRun) {
        // Scan stays in the Connect frame; the whole control panel waits.
        panel.FrameControlPanel->setEnabled(enabled);
    } else {
        ui.connection.FrameConnect->setEnabled(enabled);
        if (running == panel.cmdSetup) {
            // The setup frame talks to the controller alone.
            panel.FrameControlPanel->setEnabled(enabled);
        } else {
            // A mode of the control panel keeps its own button, whose caption
            // leads back out, and Report, which only reads a file.
            for (QPushButton *button : {panel.cmdMonitor, panel.cmdCalibrate, panel.cmdParameters,
                                        panel.cmdRemoteControl, panel.cmdSetup, panel.cmdValveTest}) {
                if (button != running)
                    button->setEnabled(enabled);
            }
        }
    }
    // A mode that ends after the controller was lost frees nothing that talks to it.
    lockDeviceControls();
}
