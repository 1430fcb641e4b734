/*
 * Turns a recording's header and samples into journal text and reads it back. The header's serial
 * is freed of control bytes and its time cut to whole seconds with an explicit offset, so that
 * decode's strict checks accept what the encoders write; numbers go through recordfile's
 * formatNumber and parseNumber. decode walks LF-ended lines, checking the three header lines in
 * order and treating every later line as a sample, and refuses the whole journal at the first bad
 * line.
 */
#include "recording/JournalFormat.h"

#include "recording/RecordFile.h"

#include <QRegularExpression>
#include <string_view>

namespace journal {

namespace {

constexpr std::string_view FirstLine = "Velmora recording journal 1";
constexpr std::string_view SerialKey = "serial ";
constexpr std::string_view StartedKey = "started ";

// "2026-12-13T10:15:07+01:00" or "...07Z", as the writer puts it: whole
// seconds and an offset. Qt would also read forms the writer never writes
// ("10:15.07" as a fraction of a minute), which would not read back the same.
QDateTime parseStarted(QByteArrayView text)
{
    static const QRegularExpression Layout(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$"));
    const QString started = QString::fromLatin1(text);
    if (!Layout.match(started).hasMatch())
        return {};
    return QDateTime::fromString(started, Qt::ISODate);
}

bool startsWith(QByteArrayView line, std::string_view key)
{
    // Compares the leading bytes of the line with the key; a line shorter than the key never
    // matches, so no read runs past its end.
    return line.size() >= qsizetype(key.size()) && std::string_view(line.data(), key.size()) == key;
}

// A sample line: two numbers and one comma between them, nothing else.
bool decodeSample(QByteArrayView line, RecordSample &sample)
{
    const qsizetype comma = line.indexOf(',');
    if (comma < 0)
        return false;
    const std::string_view sp(line.data(), size_t(comma));
    const std::string_view pv(line.data() + comma + 1, size_t(line.size() - comma - 1));
    // Example: "12.3,45" splits into "12.3" and "45"; "1,2,3" is refused because the part after
    // the first comma holds another comma.
    return pv.find(',') == std::string_view::npos && recordfile::parseNumber(sp, sample.sp)
        && recordfile::parseNumber(pv, sample.pv);
}

// A line as the engineer would see it in a message: printable and short.
QString shown(QByteArrayView line)
{
    constexpr qsizetype Longest = 40;
    QString text;
    // Bytes outside printable ASCII, including each byte of a UTF-8 character, become "?".
    for (const char c : line.first(std::min(line.size(), Longest)))
        text += (c >= 0x20 && c < 0x7f) ? QChar(QLatin1Char(c)) : QChar(u'?');
    if (line.size() > Longest)
        text += QStringLiteral("...");
    return text;
}

} // namespace

QByteArray encodeHeader(const Header &header)
{
    QByteArray serial = header.serialNo.toUtf8();
    // The uchar cast lets bytes of 0x80 and above through, so UTF-8 characters survive while an LF
    // or other control byte can no longer split the header line.
    for (char &c : serial)
        if (uchar(c) < 0x20 || c == 0x7f)
            c = '?';
    // The offset is written even for local time, so that the time reads the
    // same on any machine; the time is written to the second.
    QDateTime started = header.started.toOffsetFromUtc(header.started.offsetFromUtc());
    // Milliseconds are dropped, e.g. 10:15:07.842 becomes 10:15:07, so ISODate writes no fraction
    // and parseStarted's layout reads it back.
    started.setTime(QTime(started.time().hour(), started.time().minute(), started.time().second()));
    QByteArray out;
    out.append(FirstLine.data(), qsizetype(FirstLine.size())).append('\n');
    out.append(SerialKey.data(), qsizetype(SerialKey.size())).append(serial).append('\n');
    out.append(StartedKey.data(), qsizetype(StartedKey.size()))
        .append(started.toString(Qt::ISODate).toLatin1())
        .append('\n');
    return out;
}

QByteArray encodeSamples(std::span<const RecordSample> samples)
{
    QByteArray out;
    out.reserve(qsizetype(samples.size() * 16));
    for (const RecordSample &sample : samples) {
        const std::string sp = recordfile::formatNumber(sample.sp);
        const std::string pv = recordfile::formatNumber(sample.pv);
        out.append(sp.data(), qsizetype(sp.size())).append(',').append(pv.data(), qsizetype(pv.size())).append('\n');
    }
    return out;
}

std::optional<Contents> decode(QByteArrayView bytes, QString *reason)
{
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    Contents contents;
    qsizetype lineNo = 0;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            break;
        const QByteArrayView line = bytes.sliced(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        switch (lineNo) {
        case 1:
            if (line != QByteArrayView(FirstLine.data(), qsizetype(FirstLine.size())))
                return refuse(QStringLiteral("It does not begin as a recording journal does."));
            continue;
        case 2:
            if (!startsWith(line, SerialKey))
                return refuse(
                    QStringLiteral("Line 2 should name the serial number but reads \"%1\".").arg(shown(line)));
            contents.header.serialNo = QString::fromUtf8(line.sliced(qsizetype(SerialKey.size())));
            continue;
        case 3:
            // Without the key, started keeps its default invalid value, so the check below refuses
            // the line as well.
            if (startsWith(line, StartedKey))
                contents.header.started = parseStarted(line.sliced(qsizetype(StartedKey.size())));
            if (!contents.header.started.isValid())
                return refuse(
                    QStringLiteral("Line 3 should give the starting time but reads \"%1\".").arg(shown(line)));
            continue;
        default:
            break;
        }
        if (contents.samples.size() >= size_t(RecordCapacity))
            return refuse(QStringLiteral("It holds more than the %1 samples of a record.").arg(RecordCapacity));
        RecordSample sample;
        if (!decodeSample(line, sample))
            return refuse(QStringLiteral("Line %1 is not a sample: \"%2\".").arg(lineNo).arg(shown(line)));
        contents.samples.push_back(sample);
    }
    // A journal of only its first two lines, or one whose third line lacks its LF, is refused
    // here.
    if (lineNo < 3)
        return refuse(QStringLiteral("It ends inside its header."));
    // True when bytes remain after the last LF: if the bytes end in "12.4,4" with no LF, that
    // sample is left out rather than refused.
    contents.tornTail = pos < bytes.size();
    return contents;
}

} // namespace journal
