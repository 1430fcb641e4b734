// What the serial link hands the main window: the identification, the live
// and level records and the parameter block, and the state of the connection.
#include "app/frmMain.h"

#include "app/modMain.h"
#include "link/Protocol.h"
#include "params/ParameterSet.h"
#include "platform/Timer.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

void frmMain::showIdentification(const QByteArray &line)
{
    const protocol::Identity id = protocol::decodeIdentity(line);
    data.VersionNo = id.version;
    data.ModelNo = id.model;
    data.SerialNo = id.serial;
    ui.details.lblVersion->setText(QStringLiteral("Version ") + data.VersionNo);
    ui.details.lblModel->setText(QStringLiteral("Model No. ") + data.ModelNo);
    ui.details.lblSerial->setText(QStringLiteral("Serial No. ") + data.SerialNo);
    data.Visits.controllerIdentified({id.model, id.serial, id.version});
}

void frmMain::takeLiveRecord(const QByteArray &line)
{
    // The trend and the recording sample these values on their own tick.
    protocol::applyLiveRecord(line, readings.Live);
    readings.Sampling.liveRecord(now());
}

void frmMain::takeLevelRecord(const QByteArray &line)
{
    protocol::applyLevelRecord(line, readings.Live);
    readings.LevelAge.arrived(now());
}

void frmMain::takeParameterBlock(const QByteArray &line)
{
    // A block that cannot be taken as it stands (wrong length, a character
    // that is no hexadecimal digit, a word beyond 0..32767) leaves the
    // parameters as they were and opens nothing.
    if (params::DecodeParameterBlock(line, data.ParameterSet)) {
        ParamsReceived = true;
        data.Visits.parametersRead(data.ParameterSet);
    } else {
        m_link.refuseLine(line, "a parameter block holds a word beyond 32767");
    }
}

void frmMain::showConnection(SerialLink::State state)
{
    const QString usb = QStringLiteral("USB Port: ");
    switch (state) {
    case SerialLink::State::Searching:
        return;
    case SerialLink::State::Connected:
        ui.connection.lblUSB->setText(usb + m_link.portLabel());
        ui.connection.lblConnect->setText(QStringLiteral("Connected"));
        ui.connection.cmdRun->setEnabled(true);
        showMode();
        showPortToolTip();
        return;
    case SerialLink::State::NotFound:
        ui.connection.lblUSB->setText(usb + QStringLiteral("Not Found"));
        break;
    case SerialLink::State::NoPermission:
        ui.connection.lblUSB->setText(usb + QStringLiteral("No Permission (%1)").arg(m_link.portName()));
        break;
    case SerialLink::State::InUse:
        ui.connection.lblUSB->setText(usb + QStringLiteral("In Use (%1)").arg(m_link.portName()));
        break;
    case SerialLink::State::Lost:
        // Nothing more comes: the last values are old from now on, and the
        // trend and a recording stop taking them.
        readings.Sampling.expire(now());
        readings.LevelAge.expire(now());
        ui.connection.lblUSB->setText(usb + QStringLiteral("Lost (%1)").arg(m_link.portName()));
        break;
    }
    ui.connection.lblConnect->setText(QStringLiteral("Not Connected"));
    // Report reads a file and needs no controller.
    showMode();
    showPortToolTip();
    // Last, once the window says the link is gone: a valve test that ends
    // here tells the engineer why.
    if (state == SerialLink::State::Lost)
        leaveModesForLostLink();
}

// Every control that would talk to the controller is disabled while none is
// connected, whatever a mode that was running restores when its wait ends.
void frmMain::lockDeviceControls()
{
    if (m_link.isConnected())
        return;
    ui.connection.cmdRun->setEnabled(false);
    for (QPushButton *button : ui.panel.FrameControlPanel->findChildren<QPushButton *>()) {
        if (!ui.panel.needsNoController(button))
            button->setEnabled(false);
    }
}

// What the "USB Port" label cannot say in a few words: how to get the port
// back, and how many lines the link refused as noise.
void frmMain::showPortToolTip()
{
    const QString port = m_link.portName();
    QString tip;
    switch (m_link.state()) {
    case SerialLink::State::Searching:
    case SerialLink::State::Connected:
        break;
    case SerialLink::State::NotFound:
        tip = QStringLiteral("No controller answered. Velmora goes on looking every second: connect the controller "
                             "and it is found.");
        break;
    case SerialLink::State::NoPermission:
        tip = QStringLiteral("This user may not open %1. Add the user to the group dialout "
                             "(sudo adduser $USER dialout), then log out and in again.")
                  .arg(port);
        break;
    case SerialLink::State::InUse:
        tip = QStringLiteral("Another program holds %1 (a terminal program, or Velmora started twice). "
                             "Close the other program: Velmora then connects by itself.")
                  .arg(port);
        break;
    case SerialLink::State::Lost:
        tip = QStringLiteral("The controller is searched for again every second.");
        break;
    }
    if (const int refused = m_link.refusedLines(); refused > 0) {
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        tip +=
            QStringLiteral("Lines refused as noise on the line: %1. Check the cable and its connectors.").arg(refused);
    }
    ui.connection.lblUSB->setToolTip(tip);
}
