/*
 * Builds, checks, reads and describes valve-test plans. The four builders set the kind and the
 * setpoints, rounding each setpoint to a tenth of a percent. checkRange refuses a plan whose
 * setpoints, dead-band reach, length or hold rules cannot be run, giving its reason as text.
 * parseStepSizes and parseCustom read the user's text and stop at the first bad field, clearing
 * what they had read so no partial list is returned. describe and minutesSeconds produce the text
 * the window shows.
 */
#include "diagnostics/TestPlan.h"

#include "recording/RecordBuffer.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace valvetest {

namespace {

// Setpoints go out in tenths of a percent.
double toTenth(double percent)
{
    // 50.04 becomes 500.4, then 500, then 50.0.
    return std::round(percent * 10.0) / 10.0;
}

QString pct(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" %");
}

QString seconds(double value)
{
    // Four significant digits: 2.5 gives "2.5 s" and 3600 gives "3600 s".
    return QString::number(value, 'g', 4) + QStringLiteral(" s");
}

// A run of blanks, commas or semicolons counts as one separator, so "1, 2" gives two fields.
const QRegularExpression Separators(QStringLiteral("[\\s,;]+"));

std::optional<double> number(const QString &field)
{
    bool ok = false;
    const double value = field.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::StepResponse:
        return QStringLiteral("Step response");
    case Kind::FullStroke:
        return QStringLiteral("Full stroke");
    case Kind::DeadBand:
        return QStringLiteral("Dead band");
    case Kind::Custom:
        return QStringLiteral("Custom");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

int Plan::stepCount() const
{
    // A dead-band test always counts four phases, whatever its segments are.
    if (kind == Kind::DeadBand)
        return DeadBandPhases;
    // max keeps an empty plan at 0 steps instead of −1.
    return std::max(0, int(segments.size()) - 1);
}

double Plan::shortestSeconds() const
{
    double total = 0;
    for (const Segment &s : segments)
        total += s.holdFor.value_or(hold.minimumHold);
    if (kind == Kind::DeadBand)
        total += DeadBandPhases * (deadBand.every + hold.minimumHold);
    return total;
}

double Plan::longestSeconds() const
{
    double total = 0;
    for (const Segment &s : segments)
        total += s.holdFor.value_or(hold.maximumHold);
    if (kind == Kind::DeadBand)
        total += DeadBandPhases * (deadBand.maxIncrements * deadBand.every + hold.maximumHold);
    return total;
}

double Plan::lowest() const
{
    // Starting at 100, an empty plan reports 100 as its lowest and 0 as its highest.
    double low = 100;
    for (const Segment &s : segments)
        low = std::min(low, s.setpoint);
    return low;
}

double Plan::highest() const
{
    double high = 0;
    for (const Segment &s : segments)
        high = std::max(high, s.setpoint);
    return high;
}

Plan stepResponse(double operatingPoint, const std::vector<double> &sizes, const HoldRules &hold)
{
    Plan plan;
    plan.kind = Kind::StepResponse;
    plan.hold = hold;
    double at = toTenth(operatingPoint);
    plan.segments.push_back({at, {}});
    for (double size : sizes) {
        // Each step is rounded from the previous rounded setpoint, so 50 + 0.5 − 0.5 returns
        // exactly to 50.0. Nothing is clamped: 95 + 10 gives 105, which checkRange refuses.
        at = toTenth(at + size);
        plan.segments.push_back({at, {}});
    }
    return plan;
}

Plan fullStroke(const HoldRules &hold)
{
    Plan plan;
    plan.kind = Kind::FullStroke;
    plan.hold = hold;
    // Two steps: fully closed to fully open, then back.
    plan.segments = {{0.0, {}}, {100.0, {}}, {0.0, {}}};
    return plan;
}

Plan deadBand(double operatingPoint, const HoldRules &hold)
{
    Plan plan;
    plan.kind = Kind::DeadBand;
    plan.hold = hold;
    // Only the operating point is stored; the runner makes the four phases itself.
    plan.segments = {{toTenth(operatingPoint), {}}};
    return plan;
}

Plan custom(const std::vector<Segment> &pairs, const HoldRules &hold)
{
    Plan plan;
    plan.kind = Kind::Custom;
    plan.hold = hold;
    for (const Segment &pair : pairs)
        plan.segments.push_back({toTenth(pair.setpoint), pair.holdFor});
    return plan;
}

std::optional<QString> checkRange(const Plan &plan)
{
    if (plan.segments.empty())
        return QStringLiteral("The test has no setpoints.");
    // A dead-band plan is exempt because its steps are the phases; any other plan with one
    // setpoint is refused.
    if (plan.kind != Kind::DeadBand && plan.stepCount() == 0)
        return QStringLiteral("The test has no steps: give at least two setpoints.");
    for (size_t i = 0; i < plan.segments.size(); ++i) {
        const double sp = plan.segments[i].setpoint;
        if (sp < 0 || sp > 100)
            return QStringLiteral("Setpoint %1 of the test is %2, outside 0.0 % to 100.0 %.").arg(i + 1).arg(pct(sp));
    }
    if (plan.kind == Kind::DeadBand) {
        // Two phases ramp each way, each by up to maxIncrements: by default 50 × 0.1 × 2 = 10 %,
        // so the operating point must lie between 10 and 90.
        const double reach = plan.deadBand.maxIncrements * plan.deadBand.increment * 2;
        const double op = plan.segments[0].setpoint;
        if (op - reach < 0 || op + reach > 100)
            return QStringLiteral("The dead-band test may move the setpoint %1 either way of the operating point; "
                                  "choose one between %2 and %3.")
                .arg(pct(reach), pct(reach), pct(100 - reach));
    }
    // The samples of the longest run must fit a record file.
    if (plan.longestSeconds() > (RecordCapacity - 1) / 10.0)
        return QStringLiteral("The test could run longer than a recording holds (%1); shorten its holds.")
            .arg(minutesSeconds((RecordCapacity - 1) / 10.0));
    const HoldRules &h = plan.hold;
    // The conditions are negated so that a NaN fails every comparison and is refused. The settling
    // window may not exceed the shortest hold, because settling is only judged once both have
    // passed.
    if (!(h.minimumHold > 0) || !(h.maximumHold >= h.minimumHold) || !(h.settledBand > 0) || !(h.settledWindow > 0)
        || h.settledWindow > h.minimumHold)
        return QStringLiteral("The hold times must be positive, the longest at least the shortest, and the settling "
                              "window no longer than the shortest hold.");
    return std::nullopt;
}

StepSizes parseStepSizes(const QString &text)
{
    StepSizes result;
    // SkipEmptyParts drops empty fields around separators; empty text gives no fields and so the
    // "at least one" error.
    const QStringList fields = text.split(Separators, Qt::SkipEmptyParts);
    for (const QString &field : fields) {
        const std::optional<double> size = number(field);
        if (!size) {
            result.error = QStringLiteral("\"%1\" is not a step size in percent.").arg(field);
            result.sizes.clear();
            return result;
        }
        result.sizes.push_back(*size);
    }
    if (result.sizes.empty())
        result.error = QStringLiteral("Give at least one step size.");
    return result;
}

CustomPairs parseCustom(const QString &text)
{
    CustomPairs result;
    // Any line ending splits the text. Skipped lines still count, so the number in a message
    // matches the text.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(Separators, Qt::SkipEmptyParts);
        // Exactly two fields are needed; "50 10 5" and "50" both get the "needs a setpoint"
        // message.
        const std::optional<double> sp = fields.size() == 2 ? number(fields[0]) : std::nullopt;
        const std::optional<double> hold = fields.size() == 2 ? number(fields[1]) : std::nullopt;
        QString problem;
        if (!sp || !hold)
            problem = QStringLiteral("it needs a setpoint in percent and a hold time in seconds");
        else if (*sp < 0 || *sp > 100)
            problem = QStringLiteral("the setpoint is outside 0 to 100 %");
        else if (*hold <= 0 || *hold > 3600)
            problem = QStringLiteral("the hold time is not between 0 and 3600 s");
        if (!problem.isEmpty()) {
            result.error = QStringLiteral("Line %1 (\"%2\"): %3.").arg(i + 1).arg(line, problem);
            result.pairs.clear();
            return result;
        }
        result.pairs.push_back({*sp, *hold});
    }
    if (result.pairs.size() < 2 && result.error.isEmpty())
        result.error = QStringLiteral("Give at least two lines: where the test starts, and a step.");
    return result;
}

