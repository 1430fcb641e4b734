/*
 * Converts a ParameterSet and the controller's identity into the parameter file text, and checks
 * and takes values back from it. Writing walks FileFields in order: valueText renders each field
 * and QuotedValue escapes it. BuildFileText joins the pairs into a brace-enclosed literal, which
 * FileContents wraps in double quotes for WriteParameterFile. Reading takes the file's first item
 * with ReadFirstItem. For a parsed objlit::Value, LoadProblem screens the object, while
 * ApplyFileValues, UploadProblem and ParameterSetOfFile push field texts through takeFileValue,
 * which accepts a value only within its field's range.
 */
#include "params/ParameterFile.h"

#include "params/ParameterFields.h"
#include "platform/Numbers.h"
#include "platform/ObjectLiteral.h"
#include "platform/SaveFile.h"

#include <QFile>

namespace params {

namespace {

// A text that is one plain decimal number and nothing else (blanks around it
// allowed): an optional sign, digits with at most one point, a digit before or
// after it. Upload sends without range checks, so an empty text, a word, a
// number with a tail ("12abc") or in exponent form ("1e+21", which would read
// as 1) is not taken as a value. One pass over the text, however long.
bool isPlainNumber(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces and tabs count as blanks, so a newline around the number makes the text fail.
    while (i < n && isBlank(text[i]))
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < n && isDigit(text[i]); ++i)
        ++digits;
    // A point may have digits on one side only: "1." and ".5" pass. A lone "." or "+" leaves
    // digits at 0 and fails.
    if (i < n && text[i] == u'.')
        for (++i; i < n && isDigit(text[i]); ++i)
            ++digits;
    while (i < n && isBlank(text[i]))
        ++i;
    return digits > 0 && i == n;
}

// The text as a whole number rounded with halves to even, when it holds a
// number within min..max.
std::optional<int> wholeNumberIn(const QString &text, int min, int max)
{
    if (!isPlainNumber(text))
        return std::nullopt;
    const double rounded = num::roundHalfEven(num::val(text));
    // The range is checked after rounding: "32767.4" becomes 32767 and passes a max of 32767, and
    // "-0.4" becomes 0 and passes a min of 0. The negated form also refuses a NaN.
    if (!(rounded >= min && rounded <= max))
        return std::nullopt;
    return int(rounded);
}

QString hexEscape(char16_t c)
{
    if (c <= 0xFF)
        return QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("\\u") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// A field's value as the file writes it.
QString valueText(const FileField &f, const ParameterSet &p, const Identity &identity)
{
    switch (f.kind) {
    case FieldKind::Text:
        return identity.*f.text;
    case FieldKind::Word:
        return QString::number(p.*f.word);
    case FieldKind::Byte:
        return QString::number(p.*f.byte);
    case FieldKind::Password:
        return PasswordText(p.pswd);
    }
    return {};
}

} // namespace

QList<std::pair<QString, QString>> FilePairs(const ParameterSet &p, const Identity &identity)
{
    QList<std::pair<QString, QString>> pairs;
    pairs.reserve(qsizetype(FileFields.size()));
    for (const FileField &f : FileFields)
        pairs.append({QLatin1String(f.key), valueText(f, p, identity)});
    return pairs;
}

QString PasswordText(const PasswordDigits &digits)
{
    QString text;
    // Each stored digit adds its decimal text, first digit first: {1, 2, 3, 4} gives "1234".
    for (const uint8_t digit : digits)
        text += QString::number(digit);
    return text;
}

QString QuotedValue(QStringView text)
{
    QString quoted = QStringLiteral("'");
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // A double quote is hex-escaped because FileContents wraps the whole text in double quotes
        // and ReadFirstItem ends a quoted item at the next one. Everything from 0x7F up is escaped
        // so that toLatin1 loses nothing. Example: a'b becomes 'a\'b'.
        if (c == u'\\' || c == u'\'')
            quoted += QLatin1Char('\\') + ch;
        else if (c == u'"' || c < 0x20 || c >= 0x7F)
            quoted += hexEscape(c);
        else
            quoted += ch;
    }
    return quoted + QLatin1Char('\'');
}

