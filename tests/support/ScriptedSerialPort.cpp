/*
 * Implements the test serial port. open succeeds or fails from the three scripted port sets.
 * output records every write and, at each carriage return, schedules the scripted replies for that
 * command as timed receive events. input hands over what those events put in the inbox. Each open
 * and close bumps m_session and empties the inbox, so a reply scheduled before a close is dropped
 * when its timer fires.
 */
#include "ScriptedSerialPort.h"

#include <QTimer>

void ScriptedSerialPort::setAvailablePorts(const QList<int> &ports)
{
    m_available = QSet<int>(ports.begin(), ports.end());
}

void ScriptedSerialPort::setDeniedPorts(const QList<int> &ports)
{
    m_denied = QSet<int>(ports.begin(), ports.end());
}

void ScriptedSerialPort::setBusyPorts(const QList<int> &ports)
{
    m_busy = QSet<int>(ports.begin(), ports.end());
}

bool ScriptedSerialPort::deviceExists(int port) const
{
    // Denied and busy ports count as existing even though they cannot be opened, so only a port in
    // none of the three sets is missing.
    return m_available.contains(port) || m_denied.contains(port) || m_busy.contains(port);
}

void ScriptedSerialPort::unplug()
{
    // Unplugging a port that is not open does nothing, so a second unplug raises no second
    // portLost.
    if (!m_open)
        return;
    close();
    raisePortLost();
}

void ScriptedSerialPort::answer(const QByteArray &command, const QByteArray &reply, int delayMs, int port, int pieces)
{
    // Pieces below 1 become 1, so the split in output never divides by zero.
    m_answers.append({command, reply, delayMs, port, qMax(1, pieces)});
}

void ScriptedSerialPort::deliver(const QByteArray &bytes, int delayMs)
{
    // The session is captured now. If the port closes or reopens before the timer fires, the
    // counter has moved on and the bytes are dropped.
    const int session = m_session;
    QTimer::singleShot(delayMs, this, [this, bytes, session] {
        if (!m_open || session != m_session)
            return;
        m_inbox += bytes;
        raiseReceiveEvent();
    });
}

QByteArray ScriptedSerialPort::written() const
{
    QByteArray all;
    for (const ScriptedWrite &w : m_writes)
        all += w.bytes;
    return all;
}

QList<QByteArray> ScriptedSerialPort::commands() const
{
    // For the writes "?\r" and "P\r" the split gives "?", "P" and an empty last element, which is
    // then removed.
    QList<QByteArray> lines = written().split('\r');
    lines.removeLast(); // what follows the last CR is not a complete line
    return lines;
}

bool ScriptedSerialPort::open()
{
    ++m_openAttempts;
    const int port = commPort();
    // The order of the checks sets the priority: an already open port fails as Other, then denied
    // beats busy and busy beats missing.
    if (m_open)
        m_lastFailure = OpenFailure::Other;
    else if (m_denied.contains(port))
        m_lastFailure = OpenFailure::Denied;
    else if (m_busy.contains(port))
        m_lastFailure = OpenFailure::InUse;
    else if (!m_available.contains(port))
        m_lastFailure = OpenFailure::Missing;
    else
        m_lastFailure = OpenFailure::None;
    if (m_lastFailure != OpenFailure::None)
        return false;
    // Only successful opens are listed in opened, while m_openAttempts counts every call.
    m_opened.append(port);
    m_open = true;
    ++m_session;
    m_inbox.clear();
    return true;
}

void ScriptedSerialPort::close()
{
    m_open = false;
    ++m_session;
    m_inbox.clear();
}

void ScriptedSerialPort::output(const QByteArray &data)
{
    if (!m_open)
        return;
    m_writes.append({commPort(), data});
    // Bytes wait here until a CR, so a command written over several calls is matched whole.
    m_pendingCommand += data;
    qsizetype end;
    while ((end = m_pendingCommand.indexOf('\r')) >= 0) {
        const QByteArray command = m_pendingCommand.left(end);
        m_pendingCommand.remove(0, end + 1);
        for (const Answer &a : std::as_const(m_answers)) {
            // Every matching answer replies, in the order it was added, and port 0 matches any
            // port.
            if (a.command != command || (a.port != 0 && a.port != commPort()))
                continue;
            // This is ceiling division: a 13-byte reply in 3 pieces gives step 5 and pieces of 5,
            // 5 and 3 bytes, at delayMs, +10 and +20 ms.
            const qsizetype step = (a.reply.size() + a.pieces - 1) / a.pieces;
            for (int i = 0; i < a.pieces; ++i)
                deliver(a.reply.mid(i * step, step), a.delayMs + 10 * i);
        }
        if (onCommand)
            onCommand(commPort(), command);
    }
}

QByteArray ScriptedSerialPort::input()
{
    QByteArray data = m_inbox;
    m_inbox.clear();
    return data;
}

QString ScriptedSerialPort::portLabel(int port) const
{
    return QStringLiteral("%1 (%2)").arg(port).arg(deviceName(port));
}

QString ScriptedSerialPort::deviceName(int port) const
{
    // Device numbers start one below the port, so portLabel(3) gives "3 (ttyTEST2)".
    return QStringLiteral("ttyTEST%1").arg(port - 1);
}