QStringList describe(const Plan &plan)
{
    QStringList lines;
    if (plan.segments.empty())
        return lines;
    const auto holdText = [&](const Segment &s) {
        if (s.holdFor)
            return QStringLiteral("hold %1").arg(seconds(*s.holdFor));
        return QStringLiteral("hold until settled, %1 to %2")
            .arg(seconds(plan.hold.minimumHold), seconds(plan.hold.maximumHold));
    };
    // The first line is always the starting setpoint and its hold.
    lines << QStringLiteral("Start at %1, %2").arg(pct(plan.segments[0].setpoint), holdText(plan.segments[0]));
    if (plan.kind == Kind::DeadBand) {
        const DeadBandRules &d = plan.deadBand;
        const QString ramp = QStringLiteral("%1 every %2 until PV moves (at most %3 times)")
                                 .arg(pct(d.increment), seconds(d.every))
                                 .arg(d.maxIncrements);
        // A dead-band plan is described by its four ramps; any setpoints after the first are not
        // listed.
        lines << QStringLiteral("1: up by ") + ramp << QStringLiteral("2: up again by ") + ramp
              << QStringLiteral("3: down by ") + ramp << QStringLiteral("4: down again by ") + ramp;
        return lines;
    }
    for (size_t i = 1; i < plan.segments.size(); ++i) {
        const double from = plan.segments[i - 1].setpoint;
        const double to = plan.segments[i].setpoint;
        // For 50.0 to 50.5 this gives "1: 50.0 % -> 50.5 % (+0.5), hold until settled, 3 s to 20
        // s". A fall carries its own minus, and no change shows "+0.0".
        lines << QStringLiteral("%1: %2 -> %3 (%4%5), %6")
                     .arg(i)
                     .arg(pct(from), pct(to), to >= from ? QStringLiteral("+") : QString())
                     .arg(QString::number(to - from, 'f', 1), holdText(plan.segments[i]));
    }
    return lines;
}

QString minutesSeconds(double seconds)
{
    // Negative times count as 0, and seconds are rounded: 59.6 gives "1:00".
    const long total = std::lround(std::max(0.0, seconds));
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace valvetest