QString BuildFileText(const ParameterSet &set, const Identity &identity)
{
    QString text;
    text.reserve(1024);
    text += QLatin1Char('{');
    for (const FileField &f : FileFields) {
        // A separator goes before every entry but the first, which is found by its address.
        if (&f != FileFields.data())
            text += QLatin1String(", ");
        text +=
            QLatin1Char('\'') + QLatin1String(f.key) + QLatin1String("': ") + QuotedValue(valueText(f, set, identity));
    }
    return text + QLatin1Char('}');
}

QByteArray FileContents(const QString &fileText)
{
    // The whole literal becomes one double-quoted item on a CRLF-ended line, the form
    // ReadFirstItem reads back.
    return '"' + fileText.toLatin1() + "\"\r\n";
}

bool WriteParameterFile(const QString &path, const QString &fileText, QString *reason)
{
    const QString failure = savefile::saveWhole(path, FileContents(fileText));
    // saveWhole reports success as an empty text. `reason` may be null and is left alone on
    // success.
    if (!failure.isEmpty() && reason)
        *reason = failure;
    return failure.isEmpty();
}

std::optional<QString> ReadFirstItem(QIODevice &file, qsizetype maxChars)
{
    if (file.peek(3) == QByteArrayLiteral("\xEF\xBB\xBF"))
        file.skip(3);
    char c = 0;
    bool more = file.getChar(&c);
    // Only a file with no byte after the optional byte-order mark yields nullopt. A file of blanks
    // yields an empty text.
    if (!more)
        return std::nullopt;

    qsizetype blanks = 0;
    while (more && (c == ' ' || c == '\t')) {
        if (++blanks > maxChars)
            return QString(); // nothing but blanks as far as we read
        more = file.getChar(&c);
    }

    QByteArray item;
    if (more && c == '"') {
        // A quoted item runs to the next double quote or the end of the file. An item longer than
        // maxChars stops at maxChars + 1 characters.
        while (item.size() <= maxChars && file.getChar(&c) && c != '"')
            item += c;
    } else {
        // An unquoted item stops at a comma or line end, under the same length cap.
        while (more && c != ',' && c != '\r' && c != '\n' && item.size() <= maxChars) {
            item += c;
            more = file.getChar(&c);
        }
    }
    return QString::fromLatin1(item);
}

std::optional<QString> ReadParameterFile(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }
    std::optional<QString> item = ReadFirstItem(file, objlit::Limits{}.maxLength);
    if (!item && reason)
        *reason = QStringLiteral("The file is empty.");
    return item;
}

QString LoadProblem(const objlit::Value *parsed)
{
    if (!parsed || !parsed->isObject())
        return QStringLiteral("It does not hold a parameter list.");
    // A key that is missing reads as 0, but a file without any of the values
    // the window shows would only blank the window.
    const auto shown = [](const FileField &f) {
        // These are the loaded fields the window shows: the seven setting boxes, the two fail
        // codes and the password. The pressure boxes are not loaded.
        return f.loaded && (f.box.index >= 0 || f.kind == FieldKind::Byte || f.kind == FieldKind::Password);
    };
    if (std::none_of(FileFields.begin(), FileFields.end(),
                     [&](const FileField &f) { return shown(f) && parsed->property(QString::fromLatin1(f.key)); }))
        return QStringLiteral("It holds none of the settings.");
    for (const FileField &f : FileFields) {
        // Only SPFail and PVFail are loaded bytes. "2.4" rounds to 2 and passes, while "3" reaches
        // FailCodeCount and fails.
        if (!f.loaded || f.kind != FieldKind::Byte) // the fail codes
            continue;
        const objlit::Value *value = parsed->property(QString::fromLatin1(f.key));
        const QString text = value ? value->text().value_or(QString()) : QString();
        const double code = num::roundHalfEven(num::val(text));
        if (!(code >= 0 && code < FailCodeCount))
            return QStringLiteral("Its %1 value \"%2\" is not a fail condition.").arg(QLatin1String(f.key), text);
    }
    return {};
}

