/*
 * Runner steps through a Plan one PV sample at a time. start fixes the take-over setpoint; each
 * later call to sample records the setpoint that stood, paired with the PV. The first sample after
 * start opens the operating point's segment. An ordinary plan moves to its next segment once
 * held() is satisfied. A dead-band plan holds the operating point the same way, then goes through
 * four ramp-and-settle phases in deadBandSample. m_segmentFirst marks where held() starts
 * counting, m_starts records each segment's first sample and setpoint for the analysis, and
 * mostSecondsLeft estimates an upper bound on the time remaining from this same state.
 */
#include "diagnostics/TestRunner.h"

#include <algorithm>
#include <cmath>

namespace valvetest {

namespace {

int32_t samplesFor(double seconds)
{
    // 2 s at one sample per 0.1 s gives 20 samples.
    return int32_t(std::lround(seconds / SamplePeriod));
}

double toTenth(double percent)
{
    // Clamping keeps a dead-band ramp inside 0 to 100 %.
    return std::round(std::clamp(percent, 0.0, 100.0) * 10.0) / 10.0;
}

// Readings come in tenths: compare with a little room for the float.
constexpr double Slack = 1e-4;

} // namespace

Runner::Runner(Plan plan) : m_plan(std::move(plan)) {}

int16_t Runner::setpointTenths() const
{
    // 50.5 % becomes 505.
    return int16_t(std::lround(m_setpoint * 10.0));
}

void Runner::start(double takeOverPct)
{
    // The take-over setpoint stands for the first sample, so the switch to remote moves nothing.
    m_setpoint = toTenth(takeOverPct);
    m_started = true;
    m_taking = true;
}

void Runner::sample(double pvPct)
{
    if (!m_started || m_finished)
        return;
    // The run is marked finished but this sample is still kept, so at most RecordCapacity samples
    // are stored.
    if (m_samples.size() >= size_t(RecordCapacity - 1))
        m_finished = true; // a record file holds no more
    m_samples.push_back({float(m_setpoint), float(pvPct)});
    // Segment 0 begins only after one sample at the take-over setpoint, so its first sample is
    // index 1.
    if (m_taking) {
        m_taking = false;
        // A plan with no segments finishes after one sample.
        if (m_plan.segments.empty()) {
            m_finished = true;
            return;
        }
        beginSegment(m_plan.segments[0].setpoint);
        return;
    }
    // Step 0 of a dead-band plan is the operating point, held by held(); steps 1 to 4 are phases.
    if (m_plan.kind == Kind::DeadBand && m_step > 0) {
        deadBandSample(pvPct);
        return;
    }
    if (held())
        nextSegment();
}

void Runner::beginSegment(double setpoint)
{
    m_setpoint = toTenth(setpoint);
    // The next sample pushed is the segment's first.
    m_segmentFirst = int32_t(m_samples.size());
    m_starts.push_back({m_segmentFirst, m_setpoint});
}

// Whether the setpoint has been held long enough by the plan's rules.
bool Runner::held() const
{
    const int32_t n = int32_t(m_samples.size()) - m_segmentFirst;
    // Fixed holds apply only to the segments of a plan that is not a dead-band plan; dead-band
    // settling uses the hold rules.
    const bool fixed = m_plan.kind != Kind::DeadBand && m_step < int(m_plan.segments.size());
    const std::optional<double> holdFor = fixed ? m_plan.segments[size_t(m_step)].holdFor : std::nullopt;
    if (holdFor)
        return n >= samplesFor(*holdFor);
    const HoldRules &h = m_plan.hold;
    if (n >= samplesFor(h.maximumHold))
        return true;
    const int32_t window = samplesFor(h.settledWindow) + 1; // a window of 2 s spans 21 samples
    // PV must have been watched for both the shortest hold and a full window.
    if (n < samplesFor(h.minimumHold) || n < window)
        return false;
    const auto last = m_samples.end();
    const auto [low, high] = std::minmax_element(
        last - window, last, [](const RecordSample &a, const RecordSample &b) { return a.pv < b.pv; });
    // With a band of 0.2 and readings in tenths, a range of 0.1 counts as settled, but 0.2 does
    // not (0.2 < 0.1999 fails).
    return double(high->pv) - double(low->pv) < h.settledBand - Slack;
}

void Runner::nextSegment()
{
    if (m_plan.kind == Kind::DeadBand) {
        // The operating point is held: the first phase starts from where PV stands.
        m_step = 1;
        // The phase remembers PV at the end of the hold so it can tell when PV moves.
        m_phases.push_back({std::nullopt, double(m_samples.back().pv)});
        m_settling = false;
        m_increments = 0;
        m_starts.push_back({int32_t(m_samples.size()), m_setpoint});
        m_setpoint = toTenth(m_setpoint + m_plan.deadBand.increment);
        m_rampFirst = int32_t(m_samples.size());
        m_increments = 1;
        // Phase 1 starts with its first increment already applied: 50.0 goes to 50.1, and that
        // setpoint is what gets recorded.
        m_starts.back().setpoint = m_setpoint;
        return;
    }
    if (m_step + 1 < int(m_plan.segments.size())) {
        ++m_step;
        beginSegment(m_plan.segments[size_t(m_step)].setpoint);
        return;
    }
    m_finished = true;
}

void Runner::deadBandSample(double pv)
{
    const DeadBandRules &d = m_plan.deadBand;
    // Phases 1 and 2 ramp up; phases 3 and 4 ramp down.
    const int direction = m_step <= 2 ? +1 : -1;
    if (m_settling) {
        // Once PV has moved, the phase waits on held(), counted from the sample where the move was
        // seen.
        if (!held())
            return;
        if (m_step == DeadBandPhases) {
            m_finished = true;
            return;
        }
        ++m_step;
        const int nextDirection = m_step <= 2 ? +1 : -1;
        // The next phase measures from the PV where the last one settled.
        m_phases.push_back({std::nullopt, pv});
        m_settling = false;
        m_setpoint = toTenth(m_setpoint + nextDirection * d.increment);
        m_starts.push_back({int32_t(m_samples.size()), m_setpoint});
        m_rampFirst = int32_t(m_samples.size());
        m_increments = 1;
        return;
    }
    DeadBandPhase &phase = m_phases.back();
    // With a threshold of 0.2 from 50.0, an up phase moves at 50.2, and a down phase at 49.8,
    // where −1 × −0.2 = 0.2.
    if (direction * (pv - phase.pvBefore) >= d.moveThreshold - Slack) {
        // The setpoint that stands has moved the valve; hold it until PV settles.
        phase.movedAt = m_setpoint;
        m_settling = true;
        m_segmentFirst = int32_t(m_samples.size());
        return;
    }
    // The setpoint steps only every `every` seconds, which is 20 samples by default.
    if (int32_t(m_samples.size()) - m_rampFirst < samplesFor(d.every))
        return;
    if (m_increments >= d.maxIncrements) {
        // PV did not move within the phase's reach: the rest cannot be measured.
        m_finished = true;
        return;
    }
    m_setpoint = toTenth(m_setpoint + direction * d.increment);
    m_rampFirst = int32_t(m_samples.size());
    ++m_increments;
}

double Runner::mostSecondsLeft() const
{
    if (m_finished)
        return 0;
    const HoldRules &h = m_plan.hold;
    // Time spent in the current hold or settle, counted from m_segmentFirst.
    const double inSegment = double(int32_t(m_samples.size()) - m_segmentFirst) * SamplePeriod;
    if (m_plan.kind == Kind::DeadBand) {
        const DeadBandRules &d = m_plan.deadBand;
        const double phase = d.maxIncrements * d.every + h.maximumHold;
        // Still holding the operating point: the rest of that hold, plus four full phases at their
        // longest.
        if (m_step == 0)
            return std::max(0.0, h.maximumHold - inSegment) + DeadBandPhases * phase;
        const double here = m_settling ? std::max(0.0, h.maximumHold - inSegment)
                                       : (d.maxIncrements - m_increments + 1) * d.every + h.maximumHold;
        return here + (DeadBandPhases - m_step) * phase;
    }
    double left = 0;
    for (size_t i = size_t(m_step); i < m_plan.segments.size(); ++i) {
        const double hold = m_plan.segments[i].holdFor.value_or(h.maximumHold);
        // The current segment counts only its remaining time; every later one counts its fixed
        // hold, or else the longest hold.
        left += i == size_t(m_step) ? std::max(0.0, hold - inSegment) : hold;
    }
    return left;
}

} // namespace valvetest
