// velmora: the service tool. "velmora --help" lists the options.
#include "Version.h"
#include "app/AppIcon.h"
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/WindowSystem.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "platform/LinkTrace.h"
#include "platform/QtDialogs.h"
#include "platform/SerialPortControl.h"
#include "platform/WindowPlacement.h"
#include "recording/JournalFile.h"

#include <QDate>
#include <cstdio>

namespace {

// Turns argv into Qt strings in the local 8-bit encoding, with the program name kept as the first
// entry.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // Options are read before a display is needed, so that --help, --version
    // and mistakes are answered on any terminal.
    const StartOptions options = commandline::parse(argumentsOf(argc, argv));
    if (options.action != StartOptions::Action::Run) {
        // The console application exists only while the answer is given, and the answer's result
        // becomes the exit status.
        QCoreApplication console(argc, argv);
        return commandline::answer(options);
    }
    // A start-up problem goes to stderr and ends the run with status 1 before any window exists.
    if (const QString problem = startup::problem(options); !problem.isEmpty()) {
        std::fprintf(stderr, "velmora: %s\n", qPrintable(problem));
        return 1;
    }

    // The trace starts before the window, so that it holds the search at start-up.
    if (QString error; !options.traceFile.isEmpty() && !linktrace::writeTo(options.traceFile, &error)) {
        std::fprintf(stderr, "velmora: %s: %s\n", qPrintable(options.traceFile), qPrintable(error));
        return 1;
    }
    // The first trace line holds the version and today's ISO date.
    LINK_TRACE << "velmora " VELMORA_VERSION " " << QDate::currentDate().toString(Qt::ISODate);

    // Declared first, the application is destroyed last, after the port, data and window declared
    // below it.
    const std::unique_ptr<QApplication> app = openWindowSystem(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setWindowIcon(appIcon());

    const std::unique_ptr<SerialPortControl> port = startup::serialPort(options);
    modMain data;
    QtDialogs dialogs;
    frmMain window(data, *port, dialogs);
    // The journal folder is set before Form_Load, and journals left behind are offered only once
    // the window is placed and shown.
    window.setJournalFolder(journal::stateFolder());
    window.Form_Load();
    placement::centreOnScreen(window);
    window.show();
    window.OfferJournalsLeftBehind();
    // A report named at start is opened once the window is up, and if it cannot be read the run
    // still ends with status 1.
    if (!options.reportFile.isEmpty() && !window.OpenReport(options.reportFile)) {
        std::fprintf(stderr, "velmora: %s: cannot be read any more\n", qPrintable(options.reportFile));
        return 1;
    }
    return app->exec();
}
