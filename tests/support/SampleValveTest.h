#pragma once
// A valve test's result as the valve-test window hands it over: a step test
// of five steps with the PV following SP through a lag, for the tests and the
// benchmark of the service report.
#include "diagnostics/ValveTestResult.h"

#include <cmath>

inline valvetest::Result sampleValveTest(const QDateTime &started = QDateTime(QDate(2026, 12, 13), QTime(10, 15)))
{
    valvetest::Result r;
    r.test = QStringLiteral("Step response");
    r.started = started;
    r.model = QStringLiteral("DMK0-0042");
    r.serial = QStringLiteral("S123");
    r.firmware = QStringLiteral("V4.1");
    r.settings = {{QStringLiteral("Steps"), QStringLiteral("0, 25, 50, 75, 100, 0 %")},
                  {QStringLiteral("Hold per step"), QStringLiteral("20 s")}};
    const double levels[] = {0, 25, 50, 75, 100, 0};
    constexpr int HoldSamples = 200; // 20 s at ten samples a second
    double pv = 0;
    for (int step = 0; step < 6; ++step) {
        for (int i = 0; i < HoldSamples; ++i) {
            // A dead time of 0.5 s, then a lag of 2 s.
            if (i >= 5)
                pv += (levels[step] - pv) * (1 - std::exp(-0.1 / 2.0));
            r.samples.push_back({float(levels[step]), float(pv)});
        }
        if (step == 0)
            continue;
        valvetest::StepResult s;
        s.index = step;
        s.startSeconds = step * HoldSamples / 10.0;
        s.fromPct = levels[step - 1];
        s.toPct = levels[step];
        s.moved = true;
        s.deadTime = 0.5;
        s.t63 = 2.5;
        s.t86 = 4.5;
        s.settling = 8.3 + step / 10.0;
        s.overshoot = 0.0;
        s.finalError = -0.1 * step;
        r.steps.push_back(s);
    }
    return r;
}
