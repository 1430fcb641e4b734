#pragma once
// The recording journal: the samples of a recording as it runs, appended a
// second at a time, so that a crash or a power cut loses at most the last
// second of it. Three header lines, then one "SP,PV" line per sample, each
// line ended by LF:
//
//   Velmora recording journal 1
//   serial S123
//   started 2026-12-13T10:15:07+01:00
//   12.3,45
//   12.4,45.1
//
// The numbers are written as in the record file. A last line without its LF
// is a write cut short by the crash and is left out; any other line that is
// not what its place asks for makes the whole journal unreadable.
#include "recording/RecordBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace journal {

struct Header
{
    // The controller's serial number when the recording started; may be empty.
    QString serialNo;
    // When the recording started, with the offset of the clock that read it.
    QDateTime started;
};

// The header lines. Control characters in the serial number are written as "?".
QByteArray encodeHeader(const Header &header);
// One line per sample.
QByteArray encodeSamples(std::span<const RecordSample> samples);

struct Contents
{
    Header header;
    std::vector<RecordSample> samples;
    // A last line was left out: the write under way when the program ended.
    bool tornTail = false;
};

// Reads a journal. A garbled one (a header that is not ours, a line that is
// no sample, more samples than a record holds) is refused, with `reason` (if
// given) naming the line for the engineer.
std::optional<Contents> decode(QByteArrayView bytes, QString *reason = nullptr);

} // namespace journal
