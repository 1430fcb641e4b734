// The checks of the parameter window: every field's scale, rounding and
// limits, and the password messages.
#include "params/ParameterChecks.h"

#include <QtTest>

class tst_ParameterChecks : public QObject
{
    Q_OBJECT
private slots:
    void typedValues_data()
    {
        // index selects an entry in ParameterFields; stored is the 16-bit value kept and shown is
        // the text the box is rewritten to.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");

        // Tenths fields store ten times the value, and halves go to the even number: 12.5 becomes
        // 12, and 13.5 in the next row becomes 14.
        QTest::newRow("1.25 halves to even") << 0 << "1.25" << true << 12 << "1.2";
        QTest::newRow("1.35 halves to even") << 0 << "1.35" << true << 14 << "1.4";
        // 0.04 is 0.4 tenths and rounds to 0, which is below index 0's minimum.
        QTest::newRow("0.04 rounds to 0") << 0 << "0.04" << false << 0 << "0.0";
        QTest::newRow("20 passes") << 0 << "20" << true << 200 << "20.0";
        // 200.5 halves to the even 200; in the next row 20.06 gives 200.6, which rounds to 201 and
        // is too high for index 1.
        QTest::newRow("20.05 halves down") << 0 << "20.05" << true << 200 << "20.0";
        QTest::newRow("20.06 rounds up, too high") << 1 << "20.06" << false << 201 << "20.1";
        // Leading blanks are skipped and a tail that is not a number is ignored.
        QTest::newRow("leading blanks and a tail") << 4 << "  55.5%" << true << 555 << "55.5";
        QTest::newRow("negative tenths") << 5 << "-1" << false << -10 << "-1.0";
        // -0.4 rounds to zero in a whole-number field and is shown as "0", not "-0".
        QTest::newRow("minus zero shows 0") << 7 << "-0.4" << true << 0 << "0";
        QTest::newRow("pulse delay 175.4") << 6 << "175.4" << true << 175 << "175";
        // 175.5 halves to the even 176, which is out of range, while 175 is in range, so 175 is
        // index 6's maximum.
        QTest::newRow("pulse delay 175.5 to even") << 6 << "175.5" << false << 176 << "176";
        QTest::newRow("pulse delay 4") << 6 << "4" << false << 4 << "4";
        QTest::newRow("pump off too high") << 11 << "201" << false << 201 << "201";

        // An empty box or letters read as 0: only Pressure @4mA accepts it.
        for (int i = 0; i < 12; ++i) {
            // Taken from the field table, so the rows follow the table's minimums.
            const bool zeroAllowed = ParameterFields[i].min <= 0;
            const QString shown = ParameterFields[i].tenths ? QStringLiteral("0.0") : QStringLiteral("0");
            QTest::addRow("index %d empty", i) << i << "" << zeroAllowed << 0 << shown;
            QTest::addRow("index %d letters", i) << i << "abc" << zeroAllowed << 0 << shown;
        }

        // The limits of every field, typed as the box shows them.
        for (int i = 0; i < 12; ++i) {
            const ParameterField &f = ParameterFields[i];
            auto typed = [&](int stored) {
                // Tenths fields are typed with one decimal: stored 5 is typed "0.5".
                return f.tenths ? QString::number(stored / 10.0, 'f', 1) : QString::number(stored);
            };
            auto shown = [&](int stored) { return f.tenths ? typed(stored) : QString::number(stored); };
            // For each field, one below the minimum, the minimum, the maximum and one above.
            for (const auto &[stored, inRange] : {std::pair{f.min - 1, false}, std::pair{int(f.min), true},
                                                  std::pair{int(f.max), true}, std::pair{f.max + 1, false}}) {
                QTest::addRow("index %d stored %d", i, stored)
                    << i << typed(stored) << inRange << stored << shown(stored);
            }
        }
    }
    void typedValues()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(bool, inRange);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        const params::TypedValue value = params::ReadTypedValue(ParameterFields[index], typed);
        // All these rows fit in 16 bits; values that do not are tested in beyondSixteenBits.
        QVERIFY(value.fits16);
        QCOMPARE(int(value.stored), stored);
        QCOMPARE(value.inRange, inRange);
        QCOMPARE(value.normalized, shown);
    }

    // Numbers beyond 16 bits are out of range like any other, never wrapped;
    // the box keeps what was typed.
    void beyondSixteenBits_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        // 5000 in tenths is 50000 stored, above 32767.
        QTest::newRow("5000 in tenths") << 0 << "5000";
        // 3276.8 in tenths is 32768, one past the 16-bit maximum.
        QTest::newRow("3276.8 in tenths") << 4 << "3276.8";
        QTest::newRow("32768") << 6 << "32768";
        QTest::newRow("65537 would wrap to 1") << 9 << "65537";
        // One below the 16-bit minimum of -32768.
        QTest::newRow("-32769") << 7 << "-32769";
        QTest::newRow("forty digits") << 11 << QString(40, QLatin1Char('9'));
        QTest::newRow("four hundred digits") << 0 << QString(400, QLatin1Char('9'));
    }
    void beyondSixteenBits()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        const params::TypedValue value = params::ReadTypedValue(ParameterFields[index], typed);
        QVERIFY(!value.fits16);
        QVERIFY(!value.inRange);
        // The box text is left as typed instead of being rewritten.
        QCOMPARE(value.normalized, typed);
    }

    void largestThatFits()
    {
        // 3276.7 in tenths is 32767, the largest value that fits, yet it is still outside index
        // 0's range.
        const params::TypedValue value = params::ReadTypedValue(ParameterFields[0], QStringLiteral("3276.7"));
        QVERIFY(value.fits16);
        QCOMPARE(value.stored, int16_t(32767));
        QVERIFY(!value.inRange);
    }

    void password_data()
    {
        using namespace params;
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");
        // clang-format off
        QTest::newRow("four digits") << "0429" << QStringList();
        QTest::newRow("three digits") << "123" << QStringList{PasswordLengthMessage};
        QTest::newRow("five digits") << "12345" << QStringList{PasswordLengthMessage};
        QTest::newRow("empty") << "" << QStringList{PasswordLengthMessage};
        QTest::newRow("three letters: length only") << "abc" << QStringList{PasswordLengthMessage};
        QTest::newRow("one letter") << "12a4" << QStringList{PasswordDigitMessage};
        QTest::newRow("four letters") << "abcd" << QStringList(4, PasswordDigitMessage);
        QTest::newRow("a blank") << " 123" << QStringList{PasswordDigitMessage};
        QTest::newRow("a sign") << "-123" << QStringList{PasswordDigitMessage};
        // Full-width digits are not taken as digits: each of the four gives a message.
        QTest::newRow("full-width digits")
            << QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94") << QStringList(4, PasswordDigitMessage);
        // clang-format on
    }
    void password()
    {
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        QCOMPARE(params::PasswordProblems(password), messages);
    }
};

QTEST_APPLESS_MAIN(tst_ParameterChecks)
#include "tst_parameter_checks.moc"
