// Bytes from the serial port through the receive buffer, the reply check and
// the reply decoders, in the order the link's receive event uses them: append
// what arrived, take every complete line, refuse it whole when its layout is
// not exactly its kind's (or it is an identification nobody asked for), else
// hand it to the decoder of its kind. A refused line must change nothing; a
// taken reading must read exactly as it stands. PortHarness holds the state
// the replies leave behind in place of the window's; its receive() is the one
// place that would call the link object instead, the checks staying as they
// are.
//
// Input: the low three bits of the first byte say how many of the following
// bytes are piece sizes (used in turn; none: the stream arrives in one
// piece); the rest is the stream.
#include "FuzzTargets.h"
#include "link/Commands.h"
#include "link/LiveValues.h"
#include "link/Protocol.h"
#include "link/ReceiveBuffer.h"
#include "link/ReplyCheck.h"
#include "link/TrendBuffer.h"
#include "params/ParameterSet.h"
#include "platform/Numbers.h"

#include <cmath>
#include <vector>

namespace {

// What the replies leave behind.
struct ReplyState
{
    LiveValues live;
    TrendBuffer trend;
    ParameterSet parameters;
    protocol::Identity identity;
    bool deviceFound = false;
    bool paramsReceived = false;
    bool replyOk = false;
    bool replyFail = false;

    bool operator==(const ReplyState &o) const
    {
        return live == o.live && trend == o.trend && parameters == o.parameters
            && identity.version == o.identity.version && identity.model == o.identity.model
            && identity.serial == o.identity.serial && deviceFound == o.deviceFound
            && paramsReceived == o.paramsReceived && replyOk == o.replyOk && replyFail == o.replyFail;
    }
};

class PortHarness
{
public:
    // As during discovery: one "?" waits for its identification.
    PortHarness() { m_outstanding.add(command::Identify, -1); }

    void receive(QByteArrayView piece)
    {
        m_rx.append(piece);
        while (const auto line = m_rx.takeLine())
            dispatch(*line);
        fuzz::require(!m_rx.pending().contains('\r'), "every complete line is taken");
        fuzz::require(m_rx.pending().size() <= ReceiveBuffer::Limit, "the unfinished line stays within the limit");
    }

    const std::vector<QByteArray> &lines() const { return m_lines; }
    const QByteArray &pending() const { return m_rx.pending(); }

private:
    void dispatch(const QByteArray &line)
    {
        fuzz::require(line.endsWith('\r') && line.indexOf('\r') == line.size() - 1, "a line is one CR-ended reply");
        fuzz::require(line.size() <= ReceiveBuffer::Limit, "a line is within the limit");
        fuzz::require(!line.startsWith('\n'), "no line begins with a line feed");
        m_lines.push_back(line);

        const ReplyState before = m_state;
        const bool taken = handle(line);
        if (!taken)
            fuzz::require(m_state == before, "a refused line changes nothing");
    }

