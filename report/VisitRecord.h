#pragma once
// What one service visit did to one controller, kept in memory for the run:
// who the controller is, its parameters as found and as left, every write
// and calibration with the controller's answer and the time, the valve tests
// and the recordings saved. Nothing here is written to disk; the service
// report is painted from it.
#include "diagnostics/ValveTestResult.h"
#include "link/Answer.h"
#include "params/ParameterSet.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace visit {

// What the controller said to a command it was given a wait for.
using Answer = reply::Answer;

// "OK", "FAIL", "OK and FAIL" or "no answer".
QString answerText(Answer answer);

enum class ActionKind {
    Modify,              // "*P1": the parameter window's edits
    Upload,              // "*P2": values of a parameter file
    SerialNumber,        // "*SN"
    InputCalibration,    // "#A".."#J"
    OutputCalibration,   // "%Q0".."%Q4"
    FeedbackCalibration, // "%U0".."%U4"
};

struct Action
{
    QDateTime time;
    ActionKind kind = ActionKind::Modify;
    QString what;    // "Input calibration: SP zero"
    QString command; // the command line as sent, without its CR
    Answer answer = Answer::None;
};

struct Recording
{
    QDateTime time;
    QString fileName;
    int32_t samples = 0;
};

struct Identity
{
    QString model;
    QString serial;
    QString firmware;
    friend bool operator==(const Identity &, const Identity &) = default;
};

struct VisitRecord
{
    Identity identity; // as the controller identified itself when the visit began
    QDateTime connected;
    // After a serial-number write the controller acknowledged: what it will
    // identify itself as from then on. Empty otherwise.
    QString serialAsLeft;
    // The block of the first read, and of the last read or acknowledged write.
    std::optional<ParameterSet> asFound;
    std::optional<ParameterSet> asLeft;
    std::vector<Action> actions; // in the order they were done
    std::vector<valvetest::Result> valveTests;
    std::vector<Recording> recordings;

    // The serial number the controller now answers with.
    QString currentSerial() const { return serialAsLeft.isEmpty() ? identity.serial : serialAsLeft; }
};

// What the engineer types into the report dialog; kept for the run.
struct ReportDetails
{
    QString engineer;
    QString site;
    QString notes;
};

} // namespace visit
