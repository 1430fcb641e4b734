#pragma once
// Where a valve test takes the valve over: its first "%RS" carries the
// current PV, so the controller's switch to remote control moves nothing.
// Only a PV under a second old will do; without one the test does not start.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace valvetest {

inline constexpr qint64 TakeOverFreshMs = 1000;

struct TakeOver
{
    std::optional<double> setpoint; // percent, to 0.1
    QString refusal;                // why not, when there is no setpoint
};

// `pvAgeMs`: how old the last PV reading is; nothing when none was received.
TakeOver takeOverAt(double pvPct, std::optional<qint64> pvAgeMs);

} // namespace valvetest
