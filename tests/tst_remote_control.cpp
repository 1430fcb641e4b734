// Remote control: switching the controller to remote and back, the setpoint
// poll, and the arrow buttons beside the dial.
#include "MainWindowFixture.h"
#include "TestHelpers.h"
#include "platform/Shape.h"
#include "platform/Timer.h"
#include "service/RemoteSetpoint.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// All four expected messages share this title; each ShownMessage is compared whole (text, title,
// icon) against what the fixture's dialogs recorded.
const QString Title = QStringLiteral("Remote Control");
// The rows in entering_data and leaving_data pair On and OnFailed with the answer to "%R1", and
// Off and OffFailed with the answer to "%C1"; a controller that stays silent yields no message at
// all.
const ShownMessage On{QStringLiteral("Remote Control Mode ON"), Title, MessageIcon::Information};
const ShownMessage OnFailed{QStringLiteral("Remote Control failed"), Title, MessageIcon::Exclamation};
const ShownMessage Off{QStringLiteral("Remote Control Mode OFF"), Title, MessageIcon::Information};
const ShownMessage OffFailed{QStringLiteral("Main Control failed"), Title, MessageIcon::Exclamation};

// Whether the controls that remote control locks are locked.
bool othersLocked(const MainControls &ui)
{
    // True only when all five controls are disabled. A mix of enabled and disabled controls fails
    // both this and othersUnlocked, so neither one is the other's negation.
    return !ui.panel.cmdCalibrate->isEnabled() && !ui.panel.cmdParameters->isEnabled()
        && !ui.panel.cmdMonitor->isEnabled() && !ui.panel.cmdSetup->isEnabled()
        && !ui.connection.FrameConnect->isEnabled();
}
bool othersUnlocked(const MainControls &ui)
{
    return ui.panel.cmdCalibrate->isEnabled() && ui.panel.cmdParameters->isEnabled() && ui.panel.cmdMonitor->isEnabled()
        && ui.panel.cmdSetup->isEnabled() && ui.connection.FrameConnect->isEnabled();
}

// Without a fresh PV remote control asks first; these tests start at the
// dial's value, as the operator may.
void startAtTheDial(MainWindowFixture &f, int entries = 1)
{
    // Each entry into remote control gets one queued answer, so a test that enters twice passes
    // entries = 2.
    for (int i = 0; i < entries; ++i)
        f.dialogs.questionAnswers.enqueue(service::TakeOverStartButton);
}

qsizetype setpointCommands(const MainWindowFixture &f)
{
    // Counts the written commands that carry the "%RS" setpoint prefix; each bool from startsWith
    // adds 0 or 1.
    qsizetype n = 0;
    for (const QByteArray &c : f.port.commands())
        n += c.startsWith("%RS");
    return n;
}

} // namespace

