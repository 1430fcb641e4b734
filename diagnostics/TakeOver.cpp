#include "diagnostics/TakeOver.h"

#include <algorithm>
#include <cmath>

namespace valvetest {

TakeOver takeOverAt(double pvPct, std::optional<qint64> pvAgeMs)
{
    if (!pvAgeMs || *pvAgeMs >= TakeOverFreshMs || !std::isfinite(pvPct))
        return {std::nullopt,
                QStringLiteral("The test did not start: the controller has not reported PV in the last "
                               "second, so the valve cannot be taken over where it stands.")};
    if (pvPct < 0 || pvPct > 100)
        return {std::nullopt,
                QStringLiteral("The test did not start: PV reads %1 %, outside 0 to 100 %, so the valve "
                               "cannot be taken over where it stands.")
                    .arg(pvPct, 0, 'f', 1)};
    return {std::round(pvPct * 10.0) / 10.0, {}};
}

} // namespace valvetest
