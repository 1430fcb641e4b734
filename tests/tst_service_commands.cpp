// The command lines of the service functions and the value rules behind them.
#include "service/InputCalibration.h"
#include "service/OutputCalibration.h"
#include "service/RemoteSetpoint.h"
#include "service/SerialNumber.h"

#include <QtTest>

using namespace service;

// Pure functions only, with no window and no port, so the test runs without an application object.
class tst_ServiceCommands : public QObject
{
    Q_OBJECT
private slots:
    // One row per calibration button; the table holds the commands #A to #J in button order.
    void calibrationCommandPerButton_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("command");
        const char *commands[] = {"#A", "#B", "#C", "#D", "#E", "#F", "#G", "#H", "#I", "#J"};
        for (int i = 0; i < CalibrationPoints; ++i)
            QTest::addRow("cmdCalib(%d)", i) << i << QString::fromLatin1(commands[i]);
    }
    void calibrationCommandPerButton()
    {
        QFETCH(int, index);
        QFETCH(QString, command);
        QCOMPARE(calibrationCommand(index), command);
    }

    // Each value is written as four hex digits, low byte first: 1000 is 0x03E8, which gives "E8"
    // and then "03", so "E803".
    void outputDigitsAreLowByteFirst_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("digits");
        // 50 is 0x0032: low byte "32", then high byte "00".
        QTest::newRow("50") << 50 << "3200";
        QTest::newRow("60") << 60 << "3C00";
        QTest::newRow("1") << 1 << "0100";
        QTest::newRow("1000") << 1000 << "E803";
        QTest::newRow("3300") << 3300 << "E40C";
        QTest::newRow("4095") << 4095 << "FF0F";
        // 20000 is 0x4E20, giving "20" then "4E".
        QTest::newRow("20000") << 20000 << "204E";
    }
    void outputDigitsAreLowByteFirst()
    {
        QFETCH(int, value);
        QFETCH(QString, digits);
        QCOMPARE(outputDigits(value), digits);
    }

    // Both signals use the same digit format; they differ in the command letter (Q or U), the
    // start value and the range.
    void outputSignalsDifferInRangeAndCommands()
    {
        const OutputSignal &output = outputSignal(false);
        QCOMPARE(QString::fromLatin1(output.caption), QStringLiteral("Calibrate Output"));
        QCOMPARE(output.start, int16_t(50));
        // The set command is "%", the letter, "S" and the digits; the store command puts the point
        // index where the S stands, so point 0 with 50 gives "%Q03200".
        QCOMPARE(outputSetCommand(output, 50), QStringLiteral("%QS3200"));
        QCOMPARE(outputStoreCommand(output, 0, 50), QStringLiteral("%Q03200"));
        QCOMPARE(outputStoreCommand(output, 4, 4095), QStringLiteral("%Q4FF0F"));

        const OutputSignal &feedback = outputSignal(true);
        QCOMPARE(QString::fromLatin1(feedback.caption), QStringLiteral("Calibrate Feedback"));
        QCOMPARE(feedback.start, int16_t(3300));
        QCOMPARE(outputSetCommand(feedback, 20000), QStringLiteral("%US204E"));
        // Feedback point 4 with 3300 (0x0CE4) gives "%U4E40C".
        QCOMPARE(outputStoreCommand(feedback, 4, 3300), QStringLiteral("%U4E40C"));
        QCOMPARE(outputStoreCommand(feedback, 2, 1000), QStringLiteral("%U2E803"));
    }

    // A step is clamped to the signal's range: 1 to 4095 for the output, 1000 to 20000 for
    // feedback.
    void outputStepsStayInRange_data()
    {
        QTest::addColumn<bool>("feedback");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("fine up") << false << 50 << 10 << 60;
        // 50 - 100 = -50 is clamped to the floor of 1, not to 0.
        QTest::newRow("coarse down below the floor") << false << 50 << -100 << 1;
        QTest::newRow("minute down at the floor") << false << 1 << -1 << 1;
        QTest::newRow("coarse up past the top") << false << 4050 << 100 << 4095;
        QTest::newRow("up at the top") << false << 4095 << 1 << 4095;
        QTest::newRow("feedback up at the top") << true << 20000 << 100 << 20000;
        // 1050 - 100 = 950 is clamped up to 1000.
        QTest::newRow("feedback coarse down to the floor") << true << 1050 << -100 << 1000;
        QTest::newRow("feedback minute down") << true << 3300 << -1 << 3299;
    }
    void outputStepsStayInRange()
    {
        QFETCH(bool, feedback);
        QFETCH(int, value);
        QFETCH(int, delta);
        QFETCH(int, expected);
        QCOMPARE(int(steppedOutput(outputSignal(feedback), value, delta)), expected);
    }

    // The setpoint is in tenths of a percent and stays within 0 to 1000.
    void remoteSetpointStaysInRange_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("up") << 500 << 1 << 501;
        QTest::newRow("up at 1000") << 1000 << 1 << 1000;
        QTest::newRow("down") << 500 << -1 << 499;
        QTest::newRow("down at 0") << 0 << -1 << 0;
    }
    void remoteSetpointStaysInRange()
    {
        QFETCH(int, value);
        QFETCH(int, delta);
        QFETCH(int, expected);
        QCOMPARE(int(steppedSetpoint(value, delta)), expected);
    }

    // A take-over starts at a fresh PV; without one it asks, naming the dial.
    void takeOverStartsAtAFreshPV_data()
    {
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<int>("pv");
        QTest::addColumn<int>("dial");
        QTest::addColumn<int>("setpoint");
        QTest::addColumn<bool>("fromPV");
        QTest::addColumn<bool>("askFirst");
        // A fresh PV becomes the first setpoint, and nothing is asked.
        QTest::newRow("fresh PV") << true << 542 << 0 << 542 << true << false;
        // A PV above the stroke, 1012, is clamped to 1000.
        QTest::newRow("fresh PV above the stroke") << true << 1012 << 300 << 1000 << true << false;
        // A PV of 0 is a real reading, so the valve is held at 0 and not moved to the dial's 700.
        QTest::newRow("fresh PV at 0") << true << 0 << 700 << 0 << true << false;
        // A PV of -1 counts as a fault: the dial's value is used and the user is asked first.
        QTest::newRow("fault reading") << true << -1 << 300 << 300 << false << true;
        QTest::newRow("stale PV") << false << 542 << 375 << 375 << false << true;
    }
    void takeOverStartsAtAFreshPV()
    {
        QFETCH(bool, fresh);
        QFETCH(int, pv);
        QFETCH(int, dial);
        // Narrowed to int16_t, the type takeOverStart takes.
        const TakeOver start = takeOverStart(fresh, int16_t(pv), int16_t(dial));
        QTEST(int(start.setpoint), "setpoint");
        QTEST(start.fromPV, "fromPV");
        QTEST(start.askFirst, "askFirst");
    }

    void takeOverQuestionNamesTheDial()
    {
        // The dial value is shown in percent with one decimal: 375 becomes "37.5 %".
        QCOMPARE(takeOverQuestion(375),
                 QStringLiteral("No live PV has arrived in the last second, so where the valve stands is not known.\n"
                                "Remote control would start at the dial's setpoint of 37.5 % and drive the valve "
                                "there.\nTo hold the valve where it stands, cancel, press Scan, then Stop, and start "
                                "again within a second."));
        // A second argument replaces "Remote control" as the thing that would start.
        QVERIFY(takeOverQuestion(0, QStringLiteral("The valve test")).contains(u"\nThe valve test would start at"));
        // The start button comes first and names the value; TakeOverStartButton is its index, so
        // 1000 gives "100.0 %".
        QCOMPARE(takeOverButtons(0), (QStringList{"Start at 0.0 %", "Cancel"}));
        QCOMPARE(takeOverButtons(1000)[TakeOverStartButton], QStringLiteral("Start at 100.0 %"));
    }

    // The code must match whole: any blank, extra or missing digit is refused.
    void serviceCodeIsComparedWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the code") << "8261" << true;
        QTest::newRow("leading blank") << " 8261" << false;
        QTest::newRow("trailing blank") << "8261 " << false;
        // A null string stands for a cancelled prompt.
        QTest::newRow("cancel") << QString() << false;
        QTest::newRow("default") << "0" << false;
        QTest::newRow("longer") << "82610" << false;
        QTest::newRow("shorter") << "826" << false;
    }
    void serviceCodeIsComparedWhole()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(isServiceCode(typed), accepted);
    }

    // A valid serial is exactly four printable ASCII characters; blanks count as printable, while
    // tab, carriage return and non-ASCII letters do not.
    void serialNumberIsFourPrintableCharacters_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("valid");
        QTest::newRow("design text") << "H001" << true;
        QTest::newRow("three") << "H01" << false;
        QTest::newRow("five") << "H0001" << false;
        QTest::newRow("four blanks") << "    " << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("non-ASCII letter") << QStringLiteral("H0\u00E91") << false;
        QTest::newRow("control character") << QStringLiteral("H0\t1") << false;
        // A carriage return is what ends each line sent to the controller.
        QTest::newRow("carriage return") << QStringLiteral("H0\r1") << false;
    }
    void serialNumberIsFourPrintableCharacters()
    {
        QFETCH(QString, serial);
        QFETCH(bool, valid);
        QCOMPARE(isValidSerialNumber(serial), valid);
    }

    // Both commands are a prefix followed by the text unchanged; the setpoint text is four digits,
    // like "0425".
    void serialNumberCommandCarriesTheText()
    {
        QCOMPARE(serialNumberCommand(QStringLiteral("H001")), QStringLiteral("*SNH001"));
        QCOMPARE(setpointCommand(QStringLiteral("0505")), QStringLiteral("%RS0505"));
    }
};

QTEST_APPLESS_MAIN(tst_ServiceCommands)
#include "tst_service_commands.moc"
