/*
 * Stateless helpers for remote control's setpoint: stepping it within 0..1000 tenths, building its
 * command, choosing where a take-over starts and wording the question asked before one.
 */
#include "service/RemoteSetpoint.h"

#include "link/Commands.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace service {

int16_t steppedSetpoint(int value, int delta)
{
    // Example: 995 stepped by +10 gives 1000, and 5 stepped by -10 gives 0.
    return int16_t(std::clamp(value + delta, 0, int(RemoteSetpointMax)));
}

QString setpointCommand(const QString &setpointText)
{
    return QLatin1String(command::RemoteSetpoint) + setpointText;
}

TakeOver takeOverStart(bool pvFresh, int16_t pvTenths, int16_t dialSetpoint)
{
    // Example: a fresh PV of 505 starts at 505; a reading of -1 or a stale PV falls back to the
    // dial.
    if (pvFresh && pvTenths >= 0)
        return {int16_t(std::clamp(int(pvTenths), 0, int(RemoteSetpointMax))), true, false};
    return {dialSetpoint, false, true};
}

QString takeOverQuestion(int16_t dialSetpoint, const QString &starting)
{
    // Tenths divided by ten give the percent, so 505 is shown as 50.5.
    return QStringLiteral("No live PV has arrived in the last second, so where the valve stands is not known.\n"
                          "%1 would start at the dial's setpoint of %2 % and drive the valve there.\n"
                          "To hold the valve where it stands, cancel, press Scan, then Stop, and start again "
                          "within a second.")
        .arg(starting, num::fixed1(dialSetpoint / 10.0));
}

QStringList takeOverButtons(int16_t dialSetpoint)
{
    return {QStringLiteral("Start at %1 %").arg(num::fixed1(dialSetpoint / 10.0)), QStringLiteral("Cancel")};
}

} // namespace service
