#pragma once
// The figures of a finished (or aborted) test, measured from the runner's
// own step times with the report's step analysis.
#include "diagnostics/TestRunner.h"
#include "diagnostics/ValveTestResult.h"

namespace valvetest {

// Fills the steps, the travel times, the dead-band figures and the samples of
// `result` from what `runner` recorded. A step cut off before it has
// MeanSamples samples (an abort) is left out.
void analyse(const Runner &runner, Result &result);

// Resolution up and down and the reversal dead band from the four phases
// (see the README): nothing where a phase did not see PV move.
struct DeadBandFigures
{
    std::optional<double> resolutionUp;
    std::optional<double> resolutionDown;
    std::optional<double> deadBand;
};
DeadBandFigures deadBandFigures(const std::vector<DeadBandPhase> &phases);

} // namespace valvetest
