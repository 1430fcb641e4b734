// The recording journal: its format (header, samples, a torn last line, a
// garbled journal refused), and its files (created whole, appended, held by
// the Velmora that writes or offers it, found when left behind).
#include "FileSizeLimit.h"
#include "recording/JournalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using Samples = std::vector<RecordSample>;

namespace {

// 10:15:07 at UTC+1, matching the "+01:00" in S123Header and the "20261213-101507" part of the
// file name.
const QDateTime Started(QDate(2026, 12, 13), QTime(10, 15, 7), Qt::OffsetFromUTC, 3600);
const journal::Header S123{QStringLiteral("S123"), Started};
// The header has three lines: the format line with version 1, the serial number, and the starting
// time in ISO form with its offset.
const QByteArray S123Header = "Velmora recording journal 1\nserial S123\nstarted 2026-12-13T10:15:07+01:00\n";
const Samples ThreeSamples{{12.3f, 45.0f}, {12.4f, 45.1f}, {-0.5f, 100.0f}};
// Each sample is written as "a,b\n" in its shortest form: 45.0f becomes "45" and 100.0f becomes
// "100".
const QByteArray ThreeSamplesText = "12.3,45\n12.4,45.1\n-0.5,100\n";

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // An unreadable file yields empty bytes, so a missing file compares as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // In a helper QVERIFY only returns from the helper; the calling test records the failure and
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList namesIn(const QString &folder)
{
    // Hidden files are listed too, so dot files such as the ".making" ones are seen.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class tst_Journal : public QObject
{
    Q_OBJECT
private slots:
    // --- the format ---

    void writesHeaderAndSamplesAsText()
    {
        QCOMPARE(journal::encodeHeader(S123), S123Header);
        QCOMPARE(journal::encodeSamples(ThreeSamples), ThreeSamplesText);
        // Control characters in the serial number cannot break the layout.
        QCOMPARE(journal::encodeHeader({QStringLiteral("S1\n2\r"), Started}).split('\n').at(1),
                 QByteArray("serial S1?2?"));
    }

    void readsBackWhatItWrote_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QDateTime>("started");
        QTest::newRow("a serial number") << QStringLiteral("S123") << Started;
        // Without a controller the serial number is empty, and it must come back empty.
        QTest::newRow("no controller") << QString() << Started;
        QTest::newRow("UTC") << QStringLiteral("S1") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("another offset") << QStringLiteral(
            "H001") << QDateTime(QDate(2026, 6, 1), QTime(23, 59, 59), Qt::OffsetFromUTC, -5 * 3600);
    }
    void readsBackWhatItWrote()
    {
        QFETCH(QString, serial);
        QFETCH(QDateTime, started);
        const auto contents =
            journal::decode(journal::encodeHeader({serial, started}) + journal::encodeSamples(ThreeSamples));
        QVERIFY(contents);
        QCOMPARE(contents->header.serialNo, serial);
        QCOMPARE(contents->header.started, started);
        // The wall-clock time of the recording, whatever this machine's zone.
        QCOMPARE(contents->header.started.time(), started.time());
        QCOMPARE(contents->samples, ThreeSamples);
        // Intact input must never be flagged as torn.
        QVERIFY(!contents->tornTail);
    }

    // The write under way when the program died is left out, whatever of it
    // reached the disk; the lines before it are kept.
    void aTornLastLineIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("half a number") << QByteArray("12.");
        QTest::newRow("a sample without its line end") << QByteArray("12.3,45");
        // Forty NUL bytes with no line end after them.
        QTest::newRow("zeros where a power cut lost the block") << QByteArray(40, '\0');
    }
    void aTornLastLineIsLeftOut()
    {
        QFETCH(QByteArray, tail);
        const auto contents = journal::decode(S123Header + ThreeSamplesText + tail);
        QVERIFY(contents);
        QCOMPARE(contents->samples, ThreeSamples);
        // The flag is set, but every sample before the tear survives.
        QVERIFY(contents->tornTail);
    }

