// The valve-test window on the main window with a scripted controller: the
// button and its lock, the question before the valve moves, the commands in
// their order, every way a test ends, and the results saved and reopened.
#include "MainWindowFixture.h"
#include "TestHelpers.h"
#include "diagnostics/frmValveTest.h"
#include "link/Protocol.h"
#include "platform/Timer.h"
#include "recording/RecordFile.h"
#include "service/RemoteSetpoint.h"

#include <QApplication>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Lets a valvetest::Result travel as a signal argument, so the QSignalSpy on testEnded can hold it
// and the test can read it back with value<valvetest::Result>(); the runtime registration follows
// in initTestCase.
Q_DECLARE_METATYPE(valvetest::Result)

namespace {

// The title every message box in this test must carry; endsWithTheReason compares it along with
// the text and the exclamation icon.
const QString Title = QStringLiteral("Valve Test");

// The controller reports SP 50.0 %, PV 47.3 %; it takes remote control.
struct ValveTestFixture : MainWindowFixture
{
    // Checks such as "f.test &&" after a close rely on this pointer reading null once the window
    // is gone.
    QPointer<frmValveTest> test; // closing the window deletes it
    // Each confirm question as "title: text", in the order asked; startAsksFirst compares one word
    // for word, refusedWhileAnotherModeRuns expects none.
    QStringList questions;
    // What the confirm hook returns; false makes Start stop at the question with nothing written
    // to the port.
    bool answerOk = true;

    // Scripted replies: "?C" gets a live record with SP 500 and PV 473 in tenths (50.0 % and 47.3
    // %), and %C0, %R1 and %C1 all get "OK\r". Tests that need a refusal or silence clear these
    // and script their own.
    void answerAsUsual()
    {
        port.answer("?C", protocol::liveReply(500, 473, 27, false, false));
        port.answer("%C0", "OK\r");
        port.answer("%R1", "OK\r");
        port.answer("%C1", "OK\r");
    }
    // Most tests call this first: it starts the main window with a device, scripts the usual
    // replies, opens the valve-test window from the panel button and replaces its confirm box.
    void open()
    {
        startWithDevice();
        answerAsUsual();
        click(ui().panel.cmdValveTest);
        test = window->valveTestWindow();
        QVERIFY(test);
        // Only tick() steps the test, so a busy machine's late timer adds no
        // sample of its own.
        QObject::disconnect(ui().timers.tmrSample, nullptr, test.data(), nullptr);
        // The hook takes the place of a modal question box: it records the question and answers
        // with answerOk, so a test can refuse or accept without user input.
        test->setConfirm([this](const QString &text, const QString &title) {
            questions << title + QStringLiteral(": ") + text;
            return answerOk;
        });
    }
    // One sample period of the window's clock, then the sample tick.
    void tick()
    {
        clock.advance(100);
        test->tmrSample_Timer();
        // Gives the "?C" request sent during the tick time to be answered, so the next tick
        // samples the PV it reported.
        run(15); // the live record asked for comes back
    }
    // Counts written commands with this prefix; the bool from startsWith adds 0 or 1, e.g. "%RS"
    // gives the number of setpoints sent.
    qsizetype count(const QByteArray &prefix) const
    {
        qsizetype n = 0;
        for (const QByteArray &c : port.commands())
            n += c.startsWith(prefix);
        return n;
    }
};

} // namespace

class tst_ValveTestWindow : public QObject
{
    Q_OBJECT
private slots:
    // Needed beside Q_DECLARE_METATYPE so the spy can queue the Result carried by testEnded.
    void initTestCase() { qRegisterMetaType<valvetest::Result>(); }

