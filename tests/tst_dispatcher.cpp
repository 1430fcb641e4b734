// The reply dispatcher of the main window: what each reply kind changes,
// in whatever pieces the lines arrive.
#include "MainWindowFixture.h"
#include "params/ParameterSet.h"
#include "platform/Shape.h"
#include "platform/Timer.h"

#include <QGroupBox>
#include <QLabel>
#include <QtTest>

class tst_Dispatcher : public QObject
{
    Q_OBJECT

    // Delivers the pieces as separate receive events and lets them be handled.
    static void receive(MainWindowFixture &f, const QList<QByteArray> &pieces)
    {
        // Each piece gets its own zero-delay timer and a 1 ms wait, so pieces arrive in order as
        // separate receive events. The final 5 ms lets the last one be handled.
        for (const QByteArray &piece : pieces) {
            f.port.deliver(piece);
            QTest::qWait(1);
        }
        QTest::qWait(5);
    }

private slots:
    void handlesALineOnceWhenItsCarriageReturnArrives()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // The line is cut inside a field. Nothing is taken before the CR, and the receive
        // indicator keeps the colour checked here.
        receive(f, {"C  45", "5,  40"});
        QCOMPARE(f.readings().Live.sp.text, QStringLiteral("---"));
        QCOMPARE(f.ui().connection.shpRx->fillColor(), QColor(192, 192, 192));
        receive(f, {"0,   55,10\r"});
        // The pieces join into "C  455,  400,   55,10", and SP 455 and PV 400 show as 45.5 and
        // 40.0.
        QCOMPARE(f.readings().Live.sp.text, QStringLiteral("45.5"));
        QCOMPARE(f.readings().Live.pv.text, QStringLiteral("40.0"));
        QVERIFY(f.linkInside().tmrRx->isEnabled());
    }

    void handlesEveryLineOfOnePiece()
    {
        // A live and a level record in one receive event: both take effect.
        MainWindowFixture f;
        f.startWithDevice();
        // There are three lines in one event: a live record, the level record "A  725,1" (level
        // 72.5, relay on) and OK.
        receive(f, {"C  455,  400,   55,10\rA  725,1\rOK\r"});
        QCOMPARE(f.readings().Live.sp.text, QStringLiteral("45.5"));
        QCOMPARE(f.readings().Live.lv.text, QStringLiteral("72.5"));
        QVERIFY(f.readings().Live.relayOn);
        QVERIFY(f.linkInside().ReplyOk);
    }

    void acknowledgementsSetTheirFlagsEvenWhenNobodyWaits()
    {
        MainWindowFixture f;
        f.startWithDevice();
        receive(f, {"OK\r"});
        QVERIFY(f.linkInside().ReplyOk);
        QVERIFY(!f.linkInside().ReplyFail);
        receive(f, {"FAIL\r"});
        QVERIFY(f.linkInside().ReplyFail);
    }

    // Noise on the line: a line whose layout is not exactly its kind's is
    // refused whole and counted, whatever part of it looks like a reading;
    // an identification counts only in answer to "?".
    void noiseIsRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("line");
        // 200 zeros after "P" make the 202-character layout of a full parameter block. noisyBlock
        // keeps that length but holds one character that is not hex.
        QByteArray block(200, '0');
        QByteArray noisyBlock = block;
        noisyBlock[150] = '?';
        // clang-format off
        QTest::newRow("\"@\" line not after \"?\"") << QByteArray("@V5.0ABCD1234H001\r");
        QTest::newRow("an \"A\" reply with one bit flipped to \"@\"") << QByteArray("@  725,1\r");
        QTest::newRow("C  1:3") << QByteArray("C  1:3\r");
        QTest::newRow("C  1:3 in a full-length line") << QByteArray("C  1:3,  400,   55,10\r");
        QTest::newRow("C99999") << QByteArray("C99999\r");
        // 99999 fits the five-digit field but not 16 bits, so the layout alone does not decide a
        // line.
        QTest::newRow("99999 beyond 16 bits") << QByteArray("C99999,  400,   55,10\r");
        QTest::newRow("junk inside a reply shifts PV") << QByteArray("C  455,x  451,   55,10\r");
        QTest::newRow("blank inside a field") << QByteArray("C  4 5,  400,   55,10\r");
        QTest::newRow("blank after the digits") << QByteArray("C 455 ,  400,   55,10\r");
        QTest::newRow("minus after a digit") << QByteArray("C  4-5,  400,   55,10\r");
        QTest::newRow("minus without digits") << QByteArray("C    -,  400,   55,10\r");
        QTest::newRow("a field of blanks") << QByteArray("C     ,  400,   55,10\r");
        QTest::newRow("decimal point") << QByteArray("C 45.5,  400,   55,10\r");
        QTest::newRow("separator out of place") << QByteArray("C  455;  400,   55,10\r");
        QTest::newRow("valve flag neither 0 nor 1") << QByteArray("C  455,  400,   55,12\r");
        QTest::newRow("live record cut short") << QByteArray("C  455,  400,\r");
        QTest::newRow("level reading with junk") << QByteArray("A  7x5,1\r");
        QTest::newRow("relay flag neither 0 nor 1") << QByteArray("A  725,2\r");
        QTest::newRow("level record too long") << QByteArray("A  725,1 \r");
        QTest::newRow("parameter block cut short") << QByteArray("P" + block.left(198) + "\r");
        QTest::newRow("parameter block with noise") << QByteArray("P" + noisyBlock + "\r");
        QTest::newRow("a line of no kind") << QByteArray("Z12\r");
        QTest::newRow("a bare carriage return") << QByteArray("\r");
        // clang-format on
    }
    void noiseIsRefusedWhole()
    {
        QFETCH(QByteArray, line);
        MainWindowFixture f;
        f.startWithDevice();
        // A known live and level state comes first, so any change made by the noise line shows in
        // the comparisons below.
        receive(f, {"C  120,  340,   50,11\rA  500,1\r"});
        const LiveValues before = f.readings().Live;
        const ParameterSet parameters = f.data.ParameterSet;
        QCOMPARE(before.sp.text, QStringLiteral("12.0"));
        QVERIFY(f.ui().connection.lblUSB->toolTip().isEmpty());

        receive(f, {line});
        QCOMPARE(f.readings().Live, before);
        QCOMPARE(f.data.ParameterSet, parameters);
        QVERIFY(!f.paramsReceived());
        // The identification from startWithDevice must survive the rows that start with "@".
        QCOMPARE(f.data.SerialNo, QStringLiteral("S123"));
        QCOMPARE(f.ui().details.lblModel->text(), QStringLiteral("Model No. DMK0-0042"));
        // Each noise line counts exactly once, the bare CR included.
        QCOMPARE(f.link().refusedLines(), 1);
        QVERIFY2(f.ui().connection.lblUSB->toolTip().contains(QLatin1String("refused as noise on the line: 1")),
                 qPrintable(f.ui().connection.lblUSB->toolTip()));

        // The next good line is taken as ever.
        receive(f, {"C  455,  400,   55,00\r"});
        // The good line after the refusal is taken, and the count stays at 1.
        QCOMPARE(f.readings().Live.sp.text, QStringLiteral("45.5"));
        QCOMPARE(f.link().refusedLines(), 1);
    }

    // What the controller sends is taken: readings right-aligned, with
    // leading zeros, negative, at the ends of 16 bits.
    void wellFormedRepliesAreTaken_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("spText");
        QTest::newRow("right-aligned") << QByteArray("C  455,  400,   55,10\r") << "45.5";
        QTest::newRow("leading zeros") << QByteArray("C00455,00400,00055,10\r") << "45.5";
        // A reading of -300 shows as OPEN instead of a number.
        QTest::newRow("fault words") << QByteArray("C -300,  400, -300,00\r") << "OPEN";
        // 32767, the largest signed 16-bit value, shows as 3276.7, and the negative -9999 in the
        // third field is accepted too.
        QTest::newRow("largest reading") << QByteArray("C32767,  400,-9999,01\r") << "3276.7";
    }
    void wellFormedRepliesAreTaken()
    {
        QFETCH(QByteArray, line);
        MainWindowFixture f;
        f.startWithDevice();
        receive(f, {line});
        QTEST(f.readings().Live.sp.text, "spText");
        QCOMPARE(f.link().refusedLines(), 0);
    }

    // A block in the reply's layout whose words the codec refuses is
    // counted with the noise.
    void parameterBlockBeyond16BitsIsCounted()
    {
        MainWindowFixture f;
        f.startWithDevice();
        QByteArray hex(200, '0');
        // The first word becomes FFFF, which is above 32767, while the length and characters still
        // fit the layout.
        hex.replace(0, 4, "FFFF");
        receive(f, {"P" + hex + "\r"});
        QVERIFY(!f.paramsReceived());
        QCOMPARE(f.link().refusedLines(), 1);
    }

    void parameterReplySetsTheBlockAndTheFlag_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("received");
        QTest::addColumn<int>("spZero");
        QByteArray hex(200, '0');
        // With the block taken, SPZero becomes 300 from this first word.
        hex.replace(0, 4, "2C01");
        QTest::newRow("202 characters") << QByteArray("P" + hex + "\r") << true << 300;
        QTest::newRow("too short: kept as it was") << QByteArray("P" + hex.left(198) + "\r") << false << 7;
        QByteArray high = hex;
        high.replace(0, 4, "FFFF");
        QTest::newRow("word beyond 32767: kept as it was") << QByteArray("P" + high + "\r") << false << 7;
        QByteArray noisy = hex;
        noisy[150] = '?';
        QTest::newRow("noise in the block: kept as it was") << QByteArray("P" + noisy + "\r") << false << 7;
    }
    void parameterReplySetsTheBlockAndTheFlag()
    {
        QFETCH(QByteArray, reply);
        MainWindowFixture f;
        f.startWithDevice();
        // SPZero is set to 7 first, so a refused block shows as the value left unchanged.
        f.data.ParameterSet.SPZero = 7;
        // Splitting at 100 makes the block arrive in two receive events.
        receive(f, {reply.left(100), reply.mid(100)});
        QTEST(f.paramsReceived(), "received");
        QTEST(int(f.data.ParameterSet.SPZero), "spZero");
    }

    void survivesGarbage()
    {
        MainWindowFixture f;
        f.startWithDevice();
        QByteArray noise;
        // Since 37 is odd, i * 37 % 256 runs through all 256 byte values, CR and NUL among them,
        // so the noise holds many short garbage lines.
        for (int i = 0; i < 20000; ++i)
            noise += char(i * 37 % 256);
        // 5000 "C" bytes with no CR are followed by NULs, a CR and line feeds. The good line after
        // them must still be parsed.
        receive(f, {noise, QByteArray(5000, 'C'), QByteArray("\0\0\r\n\n", 5), "C  455,  400,   55,10\r"});
        QCOMPARE(f.readings().Live.sp.text, QStringLiteral("45.5"));
        // Nothing is left in the receive buffer once the final CR has been handled.
        QVERIFY(f.linkInside().RxBuffer.isEmpty());
    }
};

QTEST_MAIN(tst_Dispatcher)
#include "tst_dispatcher.moc"
