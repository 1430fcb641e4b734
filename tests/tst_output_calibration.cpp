// The output calibration window, driven modally from the main window's
// "Calibrate Output" / "Calibrate Feedback" buttons.
#include "CalOutFixture.h"
#include "MainWindowFixture.h"
#include "TestHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Messages the dialog recorder must have captured after a store command: title "Settings", with an
// information or exclamation icon.
const ShownMessage Success{QStringLiteral("Calibration successful"), QStringLiteral("Settings"),
                           MessageIcon::Information};
const ShownMessage Failure{QStringLiteral("Calibration failed"), QStringLiteral("Settings"), MessageIcon::Exclamation};

// How runInWindow closes the window after its steps; LeftOpen leaves the closing to the steps
// themselves.
enum class Closing { ExitButton, CloseBox, EscapeKey, LeftOpen };

// Opens the window by cmdCalibOut(button) in calibration mode and runs
// `steps` in it while it is modal; the window is then closed as `closing`
// says (and in any case, so that a failed check cannot leave it open).
bool runInWindow(MainWindowFixture &f, int button, const std::function<void(frmCalOut &)> &steps,
                 Closing closing = Closing::ExitButton)
{
    // The output window is opened from calibration mode; a button still reading "Calibrate" means
    // that mode is off, so it is switched on first.
    if (f.ui().panel.cmdCalibrate->text() == QStringLiteral("Calibrate"))
        click(f.ui().panel.cmdCalibrate);
    bool ran = false;
    // Queued before the click because the click opens a modal window and does not return until it
    // closes; the zero timer runs inside that window's event loop.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<frmCalOut *>(QApplication::activeModalWidget());
        // With no frmCalOut modal, ran stays false and the caller's QVERIFY fails instead of the
        // test hanging.
        if (!w)
            return;
        ran = true;
        steps(*w);
        // The steps may already have closed the window.
        if (!w->isVisible())
            return;
        switch (closing) {
        case Closing::ExitButton:
            click(CalOutFixture::ui(*w).cmdExit);
            break;
        case Closing::EscapeKey:
            QTest::keyClick(w, Qt::Key_Escape);
            break;
        case Closing::CloseBox:
        case Closing::LeftOpen:
            break;
        }
        // A last close for CloseBox and LeftOpen, and for the case where the Exit button or Escape
        // left the window open.
        if (w->isVisible())
            w->close(); // the title bar's close box
    });
    // Returns only after the modal window has closed, so everything the window sent is in the
    // port's record when runInWindow returns.
    click(f.ui().calibration.cmdCalibOut[button]);
    return ran;
}

// Keeps only the output and feedback set commands (%QS and %US), dropping the opening and closing
// commands.
QList<QByteArray> stepCommands(const QList<QByteArray> &commands)
{
    QList<QByteArray> steps;
    for (const QByteArray &c : commands)
        if (c.startsWith("%QS") || c.startsWith("%US"))
            steps.append(c);
    return steps;
}

} // namespace

