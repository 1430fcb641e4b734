// End to end: the main window over the QSerialPort implementation, talking to
// the simulated controller on a pseudo-terminal.
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "app/modMain.h"
#include "platform/QtSerialPortControl.h"
#include "sim/PtyServer.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class tst_E2eSerial : public QObject
{
    Q_OBJECT
private slots:
    void discoversIdentifiesAndScans()
    {
        PtyServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.model().setReplyTiming({10, 2, 3}); // replies come in two pieces
        const QString device = server.devicePath();

        modMain data;
        QtSerialPortControl port(PortMap({device}));
        ScriptedDialogs dialogs;
        frmMain window(data, port, dialogs);
        const MainControls &ui = MainWindowFixture::ui(window);
        const LiveValues &live = MainWindowFixture::readings(window).Live;
        window.Form_Load();
        window.show();

        // Discovery and identification.
        QVERIFY(port.isOpen());
        QCOMPARE(port.commPort(), 1);
        QCOMPARE(ui.connection.lblUSB->text(),
                 QStringLiteral("USB Port: 1 (%1)").arg(device.mid(int(strlen("/dev/")))));
        QCOMPARE(ui.connection.lblConnect->text(), QStringLiteral("Connected"));
        QCOMPARE(ui.details.lblModel->text(), QStringLiteral("Model No. DMK0-0042"));
        QCOMPARE(ui.details.lblSerial->text(), QStringLiteral("Serial No. S123"));
        QCOMPARE(ui.details.lblVersion->text(), QStringLiteral("Version V4.1"));
        QCOMPARE(data.ModelNo, QStringLiteral("DMK0-0042"));
        QVERIFY(ui.connection.cmdRun->isEnabled());
        QVERIFY(ui.panel.FrameControlPanel->isEnabled());
        QCOMPARE(live.sp.text, QStringLiteral("---"));

        // A few scan cycles: "?C" and "?A" in turn, their replies decoded.
        QTest::mouseClick(ui.connection.cmdRun, Qt::LeftButton);
        QCOMPARE(ui.connection.cmdRun->text(), QStringLiteral("Stop"));
        QTest::qWait(1000);
        QTest::mouseClick(ui.connection.cmdRun, Qt::LeftButton);
        QCOMPARE(ui.connection.cmdRun->text(), QStringLiteral("Scan"));
        QTest::qWait(100); // the last reply under way is still handled

        // The signal stands at 0 % while the piston comes down from 50 %.
        QCOMPARE(live.sp.text, QStringLiteral("0.0"));
        QVERIFY(live.pv.raw > 0 && live.pv.raw < 500);
        QCOMPARE(live.pv.text, QString::number(live.pv.raw / 10.0, 'f', 1));
        QCOMPARE(live.er.raw, int16_t(live.sp.raw - live.pv.raw));
        QVERIFY(live.downValveOn);
        QVERIFY(!live.upValveOn);
        QVERIFY(live.lv.raw > 600 && live.lv.raw <= 750);
        QVERIFY(live.lv.text != QLatin1String("---"));
        QVERIFY(!live.relayOn);
        // Several "C" lines went into the trend, PV falling from one to the next.
        const TrendBuffer &trend = MainWindowFixture::recorder(window).Trend;
        const int newest = TrendBuffer::TrendLength;
        QVERIFY(trend[newest - 2].pv > 0);
        QVERIFY(trend[newest - 2].pv >= trend[newest].pv);
        QCOMPARE(trend[newest].sp, int16_t(0));
        QVERIFY(SerialLinkFixture::inside(MainWindowFixture::link(window)).RxBuffer.isEmpty());
    }
};

QTEST_MAIN(tst_E2eSerial)
#include "tst_e2e_serial.moc"
