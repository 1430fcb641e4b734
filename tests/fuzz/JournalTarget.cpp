// The recording journal. Whatever the input, the reader refuses it or takes
// it whole; what it takes survives being written again, being cut anywhere
// after its header (a crash in the middle of a write), and being appended to.
#include "FuzzTargets.h"
#include "recording/JournalFormat.h"
#include "recording/RecordFile.h"

#include <algorithm>

namespace {

using Samples = std::vector<RecordSample>;

// The same samples, as far as the journal can tell: the same text written.
bool sameSamples(const Samples &a, const Samples &b, size_t count)
{
    if (a.size() < count || b.size() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (recordfile::formatNumber(a[i].sp) != recordfile::formatNumber(b[i].sp)
            || recordfile::formatNumber(a[i].pv) != recordfile::formatNumber(b[i].pv))
            return false;
    return true;
}

} // namespace

namespace fuzz {

int journal(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<::journal::Contents> read = ::journal::decode(bytes);
    if (!read)
        return 0;
    require(read->samples.size() <= size_t(RecordCapacity), "a journal holds at most a record");
    require(read->header.started.isValid(), "a journal taken has its starting time");

    // Written again, it reads the same.
    const QByteArray header = ::journal::encodeHeader(read->header);
    const QByteArray body = ::journal::encodeSamples(read->samples);
    const std::optional<::journal::Contents> again = ::journal::decode(header + body);
    require(again.has_value() && !again->tornTail, "a journal written again is read");
    require(again->samples.size() == read->samples.size()
                && sameSamples(again->samples, read->samples, read->samples.size()),
            "a journal written again holds the same samples");
    require(again->header.started == read->header.started, "the starting time reads back");

    // Cut anywhere after its header, as a crash leaves it: the samples before
    // the cut are kept, none is changed, a torn line is left out.
    const QByteArray whole = header + body;
    for (int i = 0; i <= 16; ++i) {
        const qsizetype cut = header.size() + body.size() * i / 16;
        const std::optional<::journal::Contents> torn = ::journal::decode(whole.left(cut));
        require(torn.has_value(), "a journal cut after its header is read");
        const size_t whole_lines = size_t(std::count(body.begin(), body.begin() + (cut - header.size()), '\n'));
        require(torn->samples.size() == whole_lines && sameSamples(torn->samples, read->samples, whole_lines),
                "a cut journal keeps every whole line before the cut");
        require(torn->tornTail == (cut > header.size() && whole[cut - 1] != '\n'), "only a line cut short is left out");
    }

    // Appended to, it grows by what was appended.
    if (!read->tornTail && read->samples.size() < size_t(RecordCapacity)) {
        const Samples more{{12.3f, 45.0f}};
        const std::optional<::journal::Contents> grown = ::journal::decode(bytes + ::journal::encodeSamples(more));
        require(grown.has_value() && grown->samples.size() == read->samples.size() + 1
                    && grown->samples.back() == more[0],
                "an appended sample is read after the others");
    }
    return 0;
}

} // namespace fuzz
