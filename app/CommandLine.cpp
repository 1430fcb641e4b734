/*
 * Turns the program's arguments into a StartOptions and, for the outcomes that end the run early,
 * prints the answer and picks the exit status. A fresh Parser holds Qt's parser with its six
 * options. parse checks help and version first, then rejects positional arguments, options that
 * are repeated or blank, and --simulate combined with --port. answer is meant to be called on
 * parse's result: help or version goes to standard output, a usage error with the help text goes
 * to standard error, and Run prints nothing.
 */
#include "app/CommandLine.h"

#include "Version.h"

#include <QCommandLineParser>
#include <cstdio>

namespace {

// Keeps the parser and its options together so that parse and helpText describe the same options.
// Each use builds a new Parser, so no parse state carries over from one call to the next.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show these options and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption simulate{QStringLiteral("simulate"),
                                QStringLiteral("Talk to the built-in simulated actuator instead of the serial ports.")};
    // The third argument names a value, which makes this a value option: the parser wants a value
    // after --port, and the help text shows the value as <device>.
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Probe only this serial device, e.g. /dev/ttyUSB1, a /dev/serial/by-id/ "
                                           "link or the pseudo-terminal velmora-sim prints."),
                            QStringLiteral("device")};
    QCommandLineOption report{QStringLiteral("report"),
                              QStringLiteral("Open the report window on this record file at start. Without --port "
                                             "or --simulate no serial port is probed."),
                              QStringLiteral("file")};

    QCommandLineOption trace{QStringLiteral("trace"),
                             QStringLiteral("Write every line sent to and received from the controller, with time "
                                            "stamps, the port's errors and the connection's changes to this file."),
                             QStringLiteral("file")};

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Service tool for the field controller of an electro-hydraulic valve actuator."));
        // addOptions stores its own copies, yet isSet and values are later asked with these
        // members. This works because the parser looks options up by their names.
        parser.addOptions({help, version, simulate, port, report, trace});
    }
};

// The single value of a value option; empty when it is not given.
bool singleValue(const QCommandLineParser &parser, const QCommandLineOption &option, QString &value, QString &error)
{
    // values returns every occurrence, so "--port a --port b" yields two entries and fails below
    // instead of one silently winning.
    const QStringList values = parser.values(option);
    // The last name of the option, which for these value options is their only one, e.g. "--port".
    const QString name = QStringLiteral("--") + option.names().constLast();
    if (values.size() > 1) {
        error = name + QStringLiteral(" can be given only once.");
        return false;
    }
    // A value of only spaces, as in --report " ", counts as missing, with the message "--report
    // needs a file.".
    if (values.size() == 1 && values.front().trimmed().isEmpty()) {
        error = name + QStringLiteral(" needs a ") + option.valueName() + QLatin1Char('.');
        return false;
    }
    // value(0) yields an empty string when the option was absent, and StartOptions reads an empty
    // field as "not given".
    value = values.value(0);
    return true;
}

// Only the action and the message are set; every other field keeps its default, so no half-read
// values reach the caller.
StartOptions usageError(const QString &error)
{
    StartOptions options;
    options.action = StartOptions::Action::UsageError;
    options.error = error;
    return options;
}

} // namespace

namespace commandline {

StartOptions parse(const QStringList &arguments)
{
    Parser p;
    // Fails on unknown options and on a value option with no value; errorText holds Qt's own
    // wording.
    if (!p.parser.parse(arguments))
        return usageError(p.parser.errorText());
    StartOptions options;
    // Help and version are checked before positional arguments and option values, so "--help
    // extra" still shows the help.
    if (p.parser.isSet(p.help)) {
        options.action = StartOptions::Action::ShowHelp;
        return options;
    }
    if (p.parser.isSet(p.version)) {
        options.action = StartOptions::Action::ShowVersion;
        return options;
    }
    if (!p.parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("Unexpected argument '%1'.").arg(p.parser.positionalArguments().front()));
    QString error;
    // The || chain stops at the first bad option, so error holds only that option's message.
    if (!singleValue(p.parser, p.port, options.port, error)
        || !singleValue(p.parser, p.report, options.reportFile, error)
        || !singleValue(p.parser, p.trace, options.traceFile, error))
        return usageError(error);
    options.simulate = p.parser.isSet(p.simulate);
    // Checked after the values are read, so a blank --port reports its own message rather than
    // this one.
    if (options.simulate && !options.port.isEmpty())
        return usageError(QStringLiteral("--simulate and --port cannot be used together."));
    return options;
}

QString helpText()
{
    // Qt's helpText names the program from the application object, which is why the header says
    // one must exist.
    return Parser().parser.helpText();
}

QString versionText()
{
    return QStringLiteral("velmora " VELMORA_VERSION);
}

int answer(const StartOptions &options)
{
    switch (options.action) {
    case StartOptions::Action::ShowHelp:
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    case StartOptions::Action::ShowVersion:
        std::fputs(qPrintable(versionText() + QLatin1Char('\n')), stdout);
        return 0;
    case StartOptions::Action::UsageError:
        // The error line, a blank line, then the full help; status 2 is the usual shell status for
        // a usage error.
        std::fputs(qPrintable(QStringLiteral("velmora: ") + options.error + QStringLiteral("\n\n") + helpText()),
                   stderr);
        return 2;
    case StartOptions::Action::Run:
        break;
    }
    // Run falls through to here with status 0, and the caller goes on to start the program.
    return 0;
}

} // namespace commandline
