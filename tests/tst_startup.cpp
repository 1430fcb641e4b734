// What velmora starts on: the checks of --port and --report, the serial-port
// control each choice gives, and the two ways to start without scanning all
// ports: a device given by path (here a velmora-sim started by hand, also
// through a link) and a record file with no device at all.
#include "BuiltPrograms.h"
#include "HistoryFixture.h"
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "TestHelpers.h"
#include "app/Startup.h"
#include "app/modMain.h"
#include "platform/PortMap.h"
#include "platform/SerialPortControl.h"
#include "recording/RecordFile.h"
#include "recording/frmHistory.h"
#include "sim/SimulatedSerialPort.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

StartOptions withPort(const QString &port)
{
    StartOptions options;
    options.port = port;
    return options;
}

StartOptions withReport(const QString &file)
{
    StartOptions options;
    options.reportFile = file;
    return options;
}

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Writes a fixture file into dir; any failure to write stops the whole run through qFatal.
    QString file(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void problem_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("problem");
        const QString none;
        // A sample count of 2 followed by two lines, while truncated announces 3 samples and holds
        // only one.
        const QString good = file(QStringLiteral("good.rec"), "2\r\n1,2\r\n3,4\r\n");
        const QString truncated = file(QStringLiteral("short.rec"), "3\r\n1,2\r\n");
        // clang-format off
        QTest::newRow("nothing given") << none << none << none;
        // An empty problem means the options are accepted.
        QTest::newRow("a device that exists") << "/dev/null" << none << none;
        QTest::newRow("a device that does not") << "/dev/ttyUSB99x" << none << "/dev/ttyUSB99x: no such device";
        QTest::newRow("a record file") << none << good << none;
        QTest::newRow("a missing file") << none << dir.filePath("gone.rec") << dir.filePath("gone.rec") + ": no such file";
        QTest::newRow("a folder") << none << dir.path() << dir.path() + ": is a folder, not a record file";
        QTest::newRow("a file the reader refuses")
            << none << truncated
            << truncated + ": not a record file (a sample count, then one \"SP,PV\" line per sample)";
        // With both a missing device and an unreadable report file, only the device is reported,
        // so the port is checked first.
        QTest::newRow("a missing device comes first") << "/dev/ttyUSB99x" << truncated
                                                      << "/dev/ttyUSB99x: no such device";
        // clang-format on
    }
    void problem()
    {
        QFETCH(QString, port);
        QFETCH(QString, report);
        QFETCH(QString, problem);
        StartOptions options;
        options.port = port;
        options.reportFile = report;
        QCOMPARE(startup::problem(options), problem);
    }

    // The label is "1 (" plus a name, and the examples show how the name is chosen: for
    // /dev/ttyACM0 and /dev/pts/3 the path after "/dev/" is kept, pts/3 with its folder; for the
    // by-id and by-path links and a path outside /dev, only the last path component.
    void deviceNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        // clang-format off
        QTest::newRow("USB CDC") << "/dev/ttyACM0" << "1 (ttyACM0)";
        QTest::newRow("pseudo-terminal") << "/dev/pts/3" << "1 (pts/3)";
        QTest::newRow("by-id link") << "/dev/serial/by-id/usb-FTDI_FT232R_A10K-if00-port0"
                                    << "1 (usb-FTDI_FT232R_A10K-if00-port0)";
        QTest::newRow("by-path link") << "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"
                                      << "1 (pci-0000:00:14.0-usb-0:2:1.0-port0)";
        QTest::newRow("a link elsewhere") << "/home/eng/actuator" << "1 (actuator)";
        // clang-format on
    }
    void deviceNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, label);
        const std::unique_ptr<SerialPortControl> port = startup::serialPort(withPort(path));
        QCOMPARE(port->portLabel(1), label);
        // Discovery has exactly one port to try.
        QCOMPARE(PortMap::forDevice(path).count(), 1);
        QCOMPARE(PortMap::forDevice(path).devicePath(1), path);
    }

    void simulateUsesTheSimulatedActuator()
    {
        StartOptions options;
        options.simulate = true;
        // qobject_cast returns null when the control is of another class, so the check fails.
        QVERIFY(qobject_cast<SimulatedSerialPort *>(startup::serialPort(options).get()));
    }

    void portFindsAControllerStartedByHand_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the pseudo-terminal") << false;
        QTest::newRow("a link to it") << true;
    }
    // Runs the built velmora-sim and reads the pseudo-terminal path from the first line it prints,
    // waiting up to 10 s.
    void portFindsAControllerStartedByHand()
    {
        QFETCH(bool, throughLink);
        QProcess sim;
        sim.start(built::program(QStringLiteral("velmora-sim")), QStringList{});
        QVERIFY(sim.waitForStarted());
        QVERIFY(sim.waitForReadyRead(10000));
        const QString terminal = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY2(terminal.startsWith(QLatin1String("/dev/pts/")), qPrintable(terminal));
        QString device = terminal;
        if (throughLink) {
            device = dir.filePath(QStringLiteral("actuator"));
            // Removes the link left by an earlier row, since QFile::link does not overwrite an
            // existing file.
            QFile::remove(device);
            QVERIFY(QFile::link(terminal, device));
        }

        const StartOptions options = withPort(device);
        QCOMPARE(startup::problem(options), QString());
        const std::unique_ptr<SerialPortControl> port = startup::serialPort(options);
        modMain data;
        ScriptedDialogs dialogs;
        {
            frmMain window(data, *port, dialogs);
            const MainControls &ui = MainWindowFixture::ui(window);
            window.Form_Load();
            // mid(5) drops "/dev/", so "/dev/pts/4" is expected as "pts/4"; through the link, the
            // link's own name is shown.
            const QString name = throughLink ? QStringLiteral("actuator") : terminal.mid(5);
            QCOMPARE(ui.connection.lblUSB->text(), QStringLiteral("USB Port: 1 (%1)").arg(name));
            QCOMPARE(ui.connection.lblConnect->text(), QStringLiteral("Connected"));
            QCOMPARE(ui.details.lblModel->text(), QStringLiteral("Model No. DMK0-0042"));
            QCOMPARE(ui.details.lblSerial->text(), QStringLiteral("Serial No. S123"));
            QCOMPARE(ui.details.lblVersion->text(), QStringLiteral("Version V4.1"));
            QVERIFY(ui.connection.cmdRun->isEnabled());
        }
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }

    void reportNeedsNoDevice()
    {
        std::vector<RecordSample> samples;
        // 1234 samples: SP runs 0..99 again and again, and PV stays 5 below it.
        for (int i = 0; i < 1234; ++i)
            samples.push_back({float(i % 100), float(i % 100) - 5.0f});
        // A file name with spaces checks that the report path is used as given.
        const QString path = dir.filePath(QStringLiteral("valve 7 run.rec"));
        QVERIFY(recordfile::write(path, samples));

        const StartOptions options = withReport(path);
        QCOMPARE(startup::problem(options), QString());
        const std::unique_ptr<SerialPortControl> port = startup::serialPort(options);
        modMain data;
        ScriptedDialogs dialogs;
        frmMain window(data, *port, dialogs);
        const MainControls &ui = MainWindowFixture::ui(window);
        window.Form_Load();
        // There is no port to try.
        port->setCommPort(1);
        QVERIFY(!port->open());
        window.show();
        // With no port able to open, the window shows "Not Found" and disables Run.
        QCOMPARE(ui.connection.lblUSB->text(), QStringLiteral("USB Port: Not Found"));
        QVERIFY(!ui.connection.cmdRun->isEnabled());
        QVERIFY(MainWindowFixture::onlyReportUsable(ui));

        // The report window is created as a child of the main window, so findChild finds it.
        QVERIFY(window.OpenReport(path));
        auto *report = window.findChild<frmHistory *>();
        QVERIFY(report);
        QVERIFY(report->isVisible());
        // The 1234 samples written above must all be read back.
        QCOMPARE(HistoryFixture::ui(*report).lblPoints->text(), QStringLiteral("1234"));
        QCOMPARE(report->windowTitle(), QStringLiteral("Report - valve 7 run.rec"));
        QCOMPARE(data.ReportCount, 1234);

        // Closed, the report can be opened again with the Report button.
        report->close();
        // The closed report window does not disappear at once, so the check is retried until it
        // has gone.
        QTRY_VERIFY(!window.findChild<frmHistory *>());
        QVERIFY(MainWindowFixture::onlyReportUsable(ui));
        // Queued as the answer of the file dialog that the Report button opens.
        dialogs.openAnswers.enqueue(path);
        click(ui.panel.cmdReport);
        QVERIFY(window.findChild<frmHistory *>());
        QVERIFY(window.findChild<frmHistory *>()->isVisible());
    }
};

// QTEST_MAIN creates the QApplication that the windows need.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
