// Nothing moves the valve or changes a setting unseen: remote control takes
// over where the valve stands, Modify and Upload list what they change and
// ask, a write cut by a loss says its outcome is unknown, and "Compare..."
// shows where two parameter sets differ. The real main window on a scripted
// port, with scripted dialogs.
#include "MainWindowFixture.h"
#include "ModalWatch.h"
#include "SampleParameters.h"
#include "TestHelpers.h"
#include "params/ParameterFile.h"
#include "params/frmCompare.h"
#include "params/frmParameters.h"
#include "service/RemoteSetpoint.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The first 58 bytes of sampleParameterSet(), as the controller sends them.
const QByteArray SamplePayload = "2C01D80E3601CE0E0500A00F0F000500FA001400000402091000060019000102"
                                 "6400FF7F0200030004000700080001000000A000140028005000";

// A reply to the "?P" read: the 'P' record mark, the hex payload, then two 'E' characters for each
// byte the block holds beyond the uploaded part. The reply therefore spans the whole block, and
// the carriage return ends the line.
QByteArray blockReply(const QByteArray &payload)
{
    return 'P' + payload + QByteArray(2 * (params::BlockBytes - params::UploadBytes), 'E') + '\r';
}

// Every expected message here carries the title "Settings". Only the text and the icon vary.
ShownMessage settings(const QString &text, MessageIcon icon)
{
    return {text, QStringLiteral("Settings"), icon};
}

// Expected once the controller answers an upload with "OK".
const ShownMessage Success = settings(QStringLiteral("Settings modified successfully"), MessageIcon::Information);
// Expected when the line is lost while the upload still waits for its answer.
const ShownMessage Unknown =
    settings(QStringLiteral("The connection to the controller was lost before it answered. Whether the settings were "
                            "written is not known. Read the parameters again once the controller is connected."),
             MessageIcon::Exclamation);
// Expected when Modify or Upload is pressed with the line down. Also expected when the line dies
// while the list of changes is on screen.
const ShownMessage NotConnected =
    settings(QStringLiteral("The controller is not connected. Nothing was sent."), MessageIcon::Exclamation);
// Expected when the edited values equal the stored set. No question is asked then.
const ShownMessage NoChange = settings(
    QStringLiteral("The settings are the same as in the controller. Nothing was sent."), MessageIcon::Information);

// Used as button indexes for the scripted question answers: Ok is 0 and Cancel is 1.
enum { Ok, Cancel }; // the buttons of the list of changes

} // namespace

// Each test gets a fresh main window on a scripted port from init. Each test drives the modal
// parameter window from inside the watch's action, because click() on the panel button does not
// return while that window is open.
class tst_SafeWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    // Holds the parameter files a test writes and reads. It is recreated in init, so no file
    // outlives its test.
    std::unique_ptr<QTemporaryDir> dir;
    ModalWatch<frmParameters> watch; // looks for the modal parameter window
    // A reference into the watch, so resetting it here resets the flag the watch sets.
    bool &opened = watch.opened;     // it was seen open
    // A reference into the watch: assigning it changes the action the watch runs on the open
    // window.
    std::function<void(frmParameters &)> &onOpen = watch.onOpen;

    // Replaces the default action from init, which only clicks Cancel.
    void whenOpen(std::function<void(frmParameters &)> action) { onOpen = std::move(action); }
    // The name is read as Latin-1 and placed inside this test's temporary directory.
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    // A parameter file of this model saved from the controller `serial`.
    QString saveFile(const char *name, const ParameterSet &set, const QString &serial)
    {
        // The file header takes the fixture's model number and the given serial, with the third
        // field left empty.
        const QString file = path(name);
        // A file that cannot be written aborts the run, since the test would otherwise load a file
        // that is not there.
        if (!params::WriteParameterFile(file, params::BuildFileText(set, {f->data.ModelNo, serial, {}})))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }
    // The controller answers the upload line with `reply` after `delayMs`;
    // the line dies `lossMs` after the upload was written (-1: it does not).
    void answerUpload(const QByteArray &reply, int delayMs, int lossMs = -1)
    {
        // Only commands starting with "*P" (the writes) get this scripted behaviour. The "?P" read
        // keeps its fixed answer from init.
        f->port.onCommand = [this, reply, delayMs, lossMs](int, const QByteArray &command) {
            if (!command.startsWith("*P"))
                return;
            // An empty reply makes the controller stay silent, which models a loss before any
            // answer.
            if (!reply.isEmpty())
                f->port.deliver(reply + '\r', delayMs);
            // The loss timer is tied to the port, so it is dropped with the fixture if the test
            // ends first.
            if (lossMs >= 0)
                QTimer::singleShot(lossMs, &f->port, [this] { f->port.unplug(); });
        };
    }

