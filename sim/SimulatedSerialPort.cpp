/*
 * Stands in for a serial port inside the process. output splits written bytes into commands, and
 * the model answers each one. The reply scheduler delivers each answer after its timing into an
 * inbox, which input hands over and empties. Only DevicePort opens, and the clock comes from the
 * caller or from a real elapsed timer.
 */
#include "sim/SimulatedSerialPort.h"

#include <memory>

namespace {

std::function<qint64()> realClock()
{
    // The shared pointer keeps the timer alive inside each copy of the lambda, started once when
    // the clock is made.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    return [elapsed] { return elapsed->elapsed(); };
}

} // namespace

SimulatedSerialPort::SimulatedSerialPort(QObject *parent) : SimulatedSerialPort(realClock(), parent) {}

SimulatedSerialPort::SimulatedSerialPort(std::function<qint64()> clock, QObject *parent)
    : SerialPortControl(parent), m_clock(std::move(clock))
{
    connect(&m_replies, &ReplyScheduler::deliver, this, &SimulatedSerialPort::receive);
}

bool SimulatedSerialPort::open()
{
    // A second open and any port other than DevicePort are refused.
    if (m_open || commPort() != DevicePort)
        return false;
    m_open = true;
    return true;
}

// What was still on its way is lost with the line.
void SimulatedSerialPort::close()
{
    m_open = false;
    m_replies.clear();
    m_commands.clear();
    m_inbox.clear();
}

void SimulatedSerialPort::output(const QByteArray &data)
{
    if (!m_open)
        return;
    for (const QByteArray &command : m_commands.feed(data)) {
        m_model.advanceTo(m_clock());
        const QByteArray reply = m_model.answer(command);
        if (!reply.isEmpty())
            m_replies.schedule(reply, m_model.replyTiming());
    }
}

QByteArray SimulatedSerialPort::input()
{
    QByteArray data;
    // The swap returns all bytes gathered so far and leaves the inbox empty, so each byte is
    // returned once.
    data.swap(m_inbox);
    return data;
}

QString SimulatedSerialPort::portLabel(int port) const
{
    return port == DevicePort ? QStringLiteral("%1 (simulated)").arg(port) : QString::number(port);
}

void SimulatedSerialPort::receive(const QByteArray &piece)
{
    if (!m_open)
        return;
    m_inbox += piece;
    // Raised after appending, so a reader reacting to the event finds the piece in the inbox.
    raiseReceiveEvent();
}
