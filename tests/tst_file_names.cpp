// The names the file dialogs propose.
#include "platform/FileNames.h"

#include <QtTest>

class tst_FileNames : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a serial number and the stem expected for it at the fixed time used below.
    // Blanks around the serial are trimmed, a leading dot goes, and blanks, quotes, controls,
    // folder separators and letters beyond ASCII each become "_". An empty serial leaves only the
    // time.
    void stemFromSerialNumberAndTime_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("stem");
        QTest::newRow("a serial number") << QStringLiteral("S123") << QStringLiteral("S123_2026-12-13_1015");
        QTest::newRow("no controller") << QString() << QStringLiteral("2026-12-13_1015");
        QTest::newRow("blanks around it") << QStringLiteral(" H001 ") << QStringLiteral("H001_2026-12-13_1015");
        // As with ".S1", the leading dots go and each "/" becomes "_", so "../S1/2" ends as
        // "_S1_2" before the "_" that joins the time.
        QTest::newRow("a folder separator") << QStringLiteral("../S1/2") << QStringLiteral("_S1_2_2026-12-13_1015");
        QTest::newRow("a leading dot") << QStringLiteral(".S1") << QStringLiteral("S1_2026-12-13_1015");
        // The blank, the quote and the control character each become "_", giving "A_B_C_", and one
        // more "_" joins the time.
        QTest::newRow("blanks, quotes, controls")
            << QStringLiteral("A B\"C\x01") << QStringLiteral("A_B_C__2026-12-13_1015");
        QTest::newRow("letters beyond ASCII") << QStringLiteral("Ä1") << QStringLiteral("_1_2026-12-13_1015");
    }
    void stemFromSerialNumberAndTime()
    {
        QFETCH(QString, serial);
        QFETCH(QString, stem);
        // The time as the clock read it, seconds dropped.
        const QDateTime when(QDate(2026, 12, 13), QTime(10, 15, 59), Qt::OffsetFromUTC, 3600);
        QCOMPARE(filename::proposedStem(serial, when), stem);
    }

    // Only the last extension is removed ("run.2.txt" gives "run.2"), and a name without one comes
    // back whole, blank included.
    void stemOfAChosenFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stem");
        QTest::newRow("a record") << QStringLiteral("/data/S123_2026-12-13_1015.rec")
                                  << QStringLiteral("S123_2026-12-13_1015");
        QTest::newRow("no extension") << QStringLiteral("/data/valve run") << QStringLiteral("valve run");
        QTest::newRow("two extensions") << QStringLiteral("run.2.txt") << QStringLiteral("run.2");
    }
    void stemOfAChosenFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, stem);
        QCOMPARE(filename::stemOf(path), stem);
    }
};

// No window is shown here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_FileNames)
#include "tst_file_names.moc"
