#include "platform/FileNames.h"

#include <QFileInfo>

namespace filename {

namespace {

// Letters, digits, "-", "_" and "." are kept; anything else could be a folder
// separator, trouble in a shell, or invisible.
bool keeps(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
        || u == '.';
}

} // namespace

QString proposedStem(const QString &serialNo, const QDateTime &when)
{
    QString serial = serialNo.trimmed();
    for (QChar &c : serial)
        if (!keeps(c))
            c = u'_';
    // A leading dot would hide the file.
    while (serial.startsWith(u'.'))
        serial.remove(0, 1);
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HHmm"));
    return serial.isEmpty() ? stamp : serial + u'_' + stamp;
}

QString stemOf(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

} // namespace filename
