// The service functions end to end: the real main window on the QSerialPort
// implementation, talking over a pseudo-terminal to the simulated controller.
#include "CalOutFixture.h"
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "app/modMain.h"
#include "platform/PortMap.h"
#include "platform/QtSerialPortControl.h"
#include "service/RemoteSetpoint.h"
#include "sim/PtyServer.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// The tool as it starts: discovery on the one serial device, the terminal.
struct Tool
{
    modMain data;
    QtSerialPortControl port;
    ScriptedDialogs dialogs;
    frmMain window;

    explicit Tool(const QString &devicePath) : port(PortMap({devicePath})), window(data, port, dialogs)
    {
        window.Form_Load();
        window.show();
    }

    MainControls &ui() { return MainWindowFixture::ui(window); }
    const LiveValues &live() { return MainWindowFixture::readings(window).Live; }
};

ShownMessage message(const char *text, const char *title, MessageIcon icon)
{
    return {QString::fromLatin1(text), QString::fromLatin1(title), icon};
}

} // namespace

class tst_ServiceEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void remoteControlMovesTheValveToTheDialSetpoint()
    {
        // The valve starts closed and its own signal asks for 0 %; it rises
        // quickly and sinks slowly, so that PV still stands where remote
        // control left it when the tool reads it back.
        ActuatorConfig config;
        config.startPosition = 0;
        config.signalSteps = {0};
        config.upTravelMs = 5000;
        config.downTravelMs = 100000;
        PtyServer server(config);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Tool tool(server.devicePath());
        QVERIFY(SerialLinkFixture::inside(MainWindowFixture::link(tool.window)).DeviceFound);

        MainWindowFixture::remote(tool.window).RemoteSetpoint = 420;
        for (int i = 0; i < 5; ++i)
            click(tool.ui().dial.cmdUp);
        QCOMPARE(MainWindowFixture::remote(tool.window).RemoteSetpointText, QStringLiteral("0425"));

        tool.dialogs.questionAnswers.enqueue(service::TakeOverStartButton); // no live PV: start at the dial
        click(tool.ui().panel.cmdRemoteControl);
        const ShownMessage on = message("Remote Control Mode ON", "Remote Control", MessageIcon::Information);
        QCOMPARE(tool.dialogs.messages, QList<ShownMessage>{on});
        QVERIFY(server.model().remoteControl());
        QTRY_COMPARE(server.model().setpoint(), 425);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(server.model().pvReading() - 425) <= 20, 15000);
        // The tool asks for the live record with every setpoint: the PV box
        // follows the valve to the dial's setpoint, shown as current.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(tool.ui().values.txtPV->text().toDouble() - 42.5) <= 2.0, 3000);
        QCOMPARE(tool.live().sp.raw, int16_t(425));
        QCOMPARE(tool.ui().values.txtPV->palette().color(QPalette::Base), QColor(128, 255, 128));

        click(tool.ui().panel.cmdRemoteControl);
        const ShownMessage off = message("Remote Control Mode OFF", "Remote Control", MessageIcon::Information);
        QCOMPARE(tool.dialogs.messages, (QList<ShownMessage>{on, off}));
        QVERIFY(!server.model().remoteControl());

        // Scanning reads PV back where the setpoint took it, and SP from the
        // controller's own signal again.
        click(tool.ui().connection.cmdRun);
        QTRY_COMPARE(tool.live().sp.raw, int16_t(0));
        click(tool.ui().connection.cmdRun);
        QVERIFY2(qAbs(tool.live().pv.raw - 425) <= 30, qPrintable(tool.live().pv.text));
        QCOMPARE(tool.live().sp.raw, int16_t(0));
    }

    // Remote control entered right after a scan holds the valve where it
    // stands: the first setpoint is PV, not the dial's 0.0 %.
    void remoteControlTakesOverAtPV()
    {
        // The valve stands at 54.2 % and hardly moves on its own signal.
        ActuatorConfig config;
        config.startPosition = 542;
        config.signalSteps = {100};
        config.upTravelMs = 100000000;
        config.downTravelMs = 100000000;
        PtyServer server(config);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Tool tool(server.devicePath());
        QVERIFY(SerialLinkFixture::inside(MainWindowFixture::link(tool.window)).DeviceFound);
        QCOMPARE(MainWindowFixture::remote(tool.window).RemoteSetpoint, int16_t(0));

        click(tool.ui().connection.cmdRun);
        QTRY_COMPARE(tool.live().pv.raw, int16_t(542));
        click(tool.ui().connection.cmdRun);

        // Every setpoint the controller works to from the moment it is remote.
        QList<int> setpoints;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (server.model().remoteControl()
                && (setpoints.isEmpty() || setpoints.last() != server.model().setpoint()))
                setpoints << server.model().setpoint();
        });
        watch.start();
        click(tool.ui().panel.cmdRemoteControl);
        QVERIFY(tool.dialogs.questions.isEmpty());
        QCOMPARE(tool.ui().dial.txtRSP->text(), QStringLiteral("54.2"));
        QTRY_VERIFY(setpoints.contains(542));
        QTest::qWait(500);
        watch.stop();
        // "%R1" starts from the controller's own signal (10.0 %) until the
        // first "%RS" arrives; that one and every later one carry PV.
        QCOMPARE(setpoints, (QList<int>{100, 542}));
        QCOMPARE(server.model().pvReading(), 542);
        click(tool.ui().panel.cmdRemoteControl);
    }

    void serialNumberWriteShowsInTheNextIdentification()
    {
        PtyServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        auto tool = std::make_unique<Tool>(server.devicePath());
        QCOMPARE(tool->ui().details.lblSerial->text(), QStringLiteral("Serial No. S123"));

        tool->dialogs.inputAnswers.enqueue(QStringLiteral("8261"));
        click(tool->ui().panel.cmdSetup);
        QVERIFY(tool->ui().setup.FrameSetup->isVisible());
        tool->ui().setup.txtSetup->setText(QStringLiteral("E2E9"));
        click(tool->ui().setup.cmdSetupSend);
        QCOMPARE(tool->dialogs.messages,
                 QList<ShownMessage>{message("Serial Number Modified", "Edit SN", MessageIcon::Information)});
        // This run keeps showing what the controller reported at start.
        QCOMPARE(tool->ui().details.lblSerial->text(), QStringLiteral("Serial No. S123"));

        tool.reset(); // the port goes with the window
        Tool next(server.devicePath());
        QCOMPARE(next.data.SerialNo, QStringLiteral("E2E9"));
        QCOMPARE(next.ui().details.lblSerial->text(), QStringLiteral("Serial No. E2E9"));
    }

    void outputCalibrationDrivesAndStoresTheOutput()
    {
        PtyServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Tool tool(server.devicePath());
        click(tool.ui().panel.cmdCalibrate);

        bool heldWhileOpen = false;
        int trialAfterStep = -1;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<frmCalOut *>(QApplication::activeModalWidget());
            if (!w)
                return;
            CalOutFixture::ui(*w).optFine->setChecked(true);
            click(CalOutFixture::ui(*w).cmdUp);
            click(CalOutFixture::ui(*w).cmdSetOut[2]);
            heldWhileOpen = server.model().outputCalibration();
            trialAfterStep = server.model().outputTrial();
            click(CalOutFixture::ui(*w).cmdExit);
        });
        click(tool.ui().calibration.cmdCalibOut[0]);
        QVERIFY(heldWhileOpen);
        QCOMPARE(trialAfterStep, 60);
        QCOMPARE(server.model().parameters().Cout50, int16_t(60));
        QCOMPARE(tool.dialogs.messages,
                 QList<ShownMessage>{message("Calibration successful", "Settings", MessageIcon::Information)});
        // "%Q+" is not awaited; the controller takes it a moment later.
        QTRY_VERIFY(!server.model().outputCalibration());
    }
};

QTEST_MAIN(tst_ServiceEndToEnd)
#include "tst_service_end_to_end.moc"
