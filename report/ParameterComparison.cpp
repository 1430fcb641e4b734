/*
 * Turns two optional parameter blocks into report rows by walking params::FileFields in order and
 * skipping text fields. Each row's label comes from labelOf and each side's value from valueText.
 * The changed flag comes from comparing rawValue of both sides, so the printed text and the
 * comparison are kept apart.
 */
#include "report/ParameterComparison.h"

#include "params/ParameterFields.h"
#include "platform/Numbers.h"

namespace visit {

namespace {

const char *const FailActions[] = {"Stay Put", "Up Valve ON", "Down Valve ON"};

// Trims the window label, drops one trailing colon and trims again, so "Gain :" becomes "Gain"; a
// field without a label falls back to its key.
QString labelOf(const params::FileField &f)
{
    if (!f.box.label)
        return QLatin1String(f.key);
    QString label = QLatin1String(f.box.label).trimmed();
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label.trimmed();
}

bool isFailAction(const params::FileField &f)
{
    return f.byte == &ParameterSet::SPFail || f.byte == &ParameterSet::PVFail;
}

// Comparable raw value of a field; the password as one number of its digits.
long long rawValue(const params::FileField &f, const ParameterSet &set)
{
    switch (f.kind) {
    case params::FieldKind::Word:
        return set.*f.word;
    case params::FieldKind::Byte:
        return set.*f.byte;
    // Folds the password bytes in base 256, first byte most significant, so bytes {1, 2} give 258;
    // text fields fall through to 0.
    case params::FieldKind::Password: {
        long long digits = 0;
        for (uint8_t d : set.pswd)
            digits = digits * 256 + d;
        return digits;
    }
    case params::FieldKind::Text:
        break;
    }
    return 0;
}

QString valueText(const params::FileField &f, const ParameterSet &set)
{
    switch (f.kind) {
    case params::FieldKind::Word:
        return f.box.tenths ? num::fixed1((set.*f.word) / 10.0) : QString::number(set.*f.word);
    case params::FieldKind::Byte: {
        const int code = set.*f.byte;
        // Only the two fail-action bytes get a name, and only for a code below FailCodeCount; such
        // a code c prints as "c (name)" with the name from FailActions[c], and every other byte
        // prints as the bare number.
        if (isFailAction(f) && code < params::FailCodeCount)
            return QStringLiteral("%1 (%2)").arg(code).arg(QLatin1String(FailActions[code]));
        return QString::number(code);
    }
    case params::FieldKind::Password:
        // The report is handed over; the device password stays out of it.
        return QStringLiteral("****");
    case params::FieldKind::Text:
        break;
    }
    return {};
}

} // namespace

std::vector<ParameterRow> compareParameters(const std::optional<ParameterSet> &asFound,
                                            const std::optional<ParameterSet> &asLeft)
{
    std::vector<ParameterRow> rows;
    // With neither block there are no rows, which the report's parameters section takes to mean
    // the parameters were not read.
    if (!asFound && !asLeft)
        return rows;
    for (const params::FileField &f : params::FileFields) {
        if (f.kind == params::FieldKind::Text)
            continue;
        ParameterRow row;
        row.label = labelOf(f);
        if (asFound)
            row.asFound = valueText(f, *asFound);
        if (asLeft)
            row.asLeft = valueText(f, *asLeft);
        // Changed needs both blocks; because the raw password is compared, a changed password is
        // marked even though both columns show "****".
        row.changed = asFound && asLeft && rawValue(f, *asFound) != rawValue(f, *asLeft);
        rows.push_back(row);
    }
    return rows;
}

} // namespace visit
