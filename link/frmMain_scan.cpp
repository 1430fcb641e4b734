// Scanning ("Scan" / "Stop") and monitoring ("Monitor" / "Exit Monitor"):
// both poll the controller every 100 ms with tmrScan (as calibration does).
#include "app/frmMain.h"

#include "link/Commands.h"
#include "platform/Timer.h"

#include <QGroupBox>
#include <QPushButton>

void frmMain::cmdRun_Click()
{
    // Not while a command waits for its answer: a poll would come between.
    if (isWaiting())
        return;
    setScanning(ui.connection.cmdRun->text() == QLatin1String("Scan"));
}

void frmMain::setScanning(bool on)
{
    if (!on) {
        ui.timers.tmrScan->setEnabled(false);
        ui.connection.cmdRun->setText(QStringLiteral("Scan"));
        lockOtherModes(ui.connection.cmdRun, false);
    } else {
        ScanPhase = 0;
        ui.timers.tmrScan->setEnabled(true);
        ui.connection.cmdRun->setText(QStringLiteral("Stop"));
        lockOtherModes(ui.connection.cmdRun, true);
    }
}

void frmMain::cmdMonitor_Click()
{
    if (isWaiting())
        return;
    setMonitoring(ui.panel.cmdMonitor->text() == QLatin1String("Monitor"));
}

void frmMain::setMonitoring(bool on)
{
    if (!on) {
        ui.timers.tmrScan->setEnabled(false);
        ui.panel.cmdMonitor->setText(QStringLiteral("Monitor"));
    } else {
        ui.panel.cmdMonitor->setText(QStringLiteral("Exit Monitor"));
    }
    lockOtherModes(ui.panel.cmdMonitor, on);
    if (on) {
        ScanPhase = 0;
        ui.timers.tmrScan->setEnabled(true);
    }
}

// One poll per tick: "?C" and "?A" in turn while scanning, only "?C" while
// monitoring and calibrating. A poll is written without a wait; the link refuses it while a
// command waits for its answer, and the turn is not lost.
void frmMain::tmrScan_Timer()
{
    if (!m_link.poll(QLatin1String(ScanPhase == 0 ? command::Live : command::Level)))
        return;
    if (ui.connection.cmdRun->text() == QLatin1String("Stop"))
        ScanPhase = (ScanPhase + 1) % 2;
}
