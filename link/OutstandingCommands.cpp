/*
 * Keeps the commands written to the controller that still await a reply, in the order written, and
 * matches each reply line to them. expectedReply decides which reply kind a command waits for, and
 * replyKindOf classifies an incoming line by its first character or as OK or FAIL. credit first
 * drops expired entries, then takes the first entry expecting the line's kind and drops every
 * older entry with it. An entry with a negative expiry time never expires.
 */
#include "link/OutstandingCommands.h"

#include "link/Commands.h"
#include "link/Protocol.h"

#include <algorithm>

namespace protocol {

ReplyKind expectedReply(const QByteArray &command)
{
    // Only exact command texts map to a record reply; any other command, including writes with a
    // payload, waits for an OK or FAIL.
    if (command == command::Identify)
        return ReplyKind::Identity;
    if (command == command::Live)
        return ReplyKind::Live;
    if (command == command::Level)
        return ReplyKind::Level;
    if (command == command::Parameters)
        return ReplyKind::Parameters;
    return ReplyKind::Acknowledgement;
}

std::optional<ReplyKind> replyKindOf(const QByteArray &line)
{
    if (line.isEmpty())
        return std::nullopt;
    switch (line.front()) {
    case reply::Identity:
        return ReplyKind::Identity;
    case reply::Live:
        return ReplyKind::Live;
    case reply::Level:
        return ReplyKind::Level;
    case reply::Parameters:
        return ReplyKind::Parameters;
    default:
        break;
    }
    if (protocol::isOk(line) || protocol::isFail(line))
        return ReplyKind::Acknowledgement;
    // A line that begins with no known reply character and is neither OK nor FAIL belongs to no
    // command.
    return std::nullopt;
}

} // namespace protocol

using protocol::ReplyKind;

quint64 OutstandingCommands::add(const QByteArray &command, qint64 expiresAtMs)
{
    // Ids count up from m_nextId, so each entry added gets a different id until the counter wraps.
    const quint64 id = m_nextId++;
    m_entries.push_back({id, command, protocol::expectedReply(command), expiresAtMs});
    return id;
}

std::optional<OutstandingCommands::Entry> OutstandingCommands::credit(ReplyKind kind, qint64 nowMs)
{
    // Expiring first keeps a late reply from being credited to a command whose wait has already
    // ended.
    expire(nowMs);
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [kind](const Entry &e) { return e.expects == kind; });
    if (it == m_entries.end())
        return std::nullopt;
    Entry taken = *it;
    // The erase runs to it + 1, so entries queued before the match go with it and are never
    // credited: with ?C, *P1 and ?A waiting, an "A" line removes all three and returns ?A.
    m_entries.erase(m_entries.begin(), it + 1);
    return taken;
}

void OutstandingCommands::remove(quint64 id)
{
    std::erase_if(m_entries, [id](const Entry &e) { return e.id == id; });
}

void OutstandingCommands::expire(qint64 nowMs)
{
    // An expiry equal to the current time already counts as expired.
    std::erase_if(m_entries, [nowMs](const Entry &e) { return e.expiresAtMs >= 0 && e.expiresAtMs <= nowMs; });
}

std::optional<qint64> OutstandingCommands::acknowledgementOwedUntil(qint64 nowMs)
{
    expire(nowMs);
    std::optional<qint64> until;
    for (const Entry &e : m_entries) {
        if (e.expects != ReplyKind::Acknowledgement)
            continue;
        // A command with no expiry is owed only up to now; the result is the latest time among
        // owed acknowledgements, or nothing when none are owed.
        const qint64 t = e.expiresAtMs < 0 ? nowMs : e.expiresAtMs;
        until = until ? std::max(*until, t) : t;
    }
    return until;
}

void OutstandingCommands::dropOwedAcknowledgements()
{
    // Drops every entry waiting for OK or FAIL, whatever its expiry, and leaves record requests in
    // place.
    std::erase_if(m_entries, [](const Entry &e) { return e.expects == ReplyKind::Acknowledgement; });
}
