#pragma once
// The visits of this run, one record per controller, fed by the main window
// as things happen. A controller that identifies itself as another one than
// the last starts a new record; the earlier ones stay for the report until
// the program ends.
#include "report/VisitRecord.h"

#include <functional>

namespace visit {

class VisitLog
{
public:
    using Now = std::function<QDateTime()>;

    // The time stamps' source; the wall clock unless a test sets its own.
    void setClock(Now now) { m_now = std::move(now); }

    // The identification reply of a controller just connected. The same
    // controller again (after a reset or a pulled cable) goes on in its record.
    void controllerIdentified(const Identity &identity);
    // A parameter block the controller sent: as found when it is the first,
    // and as left until a later read or write.
    void parametersRead(const ParameterSet &block);
    // A "*P1" / "*P2" line and the block it carried; the block is as left
    // only when the controller answered "OK" alone.
    void parametersWritten(const QString &uploadLine, const ParameterSet &block, Answer answer);
    void serialNumberWritten(const QString &serial, Answer answer);
    // cmdCalib(index): "#A" (SP zero) .. "#J" (Temperature span).
    void inputCalibrated(int index, Answer answer);
    // A store button of the output calibration window: `point` 0..4 (4 to
    // 20 mA) stored with the raw value `value`.
    void outputPointStored(bool feedback, int point, int value, Answer answer);
    void addValveTest(const valvetest::Result &result);
    void recordingSaved(const QString &fileName, int32_t samples);

    const std::vector<VisitRecord> &records() const { return m_records; }
    // The record things are added to now; null before any.
    const VisitRecord *current() const { return m_records.empty() ? nullptr : &m_records.back(); }

    ReportDetails details;

private:
    VisitRecord &currentRecord();
    void addAction(ActionKind kind, const QString &what, const QString &command, Answer answer);
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

    std::vector<VisitRecord> m_records;
    Now m_now;
};

} // namespace visit
