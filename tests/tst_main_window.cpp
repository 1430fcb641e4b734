// The main window as it opens: captions, colours, fonts, the enabled and
// visible states before anything is pressed, what a screen reader speaks,
// and that every button can be reached from the keyboard.
#include "MainWindowFixture.h"
#include "platform/PictureBox.h"
#include "platform/Shape.h"
#include "platform/Timer.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class tst_MainWindow : public QObject
{
    Q_OBJECT

    static QString spokenName(QWidget *widget)
    {
        // With no accessible interface the name is empty, and the check below then fails.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->text(QAccessible::Name) : QString();
    }

private slots:
    void opensWithItsDesignState()
    {
        // The fixture is not started here, so this is the window before any start-up.
        MainWindowFixture f;
        MainControls &ui = f.ui();
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Velmora ~ Dormak-HART"));
        QCOMPARE(f.window->size(), QSize(1010, 640));
        QCOMPARE(ui.connection.cmdRun->text(), QStringLiteral("Scan"));
        QCOMPARE(ui.connection.lblConnect->text(), QStringLiteral("Not Connected"));
        QCOMPARE(ui.connection.lblUSB->text(), QStringLiteral("USB Port:"));
        QCOMPARE(ui.panel.FrameControlPanel->title(), QStringLiteral("CONTROL PANEL"));
        const QStringList panel{ui.panel.cmdCalibrate->text(),  ui.panel.cmdRemoteControl->text(),
                                ui.panel.cmdParameters->text(), ui.panel.cmdSetup->text(),
                                ui.panel.cmdMonitor->text(),    ui.panel.cmdReport->text()};
        QCOMPARE(panel, (QStringList{"Calibrate", "Remote Control", "Parameters", "Setup", "Monitor", "Report"}));
        QVERIFY(!ui.calibration.FrameCalib->isEnabled());
        QVERIFY(ui.setup.FrameSetup->isHidden());
        QCOMPARE(ui.setup.txtSetup->text(), QStringLiteral("H001"));
        QVERIFY(ui.trend.lblHistory->isHidden() && ui.trend.lblRec->isHidden() && ui.trend.lblPause->isHidden());
        QCOMPARE(ui.trend.cmdRecord->text(), QStringLiteral("REC"));
        QCOMPARE(ui.trend.cmdPause->text(), QStringLiteral("PAUSE"));
        // The design text "100.0" stays until the first refresh, which writes dashes (see
        // tst_LiveDisplay).
        for (QLineEdit *box : {ui.values.txtSP, ui.values.txtPV, ui.values.txtER, ui.values.txtLV})
            QCOMPARE(box->text(), QStringLiteral("100.0"));
        QCOMPARE(ui.values.txtSP->font().family(), QStringLiteral("Arial Rounded MT Bold"));
        QCOMPARE(ui.values.txtSP->font().pointSizeF(), 15.75);
        QCOMPARE(ui.values.txtSP->palette().color(QPalette::Base), QColor(255, 255, 128));
        QCOMPARE(ui.values.txtPV->palette().color(QPalette::Base), QColor(128, 255, 128));
        QCOMPARE(ui.values.txtER->palette().color(QPalette::Base), QColor(255, 192, 192));
        QCOMPARE(ui.values.txtLV->palette().color(QPalette::Base), QColor(192, 192, 0));
        QCOMPARE(ui.connection.shpRx->fillColor(), QColor(192, 192, 192));
        QCOMPARE(ui.connection.shpTx->fillColor(), QColor(192, 192, 192));
        for (Shape *lamp : {ui.values.shpUp, ui.values.shpDn, ui.values.shpRelay})
            QCOMPARE(lamp->fillColor(), QColor(Qt::black));
        // No timer runs before the start-up sequence has prepared the display.
        QVERIFY(!ui.timers.tmrDisp->isEnabled() && !ui.timers.tmrRecLabel->isEnabled());
        // The link's own timers must be idle as well.
        for (Timer *t : {ui.timers.tmrScan, ui.timers.tmrRScan, f.linkInside().tmrWait, f.linkInside().tmrTx,
                         f.linkInside().tmrRx})
            QVERIFY(!t->isEnabled());
        QCOMPARE(ui.timers.tmrScan->interval(), 100);
        QCOMPARE(ui.timers.tmrDisp->interval(), 250);
        QCOMPARE(ui.timers.tmrRecLabel->interval(), 500);
    }

    // The display timers start once the pictures are prepared and the empty
    // chart is drawn, before the port search handles events; the others wait
    // for their modes.
    void displayTimersStartOncePrepared()
    {
        MainWindowFixture f;
        MainControls &ui = f.ui();
        bool runningWhileSearching = false;
        bool preparedWhileSearching = false;
        // Runs for each command sent; only the "?" command of the port search takes a snapshot.
        f.port.onCommand = [&](int, const QByteArray &command) {
            if (command != "?")
                return;
            runningWhileSearching = ui.timers.tmrDisp->isEnabled() && ui.timers.tmrRecLabel->isEnabled();
            // The dial counts as prepared once its scale is 1000 units, and the chart once it has
            // items.
            preparedWhileSearching = ui.dial.picDial->scaleWidth() == 1000 && !ui.trend.pic->drawing().items().empty();
        };
        f.startWithDevice();
        QVERIFY(runningWhileSearching);
        QVERIFY(preparedWhileSearching);
        QVERIFY(ui.timers.tmrDisp->isEnabled() && ui.timers.tmrRecLabel->isEnabled());
        for (Timer *t : {ui.timers.tmrScan, ui.timers.tmrRScan, f.linkInside().tmrWait, f.linkInside().tmrTx})
            QVERIFY(!t->isEnabled());
    }

    void everyControlHasASpokenName()
    {
        MainWindowFixture f;
        f.startWithDevice();
        const QList<QWidget *> controls = f.window->findChildren<QWidget *>();
        int checked = 0;
        for (QWidget *widget : controls) {
            // Only push buttons and line edits must carry a name.
            if (!qobject_cast<QPushButton *>(widget) && !qobject_cast<QLineEdit *>(widget))
                continue;
            QVERIFY2(!spokenName(widget).trimmed().isEmpty(), qPrintable(widget->metaObject()->className()));
            ++checked;
        }
        // More than 30 controls checked, so a search that finds too few widgets still fails.
        QVERIFY(checked > 30);
        QCOMPARE(spokenName(f.ui().values.txtSP), QStringLiteral("SP"));
        QCOMPARE(spokenName(f.ui().dial.txtRSP), QStringLiteral("Remote SP"));
        // A mode button speaks its current caption.
        f.ui().connection.cmdRun->click();
        QCOMPARE(spokenName(f.ui().connection.cmdRun), QStringLiteral("Stop"));
        f.ui().connection.cmdRun->click();
    }

    // Each frame's builder fills every control of its struct inside the
    // window, and the read-only views show the window's own chart and link.
    void everyFrameIsBuiltInsideTheWindow()
    {
        MainWindowFixture f;
        const MainControls &ui = f.ui();
        const ActuatorPicture &a = ui.actuator;
        const ValuesFrame &v = ui.values;
        const TrendFrame &t = ui.trend;
        const ControlPanel &p = ui.panel;
        const CalibrationFrame &c = ui.calibration;
        const SetupFrame &s = ui.setup;
        const DialFrame &d = ui.dial;
        const ConnectFrame &n = ui.connection;
        const DetailsFrame &i = ui.details;
        QList<QWidget *> widgets;
        widgets << a.picActuator << v.txtSP << v.txtPV << v.txtER << v.txtLV << v.shpUp << v.shpDn << v.shpRelay;
        widgets << t.pic << t.lblLegend[0] << t.lblLegend[1] << t.LineLegend[0] << t.LineLegend[1] << t.cmdPause
                << t.cmdRecord << t.lblHistory << t.lblRec << t.lblPause;
        widgets << p.FrameControlPanel << p.cmdCalibrate << p.cmdRemoteControl << p.cmdParameters << p.cmdSetup
                << p.cmdMonitor << p.cmdReport;
        widgets << c.FrameCalib << c.cmdCalibOut[0] << c.cmdCalibOut[1]
                << QList<QWidget *>(c.Label12.begin(), c.Label12.end())
                << QList<QWidget *>(c.cmdCalib.begin(), c.cmdCalib.end());
        widgets << s.FrameSetup << s.lblSetup << s.txtSetup << s.cmdSetupSend << s.cmdCancelSetup;
        widgets << d.picDial << d.Label7 << d.txtRSP << d.cmdUp << d.cmdDown;
        widgets << n.FrameConnect << n.cmdRun << n.lblConnect << n.shpRx << n.shpTx << n.lblUSB;
        widgets << i.lblModel << i.lblSerial << i.lblVersion;
        for (int k = 0; k < widgets.size(); ++k)
            QVERIFY2(widgets[k] && f.window->isAncestorOf(widgets[k]), qPrintable(QStringLiteral("control %1").arg(k)));
        // The shapes and the picture inside the pictures are only checked for existence, not for
        // their parent.
        QVERIFY(a.shpCylinder && a.shpPiston && a.imgSP && a.shpOil && a.shpLevel && d.shpDial && d.shpKnob);
        const MainTimers &timers = ui.timers;
        for (Timer *timer : {timers.tmrRecLabel, timers.tmrRScan, timers.tmrDisp, timers.tmrScan, timers.tmrSample})
            QVERIFY(timer && timer->parent() == f.window.get());

        // The window's accessors must return the same chart and link objects the fixture sees.
        QCOMPARE(f.window->trendChart(), static_cast<QWidget *>(t.pic));
        QCOMPARE(&f.window->link(), &f.link());
    }

    void everyButtonCanBeReachedByKeyboard()
    {
        MainWindowFixture f;
        for (QPushButton *button : f.window->findChildren<QPushButton *>())
            QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(button->text()));
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_main_window.moc"