class tst_OutputCalibration : public QObject
{
    Q_OBJECT
private slots:
    void opensInTheChosenMode_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("feedbackMode");
        // clang-format off
        QTest::newRow("Calibrate Output") << 0 << "Calibrate Output" << "50" << false;
        QTest::newRow("Calibrate Feedback") << 1 << "Calibrate Feedback" << "3300" << true;
        // clang-format on
    }
    void opensInTheChosenMode()
    {
        QFETCH(int, button);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(bool, feedbackMode);
        MainWindowFixture f;
        f.startWithDevice();
        QList<QByteArray> sentBeforeOpening{"not opened"};
        QVERIFY(runInWindow(f, button, [&](frmCalOut &w) {
            // Taken while the window is shown, to tell what is sent on opening from what is sent
            // on closing.
            sentBeforeOpening = f.port.commands();
            QCOMPARE(w.windowTitle(), caption);
            // Compared by address: the window must use the very signal object
            // service::outputSignal returns for that mode.
            QCOMPARE(&CalOutFixture::signal(w), &service::outputSignal(feedbackMode));
            QCOMPARE(CalOutFixture::ui(w).txtValue->text(), value);
            QVERIFY(CalOutFixture::ui(w).optCoarse->isChecked());
            QVERIFY(w.isModal());
            QCOMPARE(CalOutFixture::ui(w).Frame1->title(), QStringLiteral("Set Ouput"));
            QCOMPARE(CalOutFixture::ui(w).cmdSetOut[0]->text(), QStringLiteral("0% = 4mA"));
            QCOMPARE(CalOutFixture::ui(w).cmdSetOut[4]->text(), QStringLiteral("100% = 20mA"));
        }));
        // Only "%Q-" has gone out by the time the window is shown; "%Q+" follows when it closes.
        QCOMPARE(sentBeforeOpening, QList<QByteArray>{"%Q-"});
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"%Q-", "%Q+"}));
        // The main window stays in calibration mode.
        QCOMPARE(f.ui().panel.cmdCalibrate->text(), QStringLiteral("Exit Calibrate"));
        QVERIFY(f.ui().calibration.FrameCalib->isEnabled());
    }

    void everyOpeningStartsAfresh()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // The first opening switches to Fine and steps once, so that a leftover value or option
        // would show on the next opening.
        QVERIFY(runInWindow(f, 0, [](frmCalOut &w) {
            CalOutFixture::ui(w).optFine->setChecked(true);
            click(CalOutFixture::ui(w).cmdUp);
        }));
        QString valueOnReopening;
        bool coarseOnReopening = false;
        QVERIFY(runInWindow(f, 0, [&](frmCalOut &w) {
            valueOnReopening = CalOutFixture::ui(w).txtValue->text();
            coarseOnReopening = CalOutFixture::ui(w).optCoarse->isChecked();
        }));
        // The second opening is back at 50 with Coarse checked, not at 60 with Fine.
        QCOMPARE(valueOnReopening, QStringLiteral("50"));
        QVERIFY(coarseOnReopening);
    }

    void stepsSetTheOutputAtOnce_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("lastCommand");
        // The value goes out as two bytes in hex, low byte first: Fine up from 50 gives 60 =
        // 0x003C, sent as "3C00".
        QTest::newRow("Fine up from 50") << 0 << "Fine" << +1 << 1 << 60 << QByteArray("%QS3C00");
        // One Coarse step down from 50 would go below 1 and stops there, sent as "0100".
        QTest::newRow("Coarse down from 50 stops at 1") << 0 << "Coarse" << -1 << 1 << 1 << QByteArray("%QS0100");
        // Minute steps by 1: 51 = 0x0033 gives "3300".
        QTest::newRow("Minute up") << 0 << "Minute" << +1 << 1 << 51 << QByteArray("%QS3300");
        // 4095 = 0x0FFF is sent as "FF0F"; the last of the 41 presses is cut off at that limit.
        QTest::newRow("Coarse up stops at 4095") << 0 << "Coarse" << +1 << 41 << 4095 << QByteArray("%QSFF0F");
        // With coarse feedback steps of 100, 3300 reaches 20000 = 0x4E20 after 167 presses, so the
        // 168th stays there and still sends "204E".
        QTest::newRow("Feedback up stays at 20000") << 1 << "Coarse" << +1 << 168 << 20000 << QByteArray("%US204E");
        // 3300 reaches 1000 = 0x03E8 after 23 steps down, so the 24th press stays at 1000 and
        // sends "E803".
        QTest::newRow("Feedback down stops at 1000") << 1 << "Coarse" << -1 << 24 << 1000 << QByteArray("%USE803");
        // A Fine step is 10 in feedback mode too: 3300 - 10 = 3290 = 0x0CDA gives "DA0C".
        QTest::newRow("Feedback Fine down") << 1 << "Fine" << -1 << 1 << 3290 << QByteArray("%USDA0C");
    }
    void stepsSetTheOutputAtOnce()
    {
        QFETCH(int, button);
        QFETCH(QString, option);
        QFETCH(int, direction);
        QFETCH(int, presses);
        QFETCH(int, value);
        QFETCH(QByteArray, lastCommand);
        MainWindowFixture f;
        f.startWithDevice();
        QString shown;
        int16_t outputValue = 0;
        QVERIFY(runInWindow(f, button, [&](frmCalOut &w) {
            for (QRadioButton *o :
                 {CalOutFixture::ui(w).optCoarse, CalOutFixture::ui(w).optFine, CalOutFixture::ui(w).optMinute})
                if (o->text() == option)
                    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2)); // on its indicator
            for (int i = 0; i < presses; ++i)
                click(direction > 0 ? CalOutFixture::ui(w).cmdUp : CalOutFixture::ui(w).cmdDown);
            shown = CalOutFixture::ui(w).txtValue->text();
            // The value the window holds, read apart from the text box, so the shown text and the
            // stored value are checked separately.
            outputValue = CalOutFixture::outputValue(w);
        }));
        QCOMPARE(outputValue, int16_t(value));
        QCOMPARE(shown, QString::number(value));
        const QList<QByteArray> commands = f.port.commands();
        const QList<QByteArray> steps = stepCommands(commands);
        // Every press sends the full value, at a limit too; no step waits.
        QCOMPARE(steps.size(), presses);
        QCOMPARE(steps.last(), lastCommand);
        // Apart from the steps, only the opening "%Q-" and the closing "%Q+" are sent.
        QCOMPARE(commands.first(), QByteArray("%Q-"));
        QCOMPARE(commands.last(), QByteArray("%Q+"));
        QCOMPARE(commands.size(), presses + 2);
        // Reaching a limit shows no message.
        QVERIFY(f.dialogs.messages.isEmpty());
        // Each command goes to the port followed by a carriage return.
        QVERIFY(f.port.written().contains(lastCommand + '\r'));
    }

    void typedValueIsNeverRead()
    {
        MainWindowFixture f;
        f.startWithDevice();
        QVERIFY(runInWindow(f, 0, [](frmCalOut &w) {
            // The text typed into the value box must not change the value the steps start from.
            QTest::keyClicks(CalOutFixture::ui(w).txtValue, QStringLiteral("999"));
            CalOutFixture::ui(w).optFine->setChecked(true);
            click(CalOutFixture::ui(w).cmdUp);
        }));
        // The step starts from 50, not from the typed 999: 60 is sent as "3C00".
        QCOMPARE(stepCommands(f.port.commands()), QList<QByteArray>{"%QS3C00"});
    }

    void storeButtonsSendAndReport_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("point");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<ShownMessage>>("messages");
        // clang-format off
        QTest::newRow("0% = 4mA, OK") << 0 << 0 << QByteArray("OK\r") << QByteArray("%Q03200\r")
                                      << QList<ShownMessage>{Success};
        QTest::newRow("Output 50% = 12mA, FAIL") << 0 << 2 << QByteArray("FAIL\r") << QByteArray("%Q23200\r")
                                                 << QList<ShownMessage>{Failure};
        QTest::newRow("Feedback 100% = 20mA, OK") << 1 << 4 << QByteArray("OK\r") << QByteArray("%U4E40C\r")
                                                  << QList<ShownMessage>{Success};
        // With no answer set up, the store gets no reply and no message is shown.
        QTest::newRow("Feedback 25% = 8mA, no answer") << 1 << 1 << QByteArray() << QByteArray("%U1E40C\r")
                                                       << QList<ShownMessage>{};
        // clang-format on
    }
    void storeButtonsSendAndReport()
    {
        QFETCH(int, button);
        QFETCH(int, point);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, line);
        MainWindowFixture f;
        f.startWithDevice();
        if (!reply.isEmpty())
            f.port.answer(line.chopped(1), reply);
        QByteArray sentByStore;
        QString valueAfter;
        QVERIFY(runInWindow(f, button, [&](frmCalOut &w) {
            // Cleared so that only the bytes the store button writes are captured, not the "%Q-"
            // sent on opening.
            f.port.clearWrites();
            click(CalOutFixture::ui(w).cmdSetOut[point]);
            sentByStore = f.port.written();
            valueAfter = CalOutFixture::ui(w).txtValue->text();
        }));
        QCOMPARE(sentByStore, line);
        // 8 bytes: "%Q" or "%U", the point digit, four hex digits and the CR.
        QCOMPARE(sentByStore.size(), 8);
        QTEST(f.dialogs.messages, "messages");
        // Storing does not change the value the window shows.
        QCOMPARE(valueAfter, button == 0 ? QStringLiteral("50") : QStringLiteral("3300"));
        // The link keeps the last line it sent, carriage return included.
        QCOMPARE(f.linkInside().TxCommand, QString::fromLatin1(line));
    }

    void closingGivesTheOutputBackOnce_data()
    {
        QTest::addColumn<int>("closing");
        QTest::newRow("Exit") << int(Closing::ExitButton);
        QTest::newRow("close box") << int(Closing::CloseBox);
        QTest::newRow("Escape") << int(Closing::EscapeKey);
    }
    void closingGivesTheOutputBackOnce()
    {
        QFETCH(int, closing);
        MainWindowFixture f;
        f.startWithDevice();
        QVERIFY(runInWindow(
            f, 1, [](frmCalOut &w) { click(CalOutFixture::ui(w).cmdDown); }, Closing(closing)));
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"%Q-", "%US800C", "%Q+"}));
        // Waits long enough for a delayed second "%Q+" to turn up if closing sent one twice.
        QTest::qWait(250);
        QCOMPARE(f.port.commands().count("%Q+"), 1);
        // Every way of closing must leave no modal window behind.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void closingDuringAStoreStillReportsItsAnswer()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("%Q03200", "OK\r");
        QVERIFY(runInWindow(
            f, 0,
            [](frmCalOut &w) {
                // Fires while the store below waits for its reply, so the window is closed in the
                // middle of the store.
                QTimer::singleShot(60, &w, [&w] { w.close(); });
                click(CalOutFixture::ui(w).cmdSetOut[0]);
            },
            Closing::LeftOpen));
        // The output is given back only after the store command's wait.
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"%Q-", "%Q03200", "%Q+"}));
        // The answer that arrives after the close is still reported.
        QCOMPARE(f.dialogs.messages, QList<ShownMessage>{Success});
    }

    void nothingElseIsSentWhileAStoreWaits()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("%Q03200", "FAIL\r");
        // A set command's "OK" would otherwise be taken for the store's answer.
        f.port.answer("%QS3300", "OK\r");
        int16_t valueAfter = 0;
        QVERIFY(runInWindow(f, 0, [&](frmCalOut &w) {
            CalOutFixture::ui(w).optMinute->setChecked(true);
            // These clicks come during the store's wait; neither may send anything or change the
            // value.
            QTimer::singleShot(60, &w, [&w] {
                click(CalOutFixture::ui(w).cmdUp);
                click(CalOutFixture::ui(w).cmdSetOut[1]);
            });
            click(CalOutFixture::ui(w).cmdSetOut[0]);
            // Read after the store returns: still 50, so the Minute step clicked during the wait
            // was not applied.
            valueAfter = CalOutFixture::outputValue(w);
        }));
        QCOMPARE(f.port.commands(), (QList<QByteArray>{"%Q-", "%Q03200", "%Q+"}));
        QCOMPARE(f.dialogs.messages, QList<ShownMessage>{Failure});
        // The FAIL answer is credited to the store and the "OK" set up for "%QS3300" is never
        // asked for.
        QCOMPARE(valueAfter, int16_t(50));
    }

    void notOpenedWhileACalibrationWaits()
    {
        MainWindowFixture f;
        f.startWithDevice();
        click(f.ui().panel.cmdCalibrate);
        // Tries to open the output window 60 ms into the calibration's wait for its answer.
        QTimer::singleShot(60, [&] { click(f.ui().calibration.cmdCalibOut[0]); });
        // Should it open after all, close it so that the test can end.
        QTimer::singleShot(120, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        // Starts a calibration, which sends "#A" and waits for its answer while the timers fire.
        click(f.ui().calibration.cmdCalib[0]);
        QTest::qWait(100);
        // No "%Q-" was sent, so the output window never opened while the calibration waited.
        QCOMPARE(f.port.commands(), QList<QByteArray>{"#A"});
    }
};

// QTEST_MAIN creates the QApplication these widget tests need.
QTEST_MAIN(tst_OutputCalibration)
#include "tst_output_calibration.moc"
