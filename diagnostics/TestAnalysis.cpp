/*
 * Turns what a Runner recorded into a Result's figures. A dead-band test is measured from its four
 * phases: the setpoint at which each phase saw PV move, and the PV each phase started from. Every
 * other test is cut into steps at the runner's segment starts. Each step is handed to the shared
 * step analysis, and only the first travel stroke in each direction is kept.
 */
#include "diagnostics/TestAnalysis.h"

#include "recording/StepAnalysis.h"

#include <cmath>

namespace valvetest {

namespace {

double tenth(double value)
{
    // Dead-band figures are rounded to a tenth of a percent.
    return std::round(value * 10.0) / 10.0;
}

} // namespace

DeadBandFigures deadBandFigures(const std::vector<DeadBandPhase> &phases)
{
    DeadBandFigures f;
    // A phase missing from an aborted run reads as "not moved" instead of indexing past the
    // vector.
    const auto movedAt = [&](size_t i) { return i < phases.size() ? phases[i].movedAt : std::nullopt; };
    const std::optional<double> a = movedAt(0), b = movedAt(1), c = movedAt(2), d = movedAt(3);
    if (a && b)
        f.resolutionUp = tenth(*b - *a);
    if (c && d)
        f.resolutionDown = tenth(*c - *d);
    // The controller's error (SP - PV) at which the valve moved up, less the
    // error at which it moved down: the band it stands still in.
    if (b && c)
        f.deadBand = tenth((*b - phases[1].pvBefore) - (*c - phases[2].pvBefore));
    return f;
}

void analyse(const Runner &runner, Result &result)
{
    const std::vector<RecordSample> &samples = runner.samples();
    const std::vector<SegmentStart> &starts = runner.segmentStarts();
    result.samples = samples;
    // Earlier steps and travel times are cleared so a result analysed again keeps none of them.
    result.steps.clear();
    result.travelTimeUp.reset();
    result.travelTimeDown.reset();
    if (runner.plan().kind == Kind::DeadBand) {
        const DeadBandFigures f = deadBandFigures(runner.deadBandPhases());
        result.resolutionUp = f.resolutionUp;
        result.resolutionDown = f.resolutionDown;
        result.deadBand = f.deadBand;
        return;
    }
    const auto count = int32_t(samples.size());
    // starts[0] is the operating point; it is not measured and only gives step 1 its starting
    // setpoint.
    for (size_t i = 1; i < starts.size(); ++i) {
        const int32_t start = starts[i].sample;
        // A step runs to the sample before the next start; the last step runs to the final sample.
        const int32_t end = (i + 1 < starts.size() ? starts[i + 1].sample : count) - 1;
        // A step is skipped when fewer than MeanSamples samples come before it, or when it spans
        // fewer than MeanSamples.
        if (start < steps::MeanSamples || end - start + 1 < steps::MeanSamples)
            continue;
        const steps::StepResponse r =
            steps::analyseStep(samples, start, end, starts[i - 1].setpoint, starts[i].setpoint);
        StepResult row;
        row.index = int(i);
        row.startSeconds = start * SamplePeriod;
        row.fromPct = starts[i - 1].setpoint;
        row.toPct = starts[i].setpoint;
        row.moved = r.deadTime.has_value();
        row.finalError = r.finalError;
        // A valve that did not move has no response to time.
        if (row.moved) {
            row.deadTime = r.deadTime;
            row.t63 = r.t63;
            row.t86 = r.t86;
            row.settling = r.settling;
            row.overshoot = r.overshoot;
        }
        result.steps.push_back(row);
        // Only the first stroke in each direction sets the travel time.
        if (r.stroke == steps::Stroke::TravelUp && !result.travelTimeUp)
            result.travelTimeUp = r.travelTime;
        if (r.stroke == steps::Stroke::TravelDown && !result.travelTimeDown)
            result.travelTimeDown = r.travelTime;
    }
}

} // namespace valvetest
