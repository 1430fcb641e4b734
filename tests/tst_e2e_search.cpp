// End to end: the search for the controller over the QSerialPort
// implementation, on pseudo-terminals played by the test. A silent device
// beside the controller's is asked once and then left alone; a controller
// that appears later is found, also after "Not Found" at start-up; a line
// that drops while the controller identifies itself is no connection; a port
// another program holds reads "In Use".
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "app/modMain.h"
#include "link/Protocol.h"
#include "platform/LinkTrace.h"
#include "platform/QtSerialPortControl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

QStringList traced;

void captureTrace(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == lcLink().categoryName())
        traced << message;
}

// A serial device on a pseudo-terminal, reached through a fixed link name.
// It records every byte written to it and, when told to, answers "?" with an
// identification; unplugged, it hangs up and its name points nowhere.
class TerminalDevice : public QObject
{
public:
    explicit TerminalDevice(QString linkPath) : m_link(std::move(linkPath)) {}
    ~TerminalDevice() override { unplug(); }

    bool plugIn()
    {
        termios settings{};
        ::cfmakeraw(&settings);
        ::cfsetispeed(&settings, B9600);
        ::cfsetospeed(&settings, B9600);
        settings.c_cflag |= CLOCAL | CREAD;
        char name[256] = {};
        if (::openpty(&m_controller, &m_device, name, &settings, nullptr) != 0)
            return false;
        ::fcntl(m_controller, F_SETFL, ::fcntl(m_controller, F_GETFL) | O_NONBLOCK);
        m_notifier = new QSocketNotifier(m_controller, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TerminalDevice::readable);
        QFile::remove(m_link);
        return QFile::link(QString::fromLocal8Bit(name), m_link);
    }
    void unplug()
    {
        QFile::remove(m_link);
        delete m_notifier;
        m_notifier = nullptr;
        if (m_controller >= 0)
            ::close(m_controller);
        if (m_device >= 0)
            ::close(m_device);
        m_controller = m_device = -1;
    }

    // Answers "?" with the controller's identification.
    bool identifies = false;
    // Hangs up right after identifying itself, well within the 50 ms wait.
    bool bounces = false;

    QString path() const { return m_link; }
    const QByteArray &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

private:
    void readable()
    {
        char buffer[256];
        ssize_t n;
        while ((n = ::read(m_controller, buffer, sizeof buffer)) > 0) {
            m_received.append(buffer, n);
            m_pending.append(buffer, n);
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // Nobody has the terminal open: listen again a little later.
            m_notifier->setEnabled(false);
            QTimer::singleShot(20, this, [this] {
                if (m_notifier)
                    m_notifier->setEnabled(true);
            });
        }
        qsizetype end;
        while ((end = m_pending.indexOf('\r')) >= 0) {
            const QByteArray command = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (command != "?" || !identifies)
                continue;
            const QByteArray reply = protocol::identityReply("V4.1", "DMK00042", "S123");
            [[maybe_unused]] const ssize_t written = ::write(m_controller, reply.constData(), size_t(reply.size()));
            if (bounces)
                QTimer::singleShot(10, this, [this] { unplug(); });
        }
    }

    QString m_link;
    int m_controller = -1;
    int m_device = -1; // held open, so the terminal outlives the tool's opening and closing
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_received;
    QByteArray m_pending;
};

// The main window over QSerialPort on the given devices.
struct Tool
{
    explicit Tool(const PortMap &map) : port(map), window(data, port, dialogs) {}

    const MainControls &ui() { return MainWindowFixture::ui(window); }
    SerialLink &link() { return MainWindowFixture::link(window); }
    void start()
    {
        window.Form_Load();
        window.show();
    }

    modMain data;
    QtSerialPortControl port;
    ScriptedDialogs dialogs;
    frmMain window;
};

} // namespace

