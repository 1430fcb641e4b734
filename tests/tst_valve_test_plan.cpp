// Valve-test plans, the runner's hold rules, the take-over and the saved
// results, without a controller: PV is scripted sample by sample.
#include "diagnostics/ResultFile.h"
#include "diagnostics/TakeOver.h"
#include "diagnostics/TestAnalysis.h"
#include "diagnostics/TestPlan.h"
#include "diagnostics/TestRunner.h"
#include "recording/RecordFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace valvetest;

namespace {

// Collects each segment's setpoint in plan order, starting with the operating point.
std::vector<double> setpointsOf(const Plan &plan)
{
    std::vector<double> sp;
    for (const Segment &s : plan.segments)
        sp.push_back(s.setpoint);
    return sp;
}

// Runs `plan` with PV given by `pv(sample index, commanded setpoint)` until it
// finishes or `limit` samples have passed.
Runner run(const Plan &plan, double takeOver, const std::function<double(int, double)> &pv, int limit = 20000)
{
    // start must come before any sample. Each sample's PV comes from the sample index and the
    // setpoint commanded right now, so a script can react to a step.
    Runner runner(plan);
    runner.start(takeOver);
    // The limit stops a runner that never finishes from looping forever.
    for (int i = 0; i < limit && !runner.finished(); ++i)
        runner.sample(pv(i, runner.setpoint()));
    return runner;
}

} // namespace

class tst_ValveTestPlan : public QObject
{
    Q_OBJECT
private slots:
    void stepResponseGoesOutAndBack()
    {
        // Each step size s gives op + s followed by a return to op, so five sizes make ten steps
        // after the operating point. The 11 segments at 3 s to 20 s each give 33 s and 220 s.
        const Plan plan = stepResponse(DefaultOperatingPoint, DefaultStepSizes, HoldRules{});
        const std::vector<double> expected{50, 50.5, 50, 51, 50, 52, 50, 55, 50, 60, 50};
        QCOMPARE(setpointsOf(plan), expected);
        QCOMPARE(plan.stepCount(), 10);
        QCOMPARE(plan.shortestSeconds(), 33.0);
        QCOMPARE(plan.longestSeconds(), 220.0);
        // checkRange returns no value when it accepts a plan.
        QVERIFY(!checkRange(plan));
        const QStringList shown = describe(plan);
        QCOMPARE(shown.size(), 11);
        QCOMPARE(shown[1], QStringLiteral("1: 50.0 % -> 50.5 % (+0.5), hold until settled, 3 s to 20 s"));
        QCOMPARE(shown[2], QStringLiteral("2: 50.5 % -> 50.0 % (-0.5), hold until settled, 3 s to 20 s"));
    }

    void otherPlans()
    {
        // The three segments 0, 100 and 0 share the 180 s at most.
        HoldRules hold;
        hold.maximumHold = FullStrokeMaximumHold;
        const Plan stroke = fullStroke(hold);
        QCOMPARE(setpointsOf(stroke), (std::vector<double>{0, 100, 0}));
        QCOMPARE(stroke.longestSeconds(), 180.0);
        const Plan band = deadBand(50, HoldRules{});
        QCOMPARE(band.stepCount(), DeadBandPhases);
        QVERIFY(!checkRange(band));
        // Custom segments hold exactly their given seconds, 5 + 10 + 4 = 19 at both ends, with no
        // settling rule. 30.04 comes out as 30.
        const Plan mine = custom({{20, 5.0}, {30.04, 10.0}, {25, 4.0}}, HoldRules{});
        QCOMPARE(setpointsOf(mine), (std::vector<double>{20, 30, 25}));
        QCOMPARE(mine.shortestSeconds(), 19.0);
        QCOMPARE(mine.longestSeconds(), 19.0);
    }

