// Remote control: the main window supplies the controller's setpoint from the
// dial, ten times a second, while the controller is switched to remote.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "link/Commands.h"
#include "platform/Dialogs.h"
#include "platform/Timer.h"
#include "service/DeviceAnswer.h"
#include "service/RemoteSetpoint.h"

void frmMain::cmdRemoteControl_Click()
{
    // Both ways wait for answers. Refusing a press during a wait also keeps
    // "Exit Control" from slipping in between "%C0" and "%R1", where the
    // answer to "%C1" would be taken for the answer to "%R1" and start the
    // setpoint again after leaving.
    if (isWaiting())
        return;
    if (m_mode == Mode::RemoteControl)
        leaveRemoteControl();
    else if (m_mode == Mode::Idle)
        enterRemoteControl();
}

void frmMain::enterRemoteControl()
{
    // Bumpless: the first setpoint holds the valve where it stands. Without a
    // fresh PV nothing is sent until the operator agrees to the dial's value.
    const service::TakeOver start =
        service::takeOverStart(readings.Sampling.live().fresh(now()), readings.Live.pv.raw, remote.RemoteSetpoint);
    if (start.askFirst
        && cdia.question(service::takeOverQuestion(start.setpoint), QLatin1String(service::RemoteOnAnswer.title),
                         service::takeOverButtons(start.setpoint), service::TakeOverCancelButton,
                         service::TakeOverCancelButton)
            != service::TakeOverStartButton)
        return;
    remote.RemoteSetpoint = start.setpoint;
    UpdateDial();

    setMode(Mode::RemoteControl);
    SendAndWait(QLatin1String(command::MainControlOff), service::AnswerWaitMs);
    // Only the answer to "%R1" counts.
    const SerialLink::Reply started = SendAndWait(QLatin1String(command::RemoteControlOn), service::AnswerWaitMs);
    if (!started.completed)
        return;
    if (started.ok()) {
        service::RemoteOnAnswer.showSuccess(cdia);
        ui.timers.tmrRScan->setEnabled(true);
    }
    if (started.fail())
        service::RemoteOnAnswer.showFailure(cdia);
}

void frmMain::leaveRemoteControl()
{
    // The setpoint stops first, whatever the controller answers to "%C1".
    ui.timers.tmrRScan->setEnabled(false);
    if (const SerialLink::Reply off = SendAndWait(QLatin1String(command::MainControlOn), service::AnswerWaitMs);
        off.completed)
        service::reportAnswer(cdia, off.answer, service::RemoteOffAnswer);
    setMode(Mode::Idle);
}

void frmMain::tmrRScan_Timer()
{
    // Not confirmed: a lost setpoint is replaced by the next tick's. The
    // live record asked for after it lets PV, the picture and the chart
    // follow the valve being driven (33 of the 96 characters a 100 ms tick
    // carries at 9600 baud).
    if (m_link.poll(service::setpointCommand(remote.RemoteSetpointText)))
        m_link.poll(QLatin1String(command::Live));
}

void frmMain::cmdUp_Click()
{
    remote.RemoteSetpoint = service::steppedSetpoint(remote.RemoteSetpoint, +1);
    UpdateDial();
}

void frmMain::cmdDown_Click()
{
    remote.RemoteSetpoint = service::steppedSetpoint(remote.RemoteSetpoint, -1);
    UpdateDial();
}
