#pragma once
// A valve test as plain data: the setpoints it moves through and how long
// each is held. The first setpoint is where the test starts (the operating
// point); every later one is a step whose response is measured.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace valvetest {

enum class Kind { StepResponse, FullStroke, DeadBand, Custom };

// "Step response", "Full stroke", "Dead band", "Custom".
QString kindName(Kind kind);

// When a setpoint has been held long enough: PV has settled (moved less than
// `settledBand` over the last `settledWindow` seconds) and the setpoint has
// stood for `minimumHold` seconds; or it has stood `maximumHold` seconds.
struct HoldRules
{
    double settledBand = 0.2; // percent
    double settledWindow = 2.0;
    double minimumHold = 3.0;
    double maximumHold = 20.0;
};

// Full strokes take longer to settle.
constexpr double FullStrokeMaximumHold = 60.0;

struct Segment
{
    double setpoint = 0; // percent, to 0.1
    // Held exactly this long (seconds) when given; by the hold rules otherwise.
    std::optional<double> holdFor;
};

// "Dead band": from the operating point the setpoint moves by `increment`
// every `every` seconds until PV moves; at most `maxIncrements` per phase.
struct DeadBandRules
{
    double increment = 0.1;
    double every = 2.0;
    int maxIncrements = 50;
    double moveThreshold = 0.2; // PV has moved once it is this far from where it stood
};

// The four phases of a dead-band test: up until PV moves, up until it moves
// again, down until it moves, down until it moves again.
constexpr int DeadBandPhases = 4;

struct Plan
{
    Kind kind = Kind::StepResponse;
    std::vector<Segment> segments; // segments[0] is the operating point
    HoldRules hold;
    DeadBandRules deadBand; // "Dead band" only

    int stepCount() const;
    // The shortest and longest the test can take, the operating point's hold included.
    double shortestSeconds() const;
    double longestSeconds() const;
    // Lowest and highest setpoint the plan moves to; a dead-band test may go
    // beyond by its increments.
    double lowest() const;
    double highest() const;
};

// Step response: the operating point, then each step moves the setpoint by
// its size from where the last one left it (+0.5 -0.5 goes out and back).
constexpr double DefaultOperatingPoint = 50.0;
inline const std::vector<double> DefaultStepSizes{0.5, -0.5, 1, -1, 2, -2, 5, -5, 10, -10};

Plan stepResponse(double operatingPoint, const std::vector<double> &sizes, const HoldRules &hold);
Plan fullStroke(const HoldRules &hold);
Plan deadBand(double operatingPoint, const HoldRules &hold);
// The first pair is where the test starts, the others are its steps.
Plan custom(const std::vector<Segment> &pairs, const HoldRules &hold);

// A plan's setpoints must stay within 0..100 %; the reason when they do not.
std::optional<QString> checkRange(const Plan &plan);

// "+0.5 -0.5 +1" (blanks, commas or semicolons between): the step sizes, or
// the reason they cannot be read.
struct StepSizes
{
    std::vector<double> sizes;
    QString error;
};
StepSizes parseStepSizes(const QString &text);

// Custom pairs, one a line: a setpoint in percent and a hold time in seconds,
// separated by blanks, a comma or a semicolon. Empty lines and lines starting
// with "#" are skipped. A bad line is refused with a message naming it.
struct CustomPairs
{
    std::vector<Segment> pairs;
    QString error;
};
CustomPairs parseCustom(const QString &text);

// The list of setpoints and holds as the window shows it before a start.
QStringList describe(const Plan &plan);

// "1:05" for 65 s, "12:00" for 720 s.
QString minutesSeconds(double seconds);

} // namespace valvetest
