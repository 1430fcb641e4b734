#pragma once
// The serial link to the controller: the port, the receive buffer and its
// framing, the waits and reply flags, the commands still owed a reply, the
// activity lamps' timing and the state of the connection. It finds the
// controller at start-up, notices when the port fails underneath (cable
// pulled, controller reset, a line that drops while the controller
// identifies itself), and then looks for the controller again by itself,
// asking only devices that may answer (link/SearchMemory.h). Replies whose
// layout is not exactly their kind's are refused and counted. Windows ask it
// to write and to wait; it tells them what arrived and when the connection
// changed.
#include "link/Answer.h"
#include "link/OutstandingCommands.h"
#include "link/ReceiveBuffer.h"
#include "link/SearchMemory.h"
#include "platform/SerialPortControl.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

class Timer;

class SerialLink : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Searching,    // discovery at start-up has not finished
        Connected,    // the controller's port is open
        NotFound,     // no port answered; looking for the controller again
        NoPermission, // no port answered, and a serial device refused this user
        Lost,         // the port failed; looking for the controller again
        InUse,        // no port answered, and another program holds a serial device
    };

    // tmrWait's interval outside the waits; also each probe's wait.
    static constexpr int DesignWaitMs = 50;
    // How long a command written without a wait is owed its "OK" / "FAIL" or
    // record; a wait holds its own command back for at most this long.
    static constexpr int UnawaitedReplyMs = 250;
    // How often the ports are searched while the connection is lost.
    static constexpr int ReconnectIntervalMs = 1000;

    // How a wait ended: what the controller said within it, and whether it
    // ran its full time on a live link.
    struct Reply
    {
        reply::Answer answer = reply::Answer::None;
        // The command was written and the wait ran its full time while
        // connected.
        bool completed = false;
        // The connection was lost during the wait, which then ended at once:
        // an answer that came before the loss still counts.
        bool lost = false;

        bool ok() const { return reply::saidOk(answer); }
        bool fail() const { return reply::saidFail(answer); }
    };

    explicit SerialLink(SerialPortControl &cm, QObject *parent = nullptr);

    // Start-up discovery: asks every port that opens "?" and stays on the
    // lowest that identifies itself within 50 ms. Handles events while it
    // waits. Without a controller the search goes on every second, as after
    // a loss; both are the same search round.
    void Connect();
    // Writes `command` and a carriage return, then waits `waitMs` in full
    // while handling events, and returns what the controller answered.
    // Answers still owed to commands written earlier without a wait are let
    // in first (for at most UnawaitedReplyMs), so that what arrives in the
    // wait is this command's own. Sends nothing (no answer, not completed)
    // while another wait runs or while not connected; a loss during the wait
    // ends it at once with what had come by then.
    Reply SendAndWait(const QString &command, int waitMs);
    bool isWaiting() const { return m_waiting; }
    // Writes a command line without waiting; what a wait answers is not
    // touched. Refused (false) while a wait runs, so nothing comes between a
    // command and its answer, and while not connected.
    bool write(const QString &command);
    // A periodic command ("?C", "?A", "%RS..."): written as write() does,
    // then the transmit lamp flashes.
    bool poll(const QString &command);

    State state() const { return m_state; }
    // Counts the connections made: changes when the controller is found again.
    int connectionNumber() const { return m_connections; }
    bool isConnected() const { return m_state == State::Connected; }
    // "1 (ttyACM0)": the port in use, or the one lost.
    QString portLabel() const { return m_portLabel; }
    // "ttyACM0": the port in use, lost, held by another program, or refused
    // for lack of permission.
    QString portName() const { return m_portName; }
    const OutstandingCommands &outstanding() const { return m_outstanding; }
    // What has arrived and is not yet a complete line.
    QByteArray unread() const { return m_rxBuffer.pending(); }
    // Lines refused while connected (noise on the line), since start.
    int refusedLines() const { return m_refusedLines; }
    // Refuses a line that passed the layout check but cannot be taken as it
    // stands (e.g. a parameter block holding a word beyond 32767).
    void refuseLine(const QByteArray &line, const char *why);

