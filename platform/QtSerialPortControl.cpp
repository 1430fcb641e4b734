#include "platform/QtSerialPortControl.h"

#include "platform/LinkTrace.h"

#include <QFileInfo>
#include <QMetaEnum>
#include <QSerialPort>

namespace {

QString errorName(QSerialPort::SerialPortError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(error));
}

} // namespace

QtSerialPortControl::QtSerialPortControl(PortMap map, QObject *parent)
    : SerialPortControl(parent), m_map(std::move(map)), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        if (m_port->bytesAvailable() > 0)
            raiseReceiveEvent();
    });
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) { onError(error); });
}

QtSerialPortControl::~QtSerialPortControl() = default;

void QtSerialPortControl::onError(int error)
{
    // Errors of a failed open are the caller's business (open() returns false).
    const bool deviceFailed =
        error == QSerialPort::ResourceError || error == QSerialPort::ReadError || error == QSerialPort::WriteError;
    if (!deviceFailed || !m_port->isOpen())
        return;
    LINK_TRACE << "port error " << m_port->portName() << ": " << m_port->errorString() << " ("
               << errorName(QSerialPort::SerialPortError(error)) << ')';
    // A vanished device reports its error on every turn of the event loop
    // until the port is closed.
    ++m_failuresHandled;
    m_port->close();
    m_port->clearError();
    raisePortLost();
}

// Qt reports a device held by another program (its lock file, or a
// terminal opened for exclusive use) and a device this user may not open
// alike, as PermissionError; the device's own access rights tell them apart.
SerialPortControl::OpenFailure QtSerialPortControl::failureOf(int error, const QString &path)
{
    switch (error) {
    case QSerialPort::NoError:
        return OpenFailure::None;
    case QSerialPort::DeviceNotFoundError:
        return OpenFailure::Missing;
    case QSerialPort::PermissionError: {
        const QFileInfo device(path);
        return device.isReadable() && device.isWritable() ? OpenFailure::InUse : OpenFailure::Denied;
    }
    default:
        return OpenFailure::Other;
    }
}

bool QtSerialPortControl::open()
{
    m_openFailure = OpenFailure::None;
    if (m_port->isOpen()) {
        m_openFailure = OpenFailure::Other;
        return false; // already open: the control reports an error
    }
    const QString path = m_map.devicePath(commPort());
    if (path.isEmpty()) {
        m_openFailure = OpenFailure::Missing;
        return false;
    }
    m_port->setPortName(path);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port->error();
        m_openFailure = failureOf(error, path);
        // A port number without a device is no news.
        if (m_openFailure != OpenFailure::Missing)
            LINK_TRACE << "cannot open " << path << ": " << m_port->errorString() << " (" << errorName(error) << ')';
        m_port->clearError();
        return false;
    }
    const bool configured = m_port->setBaudRate(QSerialPort::Baud9600) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        LINK_TRACE << "cannot set up " << path << ": " << m_port->errorString() << " (" << errorName(m_port->error())
                   << ')';
        m_openFailure = OpenFailure::Other;
        m_port->close();
        m_port->clearError();
        return false;
    }
    // Some adapters and terminals refuse the modem lines; the line works without them.
    m_port->setDataTerminalReady(true);
    m_port->setRequestToSend(true);
    m_port->clear();
    m_port->clearError();
    LINK_TRACE << "opened " << path;
    return true;
}

void QtSerialPortControl::close()
{
    if (!m_port->isOpen())
        return;
    m_port->close();
    LINK_TRACE << "closed " << m_port->portName();
}

bool QtSerialPortControl::isOpen() const
{
    return m_port->isOpen();
}

void QtSerialPortControl::output(const QByteArray &data)
{
    if (m_port->isOpen())
        m_port->write(data);
}

QByteArray QtSerialPortControl::input()
{
    return m_port->isOpen() ? m_port->readAll() : QByteArray();
}

QString QtSerialPortControl::portLabel(int port) const
{
    const QString name = m_map.deviceName(port);
    return name.isEmpty() ? QString::number(port) : QStringLiteral("%1 (%2)").arg(port).arg(name);
}

QString QtSerialPortControl::deviceName(int port) const
{
    const QString name = m_map.deviceName(port);
    return name.isEmpty() ? QString::number(port) : name;
}

void QtSerialPortControl::refreshPorts()
{
    if (!m_port->isOpen())
        m_map = m_map.refreshed();
}
