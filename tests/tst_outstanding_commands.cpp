// The commands owed a reply: which command a reply belongs to, and when an
// unanswered command is given up.
#include "link/OutstandingCommands.h"

#include <QtTest>

using protocol::ReplyKind;

// Registered so that ReplyKind can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(ReplyKind)

class tst_OutstandingCommands : public QObject
{
    Q_OBJECT
private slots:
    void replyKinds_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ReplyKind>("kind");
        // clang-format off
        QTest::newRow("identify") << QByteArray("?") << QByteArray("@V4.1DMK00042S123\r") << ReplyKind::Identity;
        QTest::newRow("live") << QByteArray("?C") << QByteArray("C  455,  400,   55,10\r") << ReplyKind::Live;
        QTest::newRow("level") << QByteArray("?A") << QByteArray("A  700,1\r") << ReplyKind::Level;
        QTest::newRow("parameters") << QByteArray("?P") << QByteArray("P00\r") << ReplyKind::Parameters;
        QTest::newRow("setpoint, OK") << QByteArray("%RS0505") << QByteArray("OK\r") << ReplyKind::Acknowledgement;
        QTest::newRow("calibration, FAIL") << QByteArray("#A") << QByteArray("FAIL\r") << ReplyKind::Acknowledgement;
        // A reply that only starts with "OK", such as "OKAY", still counts as an acknowledgement.
        QTest::newRow("upload, OK with more") << QByteArray("*P1") << QByteArray("OKAY\r") << ReplyKind::Acknowledgement;
        // clang-format on
    }
    void replyKinds()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(ReplyKind, kind);
        QCOMPARE(protocol::expectedReply(command), kind);
        QCOMPARE(protocol::replyKindOf(reply), std::optional<ReplyKind>(kind));
    }

    void otherLinesAreNoReply_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Lines that only begin like a reply ("O", "FAI") or start with an unknown letter have no
        // kind.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("O alone") << QByteArray("O\r");
        QTest::newRow("FAI") << QByteArray("FAI\r");
        QTest::newRow("unknown kind") << QByteArray("Z123\r");
    }
    void otherLinesAreNoReply()
    {
        QFETCH(QByteArray, line);
        QCOMPARE(protocol::replyKindOf(line), std::nullopt);
    }

    // A late "OK" of a setpoint belongs to the setpoint, not to the command
    // written after it.
    void aReplyGoesToTheOldestCommandOfItsKind()
    {
        OutstandingCommands owed;
        // add takes the command and the time it may be answered by, and returns an id; a deadline
        // of -1 means no deadline.
        const quint64 setpoint = owed.add("%RS0505", 250);
        const quint64 off = owed.add("%C1", -1);
        // The second argument is the current time; with two acknowledgements owed, the older one
        // is credited first.
        const auto first = owed.credit(ReplyKind::Acknowledgement, 80);
        QVERIFY(first);
        QCOMPARE(first->id, setpoint);
        const auto second = owed.credit(ReplyKind::Acknowledgement, 90);
        QVERIFY(second);
        QCOMPARE(second->id, off);
        // Each credit removes the entry it matched.
        QCOMPARE(owed.size(), 0);
    }

    // Replies come in order: the commands before the one answered will not
    // be answered any more.
    void commandsBeforeTheAnsweredOneAreDropped()
    {
        OutstandingCommands owed;
        owed.add("%RS0505", 250);
        owed.add("?C", 250);
        const quint64 level = owed.add("?A", 250);
        // The Level reply matches the third command, and the two earlier entries are dropped along
        // with it.
        const auto credited = owed.credit(ReplyKind::Level, 10);
        QVERIFY(credited);
        QCOMPARE(credited->id, level);
        QCOMPARE(owed.size(), 0);
        // The dropped setpoint can no longer take an acknowledgement.
        QCOMPARE(owed.credit(ReplyKind::Acknowledgement, 20), std::nullopt);
    }

    void aReplyNoCommandExpectsIsCreditedToNone()
    {
        OutstandingCommands owed;
        owed.add("?C", 250);
        // No entry wants an acknowledgement, so nothing is credited and the poll's entry is kept.
        QCOMPARE(owed.credit(ReplyKind::Acknowledgement, 10), std::nullopt);
        QCOMPARE(owed.size(), 1); // the poll is still owed its record
    }

    void unansweredCommandsExpire()
    {
        OutstandingCommands owed;
        owed.add("%QS9600", 250);
        const quint64 awaited = owed.add("#A", -1); // a wait's own: until removed
        // The soonest deadline among owed acknowledgements is 250; the entry without a deadline
        // does not shorten it.
        QCOMPARE(owed.acknowledgementOwedUntil(100), std::optional<qint64>(250));
        // Removes the entry whose deadline is 250, so a deadline equal to the given time already
        // counts as expired.
        owed.expire(250);
        QCOMPARE(owed.size(), 1);
        // Only the entry without a deadline is left, and for it the answer is the time asked
        // about: 260.
        QCOMPARE(owed.acknowledgementOwedUntil(260), std::optional<qint64>(260));
        owed.remove(awaited);
        QCOMPARE(owed.acknowledgementOwedUntil(270), std::nullopt);
        // An expired command is not credited.
        owed.add("%RS0000", 300);
        // A deadline equal to the current time is expired, so this command is not credited either.
        QCOMPARE(owed.credit(ReplyKind::Acknowledgement, 300), std::nullopt);
    }

    void owedAcknowledgementsCanBeDropped()
    {
        OutstandingCommands owed;
        owed.add("%Q-", 250);
        owed.add("?C", 250);
        // Removes every entry that waits for an acknowledgement and keeps the poll.
        owed.dropOwedAcknowledgements();
        QCOMPARE(owed.size(), 1);
        QCOMPARE(owed.entries().front().command, QByteArray("?C"));
        QCOMPARE(owed.acknowledgementOwedUntil(0), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(tst_OutstandingCommands)
#include "tst_outstanding_commands.moc"
