#pragma once
// What one valve test found: the test, when it ran and on which controller,
// its settings, one row per step and the figures of the whole test, and the
// samples it recorded (SP as commanded, PV as the controller reported, ten a
// second). The valve-test window fills it; the visit record and the service
// report read it.
#include "recording/RecordBuffer.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace valvetest {

// One setpoint step of a test: seconds are counted from the step's start,
// percentages are of the stroke. Nothing where not reached.
struct StepResult
{
    int index = 0; // counted from 1
    double startSeconds = 0;
    double fromPct = 0;
    double toPct = 0;
    bool moved = false;
    std::optional<double> deadTime;
    std::optional<double> t63;
    std::optional<double> t86;
    std::optional<double> settling;
    std::optional<double> overshoot; // percent of the step
    std::optional<double> finalError;
};

struct Result
{
    QString test; // "Step response", "Full stroke", "Dead band", "Custom"
    QDateTime started;
    bool aborted = false;
    QString reason; // why it ended early; empty when it finished
    QString model;
    QString serial;
    QString firmware;
    // The settings as the window showed them: label and value with its unit.
    std::vector<std::pair<QString, QString>> settings;
    std::vector<StepResult> steps;
    // "Full stroke": seconds for a whole stroke up and down.
    std::optional<double> travelTimeUp;
    std::optional<double> travelTimeDown;
    // "Dead band": percent of the stroke.
    std::optional<double> resolutionUp;
    std::optional<double> resolutionDown;
    std::optional<double> deadBand;
    std::vector<RecordSample> samples;
    // The record file saved beside the results; empty until saved.
    QString samplesFile;
};

} // namespace valvetest
