// The controller's port failing underneath (cable pulled, controller reset):
// everything stops as its own button would leave it, nothing in memory is
// lost, and the tool finds the controller again by itself. Also a serial
// device that refuses the user.
#include "MainWindowFixture.h"
#include "SampleParameters.h"
#include "TestHelpers.h"
#include "params/frmParameters.h"
#include "platform/Timer.h"
#include "recording/RecordFile.h"
#include "service/RemoteSetpoint.h"
#include "service/frmCalOut.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

QByteArray liveRecord(int sp, int pv)
{
    return QString::asprintf("C%5d,%5d,%5d,10\r", sp, pv, sp - pv).toLatin1();
}

void unplug(MainWindowFixture &f)
{
    f.port.unplug();
    QTRY_COMPARE(f.link().state(), SerialLink::State::Lost);
}

void expectLost(MainWindowFixture &f)
{
    QCOMPARE(f.ui().connection.lblConnect->text(), QStringLiteral("Not Connected"));
    QCOMPARE(f.ui().connection.lblUSB->text(), QStringLiteral("USB Port: Lost (ttyTEST1)"));
    QVERIFY(!f.ui().connection.cmdRun->isEnabled());
    QVERIFY(MainWindowFixture::onlyReportUsable(f.ui()));
    QVERIFY(!f.ui().timers.tmrScan->isEnabled());
    QVERIFY(!f.ui().timers.tmrRScan->isEnabled());
    QVERIFY(!f.linkInside().tmrWait->isEnabled());
}

} // namespace

class tst_LinkLoss : public QObject
{
    Q_OBJECT
private slots:
    void unplugWhileScanningAndRecordingKeepsEverySample()
    {
        MainWindowFixture f;
        f.startWithDevice();
        QTemporaryDir dir;
        click(f.ui().connection.cmdRun);
        click(f.ui().trend.cmdRecord);
        for (int i = 1; i <= 3; ++i) {
            f.port.deliver(liveRecord(100 * i, 90 * i));
            MainWindowFixture::run(15);
            f.sample();
        }
        QCOMPARE(f.data.RecordCount, 3);
        unplug(f);
        expectLost(f);
        QCOMPARE(f.ui().connection.cmdRun->text(), QStringLiteral("Scan"));
        QVERIFY(!f.port.isOpen());
        f.port.clearWrites();
        MainWindowFixture::run(300); // no poll goes out to the lost port
        QVERIFY(f.port.writes().isEmpty());
        f.sample(); // the last values are old now: no more samples
        QCOMPARE(f.data.RecordCount, 3);

        // The recording goes on until it is stopped, and saves every sample.
        QCOMPARE(f.ui().trend.cmdRecord->text(), QStringLiteral("STOP RC"));
        QVERIFY(f.ui().trend.cmdRecord->isEnabled());
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        f.dialogs.saveAnswers.enqueue(path);
        click(f.ui().trend.cmdRecord);
        const auto saved = recordfile::read(path);
        QVERIFY(saved);
        QCOMPARE(saved->size(), size_t(3));
        QCOMPARE(saved->back().sp, 30.0f);
        QCOMPARE(saved->back().pv, 27.0f);
    }

    // A recording never spans an outage: after the controller is back and
    // scanned again, its samples do not join the ones before the loss.
    void aRecordingEndsAtTheLossAndIsNeverSpliced()
    {
        MainWindowFixture f;
        f.startWithDevice();
        QTemporaryDir dir;
        const MainControls &ui = f.ui();
        click(ui.connection.cmdRun);
        click(ui.trend.cmdRecord);
        for (int i = 1; i <= 3; ++i) {
            f.port.deliver(liveRecord(100 * i, 90 * i));
            MainWindowFixture::run(15);
            f.sample();
        }
        unplug(f);
        // Ended, not stopped: STOP RC still saves it, and "LOST" stands lit.
        QCOMPARE(ui.trend.cmdRecord->text(), QStringLiteral("STOP RC"));
        QCOMPARE(ui.trend.lblRec->text(), QStringLiteral("LOST"));
        QVERIFY(!ui.trend.lblRec->toolTip().isEmpty());
        for (int i = 0; i < 2; ++i) {
            f.window->tmrRecLabel_Timer();
            QVERIFY(!ui.trend.lblRec->isHidden());
        }

        QTRY_COMPARE_WITH_TIMEOUT(ui.connection.lblConnect->text(), QStringLiteral("Connected"), 3000);
        click(ui.connection.cmdRun);
        for (int i = 4; i <= 6; ++i) {
            f.port.deliver(liveRecord(100 * i, 90 * i));
            MainWindowFixture::run(15);
            f.sample();
        }
        QCOMPARE(f.readings().Live.sp.raw, int16_t(600)); // the live values follow the controller again
        QCOMPARE(f.data.RecordCount, 3);
        QCOMPARE(ui.trend.lblHistory->text(), QStringLiteral("00003"));

        const QString path = dir.filePath(QStringLiteral("before the loss.rec"));
        f.dialogs.saveAnswers.enqueue(path);
        click(ui.trend.cmdRecord);
        QCOMPARE(fileContents(path), QByteArray("3\r\n10,9\r\n20,18\r\n30,27\r\n"));

        // A new REC starts a new recording, which takes samples again.
        click(ui.trend.cmdRecord);
        QCOMPARE(ui.trend.lblRec->text(), QStringLiteral("REC"));
        f.port.deliver(liveRecord(700, 630));
        MainWindowFixture::run(15);
        f.sample();
        QCOMPARE(f.data.RecordCount, 1);
        QCOMPARE(f.data.RecordBuffer[0], (RecordSample{70.0f, 63.0f}));
    }

