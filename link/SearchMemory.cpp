/*
 * Decides, from the remembered controller and the set of device paths already met, which serial
 * devices a search round asks.
 */
#include "link/SearchMemory.h"

bool SearchMemory::isController(const SerialDevice &device) const
{
    if (!m_controller)
        return false;
    if (device.path == m_controller->path)
        return true;
    // An empty stable name never matches, so two devices that both lack one are not taken for each
    // other.
    return !device.stableName.isEmpty() && device.stableName == m_controller->stableName;
}

bool SearchMemory::worthAsking(const SerialDevice &device) const
{
    return isController(device) || !m_met.contains(device.path);
}

void SearchMemory::keepOnly(const QStringList &presentPaths)
{
    const QSet<QString> present(presentPaths.begin(), presentPaths.end());
    // Met paths that are no longer present are dropped.
    m_met.intersect(present);
}