signals:
    // A complete reply line of its kind ("@", "C", "A", "P"), as received.
    void identification(const QByteArray &line);
    void liveRecord(const QByteArray &line);
    void levelRecord(const QByteArray &line);
    void parameterBlock(const QByteArray &line);
    // The activity lamps: lit for 50 ms by each poll and each reply line.
    void transmitLamp(bool lit);
    void receiveLamp(bool lit);
    void stateChanged(SerialLink::State state);
    // A line was refused while connected; `count` since start.
    void refusedLinesChanged(int count);
    void lineRefused(const QByteArray &line);
    // A command written without a wait (a setpoint, an output step) was
    // answered "FAIL".
    void refused(const QByteArray &command);

private:
    // Tests read and set the inside through their fixture alone.
    friend struct SerialLinkFixture;

    // The receive event and the timers' ticks.
    void cm_OnComm();
    void tmrWait_Timer();
    void tmrTx_Timer();
    void tmrRx_Timer();

    void dispatchLine(const QByteArray &line);
    bool acknowledgementCounts(const std::optional<OutstandingCommands::Entry> &credited) const;
    void holdForOwedAnswers();
    void writeUnawaited(const QString &command);
    void send(const QByteArray &bytes);
    void onPortLost(quint64 session);
    void setState(State state);
    void rememberPort(int port);
    SerialDevice deviceAt(int port) const;

    // The search: one round asks the candidate ports "?" one after the other,
    // each for 50 ms, driven by tmrProbe; the lowest that identifies itself
    // wins. Start-up runs the first round (every port) and waits for it.
    void beginRound(bool everyPort);
    void probeNextPort();
    void tmrProbe_Timer();
    void noteOpenFailure(int port);
    void rememberRound();
    void connectTo(int port);
    void endRound();
    void tmrReconnect_Timer();
    qint64 now() const { return m_clock.elapsed(); }

    // A port that could not be opened in this round, and why.
    struct Refusal
    {
        SerialPortControl::OpenFailure failure = SerialPortControl::OpenFailure::None;
        QString name;
    };

    SerialPortControl &cm;
    ReceiveBuffer m_rxBuffer;
    QString m_txCommand; // the command line of the last wait
    // The answers within a wait; read where the wait ends.
    bool m_replyOk = false;
    bool m_replyFail = false;
    bool m_waitElapsed = false;
    // The port being asked identified itself.
    bool m_deviceFound = false;

    Timer *tmrWait = nullptr;
    Timer *tmrTx = nullptr;
    Timer *tmrRx = nullptr;
    Timer *tmrReconnect = nullptr; // a search round every second without a controller
    Timer *tmrProbe = nullptr;     // one port's wait for "@" while searching

    QElapsedTimer m_clock;
    OutstandingCommands m_outstanding;
    State m_state = State::Searching;
    bool m_waiting = false;
    quint64 m_awaitedId = 0;
    bool m_holding = false;
    bool m_holdOver = true;
    QTimer m_holdTimer;
    // Counts the ports opened, so that a loss reported late is not taken
    // for the loss of a port opened after it.
    quint64 m_openSession = 0;

    SearchMemory m_memory;
    std::vector<int> m_candidates;       // the ports this round asks, lowest first
    std::vector<SerialDevice> m_present; // the devices there this round
    QSet<QString> m_unopened;            // paths of the devices that would not open
    int m_probeIndex = -1;
    bool m_probing = false;
    bool m_roundOver = true;
    bool m_probeLost = false;
    QByteArray m_probeIdentity;
    Refusal m_refusal;           // the first port of the round that could not be opened
    Refusal m_controllerRefusal; // the controller's own port, when it could not be opened
    bool m_controllerLost = false;

    int m_connections = 0;
    int m_refusedLines = 0;
    QString m_portLabel;
    QString m_portName;
    QString m_shownPortName; // the port the last state told of
};
