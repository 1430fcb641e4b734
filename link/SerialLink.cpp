#include "link/SerialLink.h"

#include "link/Commands.h"
#include "link/Protocol.h"
#include "link/ReplyCheck.h"
#include "platform/EventPump.h"
#include "platform/LinkTrace.h"
#include "platform/Timer.h"

namespace {

const char *stateName(SerialLink::State state)
{
    switch (state) {
    case SerialLink::State::Searching:
        return "searching";
    case SerialLink::State::Connected:
        return "connected";
    case SerialLink::State::NotFound:
        return "not found";
    case SerialLink::State::NoPermission:
        return "no permission";
    case SerialLink::State::Lost:
        return "lost";
    case SerialLink::State::InUse:
        return "in use";
    }
    return "";
}

} // namespace

SerialLink::SerialLink(SerialPortControl &cm, QObject *parent) : QObject(parent), cm(cm)
{
    tmrWait = new Timer(DesignWaitMs, false, this);
    tmrTx = new Timer(50, false, this);
    tmrRx = new Timer(50, false, this);
    tmrReconnect = new Timer(ReconnectIntervalMs, false, this);
    tmrProbe = new Timer(DesignWaitMs, false, this);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    m_clock.start();

    connect(&cm, &SerialPortControl::onComm, this, &SerialLink::cm_OnComm);
    // Handled on the next turn of the event loop: the failure may be noticed
    // inside a write, in the middle of a sender's steps. The port it belongs
    // to is the one open when it is reported.
    connect(&cm, &SerialPortControl::portLost, this, [this] {
        const quint64 session = m_openSession;
        QMetaObject::invokeMethod(
            this, [this, session] { onPortLost(session); }, Qt::QueuedConnection);
    });
    connect(tmrWait, &Timer::tick, this, &SerialLink::tmrWait_Timer);
    connect(tmrTx, &Timer::tick, this, &SerialLink::tmrTx_Timer);
    connect(tmrRx, &Timer::tick, this, &SerialLink::tmrRx_Timer);
    connect(tmrReconnect, &Timer::tick, this, &SerialLink::tmrReconnect_Timer);
    connect(tmrProbe, &Timer::tick, this, &SerialLink::tmrProbe_Timer);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] { m_holdOver = true; });
}

void SerialLink::Connect()
{
    setState(State::Searching);
    beginRound(true);
    pump::until(m_roundOver);
}

SerialLink::Reply SerialLink::SendAndWait(const QString &command, int waitMs)
{
    if (m_waiting || !isConnected())
        return {};
    m_waiting = true;
    holdForOwedAnswers();
    if (!isConnected()) {
        m_waiting = false;
        return {.lost = true};
    }
    m_txCommand = command + QLatin1Char(protocol::CR);
    m_replyOk = false;
    m_replyFail = false;
    m_awaitedId = m_outstanding.add(command.toLatin1(), -1);
    send(m_txCommand.toLatin1());
    tmrWait->setInterval(waitMs);
    m_waitElapsed = false;
    tmrWait->setEnabled(true);
    // The wait always runs its full time: an early reply does not end it.
    pump::until(m_waitElapsed);
    tmrWait->setInterval(DesignWaitMs);
    m_outstanding.remove(m_awaitedId);
    m_awaitedId = 0;
    m_waiting = false;
    const bool connected = isConnected();
    return {reply::answerOf(m_replyOk, m_replyFail), connected, !connected};
}

// The controller answers in order: while an earlier command is still owed
// its "OK" / "FAIL", that answer would be taken for this command's.
void SerialLink::holdForOwedAnswers()
{
    const std::optional<qint64> owedUntil = m_outstanding.acknowledgementOwedUntil(now());
    if (!owedUntil)
        return;
    m_holdOver = false;
    m_holding = true;
    m_holdTimer.start(int(qMax<qint64>(0, *owedUntil - now())) + 1);
    pump::until(m_holdOver);
    m_holdTimer.stop();
    m_holding = false;
    // Their time is up (a timer may end a little early): what comes now is
    // this command's.
    m_outstanding.dropOwedAcknowledgements();
}

bool SerialLink::write(const QString &command)
{
    if (m_waiting || !isConnected())
        return false;
    writeUnawaited(command);
    return true;
}

bool SerialLink::poll(const QString &command)
{
    if (!write(command))
        return false;
    emit transmitLamp(true);
    tmrTx->setEnabled(true);
    return true;
}

void SerialLink::writeUnawaited(const QString &command)
{
    const QByteArray bytes = command.toLatin1();
    m_outstanding.add(bytes, now() + UnawaitedReplyMs);
    send(protocol::commandLine(bytes));
}

void SerialLink::send(const QByteArray &bytes)
{
    LINK_TRACE << "sent " << linktrace::quoted(bytes);
    cm.output(bytes);
}

