#pragma once
// Which reply lines the link takes. The controller sends every reply in its
// kind's exact layout, so a line that differs from it by one character is
// noise on the line (a loose contact, a flipped bit, another device): it is
// refused whole, never read in part. An identification is taken only in
// answer to a "?" still waiting for one.
#include "link/OutstandingCommands.h"

#include <QByteArray>
#include <optional>

namespace protocol {

// Why the line's layout is not exactly that of its kind, or nullptr when it
// is: an identification, live, level or parameter reply of its full length,
// separators in their places, each reading field right-aligned (blanks, an
// optional minus, digits) and within 16 bits, flags "0" or "1"; or a line
// that begins with "OK" or "FAIL". A line of no kind at all is refused too.
const char *layoutFault(const QByteArray &line);

struct ReplyVerdict
{
    // Why the line is refused; nullptr when it is taken.
    const char *refusal = nullptr;
    std::optional<ReplyKind> kind;
    // The command a taken line answers, if one was waiting for it.
    std::optional<OutstandingCommands::Entry> credited;
};

// Checks a complete line (carriage return included) received at `nowMs`; a
// taken line is credited to the command it answers.
ReplyVerdict checkReply(const QByteArray &line, OutstandingCommands &outstanding, qint64 nowMs);

} // namespace protocol
