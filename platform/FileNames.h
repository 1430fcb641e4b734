#pragma once
// The names the file dialogs propose: the controller's serial number and the
// date and time, e.g. "S123_2026-12-13_1015.rec". The engineer may type any
// other name; the proposal is only where the dialog starts.
#include <QDateTime>
#include <QString>

namespace filename {

// "S123_2026-12-13_1015": the serial number, then the date and the time to
// the minute at `when` as its clock read then. Characters a file name should
// not carry ("/", blanks, quotes, control characters) become "_"; without a
// serial number the stem is the date and time alone.
QString proposedStem(const QString &serialNo, const QDateTime &when);

// The stem of a file the engineer chose: its name without folder and without
// its last extension ("S123_2026-12-13_1015" for ".../S123_2026-12-13_1015.rec").
QString stemOf(const QString &path);

} // namespace filename