// Each slot builds its own local MainWindowFixture, so no window, port or dialog state carries
// from one test to the next.
class tst_RemoteControl : public QObject
{
    Q_OBJECT
private slots:
    // An empty reply column means that command is given no answer. The rows show that only "%R1"
    // decides the outcome: "%C0" answered FAIL still gives On and polling.
    void entering_data()
    {
        QTest::addColumn<QByteArray>("c0Reply");
        QTest::addColumn<QByteArray>("r1Reply");
        QTest::addColumn<QList<ShownMessage>>("messages");
        QTest::addColumn<bool>("polling");
        // clang-format off
        QTest::newRow("OK") << QByteArray("OK\r") << QByteArray("OK\r") << QList<ShownMessage>{On} << true;
        QTest::newRow("FAIL") << QByteArray("OK\r") << QByteArray("FAIL\r") << QList<ShownMessage>{OnFailed} << false;
        QTest::newRow("no answer") << QByteArray("OK\r") << QByteArray() << QList<ShownMessage>{} << false;
        // The answer to "%C0" is not examined.
        QTest::newRow("%C0 FAIL, %R1 OK") << QByteArray("FAIL\r") << QByteArray("OK\r") << QList<ShownMessage>{On} << true;
        QTest::newRow("%C0 OK, %R1 silent") << QByteArray("OK\r") << QByteArray() << QList<ShownMessage>{} << false;
        // clang-format on
    }
    void entering()
    {
        QFETCH(QByteArray, c0Reply);
        QFETCH(QByteArray, r1Reply);
        QFETCH(bool, polling);
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("%C0", c0Reply);
        if (!r1Reply.isEmpty())
            f.port.answer("%R1", r1Reply);
        bool lockedBeforeSending = false;
        // onCommand runs as each command is written, so the check at "%C0" proves that the caption
        // and the locks changed before anything went out.
        f.port.onCommand = [&](int, const QByteArray &command) {
            if (command == "%C0")
                lockedBeforeSending =
                    f.ui().panel.cmdRemoteControl->text() == QStringLiteral("Exit Control") && othersLocked(f.ui());
        };
        QList<QByteArray> sentWhenReported;
        bool pollingWhenReported = true;
        // Captures the written commands and the poll timer's state at the moment a message is
        // shown, not after the click returns.
        f.dialogs.onMessage = [&](const ShownMessage &) {
            sentWhenReported = f.port.commands();
            pollingWhenReported = f.ui().timers.tmrRScan->isEnabled();
        };

        startAtTheDial(f);
        click(f.ui().panel.cmdRemoteControl);
        QVERIFY(lockedBeforeSending);
        // Only the first two commands are checked, since a running poll may already have added
        // setpoint commands after them.
        QCOMPARE(f.port.commands().mid(0, 2), (QList<QByteArray>{"%C0", "%R1"}));
        QTEST(f.dialogs.messages, "messages");
        if (!f.dialogs.messages.isEmpty()) {
            // Reported after the second wait, before any setpoint goes out.
            QCOMPARE(sentWhenReported, (QList<QByteArray>{"%C0", "%R1"}));
            QVERIFY(!pollingWhenReported);
        }
        QCOMPARE(f.ui().timers.tmrRScan->isEnabled(), polling);
        // Gives tmrRScan time to send at least one setpoint if it runs; with polling off, no "%RS"
        // may appear.
        QTest::qWait(350);
        QCOMPARE(setpointCommands(f) > 0, polling);
        // Whatever the answers, the window stays in remote control: the caption reads "Exit
        // Control", the other controls stay locked, and Report stays usable.
        QCOMPARE(f.ui().panel.cmdRemoteControl->text(), QStringLiteral("Exit Control"));
        QVERIFY(f.ui().panel.cmdRemoteControl->isEnabled());
        QVERIFY(othersLocked(f.ui()));
        QVERIFY(f.ui().panel.cmdReport->isEnabled());
    }

    void leaving_data()
    {
        QTest::addColumn<QByteArray>("c1Reply");
        QTest::addColumn<QList<ShownMessage>>("messages");
        QTest::newRow("OK") << QByteArray("OK\r") << QList<ShownMessage>{Off};
        QTest::newRow("FAIL") << QByteArray("FAIL\r") << QList<ShownMessage>{OffFailed};
        QTest::newRow("no answer") << QByteArray() << QList<ShownMessage>{};
    }
    void leaving()
    {
        QFETCH(QByteArray, c1Reply);
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("%C0", "OK\r");
        f.port.answer("%R1", "OK\r");
        if (!c1Reply.isEmpty())
            f.port.answer("%C1", c1Reply);
        startAtTheDial(f);
        click(f.ui().panel.cmdRemoteControl);
        // Waits until polling has sent at least two setpoints, so leaving happens while the poll
        // is active.
        QTRY_VERIFY(setpointCommands(f) >= 2);
        // Clears the On message from entering, so only what leaving reports is compared.
        f.dialogs.messages.clear();

        bool pollingWhenLeaving = true;
        // Records whether the poll timer was already stopped at the moment "%C1" is written.
        f.port.onCommand = [&](int, const QByteArray &command) {
            if (command == "%C1")
                pollingWhenLeaving = f.ui().timers.tmrRScan->isEnabled();
        };
        QString captionWhenReported;
        f.dialogs.onMessage = [&](const ShownMessage &) {
            captionWhenReported = f.ui().panel.cmdRemoteControl->text();
        };
        click(f.ui().panel.cmdRemoteControl);
        // A snapshot right after leaving; the check after the 350 ms wait proves that no later
        // setpoint went out.
        const qsizetype setpointsAtExit = setpointCommands(f);
        QVERIFY(!pollingWhenLeaving);
        QCOMPARE(f.port.commands().last(), QByteArray("%C1"));
        QTEST(f.dialogs.messages, "messages");
        if (!f.dialogs.messages.isEmpty())
            QCOMPARE(captionWhenReported, QStringLiteral("Exit Control"));
        QCOMPARE(f.ui().panel.cmdRemoteControl->text(), QStringLiteral("Remote Control"));
        QVERIFY(othersUnlocked(f.ui()));

        // Whatever the answer, no setpoint follows.
        QTest::qWait(350);
        QCOMPARE(setpointCommands(f), setpointsAtExit);
        QCOMPARE(f.port.commands().last(), QByteArray("%C1"));
    }

