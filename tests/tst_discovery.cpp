// Finding the controller at start-up: which port wins, silent and late
// ports, no ports at all, and what the window shows afterwards.
#include "MainWindowFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Lists, in order, each port that got the probe "?\r" as one whole write. A probe split over
// several writes would not be counted.
QList<int> probedPorts(const ScriptedSerialPort &port)
{
    QList<int> ports;
    for (const ScriptedWrite &w : port.writes())
        if (w.bytes == "?\r")
            ports << w.port;
    return ports;
}

} // namespace

class tst_Discovery : public QObject
{
    Q_OBJECT
private slots:
    void findsTheLowestAnsweringPort_data()
    {
        QTest::addColumn<QList<int>>("available");
        QTest::addColumn<QList<int>>("answering");
        QTest::addColumn<int>("found");
        QTest::addColumn<QList<int>>("probed");
        // clang-format off
        QTest::newRow("lowest available port") << QList<int>{1, 4} << QList<int>{1, 4} << 1 << QList<int>{1};
        // The order of the answering list does not matter. Port 3 is probed first and answers, so
        // port 9 is never probed.
        QTest::newRow("two answer, the lower wins") << QList<int>{3, 9} << QList<int>{9, 3} << 3 << QList<int>{3};
        // Silent ports 2 and 5 are opened and probed, then passed over, and only 7 answers.
        QTest::newRow("silent ports are passed over") << QList<int>{2, 5, 7} << QList<int>{7} << 7 << QList<int>{2, 5, 7};
        QTest::newRow("port 255") << QList<int>{255} << QList<int>{255} << 255 << QList<int>{255};
        // clang-format on
    }
    void findsTheLowestAnsweringPort()
    {
        QFETCH(QList<int>, available);
        QFETCH(QList<int>, answering);
        MainWindowFixture f;
        f.port.setAvailablePorts(available);
        for (int p : answering)
            f.port.answer("?", "@V4.1DMK00042S123\r", 5, p);
        f.window->Form_Load();

        QTEST(f.linkInside().cm.commPort(), "found");
        QVERIFY(f.linkInside().DeviceFound);
        QVERIFY(f.port.isOpen());
        QTEST(probedPorts(f.port), "probed");
        // open is expected 255 times plus once for each probed port: 256 for the rows probing one
        // port, and 258 for the silent-ports row.
        QCOMPARE(f.port.openAttempts(), 255 + probedPorts(f.port).size());
        // The label uses portLabel, so port 7 reads "USB Port: 7 (ttyTEST6)".
        QCOMPARE(f.ui().connection.lblUSB->text(),
                 QStringLiteral("USB Port: %1 (ttyTEST%2)")
                     .arg(f.linkInside().cm.commPort())
                     .arg(f.linkInside().cm.commPort() - 1));
        QCOMPARE(f.ui().connection.lblConnect->text(), QStringLiteral("Connected"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void showsTheIdentification()
    {
        MainWindowFixture f;
        f.startWithDevice();
        QCOMPARE(f.ui().details.lblModel->text(), QStringLiteral("Model No. DMK0-0042"));
        QCOMPARE(f.ui().details.lblSerial->text(), QStringLiteral("Serial No. S123"));
        QCOMPARE(f.ui().details.lblVersion->text(), QStringLiteral("Version V4.1"));
        QCOMPARE(f.data.ModelNo, QStringLiteral("DMK0-0042"));
        QVERIFY(f.ui().connection.cmdRun->isEnabled());
        QVERIFY(f.ui().panel.FrameControlPanel->isEnabled());
    }

    void withoutDeviceLocksTheControls_data()
    {
        QTest::addColumn<QList<int>>("available");
        QTest::newRow("no serial ports") << QList<int>{};
        QTest::newRow("only silent ports") << QList<int>{1, 2};
    }
    void withoutDeviceLocksTheControls()
    {
        QFETCH(QList<int>, available);
        MainWindowFixture f;
        // With an empty list nothing can open; with {1, 2} both ports stay silent. Either way the
        // port ends up closed.
        f.port.setAvailablePorts(available);
        f.window->Form_Load();
        f.window->show();
        QVERIFY(!f.linkInside().DeviceFound);
        QVERIFY(!f.port.isOpen());
        QCOMPARE(f.ui().connection.lblUSB->text(), QStringLiteral("USB Port: Not Found"));
        QCOMPARE(f.ui().connection.lblConnect->text(), QStringLiteral("Not Connected"));
        QVERIFY(!f.ui().connection.cmdRun->isEnabled());
        for (QPushButton *b : {f.ui().panel.cmdCalibrate, f.ui().panel.cmdRemoteControl, f.ui().panel.cmdParameters,
                               f.ui().panel.cmdSetup, f.ui().panel.cmdMonitor})
            QVERIFY(!b->isEnabled());
        // Report reads a file and needs no controller.
        QVERIFY(MainWindowFixture::onlyReportUsable(f.ui()));
        QVERIFY(f.dialogs.messages.isEmpty());
        // The value boxes show "---" from the first refresh on.
        QTRY_COMPARE(f.ui().values.txtSP->text(), QStringLiteral("---"));
    }

    void lateReplyIsLostAndDoesNotPrefixTheNextPort()
    {
        // Port 3 answers after its 50 ms wait and port 4 within it; port 3
        // also sends a fragment in time that never completes.
        MainWindowFixture f;
        f.port.setAvailablePorts({3, 4});
        // Port 3 has two answers to "?": a fragment with no CR that arrives in time, and the rest
        // after 120 ms. Port 4 must be read cleanly, with no "@V9.9" left in front of its reply.
        f.port.answer("?", "@V9.9", 5, 3);
        f.port.answer("?", "XXXXYYYYZZZZ\r", 120, 3);
        f.port.answer("?", "@V4.1DMK00042S123\r", 5, 4);
        f.window->Form_Load();
        QCOMPARE(f.linkInside().cm.commPort(), 4);
        QCOMPARE(f.data.VersionNo, QStringLiteral("V4.1"));
        QCOMPARE(f.data.ModelNo, QStringLiteral("DMK0-0042"));
        // The late answer's timer fires here. Port 3's session is over, so it is dropped and the
        // model number stays.
        MainWindowFixture::run(200);
        QCOMPARE(f.data.ModelNo, QStringLiteral("DMK0-0042"));
    }

    void replyLaterThanTheWaitIsNotFound()
    {
        MainWindowFixture f;
        f.port.setAvailablePorts({2});
        f.port.answer("?", "@V4.1DMK00042S123\r", 120, 2);
        f.window->Form_Load();
        QVERIFY(!f.linkInside().DeviceFound);
        QCOMPARE(f.ui().connection.lblUSB->text(), QStringLiteral("USB Port: Not Found"));
        // 150 ms is past the 120 ms delay, so the reply's timer has fired by now.
        MainWindowFixture::run(150);
        QVERIFY(!f.linkInside().DeviceFound); // the port was closed: the reply is lost
    }

    void valueBoxesStartWithDesignTextsThenDashes()
    {
        MainWindowFixture f;
        // Before start the box still holds its text from the form design. The first refresh after
        // start replaces it with dashes, which QTRY_COMPARE waits for.
        QCOMPARE(f.ui().values.txtSP->text(), QStringLiteral("100.0"));
        f.startWithDevice();
        QTRY_COMPARE(f.ui().values.txtSP->text(), QStringLiteral("---"));
        QCOMPARE(f.ui().values.txtPV->text(), QStringLiteral("---"));
        QCOMPARE(f.ui().values.txtER->text(), QStringLiteral("---"));
        QCOMPARE(f.ui().values.txtLV->text(), QStringLiteral("---"));
    }
};

QTEST_MAIN(tst_Discovery)
#include "tst_discovery.moc"
