/*
 * Turns a list of serial device paths into port numbers: the paths lose their duplicates, are
 * sorted by group (ttyACM, then ttyUSB, then the rest) and in natural order within a group, and
 * are cut to SerialPortControl::MaxPort. fromSystem and forDevice build such maps and mark their
 * kind, and refreshed uses that mark. Port n is always the path at index n-1, and the name lookups
 * start from that path.
 */
#include "platform/PortMap.h"

#include "platform/SerialPortControl.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

// Groups by the file name's prefix: "ttyACM0" gives 0, "ttyUSB3" gives 1, and "ttyS0" or "3" (from
// /dev/pts/3) gives 2.
static int groupOf(const QString &name)
{
    if (name.startsWith(QLatin1String("ttyACM")))
        return 0;
    if (name.startsWith(QLatin1String("ttyUSB")))
        return 1;
    return 2;
}

PortMap::PortMap(const QStringList &devicePaths)
{
    QCollator natural;
    // Numeric mode compares digit runs as numbers, so "ttyUSB2" sorts before "ttyUSB10".
    natural.setNumericMode(true);
    m_paths = devicePaths;
    m_paths.removeDuplicates();
    // A stable sort keeps the given order for paths with the same file name in different folders.
    std::stable_sort(m_paths.begin(), m_paths.end(), [&](const QString &a, const QString &b) {
        const QString na = QFileInfo(a).fileName();
        const QString nb = QFileInfo(b).fileName();
        if (groupOf(na) != groupOf(nb))
            return groupOf(na) < groupOf(nb);
        return natural.compare(na, nb) < 0;
    });
    // Devices past the 255th get no port number.
    if (m_paths.size() > SerialPortControl::MaxPort)
        m_paths.resize(SerialPortControl::MaxPort);
}

PortMap PortMap::fromSystem()
{
    QStringList paths;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        paths << info.systemLocation();
    PortMap map(paths);
    map.m_fromSystem = true;
    return map;
}

PortMap PortMap::refreshed() const
{
    // A map from given paths, including a forDevice map, is returned unchanged.
    return m_fromSystem ? fromSystem() : *this;
}

QString PortMap::devicePath(int port) const
{
    if (port < 1 || port > count())
        return {};
    return m_paths.at(port - 1);
}

PortMap PortMap::forDevice(const QString &devicePath)
{
    PortMap map(QStringList{devicePath});
    map.m_named = true;
    return map;
}

bool PortMap::exists(int port) const
{
    const QString path = devicePath(port);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString PortMap::stableName(int port) const
{
    static const QString byId = QStringLiteral("/dev/serial/by-id/");
    const QString path = devicePath(port);
    if (path.isEmpty())
        return {};
    if (path.startsWith(byId))
        return QFileInfo(path).fileName();
    // canonicalFilePath follows links and is empty when the path leads to no file.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return {};
    const QDir links(byId);
    // QDir::System lists the by-id symlinks too; each link's resolved target is compared with the
    // device's.
    for (const QFileInfo &link : links.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (link.canonicalFilePath() == target)
            return link.fileName();
    }
    return {};
}

QString PortMap::deviceName(int port) const
{
    const QString path = devicePath(port);
    if (path.startsWith(QLatin1String("/dev/serial/")))
        return QFileInfo(path).fileName();
    // Strips "/dev/", so "/dev/pts/3" gives "pts/3".
    if (path.startsWith(QLatin1String("/dev/")))
        return path.mid(5);
    return QFileInfo(path).fileName();
}
