/*
 * Starts the QApplication while holding back Qt's log messages, so that a failure to reach any
 * window system ends the program with one plain reason instead of Qt's abort. Messages logged
 * during construction are kept in held and are replayed through the previous handler once
 * construction succeeds. A fatal message instead prints a reason drawn from the environment and
 * exits with status 1.
 */
#include "app/WindowSystem.h"

#include <QList>
#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QList<HeldMessage> held;

QString noWindowSystem()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return QStringLiteral("cannot open a window: the window system \"%1\" (QT_QPA_PLATFORM) could not be started")
            .arg(QString::fromLocal8Bit(platform));
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    // With neither variable set, no display was named at all. When both are set, the next message
    // names DISPLAY.
    if (display.isEmpty() && wayland.isEmpty())
        return QStringLiteral(
            "cannot open a window: no display (DISPLAY is not set); --help and --version work without one");
    return QStringLiteral("cannot open a window: the display \"%1\" cannot be reached")
        .arg(QString::fromLocal8Bit(display.isEmpty() ? wayland : display));
}

void holdWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Qt gives up here; it would abort right after this returns.
        std::fprintf(stderr, "velmora: %s\n", qPrintable(noWindowSystem()));
        // _Exit ends the process at once, without atexit handlers or destructors, so Qt never gets
        // to its own abort.
        std::_Exit(1);
    }
    held.append({type, QByteArray(context.category), text});
}

} // namespace

std::unique_ptr<QApplication> openWindowSystem(int &argc, char **argv)
{
    // Installed before QApplication's constructor, where the platform plugin is loaded and may log
    // or fail.
    const QtMessageHandler previous = qInstallMessageHandler(holdWhileStarting);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    // exchange leaves held empty. The replay goes through qt_message_output to the handler
    // restored just above, keeping each message's type and category.
    for (const HeldMessage &message : std::exchange(held, {})) {
        // Only the category survives. File, line and function were not stored, so the replayed
        // messages carry no source position.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    return app;
}