class tst_E2eSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // The cable bounces as it is plugged in: the controller answers "?" and
    // the line is gone within the 50 ms wait. The window says "Not
    // Connected" within 2 s, and a controller plugged in afterwards is found.
    void aBouncingLineEndsNotConnectedAndTheControllerIsFoundAfterwards()
    {
        TerminalDevice controller(dir.filePath(QStringLiteral("ttyBOUNCE")));
        controller.identifies = true;
        controller.bounces = true;
        QVERIFY(controller.plugIn());
        Tool tool(PortMap({controller.path()}));
        QElapsedTimer clock;
        clock.start();
        tool.start();
        QTRY_COMPARE_WITH_TIMEOUT(tool.link().state(), SerialLink::State::Lost, 2000);
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(tool.ui().connection.lblConnect->text(), QStringLiteral("Not Connected"));
        QCOMPARE(tool.ui().connection.lblUSB->text(), QStringLiteral("USB Port: Lost (ttyBOUNCE)"));
        QVERIFY(!tool.port.isOpen());
        QVERIFY(MainWindowFixture::onlyReportUsable(tool.ui()));
        QTest::qWait(300);
        QCOMPARE(tool.link().state(), SerialLink::State::Lost);

        // Plugged in again, the line holds.
        controller.bounces = false;
        QVERIFY(controller.plugIn());
        QTRY_COMPARE_WITH_TIMEOUT(tool.ui().connection.lblConnect->text(), QStringLiteral("Connected"), 3000);
        QCOMPARE(tool.ui().connection.lblUSB->text(), QStringLiteral("USB Port: 1 (ttyBOUNCE)"));
        QCOMPARE(tool.ui().details.lblSerial->text(), QStringLiteral("Serial No. S123"));
        QVERIFY(tool.port.isOpen());
        tool.port.close();
    }

    // Two pseudo-terminals: a silent device (a modem, say) and the
    // controller's name, empty at start. The silent device hears the one
    // start-up "?" and nothing after it, whether the controller is missing at
    // start-up, appears, goes away or comes back.
    void theSearchWritesNothingToADeviceThatDidNotAnswer()
    {
        TerminalDevice modem(dir.filePath(QStringLiteral("ttyMODEM")));
        TerminalDevice controller(dir.filePath(QStringLiteral("ttyCTRL")));
        controller.identifies = true;
        QVERIFY(modem.plugIn());
        Tool tool(PortMap({controller.path(), modem.path()}));
        tool.start();
        QCOMPARE(tool.ui().connection.lblUSB->text(), QStringLiteral("USB Port: Not Found"));
        QTRY_COMPARE(modem.received(), QByteArray("?\r"));
        modem.clearReceived();
        QTest::qWait(1500);

        // The controller is plugged in after "Not Found": found without a restart.
        QVERIFY(controller.plugIn());
        QTRY_COMPARE_WITH_TIMEOUT(tool.ui().connection.lblConnect->text(), QStringLiteral("Connected"), 3000);
        QCOMPARE(tool.ui().connection.lblUSB->text(), QStringLiteral("USB Port: 1 (ttyCTRL)"));

        // Pulled and plugged back in.
        controller.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(tool.link().state(), SerialLink::State::Lost, 3000);
        QTest::qWait(2200);
        QVERIFY(controller.plugIn());
        QTRY_COMPARE_WITH_TIMEOUT(tool.link().state(), SerialLink::State::Connected, 3000);
        QCOMPARE(modem.received(), QByteArray());
        tool.port.close();
    }

    // With --port the one named device is the controller's: it is asked
    // every round, even while it is silent, and nothing else is.
    void aNamedDeviceIsAskedUntilItAnswers()
    {
        TerminalDevice controller(dir.filePath(QStringLiteral("ttyNAMED")));
        QVERIFY(controller.plugIn());
        Tool tool(PortMap::forDevice(controller.path()));
        tool.start();
        QCOMPARE(tool.ui().connection.lblUSB->text(), QStringLiteral("USB Port: Not Found"));
        QTRY_COMPARE_WITH_TIMEOUT(controller.received(), QByteArray("?\r?\r"), 2000);
        controller.identifies = true;
        QTRY_COMPARE_WITH_TIMEOUT(tool.link().state(), SerialLink::State::Connected, 3000);
        QCOMPARE(tool.ui().connection.lblUSB->text(), QStringLiteral("USB Port: 1 (ttyNAMED)"));
        tool.port.close();
    }

    // Another program holds the controller's port (its lock file taken, as
    // a terminal program or a second Velmora does): "In Use", with what to
    // do in the tooltip; once the other program lets go, connected.
    void aPortHeldByAnotherProgramReadsInUse()
    {
        TerminalDevice controller(dir.filePath(QStringLiteral("ttyHELD")));
        controller.identifies = true;
        QVERIFY(controller.plugIn());
        QSerialPort otherProgram;
        otherProgram.setPortName(controller.path());
        QVERIFY(otherProgram.open(QIODevice::ReadWrite));

        Tool tool(PortMap({controller.path()}));
        tool.start();
        QCOMPARE(tool.link().state(), SerialLink::State::InUse);
        QCOMPARE(tool.ui().connection.lblUSB->text(), QStringLiteral("USB Port: In Use (ttyHELD)"));
        QVERIFY(tool.ui().connection.lblUSB->toolTip().contains(QLatin1String("Close the other program")));
        QCOMPARE(tool.ui().connection.lblConnect->text(), QStringLiteral("Not Connected"));
        QCOMPARE(controller.received(), QByteArray());

        otherProgram.close();
        QTRY_COMPARE_WITH_TIMEOUT(tool.link().state(), SerialLink::State::Connected, 3000);
        QCOMPARE(tool.ui().connection.lblUSB->text(), QStringLiteral("USB Port: 1 (ttyHELD)"));
        tool.port.close();
    }

    // The trace holds the port's errors in the system's own words.
    void portErrorsAreTracedInTheSystemsWords()
    {
        TerminalDevice controller(dir.filePath(QStringLiteral("ttyTRACED")));
        controller.identifies = true;
        QVERIFY(controller.plugIn());
        QSerialPort otherProgram;
        otherProgram.setPortName(controller.path());
        QVERIFY(otherProgram.open(QIODevice::ReadWrite));

        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link=true"));
        const QtMessageHandler previous = qInstallMessageHandler(captureTrace);
        traced.clear();
        {
            Tool tool(PortMap({controller.path()}));
            tool.start();
            otherProgram.close();
            QTRY_COMPARE_WITH_TIMEOUT(tool.link().state(), SerialLink::State::Connected, 3000);
            controller.unplug();
            QTRY_COMPARE_WITH_TIMEOUT(tool.link().state(), SerialLink::State::Lost, 3000);
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        const QString all = traced.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("cannot open %1: ").arg(controller.path()))
                     && all.contains(QLatin1String("(PermissionError)")),
                 qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("port error ")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("connection in use ttyTRACED")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("connection lost 1 (ttyTRACED)")), qPrintable(all));
    }
};

QTEST_MAIN(tst_E2eSearch)
#include "tst_e2e_search.moc"
