// Serial-number setup: behind the service access code, the "Setup" frame
// writes a new four-character serial number to the controller.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "platform/Dialogs.h"
#include "service/DeviceAnswer.h"
#include "service/SerialNumber.h"

#include <QLineEdit>

void frmMain::cmdSetup_Click()
{
    // A wrong code, or Cancel, silently does nothing.
    const QString code = cdia.inputBox(QStringLiteral("Enter Password"), QStringLiteral("Setup"), QStringLiteral("0"));
    if (service::isServiceCode(code) && m_mode == Mode::Idle)
        setMode(Mode::Setup);
}

void frmMain::cmdSetupSend_Click()
{
    if (isWaiting())
        return;
    const QString serial = ui.setup.txtSetup->text();
    if (!service::isValidSerialNumber(serial)) {
        cdia.messageBox(QStringLiteral("Invalid Serial Number"), QString::fromLatin1(service::SerialNumberAnswer.title),
                        MessageIcon::Exclamation);
        return;
    }
    // The controller details are not refreshed: they show what the controller
    // reported when it was identified.
    const SerialLink::Reply reply = SendAndWait(service::serialNumberCommand(serial), service::AnswerWaitMs);
    if (!reply.completed)
        return;
    data.Visits.serialNumberWritten(serial, reply.answer);
    service::reportAnswer(cdia, reply.answer, service::SerialNumberAnswer);
}

// While the frame is open, nothing else may talk to the controller.
void frmMain::cmdCancelSetup_Click()
{
    if (m_mode == Mode::Setup)
        setMode(Mode::Idle);
}
