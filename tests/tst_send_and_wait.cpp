// The common send step: the full wait always runs, both flags, late replies,
// one wait at a time.
#include "MainWindowFixture.h"
#include "platform/Timer.h"

#include <QTimer>
#include <QtTest>

// Each test drives SendAndWait on a main window whose fake port answers on a timer, then reads the
// link's fields to see what the wait left behind.
class tst_SendAndWait : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the lines the fake port sends after "#A", each one's delay in ms, and which
    // of the two flags should be set once the wait ends.
    void readsTheFlagsAfterTheFullWait_data()
    {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("fail");
        // clang-format off
        QTest::newRow("no answer") << QList<QByteArray>{} << QList<int>{} << false << false;
        QTest::newRow("OK") << QList<QByteArray>{"OK\r"} << QList<int>{10} << true << false;
        QTest::newRow("FAIL") << QList<QByteArray>{"FAIL\r"} << QList<int>{10} << false << true;
        // An early reply does not end the wait: a second one near its end still counts.
        QTest::newRow("OK early, FAIL late in the wait") << QList<QByteArray>{"OK\r", "FAIL\r"} << QList<int>{5, 150} << true << true;
        // A line that starts with OK and carries more text still counts as OK.
        QTest::newRow("OK with more text") << QList<QByteArray>{"OK 12\r"} << QList<int>{10} << true << false;
        // A line that is neither OK nor FAIL sets no flag, so this row ends like "no answer".
        QTest::newRow("unrelated line") << QList<QByteArray>{"ZZ\r"} << QList<int>{10} << false << false;
        // clang-format on
    }
    void readsTheFlagsAfterTheFullWait()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QList<int>, delays);
        MainWindowFixture f;
        f.startWithDevice();
        // Only "#A" is answered; replies[i] goes out delays[i] ms later, all inside the 200 ms
        // wait.
        f.port.onCommand = [&](int, const QByteArray &command) {
            if (command == "#A")
                for (int i = 0; i < replies.size(); ++i)
                    f.port.deliver(replies[i], delays[i]);
        };
        // The wait runs its full 200 ms, even after a reply has come, so the 150 ms reply in the
        // mixed row is still read.
        const SerialLink::Reply reply = f.window->SendAndWait(QStringLiteral("#A"), 200);
        QVERIFY(reply.completed);
        QVERIFY(!reply.lost);
        QTEST(reply.ok(), "ok");
        QTEST(reply.fail(), "fail");
        // The command goes out once, with a carriage return added.
        QCOMPARE(f.port.written(), QByteArray("#A\r"));
        QCOMPARE(f.linkInside().TxCommand, QStringLiteral("#A\r"));
        QTEST(f.linkInside().ReplyOk, "ok");
        QTEST(f.linkInside().ReplyFail, "fail");
        // Whatever wait is passed in, the link's timer ends at a 50 ms interval and stopped.
        QCOMPARE(f.linkInside().tmrWait->interval(), 50);
        QVERIFY(!f.linkInside().tmrWait->isEnabled());
        // The link no longer counts as waiting, so the next SendAndWait may start.
        QVERIFY(!f.link().isWaiting());
    }

    void lateReplySetsItsFlagUntilTheNextSenderClearsIt()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // The OK comes 120 ms after "#B", well after the 50 ms wait has ended.
        f.port.answer("#B", "OK\r", 120);
        f.window->SendAndWait(QStringLiteral("#B"), 50);
        QVERIFY(!f.linkInside().ReplyOk);
        // The late reply still sets its flag, once it arrives after the wait.
        QTRY_VERIFY(f.linkInside().ReplyOk);
        // "#C" gets no answer, so both flags being clear shows the sender cleared them before
        // sending.
        f.window->SendAndWait(QStringLiteral("#C"), 50);
        QVERIFY(!f.linkInside().ReplyOk);
        QVERIFY(!f.linkInside().ReplyFail);
    }

    void refusesASecondWaitWhileOneRuns()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // Starts true, so the check below passes only if the inner call reports that it did not
        // complete.
        bool innerStarted = true;
        // Fires 20 ms in, while the outer 200 ms wait still runs.
        QTimer::singleShot(20, [&] { innerStarted = f.window->SendAndWait(QStringLiteral("#J"), 300).completed; });
        QVERIFY(f.window->SendAndWait(QStringLiteral("#A"), 200).completed);
        QVERIFY(!innerStarted);
        QCOMPARE(f.port.written(), QByteArray("#A\r"));
        QCOMPARE(f.linkInside().tmrWait->interval(), 50);
    }

    // A wait refused (another one runs) sends nothing and answers nothing,
    // whatever an earlier wait was told.
    void aRefusedWaitReturnsNoAnswer()
    {
        MainWindowFixture f;
        f.startWithDevice();
        f.port.answer("#A", "OK\r", 10);
        // Every field starts set, so each check below proves the refused call replaced it.
        SerialLink::Reply inner{reply::Answer::Ok, true, true};
        // Fires at 50 ms, after the outer wait has already seen its OK at 10 ms.
        QTimer::singleShot(50, [&] { inner = f.window->SendAndWait(QStringLiteral("#J"), 300); });
        QVERIFY(f.window->SendAndWait(QStringLiteral("#A"), 200).ok());
        QCOMPARE(inner.answer, reply::Answer::None);
        QVERIFY(!inner.completed);
        QVERIFY(!inner.lost);
        QCOMPARE(f.port.written(), QByteArray("#A\r"));
    }

    void writeLineTouchesNoFlags()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // Both flags are set beforehand, so the check after the write shows write leaves them
        // alone.
        f.linkInside().ReplyOk = true;
        f.linkInside().ReplyFail = true;
        f.link().write(QStringLiteral("%Q-"));
        QCOMPARE(f.port.written(), QByteArray("%Q-\r"));
        QVERIFY(f.linkInside().ReplyOk && f.linkInside().ReplyFail);
    }
};

QTEST_MAIN(tst_SendAndWait)
#include "tst_send_and_wait.moc"