void SerialLink::tmrWait_Timer()
{
    m_waitElapsed = true;
    tmrWait->setEnabled(false);
}

void SerialLink::tmrTx_Timer()
{
    tmrTx->setEnabled(false);
    emit transmitLamp(false);
}

void SerialLink::tmrRx_Timer()
{
    tmrRx->setEnabled(false);
    emit receiveLamp(false);
}

// The receive event: gather characters into lines and handle every complete
// line in the order it arrived; a partial tail waits for its carriage return.
void SerialLink::cm_OnComm()
{
    m_rxBuffer.append(cm.input());
    while (const auto line = m_rxBuffer.takeLine())
        dispatchLine(*line);
}

void SerialLink::dispatchLine(const QByteArray &line)
{
    // The lamp goes dark 50 ms after the last line: a steady stream keeps it
    // lit instead of flickering it (and repainting it) for every line.
    emit receiveLamp(true);
    tmrRx->restart();
    LINK_TRACE << "received " << linktrace::quoted(line);

    const protocol::ReplyVerdict verdict = protocol::checkReply(line, m_outstanding, now());
    if (verdict.refusal) {
        refuseLine(line, verdict.refusal);
        return;
    }

    switch (line.front()) {
    case reply::Identity:
        // Shown once the port has proved itself for the whole wait.
        m_probeIdentity = line;
        m_deviceFound = true;
        break;
    case reply::Live:
        emit liveRecord(line);
        break;
    case reply::Level:
        emit levelRecord(line);
        break;
    case reply::Parameters:
        emit parameterBlock(line);
        break;
    case reply::Ok[0]:
        if (acknowledgementCounts(verdict.credited))
            m_replyOk = true;
        break;
    case reply::Fail[0]:
        if (acknowledgementCounts(verdict.credited))
            m_replyFail = true;
        else
            emit refused(verdict.credited->command);
        break;
    default:
        break;
    }

    if (m_holding && !m_outstanding.acknowledgementOwedUntil(now()))
        m_holdOver = true;
}

void SerialLink::refuseLine(const QByteArray &line, const char *why)
{
    LINK_TRACE << "refused " << linktrace::quoted(line) << ": " << why;
    // What other devices answer while the search asks them is no noise on
    // the controller's line.
    if (!isConnected())
        return;
    ++m_refusedLines;
    emit refusedLinesChanged(m_refusedLines);
    emit lineRefused(line);
}

// An answer owed to a command written without a wait (a setpoint, an output
// step) is that command's and sets no flag. The answer to the command being
// waited for sets its flag, and so does one that no command is owed: a
// second answer within a wait, or one that comes after every wait is over.
bool SerialLink::acknowledgementCounts(const std::optional<OutstandingCommands::Entry> &credited) const
{
    return !credited || (m_awaitedId != 0 && credited->id == m_awaitedId);
}

// A loss is never dropped: while a port is being asked it fails that probe,
// on the controller's port it ends the connection; either way the search
// goes on.
void SerialLink::onPortLost(quint64 session)
{
    if (session != m_openSession)
        return; // a port closed since, and another may be open now
    LINK_TRACE << "port lost: " << cm.deviceName(cm.commPort());
    if (m_probing) {
        m_probeLost = true;
        return;
    }
    if (m_state != State::Connected)
        return;
    cm.close();
    m_rxBuffer.clear();
    m_outstanding.clear();
    m_deviceFound = false;
    // A wait in progress ends at once; an "OK" or "FAIL" that came before
    // the loss stays, so the sender can still tell what the controller said.
    m_waitElapsed = true;
    tmrWait->setEnabled(false);
    m_holdOver = true;
    tmrTx->setEnabled(false);
    tmrRx->setEnabled(false);
    emit transmitLamp(false);
    emit receiveLamp(false);
    m_controllerLost = true;
    setState(State::Lost);
    tmrReconnect->setEnabled(true);
}

void SerialLink::setState(State state)
{
    // A state shows the port it is about: told again when the port changes.
    if (state == m_state && m_portName == m_shownPortName && state != State::Searching)
        return;
    m_state = state;
    m_shownPortName = m_portName;
    if (state == State::Connected)
        ++m_connections;
    if (state == State::Searching || state == State::NotFound)
        LINK_TRACE << "connection " << stateName(state);
    else
        LINK_TRACE << "connection " << stateName(state) << ' ' << m_portLabel;
    emit stateChanged(state);
}

void SerialLink::rememberPort(int port)
{
    m_portLabel = cm.portLabel(port);
    m_portName = cm.deviceName(port);
}

SerialDevice SerialLink::deviceAt(int port) const
{
    return {cm.devicePath(port), cm.stableName(port)};
}

