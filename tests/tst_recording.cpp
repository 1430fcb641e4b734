// Recording on the main window: REC / STOP RC with the save, PAUSE / RESUME,
// the sample counter and the blinking marker, against a scripted port and
// scripted dialogs.
#include "MainWindowFixture.h"
#include "TestHelpers.h"
#include "platform/Timer.h"
#include "recording/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A live record with SP and PV in tenths of a percent.
QByteArray liveRecord(int sp, int pv)
{
    // %5d pads each field to five characters, and the third field is SP - PV. For example, (123,
    // 450) gives "C  123,  450, -327,10\r", which the window reads as 12.3 and 45.0.
    return QString::asprintf("C%5d,%5d,%5d,10\r", sp, pv, sp - pv).toLatin1();
}

} // namespace

class tst_Recording : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    // A fresh folder is made for each test, so saved files from one test never meet another's.
    std::unique_ptr<QTemporaryDir> dir;

    frmMain &w() { return *f->window; }
    MainControls &ui() { return f->ui(); }
    // One live record, then one tick of the sample clock.
    void receive(int sp, int pv)
    {
        // The event loop runs between delivery and the sample tick, so the tick records the values
        // from this record rather than the previous ones.
        f->port.deliver(liveRecord(sp, pv));
        MainWindowFixture::run(15);
        f->sample();
    }
    // Records two samples; returns a path in the test folder for saving.
    QString recordTo(const char *name)
    {
        // The two samples stored are (10, 10.1) and (20, 20.2), as the saved files in later tests
        // show.
        ui().trend.cmdRecord->click();
        receive(100, 101);
        receive(200, 202);
        return dir->filePath(QLatin1String(name));
    }

