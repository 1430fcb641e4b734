// The simulated controller served on a pseudo-terminal (velmora-sim).
#include "sim/PtyServer.h"

#include <QtTest>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One program's use of the terminal: open, write, read what arrives.
class Client
{
public:
    // O_NONBLOCK makes read() return at once when nothing has arrived, so read() below can poll
    // against a deadline; O_NOCTTY keeps the terminal from becoming the test's controlling
    // terminal.
    explicit Client(const QString &path) : m_fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    // Closes only a descriptor that open() returned.
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void write(const QByteArray &bytes)
    {
        // Every byte must go out in one write; on a short write QCOMPARE fails the test and
        // returns from this helper.
        QCOMPARE(::write(m_fd, bytes.constData(), bytes.size()), ssize_t(bytes.size()));
    }
    // What arrives until `length` characters are in, or two seconds pass.
    QByteArray read(qsizetype length)
    {
        QByteArray data;
        QDeadlineTimer deadline(2000);
        // May return fewer bytes than asked for when the deadline passes, or more, since each read
        // takes up to 256 bytes.
        while (data.size() < length && !deadline.hasExpired()) {
            char buffer[256];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0)
                data.append(buffer, n);
            else
                QTest::qWait(5);
        }
        return data;
    }

private:
    int m_fd;
};

const QByteArray Identification = "@V4.1DMK00042S123\r";

} // namespace

class tst_SimPty : public QObject
{
    Q_OBJECT
private slots:
    // The device must be raw at 9600 baud both ways: no line editing, echo or signal characters, 8
    // data bits, no parity, one stop bit.
    void terminalIsRaw9600()
    {
        PtyServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY(server.devicePath().startsWith(QLatin1String("/dev/")));
        Client client(server.devicePath());
        QVERIFY(client.isOpen());
        termios settings{};
        QCOMPARE(::tcgetattr(client.fd(), &settings), 0);
        QCOMPARE(::cfgetispeed(&settings), speed_t(B9600));
        QCOMPARE(::cfgetospeed(&settings), speed_t(B9600));
        QCOMPARE(settings.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
        QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(settings.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
    }

    void answersLinesInOrder()
    {
        PtyServer server;
        QVERIFY(server.start());
        // The timing is set before a client opens the device.
        server.model().setReplyTiming({5, 3, 2});
        Client client(server.devicePath());
        QVERIFY(client.isOpen());
        // "?P" is split across two writes and must still be taken as one line.
        client.write("?\r?P");
        client.write("\r*SNQ777\r?\r");
        const QByteArray parameters = server.model().answer("?P");
        // "*SNQ777" is answered with "OK", and the identification asked for after it carries Q777
        // where S123 was.
        const QByteArray expected = Identification + parameters + "OK\r" + "@V4.1DMK00042Q777\r";
        QCOMPARE(client.read(expected.size()), expected);
    }

    // Each Client closes its descriptor at the end of its round, so each round opens the same path
    // again and must still get an answer.
    void servesOneProgramAfterAnother()
    {
        PtyServer server;
        QVERIFY(server.start());
        for (int round = 0; round < 3; ++round) {
            Client client(server.devicePath());
            QVERIFY(client.isOpen());
            client.write("?\r");
            QCOMPARE(client.read(Identification.size()), Identification);
        }
    }
};

// Needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_SimPty)
#include "tst_sim_pty.moc"
