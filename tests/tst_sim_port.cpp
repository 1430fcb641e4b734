// The in-process serial-port control to the simulated controller, as
// `velmora --simulate` uses it.
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "app/modMain.h"
#include "sim/SimulatedSerialPort.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

const QByteArray Identification = "@V4.1DMK00042S123\r";
const QByteArray LiveAtPowerUp = "C    0,  500, -500,01\r";
const QByteArray LevelAtPowerUp = "A  600,0\r";

// A port whose model stays at power-up, and a record of its receive events.
struct Line
{
    // The clock always returns 0, so the model's time never moves on and every reply stays equal
    // to the power-up constants above.
    SimulatedSerialPort port{[] { return qint64(0); }};
    // Counts onComm signals, so a reply delivered in several pieces adds one per piece.
    int events = 0;
    // Everything read in each onComm, joined in arrival order.
    QByteArray received;

    // The timing is set before the port opens, so the first command already uses it.
    explicit Line(ReplyTiming timing = {})
    {
        port.model().setReplyTiming(timing);
        // Connected before open() so that no receive event is missed; with the port as context
        // object, the connection ends with the port.
        QObject::connect(&port, &SerialPortControl::onComm, &port, [this] {
            ++events;
            received += port.input();
        });
        port.setCommPort(SimulatedSerialPort::DevicePort);
        port.open();
    }
};

} // namespace

class tst_SimPort : public QObject
{
    Q_OBJECT
private slots:
    // Tries every port from 1 to MaxPort: only port 1 may open, a second open() on an open port
    // fails, and close() leaves it closed.
    void onlyPortOneOpens()
    {
        SimulatedSerialPort port;
        QList<int> opened;
        for (int p = 1; p <= SerialPortControl::MaxPort; ++p) {
            port.setCommPort(p);
            if (port.open()) {
                opened << p;
                QVERIFY(port.isOpen());
                QVERIFY(!port.open()); // already open
                port.close();
            }
            QVERIFY(!port.isOpen());
        }
        QCOMPARE(opened, QList<int>{1});
        QCOMPARE(port.portLabel(1), QStringLiteral("1 (simulated)"));
    }

    // Output to a closed port is dropped: after 60 ms of waiting, still no receive event.
    void writesToAClosedPortGoNowhere()
    {
        Line line;
        line.port.close();
        line.port.output("?\r");
        QTest::qWait(60);
        QCOMPARE(line.events, 0);
    }

    // 22 is the length of LiveAtPowerUp, carriage return included, so in that row each character
    // arrives on its own.
    void repliesArriveLaterInPieces_data()
    {
        QTest::addColumn<int>("pieces");
        QTest::newRow("whole") << 1;
        QTest::newRow("three pieces") << 3;
        QTest::newRow("one character each") << 22;
    }
    // Replies arrive through the event loop after output() returns; the number of receive events
    // must equal the number of pieces set in the timing.
    void repliesArriveLaterInPieces()
    {
        QFETCH(int, pieces);
        Line line({20, pieces, 2});
        line.port.output("?C\r");
        QCOMPARE(line.events, 0); // nothing arrives while the command is written
        QVERIFY(line.port.input().isEmpty());
        QTRY_COMPARE(line.received, LiveAtPowerUp);
        QCOMPARE(line.events, pieces);
    }

    // Nothing is answered until a carriage return ends the command; the line feed after "?A\r"
    // does not keep the next "?" from being answered with the identification.
    void commandsAreGatheredIntoLines()
    {
        Line line;
        line.port.output("?");
        line.port.output("C");
        QTest::qWait(40);
        QCOMPARE(line.events, 0); // no carriage return yet
        line.port.output("\r?A\r\n?\r");
        QTRY_COMPARE(line.received, LiveAtPowerUp + LevelAtPowerUp + Identification);
    }

