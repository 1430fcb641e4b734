#pragma once
// The link trace: the logging category velmora.link carries every line sent
// to and received from the controller, the serial port's errors and the
// changes of the connection, each with a time stamp to the millisecond. It is
// off unless QT_LOGGING_RULES turns it on ("velmora.link=true", written to
// standard error) or `velmora --trace FILE` sends it to a file that an
// engineer can hand to support.
#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

namespace linktrace {

// "10:15:02.123": the wall-clock time now, to the millisecond.
QString timeStamp();
// A line as it travelled, quoted: printable characters as they are, a
// carriage return as \r, a line feed as \n, every other byte as \xHH.
QString quoted(QByteArrayView bytes);

// Turns the category on and writes its messages to `path` (created, or
// emptied), one line each, flushed at once so that a crash loses nothing.
// Messages of other categories go where they went before. False, with the
// reason in `error`, when the file cannot be written.
bool writeTo(const QString &path, QString *error = nullptr);

} // namespace linktrace

// One trace line: the time stamp, then the message. Evaluates nothing while
// the trace is off.
#define LINK_TRACE qCDebug(lcLink).noquote().nospace() << linktrace::timeStamp() << ' '
