// The journal of a running recording on the main window: written every
// second, removed when the recording is saved or discarded, a failure said
// once; and at start, a journal left behind offered to be saved or discarded.
#include "FileSizeLimit.h"
#include "MainWindowFixture.h"
#include "TestHelpers.h"
#include "platform/Timer.h"
#include "recording/JournalFile.h"
#include "recording/RecordFile.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using Samples = std::vector<RecordSample>;

namespace {

QByteArray liveRecord(int sp, int pv)
{
    return QString::asprintf("C%5d,%5d,%5d,10\r", sp, pv, sp - pv).toLatin1();
}

const QDateTime Started(QDate(2026, 12, 13), QTime(10, 15, 7));
const Samples ThreeSamples{{12.3f, 45.0f}, {12.4f, 45.1f}, {12.5f, 0.0f}};

} // namespace

class tst_RecordingJournal : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindowFixture> f;

    QString folder() const { return dir->filePath(QStringLiteral("state/velmora")); }
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    MainControls &ui() { return f->ui(); }
    QStringList journals() const
    {
        return QDir(folder()).entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name);
    }
    // The samples in the one journal there is.
    Samples journalled() const
    {
        const QStringList names = journals();
        if (names.size() != 1)
            return Samples(size_t(1000000));
        const auto contents = journal::decode(fileContents(QDir(folder()).filePath(names[0])));
        return contents ? contents->samples : Samples(size_t(1000000));
    }
    void receive(int sp, int pv)
    {
        f->port.deliver(liveRecord(sp, pv));
        MainWindowFixture::run(15);
        f->sample();
    }
    // A new window that journals into folder(), started with the controller.
    void start()
    {
        f = std::make_unique<MainWindowFixture>();
        f->window->setJournalFolder(folder());
        f->startWithDevice();
    }
    // A journal as a run that died while recording leaves it.
    void leave(const journal::Header &header, const Samples &samples)
    {
        journal::Writer writer;
        QVERIFY(writer.create(folder(), header));
        QVERIFY(writer.append(samples));
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        start();
    }
    void cleanup()
    {
        f.reset();
        dir.reset();
    }

    // Made at REC, filled every second, and whatever came last is in it
    // before the save dialog opens.
    void aRecordingIsJournalledEverySecond()
    {
        QVERIFY(journals().isEmpty());
        const QDateTime before = QDateTime::currentDateTime();
        click(ui().trend.cmdRecord);
        QCOMPARE(journals().size(), 1);
        const auto header = journal::decode(fileContents(QDir(folder()).filePath(journals()[0])))->header;
        QCOMPARE(header.serialNo, QStringLiteral("S123"));
        QVERIFY(header.started.secsTo(before) <= 1 && before.secsTo(header.started) <= 1);
        QCOMPARE(ui().timers.tmrJournal->interval(), 1000);
        QVERIFY(ui().timers.tmrJournal->isEnabled());

        receive(100, 101);
        receive(200, 202);
        QCOMPARE(journalled(), Samples{});
        f->window->tmrJournal_Timer();
        QCOMPARE(journalled(), (Samples{{10.0f, 10.1f}, {20.0f, 20.2f}}));
        receive(300, 303);
        f->window->tmrJournal_Timer();
        f->window->tmrJournal_Timer(); // nothing new: nothing written
        QCOMPARE(journalled().size(), size_t(3));

        receive(400, 404);
        click(ui().trend.cmdRecord); // save dialog cancelled: the recording stays, and its journal
        QVERIFY(!ui().timers.tmrJournal->isEnabled());
        QCOMPARE(journalled().size(), size_t(4));
        QCOMPARE(journalled().back(), (RecordSample{40.0f, 40.4f}));
    }

    // Saved or discarded, a recording leaves no journal; a new one has its own.
    void savingOrDiscardingRemovesTheJournal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("STOP RC, saved") << QStringLiteral("stop");
        QTest::newRow("closing while recording, saved") << QStringLiteral("close, save");
        QTest::newRow("closing while recording, discarded") << QStringLiteral("close, discard");
        QTest::newRow("a new REC after a cancelled save, discarded") << QStringLiteral("rec, discard");
        QTest::newRow("a new REC after a cancelled save, saved") << QStringLiteral("rec, save");
    }
    void savingOrDiscardingRemovesTheJournal()
    {
        QFETCH(QString, how);
        click(ui().trend.cmdRecord);
        receive(100, 101);
        const QString first = journals().value(0);
        const QString file = path("run.rec");
        const auto answer = [&] {
            if (how.endsWith(QLatin1String("save"))) {
                f->dialogs.saveChoices.enqueue(SaveChoice::Save);
                f->dialogs.saveAnswers.enqueue(file);
            } else if (how.endsWith(QLatin1String("discard"))) {
                f->dialogs.saveChoices.enqueue(SaveChoice::Discard);
            }
        };
        if (how == QLatin1String("stop")) {
            f->dialogs.saveAnswers.enqueue(file);
            click(ui().trend.cmdRecord);
        } else if (how.startsWith(QLatin1String("close"))) {
            answer();
            QVERIFY(f->window->close());
        } else {
            click(ui().trend.cmdRecord); // cancelled
            QCOMPARE(journals(), QStringList{first});
            answer();
            click(ui().trend.cmdRecord);
        }
        QCOMPARE(QFile::exists(file), how.endsWith(QLatin1String("save")) || how == QLatin1String("stop"));
        QVERIFY(!journals().contains(first));
        QCOMPARE(journals().size(), how.startsWith(QLatin1String("rec")) ? 1 : 0);
    }

    // A recording with nothing in it leaves nothing behind either.
    void anEmptyRecordingLeavesNoJournal()
    {
        click(ui().trend.cmdRecord);
        click(ui().trend.cmdRecord); // cancelled, no sample
        QCOMPARE(journals().size(), 1);
        QVERIFY(f->window->close());
        QVERIFY(journals().isEmpty());
        QVERIFY(f->dialogs.saveQuestions.isEmpty());
    }

    // The loss ends the recording: the last samples are journalled at once.
    void theLossWritesTheLastSamples()
    {
        click(ui().trend.cmdRecord);
        receive(100, 101);
        receive(200, 202);
        f->port.unplug();
        QTRY_COMPARE(f->link().state(), SerialLink::State::Lost);
        QCOMPARE(journalled().size(), size_t(2));
        QVERIFY(!ui().timers.tmrJournal->isEnabled());
    }

    // A journal that cannot be made is said once, at REC; the recording goes
    // on in memory and is saved as ever.
    void aJournalThatCannotBeMadeIsSaid()
    {
        writeFile(dir->filePath(QStringLiteral("plain")), "x");
        f = std::make_unique<MainWindowFixture>();
        f->window->setJournalFolder(dir->filePath(QStringLiteral("plain/velmora")));
        f->startWithDevice();
        click(ui().trend.cmdRecord);
        QCOMPARE(f->dialogs.messages.size(), 1);
        const ShownMessage shown = f->dialogs.messages[0];
        QCOMPARE(shown.title, QStringLiteral("Recording"));
        QCOMPARE(shown.icon, MessageIcon::Exclamation);
        QVERIFY2(shown.text.contains(QStringLiteral("kept in memory only")), qPrintable(shown.text));
        QVERIFY2(shown.text.contains(QStringLiteral("is not a folder")), qPrintable(shown.text));
        QVERIFY(!ui().timers.tmrJournal->isEnabled());
        receive(100, 101);
        f->window->tmrJournal_Timer();
        QCOMPARE(f->dialogs.messages.size(), 1);
        f->dialogs.saveAnswers.enqueue(path("run.rec"));
        click(ui().trend.cmdRecord);
        QCOMPARE(fileContents(path("run.rec")), QByteArray("1\r\n10,10.1\r\n"));
    }

    // A disk that fills up: said once, the journal stops, and it is still
    // removed when the recording is saved.
    void aJournalThatStopsBeingWrittenIsSaid()
    {
        click(ui().trend.cmdRecord);
        for (int i = 0; i < 50; ++i)
            receive(100 + i, 100);
        {
            const FileSizeLimit limit(QFileInfo(QDir(folder()).filePath(journals()[0])).size() + 20);
            f->window->tmrJournal_Timer();
        }
        QCOMPARE(f->dialogs.messages.size(), 1);
        QVERIFY2(f->dialogs.messages[0].text.contains(QStringLiteral("cannot be written any more")),
                 qPrintable(f->dialogs.messages[0].text));
        QVERIFY(!ui().timers.tmrJournal->isEnabled());
        receive(300, 300);
        f->window->tmrJournal_Timer();
        QCOMPARE(f->dialogs.messages.size(), 1);
        f->dialogs.saveAnswers.enqueue(path("run.rec"));
        click(ui().trend.cmdRecord);
        QCOMPARE(recordfile::read(path("run.rec"))->size(), size_t(51));
        QVERIFY(journals().isEmpty());
    }

    // --- at start ---

    void aJournalLeftBehindIsOffered_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << int(SaveChoice::Save) << true << true;
        QTest::newRow("save dialog cancelled: kept") << int(SaveChoice::Save) << false << false;
        QTest::newRow("discarded") << int(SaveChoice::Discard) << false << false;
        QTest::newRow("cancelled: kept for the next start") << int(SaveChoice::Cancel) << false << false;
    }
    void aJournalLeftBehindIsOffered()
    {
        QFETCH(int, choice);
        QFETCH(bool, named);
        QFETCH(bool, saved);
        leave({QStringLiteral("S123"), Started}, ThreeSamples);
        f->dialogs.saveChoices.enqueue(SaveChoice(choice));
        if (named)
            f->dialogs.saveAnswers.enqueue(path("recovered.rec"));
        f->window->OfferJournalsLeftBehind();

        QCOMPARE(f->dialogs.saveQuestions.size(), 1);
        const AskedToSave asked = f->dialogs.saveQuestions[0];
        QCOMPARE(asked.title, QStringLiteral("Recording"));
        for (const char *part : {"serial number S123", "2026-12-13 10:15:07", "3 samples (0.3 s)"})
            QVERIFY2(asked.text.contains(QLatin1String(part)), qPrintable(asked.text));
        QCOMPARE(f->dialogs.saveDialogsShown, choice == int(SaveChoice::Save) ? 1 : 0);
        if (choice == int(SaveChoice::Save))
            QCOMPARE(QFileInfo(f->dialogs.saveProposals[0]).fileName(), QStringLiteral("S123_2026-12-13_1015.rec"));
        QCOMPARE(QFile::exists(path("recovered.rec")), saved);
        if (saved)
            QCOMPARE(fileContents(path("recovered.rec")), QByteArray("3\r\n12.3,45\r\n12.4,45.1\r\n12.5,0\r\n"));
        const bool kept = !saved && choice != int(SaveChoice::Discard);
        QCOMPARE(journals().size(), kept ? 1 : 0);
        // The recording in memory is not touched: nothing is asked at close.
        QCOMPARE(f->data.RecordCount, 0);
        QVERIFY(f->window->close());
        QCOMPARE(f->dialogs.saveQuestions.size(), 1);
    }

    // Unreadable: said with its place and why, never saved, and deleted only
    // when the engineer says Discard.
    void aGarbledJournalIsKeptUnlessDiscarded_data()
    {
        QTest::addColumn<bool>("discard");
        QTest::newRow("kept") << false;
        QTest::newRow("discarded") << true;
    }
    void aGarbledJournalIsKeptUnlessDiscarded()
    {
        QFETCH(bool, discard);
        QVERIFY(QDir().mkpath(folder()));
        const QString garbled = QDir(folder()).filePath(QStringLiteral("recording-20261213-101507-000-1.journal"));
        writeFile(garbled,
                  "Velmora recording journal 1\nserial S123\nstarted 2026-12-13T10:15:07+01:00\n12.3,45\n12#4\n");
        f->dialogs.discardAnswers.enqueue(discard);
        f->window->OfferJournalsLeftBehind();
        QCOMPARE(f->dialogs.discardQuestions.size(), 1);
        const AskedToSave asked = f->dialogs.discardQuestions[0];
        QCOMPARE(asked.title, QStringLiteral("Recording"));
        QVERIFY2(asked.text.contains(garbled), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QStringLiteral("Line 5 is not a sample: \"12#4\"")), qPrintable(asked.text));
        QVERIFY(f->dialogs.saveQuestions.isEmpty());
        QCOMPARE(f->dialogs.saveDialogsShown, 0);
        QCOMPARE(QFile::exists(garbled), !discard);
    }

    // One question per journal, oldest first; an empty one goes unasked, and
    // one still being written by a running Velmora is left to it.
    void everyJournalLeftBehindInTurn()
    {
        leave({QStringLiteral("S2"), Started.addSecs(60)}, ThreeSamples);
        leave({QStringLiteral("S1"), Started}, ThreeSamples);
        leave({QStringLiteral("S0"), Started.addSecs(-60)}, {});
        journal::Writer running;
        QVERIFY(running.create(folder(), {QStringLiteral("S9"), Started.addSecs(-120)}));
        f->dialogs.saveChoices << SaveChoice::Discard << SaveChoice::Cancel;
        f->window->OfferJournalsLeftBehind();
        QCOMPARE(f->dialogs.saveQuestions.size(), 2);
        QVERIFY(f->dialogs.saveQuestions[0].text.contains(QStringLiteral("serial number S1,")));
        QVERIFY(f->dialogs.saveQuestions[1].text.contains(QStringLiteral("serial number S2,")));
        QCOMPARE(journals().size(), 2); // S2's, kept, and the running one
        QVERIFY(QFile::exists(running.path()));
    }

    // A window that is not told where journals go neither writes nor offers any.
    void noFolderNoJournal()
    {
        leave({QStringLiteral("S123"), Started}, ThreeSamples);
        f = std::make_unique<MainWindowFixture>();
        f->startWithDevice();
        f->window->OfferJournalsLeftBehind();
        QVERIFY(f->dialogs.saveQuestions.isEmpty());
        click(ui().trend.cmdRecord);
        QVERIFY(!ui().timers.tmrJournal->isEnabled());
        QCOMPARE(journals().size(), 1);
    }
};

QTEST_MAIN(tst_RecordingJournal)
#include "tst_recording_journal.moc"
