// Valve tests: how evenly the setpoint goes out during a whole "Step
// response" run (the real main window and valve-test window on the
// in-process simulated actuator, at real time, the chart drawn on every
// tick), and how long the analysis of a finished test takes.
#include "BenchWindow.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "diagnostics/TestAnalysis.h"
#include "diagnostics/frmValveTest.h"
#include "link/Commands.h"
#include "link/Protocol.h"
#include "sim/SimulatedSerialPort.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// The simulated actuator, noting when each setpoint command is written.
class TimedSimulatedPort : public SimulatedSerialPort
{
public:
    std::vector<double> setpointMs;
    QElapsedTimer clock;

    TimedSimulatedPort() { clock.start(); }
    void output(const QByteArray &data) override
    {
        if (data.startsWith(command::RemoteSetpoint))
            setpointMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        SimulatedSerialPort::output(data);
    }
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[size_t(p * double(values.size() - 1) + 0.5)];
}

// A whole "Step response" with its defaults: about a minute of real time.
void SetpointCadenceOverStepResponse(benchmark::State &state)
{
    for (auto _ : state) {
        modMain data;
        TimedSimulatedPort port;
        NoDialogs dialogs;
        frmMain window(data, port, dialogs);
        window.Form_Load();
        window.show();
        window.cmdValveTest_Click();
        frmValveTest *test = window.valveTestWindow();
        test->setConfirm([](const QString &, const QString &) { return true; });
        test->show();
        test->cmdStart_Click();
        // The event loop runs as the program's does until the test ends.
        QEventLoop loop;
        QTimer check;
        check.callOnTimeout([&] {
            if (!test->running())
                loop.quit();
        });
        check.start(250);
        loop.exec();
        std::vector<double> gaps;
        for (size_t i = 1; i < port.setpointMs.size(); ++i)
            gaps.push_back(port.setpointMs[i] - port.setpointMs[i - 1]);
        state.counters["setpoints"] = double(port.setpointMs.size());
        state.counters["median_ms"] = percentile(gaps, 0.5);
        state.counters["p95_ms"] = percentile(gaps, 0.95);
        state.counters["max_ms"] = percentile(gaps, 1.0);
        state.counters["aborted"] = test->result().aborted ? 1 : 0;
    }
}
BENCHMARK(SetpointCadenceOverStepResponse)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The samples of a test recorded from the simulated actuator on its own clock.
valvetest::Runner recorded(const valvetest::Plan &plan)
{
    ActuatorModel model;
    model.answer(command::RemoteControlOn);
    valvetest::Runner runner(plan);
    const auto pv = [&] {
        LiveValues live;
        protocol::applyLiveRecord(model.answer(command::Live), live);
        return double(live.pv.value);
    };
    runner.start(pv());
    while (!runner.finished()) {
        runner.sample(pv());
        model.answer(command::RemoteSetpoint + QByteArray::number(runner.setpointTenths()).rightJustified(4, '0'));
        model.advance(100);
    }
    return runner;
}

void AnalyseStepResponse(benchmark::State &state)
{
    const valvetest::Runner runner =
        recorded(valvetest::stepResponse(50, valvetest::DefaultStepSizes, valvetest::HoldRules{}));
    for (auto _ : state) {
        valvetest::Result result;
        valvetest::analyse(runner, result);
        benchmark::DoNotOptimize(result.steps.data());
    }
    state.counters["samples"] = double(runner.samples().size());
}
BENCHMARK(AnalyseStepResponse)->Unit(benchmark::kMicrosecond);

// The longest a default "Step response" may run: every hold 20 s, 2,200 samples.
void AnalyseLongestStepResponse(benchmark::State &state)
{
    valvetest::HoldRules hold;
    hold.minimumHold = hold.maximumHold = 20;
    const valvetest::Runner runner = recorded(valvetest::stepResponse(50, valvetest::DefaultStepSizes, hold));
    for (auto _ : state) {
        valvetest::Result result;
        valvetest::analyse(runner, result);
        benchmark::DoNotOptimize(result.steps.data());
    }
    state.counters["samples"] = double(runner.samples().size());
}
BENCHMARK(AnalyseLongestStepResponse)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarksInApplication(argc, argv);
}
