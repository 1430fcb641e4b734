#pragma once
#include "platform/PortMap.h"
#include "platform/SerialPortControl.h"

class QSerialPort;

// The serial-port control over QSerialPort: 9600 baud, 8N1, no flow control,
// DTR and RTS asserted while the port is open. A device that fails under the
// open port (unplugged, reset, a terminal hung up) closes the port at once
// and raises portLost, so that nothing keeps reading a dead device.
class QtSerialPortControl : public SerialPortControl
{
    Q_OBJECT
public:
    explicit QtSerialPortControl(PortMap map, QObject *parent = nullptr);
    ~QtSerialPortControl() override;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    void output(const QByteArray &data) override;
    QByteArray input() override;
    QString portLabel(int port) const override;
    QString deviceName(int port) const override;
    OpenFailure lastOpenFailure() const override { return m_openFailure; }
    void refreshPorts() override;
    bool deviceExists(int port) const override { return m_map.exists(port); }
    QString devicePath(int port) const override { return m_map.devicePath(port); }
    QString stableName(int port) const override { return m_map.stableName(port); }
    bool isNamedPort(int port) const override { return m_map.isNamed() && port == 1; }

    // Failures of the open port handled so far (each closes the port once).
    int failuresHandled() const { return m_failuresHandled; }

private:
    void onError(int error);
    static OpenFailure failureOf(int error, const QString &path);

    PortMap m_map;
    QSerialPort *m_port;
    OpenFailure m_openFailure = OpenFailure::None;
    int m_failuresHandled = 0;
};
