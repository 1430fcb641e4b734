// Screenshots for the README's service visit: the real windows on the built-in
// simulated actuator, driven through the same handlers the buttons call, each
// window grabbed as the engineer sees it. Modal windows are grabbed while they
// are open and then answered as an engineer would.
//
//   velmora-visit-screenshot FOLDER
//
// writes FOLDER/visit-*.png.
#include "app/AppIcon.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "platform/QtDialogs.h"
#include "sim/SimulatedSerialPort.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

QString folder;

// Runs the event loop for `ms` milliseconds: the timers, polls and replies go on.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget *widget, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    if (!widget || !widget->grab().save(path)) {
        std::fprintf(stderr, "velmora-visit-screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

// After `ms`, grabs the modal window then open (unless `name` is empty) and
// answers it: OK (or the default button) when `accept`, else Cancel.
void answerModal(int ms, const QString &name, bool accept)
{
    QTimer::singleShot(ms, [name, accept] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            std::fprintf(stderr, "velmora-visit-screenshot: no window open for %s\n", qPrintable(name));
            return;
        }
        if (!name.isEmpty())
            save(modal, name);
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && accept && box->defaultButton()) {
            box->defaultButton()->click();
            return;
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            accept ? dialog->accept() : dialog->reject();
        else
            modal->close();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(appIcon());
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-visit-screenshot FOLDER\n");
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);

    SimulatedSerialPort port;
    modMain data;
    QtDialogs dialogs;
    frmMain window(data, port, dialogs);
    window.Form_Load();
    window.resize(1010, 640);
    window.show();
    wait(300);
    if (!window.link().isConnected()) {
        std::fprintf(stderr, "velmora-visit-screenshot: the simulated actuator was not found\n");
        return 1;
    }

    // Scanning: the trend fills while the built-in signal steps.
    window.cmdRun_Click();
    wait(40000);
    save(&window, QStringLiteral("visit-scan.png"));
    window.cmdRun_Click();

    // The parameter list as read from the controller; a changed field, and the
    // question Modify asks before anything is written (cancelled).
    QTimer::singleShot(1200, [] {
        QWidget *parameters = QApplication::activeModalWidget();
        if (!parameters)
            return;
        save(parameters, QStringLiteral("visit-parameters.png"));
        const QList<QLineEdit *> boxes = parameters->findChildren<QLineEdit *>();
        if (!boxes.isEmpty())
            boxes.first()->setText(QStringLiteral("6.0"));
        answerModal(700, QStringLiteral("visit-parameters-confirm.png"), false);
        for (QPushButton *button : parameters->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Modify")) {
                button->click();
                break;
            }
        }
        if (auto *dialog = qobject_cast<QDialog *>(parameters))
            dialog->reject();
    });
    window.cmdParameters_Click();

    // Calibration mode: the calibration frame is usable.
    window.cmdCalibrate_Click();
    wait(300);
    save(&window, QStringLiteral("visit-calibrate.png"));
    window.cmdCalibrate_Click();

    // Remote control, taken over where the valve stands: PV is fresh when it
    // starts within a second of monitoring.
    // The built-in signal has gone to 100 %, back to 0 and up to 50 % by now:
    // the valve stands at 50 %.
    window.cmdMonitor_Click();
    wait(67000);
    window.cmdMonitor_Click();
    answerModal(900, QString(), true); // "Remote Control Mode ON"
    window.cmdRemoteControl_Click();
    wait(1500);
    save(&window, QStringLiteral("visit-remote.png"));
    answerModal(900, QString(), true); // "Remote Control Mode OFF"
    window.cmdRemoteControl_Click();

    // The service report's dialog.
    answerModal(800, QStringLiteral("visit-service-report.png"), false);
    window.cmdServiceReport_Click();
    return 0;
}
