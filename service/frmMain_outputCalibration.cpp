// Opening the output calibration window from the main window's
// "Calibrate Output" / "Calibrate Feedback" buttons.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "link/Commands.h"
#include "platform/Dialogs.h"
#include "service/frmCalOut.h"

void frmMain::cmdCalibOut_Click(int index)
{
    // The window's store buttons wait for answers; opened from inside a
    // running wait, it would hold that wait open and every store would be
    // refused until it closed.
    if (isWaiting())
        return;
    // "Calibrate Output" works on the output, "Calibrate Feedback" on the
    // feedback signal.
    const bool feedback = index != 0;
    if (!m_link.write(QLatin1String(command::OutputCalibrationStart)))
        return;
    {
        frmCalOut window(m_link, service::outputSignal(feedback), cdia, this);
        connect(&window, &frmCalOut::pointStored, this, [this, feedback](int point, int value, reply::Answer answer) {
            data.Visits.outputPointStored(feedback, point, value, answer);
        });
        QWidget *previousOwner = cdia.owner();
        cdia.setOwner(&window); // its messages belong above it
        window.ShowModal();
        cdia.setOwner(previousOwner);
    }
    // However the window was closed, the controller gets its output back
    // once (unless it is gone).
    m_link.write(QLatin1String(command::OutputCalibrationEnd));
}
