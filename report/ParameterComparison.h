#pragma once
// The parameters as found beside the parameters as left, one row per field
// of the block in the parameter file's order, as the service report prints
// them: the window's label where the window shows the field, else its key;
// tenths as "1.5"; fail actions by name; the password never in clear.
#include "params/ParameterSet.h"

#include <QString>
#include <optional>
#include <vector>

namespace visit {

struct ParameterRow
{
    QString label;
    QString asFound; // empty where there is no block
    QString asLeft;
    bool changed = false;
};

std::vector<ParameterRow> compareParameters(const std::optional<ParameterSet> &asFound,
                                            const std::optional<ParameterSet> &asLeft);

} // namespace visit