    // Each mode ends as its own button would leave it, without a word sent.
    void modesEndWithoutSending_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("scanning") << QStringLiteral("scan");
        QTest::newRow("monitoring") << QStringLiteral("monitor");
        QTest::newRow("calibration") << QStringLiteral("calibrate");
        QTest::newRow("remote control") << QStringLiteral("remote");
        QTest::newRow("serial-number setup") << QStringLiteral("setup");
    }
    void modesEndWithoutSending()
    {
        QFETCH(QString, mode);
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        f.port.answer("%C0", "OK\r");
        f.port.answer("%R1", "OK\r");
        if (mode == QLatin1String("scan"))
            click(ui.connection.cmdRun);
        else if (mode == QLatin1String("monitor"))
            click(ui.panel.cmdMonitor);
        else if (mode == QLatin1String("calibrate"))
            click(ui.panel.cmdCalibrate);
        else if (mode == QLatin1String("remote")) {
            f.dialogs.questionAnswers.enqueue(service::TakeOverStartButton); // no live PV: start at the dial
            click(ui.panel.cmdRemoteControl);
        } else {
            f.dialogs.inputAnswers.enqueue(QStringLiteral("8261"));
            click(ui.panel.cmdSetup);
            QVERIFY(!ui.setup.FrameSetup->isHidden());
        }
        MainWindowFixture::run(150);
        unplug(f);
        f.port.clearWrites();
        expectLost(f);
        QCOMPARE(ui.connection.cmdRun->text(), QStringLiteral("Scan"));
        QCOMPARE(ui.panel.cmdMonitor->text(), QStringLiteral("Monitor"));
        QCOMPARE(ui.panel.cmdCalibrate->text(), QStringLiteral("Calibrate"));
        QCOMPARE(ui.panel.cmdRemoteControl->text(), QStringLiteral("Remote Control"));
        QVERIFY(!ui.calibration.FrameCalib->isEnabled());
        QVERIFY(ui.setup.FrameSetup->isHidden());
        QVERIFY(ui.connection.FrameConnect->isEnabled());
        MainWindowFixture::run(200);
        QVERIFY(f.port.writes().isEmpty());
    }

    // An answer that came before the loss still counts, beside the loss.
    void anAnswerBeforeTheLossStillCounts()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("#A", "OK\r", 10);
        QTimer::singleShot(80, [&] { f.port.unplug(); });
        const SerialLink::Reply answered = f.window->SendAndWait(QStringLiteral("#A"), 2000);
        QVERIFY(answered.lost);
        QVERIFY(!answered.completed);
        QCOMPARE(answered.answer, reply::Answer::Ok);
    }

    // A wait in progress ends unanswered at once, and nothing is reported.
    void aWaitInProgressEndsUnanswered()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("#A", "OK\r", 400);
        QTimer::singleShot(50, [&] { f.port.unplug(); });
        QElapsedTimer clock;
        clock.start();
        const SerialLink::Reply cutOff = f.window->SendAndWait(QStringLiteral("#A"), 2000);
        QVERIFY(!cutOff.completed);
        QVERIFY(cutOff.lost);
        QCOMPARE(cutOff.answer, reply::Answer::None);
        QVERIFY(clock.elapsed() < 1900);
        QVERIFY(!f.linkInside().ReplyOk && !f.linkInside().ReplyFail);
        QVERIFY(!f.link().isWaiting());
        QCOMPARE(f.linkInside().tmrWait->interval(), 50);
        // Nothing more can be sent until the controller is back.
        QVERIFY(!f.window->SendAndWait(QStringLiteral("#B"), 50).completed);
        QVERIFY(!f.link().write(QStringLiteral("%Q+")));
        QCOMPARE(f.port.commands(), QList<QByteArray>{"#A"});
    }

    // The output calibration window closes by itself; "%Q+" is not sent to a
    // controller that is gone.
    void outputCalibrationWindowClosesWithoutQPlus()
    {
        MainWindowFixture f;
        f.startWithDevice();
        click(f.ui().panel.cmdCalibrate);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = qobject_cast<frmCalOut *>(QApplication::activeModalWidget()) != nullptr;
            f.port.unplug();
        });
        // Should it stay open after all, close it so that the test can end.
        QTimer::singleShot(1000, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        QElapsedTimer clock;
        clock.start();
        click(f.ui().calibration.cmdCalibOut[0]);
        QVERIFY(opened);
        QVERIFY(clock.elapsed() < 900);
        QCOMPARE(f.port.commands(), QList<QByteArray>{"%Q-"});
        expectLost(f);
    }

    // The parameter window stays usable without the controller; its edits
    // are not written into a controller found again meanwhile.
    void parameterWindowOutlivesTheConnection()
    {
        MainWindowFixture f;
        f.startWithDevice();
        const QByteArray block = params::BuildParameterUpload(sampleParameterSet(), false).mid(3).toLatin1();
        f.port.answer("?P", 'P' + block + QByteArray(84, '0') + '\r');
        f.port.answer("*P1" + block, "OK\r");
        bool usableWhileLost = false;
        bool reconnected = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *form = qobject_cast<frmParameters *>(QApplication::activeModalWidget());
            if (!form)
                return;
            watch.stop();
            f.port.unplug();
            QTRY_COMPARE(f.link().state(), SerialLink::State::Lost);
            usableWhileLost = form->isVisible() && form->cmdModify->isEnabled();
            QTRY_COMPARE_WITH_TIMEOUT(f.link().state(), SerialLink::State::Connected, 3000);
            reconnected = true;
            form->cmdModify->click();
            if (form->isVisible())
                form->close();
        });
        watch.start();
        click(f.ui().panel.cmdParameters);
        QVERIFY(usableWhileLost);
        QVERIFY(reconnected);
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"?P", "?"}));
        // Modify says why nothing goes to the controller plugged in meanwhile.
        QCOMPARE(f.dialogs.messages,
                 (QList<ShownMessage>{{QStringLiteral("The controller was connected again since its parameters were "
                                                      "read. Nothing was sent. Close this window and read the "
                                                      "parameters again."),
                                       QStringLiteral("Settings"), MessageIcon::Exclamation}}));
        QCOMPARE(f.data.ParameterSet, sampleParameterSet());
    }

    // The same controller comes back: connected again, its identity shown,
    // the controls usable, and no poll until Scan is pressed.
    void reconnectsToTheControllerWhenItComesBack()
    {
        MainWindowFixture f;
        f.startWithDevice();
        click(f.ui().connection.cmdRun);
        unplug(f);
        f.port.clearWrites();
        QTRY_COMPARE_WITH_TIMEOUT(f.ui().connection.lblConnect->text(), QStringLiteral("Connected"), 3000);
        const MainControls &ui = f.ui();
        QCOMPARE(f.link().state(), SerialLink::State::Connected);
        QCOMPARE(ui.connection.lblUSB->text(), QStringLiteral("USB Port: 2 (ttyTEST1)"));
        QCOMPARE(ui.details.lblModel->text(), QStringLiteral("Model No. DMK0-0042"));
        QCOMPARE(ui.details.lblSerial->text(), QStringLiteral("Serial No. S123"));
        QVERIFY(ui.connection.cmdRun->isEnabled());
        QVERIFY(ui.panel.FrameControlPanel->isEnabled());
        QCOMPARE(ui.connection.cmdRun->text(), QStringLiteral("Scan"));
        MainWindowFixture::run(300);
        QCOMPARE(f.port.commands(), QList<QByteArray>{"?"});
        click(f.ui().connection.cmdRun);
        MainWindowFixture::run(250);
        QCOMPARE(f.port.commands().mid(1, 2), (QList<QByteArray>{"?C", "?A"}));
    }

    // Another controller in its place is a new connection under its own identity.
    void anotherControllerIsANewConnection()
    {
        MainWindowFixture f;
        f.startWithDevice();
        unplug(f);
        f.port.clearAnswers();
        f.port.setAvailablePorts({3});
        f.port.answer("?", "@V5.0DMK00077S999\r");
        QTRY_COMPARE_WITH_TIMEOUT(f.ui().connection.lblConnect->text(), QStringLiteral("Connected"), 3000);
        QCOMPARE(f.ui().connection.lblUSB->text(), QStringLiteral("USB Port: 3 (ttyTEST2)"));
        QCOMPARE(f.ui().details.lblModel->text(), QStringLiteral("Model No. DMK0-0077"));
        QCOMPARE(f.ui().details.lblSerial->text(), QStringLiteral("Serial No. S999"));
        QCOMPARE(f.ui().details.lblVersion->text(), QStringLiteral("Version V5.0"));
        QCOMPARE(f.data.SerialNo, QStringLiteral("S999"));
    }

    // While the controller is away the window keeps working: the search runs
    // on timers, never inside a wait.
    void searchingNeverBlocksTheWindow()
    {
        MainWindowFixture f;
        f.startWithDevice();
        unplug(f);
        f.port.clearAnswers(); // every port silent now
        f.port.setAvailablePorts({2, 5, 7});
        int probes = 0;
        bool waitedInside = false;
        f.port.onCommand = [&](int, const QByteArray &command) {
            probes += command == "?";
            waitedInside = waitedInside || f.link().isWaiting();
        };
        // The lost port every round, the two new ones once.
        QTRY_VERIFY_WITH_TIMEOUT(probes >= 4, 4000);
        QVERIFY(!waitedInside);
        QCOMPARE(f.link().state(), SerialLink::State::Lost);
        QCOMPARE(f.ui().connection.lblConnect->text(), QStringLiteral("Not Connected"));
    }

    // A line that drops while the controller identifies itself (a cable
    // that bounces as it is plugged in) is no connection: the search goes on
    // and finds the controller once the line holds.
    void aLineLostWhileIdentifyingIsNotConnected()
    {
        MainWindowFixture f;
        f.port.setAvailablePorts({2});
        f.port.answer("?", MainWindowFixture::Identification, 5);
        bool bouncing = true;
        f.port.onCommand = [&](int, const QByteArray &command) {
            if (command == "?" && bouncing)
                QTimer::singleShot(20, &f.port, [&] { f.port.unplug(); });
        };
        f.window->Form_Load();
        f.window->show();
        QCOMPARE(f.link().state(), SerialLink::State::Lost);
        QVERIFY(!f.linkInside().DeviceFound);
        QVERIFY(!f.port.isOpen());
        QCOMPARE(f.ui().connection.lblConnect->text(), QStringLiteral("Not Connected"));
        QCOMPARE(f.ui().connection.lblUSB->text(), QStringLiteral("USB Port: Lost (ttyTEST1)"));
        QVERIFY(MainWindowFixture::onlyReportUsable(f.ui()));
        QVERIFY(!f.link().write(QStringLiteral("?C")));

        bouncing = false;
        QTRY_COMPARE_WITH_TIMEOUT(f.link().state(), SerialLink::State::Connected, 3000);
        QCOMPARE(f.ui().connection.lblUSB->text(), QStringLiteral("USB Port: 2 (ttyTEST1)"));
        QCOMPARE(f.ui().details.lblSerial->text(), QStringLiteral("Serial No. S123"));
        QVERIFY(f.ui().connection.cmdRun->isEnabled());
    }

    // After a loss the search asks the lost port every second and a port
    // that appears once; ports that stayed silent are never opened again.
    void theSearchLeavesSilentDevicesAlone()
    {
        MainWindowFixture f;
        f.port.setAvailablePorts({1, 2, 3});
        f.port.answer("?", MainWindowFixture::Identification, 5, 2);
        f.window->Form_Load();
        f.window->show();
        QCOMPARE(f.link().state(), SerialLink::State::Connected);
        QCOMPARE(f.port.opened(), (QList<int>{1, 2, 3, 1, 2}));

        f.port.clearAnswers(); // the controller restarts and says nothing for a while
        unplug(f);
        f.port.clearWrites();
        const qsizetype openedBefore = f.port.opened().size();
        MainWindowFixture::run(2300);           // two rounds
        f.port.setAvailablePorts({1, 2, 3, 4}); // a new device appears
        MainWindowFixture::run(2100);           // two more
        const QList<int> opened = f.port.opened().mid(openedBefore);
        QCOMPARE(opened.count(1), 0);
        QCOMPARE(opened.count(3), 0);
        QCOMPARE(opened.count(4), 1);
        QVERIFY2(opened.count(2) >= 3, qPrintable(QString::number(opened.count(2))));
        for (const ScriptedWrite &w : f.port.writes())
            QVERIFY(w.port == 2 || w.port == 4);

        // The controller answers again and is found.
        f.port.answer("?", MainWindowFixture::Identification, 5, 2);
        QTRY_COMPARE_WITH_TIMEOUT(f.link().state(), SerialLink::State::Connected, 3000);
        QCOMPARE(f.linkInside().cm.commPort(), 2);
    }

    // "Not Found" at start-up is not the end: a controller connected later
    // is found without a restart, and the silent ports are left alone.
    void aControllerConnectedAfterNotFoundIsFound()
    {
        MainWindowFixture f;
        f.port.setAvailablePorts({1});
        f.window->Form_Load();
        f.window->show();
        QCOMPARE(f.ui().connection.lblUSB->text(), QStringLiteral("USB Port: Not Found"));
        QVERIFY(f.ui().connection.lblUSB->toolTip().contains(QLatin1String("goes on looking")));
        QVERIFY(MainWindowFixture::onlyReportUsable(f.ui()));
        f.port.clearWrites();
        MainWindowFixture::run(1200);
        QVERIFY(f.port.writes().isEmpty());

        f.port.setAvailablePorts({1, 5});
        f.port.answer("?", MainWindowFixture::Identification, 5, 5);
        QTRY_COMPARE_WITH_TIMEOUT(f.ui().connection.lblConnect->text(), QStringLiteral("Connected"), 3000);
        QCOMPARE(f.ui().connection.lblUSB->text(), QStringLiteral("USB Port: 5 (ttyTEST4)"));
        QCOMPARE(f.ui().details.lblModel->text(), QStringLiteral("Model No. DMK0-0042"));
        QVERIFY(f.ui().connection.cmdRun->isEnabled());
        QVERIFY(f.ui().panel.cmdParameters->isEnabled());
        for (const ScriptedWrite &w : f.port.writes())
            QCOMPARE(w.port, 5);
    }

    // Another program holds the only port: the window says so and how to
    // free it, and connects by itself once it is free.
    void aPortHeldByAnotherProgramIsInUse()
    {
        MainWindowFixture f;
        f.port.setBusyPorts({1});
        f.port.answer("?", MainWindowFixture::Identification, 5);
        f.window->Form_Load();
        f.window->show();
        const MainControls &ui = f.ui();
        QCOMPARE(f.link().state(), SerialLink::State::InUse);
        QCOMPARE(ui.connection.lblUSB->text(), QStringLiteral("USB Port: In Use (ttyTEST0)"));
        QVERIFY(ui.connection.lblUSB->toolTip().contains(QLatin1String("Close the other program")));
        QCOMPARE(ui.connection.lblConnect->text(), QStringLiteral("Not Connected"));
        QVERIFY(MainWindowFixture::onlyReportUsable(ui));

        f.port.setBusyPorts({});
        f.port.setAvailablePorts({1});
        QTRY_COMPARE_WITH_TIMEOUT(f.link().state(), SerialLink::State::Connected, 3000);
        QCOMPARE(ui.connection.lblUSB->text(), QStringLiteral("USB Port: 1 (ttyTEST0)"));
        QVERIFY(ui.connection.lblUSB->toolTip().isEmpty());
    }

    // A serial device that exists but refuses the user is reported as such.
    void noPermissionIsNotNotFound()
    {
        MainWindowFixture f;
        f.port.setAvailablePorts({});
        f.port.setDeniedPorts({1});
        f.window->Form_Load();
        const MainControls &ui = f.ui();
        QCOMPARE(f.link().state(), SerialLink::State::NoPermission);
        QCOMPARE(ui.connection.lblUSB->text(), QStringLiteral("USB Port: No Permission (ttyTEST0)"));
        QVERIFY(ui.connection.lblUSB->toolTip().contains(QLatin1String("sudo adduser $USER dialout")));
        QCOMPARE(ui.connection.lblConnect->text(), QStringLiteral("Not Connected"));
        QVERIFY(!ui.connection.cmdRun->isEnabled());
        QVERIFY(MainWindowFixture::onlyReportUsable(ui));
    }

    // A refused device beside the controller's port does not matter.
    void noPermissionElsewhereStillConnects()
    {
        MainWindowFixture f;
        f.port.setDeniedPorts({1});
        f.startWithDevice();
        QCOMPARE(f.ui().connection.lblConnect->text(), QStringLiteral("Connected"));
        QVERIFY(f.ui().connection.lblUSB->toolTip().isEmpty());
    }
};

QTEST_MAIN(tst_LinkLoss)
#include "tst_link_loss.moc"
