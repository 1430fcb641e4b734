/*
 * Turns a finished valve test into its two hand-over files: a JSON document of the figures and,
 * beside it, a record file of the samples. toJson builds the document with small helpers: figure
 * rounds to two decimals and writes an absent value as null, stepObject flattens one step, and
 * isoWithOffset writes the start time with its UTC offset. save takes the record file's path from
 * the JSON path and writes the samples first. Only after that write succeeds does it store the
 * record file's name in the result and write the JSON, so the result passed in must be writable.
 */
#include "diagnostics/ResultFile.h"

#include "platform/SaveFile.h"
#include "recording/RecordFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>

namespace valvetest {

namespace {

// Figures to two decimals, as the report's exports give them.
QJsonValue figure(double value)
{
    // Rounds to hundredths: 3.14159 becomes 314.159, then 314, then 3.14.
    return std::round(value * 100.0) / 100.0;
}

QJsonValue figure(const std::optional<double> &value)
{
    // An empty optional becomes JSON null, which is how a value that was never reached is written.
    return value ? figure(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject stepObject(const StepResult &step)
{
    QJsonObject o;
    o[QStringLiteral("index")] = step.index;
    o[QStringLiteral("start_s")] = figure(step.startSeconds);
    o[QStringLiteral("from_pct")] = figure(step.fromPct);
    o[QStringLiteral("to_pct")] = figure(step.toPct);
    o[QStringLiteral("moved")] = step.moved;
    o[QStringLiteral("dead_time_s")] = figure(step.deadTime);
    o[QStringLiteral("t63_s")] = figure(step.t63);
    o[QStringLiteral("t86_s")] = figure(step.t86);
    o[QStringLiteral("settling_s")] = figure(step.settling);
    o[QStringLiteral("overshoot_pct")] = figure(step.overshoot);
    o[QStringLiteral("final_error_pct")] = figure(step.finalError);
    return o;
}

// "2026-03-14T09:26:53+01:00": local time and its offset, "+00:00" for UTC too.
QString isoWithOffset(const QDateTime &time)
{
    const int offset = time.offsetFromUtc();
    // offsetFromUtc is in seconds: +3600 gives 60 minutes, written "+01:00"; −16200 gives 270
    // minutes, written "-04:30". An offset of zero takes the "+" branch.
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QByteArray toJson(const Result &result)
{
    QJsonObject controller;
    controller[QStringLiteral("model")] = result.model;
    controller[QStringLiteral("serial")] = result.serial;
    controller[QStringLiteral("firmware")] = result.firmware;
    QJsonObject settings;
    // Each label becomes a key; QJsonObject assignment replaces an existing key, so with a
    // repeated label the last value wins.
    for (const auto &[label, value] : result.settings)
        settings[label] = value;
    QJsonArray steps;
    for (const StepResult &step : result.steps)
        steps.append(stepObject(step));

    QJsonObject o;
    o[QStringLiteral("format")] = QLatin1String(FileFormat);
    o[QStringLiteral("version")] = FileVersion;
    o[QStringLiteral("test")] = result.test;
    o[QStringLiteral("started")] = isoWithOffset(result.started);
    o[QStringLiteral("aborted")] = result.aborted;
    o[QStringLiteral("reason")] = result.reason;
    o[QStringLiteral("controller")] = controller;
    o[QStringLiteral("settings")] = settings;
    o[QStringLiteral("steps")] = steps;
    o[QStringLiteral("travel_time_up_s")] = figure(result.travelTimeUp);
    o[QStringLiteral("travel_time_down_s")] = figure(result.travelTimeDown);
    o[QStringLiteral("resolution_up_pct")] = figure(result.resolutionUp);
    o[QStringLiteral("resolution_down_pct")] = figure(result.resolutionDown);
    o[QStringLiteral("dead_band_pct")] = figure(result.deadBand);
    // toJson writes whatever samplesFile holds; save sets it before calling toJson.
    o[QStringLiteral("samples")] = result.samplesFile;
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QString samplesPathFor(const QString &jsonPath)
{
    QString base = jsonPath;
    // The match ignores case, so "Run.JSON" gives "Run.rec", while "run.txt" gives "run.txt.rec".
    if (base.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        base.chop(5);
    return base + QStringLiteral(".rec");
}

QString save(const QString &jsonPath, Result &result)
{
    const QString samplesPath = samplesPathFor(jsonPath);
    QString reason;
    // The record file goes first; if it fails, no JSON is written and samplesFile is left as it
    // was.
    if (!recordfile::write(samplesPath, result.samples, &reason))
        return reason.isEmpty() ? QStringLiteral("The record file could not be written.") : reason;
    // Only the name is stored, without its folder, so the two files can be moved together.
    result.samplesFile = QFileInfo(samplesPath).fileName();
    return savefile::saveWhole(jsonPath, toJson(result));
}

} // namespace valvetest
