// The differences between two parameter sets as the window shows them, the
// input calibration that stays with its controller, and a parameter file
// read whole for comparing.
#include "SampleParameters.h"
#include "params/ParameterDiff.h"
#include "params/ParameterFile.h"
#include "platform/ObjectLiteral.h"

#include <QtTest>

using namespace params;

namespace {

// ParameterDiff lists only the fields that differ, and ChangeLine turns each into the text the
// window shows.
QStringList changeLines(const ParameterSet &before, const ParameterSet &after)
{
    QStringList lines;
    for (const FieldDifference &d : ParameterDiff(before, after))
        lines << ChangeLine(d);
    return lines;
}

} // namespace

class tst_ParameterDiff : public QObject
{
    Q_OBJECT
private slots:
    void equalSetsDifferNowhere()
    {
        QVERIFY(ParameterDiff(sampleParameterSet(), sampleParameterSet()).isEmpty());
        // Unlike ParameterDiff, CompareParameters returns one entry for every block field in file
        // order, each with a differs flag.
        const QList<FieldDifference> all = CompareParameters(sampleParameterSet(), sampleParameterSet());
        QCOMPARE(all.size(), BlockFieldCount);
        QCOMPARE(all.first().key, QStringLiteral("SPZero"));
        QCOMPARE(all.last().key, QStringLiteral("PressurePumpOff"));
        QVERIFY(std::none_of(all.begin(), all.end(), [](const FieldDifference &d) { return d.differs; }));
    }

    // Each kind of field, with the window's scale and its unit.
    void changesAreShownAsTheWindowShowsThem_data()
    {
        QTest::addColumn<QString>("line");
        // The sample holds 15, shown in tenths as 1.5. Changing it to 20 shows 2.0.
        QTest::newRow("tenths") << "Coarse Control Up: 1.5 -> 2.0 %";
        QTest::newRow("pulse delay") << "Pulse Delay: 25 -> 30 x10 ms";
        QTest::newRow("pressure") << "Pressure Low: 20 -> 25 bar";
        QTest::newRow("fail action") << "SP Fail: Up Valve ON -> Stay Put";
        QTest::newRow("switch option") << "Level Switch Option: Level Switch -> Level Transmitter";
        // The sample password {0, 4, 2, 9} is shown as four digits, keeping the leading zero.
        QTest::newRow("password") << "Password: 0429 -> 1111";
        QTest::newRow("calibration") << "SP Zero: 300 -> 900";
        QTest::newRow("output point") << "Output 50 %: 3 -> 4";
    }
    void changesAreShownAsTheWindowShowsThem()
    {
        QFETCH(QString, line);
        ParameterSet after = sampleParameterSet();
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The data tag chooses which single field to change from the sample. The final else covers
        // the "output point" row.
        if (tag == u"tenths")
            after.CoarseControlUp = 20;
        else if (tag == u"pulse delay")
            after.PulseDelay = 30;
        else if (tag == u"pressure")
            after.PressureLow = 25;
        else if (tag == u"fail action")
            after.SPFail = 0;
        else if (tag == u"switch option")
            after.LevelSwOpt = 0;
        else if (tag == u"password")
            after.pswd = {1, 1, 1, 1};
        else if (tag == u"calibration")
            after.SPZero = 900;
        else
            after.Cout50 = 4;
        // Changing one field must give exactly one line.
        QCOMPARE(changeLines(sampleParameterSet(), after), QStringList{line});
    }

    void differencesComeInFileOrder()
    {
        ParameterSet after = sampleParameterSet();
        // The fields are changed out of file order, so the result order shows that ParameterDiff
        // sorts by the file and not by the changes.
        after.PressurePumpOff = 90;
        after.SPZero = 301;
        after.FineControlDn = 7;
        const QList<FieldDifference> diff = ParameterDiff(sampleParameterSet(), after);
        QCOMPARE(diff.size(), 3);
        QCOMPARE(diff[0].key, QStringLiteral("SPZero"));
        QCOMPARE(diff[1].key, QStringLiteral("FineControlDn"));
        QCOMPARE(diff[1].label, QStringLiteral("Fine Control Down"));
        // FineControlDn is shown in tenths: 6 becomes 0.6 and 7 becomes 0.7.
        QCOMPARE(diff[1].before, QStringLiteral("0.6"));
        QCOMPARE(diff[1].after, QStringLiteral("0.7"));
        QCOMPARE(diff[2].key, QStringLiteral("PressurePumpOff"));
        QCOMPARE(diff[2].unit, QStringLiteral("bar"));
    }