    void buttonFollowsTheModeLock()
    {
        ValveTestFixture f;
        f.startWithDevice();
        QPushButton *valveTest = f.ui().panel.cmdValveTest;
        QCOMPARE(valveTest->text(), QStringLiteral("Valve Test"));
        // isEnabledTo the main window tests the button's own state up to that window, not only
        // through its parents.
        QVERIFY(valveTest->isEnabled() && valveTest->isEnabledTo(f.window.get()));
        // Scanning locks the whole panel; monitoring and remote control lock the button.
        click(f.ui().connection.cmdRun);
        // Either lock passes: the button disabled inside the window, or the whole control-panel
        // frame disabled.
        QVERIFY(!valveTest->isEnabledTo(f.window.get()) || !f.ui().panel.FrameControlPanel->isEnabled());
        // The second click stops the scan before remote control is tried.
        click(f.ui().connection.cmdRun);
        // Scripted by hand because this test does not call open().
        f.port.answer("%C0", "OK\r");
        f.port.answer("%R1", "OK\r");
        f.port.answer("%C1", "OK\r");
        f.dialogs.questionAnswers.enqueue(service::TakeOverStartButton); // no live PV: start at the dial
        click(f.ui().panel.cmdRemoteControl);
        // Remote control running locks the button; leaving it frees the button again before
        // monitoring is tried.
        QVERIFY(!valveTest->isEnabled());
        click(f.ui().panel.cmdRemoteControl);
        QVERIFY(valveTest->isEnabled());
        click(f.ui().panel.cmdMonitor);
        QVERIFY(!valveTest->isEnabled());
    }

    void opensOnStepResponse()
    {
        ValveTestFixture f;
        f.open();
        // The serial S123 comes from the device the fixture starts with.
        QCOMPARE(f.test->windowTitle(), QStringLiteral("Valve Test - S123"));
        QVERIFY(f.test->optTest[0]->isChecked());
        QCOMPARE(f.test->optTest[0]->text(), QStringLiteral("Step response"));
        const QStringList plan = f.test->txtPlan->toPlainText().split(QLatin1Char('\n'));
        // The start line at the operating point, then ten more lines, one per entry in the default
        // step list.
        QCOMPARE(plan.size(), 11);
        QCOMPARE(plan[0], QStringLiteral("Start at 50.0 %, hold until settled, 3 s to 20 s"));
        QCOMPARE(f.test->lblDuration->text(), QStringLiteral("Expected duration: 0:33 to 3:40 (min:s)"));
        // Full stroke holds up to 60 s; a bad step list is refused before a start.
        f.test->optTest[1]->click();
        // Switching the option recomputes the duration at once; the full stroke range ends at
        // 3:00.
        QCOMPARE(f.test->lblDuration->text(), QStringLiteral("Expected duration: 0:09 to 3:00 (min:s)"));
        f.test->optTest[0]->click();
        // "x" cannot be read as a percentage, so the plan box shows the error instead of a plan
        // and Start is disabled.
        f.test->txtStepSizes->setText(QStringLiteral("+1 x"));
        QCOMPARE(f.test->txtPlan->toPlainText(), QStringLiteral("\"x\" is not a step size in percent."));
        QVERIFY(!f.test->cmdStart->isEnabled());
        // Choosing options and editing steps writes nothing to the controller.
        QVERIFY(f.port.commands().isEmpty());
    }

