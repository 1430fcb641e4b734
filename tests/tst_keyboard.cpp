// The keyboard: where the focus starts, the order Tab walks, and what Enter
// and Esc do in the main window, the parameter list, message boxes and the
// report window.
#include "HistoryFixture.h"
#include "MainWindowFixture.h"
#include "SampleParameters.h"
#include "params/frmParameters.h"
#include "platform/QtDialogs.h"
#include "recording/RecordFile.h"
#include "recording/frmHistory.h"
#include "service/SerialNumber.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The main window's controls in the order they read: upper part left to
// right, then the lower frames row by row, then "Scan".
QList<QWidget *> readingOrder(const MainControls &ui)
{
    QList<QWidget *> order{ui.values.txtSP,       ui.values.txtPV,           ui.values.txtER,
                           ui.values.txtLV,       ui.trend.cmdRecord,        ui.trend.cmdPause,
                           ui.panel.cmdCalibrate, ui.panel.cmdRemoteControl, ui.panel.cmdParameters,
                           ui.panel.cmdSetup,     ui.panel.cmdMonitor,       ui.panel.cmdReport,
                           ui.panel.cmdValveTest, ui.panel.cmdServiceReport};
    // The ten calibration buttons go evens first, then odds: indices 0, 2, 4, 6, 8 make one row
    // and 1, 3, 5, 7, 9 the next, so the array order is not the order they read in.
    for (const int i : {0, 2, 4, 6, 8, 1, 3, 5, 7, 9})
        order << ui.calibration.cmdCalib[size_t(i)];
    order << ui.calibration.cmdCalibOut[0] << ui.calibration.cmdCalibOut[1] << ui.setup.txtSetup
          << ui.setup.cmdSetupSend << ui.setup.cmdCancelSetup << ui.dial.txtRSP << ui.dial.cmdUp << ui.dial.cmdDown
          << ui.connection.cmdRun;
    return order;
}

bool takesTabFocus(const QWidget *widget)
{
    // A control counts only if its policy includes Tab focus, it would show when its window shows,
    // and it is enabled. Checking visibility against the window lets this work before the window
    // is on screen, and it drops controls in hidden or disabled frames.
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(widget->window()) && widget->isEnabled();
}

} // namespace

// Each slot builds its own fixture and window, so no focus or dialog state carries from one test
// to the next.
class tst_Keyboard : public QObject
{
    Q_OBJECT

    static void activate(QWidget &window)
    {
        window.show();
        window.activateWindow();
        // QApplication::focusWidget and the simulated keys follow this window only once it is
        // active. Waiting here keeps later checks from running before the window manager has given
        // it focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private slots:
    void focusStartsOnScan()
    {
        MainWindowFixture f;
        f.startWithDevice();
        activate(*f.window);
        QCOMPARE(QApplication::focusWidget(), f.ui().connection.cmdRun);
    }

    void tabWalksTheWindowAsItReads()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // The calibration buttons take part once calibration is on.
        f.ui().calibration.FrameCalib->setEnabled(true);
        activate(*f.window);

        // The order lists every control, reachable or not. The expected walk keeps only those that
        // takeTabFocus accepts.
        const QList<QWidget *> order = readingOrder(f.ui());
        QList<QWidget *> expected;
        for (QWidget *widget : order)
            if (takesTabFocus(widget))
                expected << widget;
        // From "Scan", the last control, Tab starts over at the top and comes back.
        QCOMPARE(QApplication::focusWidget(), f.ui().connection.cmdRun);
        QList<QWidget *> walked;
        // One Tab per reachable control: with 20 of them, 20 presses from Scan run through all the
        // others and end back on Scan, since Scan is last in the order.
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        // Comparing the whole list shows the first step that went wrong, not just where the walk
        // ended.
        QCOMPARE(walked, expected);

        // Every control the keyboard can reach is in that order, once.
        for (QWidget *widget : f.window->findChildren<QWidget *>())
            if (widget->focusPolicy() & Qt::TabFocus)
                QVERIFY2(order.count(widget) == 1, qPrintable(widget->accessibleName() + widget->objectName()));
    }

    void enterPressesTheFocusedButton()
    {
        MainWindowFixture f;
        f.startWithDevice();
        activate(*f.window);
        // Return and keypad Enter are separate keys in Qt, so each is pressed once and each
        // toggles the button between Scan and Stop.
        QTest::keyClick(f.ui().connection.cmdRun, Qt::Key_Return);
        QCOMPARE(f.ui().connection.cmdRun->text(), QStringLiteral("Stop"));
        QTest::keyClick(f.ui().connection.cmdRun, Qt::Key_Enter);
        QCOMPARE(f.ui().connection.cmdRun->text(), QStringLiteral("Scan"));
    }

