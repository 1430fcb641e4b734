#include "diagnostics/TakeOver.h"

#include "service/RemoteSetpoint.h"

#include <cmath>

namespace valvetest {

TakeOver takeOverAt(double pvPct, std::optional<qint64> pvAgeMs)
{
    if (!pvAgeMs || *pvAgeMs >= TakeOverFreshMs || !std::isfinite(pvPct))
        return {std::nullopt,
                QStringLiteral("The test did not start: the controller has not reported PV in the last "
                               "second, so the valve cannot be taken over where it stands.")};
    const bool inRange = pvPct >= 0 && pvPct <= 100;
    // The same decision as remote control's; a test never starts at the
    // dial's value, where remote control would ask.
    const service::TakeOver start =
        service::takeOverStart(inRange, int16_t(inRange ? std::nearbyint(pvPct * 10.0) : -1), 0);
    if (start.askFirst)
        return {std::nullopt,
                QStringLiteral("The test did not start: PV reads %1 %, outside 0 to 100 %, so the valve "
                               "cannot be taken over where it stands.")
                    .arg(pvPct, 0, 'f', 1)};
    return {start.setpoint / 10.0, {}};
}

} // namespace valvetest