// One search round. Start-up tries to open every port number first (the
// ports that open are the ones asked); later rounds ask only the ports the
// search memory names, so silent devices are left alone.
void SerialLink::beginRound(bool everyPort)
{
    m_probing = true;
    m_roundOver = false;
    m_refusal = {};
    m_controllerRefusal = {};
    m_candidates.clear();
    m_present.clear();
    m_unopened.clear();
    cm.refreshPorts();
    QStringList present;
    for (int p = 1; p <= SerialPortControl::MaxPort; ++p) {
        const bool exists = cm.deviceExists(p);
        if (exists) {
            m_present.push_back(deviceAt(p));
            present << m_present.back().path;
        }
        if (everyPort) {
            cm.setCommPort(p);
            if (cm.open()) {
                m_candidates.push_back(p);
                cm.close();
            } else {
                noteOpenFailure(p);
            }
        } else if (exists && (cm.isNamedPort(p) || m_memory.worthAsking(deviceAt(p)))) {
            m_candidates.push_back(p);
        }
    }
    m_memory.keepOnly(present);
    m_deviceFound = false;
    m_probeIndex = -1;
    probeNextPort();
}

void SerialLink::probeNextPort()
{
    while (++m_probeIndex < int(m_candidates.size())) {
        const int p = m_candidates[size_t(m_probeIndex)];
        cm.setCommPort(p);
        if (!cm.open()) {
            noteOpenFailure(p);
            continue;
        }
        ++m_openSession;
        m_rxBuffer.clear();
        m_outstanding.clear();
        m_deviceFound = false;
        m_probeLost = false;
        m_probeIdentity.clear();
        // The identification is taken only while this "?" waits for it.
        m_outstanding.add(command::Identify, -1);
        send(protocol::commandLine(command::Identify));
        tmrProbe->setEnabled(true);
        return;
    }
    endRound();
}

void SerialLink::tmrProbe_Timer()
{
    tmrProbe->setEnabled(false);
    m_outstanding.clear(); // the "?" has had its time
    const int p = m_candidates[size_t(m_probeIndex)];
    const SerialDevice device = deviceAt(p);
    // The port may have failed within the wait, after the controller had
    // identified itself (a cable that bounces while it is plugged in).
    const bool lost = m_probeLost || !cm.isOpen();
    if (m_deviceFound && !lost) {
        connectTo(p);
        return;
    }
    if (m_deviceFound) {
        LINK_TRACE << "lost while identifying: " << cm.deviceName(p);
        m_deviceFound = false;
        m_memory.setController(device);
        m_controllerLost = true;
        rememberPort(p);
    }
    cm.close();
    // What a silent port sent late must not prefix the next port's answer.
    m_rxBuffer.clear();
    probeNextPort();
}

void SerialLink::noteOpenFailure(int port)
{
    using Failure = SerialPortControl::OpenFailure;
    const Failure failure = cm.lastOpenFailure();
    m_unopened.insert(cm.devicePath(port));
    if (failure != Failure::Denied && failure != Failure::InUse)
        return;
    const Refusal refusal{failure, cm.deviceName(port)};
    if (m_refusal.failure == Failure::None)
        m_refusal = refusal;
    if (m_memory.isController(deviceAt(port)))
        m_controllerRefusal = refusal;
}

// Every device the round met is left alone from now on; one that could not
// be opened is tried again.
void SerialLink::rememberRound()
{
    for (const SerialDevice &device : m_present) {
        if (!m_unopened.contains(device.path))
            m_memory.noteMet(device);
    }
}

void SerialLink::connectTo(int port)
{
    rememberRound();
    m_probing = false;
    m_roundOver = true;
    m_controllerLost = false;
    tmrReconnect->setEnabled(false);
    m_memory.setController(deviceAt(port));
    rememberPort(port);
    // Same controller or another: whichever identified itself is now connected.
    emit identification(m_probeIdentity);
    setState(State::Connected);
}

// Nothing answered: say why as well as the round can tell, and go on
// looking every second.
void SerialLink::endRound()
{
    using Failure = SerialPortControl::OpenFailure;
    rememberRound();
    m_probing = false;
    m_roundOver = true;
    m_deviceFound = false;
    // The controller's own port, held or refused, says most; then that it
    // was lost; then any other port this user could not open.
    Refusal shown = m_controllerLost ? m_controllerRefusal : m_refusal;
    State state = m_controllerLost ? State::Lost : State::NotFound;
    if (shown.failure == Failure::InUse)
        state = State::InUse;
    else if (shown.failure == Failure::Denied)
        state = State::NoPermission;
    if (state == State::InUse || state == State::NoPermission) {
        m_portName = shown.name;
        m_portLabel = shown.name;
    }
    setState(state);
    tmrReconnect->setEnabled(true);
}

void SerialLink::tmrReconnect_Timer()
{
    if (m_probing || isConnected())
        return;
    beginRound(false);
}
