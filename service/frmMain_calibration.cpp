// Calibration mode of the main window and the zero / span calibration of the
// five inputs.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "platform/Timer.h"
#include "service/DeviceAnswer.h"
#include "service/InputCalibration.h"

void frmMain::cmdCalibrate_Click()
{
    // Leaving during a calibration's wait would free the Scan button, and a
    // poll would come between the command and its answer.
    if (isWaiting())
        return;
    // The live record is polled as while monitoring, so the engineer sees
    // what the inputs read; the link holds polls back while a calibration
    // command waits for its answer.
    if (m_mode == Mode::Calibrating)
        setMode(Mode::Idle);
    else if (m_mode == Mode::Idle)
        setMode(Mode::Calibrating);
}

void frmMain::cmdCalib_Click(int index)
{
    // One wait at a time: a press while another command waits would have its
    // answer credited to that command.
    if (isWaiting())
        return;
    const SerialLink::Reply reply = SendAndWait(service::calibrationCommand(index), service::AnswerWaitMs);
    if (!reply.completed)
        return;
    data.Visits.inputCalibrated(index, reply.answer);
    service::reportAnswer(cdia, reply.answer, service::CalibrationAnswer);
}