    void calibrationStaysWithItsController()
    {
        ParameterSet other = sampleParameterSet();
        other.SPZero = 900;
        other.SPSpan = 3700;
        other.PVZero = 1;
        other.PVSpan = 2;
        other.LVZero = 3;
        other.LVSpan = 4;
        other.CoarseControlUp = 30;
        other.CoutZero = 5; // the output calibration is not the input's
        // The result takes the second set's values except for the six input calibration fields,
        // which come from the first set. Only CoarseControlUp and CoutZero therefore differ from
        // the sample.
        const ParameterSet kept = WithCalibrationOf(sampleParameterSet(), other);
        QStringList keys;
        for (const FieldDifference &d : ParameterDiff(sampleParameterSet(), kept))
            keys << d.key;
        QCOMPARE(keys, (QStringList{"CoarseControlUp", "CoutZero"}));

        QStringList calibration;
        for (const FileField &f : FileFields) {
            if (IsInputCalibration(f))
                calibration << QLatin1String(f.key);
        }
        // Exactly these six fields count as input calibration, in file order. The Cout fields are
        // not among them.
        QCOMPARE(calibration, (QStringList{"SPZero", "SPSpan", "PVZero", "PVSpan", "LVZero", "LVSpan"}));
    }

    // What Load refuses: a value present that Upload would not send.
    void uploadProblemNamesTheKeyAndTheValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("number with a tail") << "PulseDelay"
                                            << "2x" << true;
        QTest::newRow("beyond a word") << "SPZero"
                                       << "32768" << true;
        QTest::newRow("negative") << "LVSpan"
                                  << "-1" << true;
        QTest::newRow("fail code 3") << "PVFail"
                                     << "3" << true;
        QTest::newRow("short password") << "pswd"
                                        << "12" << true;
        // 32767 fits a word. 30.5 rounds half to even to 30 and fits. An empty value counts as
        // missing here, not as a misfit.
        QTest::newRow("largest word") << "SPZero"
                                      << "32767" << false;
        QTest::newRow("half rounds to even") << "PulseDelay"
                                             << "30.5" << false;
        QTest::newRow("missing") << "SPZero"
                                 << "" << false;
    }
    void uploadProblemNamesTheKeyAndTheValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        FileValueTexts values;
        // PulseDelay starts from a fitting value, so only the inserted key can cause the message.
        // The PulseDelay rows overwrite it.
        values.insert(QStringLiteral("PulseDelay"), QStringLiteral("30"));
        values.insert(key, value);
        QCOMPARE(UploadProblem(values),
                 refused ? QStringLiteral("Its %1 value \"%2\" does not fit the controller.").arg(key, value)
                         : QString());
    }

    void fileIsReadWholeForComparing()
    {
        ParameterSet saved = sampleParameterSet();
        saved.CoutZero = 123; // not read by Load, read for comparing
        // The written text is evaluated as an object literal in parentheses. Reading it back must
        // give the whole set, including CoutZero.
        const auto parsed = objlit::evaluate(u'(' + BuildFileText(saved, {}) + u')');
        QVERIFY(parsed);
        QCOMPARE(ParameterSetOfFile(*parsed), std::optional<ParameterSet>(saved));

        const auto partial = objlit::evaluate(u"({'ModelNo': 'X', 'SPZero': '1'})");
        QString problem;
        QVERIFY(!ParameterSetOfFile(*partial, &problem));
        // SPZero is present, so the first missing key in file order is SPSpan.
        QCOMPARE(problem, QStringLiteral("It has no SPSpan value."));

        QString text = BuildFileText(saved, {});
        // 256 is one past the largest byte value, so LevelSwOpt no longer fits.
        text.replace(QStringLiteral("'LevelSwOpt': '1'"), QStringLiteral("'LevelSwOpt': '256'"));
        QVERIFY(!ParameterSetOfFile(*objlit::evaluate(u'(' + text + u')'), &problem));
        QCOMPARE(problem, QStringLiteral("Its LevelSwOpt value \"256\" does not fit the controller."));
    }
};

// Unlike the codec test, this one creates an application object before running.
QTEST_MAIN(tst_ParameterDiff)
#include "tst_parameter_diff.moc"
