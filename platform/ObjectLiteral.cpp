/*
 * Parses object-literal text into a tree of Value nodes and formats numbers as script text.
 * evaluate checks the length, then a Parser walks the text once with a single position: each parse
 * function starts at the character that chose it and leaves the position just after what it
 * consumed, while callers skip blanks between tokens. Parser fills Value's private fields directly
 * as a friend, keeping an object's keys and elements as parallel vectors in order of first
 * appearance. numberText supplies the text for both Value::text and numeric keys, so {1.50: x} is
 * stored under "1.5".
 */
#include "platform/ObjectLiteral.h"

#include "platform/Numbers.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace objlit {

// A linear search; the parser has already merged duplicate keys, so the first match is the only
// one.
const Value *Value::property(QStringView name) const
{
    if (m_kind != Kind::Object)
        return nullptr;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == name)
            return &m_elements[i];
    }
    return nullptr;
}

std::optional<QString> Value::text() const
{
    switch (m_kind) {
    case Kind::String:
        return m_string;
    case Kind::Number:
        return numberText(m_number);
    case Kind::Boolean:
        return m_boolean ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return std::nullopt;
    }
}

namespace {

bool isLineTerminator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

bool isBlank(char16_t c)
{
    // The category test also admits every other Unicode space separator.
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x00A0 || c == 0xFEFF || isLineTerminator(c)
        || QChar(c).category() == QChar::Separator_Space;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isIdentifierStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$'
        || (c > 0x7F && QChar(c).isLetter());
}

bool isIdentifierPart(char16_t c)
{
    return isIdentifierStart(c) || isDigit(c) || (c > 0x7F && QChar(c).isLetterOrNumber());
}

} // namespace

// Recursive descent over the text; every failure unwinds with false and the
// caller discards what was built.
class Parser
{
public:
    // m_limits is a reference, so the Limits passed in must outlive the parser; evaluate keeps it
    // alive for the whole call.
    Parser(QStringView text, const Limits &limits) : m_text(text), m_limits(limits) {}

    bool parseWhole(Value &out)
    {
        skipBlanks();
        if (!parseValue(out, 0))
            return false;
        skipBlanks();
        // Anything left after the value fails the whole text, so "1 2" or "{} x" give nothing.
        return atEnd();
    }

private:
    QStringView m_text;
    const Limits &m_limits;
    qsizetype m_pos = 0;

