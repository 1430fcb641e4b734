/*
 * Checks each received line against the exact layout of its reply kind before anything reads it,
 * then credits a well-formed line to the outstanding command it answers. layoutFault picks the
 * kind's checker from the first character; each checker tests length, then separators, reading
 * fields and flags in turn, and returns the first fault's text. checkReply runs layoutFault, asks
 * OutstandingCommands to credit the line's kind, and refuses an identification that nothing
 * credited.
 */
#include "link/ReplyCheck.h"

#include "link/Commands.h"
#include "link/Protocol.h"
#include "platform/Numbers.h"

#include <limits>

namespace protocol {

namespace {

// Lengths count the kind character and the carriage return: a live record is 1 + three 5-character
// fields + three commas + two flags + 1 = 22.
constexpr qsizetype IdentityLength = 18;
constexpr qsizetype LiveLength = 22;
constexpr qsizetype LevelLength = 9;
constexpr qsizetype ParametersLength = 202;
constexpr int FieldLength = 5;

// Character at 1-based position `pos`; the caller has checked the length.
char at(const QByteArray &line, int pos)
{
    return line.at(pos - 1);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A reading field: blanks, an optional minus, then at least one digit up to
// its end, and a value a 16-bit reading can hold.
bool isReadingField(const QByteArray &line, int pos)
{
    // Example: "  -12" skips two blanks, takes the minus, and reads 1 and 2 to give -12.
    int i = pos;
    const int end = pos + FieldLength;
    while (i < end && at(line, i) == ' ')
        ++i;
    const bool negative = i < end && at(line, i) == '-';
    if (negative)
        ++i;
    // A field of blanks only, or blanks and a lone minus, holds no digit.
    if (i == end)
        return false;
    // At most five digits, so the value stays below 100000 and the int cannot overflow before the
    // range check. A blank after a digit, as in "12 34", fails as a non-digit.
    int value = 0;
    for (; i < end; ++i) {
        if (!isDigit(at(line, i)))
            return false;
        value = value * 10 + (at(line, i) - '0');
    }
    if (negative)
        value = -value;
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

bool isFlag(const QByteArray &line, int pos)
{
    return at(line, pos) == '0' || at(line, pos) == '1';
}

const char *identityFault(const QByteArray &line)
{
    if (line.size() != IdentityLength)
        return "an identification is 18 characters";
    // Position 1 is the kind character, already matched by the switch, and position 18 is the
    // carriage return, so only 2..17 are tested.
    for (int pos = 2; pos < IdentityLength; ++pos) {
        const char c = at(line, pos);
        if (c < ' ' || c > '~')
            return "an identification holds printable characters only";
    }
    return nullptr;
}

const char *liveFault(const QByteArray &line)
{
    if (line.size() != LiveLength)
        return "a live record is 22 characters";
    if (at(line, 7) != ',' || at(line, 13) != ',' || at(line, 19) != ',')
        return "a live record's separators stand at 7, 13 and 19";
    if (!isReadingField(line, 2) || !isReadingField(line, 8) || !isReadingField(line, 14))
        return "a live record's reading is not a 16-bit number";
    if (!isFlag(line, 20) || !isFlag(line, 21))
        return "a live record's valve flags are 0 or 1";
    return nullptr;
}

const char *levelFault(const QByteArray &line)
{
    if (line.size() != LevelLength)
        return "a level record is 9 characters";
    if (at(line, 7) != ',')
        return "a level record's separator stands at 7";
    if (!isReadingField(line, 2))
        return "a level record's reading is not a 16-bit number";
    if (!isFlag(line, 8))
        return "a level record's relay flag is 0 or 1";
    return nullptr;
}

const char *parametersFault(const QByteArray &line)
{
    if (line.size() != ParametersLength)
        return "a parameter reply is 202 characters";
    // Positions 2..201 are the 200 characters between the kind character and the carriage return.
    for (int pos = 2; pos < ParametersLength; ++pos)
        if (num::hexDigit(uchar(at(line, pos))) < 0)
            return "a parameter reply holds hexadecimal digits only";
    return nullptr;
}

} // namespace

const char *layoutFault(const QByteArray &line)
{
    // Tested first, so the line is known to be non-empty before front() reads it.
    if (!line.endsWith(CR))
        return "no carriage return";
    switch (line.front()) {
    case reply::Identity:
        return identityFault(line);
    case reply::Live:
        return liveFault(line);
    case reply::Level:
        return levelFault(line);
    case reply::Parameters:
        return parametersFault(line);
    default:
        break;
    }
    // OK and FAIL lines have no fixed length here: any line that begins with either is taken.
    if (isOk(line) || isFail(line))
        return nullptr;
    return "a line of no reply kind";
}

ReplyVerdict checkReply(const QByteArray &line, OutstandingCommands &outstanding, qint64 nowMs)
{
    ReplyVerdict verdict;
    verdict.refusal = layoutFault(line);
    if (verdict.refusal)
        return verdict;
    verdict.kind = replyKindOf(line);
    // Crediting comes before the identification test, because only the credit shows whether a "?"
    // was waiting.
    verdict.credited = outstanding.credit(*verdict.kind, nowMs);
    // A line that merely looks like an identification (one flipped bit makes
    // "@" of "A") must not rename the controller.
    if (*verdict.kind == ReplyKind::Identity && !verdict.credited)
        verdict.refusal = "an identification no \"?\" asked for";
    return verdict;
}

} // namespace protocol