namespace {

// Takes a file's text for one block field into `set` when it fits: words
// 0..32767, fail codes 0..2, other bytes 0..255, the password as four digits.
bool takeFileValue(const FileField &f, const QString &text, ParameterSet &set)
{
    if (f.kind == FieldKind::Word) {
        // Negative words are refused even though the field is signed.
        const auto value = wholeNumberIn(text, 0, 32767);
        if (value)
            set.*f.word = int16_t(*value);
        return value.has_value();
    }
    if (f.kind == FieldKind::Byte) {
        const bool failCode = f.byte == &ParameterSet::SPFail || f.byte == &ParameterSet::PVFail;
        const auto code = wholeNumberIn(text, 0, failCode ? FailCodeCount - 1 : 255);
        if (code)
            set.*f.byte = uint8_t(*code);
        return code.has_value();
    }
    if (f.kind == FieldKind::Password) {
        if (text.size() != PasswordLength)
            return false;
        // Digits are gathered locally and stored only when all four pass, so "12a4" fails at index
        // 2 and leaves set.pswd unchanged.
        PasswordDigits digits{};
        for (int i = 0; i < PasswordLength; ++i) {
            const QChar c = text[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            digits[size_t(i)] = uint8_t(c.unicode() - u'0');
        }
        set.pswd = digits;
        return true;
    }
    return false;
}

QString misfitText(const QString &key, const QString &value)
{
    return QStringLiteral("Its %1 value \"%2\" does not fit the controller.").arg(key, value);
}

} // namespace

QStringList ApplyFileValues(const FileValueTexts &values, ParameterSet &set)
{
    // Values go into a copy, so a single misfit leaves `set` untouched: either all loaded block
    // fields are taken or none is. Misfit keys come back in file order.
    ParameterSet updated = set;
    QStringList misfits;
    for (const FileField &f : FileFields) {
        if (!f.loaded || f.kind == FieldKind::Text)
            continue;
        const QString key = QLatin1String(f.key);
        // An empty text never fits, since isPlainNumber finds no digit and the password needs four
        // characters.
        if (!takeFileValue(f, values.value(key), updated))
            misfits << key;
    }

    if (misfits.isEmpty())
        set = updated;
    return misfits;
}

QString UploadProblem(const FileValueTexts &values)
{
    // This only checks: scratch is discarded, empty texts are skipped, and the first misfit in
    // file order is reported.
    ParameterSet scratch;
    for (const FileField &f : FileFields) {
        if (!f.loaded || f.kind == FieldKind::Text)
            continue;
        const QString key = QLatin1String(f.key);
        const QString text = values.value(key);
        if (!text.isEmpty() && !takeFileValue(f, text, scratch))
            return misfitText(key, text);
    }
    return {};
}

std::optional<ParameterSet> ParameterSetOfFile(const objlit::Value &parsed, QString *problem)
{
    // Every block field is required here, loaded or not, including the output and pressure values.
    // The first one missing or out of range ends the read with a message.
    ParameterSet set;
    for (const FileField &f : FileFields) {
        if (f.kind == FieldKind::Text)
            continue;
        const QString key = QLatin1String(f.key);
        const objlit::Value *value = parsed.property(key);
        // A property without text reads as an empty text, so it is reported as a misfit with an
        // empty value.
        const QString text = value ? value->text().value_or(QString()) : QString();
        if (takeFileValue(f, text, set))
            continue;
        if (problem)
            *problem = value ? misfitText(key, text) : QStringLiteral("It has no %1 value.").arg(key);
        return std::nullopt;
    }
    return set;
}

} // namespace params
