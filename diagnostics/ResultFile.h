#pragma once
// A valve test saved for hand-over: a JSON file of the results and, beside it,
// the record file of the samples (the report window opens it).
//
// {"format": "velmora-valve-test", "version": 1, "test": ..., "started":
//  ISO 8601 local time with offset, "aborted", "reason", "controller":
//  {"model", "serial", "firmware"}, "settings": {label: value}, "steps":
//  [{"index", "start_s", "from_pct", "to_pct", "moved", "dead_time_s",
//  "t63_s", "t86_s", "settling_s", "overshoot_pct", "final_error_pct"}],
//  "travel_time_up_s", "travel_time_down_s", "resolution_up_pct",
//  "resolution_down_pct", "dead_band_pct", "samples": record file name}
// A value not reached is null.
#include "diagnostics/ValveTestResult.h"

#include <QByteArray>
#include <QString>

namespace valvetest {

inline constexpr char FileFormat[] = "velmora-valve-test";
inline constexpr int FileVersion = 1;

QByteArray toJson(const Result &result);

// The record file beside `jsonPath`: ".json" at its end (if any) becomes ".rec".
QString samplesPathFor(const QString &jsonPath);

// Writes the record file, then the JSON naming it; each whole or not at all.
// Sets result.samplesFile (the record file's name, without its folder) on
// success; returns the reason of a failure, or an empty text.
QString save(const QString &jsonPath, Result &result);

} // namespace valvetest