    bool atEnd() const { return m_pos >= m_text.size(); }
    char16_t peek(qsizetype ahead = 0) const
    {
        // Past the end this yields '\0', so look-ahead never reads out of range; atEnd tells a
        // real NUL apart.
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead].unicode() : u'\0';
    }
    bool accept(char16_t c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek()))
            ++m_pos;
    }
    bool acceptWord(QStringView word)
    {
        // The word must not run on into an identifier, so "trueish" or "nullx" fail instead of
        // reading as true or null; past the end peek gives '\0', which is no identifier character.
        if (m_text.sliced(m_pos).startsWith(word) && !isIdentifierPart(peek(word.size()))) {
            m_pos += word.size();
            return true;
        }
        return false;
    }

    bool parseValue(Value &out, int depth)
    {
        if (atEnd())
            return false;
        const char16_t c = peek();
        if (c == u'(' || c == u'{' || c == u'[') {
            // depth counts the containers and parentheses already open: the outermost opener sees
            // 0, so with maxDepth 32 the 33rd nested opener fails.
            if (depth >= m_limits.maxDepth)
                return false;
            if (c == u'(')
                return parseParenthesised(out, depth + 1);
            return c == u'{' ? parseObject(out, depth + 1) : parseArray(out, depth + 1);
        }
        if (c == u'\'' || c == u'"') {
            out.m_kind = Value::Kind::String;
            return parseString(out.m_string);
        }
        // Signs are handled apart from digits so that blanks and mixed signs between them are
        // allowed ("- 5", "+-5").
        if (c == u'-' || c == u'+')
            return parseSignedNumber(out);
        if (isDigit(c) || c == u'.') {
            out.m_kind = Value::Kind::Number;
            return parseNumber(out.m_number);
        }
        for (const bool word : {true, false}) {
            if (acceptWord(word ? u"true" : u"false")) {
                out.m_kind = Value::Kind::Boolean;
                out.m_boolean = word;
                return true;
            }
        }
        if (acceptWord(u"null")) {
            out.m_kind = Value::Kind::Null;
            return true;
        }
        return false;
    }

    bool parseParenthesised(Value &out, int depth)
    {
        ++m_pos;
        skipBlanks();
        if (!parseValue(out, depth))
            return false;
        skipBlanks();
        return accept(u')');
    }

    bool parseObject(Value &out, int depth)
    {
        ++m_pos;
        out.m_kind = Value::Kind::Object;
        // Keys keep the position of their first appearance: {a:1, b:2, a:3} gives keys [a, b] and
        // elements [3, 2].
        QHash<QString, size_t> index; // a later duplicate key replaces the earlier value
        skipBlanks();
        // An empty object ends here at once; since a comma loops back to this test, a trailing
        // comma as in {a:1,} is accepted.
        while (!accept(u'}')) {
            QString key;
            if (!parseKey(key))
                return false;
            skipBlanks();
            if (!accept(u':'))
                return false;
            skipBlanks();
            Value value;
            if (!parseValue(value, depth))
                return false;
            const auto found = index.constFind(key);
            if (found != index.constEnd()) {
                out.m_elements[*found] = std::move(value);
            } else {
                index.insert(key, out.m_keys.size());
                out.m_keys.push_back(std::move(key));
                out.m_elements.push_back(std::move(value));
            }
            skipBlanks();
            if (accept(u',')) {
                skipBlanks();
                continue;
            }
            // Without a comma the next character must close the object; {a:1 b:2} fails.
            if (!accept(u'}'))
                return false;
            break;
        }
        return true;
    }

    bool parseArray(Value &out, int depth)
    {
        ++m_pos;
        out.m_kind = Value::Kind::Array;
        skipBlanks();
        // Same loop as for objects: [] and [1,] are accepted, while [,1] fails because a comma is
        // not a value.
        while (!accept(u']')) {
            Value value;
            if (!parseValue(value, depth))
                return false;
            out.m_elements.push_back(std::move(value));
            skipBlanks();
            if (accept(u',')) {
                skipBlanks();
                continue;
            }
            if (!accept(u']'))
                return false;
            break;
        }
        return true;
    }

    // A property name: an identifier, a string or a number (named by its text).
    bool parseKey(QString &key)
    {
        const char16_t c = peek();
        if (c == u'\'' || c == u'"')
            return parseString(key);
        // A numeric key is stored as its number's text, so 0x10 and 16.0 both become "16".
        if (isDigit(c) || c == u'.') {
            double number = 0;
            if (!parseNumber(number))
                return false;
            key = numberText(number);
            return true;
        }
        if (!isIdentifierStart(c))
            return false;
        const qsizetype start = m_pos;
        while (!atEnd() && isIdentifierPart(peek()))
            ++m_pos;
        key = m_text.sliced(start, m_pos - start).toString();
        return true;
    }

    bool parseSignedNumber(Value &out)
    {
        bool negative = false;
        // Each minus flips the sign: "-+-5" reads as 5 and "- -5" as 5, while a doubled sign such
        // as "--5" or "++5" fails.
        while (!atEnd() && (peek() == u'-' || peek() == u'+')) {
            const char16_t sign = peek();
            if (peek(1) == sign)
                return false; // "--5" is a decrement, not a number
            negative ^= sign == u'-';
            ++m_pos;
            skipBlanks();
        }
        // A sign must lead to a number; "-true" or a lone "-" fails.
        if (!isDigit(peek()) && peek() != u'.')
            return false;
        out.m_kind = Value::Kind::Number;
        if (!parseNumber(out.m_number))
            return false;
        if (negative)
            out.m_number = -out.m_number;
        return true;
    }

    bool parseNumber(double &number)
    {
        // Hexadecimal takes no fraction, exponent or sign of its own, and "0x" with no digit
        // fails.
        if (peek() == u'0' && (peek(1) == u'x' || peek(1) == u'X')) {
            m_pos += 2;
            if (num::hexDigit(peek()) < 0)
                return false;
            number = 0;
            while (!atEnd() && num::hexDigit(peek()) >= 0)
                number = number * 16 + num::hexDigit(m_text[m_pos++].unicode());
            // A trailing identifier character such as in "0x1g" fails the number rather than
            // ending it.
            return !isIdentifierPart(peek());
        }
        std::string digits;
        auto takeDigits = [&] {
            bool any = false;
            while (!atEnd() && isDigit(peek())) {
                digits += char(m_text[m_pos++].unicode());
                any = true;
            }
            return any;
        };
        // Digits are needed on at least one side of the point: "5." and ".5" read, "." alone
        // fails.
        bool mantissa = takeDigits();
        if (accept(u'.')) {
            digits += '.';
            mantissa = takeDigits() || mantissa;
        }
        if (!mantissa)
            return false;
        if (peek() == u'e' || peek() == u'E') {
            digits += 'e';
            ++m_pos;
            if (peek() == u'+' || peek() == u'-')
                digits += char(m_text[m_pos++].unicode());
            // An exponent needs digits, so "1e" and "1e+" fail.
            if (!takeDigits())
                return false;
        }
        if (isIdentifierPart(peek())) // "3in" is no number
            return false;
        // ".5" is passed on for conversion as "0.5".
        if (digits.front() == '.')
            digits.insert(digits.begin(), '0');
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (result.ec == std::errc::result_out_of_range) {
            // Too large reads as infinity, too small as zero, as script does.
            const auto e = digits.find('e');
            // After 'e' there is always a sign or a digit, so e + 1 is in range; "1e-400" reads as
            // 0 and "1e400" as infinity.
            const bool tiny = e != std::string::npos && digits[e + 1] == '-';
            number = tiny ? 0.0 : HUGE_VAL;
        } else if (result.ec != std::errc()) {
            return false;
        }
        return true;
    }

    bool parseString(QString &out)
    {
        // Only the opening quote ends the string, so the other kind may appear inside unescaped:
        // 'say "hi"'.
        const char16_t quote = m_text[m_pos++].unicode();
        out.clear();
        for (;;) {
            // Plain characters are taken a run at a time.
            const qsizetype start = m_pos;
            while (!atEnd() && peek() != quote && peek() != u'\\' && peek() != u'\n' && peek() != u'\r')
                ++m_pos;
            out += m_text.sliced(start, m_pos - start);
            if (atEnd())
                return false; // no closing quote
            const char16_t c = m_text[m_pos++].unicode();
            if (c == quote)
                return true;
            if (c != u'\\')
                return false; // a string cannot span lines
            // A backslash as the last character of the text fails.
            if (atEnd() || !parseEscape(out))
                return false;
        }
    }

    bool parseEscape(QString &out)
    {
        const char16_t c = m_text[m_pos++].unicode();
        switch (c) {
        case u'b':
            out += QChar(u'\b');
            return true;
        case u'f':
            out += QChar(u'\f');
            return true;
        case u'n':
            out += QChar(u'\n');
            return true;
        case u'r':
            out += QChar(u'\r');
            return true;
        case u't':
            out += QChar(u'\t');
            return true;
        case u'v':
            out += QChar(u'\v');
            return true;
        case u'x':
            return parseHexEscape(out, 2);
        case u'u':
            return parseHexEscape(out, 4);
        case u'\r':
            // Backslash, carriage return and line feed count as one continuation.
            accept(u'\n'); // a line continuation adds nothing
            return true;
        case u'\n':
        case 0x2028:
        case 0x2029:
            return true;
        default:
            break;
        }
        // \0 stands for NUL only when no digit follows; "\01" fails below.
        if (c == u'0' && !isDigit(peek())) {
            out += QChar(u'\0');
            return true;
        }
        if (isDigit(c))
            return false; // octal escapes are not read
        out += QChar(c);  // \' \" \\ and any other character stand for themselves
        return true;
    }

    bool parseHexEscape(QString &out, int count)
    {
        char16_t code = 0;
        for (int i = 0; i < count; ++i) {
            const int digit = num::hexDigit(peek());
            if (digit < 0)
                return false;
            code = char16_t(code * 16 + digit);
            ++m_pos;
        }
        out += QChar(code);
        return true;
    }
};