    // 5000 characters with no carriage return make a line that gets no answer, while the "?" after
    // it is answered; the further wait checks that nothing else follows.
    void overlongLinesAreDropped()
    {
        Line line;
        line.port.output(QByteArray(5000, '?') + "\r?\r");
        QTRY_COMPARE(line.received, Identification);
        QTest::qWait(30);
        QCOMPARE(line.received, Identification);
    }

    // Three replies, each split into 4 pieces, make 12 events, and the pieces of one reply never
    // mix with those of another, even across two output() calls.
    void piecesOfRepliesKeepTheirOrder()
    {
        Line line({5, 4, 7});
        line.port.output("?\r?C\r");
        line.port.output("?A\r");
        QTRY_COMPARE(line.received, Identification + LiveAtPowerUp + LevelAtPowerUp);
        QCOMPARE(line.events, 12);
    }

    // Closing drops both the pending reply to "?" and the unfinished "?C"; if "?C" survived, the
    // "\r" written after reopening would complete it and bring a reply.
    void closingDropsRepliesUnderWay()
    {
        Line line({30, 3, 10});
        line.port.output("?\r");
        line.port.output("?C"); // half a command
        line.port.close();
        QVERIFY(line.port.open());
        line.port.output("\r"); // ends an empty line, which gets no answer
        QTest::qWait(150);
        QCOMPARE(line.events, 0);
        QVERIFY(line.port.input().isEmpty());
    }

    // The whole main window runs on the simulated port: Form_Load finds the controller on port 1
    // and fills the details from its identification reply.
    void simulateFindsTheControllerAndScans()
    {
        modMain data;
        SimulatedSerialPort port;
        ScriptedDialogs dialogs;
        frmMain window(data, port, dialogs);
        const MainControls &ui = MainWindowFixture::ui(window);
        const LiveValues &live = MainWindowFixture::readings(window).Live;
        window.Form_Load();
        window.show();

        QCOMPARE(ui.connection.lblUSB->text(), QStringLiteral("USB Port: 1 (simulated)"));
        QCOMPARE(ui.connection.lblConnect->text(), QStringLiteral("Connected"));
        QCOMPARE(ui.details.lblModel->text(), QStringLiteral("Model No. DMK0-0042"));
        QCOMPARE(ui.details.lblSerial->text(), QStringLiteral("Serial No. S123"));
        QCOMPARE(ui.details.lblVersion->text(), QStringLiteral("Version V4.1"));
        QVERIFY(ui.connection.cmdRun->isEnabled());

        // Run switches its text between "Scan" and "Stop"; the 800 ms between the clicks let live
        // readings arrive.
        QTest::mouseClick(ui.connection.cmdRun, Qt::LeftButton);
        QCOMPARE(ui.connection.cmdRun->text(), QStringLiteral("Stop"));
        QTest::qWait(800);
        QTest::mouseClick(ui.connection.cmdRun, Qt::LeftButton);
        QCOMPARE(ui.connection.cmdRun->text(), QStringLiteral("Scan"));

        // The piston starts at 50 % and the signal at 0 %: PV is on its way down.
        QCOMPARE(live.sp.text, QStringLiteral("0.0"));
        QVERIFY(live.pv.raw > 0 && live.pv.raw < 500);
        QVERIFY(live.downValveOn);
        // The error is SP minus PV, computed in int16_t.
        QCOMPARE(live.er.raw, int16_t(live.sp.raw - live.pv.raw));
        QVERIFY(live.lv.raw > 600); // the level rises as the piston comes down
        const TrendBuffer &trend = MainWindowFixture::recorder(window).Trend;
        // Both trend entries checked hold a positive PV, so the scan wrote readings into the
        // trend.
        QVERIFY(trend[TrendBuffer::TrendLength].pv > 0);
        QVERIFY(trend[TrendBuffer::TrendLength - 1].pv > 0);
    }
};

// QTEST_MAIN creates a QApplication, which the window's widgets need.
QTEST_MAIN(tst_SimPort)
#include "tst_sim_port.moc"
