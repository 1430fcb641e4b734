// Pictures of the valve-test window in use: the real main window on the
// built-in simulated actuator (as "velmora --simulate" starts it), "Valve
// Test" pressed, and the window grabbed before a "Step response" run, during
// it and after it.
//
//   valve-test-screenshot FOLDER [SECONDS]
//
// writes FOLDER/screenshot-valve-test-before.png, -during.png (SECONDS into
// the run, default 40) and -after.png.
#include "app/AppIcon.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "diagnostics/frmValveTest.h"
#include "platform/QtDialogs.h"
#include "sim/SimulatedSerialPort.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget *window, const QString &path)
{
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "valve-test-screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(appIcon());
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: valve-test-screenshot FOLDER [SECONDS]\n");
        return 2;
    }
    const QDir folder(args.at(1));
    const int duringMs = int((args.size() > 2 ? args.at(2).toDouble() : 40.0) * 1000);

    SimulatedSerialPort port;
    modMain data;
    QtDialogs dialogs;
    frmMain window(data, port, dialogs);
    window.Form_Load();
    window.show();
    wait(300);
    window.cmdValveTest_Click();
    frmValveTest *test = window.valveTestWindow();
    if (!test) {
        std::fprintf(stderr, "valve-test-screenshot: no controller found\n");
        return 1;
    }
    test->setConfirm([](const QString &, const QString &) { return true; });
    wait(300);
    if (!save(test, folder.filePath(QStringLiteral("screenshot-valve-test-before.png"))))
        return 1;
    test->cmdStart_Click();
    wait(duringMs);
    if (!save(test, folder.filePath(QStringLiteral("screenshot-valve-test-during.png"))))
        return 1;
    while (test->running())
        wait(200);
    wait(300);
    return save(test, folder.filePath(QStringLiteral("screenshot-valve-test-after.png"))) ? 0 : 1;
}
