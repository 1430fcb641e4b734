// The command line: how arguments are read, and what the built programs
// answer, with their exit status, on a terminal without a display.
#include "BuiltPrograms.h"
#include "Version.h"
#include "app/CommandLine.h"
#include "recording/RecordFile.h"

#include <QTemporaryDir>
#include <QtTest>

using Action = StartOptions::Action;

// Checks commandline::parse on argument lists directly. It then runs the built velmora and
// velmora-sim programs and checks their exit status and what they print.
class tst_CommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // goodRecord holds three samples written by recordfile::write, and badRecord holds plain text,
    // so --report is tried on both kinds of file.
    QString goodRecord;
    QString badRecord;

private slots:
    // program_data reads goodRecord, badRecord and dir. It relies on QTest running initTestCase
    // before any data function.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        goodRecord = dir.filePath(QStringLiteral("run.rec"));
        QVERIFY(recordfile::write(goodRecord, std::vector<RecordSample>(3, RecordSample{1.0f, 2.0f})));
        badRecord = dir.filePath(QStringLiteral("notes.txt"));
        QFile bad(badRecord);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The file is closed when bad leaves scope at the end of this function, so its text is on
        // disk before a child program reads it.
        bad.write("these are not samples\n");
    }

    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("error");

        // This is a null string, so a row expects port, report and error to be empty unless it
        // gives them.
        const QString none;
        // clang-format off
        QTest::newRow("no options") << QStringList{} << Action::Run << false << none << none << none;
        // --simulate alone leaves port empty, which is what lets it pass. Combined with --port it
        // is a usage error (row below).
        QTest::newRow("--simulate") << QStringList{"--simulate"} << Action::Run << true << none << none << none;
        QTest::newRow("--port DEVICE") << QStringList{"--port", "/dev/pts/3"} << Action::Run << false << "/dev/pts/3"
                                       << none << none;
        QTest::newRow("--port=DEVICE") << QStringList{"--port=/dev/serial/by-id/usb-X-if00"} << Action::Run << false
                                       << "/dev/serial/by-id/usb-X-if00" << none << none;
        QTest::newRow("--report FILE") << QStringList{"--report", "a b.rec"} << Action::Run << false << none
                                       << "a b.rec" << none;
        QTest::newRow("--report with --simulate")
            << QStringList{"--simulate", "--report", "x.rec"} << Action::Run << true << none << "x.rec" << none;
        QTest::newRow("--trace FILE") << QStringList{"--simulate", "--trace", "link.trace"} << Action::Run << true
                                      << none << none << none;
        // A repeated --trace is refused like a repeated --port, not resolved by taking the last
        // value.
        QTest::newRow("--trace twice") << QStringList{"--trace", "a", "--trace", "b"} << Action::UsageError << false
                                       << none << none << "--trace can be given only once.";
        QTest::newRow("--trace without a file") << QStringList{"--trace"} << Action::UsageError << false << none
                                                << none << "Missing value after '--trace'.";
        QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp << false << none << none << none;
        // -h beats valid options that come before it, but not an unknown option: the "--help
        // --bogus" row is still a usage error.
        QTest::newRow("-h wins over the rest") << QStringList{"--port", "/dev/x", "-h"} << Action::ShowHelp << false
                                               << none << none << none;
        QTest::newRow("--version") << QStringList{"--version"} << Action::ShowVersion << false << none << none << none;
        QTest::newRow("-v") << QStringList{"-v"} << Action::ShowVersion << false << none << none << none;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << Action::UsageError << false << none << none
                                        << "Unknown option 'bogus'.";
        QTest::newRow("unknown option beside --help") << QStringList{"--help", "--bogus"} << Action::UsageError
                                                      << false << none << none << "Unknown option 'bogus'.";
        // "--port" with nothing after it and "--port" followed by an empty string give different
        // messages.
        QTest::newRow("--port without a device") << QStringList{"--port"} << Action::UsageError << false << none
                                                 << none << "Missing value after '--port'.";
        QTest::newRow("--port with an empty device") << QStringList{"--port", ""} << Action::UsageError << false
                                                     << none << none << "--port needs a device.";
        QTest::newRow("--port twice") << QStringList{"--port", "/dev/a", "--port", "/dev/b"} << Action::UsageError
                                      << false << none << none << "--port can be given only once.";
        QTest::newRow("--report without a file") << QStringList{"--report"} << Action::UsageError << false << none
                                                 << none << "Missing value after '--report'.";
        QTest::newRow("--simulate and --port") << QStringList{"--simulate", "--port", "/dev/ttyUSB0"}
                                               << Action::UsageError << false << none << none
                                               << "--simulate and --port cannot be used together.";
        // A bare argument is refused rather than taken as a device, even when it names one.
        QTest::newRow("an argument that is no option") << QStringList{"/dev/ttyUSB0"} << Action::UsageError << false
                                                       << none << none << "Unexpected argument '/dev/ttyUSB0'.";
        // clang-format on
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(bool, simulate);
        QFETCH(QString, port);
        QFETCH(QString, report);
        QFETCH(QString, error);
        // The program name goes first, as in argv, so the listed arguments follow it.
        const StartOptions options = commandline::parse(QStringList{"velmora"} + arguments);
        QCOMPARE(options.action, action);
        QCOMPARE(options.error, error);
        // simulate, port and report are compared only for Run rows, so error rows check just
        // action and error.
        if (action == Action::Run) {
            QCOMPARE(options.simulate, simulate);
            QCOMPARE(options.port, port);
            QCOMPARE(options.reportFile, report);
            // traceFile has no column of its own. It is expected to be the word after --trace, or
            // empty when --trace is absent. For example {"--simulate", "--trace", "link.trace"}
            // expects "link.trace".
            const qsizetype trace = arguments.indexOf(QStringLiteral("--trace"));
            QCOMPARE(options.traceFile, trace >= 0 ? arguments.value(trace + 1) : QString());
        }
    }

    // The built program, run with no display at all.
    void program_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // Each listed text need only occur somewhere in the stream. An empty list means the stream
        // must be empty.
        QTest::addColumn<QStringList>("out"); // texts standard output holds
        QTest::addColumn<QStringList>("err"); // texts standard error holds

        const QString version = QStringLiteral(VELMORA_VERSION);
        const QStringList options{"--simulate",     "--port <device>", "--report <file>",
                                  "--trace <file>", "--help",          "--version"};
        const QStringList usage = QStringList{"Usage:"} + options;
        const QStringList nothing;
        // clang-format off
        QTest::newRow("--help") << "velmora" << QStringList{"--help"} << 0 << usage << nothing;
        QTest::newRow("-h") << "velmora" << QStringList{"-h"} << 0 << usage << nothing;
        QTest::newRow("--version") << "velmora" << QStringList{"--version"} << 0
                                   << QStringList{"velmora " + version + "\n"} << nothing;
        // A usage error exits with 2, prints the error and then the usage on standard error, and
        // prints nothing on standard output.
        QTest::newRow("--bogus") << "velmora" << QStringList{"--bogus"} << 2 << nothing
                                 << QStringList{"velmora: Unknown option 'bogus'."} + usage;
        QTest::newRow("--port without a device") << "velmora" << QStringList{"--port"} << 2 << nothing
                                                 << QStringList{"Missing value after '--port'."} + usage;
        QTest::newRow("--simulate --port") << "velmora" << QStringList{"--simulate", "--port", "/dev/null"} << 2
                                           << nothing << QStringList{"cannot be used together"} + usage;
        // A failure to start exits with 1 and prints a single line on standard error, which
        // program() checks by counting newlines.
        QTest::newRow("--port to a missing device") << "velmora" << QStringList{"--port", "/dev/ttyNOSUCH7"} << 1
                                                    << nothing
                                                    << QStringList{"velmora: /dev/ttyNOSUCH7: no such device\n"};
        QTest::newRow("--report of a missing file") << "velmora" << QStringList{"--report", "/nonexistent/a.rec"} << 1
                                                    << nothing
                                                    << QStringList{"velmora: /nonexistent/a.rec: no such file\n"};
        QTest::newRow("--report of a file that is no record")
            << "velmora" << QStringList{"--report", badRecord} << 1 << nothing
            << QStringList{"velmora: " + badRecord + ": not a record file"};
        QTest::newRow("--report of a folder") << "velmora" << QStringList{"--report", dir.path()} << 1 << nothing
                                              << QStringList{"is a folder"};
        // Only the text up to the reason is required, so the reason's wording is left open by this
        // row.
        QTest::newRow("--trace to a folder that does not exist")
            << "velmora" << QStringList{"--trace", "/nonexistent/link.trace"} << 1 << nothing
            << QStringList{"velmora: /nonexistent/link.trace: "};
        // Everything is in order, but there is no display to open the window on.
        QTest::newRow("no display") << "velmora" << QStringList{} << 1 << nothing
                                    << QStringList{"velmora: cannot open a window: no display (DISPLAY is not set)"};
        // A readable report file still needs a window, so this run fails the same way as one with
        // no arguments.
        QTest::newRow("a good report, no display") << "velmora" << QStringList{"--report", goodRecord} << 1 << nothing
                                                   << QStringList{"cannot open a window"};
        QTest::newRow("velmora-sim --version") << "velmora-sim" << QStringList{"--version"} << 0
                                               << QStringList{"velmora-sim " + version + "\n"} << nothing;
        // The velmora-sim help is checked only for three of its options.
        QTest::newRow("velmora-sim --help") << "velmora-sim" << QStringList{"--help"} << 0
                                            << QStringList{"--latency", "--pieces", "--version"} << nothing;
        // clang-format on
    }
    void program()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QStringList, err);
        // If the program crashed, its standard error is shown as the failure message.
        const ProgramRun run = built::run(built::program(program), arguments);
        QVERIFY2(!run.crashed, qPrintable(run.err));
        QCOMPARE(run.exitCode, status);
        for (const QString &text : out)
            QVERIFY2(run.out.contains(text), qPrintable(run.out));
        for (const QString &text : err)
            QVERIFY2(run.err.contains(text), qPrintable(run.err));
        // An empty expectation is checked as an empty stream, so stray output fails the row.
        if (out.isEmpty())
            QCOMPARE(run.out, QString());
        if (err.isEmpty())
            QCOMPARE(run.err, QString());
        // A program that cannot start says so in one line.
        if (status == 1)
            QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }
};

// QTEST_GUILESS_MAIN gives a core application with no GUI. Only the child programs try to open a
// window.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_command_line.moc"
