#pragma once
// What differs between two parameter sets, field by field, with each value
// as the parameter window shows it: the list a write asks about, what
// "Compare..." shows and the as-found / as-left table of a service report.
#include "params/ParameterFields.h"

#include <QList>
#include <QString>

namespace params {

struct FieldDifference
{
    QString key;    // the parameter-file key: "CoarseControlUp"
    QString label;  // as the window names it: "Coarse Control Up"
    QString unit;   // "%", "bar", "x10 ms", or empty for counts and choices
    QString before; // both values as the window shows them: "1.5", "Up Valve ON"
    QString after;
    bool differs = false;
};

// Every field of the block, in file order, with both values.
QList<FieldDifference> CompareParameters(const ParameterSet &before, const ParameterSet &after);

// Only the fields that differ, in file order.
QList<FieldDifference> ParameterDiff(const ParameterSet &before, const ParameterSet &after);

// "Coarse Control Up: 1.5 -> 2.0 %"
QString ChangeLine(const FieldDifference &difference);

// The input calibration (SPZero .. LVSpan) belongs to one controller: true
// for those fields.
bool IsInputCalibration(const FileField &field);

// `set` with the input calibration values of `controller`.
ParameterSet WithCalibrationOf(const ParameterSet &controller, ParameterSet set);

} // namespace params