    void startAsksFirst()
    {
        ValveTestFixture f;
        f.open();
        f.answerOk = false;
        click(f.test->cmdStart);
        QCOMPARE(f.questions.size(), 1);
        QCOMPARE(
            f.questions[0],
            QStringLiteral("Valve Test: Start the test \"Step response\" on the controller DMK0-0042, serial number "
                           "S123?\n\nThe valve will move from where it stands to 50.0 %, then through 50.0 % to "
                           "60.0 %."));
        // A refused question leaves the controller untouched, the test not running and the other
        // modes free.
        QVERIFY(f.port.commands().isEmpty());
        QVERIFY(!f.test->running());
        QVERIFY(f.ui().panel.cmdRemoteControl->isEnabled());

        // OK: PV is asked for, remote control entered as "Remote Control" does,
        // and the first setpoint is PV.
        f.answerOk = true;
        click(f.test->cmdStart);
        QVERIFY(f.test->running());
        QVERIFY(!f.ui().panel.cmdRemoteControl->isEnabled() && !f.ui().panel.cmdValveTest->isEnabled());
        // In order: "?C" for a fresh PV, %C0 and %R1 to enter remote control, the first setpoint
        // 0473 (PV 47.3 % in tenths, four digits), and "?C" for the first sample's live record.
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"?C", "%C0", "%R1", "%RS0473", "?C"}));
        // The main window's remote-setpoint text follows the test's setpoint.
        QCOMPARE(f.remote().RemoteSetpointText, QStringLiteral("0473"));
        f.port.clearWrites();
        f.tick();
        f.tick();
        // Each tick sends the setpoint, then asks for the live record; after the take-over the
        // setpoint is 0500, the 50.0 % operating point, and the dial shows it.
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"%RS0500", "?C", "%RS0500", "?C"}));
        QCOMPARE(f.ui().dial.txtRSP->text(), QStringLiteral("50.0"));
        // The samples: the take-over, then the operating point; PV as reported.
        QCOMPARE(f.test->prgProgress->format(), QStringLiteral("Going to 50.0 %, at most 3:40 left"));
        click(f.test->cmdAbort);
    }

    void endsWithTheReason_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("leaves"); // "%C1" is sent
        QTest::addColumn<int>("samples");
        QTest::newRow("Abort") << "abort"
                               << "Aborted by the operator." << true << 5;
        QTest::newRow("Esc") << "esc"
                             << "Aborted by the operator." << true << 5;
        QTest::newRow("closing the window") << "close"
                                            << "The window was closed." << true << 5;
        QTest::newRow("unplug") << "unplug"
                                << "The link to the controller was lost (unplugged or reset)." << false << 5;
        QTest::newRow("FAIL to the setpoint")
            << "fail setpoint"
            << "The controller refused the setpoint: \"%RS0500\" was answered \"FAIL\"." << true
            << 1; // the first sample's tick sent it
        QTest::newRow("no live record") << "silent"
                                        << "The controller stopped answering: no PV for more than a second." << true
                                        << 5;
        QTest::newRow("FAIL to %R1") << "fail r1"
                                     << "The controller refused remote control: \"%R1\" was answered "
                                        "\"FAIL\"."
                                     << true << 0;
        QTest::newRow("no answer to %R1") << "silent r1"
                                          << "The controller did not answer \"%R1\" within 200 ms." << true << 0;
        // During the wait for "%R1": the test ends once the wait is over.
        QTest::newRow("Abort while entering") << "abort entering"
                                              << "Aborted by the operator." << true << 0;
        QTest::newRow("closing while entering") << "close entering"
                                                << "The window was closed." << true << 0;
    }
    // One path per row: the fixture is opened, replies altered for the row, Start clicked, up to
    // five samples taken, then the ending applied.
    void endsWithTheReason()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        QFETCH(bool, leaves);
        QFETCH(int, samples);
        ValveTestFixture f;
        f.open();
        // Both "fail r1" and "silent r1" rebuild the replies without the usual %R1 OK; "fail r1"
        // adds FAIL, "silent r1" leaves %R1 unanswered so the 200 ms wait runs out.
        if (how.endsWith(QLatin1String("r1"))) {
            f.port.clearAnswers();
            f.port.answer("?C", protocol::liveReply(500, 473, 27, false, false));
            f.port.answer("%C0", "OK\r");
            f.port.answer("%C1", "OK\r");
            if (how == QLatin1String("fail r1"))
                f.port.answer("%R1", "FAIL\r");
        }
        // The first tick's setpoint is refused, which is why that row expects exactly one sample.
        if (how == QLatin1String("fail setpoint"))
            f.port.answer("%RS0500", "FAIL\r");
        // Set up before Start so no testEnded emission can be missed.
        QSignalSpy ended(f.test, &frmValveTest::testEnded);
        const bool entering = how.endsWith(QLatin1String("entering"));
        if (entering)
            f.port.onCommand = [&](int, const QByteArray &command) {
                if (command != "%R1")
                    return;
                QTimer::singleShot(50, f.test, [&] {
                    if (how.startsWith(QLatin1String("abort")))
                        click(f.test->cmdAbort);
                    else
                        f.test->close();
                });
            };
        click(f.test->cmdStart);
        if (entering)
            QCOMPARE(f.count("%RS"), 0);
        // Five ticks give the five samples the abort rows expect; the loop stops early when the
        // test has already ended or the window has been deleted.
        for (int i = 0; i < 5 && f.test && f.test->running(); ++i)
            f.tick();
        if (how == QLatin1String("abort"))
            click(f.test->cmdAbort);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(f.test, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            f.test->close();
        else if (how == QLatin1String("unplug"))
            f.port.unplug();
        else if (how == QLatin1String("silent")) {
            // With no replies left and the clock a second ahead, the next tick finds no PV younger
            // than a second.
            f.port.clearAnswers();
            f.clock.advance(1000);
            f.tick();
        } else if (how == QLatin1String("fail setpoint"))
            f.tick();
        // QTRY_VERIFY keeps the event loop running until the test stops; after a close the window
        // may already be deleted.
        QTRY_VERIFY(!f.test || !f.test->running());
        f.run(10);

        // Exactly one message, whatever the ending, with the reason after "The test was aborted:
        // ".
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0],
                 (ShownMessage{QStringLiteral("The test was aborted: ") + reason, Title, MessageIcon::Exclamation}));
        // %C1 goes out once and last when the link is up; after an unplug nothing can be sent.
        QCOMPARE(f.count("%C1"), leaves ? 1 : 0);
        if (leaves)
            QCOMPARE(f.port.commands().last(), QByteArray("%C1"));
        QCOMPARE(ended.size(), 1);
        const auto result = ended[0][0].value<valvetest::Result>();
        QVERIFY(result.aborted);
        QCOMPARE(result.reason, reason);
        QCOMPARE(int(result.samples.size()), samples);
        // The visit record keeps the test for the service report, aborted or not.
        QVERIFY(f.data.Visits.current());
        QCOMPARE(f.data.Visits.current()->valveTests.size(), size_t(1));
        QCOMPARE(f.data.Visits.current()->valveTests.back().reason, reason);
        // Skipped when closing deleted the window.
        if (f.test) {
            QCOMPARE(int(f.test->result().samples.size()), samples);
            // Save is enabled only when there are samples to save, so the rows ending before any
            // setpoint leave it off.
            QCOMPARE(f.test->cmdSave->isEnabled(), samples > 0);
            QVERIFY(f.test->lblStatus->text().endsWith(reason));
            // Nothing more goes out.
            const qsizetype written = f.port.commands().size();
            // A tick after the end must write nothing more.
            f.tick();
            QCOMPARE(f.port.commands().size(), written);
        }
        // The modes are free again while the link is up.
        QCOMPARE(f.ui().panel.cmdValveTest->isEnabled(), leaves);
        QCOMPARE(f.ui().panel.cmdRemoteControl->isEnabled(), leaves);
        // Without the link only what needs no controller stays usable: Report too.
        if (how == QLatin1String("unplug"))
            QVERIFY(MainWindowFixture::onlyReportUsable(f.ui()));
    }

    void refusedWhileAnotherModeRuns()
    {
        ValveTestFixture f;
        f.open();
        // Monitoring from the main window makes Start refuse: no question is asked and %C0 never
        // goes out.
        click(f.ui().panel.cmdMonitor);
        f.port.clearWrites();
        click(f.test->cmdStart);
        QVERIFY(f.questions.isEmpty());
        QVERIFY(!f.test->running());
        QVERIFY(f.port.commands().isEmpty() || !f.port.commands().contains("%C0"));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(f.dialogs.messages[0].text.startsWith(QStringLiteral("The main window is busy")));
    }

    void withoutFreshPvNothingStarts()
    {
        ValveTestFixture f;
        f.open();
        // Start asks "?C" first and gives up when no fresh PV arrives, sending nothing else.
        f.port.clearAnswers(); // "?C" goes unanswered
        click(f.test->cmdStart);
        QVERIFY(!f.test->running());
        QCOMPARE(f.port.commands(), QList<QByteArray>{"?C"});
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(f.dialogs.messages[0].text.startsWith(QStringLiteral("The test did not start: ")));
        QVERIFY(f.ui().panel.cmdValveTest->isEnabled() && f.ui().panel.cmdRemoteControl->isEnabled());
    }

    // A short custom test runs to its end; the results are saved, read back
    // and opened in the report.
    void finishesSavesAndOpensInReport()
    {
        ValveTestFixture f;
        f.open();
        // The fourth option is the custom test, whose lines give a setpoint in percent and a hold
        // in seconds.
        f.test->optTest[3]->click();
        f.test->txtCustom->setPlainText(QStringLiteral("50 3\n55 2"));
        QSignalSpy ended(f.test, &frmValveTest::testEnded);
        click(f.test->cmdStart);
        for (int i = 0; i < 100 && f.test->running(); ++i)
            f.tick();
        QVERIFY(!f.test->running());
        QCOMPARE(ended.size(), 1);
        QVERIFY(f.dialogs.messages.isEmpty());
        const valvetest::Result &result = f.test->result();
        QVERIFY(!result.aborted);
        QCOMPARE(result.test, QStringLiteral("Custom"));
        // One take-over sample, then 3 s and 2 s at 100 ms a sample: 1 + 30 + 20 = 51.
        QCOMPARE(int(result.samples.size()), 1 + 30 + 20);
        // Only the change from 50 % to 55 % counts as a step.
        QCOMPARE(int(result.steps.size()), 1);
        QCOMPARE(result.steps[0].toPct, 55.0);
        QVERIFY(!result.steps[0].moved); // PV stood at 47.3 %
        QCOMPARE(f.test->tblResults->rowCount(), 1);
        QCOMPARE(f.port.commands().last(), QByteArray("%C1"));
        QCOMPARE(f.test->lblStatus->text(), QStringLiteral("Finished."));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.json"));
        // The save dialog answers with this path.
        f.dialogs.saveAnswers << path;
        click(f.test->cmdSave);
        QFile json(path);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(json.readAll()).object();
        QCOMPARE(o[QStringLiteral("test")].toString(), QStringLiteral("Custom"));
        // The samples go to a file beside the JSON, named after it with ".rec"; read back, they
        // equal the Result's samples.
        QCOMPARE(o[QStringLiteral("samples")].toString(), QStringLiteral("run.rec"));
        QCOMPARE(o[QStringLiteral("settings")].toObject()[QStringLiteral("Setpoints and holds")].toString(),
                 QStringLiteral("50.0 % for 3 s, 55.0 % for 2 s"));
        QCOMPARE(o[QStringLiteral("controller")].toObject()[QStringLiteral("serial")].toString(),
                 QStringLiteral("S123"));
        const auto samples = recordfile::read(dir.filePath(QStringLiteral("run.rec")));
        QVERIFY(samples);
        QCOMPARE(*samples, result.samples);

        // The report opens as a visible top-level window whose title starts with "Report" and
        // names the record file.
        click(f.test->cmdOpenReport);
        QWidget *report = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Report")))
                report = w;
        QVERIFY(report);
        QVERIFY(report->windowTitle().contains(QStringLiteral("run.rec")));
    }
};

// QTEST_MAIN rather than the appless form, since the main window and the valve-test window are
// widgets and need a QApplication.
QTEST_MAIN(tst_ValveTestWindow)
#include "tst_valve_test_window.moc"