private slots:
    // Each test gets a new window, already started with a device, and an empty folder. cleanup
    // destroys the window before the folder.
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        f->startWithDevice();
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        f.reset();
        dir.reset();
    }

    void recordsAndSavesOnStop()
    {
        QVERIFY(ui().trend.lblHistory->isHidden());
        ui().trend.cmdRecord->click();
        QCOMPARE(ui().trend.cmdRecord->text(), QStringLiteral("STOP RC"));
        QVERIFY(f->recorder().Recording);
        QVERIFY(!ui().trend.lblHistory->isHidden());

        receive(123, 450);
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("00001"));
        receive(124, 451);
        receive(125, 0);
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("00003"));
        // Index 1 is the second sample. Its raw 124 and 451 tenths become 12.4 and 45.1.
        QCOMPARE(f->data.RecordBuffer[1], (RecordSample{12.4f, 45.1f}));

        // The name has a space and no extension. The file must appear under exactly this path.
        const QString path = dir->filePath(QStringLiteral("valve run")); // used exactly as chosen
        f->dialogs.saveAnswers.enqueue(path);
        ui().trend.cmdRecord->click();
        QCOMPARE(ui().trend.cmdRecord->text(), QStringLiteral("REC"));
        QVERIFY(!f->recorder().Recording);
        QVERIFY(ui().trend.lblHistory->isHidden());
        QCOMPARE(f->dialogs.saveDialogsShown, 1);
        // 125 and 0 tenths are written as "12.5,0", since the writer drops a trailing ".0".
        QCOMPARE(fileContents(path), QByteArray("3\r\n12.3,45\r\n12.4,45.1\r\n12.5,0\r\n"));
        QVERIFY(f->dialogs.messages.isEmpty());

        receive(200, 200); // no longer recording
        // Stopping and saving does not clear the buffer. The count stays 3, and samples arriving
        // after the stop are not added.
        QCOMPARE(f->data.RecordCount, 3);
    }

    // REC followed at once by STOP RC, with no sample in between, still saves a file holding only
    // the count "0".
    void stopAtOnceSavesAnEmptyRecording()
    {
        const QString path = dir->filePath(QStringLiteral("empty.txt"));
        f->dialogs.saveAnswers.enqueue(path);
        ui().trend.cmdRecord->click();
        ui().trend.cmdRecord->click();
        QCOMPARE(fileContents(path), QByteArray("0\r\n"));
    }

    void pauseHoldsTheRecording()
    {
        ui().trend.cmdRecord->click();
        receive(100, 100);
        ui().trend.cmdPause->click();
        QCOMPARE(ui().trend.cmdPause->text(), QStringLiteral("RESUME"));
        QVERIFY(f->recorder().Paused);
        QVERIFY(!ui().trend.lblPause->isHidden());

        receive(555, 444);
        // While paused, samples are not stored and the counter stays at 1.
        QCOMPARE(f->data.RecordCount, 1);
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("00001"));
        QCOMPARE(f->readings().Live.sp.raw, int16_t(555)); // the live values still follow

        ui().trend.cmdPause->click();
        QCOMPARE(ui().trend.cmdPause->text(), QStringLiteral("PAUSE"));
        QVERIFY(!f->recorder().Paused);
        QVERIFY(ui().trend.lblPause->isHidden());
        receive(300, 200);
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("00002"));
        QCOMPARE(f->data.RecordBuffer[1], (RecordSample{30.0f, 20.0f}));
    }

    // PAUSE toggles even when nothing is recording, and no sample is stored either way.
    void pauseWorksWithoutRecording()
    {
        ui().trend.cmdPause->click();
        QVERIFY(f->recorder().Paused);
        receive(100, 100);
        ui().trend.cmdPause->click();
        QVERIFY(!f->recorder().Paused);
        QCOMPARE(f->data.RecordCount, 0);
    }

    // A cancelled save keeps the recording; before the next REC replaces it,
    // it is offered again. The new one shows the last count until its first sample.
    void cancelledSaveIsOfferedAgainBeforeANewRecording()
    {
        ui().trend.cmdRecord->click();
        receive(100, 100);
        receive(110, 100);
        ui().trend.cmdRecord->click(); // no answer queued: the dialog is cancelled
        QCOMPARE(f->dialogs.saveDialogsShown, 1);
        QVERIFY(f->dialogs.messages.isEmpty());
        QCOMPARE(f->data.RecordCount, 2);

        ui().trend.cmdRecord->click(); // asked, and cancelled: nothing starts
        // The question comes before anything else. Since no choice is queued, it is answered as
        // cancel and the old recording stays.
        QCOMPARE(f->dialogs.saveQuestions.size(), 1);
        QCOMPARE(f->dialogs.saveQuestions[0].title, QStringLiteral("Recording"));
        QCOMPARE(ui().trend.cmdRecord->text(), QStringLiteral("REC"));
        QCOMPARE(f->data.RecordCount, 2);

        const QString path = dir->filePath(QStringLiteral("kept.txt"));
        f->dialogs.saveChoices.enqueue(SaveChoice::Save);
        f->dialogs.saveAnswers.enqueue(path);
        ui().trend.cmdRecord->click(); // saved, then the new recording starts
        // The samples (100,100) and (110,100) in tenths are saved as 10,10 and 11,10.
        QCOMPARE(fileContents(path), QByteArray("2\r\n10,10\r\n11,10\r\n"));
        QCOMPARE(ui().trend.cmdRecord->text(), QStringLiteral("STOP RC"));
        // The new recording starts empty, yet the counter keeps showing the previous "00002" until
        // the first new sample replaces it with "00001".
        QCOMPARE(f->data.RecordCount, 0);
        QVERIFY(!ui().trend.lblHistory->isHidden());
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("00002"));
        receive(777, 700);
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("00001"));
        QCOMPARE(f->data.RecordBuffer[0], (RecordSample{77.7f, 70.0f}));
    }

    // The path from recordTo is never used. The first STOP RC is cancelled, and Discard then lets
    // the new recording start with no save dialog.
    void discardedRecordingMakesWayWithoutSaving()
    {
        recordTo("unused");
        ui().trend.cmdRecord->click(); // cancelled
        f->dialogs.saveChoices.enqueue(SaveChoice::Discard);
        ui().trend.cmdRecord->click();
        // The only save dialog shown so far is the one that was cancelled. Choosing Discard opens
        // none.
        QCOMPARE(f->dialogs.saveDialogsShown, 1);
        QCOMPARE(ui().trend.cmdRecord->text(), QStringLiteral("STOP RC"));
        // A saved recording is not asked about again.
        f->dialogs.saveAnswers.enqueue(dir->filePath(QStringLiteral("second.txt")));
        receive(300, 300);
        ui().trend.cmdRecord->click();
        ui().trend.cmdRecord->click();
        // The second recording was saved on STOP RC, so the following REC starts without asking.
        // The one question counted is still the earlier one.
        QCOMPARE(f->dialogs.saveQuestions.size(), 1);
        QCOMPARE(ui().trend.cmdRecord->text(), QStringLiteral("STOP RC"));
    }

    // A save that fails says why and offers the dialog again, as long as the
    // operator keeps choosing names; the samples stay until one works.
    void failedSaveIsReportedAndAskedAgain_data()
    {
        // Each target fails in a different way. There is a missing folder, a path below a regular
        // file, the test folder itself (given by an empty target), and a file in /proc.
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << QStringLiteral("missing folder/run.txt");
        QTest::newRow("under a file") << QStringLiteral("plain/run.txt");
        QTest::newRow("a directory") << QString();
        QTest::newRow("in /proc") << QStringLiteral("/proc/velmora-run.txt");
    }
    void failedSaveIsReportedAndAskedAgain()
    {
        QFETCH(QString, target);
        QFile plain(dir->filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // An empty target becomes the test folder's path, an absolute target is used as it stands,
        // and a relative target is placed inside the test folder.
        const QString bad = target.isEmpty() ? dir->path() : target.startsWith(u'/') ? target : dir->filePath(target);
        const QString good = recordTo("good.txt");
        // Two bad answers and then a good one should give three dialogs and two error messages,
        // and the third save should succeed.
        f->dialogs.saveAnswers.enqueue(bad);
        f->dialogs.saveAnswers.enqueue(bad);
        f->dialogs.saveAnswers.enqueue(good);
        ui().trend.cmdRecord->click();
        QCOMPARE(f->dialogs.saveDialogsShown, 3);
        QCOMPARE(f->dialogs.messages.size(), 2);
        const ShownMessage shown = f->dialogs.messages.first();
        QCOMPARE(shown.title, QStringLiteral("Recording"));
        QCOMPARE(shown.icon, MessageIcon::Exclamation);
        QVERIFY2(shown.text.contains(QLatin1Char('"') + bad + QLatin1Char('"')), qPrintable(shown.text));
        // The second line of the message must hold more than three characters of the system's
        // reason.
        QVERIFY2(shown.text.split(u'\n').value(1).size() > 3, qPrintable(shown.text)); // the system's reason
        QCOMPARE(fileContents(good), QByteArray("2\r\n10,10.1\r\n20,20.2\r\n"));
        QCOMPARE(ui().trend.cmdRecord->text(), QStringLiteral("REC"));
    }

    // Failing, then cancelling: the recording can still be saved later.
    void failedThenCancelledSaveKeepsTheSamples()
    {
        // The failed save is followed by a second dialog with no answer queued, which cancels it.
        // That leaves the recording stopped and still unsaved.
        recordTo("unused");
        f->dialogs.saveAnswers.enqueue(dir->filePath(QStringLiteral("missing/run.txt")));
        ui().trend.cmdRecord->click();
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.saveDialogsShown, 2);

        const QString path = dir->filePath(QStringLiteral("later.txt"));
        f->dialogs.saveChoices.enqueue(SaveChoice::Save);
        f->dialogs.saveAnswers.enqueue(path);
        // Closing asks about the unsaved recording. Save with a queued name writes the file, and
        // close returns true.
        QVERIFY(w().close());
        QCOMPARE(fileContents(path), QByteArray("2\r\n10,10.1\r\n20,20.2\r\n"));
    }

    // Closing the main window asks about a recording not yet saved.
    void closingAsksAboutAnUnsavedRecording_data()
    {
        // Each row covers one choice, made either while still recording or after a cancelled stop.
        // saveName says whether a file name is queued for the save dialog. closes and saved give
        // the expected results.
        QTest::addColumn<bool>("stillRecording");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("saveName");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        for (const bool recording : {true, false}) {
            const char *mode = recording ? "recording, " : "stopped, ";
            QTest::addRow("%scancel", mode) << recording << int(SaveChoice::Cancel) << false << false << false;
            QTest::addRow("%sdiscard", mode) << recording << int(SaveChoice::Discard) << false << true << false;
            QTest::addRow("%ssave", mode) << recording << int(SaveChoice::Save) << true << true << true;
            // Choosing Save but cancelling the file dialog keeps the window open, as Cancel does.
            QTest::addRow("%ssave, dialog cancelled", mode)
                << recording << int(SaveChoice::Save) << false << false << false;
        }
    }
    void closingAsksAboutAnUnsavedRecording()
    {
        QFETCH(bool, stillRecording);
        QFETCH(int, choice);
        QFETCH(bool, saveName);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        const QString path = recordTo("closing.txt");
        // Stopping with the dialog cancelled leaves the recording stopped but unsaved.
        if (!stillRecording)
            ui().trend.cmdRecord->click(); // save dialog cancelled
        f->dialogs.saveChoices.enqueue(SaveChoice(choice));
        if (saveName)
            f->dialogs.saveAnswers.enqueue(path);
        QCOMPARE(w().close(), closes);
        QCOMPARE(f->dialogs.saveQuestions.size(), 1);
        QVERIFY(f->dialogs.saveQuestions[0].text.contains(QStringLiteral("not been saved")));
        QCOMPARE(QFile::exists(path), saved);
        QCOMPARE(w().isVisible(), !closes);
        // Whatever the choice, closing leaves both samples in the buffer.
        QCOMPARE(f->data.RecordCount, 2);
        if (choice == int(SaveChoice::Cancel))
            QCOMPARE(f->recorder().Recording, stillRecording); // as if nothing had been pressed
    }

    // Three separate windows close without any question: one that never recorded, one recording
    // but with no sample yet, and one whose recording was saved.
    void closingWithNothingUnsavedAsksNothing()
    {
        QVERIFY(w().close());

        f = std::make_unique<MainWindowFixture>();
        f->startWithDevice();
        ui().trend.cmdRecord->click(); // recording, but no sample yet
        QVERIFY(w().close());

        f = std::make_unique<MainWindowFixture>();
        f->startWithDevice();
        f->dialogs.saveAnswers.enqueue(recordTo("saved.txt"));
        ui().trend.cmdRecord->click();
        QVERIFY(w().close());
        QVERIFY(f->dialogs.saveQuestions.isEmpty());
    }

    // At 75,001 samples the recording stops growing, the counter stops with
    // it, and "FULL" stands lit instead of the blinking "REC".
    void fullRecordingSaysSo()
    {
        ui().trend.cmdRecord->click();
        // 74,999 plus one sample gives 75000, still shown as REC. The next sample reaches
        // RecordCapacity, 75001, and turns the marker into FULL.
        f->data.RecordCount = RecordCapacity - 2; // as if 74,999 samples had come
        receive(100, 101);
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("75000"));
        QCOMPARE(ui().trend.lblRec->text(), QStringLiteral("REC"));
        receive(200, 202);
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("75001"));
        QCOMPARE(ui().trend.lblRec->text(), QStringLiteral("FULL"));
        QVERIFY(!ui().trend.lblRec->isHidden());
        receive(300, 303);
        receive(400, 404);
        QCOMPARE(ui().trend.lblHistory->text(), QStringLiteral("75001"));
        QCOMPARE(f->data.RecordCount, RecordCapacity);
        // Samples after the buffer is full are dropped, so the last stored sample stays (20, 20.2)
        // from 200 and 202 tenths.
        QCOMPARE(f->data.RecordBuffer.back(), (RecordSample{20.0f, 20.2f}));
        for (int i = 0; i < 3; ++i) { // no longer blinks
            w().tmrRecLabel_Timer();
            QVERIFY(!ui().trend.lblRec->isHidden());
            QCOMPARE(ui().trend.lblRec->text(), QStringLiteral("FULL"));
        }
        // FULL is shown in red, while REC is shown in green later in this test.
        QCOMPARE(ui().trend.lblRec->palette().color(QPalette::WindowText), QColor(255, 64, 64));

        const QString path = dir->filePath(QStringLiteral("full.txt"));
        f->dialogs.saveAnswers.enqueue(path);
        ui().trend.cmdRecord->click();
        // After STOP RC, one tick of the marker timer hides the marker.
        w().tmrRecLabel_Timer();
        QVERIFY(ui().trend.lblRec->isHidden());
        // The saved full recording is read back through recordfile::read. This shows the writer's
        // output stays within the reader's limit.
        const std::optional<std::vector<RecordSample>> back = recordfile::read(path);
        QVERIFY(back);
        QCOMPARE(back->size(), size_t(RecordCapacity));
        QCOMPARE(back->back(), (RecordSample{20.0f, 20.2f}));

        // The next recording blinks "REC" again.
        ui().trend.cmdRecord->click();
        QCOMPARE(ui().trend.lblRec->text(), QStringLiteral("REC"));
        QCOMPARE(ui().trend.lblRec->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    }

    void recMarkerBlinksWhileRecording()
    {
        // Without a recording, a tick leaves the marker hidden. While recording, each tick flips
        // it between shown and hidden.
        w().tmrRecLabel_Timer();
        QVERIFY(ui().trend.lblRec->isHidden());

        ui().trend.cmdRecord->click();
        w().tmrRecLabel_Timer();
        QVERIFY(!ui().trend.lblRec->isHidden());
        w().tmrRecLabel_Timer();
        QVERIFY(ui().trend.lblRec->isHidden());
        ui().trend.cmdPause->click(); // blinks on while paused
        w().tmrRecLabel_Timer();
        QVERIFY(!ui().trend.lblRec->isHidden());

        // After stopping, the next tick hides the marker again.
        ui().trend.cmdRecord->click();
        w().tmrRecLabel_Timer();
        QVERIFY(ui().trend.lblRec->isHidden());
    }

    void recMarkerFollowsItsTimer()
    {
        // The real timer is checked here rather than calling the slot directly. Waiting up to 1500
        // for each state allows for the marker being both shown and hidden by the 500 interval on
        // its own.
        QCOMPARE(ui().timers.tmrRecLabel->interval(), 500);
        QVERIFY(ui().timers.tmrRecLabel->isEnabled());
        ui().trend.cmdRecord->click();
        QTRY_VERIFY_WITH_TIMEOUT(!ui().trend.lblRec->isHidden(), 1500);
        QTRY_VERIFY_WITH_TIMEOUT(ui().trend.lblRec->isHidden(), 1500);
    }

    // STOP RC proposes the serial number and the time the recording started,
    // in the current folder at first and then in the folder last used; the
    // report's open dialog starts there too.
    void stopProposesSerialNumberAndStartingTime()
    {
        const auto stem = [](const QDateTime &when) {
            // The proposed name joins a fixed prefix with the start time to the minute, plus
            // ".rec".
            return QStringLiteral("S123_") + when.toString(u"yyyy-MM-dd_HHmm");
        };
        // The clock is read on both sides of REC. If a minute ends between the two readings, a
        // name built from either time is still accepted.
        const QDateTime before = QDateTime::currentDateTime();
        ui().trend.cmdRecord->click();
        const QDateTime after = QDateTime::currentDateTime();
        receive(100, 101);
        f->dialogs.saveAnswers.enqueue(dir->filePath(QStringLiteral("first")));
        ui().trend.cmdRecord->click();
        const QFileInfo proposed(f->dialogs.saveProposals.value(0));
        // The first proposal is placed in the process's current directory.
        QCOMPARE(proposed.path(), QDir::currentPath());
        QVERIFY2(proposed.fileName() == stem(before) + QStringLiteral(".rec")
                     || proposed.fileName() == stem(after) + QStringLiteral(".rec"),
                 qPrintable(proposed.fileName()));
        // The answer "first" is used as typed, without ".rec" added.
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("first")))); // the name as typed

        ui().trend.cmdRecord->click();
        ui().trend.cmdRecord->click(); // cancelled
        // The next proposal is placed in the folder used for the previous save.
        QCOMPARE(QFileInfo(f->dialogs.saveProposals.value(1)).path(), dir->path());
        ui().panel.cmdReport->click(); // cancelled
        // The report's open dialog starts in that same folder, and no other folder is recorded.
        QCOMPARE(f->dialogs.openFolders, QStringList{dir->path()});
    }
};

QTEST_MAIN(tst_Recording)
#include "tst_recording.moc"
