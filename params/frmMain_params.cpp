// The main window's Parameters button: read the parameter block, show the
// parameter list modally, then send what it prepared and report the answer.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "link/Commands.h"
#include "params/ParameterSet.h"
#include "params/frmParameters.h"
#include "platform/Dialogs.h"

namespace {
constexpr int ReadWaitMs = 300;
constexpr int UploadWaitMs = 500;
const QString Title = QStringLiteral("Settings");
} // namespace

void frmMain::cmdParameters_Click()
{
    if (isWaiting())
        return;

    // The dispatcher sets ParamsReceived only for a block it could decode; a
    // block it refused is reported, not passed over in silence.
    ParamsReceived = false;
    bool blockArrived = false;
    const QMetaObject::Connection watchTaken =
        connect(&m_link, &SerialLink::parameterBlock, this, [&blockArrived] { blockArrived = true; });
    // A block garbled on the line is refused by the link before it is decoded.
    const QMetaObject::Connection watchRefused =
        connect(&m_link, &SerialLink::lineRefused, this, [&blockArrived](const QByteArray &line) {
            blockArrived = blockArrived || line.startsWith(reply::Parameters);
        });
    const bool read = SendAndWait(QLatin1String(command::Parameters), ReadWaitMs).completed;
    disconnect(watchTaken);
    disconnect(watchRefused);
    if (!read)
        return;
    if (!ParamsReceived) {
        if (blockArrived)
            cdia.messageBox(QStringLiteral("The controller's parameters could not be read: invalid data."), Title,
                            MessageIcon::Exclamation);
        return;
    }
    // The first block read from a controller is what it was found with.
    if (!data.AsFoundParameters || data.AsFoundSerialNo != data.SerialNo) {
        data.AsFoundParameters = data.ParameterSet;
        data.AsFoundSerialNo = data.SerialNo;
    }

    data.UploadRequested = false;
    const int connection = m_link.connectionNumber();
    {
        frmParameters form(data, cdia, this);
        // Edits of one controller's block are never written blind: not while
        // the line is down, nor into whatever controller was plugged in
        // while the window was open.
        form.setWriteBlocker([this, connection] {
            if (!m_link.isConnected())
                return QStringLiteral("The controller is not connected. Nothing was sent.");
            if (m_link.connectionNumber() != connection)
                return QStringLiteral("The controller was connected again since its parameters were read. Nothing "
                                      "was sent. Close this window and read the parameters again.");
            return QString();
        });
        form.exec();
    }
    if (data.PendingUpload.size() != params::UploadLength || !data.UploadRequested)
        return;
    if (m_link.connectionNumber() != connection || !m_link.isConnected()) {
        cdia.messageBox(QStringLiteral("The controller is not connected. Nothing was sent."), Title,
                        MessageIcon::Exclamation);
        return;
    }
    const SerialLink::Reply written = SendAndWait(data.PendingUpload, UploadWaitMs);
    // An answer that came before a loss still counts; a write cut off before
    // any answer goes into the visit record unanswered.
    data.Visits.parametersWritten(data.PendingUpload, data.ParameterSet, written.answer);
    if (written.ok())
        cdia.messageBox(QStringLiteral("Settings modified successfully"), Title, MessageIcon::Information);
    if (written.fail())
        cdia.messageBox(QStringLiteral("Settings modification failed"), Title, MessageIcon::Exclamation);
    if (!written.completed && written.answer == reply::Answer::None)
        cdia.messageBox(QStringLiteral("The connection to the controller was lost before it answered. Whether the "
                                       "settings were written is not known. Read the parameters again once the "
                                       "controller is connected."),
                        Title, MessageIcon::Exclamation);
}