    void refusesPlansOutOfRange_data()
    {
        QTest::addColumn<double>("operatingPoint");
        QTest::addColumn<QString>("sizes");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        // Refusals count setpoints from 1, with the operating point as setpoint 1. So 95 + 10 =
        // 105 is setpoint 2.
        QTest::newRow("defaults") << 50.0 << "+0.5 -0.5 +1 -1"
                                  << "";
        QTest::newRow("beyond 100 %") << 95.0 << "+10 -10"
                                      << "Setpoint 2 of the test is 105.0 %, outside 0.0 % to 100.0 %.";
        QTest::newRow("below 0 %") << 2.0 << "-5"
                                   << "Setpoint 2 of the test is -3.0 %, outside 0.0 % to 100.0 %.";
        // The operating point itself is range-checked too.
        QTest::newRow("operating point beyond") << 100.5 << "-1"
                                                << "Setpoint 1 of the test is 100.5 %, outside 0.0 % to 100.0 %.";
    }
    void refusesPlansOutOfRange()
    {
        QFETCH(double, operatingPoint);
        QFETCH(QString, sizes);
        QFETCH(QString, refusal);
        const StepSizes parsed = parseStepSizes(sizes);
        // The sizes must parse before the plan is built.
        QVERIFY(parsed.error.isEmpty());
        const std::optional<QString> why = checkRange(stepResponse(operatingPoint, parsed.sizes, HoldRules{}));
        QCOMPARE(why.value_or(QString()), refusal);
    }

    void refusesHoldRulesThatCannotWork()
    {
        HoldRules hold;
        // The shortest hold shown above is 3 s, so a 2 s maximum contradicts it.
        hold.maximumHold = 2; // shorter than the shortest hold
        QVERIFY(checkRange(stepResponse(50, {1}, hold)));
        hold = HoldRules{};
        hold.settledWindow = 5; // longer than the shortest hold
        QVERIFY(checkRange(stepResponse(50, {1}, hold)));
        hold = HoldRules{};
        // The reason names the recording, so a caller can show it as it stands.
        hold.maximumHold = 700; // 11 holds could outrun a record file
        QVERIFY(checkRange(stepResponse(50, DefaultStepSizes, hold))->contains(QStringLiteral("recording holds")));
    }

