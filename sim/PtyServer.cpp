/*
 * Serves the simulated actuator model on a pseudo-terminal. start opens the terminal pair raw at
 * 9600 baud and watches the controller side for input. readCommands cuts incoming bytes into
 * commands, brings the model up to the elapsed time and passes each non-empty answer to the reply
 * scheduler, whose deliver signal comes back to writeReply. After streamLiveRecords has made a
 * RecordStream, replies go through that stream, and a write notifier wakes the stream after it
 * reports blocked. stop drops pending replies and closes both descriptors, and streamLiveRecords
 * does nothing until start has succeeded.
 */
#include "sim/PtyServer.h"

#include "link/Commands.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyServer::PtyServer(ActuatorConfig config, QObject *parent) : QObject(parent), m_model(std::move(config))
{
    connect(&m_replies, &ReplyScheduler::deliver, this, &PtyServer::writeReply);
}

PtyServer::~PtyServer()
{
    stop();
}

bool PtyServer::start()
{
    // A second start keeps the terminal already open and reports success.
    if (m_controller >= 0)
        return true;
    termios settings{};
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    settings.c_cflag |= CLOCAL | CREAD; // 8N1 from cfmakeraw, no flow control
    char name[256] = {};
    // openpty writes the device-side path into name, which is kept as m_devicePath for clients to
    // open.
    if (::openpty(&m_controller, &m_device, name, &settings, nullptr) != 0) {
        m_error = QStringLiteral("No pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        // Both descriptors go back to -1 on failure, so stop and a later start treat the server as
        // closed.
        m_controller = m_device = -1;
        return false;
    }
    ::fcntl(m_controller, F_SETFL, ::fcntl(m_controller, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_controller, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_device, F_SETFD, FD_CLOEXEC);
    m_devicePath = QString::fromLocal8Bit(name);
    // Every advanceTo call passes milliseconds since this point.
    m_clock.start();
    m_notifier = new QSocketNotifier(m_controller, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyServer::readCommands);
    return true;
}

void PtyServer::stop()
{
    // Pending replies are dropped first so that none reaches writeReply after the descriptors
    // close.
    m_replies.clear();
    delete m_notifier;
    m_notifier = nullptr;
    delete m_writable;
    m_writable = nullptr;
    delete m_stream;
    m_stream = nullptr;
    // Each descriptor is closed only if open and then reset to -1, so the destructor's stop after
    // an explicit stop does nothing more.
    if (m_controller >= 0)
        ::close(m_controller);
    if (m_device >= 0)
        ::close(m_device);
    m_controller = m_device = -1;
}

void PtyServer::readCommands()
{
    char buffer[512];
    // The descriptor is non-blocking, so reading until EAGAIN drains everything waiting in one
    // notifier activation.
    for (;;) {
        const ssize_t n = ::read(m_controller, buffer, sizeof buffer);
        if (n > 0) {
            // feed may hold back an incomplete command until later bytes finish it; complete
            // commands are answered in arrival order.
            for (const QByteArray &command : m_commands.feed(QByteArray(buffer, n))) {
                if (m_stream)
                    m_stream->start(m_streamMs);
                // Advancing first makes the answer reflect the moment the command arrived.
                m_model.advanceTo(m_clock.elapsed());
                const QByteArray reply = m_model.answer(command);
                if (!reply.isEmpty())
                    m_replies.schedule(reply, m_model.replyTiming());
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // The terminal reports a hang-up: listen again a little later
            // rather than spin on it.
            m_notifier->setEnabled(false);
            // The callback checks m_notifier because stop may have deleted it during the 50 ms.
            QTimer::singleShot(50, this, [this] {
                if (m_notifier)
                    m_notifier->setEnabled(true);
            });
        }
        return;
    }
}

void PtyServer::streamLiveRecords(int perSecond, int seconds)
{
    // A call while a stream exists or before start returns without effect.
    if (m_stream || m_controller < 0)
        return;
    // For example, 5 seconds gives 5000 ms, and the default of 0 seconds gives 0.
    m_streamMs = qint64(seconds) * 1000;
    auto record = [this] {
        m_model.advanceTo(m_clock.elapsed());
        return m_model.answer(command::Live);
    };
    // A full buffer or an error counts as 0 bytes written, so the stream never sees a negative
    // count.
    auto write = [this](const char *data, qsizetype size) -> qsizetype {
        for (;;) {
            const ssize_t n = ::write(m_controller, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            return n > 0 ? qsizetype(n) : 0;
        }
    };
    m_stream = new RecordStream(record, perSecond, write, this);
    m_writable = new QSocketNotifier(m_controller, QSocketNotifier::Write, this);
    // Kept off until the stream reports blocked, since a writable terminal would otherwise fire it
    // continuously.
    m_writable->setEnabled(false);
    connect(m_stream, &RecordStream::blocked, m_writable, [this] { m_writable->setEnabled(true); });
    connect(m_writable, &QSocketNotifier::activated, m_stream, [this] {
        // Disabled before flushing so it fires again only if flush blocks again.
        m_writable->setEnabled(false);
        m_stream->flush();
    });
}

// A reply nobody reads is dropped once the terminal's buffer is full (in a
// stream it waits in the stream's queue instead).
void PtyServer::writeReply(const QByteArray &piece)
{
    if (m_stream) {
        m_stream->send(piece);
        return;
    }
    const char *data = piece.constData();
    qsizetype left = piece.size();
    while (left > 0 && m_controller >= 0) {
        const ssize_t n = ::write(m_controller, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // A partial write moves past what went out: a 10-byte piece with 4 written retries the 6
        // bytes from data + 4.
        data += n;
        left -= n;
    }
}
