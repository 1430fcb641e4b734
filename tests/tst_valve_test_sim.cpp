// Valve tests run against the simulated actuator on its own clock, 100 ms a
// sample as the window runs them: the figures the tests exist for.
#include "diagnostics/TestAnalysis.h"
#include "diagnostics/TestRunner.h"
#include "link/Protocol.h"
#include "recording/RecordFile.h"
#include "recording/StepAnalysis.h"
#include "sim/ActuatorModel.h"

#include <QBuffer>
#include <QtTest>

using namespace valvetest;

namespace {

double pvOf(ActuatorModel &model)
{
    LiveValues live;
    protocol::applyLiveRecord(model.answer("?C"), live);
    return live.pv.value;
}

// Each 100 ms: the sample with PV as last reported, then the setpoint and a
// request for the live record, whose answer comes 50 ms later.
Result runOn(ActuatorModel &model, const Plan &plan)
{
    Runner runner(plan);
    if (model.answer("%C0") != "OK\r" || model.answer("%R1") != "OK\r")
        return {};
    double pv = pvOf(model);
    runner.start(pv);
    while (!runner.finished()) {
        runner.sample(pv);
        model.answer("%RS" + QByteArray::number(runner.setpointTenths()).rightJustified(4, '0'));
        model.advance(50);
        pv = pvOf(model);
        model.advance(50);
    }
    model.answer("%C1");
    Result result;
    analyse(runner, result);
    return result;
}

QString shown(const std::optional<double> &value)
{
    return value ? QString::number(*value) : QStringLiteral("not reached");
}

} // namespace

class tst_ValveTestSim : public QObject
{
    Q_OBJECT
private slots:
    // Fine band 0.5 %: the 0.5 % steps leave the piston where it is; every
    // larger step moves it, after the delay, and is timed.
    void stepResponseWithDefaults()
    {
        ActuatorModel model;
        model.setPosition(300);
        const Result r = runOn(model, stepResponse(DefaultOperatingPoint, DefaultStepSizes, HoldRules{}));
        QCOMPARE(int(r.steps.size()), 10);
        for (const StepResult &step : r.steps) {
            const QString row = QStringLiteral("step %1 (%2 -> %3): dead time %4, T63 %5, T86 %6")
                                    .arg(step.index)
                                    .arg(step.fromPct)
                                    .arg(step.toPct)
                                    .arg(shown(step.deadTime), shown(step.t63), shown(step.t86));
            const bool insideFineBand = std::fabs(step.toPct - step.fromPct) <= 0.5;
            QVERIFY2(step.moved != insideFineBand, qPrintable(row));
            if (insideFineBand) {
                QVERIFY2(!step.deadTime && !step.t63 && !step.t86, qPrintable(row));
                continue;
            }
            QVERIFY2(step.deadTime && step.t63 && step.t86, qPrintable(row));
            // The valve waits 0.3 s for the setpoint; the first 0.2 % takes a little more.
            QVERIFY2(*step.deadTime >= 0.3 && *step.deadTime <= 0.6, qPrintable(row));
            QVERIFY2(*step.t63 > *step.deadTime - 0.1 && *step.t86 >= *step.t63, qPrintable(row));
            QVERIFY2(step.finalError && std::fabs(*step.finalError) <= 0.5, qPrintable(row));
        }
        // 10 % up: 5 % at full speed (1 s), the rest in pulses of 0.5 % every 0.4 s.
        const StepResult &ten = r.steps[8];
        QCOMPARE(ten.toPct, 60.0);
        QVERIFY2(*ten.t63 > 1.3 && *ten.t63 < 2.3, qPrintable(shown(ten.t63)));
        QVERIFY2(*ten.t86 > 3.5 && *ten.t86 < 4.5, qPrintable(shown(ten.t86)));
    }

    void fullStrokeTravelTimes()
    {
        ActuatorModel model;
        HoldRules hold;
        hold.maximumHold = FullStrokeMaximumHold;
        const Result r = runOn(model, fullStroke(hold));
        QCOMPARE(int(r.steps.size()), 2);
        QVERIFY2(r.travelTimeUp && std::fabs(*r.travelTimeUp - 20.0) <= 0.3, qPrintable(shown(r.travelTimeUp)));
        QVERIFY2(r.travelTimeDown && std::fabs(*r.travelTimeDown - 25.0) <= 0.3, qPrintable(shown(r.travelTimeDown)));
    }