    void parsesStepSizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<double>>("sizes");
        QTest::addColumn<QString>("error");
        // Blanks, commas and semicolons all separate sizes, a leading + is accepted and
        // surrounding blanks are ignored.
        QTest::newRow("blanks") << "+0.5 -0.5 +1" << std::vector<double>{0.5, -0.5, 1} << "";
        QTest::newRow("commas and semicolons") << " 2,-2; 5 " << std::vector<double>{2, -2, 5} << "";
        // One bad word empties the whole result: sizes come back only when every word parses.
        QTest::newRow("a word") << "+1 up -1" << std::vector<double>{} << "\"up\" is not a step size in percent.";
        QTest::newRow("nothing") << "  " << std::vector<double>{} << "Give at least one step size.";
    }
    void parsesStepSizes()
    {
        QFETCH(QString, text);
        QFETCH(std::vector<double>, sizes);
        QFETCH(QString, error);
        const StepSizes parsed = parseStepSizes(text);
        QCOMPARE(parsed.sizes, sizes);
        QCOMPARE(parsed.error, error);
    }

    void parsesCustomPairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QString>("error");
        QTest::newRow("two pairs, a comment and a blank line") << "# start low\n20 5\n\n30,10\r\n" << 2 << "";
        QTest::newRow("semicolon") << "20;5\n80 ; 30" << 2 << "";
        // On any error the pairs come back empty.
        QTest::newRow("one field") << "20 5\n30\n"
                                   << 0
                                   << "Line 2 (\"30\"): it needs a setpoint in percent and a hold time in seconds.";
        QTest::newRow("three fields") << "20 5 1\n"
                                      << 0
                                      << "Line 1 (\"20 5 1\"): it needs a setpoint in percent and a hold time in "
                                         "seconds.";
        QTest::newRow("setpoint beyond") << "20 5\n# two\n101 5" << 0
                                         << "Line 3 (\"101 5\"): the setpoint is outside 0 to 100 %.";
        // A hold of 0 s is refused, so 0 is outside the accepted range.
        QTest::newRow("no hold") << "20 5\n30 0" << 0
                                 << "Line 2 (\"30 0\"): the hold time is not between 0 and 3600 s.";
        QTest::newRow("not a number") << "20 5\nabc 5" << 0
                                      << "Line 2 (\"abc 5\"): it needs a setpoint in percent and a hold time in "
                                         "seconds.";
        // A single pair has nowhere to step to.
        QTest::newRow("a single pair") << "20 5" << 1 << "Give at least two lines: where the test starts, and a step.";
    }
    void parsesCustomPairs()
    {
        QFETCH(QString, text);
        QFETCH(int, pairs);
        QFETCH(QString, error);
        const CustomPairs parsed = parseCustom(text);
        QCOMPARE(int(parsed.pairs.size()), pairs);
        QCOMPARE(parsed.error, error);
    }

    void takesOverAtFreshPv_data()
    {
        QTest::addColumn<double>("pv");
        // An age of -1 is turned into "no PV received" below.
        QTest::addColumn<qint64>("ageMs");    // -1: never received
        QTest::addColumn<double>("setpoint"); // -1: refused
        QTest::newRow("fresh") << 47.3 << qint64(120) << 47.3;
        // 47.349 rounds to 47.3.
        QTest::newRow("rounded to 0.1") << 47.349 << qint64(0) << 47.3;
        QTest::newRow("999 ms old") << 12.0 << qint64(999) << 12.0;
        // Together with the 999 ms row, this puts the limit at PV younger than 1000 ms.
        QTest::newRow("a second old") << 12.0 << qint64(1000) << -1.0;
        QTest::newRow("never received") << 0.0 << qint64(-1) << -1.0;
        // A negative PV is refused even when it is fresh.
        QTest::newRow("PV reads a fault") << -30.0 << qint64(50) << -1.0;
    }
    void takesOverAtFreshPv()
    {
        QFETCH(double, pv);
        QFETCH(qint64, ageMs);
        QFETCH(double, setpoint);
        const TakeOver t = takeOverAt(pv, ageMs < 0 ? std::nullopt : std::optional<qint64>(ageMs));
        if (setpoint < 0) {
            QVERIFY(!t.setpoint);
            QVERIFY(t.refusal.startsWith(QStringLiteral("The test did not start: ")));
        } else {
            QCOMPARE(t.setpoint.value_or(-1), setpoint);
        }
    }

    // The first sample carries the take-over setpoint, the second the
    // operating point; each step's first sample carries its new setpoint.
    void runnerTakesOverThenFollowsThePlan()
    {
        const Plan plan = stepResponse(40, {2, -2}, HoldRules{});
        // The operating point is 40 with steps +2 and -2, so the runner commands 40, 42, 40 after
        // the take-over sample at 37.2.
        const Runner r = run(plan, 37.2, [](int, double sp) { return sp; }); // PV is at SP at once
        QVERIFY(r.finished());
        const std::vector<RecordSample> &s = r.samples();
        QCOMPARE(s[0].sp, 37.2f);
        QCOMPARE(s[1].sp, 40.0f);
        const std::vector<SegmentStart> &starts = r.segmentStarts();
        QCOMPARE(int(starts.size()), 3);
        QCOMPARE(starts[0].sample, 1);
        for (const SegmentStart &start : starts) {
            // Each segment start is the first sample at the new setpoint; the sample before it
            // differs.
            QCOMPARE(double(s[size_t(start.sample)].sp), start.setpoint);
            QCOMPARE(double(s[size_t(start.sample - 1)].sp) == start.setpoint, false);
        }
        // PV still from the start: each setpoint is held the shortest hold, 3 s.
        QCOMPARE(starts[1].sample - starts[0].sample, 30);
        QCOMPARE(starts[2].sample - starts[1].sample, 30);
        QCOMPARE(int(s.size()), 1 + 3 * 30);
    }

    void runnerHoldsByTheRules_data()
    {
        QTest::addColumn<int>("moveFor"); // samples PV keeps moving after a step
        QTest::addColumn<int>("heldFor"); // samples the step is held
        QTest::newRow("PV still: the shortest hold") << 0 << 30;
        // Past the 3 s minimum, the step is held until PV has stood for 20 samples: moving for 20
        // samples gives 40, and moving for 100 gives 120. 200 samples is the 20 s cap.
        QTest::newRow("moves 2 s: settled 2 s later") << 20 << 40;
        QTest::newRow("moves 10 s") << 100 << 120;
        QTest::newRow("never settles: the longest hold") << 1000 << 200;
    }
    void runnerHoldsByTheRules()
    {
        QFETCH(int, moveFor);
        QFETCH(int, heldFor);
        const Plan plan = stepResponse(50, {10}, HoldRules{});
        int stepAt = -1;
        // PV creeps 0.1 % a sample for `moveFor` samples after the step, then stands.
        const Runner r = run(plan, 50, [&](int i, double sp) {
            // Marks the first sample that commands 60, the operating point 50 plus the step of 10.
            if (sp == 60 && stepAt < 0)
                stepAt = i;
            // With moveFor 20, PV climbs 0.1 a sample from 50 and stands at 52 from stepAt + 20
            // on.
            return stepAt < 0 ? 50.0 : 50 + 0.1 * std::min(i - stepAt, moveFor);
        });
        QVERIFY(r.finished());
        // The samples after the step's start are how long the step was held, since it is the last
        // segment.
        QCOMPARE(int(r.samples().size()) - r.segmentStarts()[1].sample, heldFor);
    }

    void customHoldsExactly()
    {
        const Plan plan = custom({{30, 4.0}, {35, 2.5}}, HoldRules{});
        // Holds of 4.0 s and 2.5 s give 40 and 25 samples whatever PV does.
        const Runner r = run(plan, 30, [](int, double) { return 99.0; }); // PV never settles near SP; no matter
        QVERIFY(r.finished());
        QCOMPARE(r.segmentStarts()[1].sample - r.segmentStarts()[0].sample, 40);
        QCOMPARE(int(r.samples().size()) - r.segmentStarts()[1].sample, 25);
    }

    void timeLeftCountsDown()
    {
        const Plan plan = stepResponse(50, {1, -1}, HoldRules{});
        Runner r(plan);
        r.start(50);
        // Three segments at 20 s most give 60 s.
        QCOMPARE(r.mostSecondsLeft(), 60.0); // the operating point and two steps, 20 s each at most
        r.sample(50);
        r.sample(50);
        // Two samples take off only 0.1 s: the first is the take-over sample, which does not count
        // against the plan.
        QCOMPARE(r.mostSecondsLeft(), 59.9);
    }

    void deadBandFiguresFromPhases()
    {
        // Moved up at 50.6 and again at 51.6 (PV stood at 51.0), down at 51.4
        // (PV stood at 52.0) and again at 50.6.
        const std::vector<DeadBandPhase> phases{{50.6, 50.0}, {51.6, 51.0}, {51.4, 52.0}, {50.6, 51.2}};
        const DeadBandFigures f = deadBandFigures(phases);
        QCOMPARE(f.resolutionUp.value_or(-1), 1.0);
        QCOMPARE(f.resolutionDown.value_or(-1), 0.8);
        QCOMPARE(f.deadBand.value_or(-1), 1.2);
        // A phase with no move leaves down resolution and dead band empty, while up resolution
        // still comes from the first two phases.
        const DeadBandFigures cut = deadBandFigures({{50.6, 50.0}, {51.6, 51.0}, {std::nullopt, 52.0}});
        QCOMPARE(cut.resolutionUp.value_or(-1), 1.0);
        QVERIFY(!cut.resolutionDown && !cut.deadBand);
    }

    // The dead-band runner against a valve that moves 0.5 % once SP is more
    // than 0.5 % away: the phases find where it moved.
    void deadBandRunnerFindsTheMoves()
    {
        // PV persists across samples. The 0.55 threshold makes the valve move once SP is more than
        // 0.5 % away, allowing for rounding in the 0.1 % increments.
        double pv = 50.0;
        const Runner r = run(deadBand(50, HoldRules{}), 50, [&](int, double sp) {
            if (sp - pv > 0.55)
                pv += 0.5;
            else if (pv - sp > 0.55)
                pv -= 0.5;
            return pv;
        });
        QVERIFY(r.finished());
        const std::vector<DeadBandPhase> &p = r.deadBandPhases();
        QCOMPARE(int(p.size()), DeadBandPhases);
        // PV 50 moves to 50.5 when SP reaches 50.6. The next move comes at 51.1, giving an up
        // resolution of 51.1 - 50.6 = 0.5.
        QCOMPARE(p[0].movedAt.value_or(-1), 50.6);
        QCOMPARE(p[1].movedAt.value_or(-1), 51.1);
        QCOMPARE(p[2].movedAt.value_or(-1), 50.4);
        QCOMPARE(p[3].movedAt.value_or(-1), 49.9);
        const DeadBandFigures f = deadBandFigures(p);
        QCOMPARE(f.resolutionUp.value_or(-1), 0.5);
        QCOMPARE(f.resolutionDown.value_or(-1), 0.5);
        QCOMPARE(f.deadBand.value_or(-1), 1.2);
    }

    void deadBandStopsWhenPvNeverMoves()
    {
        const Plan plan = deadBand(50, HoldRules{});
        const Runner r = run(plan, 50, [](int, double) { return 50.0; });
        QVERIFY(r.finished());
        // With no move, the runner ends after the first phase instead of running all
        // DeadBandPhases.
        QCOMPARE(int(r.deadBandPhases().size()), 1);
        QVERIFY(!r.deadBandPhases()[0].movedAt);
        // The phase raised SP 0.1 % at a time, maxIncrements times, before giving up.
        QCOMPARE(r.samples().back().sp, float(50 + plan.deadBand.maxIncrements * 0.1));
    }

    // A step cut short by an abort before it has ten samples is left out.
    void analysisLeavesOutAStepCutShort()
    {
        // The plan steps to 60 and then back to 50.
        Runner r(stepResponse(50, {10, -10}, HoldRules{}));
        r.start(50);
        // Drives samples until the second step has begun.
        while (r.stepNumber() < 2)
            r.sample(r.setpoint());
        // Five more samples leave the second step under the ten samples needed, so analysis drops
        // it.
        for (int i = 0; i < 5; ++i)
            r.sample(r.setpoint());
        Result result;
        analyse(r, result);
        QCOMPARE(int(result.steps.size()), 1);
        QCOMPARE(result.steps[0].toPct, 60.0);
        // The dropped step's samples are still kept in full.
        QCOMPARE(result.samples.size(), r.samples().size());
    }

    void savesJsonAndRecordFile()
    {
        QTemporaryDir dir;
        Result result;
        result.test = QStringLiteral("Step response");
        // A fixed offset of one hour, which the JSON must keep as +01:00.
        result.started = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::OffsetFromUTC, 3600);
        result.model = QStringLiteral("DMK00042");
        result.serial = QStringLiteral("S123");
        result.firmware = QStringLiteral("V4.1");
        result.settings = {{QStringLiteral("Operating point"), QStringLiteral("50.0 %")}};
        StepResult still;
        still.index = 1;
        still.fromPct = 50;
        still.toPct = 50.5;
        still.finalError = -0.5;
        StepResult moved = still;
        moved.index = 2;
        moved.startSeconds = 23.4;
        moved.moved = true;
        moved.deadTime = 0.4;
        moved.t63 = 1.234;
        moved.t86 = 1.5;
        result.steps = {still, moved};
        result.samples = {{50, 50}, {50.5f, 50.1f}};
        const QString path = dir.filePath(QStringLiteral("valve 7.json"));
        // An empty string means success. samplesFile then holds the record file's name alone,
        // beside the JSON.
        QCOMPARE(save(path, result), QString());
        QCOMPARE(result.samplesFile, QStringLiteral("valve 7.rec"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        const QStringList keys{
            "aborted", "controller", "dead_band_pct", "format", "reason", "resolution_down_pct", "resolution_up_pct",
            "samples", "settings",   "started",       "steps",  "test",   "travel_time_down_s",  "travel_time_up_s",
            "version"};
        // QJsonObject::keys returns keys sorted, so this pins the full set of keys. Values not
        // measured are written as null rather than left out.
        QCOMPARE(o.keys(), keys);
        QCOMPARE(o["format"].toString(), QStringLiteral("velmora-valve-test"));
        QCOMPARE(o["version"].toInt(), 1);
        QCOMPARE(o["started"].toString(), QStringLiteral("2026-03-14T09:26:53+01:00"));
        QCOMPARE(o["controller"].toObject()["model"].toString(), QStringLiteral("DMK00042"));
        QCOMPARE(o["settings"].toObject()["Operating point"].toString(), QStringLiteral("50.0 %"));
        QVERIFY(o["travel_time_up_s"].isNull());
        QVERIFY(o["dead_band_pct"].isNull());
        QCOMPARE(o["samples"].toString(), QStringLiteral("valve 7.rec"));
        const QJsonArray steps = o["steps"].toArray();
        QCOMPARE(steps.size(), 2);
        const QJsonObject first = steps[0].toObject();
        QCOMPARE(first.keys(),
                 (QStringList{"dead_time_s", "final_error_pct", "from_pct", "index", "moved", "overshoot_pct",
                              "settling_s", "start_s", "t63_s", "t86_s", "to_pct"}));
        QCOMPARE(first["moved"].toBool(), false);
        // A step where PV did not move writes null for its timings but still has a final error.
        QVERIFY(first["dead_time_s"].isNull() && first["t63_s"].isNull() && first["settling_s"].isNull());
        QCOMPARE(first["final_error_pct"].toDouble(), -0.5);
        const QJsonObject second = steps[1].toObject();
        QCOMPARE(second["start_s"].toDouble(), 23.4);
        // 1.234 is written as 1.23, rounded to two decimals.
        QCOMPARE(second["t63_s"].toDouble(), 1.23);
        QVERIFY(second["overshoot_pct"].isNull());

        const auto samples = recordfile::read(dir.filePath(QStringLiteral("valve 7.rec")));
        QVERIFY(samples);
        // The samples must read back from the record file unchanged.
        QCOMPARE(*samples, result.samples);
    }

    void recordFileBesideAnyName_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("rec");
        QTest::newRow("json") << "/a/run.json"
                              << "/a/run.rec";
        // The .json extension is replaced whatever its case.
        QTest::newRow("upper case") << "/a/run.JSON"
                                    << "/a/run.rec";
        QTest::newRow("no extension") << "/a/run"
                                      << "/a/run.rec";
        // Any other extension is kept, and .rec is appended after it.
        QTest::newRow("other extension") << "/a/run.txt"
                                         << "/a/run.txt.rec";
    }
    void recordFileBesideAnyName()
    {
        QFETCH(QString, json);
        QFETCH(QString, rec);
        QCOMPARE(samplesPathFor(json), rec);
    }

    void saveFailureSaysWhy()
    {
        Result result;
        const QString reason = save(QStringLiteral("/nonexistent-folder/run.json"), result);
        // On failure, save returns a reason and sets no samples file name.
        QVERIFY(!reason.isEmpty());
        QVERIFY(result.samplesFile.isEmpty());
    }
};

QTEST_APPLESS_MAIN(tst_ValveTestPlan)
#include "tst_valve_test_plan.moc"
