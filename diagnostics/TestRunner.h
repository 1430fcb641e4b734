#pragma once
// Runs a test plan one sample at a time: every 0.1 s of real time the window
// hands it PV as the controller last reported it; the runner records that
// sample with the setpoint it had commanded, and decides the setpoint for the
// next 0.1 s. No clock and no event loop of its own.
#include "diagnostics/TestPlan.h"
#include "recording/RecordBuffer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace valvetest {

inline constexpr double SamplePeriod = 0.1; // seconds between samples

// Where a segment of the plan began: the first sample that carries its setpoint.
struct SegmentStart
{
    int32_t sample = 0;
    double setpoint = 0;
};

// What the dead-band phases found: the setpoint at which PV moved, and where
// PV stood before (both percent). Nothing for a phase that did not see PV move.
struct DeadBandPhase
{
    std::optional<double> movedAt;
    double pvBefore = 0;
};

class Runner
{
public:
    explicit Runner(Plan plan);

    // The first setpoint goes out at PV, so the valve does not jump when the
    // controller takes it; the plan's operating point follows at the next sample.
    void start(double takeOverPct);

    // One sample: records (commanded setpoint, PV) and moves the plan on.
    void sample(double pvPct);

    // The setpoint to send now, percent to 0.1.
    double setpoint() const { return m_setpoint; }
    // In tenths of a percent, as the command carries it.
    int16_t setpointTenths() const;
    bool started() const { return m_started; }
    bool finished() const { return m_finished; }

    const Plan &plan() const { return m_plan; }
    // 0 while going to the operating point, then 1 .. stepCount().
    int stepNumber() const { return m_step; }
    double elapsedSeconds() const { return double(m_samples.size()) * SamplePeriod; }
    // The most the rest can take, by the plan's hold rules.
    double mostSecondsLeft() const;

    const std::vector<RecordSample> &samples() const { return m_samples; }
    // Where the operating point and every step began.
    const std::vector<SegmentStart> &segmentStarts() const { return m_starts; }
    const std::vector<DeadBandPhase> &deadBandPhases() const { return m_phases; }

private:
    void beginSegment(double setpoint);
    bool held() const;
    void nextSegment();
    void deadBandSample(double pv);

    Plan m_plan;
    std::vector<RecordSample> m_samples;
    std::vector<SegmentStart> m_starts;
    std::vector<DeadBandPhase> m_phases;
    double m_setpoint = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_taking = false; // the take-over sample is still to come
    int m_step = 0;
    int32_t m_segmentFirst = 0; // first sample of the current segment
    // Dead band: the phase's own state.
    bool m_settling = false; // holding after PV moved, before the next phase
    int32_t m_rampFirst = 0; // first sample at the current increment
    int m_increments = 0;
};

} // namespace valvetest