    void exitDuringTheEnteringWaitsDoesNothing()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("%C0", "OK\r");
        f.port.answer("%R1", "OK\r");
        f.port.answer("%C1", "OK\r");
        // "Exit Control" pressed during the wait for "%C0"'s answer.
        QString captionAfterPress;
        // Fires 100 ms into the first click, while that click is still waiting for "%C0"; the
        // caption captured there shows the press did nothing.
        QTimer::singleShot(100, [&] {
            click(f.ui().panel.cmdRemoteControl);
            captionAfterPress = f.ui().panel.cmdRemoteControl->text();
        });
        startAtTheDial(f);
        click(f.ui().panel.cmdRemoteControl);
        QCOMPARE(captionAfterPress, QStringLiteral("Exit Control"));
        QVERIFY(othersLocked(f.ui()));
        // No "%C1" among the commands confirms that the mid-wait press did not start leaving.
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"%C0", "%R1"}));
        QCOMPARE(f.dialogs.messages, QList<ShownMessage>{On});
        QCOMPARE(f.ui().panel.cmdRemoteControl->text(), QStringLiteral("Exit Control"));

        // A press after the waits leaves remote control for good.
        QTRY_VERIFY(setpointCommands(f) >= 1);
        click(f.ui().panel.cmdRemoteControl);
        const qsizetype setpointsAtExit = setpointCommands(f);
        QTest::qWait(300);
        QCOMPARE(setpointCommands(f), setpointsAtExit);
        QCOMPARE(f.dialogs.messages, (QList<ShownMessage>{On, Off}));
    }

    void pollSendsTheSetpointAndFlashesTheLamp()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // Called directly outside remote control. A fresh fixture's setpoint goes out as
        // "%RS0000", and "?C" follows at once.
        f.window->tmrRScan_Timer();
        // The setpoint, then the live record that shows where the valve goes.
        QCOMPARE(f.port.written(), QByteArray("%RS0000\r?C\r"));
        // The Tx lamp turns yellow on sending; tmrTx turns it back to grey.
        QCOMPARE(f.ui().connection.shpTx->fillColor(), QColor(255, 255, 0));
        QVERIFY(f.linkInside().tmrTx->isEnabled());
        QTRY_COMPARE(f.ui().connection.shpTx->fillColor(), QColor(192, 192, 192));
        // The setpoint is not awaited: the flags and the command line stay as they were.
        f.linkInside().ReplyOk = true;
        f.window->tmrRScan_Timer();
        QVERIFY(f.linkInside().ReplyOk);
        QVERIFY(f.linkInside().TxCommand.isEmpty());
    }

    // Arrows step by one and clamp to 0..1000. For example, 998 pressed up four times goes 999,
    // 1000, 1000, 1000; 3 pressed down five times ends at 0.
    void arrowsStepTheSetpoint_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("expected");
        QTest::newRow("five up from 500") << 500 << true << 5 << 505;
        QTest::newRow("up at 1000") << 1000 << true << 1 << 1000;
        QTest::newRow("up to 1000") << 998 << true << 4 << 1000;
        QTest::newRow("down at 0") << 0 << false << 1 << 0;
        QTest::newRow("down from 3") << 3 << false << 5 << 0;
        QTest::newRow("down") << 500 << false << 2 << 498;
    }
    void arrowsStepTheSetpoint()
    {
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(int, presses);
        MainWindowFixture f;
        f.startWithDevice();
        // Writes the value directly, bypassing the dial, so each row starts exactly at its start
        // value.
        f.remote().RemoteSetpoint = int16_t(start);
        for (int i = 0; i < presses; ++i)
            click(up ? f.ui().dial.cmdUp : f.ui().dial.cmdDown);
        QTEST(int(f.remote().RemoteSetpoint), "expected");
        // The arrows only change the value; outside remote control nothing is sent.
        QTest::qWait(150);
        // An empty written() means no bytes at all went to the port, not even a poll.
        QCOMPARE(f.port.written(), QByteArray());
    }

    // Through UpdateDial, which turns the setpoint into its text.
    void pollSendsWhatTheArrowsSet_data()
    {
        // The setpoint is in tenths: 505 shows as "50.5" and goes out zero-padded to four digits
        // as "%RS0505". 999 plus three ups clamps to 1000, shown as "100.0" and sent as "%RS1000".
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("ups");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("0") << 0 << 0 << "0.0" << QByteArray("%RS0000");
        QTest::newRow("five up from 500") << 500 << 5 << "50.5" << QByteArray("%RS0505");
        QTest::newRow("1000") << 999 << 3 << "100.0" << QByteArray("%RS1000");
    }
    void pollSendsWhatTheArrowsSet()
    {
        QFETCH(int, start);
        QFETCH(int, ups);
        QFETCH(QByteArray, command);
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("%R1", "OK\r");
        f.remote().RemoteSetpoint = int16_t(start);
        // Refreshes txtRSP from the value set directly; for the row with no ups, this is what puts
        // "0.0" in the text.
        f.window->UpdateDial();
        for (int i = 0; i < ups; ++i)
            click(f.ui().dial.cmdUp);
        QTEST(f.ui().dial.txtRSP->text(), "shown");
        startAtTheDial(f);
        click(f.ui().panel.cmdRemoteControl);
        QTRY_VERIFY(setpointCommands(f) >= 2);
        const QList<QByteArray> commands = f.port.commands();
        // The poll writes the setpoint followed by "?C", so the last two commands are that pair.
        QCOMPARE(commands.last(), QByteArray("?C"));
        QCOMPARE(commands[commands.size() - 2], command);
        QVERIFY(f.port.written().endsWith(command + "\r?C\r"));
    }

    void secondEntrySendsTheValueLeftFromTheFirst()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("%R1", "OK\r");
        f.remote().RemoteSetpoint = 374;
        // 374 plus one up gives 375, the value both entries are expected to send.
        click(f.ui().dial.cmdUp);
        startAtTheDial(f, 2);
        click(f.ui().panel.cmdRemoteControl);
        QTRY_VERIFY(setpointCommands(f) >= 1);
        click(f.ui().panel.cmdRemoteControl);
        f.port.clearWrites();
        click(f.ui().panel.cmdRemoteControl);
        QTRY_VERIFY(setpointCommands(f) >= 1);
        const QList<QByteArray> commands = f.port.commands();
        QCOMPARE(commands.mid(commands.indexOf("%RS0375"), 2), (QList<QByteArray>{"%RS0375", "?C"}));
        // Every setpoint counted is "%RS0375", so leaving and entering again keeps the value from
        // the first entry instead of resetting it.
        QCOMPARE(commands.count("%RS0375"), setpointCommands(f));
    }
};

// QTEST_MAIN generates main(), and the moc include is required because Q_OBJECT is declared in
// this .cpp file.
QTEST_MAIN(tst_RemoteControl)
#include "tst_remote_control.moc"