    // True when the line was taken.
    bool handle(const QByteArray &line)
    {
        const protocol::ReplyVerdict verdict = protocol::checkReply(line, m_outstanding, 0);
        if (verdict.refusal)
            return false;
        fuzz::require(protocol::layoutFault(line) == nullptr, "a taken line has its kind's layout");

        switch (line.front()) {
        case '@': {
            fuzz::require(line.size() == 18, "an identification is taken whole");
            m_state.identity = protocol::decodeIdentity(line);
            fuzz::require(m_state.identity.version.size() == 4 && m_state.identity.model.size() == 9
                              && m_state.identity.serial.size() == 4,
                          "identity texts fill their field widths");
            m_state.deviceFound = true;
            break;
        }
        case 'C':
            protocol::applyLiveRecord(line, m_state.live);
            requireExact(line, 2, m_state.live.sp.raw);
            requireExact(line, 8, m_state.live.pv.raw);
            requireExact(line, 14, m_state.live.er.raw);
            fuzz::require(m_state.live.upValveOn == (line[19] == '1') && m_state.live.downValveOn == (line[20] == '1'),
                          "the valve flags are their characters");
            checkInput(m_state.live.sp);
            checkInput(m_state.live.pv);
            fuzz::require(m_state.live.er.value == float(m_state.live.er.raw / 10.0),
                          "the error is its reading in percent");
            m_state.trend.shift(num::toInt16(m_state.live.sp.value), num::toInt16(m_state.live.pv.value));
            fuzz::require(m_state.trend[TrendBuffer::TrendLength].sp >= 0
                              && m_state.trend[TrendBuffer::TrendLength].sp <= 3277,
                          "the newest trend entry is a whole percentage of a reading");
            break;
        case 'A':
            protocol::applyLevelRecord(line, m_state.live);
            requireExact(line, 2, m_state.live.lv.raw);
            fuzz::require(m_state.live.relayOn == (line[7] == '1'), "the relay flag is its character");
            checkInput(m_state.live.lv);
            break;
        case 'P': {
            ParameterSet decoded = m_state.parameters;
            if (params::DecodeParameterBlock(line, decoded)) {
                fuzz::require(line.size() == params::ReplyLength, "only a full-length reply is decoded");
                m_state.parameters = decoded;
                m_state.paramsReceived = true;
            } else {
                // The link counts it with the noise (a word beyond 32767).
                fuzz::require(decoded == m_state.parameters, "a refused reply leaves the parameters as they were");
                return false;
            }
            break;
        }
        case 'O':
            m_state.replyOk = m_state.replyOk || protocol::isOk(line);
            break;
        case 'F':
            m_state.replyFail = m_state.replyFail || protocol::isFail(line);
            break;
        default:
            fuzz::require(false, "a taken line is of a reply kind");
            break;
        }
        return true;
    }

    // A taken reading reads as exactly the number its field holds.
    static void requireExact(const QByteArray &line, int pos, int16_t raw)
    {
        bool ok = false;
        const int exact = line.mid(pos - 1, 5).trimmed().toInt(&ok);
        fuzz::require(ok && exact == raw, "a taken reading is the number its field holds");
    }

    // SP, PV and level: a fault reads as 0 %, any other reading as itself.
    static void checkInput(const Reading &reading)
    {
        if (reading.raw < 0)
            fuzz::require(reading.value == 0.0f, "a negative reading shows 0 %");
        else
            fuzz::require(reading.value == float(reading.raw / 10.0), "a reading is its tenths in percent");
        fuzz::require(std::isfinite(reading.value) && !reading.text.isEmpty(), "a reading has a value and a text");
    }

    ReceiveBuffer m_rx;
    OutstandingCommands m_outstanding;
    std::vector<QByteArray> m_lines;
    ReplyState m_state;
};

// The framing written out plainly: every CR ends a line, line feeds at the
// start of a line are dropped, and a line longer than the limit is dropped
// whole. Returns the lines and the unfinished rest.
std::pair<std::vector<QByteArray>, QByteArray> referenceFraming(QByteArrayView stream)
{
    std::vector<QByteArray> lines;
    QByteArray current;
    bool atStart = true;
    for (const char c : stream) {
        if (atStart && c == '\n')
            continue;
        atStart = false;
        current += c;
        if (c == '\r') {
            if (current.size() <= ReceiveBuffer::Limit)
                lines.push_back(current);
            current.clear();
            atStart = true;
        }
    }
    if (current.size() > ReceiveBuffer::Limit)
        current.clear();
    return {lines, current};
}

} // namespace

namespace fuzz {

int port(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t sizeCount = std::min<size_t>(data[0] & 7, size - 1);
    const uint8_t *pieceSizes = data + 1;
    const QByteArrayView stream(reinterpret_cast<const char *>(data + 1 + sizeCount), qsizetype(size - 1 - sizeCount));

    PortHarness cut;
    qsizetype at = 0;
    for (size_t i = 0; at < stream.size(); ++i) {
        // Sizes 1..256; a 0 stands for 256.
        const qsizetype length =
            sizeCount == 0 ? stream.size() : (pieceSizes[i % sizeCount] == 0 ? 256 : pieceSizes[i % sizeCount]);
        const qsizetype n = std::min(length, stream.size() - at);
        cut.receive(stream.sliced(at, n));
        at += n;
    }

    const auto [lines, rest] = referenceFraming(stream);
    require(cut.lines() == lines, "the lines are the stream's replies, however it was cut");
    require(cut.pending() == rest, "what waits is the unfinished reply");
    return 0;
}

} // namespace fuzz