std::optional<Value> evaluate(QStringView expression, const Limits &limits)
{
    // The length is checked before any parsing, so over-long text costs no work.
    if (expression.size() > limits.maxLength)
        return std::nullopt;
    Value value;
    Parser parser(expression, limits);
    if (!parser.parseWhole(value))
        return std::nullopt;
    return value;
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    // Zero is handled before the sign test, so minus zero is not written as "-0".
    if (value == 0)
        return QStringLiteral("0"); // also for minus zero
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value < 0)
        return QLatin1Char('-') + numberText(-value);

    // Shortest digits that read back the same: "d.ddde+x".
    char buffer[64];
    // Scientific form without a precision yields the shortest digits that read back the same
    // value; 1500 gives "1.5e+03".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const auto e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int k = int(digits.size());
    // Traces: "1.5e+03" gives digits "15", k 2, n 4, first branch, "1500"; 1.5 gives k 2, n 1,
    // "1.5"; "5e-01" gives n 0, "0.5"; 1e21 gives n 22, "1e+21"; 1e-7 gives n -6, "1e-7".
    const int n = std::stoi(scientific.substr(e + 1)) + 1; // value = 0.digits x 10^n

    std::string text;
    if (k <= n && n <= 21) {
        text = digits + std::string(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        text = digits.substr(0, size_t(n)) + '.' + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        text = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        const int exponent = n - 1;
        text = digits.substr(0, 1);
        if (k > 1)
            text += '.' + digits.substr(1);
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(exponent));
    }
    return QString::fromStdString(text);
}

} // namespace objlit