    void enterInTheNewSerialNumberWrites()
    {
        MainWindowFixture f;
        f.startWithDevice();
        // Setup first asks for a code. The queued answer is what the scripted dialogs give that
        // prompt, which lets the setup frame open.
        f.dialogs.inputAnswers.enqueue(QStringLiteral("8261"));
        f.ui().panel.cmdSetup->click();
        QVERIFY(f.ui().setup.FrameSetup->isVisible());
        activate(*f.window);
        // Scripts the controller's "OK" to the serial-number command, so the write completes and
        // the information message follows.
        f.port.answer(service::serialNumberCommand(QStringLiteral("A001")).toLatin1(), "OK\r");
        f.ui().setup.txtSetup->setText(QStringLiteral("A001"));
        f.ui().setup.txtSetup->setFocus();
        QTest::keyClick(f.ui().setup.txtSetup, Qt::Key_Return);
        QCOMPARE(f.port.commands(), QList<QByteArray>{service::serialNumberCommand(QStringLiteral("A001")).toLatin1()});
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Information);
    }

    void enterInTheParameterList_data()
    {
        // Each row gives the widget that gets focus, whether Enter performed Modify, and how many
        // file-open dialogs it showed.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("fileDialogs");
        QTest::newRow("in a box: Modify") << "txtPara0" << true << 0;
        QTest::newRow("in the password: Modify") << "txtPassWord" << true << 0;
        QTest::newRow("on Cancel: Cancel") << "cmdCancel" << false << 0;
        QTest::newRow("on Load: Load") << "cmdLoad" << false << 1;
    }
    void enterInTheParameterList()
    {
        QFETCH(QString, focus);
        QFETCH(bool, modified);
        QFETCH(int, fileDialogs);
        modMain data;
        data.ParameterSet = sampleParameterSet();
        ScriptedDialogs dialogs;
        frmParameters form(data, dialogs);
        // A Modify that changes nothing sends nothing: one setting changes,
        // and its write is confirmed.
        form.txtPara[1]->setText(QStringLiteral("2.0"));
        dialogs.questionAnswers.enqueue(0);
        activate(form);
        // The rows hold names rather than widgets because the form does not exist yet when the
        // data is added. at() throws on a name missing from the map, so a mistyped row fails at
        // once.
        const std::map<QString, QWidget *> targets{{QStringLiteral("txtPara0"), form.txtPara[0]},
                                                   {QStringLiteral("txtPassWord"), form.txtPassWord},
                                                   {QStringLiteral("cmdCancel"), form.cmdCancel},
                                                   {QStringLiteral("cmdLoad"), form.cmdLoad}};
        QWidget *target = targets.at(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(data.UploadRequested, modified);
        QCOMPARE(data.PendingUpload.startsWith(QLatin1String("*P1")), modified);
        // The form stays open only on the Load row. Modify and Cancel both close it.
        QCOMPARE(form.isVisible(), !modified && fileDialogs == 1);
        QCOMPARE(dialogs.openDialogsShown, fileDialogs);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void enterDismissesAMessageBoxWithOk()
    {
        QtDialogs dialogs;
        QWidget owner;
        owner.show();
        dialogs.setOwner(&owner);
        bool pressed = false;
        // A zero-delay timer fires inside the modal loop that messageBox runs, because messageBox
        // does not return until the box closes.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            // The test depends on Ok being the default button; otherwise Return would not close
            // the box.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
            QVERIFY(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box, Qt::Key_Return);
            pressed = true;
        });
        // Should Enter not close it, the test ends instead of hanging.
        QTimer::singleShot(5000, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        // Blocks until the box is closed, either by the Return above or by the 5-second fallback.
        dialogs.messageBox(QStringLiteral("Calibration done"), QStringLiteral("Calibration"), MessageIcon::Information);
        QVERIFY(pressed);
        // No modal box may remain after Return.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void escClosesTheReport()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.rec"));
        // Twenty equal samples give the report something to open.
        QVERIFY(recordfile::write(path, std::vector<RecordSample>(20, RecordSample{50.0f, 40.0f})));
        MainWindowFixture f;
        f.startWithoutDevice();
        QVERIFY(f.window->OpenReport(path));
        // A QPointer turns null when the report is deleted, so the later check sees it discarded,
        // not just hidden.
        QPointer<frmHistory> report = f.window->findChild<frmHistory *>();
        QVERIFY(report);
        QVERIFY(QTest::qWaitForWindowActive(report));
        // Esc goes to a button inside the report, not to the report itself, so it must close the
        // window wherever focus sits.
        QTest::keyClick(HistoryFixture::ui(*report).cmdTravelUp, Qt::Key_Escape);
        QTRY_VERIFY(!report); // closed and discarded
        QVERIFY(f.window->isVisible());
    }
};

// QTEST_MAIN creates the QApplication that every widget and key event here needs.
QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