    // Fine band 0.5 %: a valve at rest starts once SP is more than 0.5 %
    // away, then goes on to SP. In 0.1 % increments it moves again 0.6 %
    // further on either way, and a reversal takes 0.6 % past PV each way.
    void deadBandFigures()
    {
        ActuatorModel model;
        const Result r = runOn(model, deadBand(50, HoldRules{}));
        QVERIFY(r.steps.empty());
        QCOMPARE(r.resolutionUp.value_or(-1), 0.6);
        QCOMPARE(r.resolutionDown.value_or(-1), 0.6);
        QCOMPARE(r.deadBand.value_or(-1), 1.2);
    }

    // The report, reading the saved record file, finds its steps where the
    // test made them and measures them the same. It finds steps by SP alone:
    // a plateau is SP within 0.5 % for 2 s and a step 1 % or more, so the
    // 0.5 % steps and the 1 % step after them (its plateau's mean is pulled
    // up by the 0.5 % excursion) are the test's alone.
    void reportFindsTheSameSteps_data()
    {
        QTest::addColumn<bool>("stroke");
        QTest::addColumn<int>("testOnly"); // steps the report does not list
        QTest::newRow("Step response") << false << 3;
        QTest::newRow("Full stroke") << true << 0;
    }
    void reportFindsTheSameSteps()
    {
        QFETCH(bool, stroke);
        QFETCH(int, testOnly);
        ActuatorModel model;
        HoldRules hold;
        if (stroke)
            hold.maximumHold = FullStrokeMaximumHold;
        const Result r = runOn(model, stroke ? fullStroke(hold) : stepResponse(50, DefaultStepSizes, hold));
        QBuffer file;
        file.setData(recordfile::encode(r.samples));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto read = recordfile::read(file);
        QVERIFY(read);
        const std::vector<steps::StepResponse> found = steps::analyseSteps(*read);
        QCOMPARE(int(found.size()), int(r.steps.size()) - testOnly);
        for (const steps::StepResponse &step : found) {
            const auto same = std::find_if(r.steps.begin(), r.steps.end(), [&](const StepResult &row) {
                return std::fabs(row.startSeconds - step.startTime()) < 1e-9;
            });
            QVERIFY2(same != r.steps.end(), qPrintable(QString::number(step.startTime())));
            QCOMPARE(step.deadTime, same->deadTime);
            QCOMPARE(step.t63, same->t63);
            QCOMPARE(step.t86, same->t86);
            QCOMPARE(step.settling, same->settling);
            QCOMPARE(step.finalError, same->finalError.value_or(-1000));
        }
    }

    // Once started the valve goes on to SP; at rest it stays inside the fine band.
    void startedValveGoesOnToSetpoint()
    {
        ActuatorConfig config;
        config.remoteDelayMs = 0;
        ActuatorModel model(config);
        model.setPosition(500);
        QCOMPARE(model.answer("%R1"), QByteArray("OK\r"));
        QCOMPARE(model.answer("%RS0510"), QByteArray("OK\r")); // 1.0 %: beyond the fine band
        model.advance(3000);
        QCOMPARE(model.pvReading(), int16_t(510));             // two pulses of 0.5 %, not one
        QCOMPARE(model.answer("%RS0505"), QByteArray("OK\r")); // 0.5 % back: inside it
        model.advance(3000);
        QCOMPARE(model.pvReading(), int16_t(510));
        QCOMPARE(model.answer("%RS0504"), QByteArray("OK\r")); // 0.6 %: beyond it again
        model.advance(3000);
        QVERIFY(model.pvReading() <= 504 && model.pvReading() > 500);
    }

    void remoteSetpointActsAfterTheDelay()
    {
        ActuatorModel model;
        model.setPosition(500);
        QCOMPARE(model.answer("%R1"), QByteArray("OK\r"));
        model.advance(1000);
        QCOMPARE(model.answer("%RS0600"), QByteArray("OK\r"));
        QCOMPARE(model.spReading(), int16_t(600)); // reported at once
        model.advance(290);
        QVERIFY(!model.upValveOn());
        model.advance(20);
        QVERIFY(model.upValveOn());
    }
};

QTEST_APPLESS_MAIN(tst_ValveTestSim)
#include "tst_valve_test_sim.moc"
