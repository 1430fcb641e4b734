#pragma once
// The remote setpoint that remote control sends: tenths of a percent, 0..1000.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace service {

constexpr int16_t RemoteSetpointMax = 1000;

// `value` moved by `delta`, kept within 0..1000.
int16_t steppedSetpoint(int value, int delta);

// "%RS" and the four-digit setpoint text ("%RS0505" for 50.5 %).
QString setpointCommand(const QString &setpointText);

// Where a take-over of the valve (remote control, a valve test) starts.
struct TakeOver
{
    int16_t setpoint = 0;  // tenths of a percent, what the first "%RS" carries
    bool fromPV = false;   // the valve's own position: it stays where it is
    bool askFirst = false; // no fresh PV: the operator must agree to `setpoint`
};

// With a fresh PV (under a second old) the take-over starts at PV, kept
// within 0..1000, so the first setpoint holds the valve where it stands.
// Without one, or when PV is a fault reading (negative: open, over or under
// range), it would start at the dial's value, which may be far from the
// valve: the operator is asked first.
TakeOver takeOverStart(bool pvFresh, int16_t pvTenths, int16_t dialSetpoint);

// The question asked before a take-over without a fresh PV, naming what
// starts ("Remote control", a valve test) and the dial's value, and its two
// buttons: start there (0) or cancel (1).
QString takeOverQuestion(int16_t dialSetpoint, const QString &starting = QStringLiteral("Remote control"));
QStringList takeOverButtons(int16_t dialSetpoint);
constexpr int TakeOverStartButton = 0;
constexpr int TakeOverCancelButton = 1;

} // namespace service
