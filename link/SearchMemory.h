#pragma once
// What the search for the controller remembers of the serial devices from one
// round to the next, so that it asks only where an answer can come from.
// Opening a port raises DTR and RTS and "?" is a byte on someone else's line:
// other equipment on the service PC (a modem, a PLC cable) must not be
// disturbed every second. So a round asks
// - the controller's own device (the one lost, known by its path or by its
//   stable /dev/serial/by-id name, which survives renumbering), every round;
// - a device the search has not met before (one that has just appeared);
// and leaves alone every device it has met, asked or not, for as long as that
// device stays plugged in. A device that could not be opened (held by another
// program, no permission) was not met, and is tried again.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct SerialDevice
{
    QString path;       // "/dev/ttyACM0", or the path the user named
    QString stableName; // its /dev/serial/by-id name; empty when it has none

    bool operator==(const SerialDevice &) const = default;
};

class SearchMemory
{
public:
    // The controller's device: asked every round until it is found.
    void setController(const SerialDevice &device) { m_controller = device; }
    const std::optional<SerialDevice> &controller() const { return m_controller; }
    bool isController(const SerialDevice &device) const;

    // Whether a round asks this device.
    bool worthAsking(const SerialDevice &device) const;
    // A round met the device: it opened, and was asked or passed over.
    void noteMet(const SerialDevice &device) { m_met.insert(device.path); }
    bool hasMet(const SerialDevice &device) const { return m_met.contains(device.path); }
    // The devices there now: the others are forgotten, so that a device
    // plugged in again is asked again.
    void keepOnly(const QStringList &presentPaths);

private:
    std::optional<SerialDevice> m_controller;
    QSet<QString> m_met;
};
