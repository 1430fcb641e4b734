// Calibration mode and the zero / span buttons of the five inputs.
#include "MainWindowFixture.h"
#include "TestHelpers.h"
#include "platform/Timer.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The calibration commands among everything written (the mode also polls).
static QList<QByteArray> calibrationCommands(const QList<QByteArray> &written)
{
    // Keeps only the commands that start with '#', in the order they were written, so the "?C"
    // polls of the mode drop out; an empty input gives an empty list.
    QList<QByteArray> commands;
    for (const QByteArray &command : written)
        if (command.startsWith('#'))
            commands << command;
    return commands;
}

namespace {

// The tests compare the whole list of shown messages against these values, so the text, the title
// and the icon must all match exactly.
const ShownMessage Success{QStringLiteral("Calibration successful"), QStringLiteral("Settings"),
                           MessageIcon::Information};
// This has the same title as Success; only the text and the icon differ.
const ShownMessage Failure{QStringLiteral("Calibration failed"), QStringLiteral("Settings"), MessageIcon::Exclamation};

// The controls that calibration mode switches, as they stand.
struct ModeState
{
    // The text on cmdCalibrate, which flips between "Calibrate" and "Exit Calibrate".
    QString caption;
    // Whether each switched control is enabled. The order here must match both the initializer in
    // of() and the brace lists in the tests, because aggregate initialisation is positional.
    bool calibFrame, connectFrame, parameters, monitor, remoteControl, setup, report;

    // Takes a snapshot of the controls at the moment of the call, so a test can capture the state
    // before a click and compare against it afterwards.
    static ModeState of(const MainControls &ui)
    {
        return {ui.panel.cmdCalibrate->text(),           ui.calibration.FrameCalib->isEnabled(),
                ui.connection.FrameConnect->isEnabled(), ui.panel.cmdParameters->isEnabled(),
                ui.panel.cmdMonitor->isEnabled(),        ui.panel.cmdRemoteControl->isEnabled(),
                ui.panel.cmdSetup->isEnabled(),          ui.panel.cmdReport->isEnabled()};
    }
    // The defaulted equality lets QCOMPARE check a whole state in one step.
    friend bool operator==(const ModeState &, const ModeState &) = default;
};

} // namespace

class tst_InputCalibration : public QObject
{
    Q_OBJECT
private slots:
    void modeSwitchesTheStateTableAndBack()
    {
        MainWindowFixture f;
        f.startWithDevice();
        const ModeState normal = ModeState::of(f.ui());
        // In the normal state only the calibration frame is disabled, and every other control is
        // enabled.
        QCOMPARE(normal, (ModeState{QStringLiteral("Calibrate"), false, true, true, true, true, true, true}));

        click(f.ui().panel.cmdCalibrate);
        // In the mode the calibration frame turns on, while the connect frame, Parameters,
        // Monitor, Remote Control and Setup turn off; Report stays enabled.
        QCOMPARE(ModeState::of(f.ui()),
                 (ModeState{QStringLiteral("Exit Calibrate"), true, false, false, false, false, false, true}));
        // cmdCalibrate is not part of ModeState, so it is checked on its own: if it were disabled,
        // the mode could never be left.
        QVERIFY(f.ui().panel.cmdCalibrate->isEnabled());

        click(f.ui().panel.cmdCalibrate);
        QCOMPARE(ModeState::of(f.ui()), normal);
        // Switching the mode talks to nobody.
        QCOMPARE(f.port.written(), QByteArray());
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void buttonsAreLockedOutsideTheMode()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // Both presses happen before the mode is entered. The 250 ms wait gives any delayed write
        // time to show up.
        click(f.ui().calibration.cmdCalib[0]);
        click(f.ui().calibration.cmdCalibOut[0]);
        QTest::qWait(250);
        QCOMPARE(f.port.written(), QByteArray());
    }