    void aGarbledJournalIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray head = S123Header + "12.3,45\n";
        QTest::newRow("empty") << QByteArray() << QStringLiteral("ends inside its header");
        QTest::newRow("another file") << QByteArray("3\r\n12.3,45\r\n") << QStringLiteral("does not begin as");
        QTest::newRow("a later version") << QByteArray("Velmora recording journal 2\n")
                                         << QStringLiteral("does not begin as");
        QTest::newRow("header cut short")
            << QByteArray("Velmora recording journal 1\nserial S123\nstar") << QStringLiteral("ends inside its header");
        QTest::newRow("no serial line") << QByteArray("Velmora recording journal 1\nstarted x\n")
                                        << QStringLiteral("Line 2 should name the serial number");
        // The reason quotes the offending line in full.
        QTest::newRow("no starting time")
            << QByteArray("Velmora recording journal 1\nserial S1\nstarted noon\n")
            << QStringLiteral("Line 3 should give the starting time but reads \"started noon\"");
        // A dot replaces a colon in the time.
        QTest::newRow("a time the writer never writes")
            << QByteArray("Velmora recording journal 1\nserial S1\nstarted 2026-12-13T10:15.07Z\n")
            << QStringLiteral("Line 3 should give the starting time");
        // A time without an offset is refused, so the starting time always names its zone.
        QTest::newRow("a time without its offset")
            << QByteArray("Velmora recording journal 1\nserial S1\nstarted 2026-12-13T10:15:07\n")
            << QStringLiteral("Line 3 should give the starting time");
        QTest::newRow("a letter") << head + "12.3,4x\n" << QStringLiteral("Line 5 is not a sample: \"12.3,4x\"");
        QTest::newRow("one number") << head + "12.3\n" << QStringLiteral("Line 5");
        QTest::newRow("three numbers") << head + "1,2,3\n" << QStringLiteral("Line 5");
        QTest::newRow("a blank") << head + "12.3, 45\n" << QStringLiteral("Line 5");
        QTest::newRow("an empty line") << head + "\n12.3,45\n" << QStringLiteral("Line 5");
        QTest::newRow("a carriage return") << head + "12.3,45\r\n" << QStringLiteral("Line 5");
        // Unlike the torn tail, these NULs are followed by a line end and more samples, so they
        // count as garbage; each NUL is quoted as '?'.
        QTest::newRow("zeros before a line") << head + QByteArray(8, '\0') + "\n12.3,45\n"
                                             << QStringLiteral("Line 5 is not a sample: \"????????\"");
        QTest::newRow("garbage in the middle") << head + "#!\x01\xff\n12.3,45\n" << QStringLiteral("Line 5");
    }
    void aGarbledJournalIsRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QString why;
        // A failed decode yields an empty result and fills why with the reason.
        QVERIFY(!journal::decode(text, &why));
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    void moreSamplesThanARecordHoldsAreRefused()
    {
        QByteArray text = S123Header;
        // Exactly RecordCapacity samples still decode; a single sample more is refused.
        for (int i = 0; i < RecordCapacity; ++i)
            text += "1,2\n";
        QCOMPARE(journal::decode(text)->samples.size(), size_t(RecordCapacity));
        QString why;
        QVERIFY(!journal::decode(text + "1,2\n", &why));
        QVERIFY2(why.contains(QStringLiteral("75001")), qPrintable(why));
    }

    // --- the files ---

    void stateFolderFollowsXdgStateHome_data()
    {
        QTest::addColumn<QByteArray>("xdgStateHome");
        QTest::addColumn<QString>("folder");
        // Used when XDG_STATE_HOME is unset or not absolute.
        const QString fallback = QDir::homePath() + QStringLiteral("/.local/state/velmora");
        // The trailing slash does not double: "/srv/state/" gives "/srv/state/velmora".
        QTest::newRow("set") << QByteArray("/srv/state/") << QStringLiteral("/srv/state/velmora");
        QTest::newRow("unset") << QByteArray() << fallback;
        // A relative path is no valid XDG base folder.
        QTest::newRow("relative") << QByteArray("state") << fallback;
    }
    void stateFolderFollowsXdgStateHome()
    {
        QFETCH(QByteArray, xdgStateHome);
        QFETCH(QString, folder);
        // The old value, and whether it was set at all, are saved and then restored before
        // QCOMPARE. A failing compare returns at once, so restoring afterwards would leave the
        // variable changed for later tests.
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        if (xdgStateHome.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", xdgStateHome);
        const QString found = journal::stateFolder();
        if (wasSet)
            qputenv("XDG_STATE_HOME", saved);
        else
            qunsetenv("XDG_STATE_HOME");
        QCOMPARE(found, folder);
    }

    // Created whole in a private folder, then only appended to, then removed.
    void aJournalIsCreatedAppendedAndRemoved()
    {
        QTemporaryDir dir;
        // Neither level of the folder exists yet; create() must make both.
        const QString folder = dir.filePath(QStringLiteral("state/velmora"));
        journal::Writer writer;
        QString reason;
        QVERIFY2(writer.create(folder, S123, &reason), qPrintable(reason));
        QVERIFY(writer.isOpen());
        // The folder must grant no read rights to group or others.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        const QString name = QFileInfo(writer.path()).fileName();
        // The name holds the start date, the time, "000" and a number, and ends in ".journal".
        QVERIFY2(
            QRegularExpression(QStringLiteral("^recording-20261213-101507-000-\\d+\\.journal$")).match(name).hasMatch(),
            qPrintable(name));
        QCOMPARE(namesIn(folder), QStringList{name});
        QCOMPARE(contentsOf(writer.path()), S123Header);

        // The inode before and after the appends shows the file was appended to in place.
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(writer.path()).constData(), &before), 0);
        QVERIFY(writer.append(std::span(ThreeSamples).first(2)));
        // Appending an empty span succeeds and writes nothing.
        QVERIFY(writer.append({}));
        QVERIFY(writer.append(std::span(ThreeSamples).subspan(2)));
        QCOMPARE(contentsOf(writer.path()), S123Header + ThreeSamplesText);
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(writer.path()).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino); // the same file, never replaced

        // Removing deletes the file, closes the writer and clears its path.
        writer.remove();
        QVERIFY(!writer.isOpen());
        QVERIFY(writer.path().isEmpty());
        QVERIFY(namesIn(folder).isEmpty());
    }

    void aJournalThatCannotBeCreatedSaysWhy_data()
    {
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file in the way") << QStringLiteral("plain/velmora") << QStringLiteral("is not a folder");
        // Nothing can be created under /proc, and the reason must name the path.
        QTest::newRow("no such place") << QStringLiteral("/proc/velmora") << QStringLiteral("/proc/velmora");
    }
    void aJournalThatCannotBeCreatedSaysWhy()
    {
        QFETCH(QString, under);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // "plain" is an ordinary file, so "plain/velmora" cannot become a folder.
        writeFile(dir.filePath(QStringLiteral("plain")), "x");
        journal::Writer writer;
        QString why;
        // Absolute rows are used as they are; relative ones are placed under the temporary folder.
        QVERIFY(!writer.create(under.startsWith(u'/') ? under : dir.filePath(under), S123, &why));
        QVERIFY(!writer.isOpen());
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // A disk that fills up: the journal closes, keeping whole the lines that
    // reached it, and can still be removed.
    void aFailedAppendClosesTheJournal()
    {
        QTemporaryDir dir;
        journal::Writer writer;
        QVERIFY(writer.create(dir.path(), S123));
        const Samples many(1000, RecordSample{12.3f, 45.6f});
        QString reason;
        {
            // The limit lasts only for this block: the header plus 100 bytes.
            const FileSizeLimit limit(S123Header.size() + 100);
            QVERIFY(!writer.append(many, &reason));
        }
        QVERIFY(!writer.isOpen());
        // The reason names the journal's path.
        QVERIFY2(reason.contains(writer.path()), qPrintable(reason));
        // Once closed, the writer refuses further appends.
        QVERIFY(!writer.append(ThreeSamples));
        const auto kept = journal::decode(contentsOf(writer.path()));
        QVERIFY(kept);
        // 100 bytes hold ten whole lines of 10 bytes each; the cut-off partial line is dropped as
        // torn.
        QCOMPARE(kept->samples.size(), size_t(100 / 10)); // "12.3,45.6\n" is 10 bytes
        writer.remove();
        QVERIFY(namesIn(dir.path()).isEmpty());
    }

    // A journal is offered only when no running Velmora holds it: not while
    // its writer runs, nor while another start offers it.
    void onlyJournalsNobodyHoldsAreLeftBehind()
    {
        QTemporaryDir dir;
        journal::Writer writer;
        QVERIFY(writer.create(dir.path(), S123));
        QVERIFY(writer.append(ThreeSamples));
        // While its writer holds the journal, it is not offered.
        QVERIFY(journal::leftBehind(dir.path()).empty());

        writer.close(); // as when the program is killed: the lock goes with it
        auto left = journal::leftBehind(dir.path());
        QCOMPARE(left.size(), size_t(1));
        QCOMPARE(left[0]->path(), writer.path());
        // While left keeps it, a second search does not offer it again.
        QVERIFY(journal::leftBehind(dir.path()).empty()); // held while offered
        const auto contents = left[0]->read();
        QVERIFY(contents);
        QCOMPARE(contents->header.serialNo, QStringLiteral("S123"));
        QCOMPARE(contents->samples, ThreeSamples);

        // Dropping the handle releases the hold but keeps the file, so the next search offers it
        // once more.
        left.clear(); // let go, kept
        left = journal::leftBehind(dir.path());
        QCOMPARE(left.size(), size_t(1));
        left[0]->remove();
        QVERIFY(namesIn(dir.path()).isEmpty());
    }

    // Oldest first; other files stay untouched; a journal whose header never
    // made it to its name holds no samples and is cleared away.
    void leftBehindComeOldestFirst()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        // The journals are created in the order 12:00, 9:30, 10:45. Each Writer ends with its loop
        // pass, so all three are left unheld.
        for (const QTime &at : {QTime(12, 0), QTime(9, 30), QTime(10, 45)}) {
            journal::Writer writer;
            QVERIFY(writer.create(folder, {QStringLiteral("S%1").arg(at.hour()), QDateTime(QDate(2026, 12, 13), at)}));
        }
        writeFile(QDir(folder).filePath(QStringLiteral("notes.txt")), "mine");
        // A hidden ".making" file holding only the format line, named for 08:00, earlier than all
        // three.
        writeFile(QDir(folder).filePath(QStringLiteral(".recording-20261213-080000-000-1.making")),
                  "Velmora recording journal 1\n");
        const auto left = journal::leftBehind(folder);
        QStringList serials;
        for (const auto &journal : left)
            serials << journal->read()->header.serialNo;
        // The order follows the starting time, not the order of creation.
        QCOMPARE(serials, (QStringList{QStringLiteral("S9"), QStringLiteral("S10"), QStringLiteral("S12")}));
        QVERIFY(namesIn(folder).contains(QStringLiteral("notes.txt")));
        // The ".making" file is gone and is not among the offered journals.
        QVERIFY(!namesIn(folder).join(u' ').contains(QStringLiteral(".making")));
    }
};

QTEST_GUILESS_MAIN(tst_Journal)
#include "tst_journal.moc"
