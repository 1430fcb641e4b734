// Scanning and monitoring: both poll the controller every 100 ms with tmrScan (as calibration does).
#include "app/frmMain.h"

#include "link/Commands.h"
#include "platform/Timer.h"

void frmMain::cmdRun_Click()
{
    // Not while a command waits for its answer: a poll would come between.
    if (isWaiting())
        return;
    if (m_mode == Mode::Scanning)
        setMode(Mode::Idle);
    else if (m_mode == Mode::Idle)
        setMode(Mode::Scanning);
}

void frmMain::cmdMonitor_Click()
{
    if (isWaiting())
        return;
    if (m_mode == Mode::Monitoring)
        setMode(Mode::Idle);
    else if (m_mode == Mode::Idle)
        setMode(Mode::Monitoring);
}

// One poll per tick: "?C" and "?A" in turn while scanning, only "?C" while
// monitoring and calibrating. A poll is written without a wait; the link refuses it while a
// command waits for its answer, and the turn is not lost.
void frmMain::tmrScan_Timer()
{
    if (!m_link.poll(QLatin1String(ScanPhase == 0 ? command::Live : command::Level)))
        return;
    if (m_mode == Mode::Scanning)
        ScanPhase = (ScanPhase + 1) % 2;
}