    void eachButtonSendsItsCommand_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("line");
        const char *letters = "ABCDEFGHIJ";
        for (int i = 0; i < 10; ++i)
            QTest::addRow("cmdCalib(%d)", i) << i << (QByteArray("#") + letters[i] + '\r');
    }
    void eachButtonSendsItsCommand()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, line);
        MainWindowFixture f;
        f.startWithDevice();
        // The answer is keyed by the line without its trailing CR, so the fake port matches the
        // bare command; "OK\r" should lead to Success.
        f.port.answer(line.chopped(1), "OK\r");
        // The mode is entered first, because outside it the buttons send nothing.
        click(f.ui().panel.cmdCalibrate);
        click(f.ui().calibration.cmdCalib[index]);
        QCOMPARE(f.port.written(), line);
        QCOMPARE(f.dialogs.messages, QList<ShownMessage>{Success});
    }

    void answerIsReportedAfterTheWait_data()
    {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<QList<ShownMessage>>("messages");
        // clang-format off
        QTest::newRow("OK") << QList<QByteArray>{"OK\r"} << QList<ShownMessage>{Success};
        QTest::newRow("FAIL") << QList<QByteArray>{"FAIL\r"} << QList<ShownMessage>{Failure};
        // FAIL arrives at 5 ms and OK at 35 ms, yet the expected order of messages is Success,
        // then Failure.
        QTest::newRow("FAIL, then OK: success first") << QList<QByteArray>{"FAIL\r", "OK\r"}
                                                      << QList<ShownMessage>{Success, Failure};
        // With no reply at all, no message may be shown.
        QTest::newRow("no answer") << QList<QByteArray>{} << QList<ShownMessage>{};
        // clang-format on
    }
    void answerIsReportedAfterTheWait()
    {
        QFETCH(QList<QByteArray>, replies);
        MainWindowFixture f;
        f.startWithDevice();
        for (int i = 0; i < replies.size(); ++i)
            f.port.answer("#F", replies[i], 5 + 30 * i);
        bool shownAfterTheWait = true;
        // Each shown message checks, at that moment, that the wait has elapsed and that the wait
        // timer still has its 50 ms interval. The && makes a single false stick.
        f.dialogs.onMessage = [&](const ShownMessage &) {
            shownAfterTheWait =
                shownAfterTheWait && f.linkInside().WaitElapsed && f.linkInside().tmrWait->interval() == 50;
        };
        click(f.ui().panel.cmdCalibrate);
        click(f.ui().calibration.cmdCalib[5]);
        QCOMPARE(f.port.written(), QByteArray("#F\r"));
        QTEST(f.dialogs.messages, "messages");
        QVERIFY(shownAfterTheWait);
        // The interval must still be 50 ms after the whole exchange.
        QCOMPARE(f.linkInside().tmrWait->interval(), 50);
        // The mode stays on for another try.
        QCOMPARE(f.ui().panel.cmdCalibrate->text(), QStringLiteral("Exit Calibrate"));
    }

    void aPressDuringAWaitDoesNothing()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("#A", "OK\r");
        f.port.answer("#B", "FAIL\r");
        click(f.ui().panel.cmdCalibrate);
        QList<QByteArray> atTheMessage;
        f.dialogs.onMessage = [&](const ShownMessage &) { atTheMessage = f.port.commands(); };
        // A press of cmdCalib[1] is queued 80 ms ahead. The checks below expect it to write
        // nothing and show nothing.
        QTimer::singleShot(80, [&] { click(f.ui().calibration.cmdCalib[1]); });
        click(f.ui().calibration.cmdCalib[0]);
        // 300 ms lets the queued press and any reply to it play out.
        QTest::qWait(300);
        QCOMPARE(atTheMessage, QList<QByteArray>{"#A"}); // no poll during the wait either
        // Only "#A" was written, so the FAIL answer registered for "#B" is never used.
        QCOMPARE(calibrationCommands(f.port.commands()), QList<QByteArray>{"#A"});
        QCOMPARE(f.dialogs.messages, QList<ShownMessage>{Success});
    }

    // In calibration mode the live record is polled every 100 ms, so the
    // engineer sees what the inputs read; leaving the mode stops it.
    void calibrationModePollsTheLiveRecord()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // The test expects this record to show as "45.6" in the live PV field, so the second
        // field's 456 is read with one decimal.
        f.port.answer("?C", "C  123,  456,    0,00\r");
        click(f.ui().panel.cmdCalibrate);
        QVERIFY(f.ui().timers.tmrScan->isEnabled());
        QCOMPARE(f.ui().timers.tmrScan->interval(), 100);
        // QTRY retries until its timeout; seeing three polls proves the timer repeats rather than
        // firing once.
        QTRY_VERIFY(f.port.commands().size() >= 3);
        // No button is pressed here, so every write in the mode must be a poll.
        for (const QByteArray &command : f.port.commands())
            QCOMPARE(command, QByteArray("?C"));
        QTRY_COMPARE(f.readings().Live.pv.text, QStringLiteral("45.6"));

        click(f.ui().panel.cmdCalibrate);
        QVERIFY(!f.ui().timers.tmrScan->isEnabled());
        // Writes are cleared after leaving the mode, so the empty check covers only the 250 ms
        // that follow, two and a half poll intervals.
        f.port.clearWrites();
        QTest::qWait(250);
        QVERIFY(f.port.writes().isEmpty());
    }
};

QTEST_MAIN(tst_InputCalibration)
#include "tst_input_calibration.moc"