private slots:
    void init()
    {
        // Every test starts from a new fixture with a device attached. Opening the parameter
        // window then reads the sample block, so each test's commands begin with "?P".
        f = std::make_unique<MainWindowFixture>();
        f->startWithDevice();
        f->port.answer("?P", blockReply(SamplePayload));
        dir = std::make_unique<QTemporaryDir>();
        opened = false;
        // The default action closes the window untouched, which lets tests that only need the read
        // (compareAsFoundWithNow) return from the click.
        onOpen = [](frmParameters &form) { form.cmdCancel->click(); };
        // The watch starts only after the flag and action are set, so it cannot fire with last
        // test's action.
        watch.start();
    }
    void cleanup()
    {
        // The watch stops before the fixture goes, so no action can run against a destroyed
        // window.
        watch.stop();
        f.reset();
    }

    // --- remote control takes over where the valve stands ---

    void remoteControlStartsAtAFreshPV()
    {
        // Both setup commands of the take-over get "OK", so the sequence reaches the setpoint
        // command.
        f->port.answer("%C0", "OK\r");
        f->port.answer("%R1", "OK\r");
        // The remote setpoint starts at 0, so a final 542 can only come from the PV.
        f->remote().RemoteSetpoint = 0;
        // A raw PV of 542 tenths shows as "54.2" and is sent as "%RS0542", four digits with zero
        // padding.
        f->readings().Live.pv.raw = 542;
        f->readings().Sampling.liveRecord(f->clock.nowMs());
        // The PV is 900 ms old, still fresh, so no question is asked.
        f->clock.advance(900); // still under a second old
        click(f->ui().panel.cmdRemoteControl);

        QVERIFY(f->dialogs.questions.isEmpty());
        QCOMPARE(f->ui().dial.txtRSP->text(), QStringLiteral("54.2"));
        QCOMPARE(f->remote().RemoteSetpoint, int16_t(542));
        // The commands go out asynchronously, so the test waits for at least three.
        QTRY_VERIFY(f->port.commands().size() >= 3);
        QCOMPARE(f->port.commands().mid(0, 3), (QList<QByteArray>{"%C0", "%R1", "%RS0542"}));
    }

    // Without a fresh PV the operator is asked before anything is sent.
    void remoteControlWithoutPVAsksFirst_data()
    {
        QTest::addColumn<bool>("everReceived");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<QByteArray>>("sent");
        // "never received" records no PV at all. "stale" records one and lets it age 1001 ms.
        QTest::newRow("never received, Cancel") << false << int(service::TakeOverCancelButton) << QList<QByteArray>{};
        QTest::newRow("stale, Cancel") << true << int(service::TakeOverCancelButton) << QList<QByteArray>{};
        // Starting at the dial sends the dial's 375 as "%RS0375", not the stale PV of 542.
        QTest::newRow("stale, start at the dial")
            << true << int(service::TakeOverStartButton) << QList<QByteArray>{"%C0", "%R1", "%RS0375"};
    }
    void remoteControlWithoutPVAsksFirst()
    {
        QFETCH(bool, everReceived);
        QFETCH(int, answer);
        QFETCH(QList<QByteArray>, sent);
        f->port.answer("%C0", "OK\r");
        f->port.answer("%R1", "OK\r");
        // The dial must show 37.5 before the click, because the question offers that value on its
        // start button.
        f->remote().RemoteSetpoint = 375;
        f->window->UpdateDial();
        if (everReceived) {
            f->readings().Live.pv.raw = 542;
            f->readings().Sampling.liveRecord(f->clock.nowMs());
            // The PV is just over a second old and counts as stale. Without this block no PV was
            // ever received, and the question is asked either way.
            f->clock.advance(1001);
        }
        // The answer is queued before the click, because the scripted dialog takes it while the
        // question is modal.
        f->dialogs.questionAnswers.enqueue(answer);
        click(f->ui().panel.cmdRemoteControl);

        QCOMPARE(f->dialogs.questions.size(), 1);
        const AskedQuestion &asked = f->dialogs.questions.first();
        QCOMPARE(asked.title, QStringLiteral("Remote Control"));
        QCOMPARE(asked.text, service::takeOverQuestion(375));
        QCOMPARE(asked.buttons, (QStringList{"Start at 37.5 %", "Cancel"}));
        // Default and escape are both Cancel, so Enter or Esc never starts remote control.
        QCOMPARE(asked.defaultButton, int(service::TakeOverCancelButton));
        QCOMPARE(asked.escapeButton, int(service::TakeOverCancelButton));
        // Gives queued writes 250 ms to reach the port before they are counted.
        MainWindowFixture::run(250);
        // For the Cancel rows this compares an empty prefix. The check right after proves nothing
        // was sent at all.
        QCOMPARE(f->port.commands().mid(0, sent.size()), sent);
        if (sent.isEmpty()) {
            QVERIFY(f->port.commands().isEmpty());
            // On Cancel the window stays out of remote mode: the caption is unchanged and the
            // other controls stay usable.
            QCOMPARE(f->ui().panel.cmdRemoteControl->text(), QStringLiteral("Remote Control"));
            QVERIFY(f->ui().panel.cmdParameters->isEnabled());
            QVERIFY(f->ui().connection.FrameConnect->isEnabled());
            QVERIFY(f->dialogs.messages.isEmpty());
        }
        // The dial keeps 37.5 in every row; neither answer overwrites it with the PV.
        QCOMPARE(f->ui().dial.txtRSP->text(), QStringLiteral("37.5"));
    }

    // --- Modify and Upload list what they change and ask ---

    void modifyListsTheChangesAndCancelSendsNothing()
    {
        QString asked;
        bool stillOpen = false;
        // These edits give three changes: Coarse Control Up 1.5 to 2, Pressure Low 20 to 25, and
        // SP Fail set to Stay Put.
        whenOpen([&](frmParameters &form) {
            form.txtPara[0]->setText(QStringLiteral("2"));
            form.txtPara[9]->setText(QStringLiteral("25"));
            form.cmbSPFail->setCurrentIndex(0);
            form.cmdModify->click(); // Cancel: the queue of answers is empty
            // After a cancelled Modify the window stays open with the edits. The typed "2" comes
            // back formatted as "2.0".
            stillOpen = form.isVisible() && form.txtPara[0]->text() == QStringLiteral("2.0");
            form.cmdCancel->click();
        });
        click(f->ui().panel.cmdParameters);

        QVERIFY(stillOpen);
        QCOMPARE(f->dialogs.questions.size(), 1);
        QCOMPARE(f->dialogs.questions[0].title, QStringLiteral("Settings"));
        // Each change lists its old value, its new value and its unit, followed by the final
        // question.
        QCOMPARE(f->dialogs.questions[0].text,
                 QStringLiteral("These settings will change in the controller:\n\n"
                                "Coarse Control Up: 1.5 -> 2.0 %\nSP Fail: Up Valve ON -> Stay Put\n"
                                "Pressure Low: 20 -> 25 bar\n\nWrite them?"));
        QCOMPARE(f->dialogs.questions[0].buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(f->dialogs.questions[0].escapeButton, int(Cancel));
        // Cancelling leaves the stored set as it was read.
        QCOMPARE(f->data.ParameterSet, sampleParameterSet());
        MainWindowFixture::run(100);
        // Only the initial read went out, even after 100 ms.
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
    }

    void modifyWithoutChangeSendsNothing()
    {
        bool stillOpen = false;
        whenOpen([&](frmParameters &form) {
            // "1.50" parses to the stored 1.5, so the comparison is by value and not by text.
            form.txtPara[0]->setText(QStringLiteral("1.50")); // the same value, typed again
            form.cmdModify->click();
            stillOpen = form.isVisible();
            form.cmdCancel->click();
        });
        click(f->ui().panel.cmdParameters);

        QVERIFY(stillOpen);
        QCOMPARE(f->dialogs.messages, QList<ShownMessage>{NoChange});
        QVERIFY(f->dialogs.questions.isEmpty());
        MainWindowFixture::run(100);
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
    }

    // A file saved from another controller: the settings are taken, this
    // controller's input calibration is kept unless the operator says not.
    void uploadFromAnotherController_data()
    {
        // Enter picks the default button, so a -1 is queued as answer 0.
        QTest::addColumn<int>("calibrationAnswer"); // -1: Enter, the default button
        QTest::addColumn<bool>("kept");
        QTest::newRow("default keeps the calibration") << -1 << true;
        QTest::newRow("the file's calibration") << 1 << false;
    }
    void uploadFromAnotherController()
    {
        QFETCH(int, calibrationAnswer);
        QFETCH(bool, kept);
        ParameterSet other = sampleParameterSet();
        // Offsets are byte positions in the block; in the hex text they double, for example 2 * 12
        // = 24. Values are little-endian: 900 = 0x0384 becomes "8403", 20 = 0x0014 becomes "1400",
        // 30 = 0x001E becomes "1E00".
        other.SPZero = 900;         // 8403 at offset 0
        other.CoarseControlUp = 20; // 1400 at offset 12
        other.PulseDelay = 30;      // 1E00 at offset 28
        // The serial differs from this controller's "S123", which triggers the calibration
        // question.
        const QString file = saveFile("unit 9.par", other, QStringLiteral("S999"));
        f->dialogs.openAnswers.enqueue(file);
        // Two answers go in order: first the calibration choice, then OK for the list of changes.
        f->dialogs.questionAnswers << (calibrationAnswer < 0 ? 0 : calibrationAnswer) << Ok;
        // The controller answers the upload with "OK" after 20 ms, and no loss follows.
        answerUpload("OK", 20);
        whenOpen([](frmParameters &form) {
            form.cmdLoad->click();
            form.cmdUpdate->click();
        });
        click(f->ui().panel.cmdParameters);

        QCOMPARE(f->dialogs.questions.size(), 2);
        const AskedQuestion &serial = f->dialogs.questions[0];
        QCOMPARE(serial.title, QStringLiteral("Settings"));
        QCOMPARE(serial.text,
                 QStringLiteral("This file was saved from the controller with serial number \"S999\"; "
                                "this controller's serial number is \"S123\".\n\nThe input calibration "
                                "values (SPZero .. LVSpan) belong to each controller. Keep this "
                                "controller's?"));
        QCOMPARE(serial.buttons, (QStringList{"Keep this controller's", "Take the file's", "Cancel"}));
        // Keeping the calibration is the default (0) and Cancel (2) is the escape. A stray Enter
        // therefore never takes another controller's calibration.
        QCOMPARE(serial.defaultButton, 0);
        QCOMPARE(serial.escapeButton, 2);
        // Coarse Control Up 20 is shown as 2.0. The SP Zero line appears first when the file's
        // calibration is taken, since it is the first field in the block.
        const QString pulse = QStringLiteral("Coarse Control Up: 1.5 -> 2.0 %\nPulse Delay: 25 -> 30 x10 ms");
        QCOMPARE(f->dialogs.questions[1].text,
                 QStringLiteral("These settings will change in the controller:\n\n%1%2\n\nWrite them?")
                     .arg(kept ? QString() : QStringLiteral("SP Zero: 300 -> 900\n"), pulse));

        QByteArray expected = SamplePayload;
        if (!kept)
            expected.replace(0, 4, "8403");
        expected.replace(2 * 12, 4, "1400");
        expected.replace(2 * 28, 4, "1E00");
        // Upload writes with "*P2", while Modify (see lossDuringTheUploadWait) writes with "*P1".
        // The whole wire is the read and then the patched payload.
        QCOMPARE(f->port.written(), "?P\r*P2" + expected + '\r');
        QCOMPARE(f->dialogs.messages, QList<ShownMessage>{Success});
        // After the "OK" answer, the stored set takes the value that was written.
        QCOMPARE(f->data.ParameterSet.SPZero, int16_t(kept ? 300 : 900));
    }

    void uploadCancelledSendsNothing_data()
    {
        QTest::addColumn<QList<int>>("answers");
        // Answer 2 cancels at the first question, so only one question is asked.
        QTest::newRow("at the calibration question") << QList<int>{2};
        // Answer 0 keeps the calibration, then Cancel declines the list, so two questions are
        // asked.
        QTest::newRow("at the list of changes") << QList<int>{0, Cancel};
    }
    void uploadCancelledSendsNothing()
    {
        QFETCH(QList<int>, answers);
        ParameterSet other = sampleParameterSet();
        other.CoarseControlUp = 20;
        f->dialogs.openAnswers.enqueue(saveFile("u.par", other, QStringLiteral("S999")));
        for (int answer : answers)
            f->dialogs.questionAnswers.enqueue(answer);
        bool stillOpen = false;
        whenOpen([&](frmParameters &form) {
            form.cmdLoad->click();
            form.cmdUpdate->click();
            // After a cancel the window stays open with Upload still usable, so the operator can
            // retry.
            stillOpen = form.isVisible() && form.cmdUpdate->isEnabled();
            form.cmdCancel->click();
        });
        click(f->ui().panel.cmdParameters);

        QVERIFY(stillOpen);
        // Each queued answer is used by exactly one question, and none is asked beyond them.
        QCOMPARE(f->dialogs.questions.size(), answers.size());
        QCOMPARE(f->data.ParameterSet, sampleParameterSet());
        MainWindowFixture::run(100);
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
    }

    // --- nothing written blind ---

    // The line dies in the upload's wait: before the answer the outcome is
    // unknown; an "OK" that came first is reported as usual.
    void lossDuringTheUploadWait_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<ShownMessage>>("messages");
        // The loss at 150 ms falls after the 20 ms reply, so rows with a reply are answered before
        // the line dies.
        QTest::newRow("before the answer") << QByteArray() << QList<ShownMessage>{Unknown};
        QTest::newRow("after OK") << QByteArray("OK") << QList<ShownMessage>{Success};
        QTest::newRow("after FAIL") << QByteArray("FAIL")
                                    << QList<ShownMessage>{settings(QStringLiteral("Settings modification failed"),
                                                                    MessageIcon::Exclamation)};
    }
    void lossDuringTheUploadWait()
    {
        QFETCH(QByteArray, reply);
        answerUpload(reply, 20, 150);
        // OK confirms the list of changes, so the write goes out.
        f->dialogs.questionAnswers.enqueue(Ok);
        whenOpen([](frmParameters &form) {
            form.txtPara[0]->setText(QStringLiteral("2"));
            form.cmdModify->click();
        });
        QElapsedTimer clock;
        clock.start();
        click(f->ui().panel.cmdParameters);

        QVERIFY(opened);
        QCOMPARE(f->link().state(), SerialLink::State::Lost);
        // The bound checks that the wait ended with the loss rather than running out a longer
        // timeout.
        QVERIFY(clock.elapsed() < 300 + 450); // the wait ended with the line
        QTEST(f->dialogs.messages, "messages");
        // The port saw the read and one write, with no retry.
        QCOMPARE(f->port.commands().size(), 2);
        QVERIFY(f->port.commands()[1].startsWith("*P1"));
    }

    // The parameter window open while the line is down keeps its edits;
    // Modify and Upload say so and send nothing; Save still writes the file.
    void windowOpenDuringALoss()
    {
        ParameterSet other = sampleParameterSet();
        other.PulseDelay = 30;
        // The serial matches "S123", so no calibration question is asked.
        f->dialogs.openAnswers.enqueue(saveFile("same unit.par", other, QStringLiteral("S123")));
        // This answers the save dialog for the Save button.
        f->dialogs.saveAnswers.enqueue(path("saved.par"));
        QList<ShownMessage> afterModify;
        QList<ShownMessage> afterUpload;
        QString kept;
        bool stillOpen = false;
        whenOpen([&](frmParameters &form) {
            form.cmdLoad->click();
            // The test waits until the link reports Lost before pressing any button, so every
            // press sees the line down.
            f->port.unplug();
            QTRY_COMPARE(f->link().state(), SerialLink::State::Lost);
            form.txtPara[0]->setText(QStringLiteral("2.5"));
            form.cmdModify->click();
            afterModify = f->dialogs.messages;
            form.cmdUpdate->click();
            // The slice takes only the messages added by Upload.
            afterUpload = f->dialogs.messages.mid(afterModify.size());
            form.cmdSave->click();
            // The typed value survives both refusals.
            kept = form.txtPara[0]->text();
            stillOpen = form.isVisible();
            form.cmdCancel->click();
        });
        click(f->ui().panel.cmdParameters);

        QVERIFY(stillOpen);
        QCOMPARE(kept, QStringLiteral("2.5"));
        QCOMPARE(afterModify, QList<ShownMessage>{NotConnected});
        QCOMPARE(afterUpload, QList<ShownMessage>{NotConnected});
        QVERIFY(f->dialogs.questions.isEmpty());
        QCOMPARE(f->dialogs.messages.size(), 2);
        // Save writes a file with the controller's model, serial and version in its header while
        // the line is down.
        QCOMPARE(fileContents(path("saved.par")),
                 params::FileContents(params::BuildFileText(sampleParameterSet(),
                                                            {f->data.ModelNo, f->data.SerialNo, f->data.VersionNo})));
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
        QCOMPARE(f->data.ParameterSet, sampleParameterSet());
    }

    // The line dies while the list of changes is shown: OK then sends nothing.
    void lossWhileTheListIsShown()
    {
        f->dialogs.questionAnswers.enqueue(Ok);
        // The hook runs while the list is shown. The line dies between the question and its OK
        // answer.
        f->dialogs.onQuestion = [this](const AskedQuestion &) {
            f->port.unplug();
            QTRY_COMPARE(f->link().state(), SerialLink::State::Lost);
        };
        bool stillOpen = false;
        whenOpen([&](frmParameters &form) {
            form.txtPara[0]->setText(QStringLiteral("2"));
            form.cmdModify->click();
            stillOpen = form.isVisible() && form.txtPara[0]->text() == QStringLiteral("2.0");
            form.cmdCancel->click();
        });
        click(f->ui().panel.cmdParameters);

        QVERIFY(stillOpen);
        QCOMPARE(f->dialogs.questions.size(), 1);
        // OK on a list shown before the loss ends in "not connected" instead of a write.
        QCOMPARE(f->dialogs.messages, QList<ShownMessage>{NotConnected});
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
        QCOMPARE(f->data.ParameterSet, sampleParameterSet());
    }

    // --- Compare... ---

    void compareWithAFileListsTheFieldsThatDiffer()
    {
        ParameterSet other = sampleParameterSet();
        // The file differs from the controller in two fields only.
        other.FineControlUp = 9;
        other.Cout75 = 44;
        f->dialogs.openAnswers.enqueue(saveFile("other.par", other, QStringLiteral("S999")));
        // Answer 0 chooses comparing the controller with a file.
        f->dialogs.questionAnswers.enqueue(0); // the controller and a file
        QStringList shown;
        QStringList all;
        QStringList headers;
        QStringList row;
        whenOpen([&](frmParameters &form) {
            form.cmdCompare->click();
            QVERIFY(form.CompareWindow);
            frmCompare &compare = *form.CompareWindow;
            // By default only the differing fields are listed.
            shown = compare.shownKeys();
            for (int c = 0; c < compare.grdCompare->columnCount(); ++c)
                headers << compare.grdCompare->horizontalHeaderItem(c)->text();
            for (int r = 0; r < compare.grdCompare->rowCount(); ++r) {
                // The row is found by its label in the first column, not by its position.
                if (compare.grdCompare->item(r, 0)->text() == QStringLiteral("Fine Control Up")) {
                    for (int c = 0; c < compare.grdCompare->columnCount(); ++c)
                        row << compare.grdCompare->item(r, c)->text();
                }
            }
            // "Show all" lists every field of the block, so the count must equal BlockFieldCount.
            compare.chkShowAll->click();
            all = compare.shownKeys();
            compare.cmdClose->click();
            form.cmdCancel->click();
        });
        click(f->ui().panel.cmdParameters);

        QCOMPARE(f->dialogs.questions.size(), 1);
        QCOMPARE(f->dialogs.questions[0].title, QStringLiteral("Compare"));
        QCOMPARE(shown, (QStringList{"FineControlUp", "Cout75"}));
        // The file's column is headed by the file name.
        QCOMPARE(headers, (QStringList{"Setting", "Controller", "other.par", "Unit"}));
        // The raw values 5 and 9 are shown as 0.5 and 0.9 with their unit.
        QCOMPARE(row, (QStringList{"Fine Control Up", "0.5", "0.9", "%"}));
        QCOMPARE(all.size(), params::BlockFieldCount);
        // Comparing sends nothing to the controller.
        QCOMPARE(f->port.commands(), QList<QByteArray>{"?P"});
    }

    // The as-found set is the first block read in the run; a later read
    // shows against it.
    void compareAsFoundWithNow()
    {
        // The default action cancels the window. This first read becomes the as-found set.
        click(f->ui().panel.cmdParameters);
        QCOMPARE(f->data.AsFoundParameters, std::optional<ParameterSet>(sampleParameterSet()));

        QByteArray changed = SamplePayload;
        // This changes PulseDelay to 30, at byte 28 and hex position 56.
        changed.replace(2 * 28, 4, "1E00"); // PulseDelay 30
        // The old answer is removed so the second read returns the changed block.
        f->port.clearAnswers();
        f->port.answer("?P", blockReply(changed));
        // Answer 1 chooses comparing as-found with the current read.
        f->dialogs.questionAnswers.enqueue(1); // as found and now
        QStringList shown;
        // This resets the flag so the test can tell that the second opening happened.
        opened = false;
        whenOpen([&](frmParameters &form) {
            form.cmdCompare->click();
            QVERIFY(form.CompareWindow);
            shown = form.CompareWindow->shownKeys();
            form.cmdCancel->click();
        });
        click(f->ui().panel.cmdParameters);

        QVERIFY(opened);
        QCOMPARE(shown, QStringList{"PulseDelay"});
        // A later read leaves the as-found set and its serial untouched.
        QCOMPARE(f->data.AsFoundParameters, std::optional<ParameterSet>(sampleParameterSet()));
        QCOMPARE(f->data.AsFoundSerialNo, QStringLiteral("S123"));
    }

    void compareRefusesAnIncompleteFile()
    {
        // The file holds a model number and SPZero but no SPSpan.
        writeFile(path("part.par"), "\"{'ModelNo': 'DMK--0042', 'SPZero': '1'}\"");
        f->dialogs.openAnswers.enqueue(path("part.par"));
        f->dialogs.questionAnswers.enqueue(0);
        bool noWindow = false;
        whenOpen([&](frmParameters &form) {
            form.cmdCompare->click();
            // A refused compare opens no window, only the message checked below.
            noWindow = !form.CompareWindow;
            form.cmdCancel->click();
        });
        click(f->ui().panel.cmdParameters);

        QVERIFY(noWindow);
        QCOMPARE(f->dialogs.messages,
                 (QList<ShownMessage>{
                     {QStringLiteral("\"%1\" cannot be compared.\nIt has no SPSpan value.").arg(path("part.par")),
                      QStringLiteral("Compare"), MessageIcon::Exclamation}}));
    }
};

// Builds a test executable that runs every private slot of this class.
QTEST_MAIN(tst_SafeWrites)
#include "tst_safe_writes.moc"
