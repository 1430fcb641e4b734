// Scanning and monitoring: the polls they send and the controls they lock.
#include "MainWindowFixture.h"
#include "platform/Shape.h"
#include "platform/Timer.h"

#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

// Each test builds its own fixture with a device attached, so the scan state never carries over
// between tests.
class tst_Scanning : public QObject
{
    Q_OBJECT

    static QList<QByteArray> ticks(MainWindowFixture &f, int n)
    {
        // Clears the port first, so the returned list holds only the polls from these ticks. The
        // scan tick is called directly rather than waiting for the timer.
        f.port.clearWrites();
        for (int i = 0; i < n; ++i)
            f.window->tmrScan_Timer();
        return f.port.commands();
    }

private slots:
    void scanningAlternatesLiveAndLevelPolls()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.ui().connection.cmdRun->click();
        // Scanning starts with the live poll "?C" and alternates with the level poll "?A", so five
        // ticks end on "?C".
        QCOMPARE(ticks(f, 5), (QList<QByteArray>{"?C", "?A", "?C", "?A", "?C"}));
        // Stopped after an odd number of polls, the next scan starts with "?C" again.
        f.ui().connection.cmdRun->click();
        // The second click restarts scanning.
        f.ui().connection.cmdRun->click();
        QCOMPARE(ticks(f, 2), (QList<QByteArray>{"?C", "?A"}));
    }

    void monitoringPollsOnlyTheLiveRecord()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.ui().panel.cmdMonitor->click();
        // Monitoring never asks for the level record.
        QCOMPARE(ticks(f, 4), (QList<QByteArray>{"?C", "?C", "?C", "?C"}));
    }

    void eachPollFlashesTheTransmitLamp()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.window->tmrScan_Timer();
        // The lamp turns yellow as the poll is sent, and its own timer is armed to clear it.
        QCOMPARE(f.ui().connection.shpTx->fillColor(), QColor(255, 255, 0));
        QVERIFY(f.linkInside().tmrTx->isEnabled());
        // The test waits for that timer to grey the lamp and switch itself off.
        QTRY_COMPARE(f.ui().connection.shpTx->fillColor(), QColor(192, 192, 192));
        QVERIFY(!f.linkInside().tmrTx->isEnabled());
    }

    void pollsRunOnTheTimerAndRepliesFlowIn()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // Both polls get scripted replies, so the readings can be checked after real timer ticks.
        f.port.answer("?C", "C  455,  400,   55,10\r");
        f.port.answer("?A", "A  725,1\r");
        f.ui().connection.cmdRun->click();
        QVERIFY(f.ui().timers.tmrScan->isEnabled());
        QTRY_VERIFY(f.port.commands().size() >= 4);
        QCOMPARE(f.port.commands().mid(0, 4), (QList<QByteArray>{"?C", "?A", "?C", "?A"}));
        // The level comes from the "A" record: 725 tenths shows as "72.5". The SP comes from the
        // "C" record: 455 shows as "45.5".
        QTRY_COMPARE(f.readings().Live.lv.text, QStringLiteral("72.5"));
        QCOMPARE(f.readings().Live.sp.text, QStringLiteral("45.5"));
        f.ui().connection.cmdRun->click();
        QVERIFY(!f.ui().timers.tmrScan->isEnabled());
        const qsizetype sent = f.port.commands().size();
        // Waits 250 ms after Stop to prove that no late poll goes out.
        QTest::qWait(250);
        QCOMPARE(f.port.commands().size(), sent);
    }

    void controlStates_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("runCaption");
        QTest::addColumn<QString>("monitorCaption");
        QTest::addColumn<bool>("runEnabled");
        QTest::addColumn<bool>("monitorEnabled");
        QTest::addColumn<bool>("panelEnabled");
        QTest::addColumn<bool>("serviceButtonsEnabled");
        QTest::addColumn<bool>("reportEnabled");
        QTest::addColumn<bool>("polling");
        // clang-format off
        QTest::newRow("idle") << "idle" << "Scan" << "Monitor" << true << true << true << true << true << false;
        // While scanning, Monitor, the control panel, the service buttons and Report are all
        // locked.
        QTest::newRow("scanning") << "scan" << "Stop" << "Monitor" << true << false << false << false << false << true;
        // While monitoring, Scan and the service buttons are locked, while the panel and Report
        // stay usable.
        QTest::newRow("monitoring") << "monitor" << "Scan" << "Exit Monitor" << false << true << true << false << true << true;
        QTest::newRow("scan then stop") << "scan-stop" << "Scan" << "Monitor" << true << true << true << true << true << false;
        QTest::newRow("monitor then exit") << "monitor-exit" << "Scan" << "Monitor" << true << true << true << true << true << false;
        // clang-format on
    }
    void controlStates()
    {
        QFETCH(QString, mode);
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        // The mode's prefix picks the button that starts polling. The "-stop" and "-exit" suffixes
        // press it again.
        if (mode.startsWith(QLatin1String("scan")))
            ui.connection.cmdRun->click();
        if (mode.startsWith(QLatin1String("monitor")))
            ui.panel.cmdMonitor->click();
        if (mode == QLatin1String("scan-stop"))
            ui.connection.cmdRun->click();
        if (mode == QLatin1String("monitor-exit"))
            ui.panel.cmdMonitor->click();

        QTEST(ui.connection.cmdRun->text(), "runCaption");
        QTEST(ui.panel.cmdMonitor->text(), "monitorCaption");
        QTEST(ui.connection.cmdRun->isEnabled(), "runEnabled");
        QTEST(ui.panel.cmdMonitor->isEnabled(), "monitorEnabled");
        QTEST(ui.panel.FrameControlPanel->isEnabled(), "panelEnabled");
        QFETCH(bool, serviceButtonsEnabled);
        for (QPushButton *b :
             {ui.panel.cmdCalibrate, ui.panel.cmdParameters, ui.panel.cmdRemoteControl, ui.panel.cmdSetup})
            QCOMPARE(b->isEnabled(), serviceButtonsEnabled);
        QTEST(ui.panel.cmdReport->isEnabled(), "reportEnabled");
        // Record and Pause stay usable in every state.
        QVERIFY(ui.trend.cmdRecord->isEnabled() && ui.trend.cmdPause->isEnabled());
        QTEST(ui.timers.tmrScan->isEnabled(), "polling");
    }
};

QTEST_MAIN(tst_Scanning)
#include "tst_scanning.moc"
