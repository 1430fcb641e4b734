// The link trace (category velmora.link): off by default; on, every line
// sent and received with a time stamp to the millisecond, refused lines, and
// the changes of the connection; `velmora --trace FILE` writes it to a file.
#include "BuiltPrograms.h"
#include "MainWindowFixture.h"
#include "TestHelpers.h"
#include "Version.h"
#include "platform/LinkTrace.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList captured;

// Message handler that keeps only messages whose category is exactly "velmora.link", drops the
// rest and does not pass anything to the previous handler.
void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category pointer can be null, so it is tested before the comparison.
    if (context.category && QByteArray(context.category) == "velmora.link")
        captured << message;
}

// Each trace line must start with hours, minutes, seconds and milliseconds and then a space, for
// example "14:03:27.051 sent ..."; the ^ anchor makes the stamp lead the line.
const QRegularExpression timeStamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));

} // namespace

class tst_LinkTrace : public QObject
{
    Q_OBJECT
private slots:
    void offByDefault()
    {
        // Both levels are checked, since either one being on would let link lines through without
        // any rule.
        QVERIFY(!lcLink().isDebugEnabled());
        QVERIFY(!lcLink().isInfoEnabled());
    }

    void quotesWhatTravelled_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("a command") << QByteArray("?C\r") << "\"?C\\r\"";
        QTest::newRow("line feed, quote, backslash") << QByteArray("a\n\"\\") << "\"a\\n\\\"\\\\\"";
        // Bytes below a space and above 0x7f are written as two-digit lower-case hex escapes
        // inside the quotes.
        QTest::newRow("control and high bytes") << QByteArray("\x01\xff", 2) << "\"\\x01\\xff\"";
    }
    void quotesWhatTravelled()
    {
        QFETCH(QByteArray, bytes);
        QTEST(linktrace::quoted(bytes), "quoted");
    }

    // As QT_LOGGING_RULES="velmora.link=true" turns it on.
    void tracesLinesRefusalsAndConnectionChanges()
    {
        // The rule is set before the fixture exists, so lines from start-up onward are traced.
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link=true"));
        // The old handler is kept so it can be put back once capturing is done.
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        // The list is file-level, so earlier contents are cleared first.
        captured.clear();
        {
            // The fixture lives in its own block so it is destroyed while capture is still
            // installed.
            MainWindowFixture f;
            // The "7x5" field is what produces the refusal line expected below.
            f.port.answer("?C", "C  455,  400,   55,10\r");
            f.port.answer("?A", "A  7x5,1\r");
            f.startWithDevice();
            // The first click starts polling, 250 ms lets "?C" and "?A" go out, and the second
            // click stops it before the port is unplugged.
            click(f.ui().connection.cmdRun);
            MainWindowFixture::run(250);
            click(f.ui().connection.cmdRun);
            f.port.unplug();
            QTRY_COMPARE(f.link().state(), SerialLink::State::Lost);
        }
        qInstallMessageHandler(previous);
        // An empty rule set takes the category back to its default, which is off.
        QLoggingCategory::setFilterRules(QString());

        for (const QString &line : std::as_const(captured))
            QVERIFY2(timeStamped.match(line).hasMatch(), qPrintable(line));
        // The lines are joined so each expectation can be found as a substring, whatever the order
        // of the lines.
        const QString all = captured.join(QLatin1Char('\n'));
        for (const char *expected :
             {"sent \"?\\r\"", "received \"@V4.1DMK00042S123\\r\"", "connection connected 2 (ttyTEST1)",
              "sent \"?C\\r\"", "received \"C  455,  400,   55,10\\r\"", "sent \"?A\\r\"",
              "refused \"A  7x5,1\\r\": a level record's reading is not a 16-bit number",
              "connection lost 2 (ttyTEST1)"})
            QVERIFY2(all.contains(QLatin1String(expected)), expected);
    }

    // The trace file of a run on the simulated actuator.
    void traceOptionWritesAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("link.trace"));
        QProcess velmora;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the windowed program run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        velmora.setProcessEnvironment(environment);
        velmora.start(built::program(QStringLiteral("velmora")),
                      {QStringLiteral("--simulate"), QStringLiteral("--trace"), path});
        QVERIFY(velmora.waitForStarted());
        // Waits up to 20 s for the running program to write the connection line, then kills it,
        // since nothing more is needed from it.
        QTRY_VERIFY_WITH_TIMEOUT(fileContents(path).contains("connection connected"), 20000);
        velmora.kill();
        velmora.waitForFinished();

        // SkipEmptyParts drops the empty piece after the last newline.
        const QStringList lines = QString::fromUtf8(fileContents(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // At least the version line plus the sent, received and connected lines.
        QVERIFY(lines.size() >= 4);
        for (const QString &line : lines)
            QVERIFY2(timeStamped.match(line).hasMatch(), qPrintable(line));
        QVERIFY2(lines.front().contains(QLatin1String("velmora " VELMORA_VERSION)), qPrintable(lines.front()));
        // endsWith requires the text to finish the line, after the time stamp.
        const auto has = [&](const QString &text) {
            return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.endsWith(text); });
        };
        QVERIFY(has(QStringLiteral("sent \"?\\r\"")));
        QVERIFY(has(QStringLiteral("received \"@V4.1DMK00042S123\\r\"")));
        QVERIFY(has(QStringLiteral("connection connected 1 (simulated)")));
    }
};

QTEST_MAIN(tst_LinkTrace)
#include "tst_link_trace.moc"
