/*
 * Turns two parameter sets into one row per block field, in FileFields order, each with a label, a
 * unit and both values as the parameter window shows them. CompareParameters skips the identity
 * texts and asks labelOf, shownValue and sameValue for each row. ParameterDiff keeps only the rows
 * that differ, and ChangeLine formats one row. IsInputCalibration and WithCalibrationOf pick out
 * the words stored before CoarseControlUp and copy them from one set into another.
 */
#include "params/ParameterDiff.h"

#include "params/ParameterChecks.h"
#include "params/ParameterFile.h"

#include <QStringList>

namespace params {

namespace {

// Labels of the fields the window shows in no box; a box takes its label's
// caption, and its unit from the field table.
struct Presentation
{
    const char *key;
    const char *label;
};

// clang-format off
constexpr Presentation Presentations[] = {
    {"SPZero", "SP Zero"},           {"SPSpan", "SP Span"},
    {"PVZero", "PV Zero"},           {"PVSpan", "PV Span"},
    {"LVZero", "Level Zero"},        {"LVSpan", "Level Span"},
    {"SPFail", "SP Fail"},           {"PVFail", "PV Fail"},
    {"pswd", "Password"},
    {"CoutZero", "Output Zero"},     {"CoutSpan", "Output Span"},
    {"Cout25", "Output 25 %"},       {"Cout50", "Output 50 %"},
    {"Cout75", "Output 75 %"},
    {"PRZero", "Pressure Zero"},     {"PRSpan", "Pressure Span"},
    {"LevelSwOpt", "Level Switch Option"},
    {"PressureSwOpt", "Pressure Switch Option"},
};
// clang-format on

const Presentation *presentationOf(const FileField &f)
{
    // This is a linear search by key over the 18 entries. A key not in the table yields nullptr,
    // and labelOf then falls back to the key itself.
    for (const Presentation &p : Presentations) {
        if (qstrcmp(p.key, f.key) == 0)
            return &p;
    }
    return nullptr;
}

// "Coarse Control Up:" and "Pressure Low :" read as "Coarse Control Up" and "Pressure Low".
QString labelOf(const FileField &f)
{
    const Presentation *p = presentationOf(f);
    // A field without a box, or with a box but no caption, takes its presentation label, so PVFail
    // reads "PV Fail". A boxed field uses its box caption.
    if (f.box.index < 0 || !f.box.label)
        return QLatin1String(p && p->label ? p->label : f.key);
    QString label = QLatin1String(f.box.label);
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label.trimmed();
}

QString choiceText(const FileField &f, uint8_t code)
{
    static const QStringList failActions{QStringLiteral("Stay Put"), QStringLiteral("Up Valve ON"),
                                         QStringLiteral("Down Valve ON")};
    // The two fail bytes name codes 0..2 by index. Any other code, such as 5, is shown as its
    // number.
    if (f.byte == &ParameterSet::SPFail || f.byte == &ParameterSet::PVFail)
        return code < failActions.size() ? failActions[code] : QString::number(code);
    if (f.byte == &ParameterSet::LevelSwOpt)
        return code == 1 ? QStringLiteral("Level Switch") : QStringLiteral("Level Transmitter");
    if (f.byte == &ParameterSet::PressureSwOpt)
        return code == 1 ? QStringLiteral("Pressure Switch") : QStringLiteral("Pressure Transmitter");
    return QString::number(code);
}

QString shownValue(const FileField &f, const ParameterSet &set)
{
    switch (f.kind) {
    case FieldKind::Word:
        // A boxed word is formatted through its box entry, so a tenths field goes through
        // ShownText. An unboxed word, such as a calibration value, shows as a plain integer.
        if (f.box.index >= 0)
            return ShownText(ParameterFields[size_t(f.box.index)], set.*f.word);
        return QString::number(set.*f.word);
    case FieldKind::Byte:
        return choiceText(f, set.*f.byte);
    case FieldKind::Password:
        return PasswordText(set.pswd);
    case FieldKind::Text:
        break;
    }
    return {};
}

bool sameValue(const FileField &f, const ParameterSet &a, const ParameterSet &b)
{
    switch (f.kind) {
    case FieldKind::Word:
        return a.*f.word == b.*f.word;
    case FieldKind::Byte:
        return a.*f.byte == b.*f.byte;
    case FieldKind::Password:
        return a.pswd == b.pswd;
    case FieldKind::Text:
        break;
    }
    return true;
}

} // namespace

QList<FieldDifference> CompareParameters(const ParameterSet &before, const ParameterSet &after)
{
    QList<FieldDifference> rows;
    for (const FileField &f : FileFields) {
        if (f.kind == FieldKind::Text)
            continue;
        rows.append({QLatin1String(f.key), labelOf(f), QLatin1String(f.box.unit), shownValue(f, before),
                     shownValue(f, after), !sameValue(f, before, after)});
    }
    return rows;
}

QList<FieldDifference> ParameterDiff(const ParameterSet &before, const ParameterSet &after)
{
    QList<FieldDifference> rows = CompareParameters(before, after);
    rows.removeIf([](const FieldDifference &d) { return !d.differs; });
    return rows;
}

QString ChangeLine(const FieldDifference &d)
{
    // The space comes only with a unit. This gives "Pulse Delay: 5 -> 10 x10 ms", but "SP Fail:
    // Stay Put -> Up Valve ON".
    const QString unit = d.unit.isEmpty() ? QString() : QLatin1Char(' ') + d.unit;
    return QStringLiteral("%1: %2 -> %3%4").arg(d.label, d.before, d.after, unit);
}

bool IsInputCalibration(const FileField &f)
{
    // CoarseControlUp sits at offset 12, so this holds for the six words at offsets 0..10, SPZero
    // through LVSpan. fieldOf finds that bound when the program is compiled.
    return f.kind == FieldKind::Word && f.offset >= 0 && f.offset < fieldOf(&ParameterSet::CoarseControlUp).offset;
}

ParameterSet WithCalibrationOf(const ParameterSet &controller, ParameterSet set)
{
    // `set` arrives as a copy. Only the calibration words are replaced, and every other field
    // keeps the value passed in.
    for (const FileField &f : FileFields) {
        if (IsInputCalibration(f))
            set.*f.word = controller.*f.word;
    }
    return set;
}

} // namespace params
