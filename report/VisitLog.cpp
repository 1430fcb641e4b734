/*
 * Turns what happens during a run into visit records. Every event method lands in the last record
 * through currentRecord, which opens a record of an unknown controller when none exists yet.
 * controllerIdentified decides whether a reply continues that record, fills in an unknown one or
 * starts a new one. The write and calibration methods turn each command into an action with its
 * time stamp and the controller's answer.
 */
#include "report/VisitLog.h"

#include "link/Commands.h"
#include "service/InputCalibration.h"
#include "service/OutputCalibration.h"
#include "service/SerialNumber.h"

namespace visit {

namespace {

// InputNames is indexed by the calibration index / 2, so zero and span share one name; PointNames
// is indexed by the output point.
const char *const InputNames[] = {"SP", "PV", "Level", "Pressure", "Temperature"};
const char *const PointNames[] = {"0% = 4mA", "25% = 8mA", "50% = 12mA", "75% = 16mA", "100% = 20mA"};

} // namespace

VisitRecord &VisitLog::currentRecord()
{
    // Something done before any controller identified itself still belongs
    // to a visit, of a controller unknown.
    if (m_records.empty()) {
        m_records.emplace_back();
        m_records.back().connected = now();
    }
    return m_records.back();
}

void VisitLog::controllerIdentified(const Identity &identity)
{
    if (!m_records.empty()) {
        VisitRecord &last = m_records.back();
        const bool unknown = last.identity == Identity{};
        // Model and currentSerial() must both match for the reply to count as the same controller;
        // firmware is not compared.
        const bool same = last.identity.model == identity.model && last.currentSerial() == identity.serial;
        if (same)
            return;
        // A record opened before any identification takes on this identity and keeps the actions
        // already logged in it.
        if (unknown) {
            last.identity = identity;
            return;
        }
    }
    // Any other controller, or the first reply of the run, starts a new record and leaves the
    // earlier one as it was.
    VisitRecord record;
    record.identity = identity;
    record.connected = now();
    m_records.push_back(std::move(record));
}

void VisitLog::parametersRead(const ParameterSet &block)
{
    VisitRecord &record = currentRecord();
    // Reading block A and then block B leaves A as found and B as left.
    if (!record.asFound)
        record.asFound = block;
    record.asLeft = block;
}

void VisitLog::parametersWritten(const QString &uploadLine, const ParameterSet &block, Answer answer)
{
    // Lines that start with the upload-parameters command count as an upload from a file; anything
    // else counts as a modification.
    const bool fromFile = uploadLine.startsWith(QLatin1String(command::UploadParameters));
    addAction(fromFile ? ActionKind::Upload : ActionKind::Modify,
              fromFile ? QStringLiteral("Parameters uploaded from a file") : QStringLiteral("Parameters modified"),
              uploadLine, answer);
    // A "FAIL", silence or both answers leave what the controller holds in
    // doubt: as left stays the last block it confirmed.
    if (answer == Answer::Ok)
        currentRecord().asLeft = block;
}

void VisitLog::serialNumberWritten(const QString &serial, Answer answer)
{
    addAction(ActionKind::SerialNumber, QStringLiteral("Serial number written: %1").arg(serial),
              service::serialNumberCommand(serial), answer);
    if (answer == Answer::Ok)
        currentRecord().serialAsLeft = serial;
}

void VisitLog::inputCalibrated(int index, Answer answer)
{
    // An index outside 0 to CalibrationPoints - 1 is ignored and logs nothing.
    if (index < 0 || index >= service::CalibrationPoints)
        return;
    const QString what = QStringLiteral("Input calibration: %1 %2")
                             .arg(QLatin1String(InputNames[index / 2]),
                                  index % 2 == 0 ? QStringLiteral("zero") : QStringLiteral("span"));
    addAction(ActionKind::InputCalibration, what, service::calibrationCommand(index), answer);
}

void VisitLog::outputPointStored(bool feedback, int point, int value, Answer answer)
{
    if (point < 0 || point >= service::OutputPoints)
        return;
    const QString what =
        QStringLiteral("%1 calibration: %2, raw value %3")
            .arg(feedback ? QStringLiteral("Feedback") : QStringLiteral("Output"), QLatin1String(PointNames[point]))
            .arg(value);
    addAction(feedback ? ActionKind::FeedbackCalibration : ActionKind::OutputCalibration, what,
              service::outputStoreCommand(service::outputSignal(feedback), point, value), answer);
}

void VisitLog::addValveTest(const valvetest::Result &result)
{
    // A valve test run before any identification opens a record from the model, serial number and
    // firmware stored in the result; otherwise it joins the last record, whatever controller that
    // record belongs to.
    if (m_records.empty())
        controllerIdentified({result.model, result.serial, result.firmware});
    currentRecord().valveTests.push_back(result);
}

void VisitLog::recordingSaved(const QString &fileName, int32_t samples)
{
    currentRecord().recordings.push_back({now(), fileName, samples});
}

void VisitLog::addAction(ActionKind kind, const QString &what, const QString &command, Answer answer)
{
    currentRecord().actions.push_back({now(), kind, what, command, answer});
}

} // namespace visit
