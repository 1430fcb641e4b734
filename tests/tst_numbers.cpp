/*
 * Checks two number helpers with data tables. num::toInt16 must round halves to the even neighbour
 * and clamp to the 16-bit range. num::val must read the decimal number at the start of a text,
 * whether it comes as UTF-16 or as Latin-1 bytes, and both forms must give the same result.
 */
#include "platform/Numbers.h"

#include <QtTest>
#include <cmath>

class tst_Numbers : public QObject
{
    Q_OBJECT
private slots:
    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("49.5") << 49.5 << 50;
        QTest::newRow("50.5") << 50.5 << 50;
        QTest::newRow("51.5") << 51.5 << 52;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("12.49") << 12.49 << 12;
        // Values outside the range clamp to the nearest 16-bit limit instead of wrapping.
        QTest::newRow("above 16 bits") << 40000.0 << 32767;
        QTest::newRow("below 16 bits") << -40000.0 << -32768;
    }
    void roundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(int(num::toInt16(value)), expected);
    }

    // The decimal number at the start of a text, however many zeros lead it.
    void readsTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // 450 leading zeros check that a long run of zeros neither stops the reading nor changes
        // its value.
        const QString zeros(450, u'0');
        // clang-format off
        QTest::newRow("plain") << QStringLiteral(" 12.5kg") << 12.5;
        QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
        QTest::newRow("only zeros") << zeros << 0.0;
        QTest::newRow("450 zeros, then 15") << zeros + QStringLiteral("15") << 15.0;
        QTest::newRow("450 zeros, then 1.25") << zeros + QStringLiteral("1.25") << 1.25;
        QTest::newRow("minus, 450 zeros, then 7") << QStringLiteral("-") + zeros + QStringLiteral("7") << -7.0;
        QTest::newRow("450 zeros, point, 5") << zeros + QStringLiteral(".5") << 0.5;
        QTest::newRow("minus zeros") << QStringLiteral("-000") << 0.0;
        // A fraction this small is still representable, so it must not come back as zero.
        QTest::newRow("fraction after 300 zeros") << QStringLiteral("0.") + QString(300, u'0') + QStringLiteral("5") << 5e-301;
        // A value too large for a double is read as HUGE_VAL.
        QTest::newRow("a number too large") << QStringLiteral("1") + zeros << HUGE_VAL;
        // clang-format on
    }
    void readsTheLeadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(num::val(QStringView(text)), expected);
        // The same text as Latin-1 bytes must read the same through the byte overload.
        QCOMPARE(num::val(QByteArrayView(text.toLatin1())), expected);
    }
};

QTEST_APPLESS_MAIN(tst_Numbers)
#include "tst_numbers.moc"
