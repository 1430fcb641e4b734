// The live display of the main window: value boxes, actuator picture, lamps,
// the remote-setpoint dial and the trend chart, driven by scripted replies.
#include "MainWindowFixture.h"
#include "platform/PictureBox.h"
#include "platform/Shape.h"
#include "platform/Timer.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

// Registers the type so Qt::MouseButtons can be used as a data column in draggingTheDial_data.
Q_DECLARE_METATYPE(Qt::MouseButtons)

namespace {

// Lamp colours as the tests expect them: black for off, red for a valve flag, green for the relay.
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);

// The four value boxes in the order SP, PV, ER, LV, so one comparison covers all of them.
QStringList boxes(const MainControls &ui)
{
    return {ui.values.txtSP->text(), ui.values.txtPV->text(), ui.values.txtER->text(), ui.values.txtLV->text()};
}

QPointF centreOf(const PictureControl &c)
{
    // The centre in the container's own units, taken from its left and top plus half its size.
    return {c.left() + c.width() / 2, c.top() + c.height() / 2};
}

bool near(QPointF a, QPointF b)
{
    // A tolerance of 1e-3 on each axis, because knob positions come from trigonometry and are
    // listed to four decimals.
    return qAbs(a.x() - b.x()) < 1e-3 && qAbs(a.y() - b.y()) < 1e-3;
}

// The last SP and PV segments of the chart: they end at the newest reading.
std::pair<DrawItem, DrawItem> newestSegments(const PictureBox &pic)
{
    const auto &items = pic.drawing().items();
    // The chart draws SP and then PV for each reading, so the last two items are the newest pair.
    return {items[items.size() - 2], items[items.size() - 1]};
}

} // namespace

class tst_LiveDisplay : public QObject
{
    Q_OBJECT

    static void receive(MainWindowFixture &f, const QByteArray &bytes)
    {
        f.port.deliver(bytes);
        // The short wait lets the delivered bytes be processed before the test looks at the
        // display.
        QTest::qWait(10);
    }

private slots:
    void startsWithDashesAndEverythingAtRest()
    {
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        QTRY_COMPARE(boxes(ui), (QStringList{"---", "---", "---", "---"}));
        for (const Shape *lamp : {ui.values.shpUp, ui.values.shpDn, ui.values.shpRelay})
            QCOMPARE(lamp->fillColor(), Black);
        // Pointer middle and piston bottom at the cylinder bottom; empty tank.
        const double cylinderBottom = ui.actuator.shpCylinder->top() + ui.actuator.shpCylinder->height();
        // With no reading, the middle of the pointer sits level with the bottom of the cylinder.
        QCOMPARE(ui.actuator.imgSP->top() + ui.actuator.imgSP->height() / 2, cylinderBottom);
        QCOMPARE(ui.actuator.shpPiston->top() + ui.actuator.shpPiston->height(), cylinderBottom);
        QCOMPARE(ui.actuator.shpLevel->height(), 0.0);
        QCOMPARE(ui.actuator.shpLevel->top(), ui.actuator.shpOil->top() + ui.actuator.shpOil->height());
        // The remote-setpoint box keeps its design text until the dial moves.
        QCOMPARE(ui.dial.txtRSP->text(), QStringLiteral("0.0"));
        QCOMPARE(f.remote().RemoteSetpointText, QStringLiteral("0000"));
        // The empty chart: frame, labels and both curves on the bottom line.
        QCOMPARE(ui.trend.pic->drawing().items().size(), size_t(246));
        // On the chart x 11000 is the newest column and y is 11000 minus 100 per percent, so 0 %
        // gives 11000, 20 % gives 9000 and 110 % gives 0.
        QCOMPARE(newestSegments(*ui.trend.pic).first.to, QPointF(11000, 11000));
    }

    void preparesTheDialAndTheActuatorMeasures()
    {
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        QCOMPARE(ui.dial.picDial->width(), ui.dial.picDial->height());
        // The dial uses 1000 by 1000 user units whatever its size in pixels.
        QCOMPARE(ui.dial.picDial->scaleWidth(), 1000.0);
        QCOMPARE(ui.dial.picDial->scaleHeight(), 1000.0);
        QCOMPARE(ui.dial.shpDial->height(), ui.dial.shpDial->width());
        QCOMPARE(centreOf(*ui.dial.shpDial), QPointF(500, 500));
        QCOMPARE(ui.dial.picDial->drawing().items().size(), size_t(13));
        // At setpoint 0 the knob sits at the lower left, the same point as the "0" row of
        // dialShowsTheRemoteSetpoint.
        QVERIFY(near(centreOf(*ui.dial.shpKnob), {287.8994, 712.1635}));
        // The spans and offsets place the parts by percent: top = (100 − rounded percent) × span /
        // 100 + offset.
        QCOMPARE(f.geometry().pointerSpan, 4335);
        QCOMPARE(f.geometry().pointerOffset, 240);
        QCOMPARE(f.geometry().pistonSpan, 4080);
        QCOMPARE(f.geometry().pistonOffset, 480);
        QCOMPARE(f.geometry().tankHeight, 1815);
    }

    // "100" beside the lower right spoke must not run off the face and read
    // "10", however small the window makes the dial.
    void theDialsNumbersStayWholeOnItsFace_data()
    {
        QTest::addColumn<QSize>("window");
        // A 1×1 window is the extreme case for the texts fitting on the face.
        QTest::newRow("smallest") << QSize(1, 1);
        QTest::newRow("as designed") << QSize(1010, 640);
        QTest::newRow("large") << QSize(1600, 1000);
    }
    void theDialsNumbersStayWholeOnItsFace()
    {
        QFETCH(QSize, window);
        MainWindowFixture f;
        f.startWithDevice();
        f.window->resize(window);
        // Lets the resize reach the dial's layout before the texts are measured.
        QCoreApplication::processEvents();
        const PictureBox &dial = *f.ui().dial.picDial;
        const QFontMetricsF metrics(dial.font());
        int texts = 0;
        for (const DrawItem &item : dial.drawing().items()) {
            // Only text items are measured; lines and shapes can't run off the face in this way.
            if (item.kind != DrawItem::Kind::Text)
                continue;
            ++texts;
            const QPointF at = dial.toPixels(item.from);
            // Each text's pixel position plus its width and height in the dial's font must fit
            // inside the picture.
            QVERIFY2(at.x() + metrics.horizontalAdvance(item.text) <= dial.width(), qPrintable(item.text));
            QVERIFY2(at.y() + metrics.height() <= dial.height(), qPrintable(item.text));
        }
        QCOMPARE(texts, 2);
    }

    void repliesShowOnTheNextRefresh()
    {
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        // With the timer off, only the explicit calls refresh; replies that arrive between two
        // refreshes show only on the second one.
        ui.timers.tmrDisp->setEnabled(false);
        f.window->tmrDisp_Timer();
        receive(f, "C  455,  400,   55,10\rA  725,1\r");
        QCOMPARE(boxes(ui), (QStringList{"---", "---", "---", "---"}));
        QCOMPARE(ui.values.shpUp->fillColor(), Black);

        f.window->tmrDisp_Timer();
        // "C  455,  400,   55,10" gives SP 45.5, PV 40.0 and ER 5.5 with the up flag set; "A
        // 725,1" gives level 72.5 with the relay on.
        QCOMPARE(boxes(ui), (QStringList{"45.5", "40.0", "5.5", "72.5"}));
        QCOMPARE(ui.values.shpUp->fillColor(), Red);
        QCOMPARE(ui.values.shpDn->fillColor(), Black);
        QCOMPARE(ui.values.shpRelay->fillColor(), Green);
        // 45.5 % places at 46, 72.5 % at 72 (halves to even).
        QCOMPARE(ui.actuator.imgSP->top(), 54 * 4335 / 100.0 + 240);
        QCOMPARE(ui.actuator.shpPiston->top(), 60 * 4080 / 100.0 + 480);
        QCOMPARE(ui.actuator.shpLevel->height(), 72 * 1815 / 100.0);
        // The level shape keeps its bottom on the oil's bottom, so the tank fills upward.
        QCOMPARE(ui.actuator.shpLevel->top() + ui.actuator.shpLevel->height(),
                 ui.actuator.shpOil->top() + ui.actuator.shpOil->height());
    }

    void refreshRunsOnItsOwnTimer()
    {
        MainWindowFixture f;
        f.startWithDevice();
        QVERIFY(f.ui().timers.tmrDisp->isEnabled());
        QCOMPARE(f.ui().timers.tmrDisp->interval(), 250);
        receive(f, "C  999, 1000,   -1,01\r");
        // Flags "01" mean down on; LV stays "---" because no "A" record came; the 1000 ms timeout
        // leaves room for several 250 ms refreshes.
        QTRY_COMPARE_WITH_TIMEOUT(boxes(f.ui()), (QStringList{"99.9", "100.0", "-0.1", "---"}), 1000);
        QCOMPARE(f.ui().values.shpDn->fillColor(), Red);
        // PV at 100 % puts the piston top at (100 − 100) × 4080 / 100 + 480 = 480.
        QCOMPARE(f.ui().actuator.shpPiston->top(), 480.0);
    }

    void faultyInputsShowTheirWordAtZero()
    {
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        // Negative readings show a word instead of a number.
        receive(f, "C -300, -200,    0,00\rA -100,0\r");
        f.window->tmrDisp_Timer();
        QCOMPARE(boxes(ui), (QStringList{"OPEN", "OVR", "0.0", "UNR"}));
        // They are placed as 0 %: 100 × 4335 / 100 + 240 = 4575, and 100 × 4080 / 100 + 480 =
        // 4560.
        QCOMPARE(ui.actuator.imgSP->top(), 4575.0);
        QCOMPARE(ui.actuator.shpPiston->top(), 4560.0);
        QCOMPARE(ui.actuator.shpLevel->height(), 0.0);
    }

    void lampsFollowTheFlags_data()
    {
        QTest::addColumn<QByteArray>("replies");
        QTest::addColumn<QColor>("up");
        QTest::addColumn<QColor>("down");
        QTest::addColumn<QColor>("relay");
        // The first flag digit drives the up lamp and the second the down lamp; the "A" record's
        // second field drives the relay.
        QTest::newRow("all off") << QByteArray("C  500,  500,    0,00\rA  500,0\r") << Black << Black << Black;
        QTest::newRow("up and relay") << QByteArray("C  500,  500,    0,10\rA  500,1\r") << Red << Black << Green;
        QTest::newRow("down") << QByteArray("C  500,  500,    0,01\rA  500,0\r") << Black << Red << Black;
        QTest::newRow("both valves") << QByteArray("C  500,  500,    0,11\rA  500,0\r") << Red << Red << Black;
    }
    void lampsFollowTheFlags()
    {
        QFETCH(QByteArray, replies);
        MainWindowFixture f;
        f.startWithDevice();
        // Every lamp is lit first, so each row also proves that lamps go dark.
        receive(f, "C  500,  500,    0,11\rA  500,1\r"); // every lamp on first
        f.window->tmrDisp_Timer();
        receive(f, replies);
        f.window->tmrDisp_Timer();
        QTEST(f.ui().values.shpUp->fillColor(), "up");
        QTEST(f.ui().values.shpDn->fillColor(), "down");
        QTEST(f.ui().values.shpRelay->fillColor(), "relay");
    }

    void chartDrawsEachLiveRecordAtTheRightEdge()
    {
        MainWindowFixture f;
        f.startWithDevice();
        receive(f, "C 1100, 1000,  100,00\r");
        // Takes one chart record from the latest reading.
        f.sample();
        const auto [sp, pv] = newestSegments(*f.ui().trend.pic);
        // 110 % lies above the 100 % line at y 1000, in the top margin.
        QCOMPARE(sp.to, QPointF(11000, 0)); // 110 % in the top margin
        QCOMPARE(pv.to, QPointF(11000, 1000));
        QCOMPARE(sp.color, (Rgb{255, 255, 0}));
        QCOMPARE(pv.color, (Rgb{0, 255, 0}));
        // Still 246 items, the same as the empty chart.
        QCOMPARE(f.ui().trend.pic->drawing().items().size(), size_t(246));
    }

    void pausedChartIsNotRedrawnButCatchesUp()
    {
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        receive(f, "C  200,  200,    0,00\r");
        f.sample();
        // While paused the chart is not redrawn, so the newest segments stay at the 20 % of the
        // first sample (y 9000).
        f.recorder().Paused = true;
        receive(f, "C  800,  700,  100,00\r");
        f.sample();
        f.sample();
        auto [sp, pv] = newestSegments(*ui.trend.pic);
        QCOMPARE(sp.to, QPointF(11000, 9000));
        QCOMPARE(pv.to, QPointF(11000, 9000));

        f.recorder().Paused = false;
        receive(f, "C  300,  300,    0,00\r");
        f.sample();
        // The newest reading at x 11000, the two paused ones just before it.
        const auto &items = ui.trend.pic->drawing().items();
        const size_t spLast = items.size() - 2, pvLast = items.size() - 1;
        // The two paused samples (SP 80 → y 3000, PV 70 → y 4000) sit at x 10800 and 10900, and
        // the newest 30 % (y 8000) sits at 11000.
        QCOMPARE(items[spLast].from, QPointF(10900, 3000));
        QCOMPARE(items[spLast].to, QPointF(11000, 8000));
        QCOMPARE(items[pvLast].from, QPointF(10900, 4000));
        QCOMPARE(items[spLast - 2].from, QPointF(10800, 3000));
        QCOMPARE(items[pvLast - 2].from, QPointF(10800, 4000));
        // Before them, the pre-pause 20 % sample moves back to x 10700.
        QCOMPARE(items[spLast - 4].from, QPointF(10700, 9000));
    }

    void dialShowsTheRemoteSetpoint_data()
    {
        QTest::addColumn<int>("setpoint");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QPointF>("knob");
        // clang-format off
        QTest::newRow("0") << 0 << "0.0" << "0000" << QPointF(287.8994, 712.1635);
        QTest::newRow("375") << 375 << "37.5" << "0375" << QPointF(333.2088, 250.6394);
        QTest::newRow("1000") << 1000 << "100.0" << "1000" << QPointF(712.3519, 711.9119);
        // clang-format on
    }
    void dialShowsTheRemoteSetpoint()
    {
        QFETCH(int, setpoint);
        QFETCH(QPointF, knob);
        MainWindowFixture f;
        f.startWithDevice();
        f.remote().RemoteSetpoint = int16_t(setpoint);
        // Refreshes the shown text, the text to send and the knob from RemoteSetpoint.
        f.window->UpdateDial();
        QTEST(f.ui().dial.txtRSP->text(), "shown");
        QTEST(f.remote().RemoteSetpointText, "sent");
        QVERIFY(near(centreOf(*f.ui().dial.shpKnob), knob));
    }

    void draggingTheDial_data()
    {
        QTest::addColumn<int>("setpoint");
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("counts");
        const Qt::MouseButtons left = Qt::LeftButton;
        // clang-format off
        QTest::newRow("first move") << 0 << left << QPointF(400.2, 300) << 10 << true;
        QTest::newRow("first move, x rounds up") << 0 << left << QPointF(400.8, 300) << 9 << true;
        // At 1000 the setpoint stays at 1000.
        QTest::newRow("at the top") << 1000 << left << QPointF(400.2, 300) << 1000 << true;
        // Moves with the right button, with both buttons or outside the disc leave the setpoint
        // alone.
        QTest::newRow("right button") << 300 << Qt::MouseButtons(Qt::RightButton) << QPointF(400.2, 300) << 300 << false;
        QTest::newRow("both buttons") << 300 << (Qt::LeftButton | Qt::RightButton) << QPointF(400.2, 300) << 300 << false;
        QTest::newRow("outside the disc") << 300 << left << QPointF(100, 300) << 300 << false;
        // clang-format on
    }
    void draggingTheDial()
    {
        QFETCH(int, setpoint);
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(QPointF, at);
        QFETCH(int, expected);
        QFETCH(bool, counts);
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        f.remote().RemoteSetpoint = int16_t(setpoint);
        const QString textBefore = ui.dial.txtRSP->text();
        f.window->picDial_MouseMove(buttons, at.x(), at.y());
        QCOMPARE(int(f.remote().RemoteSetpoint), expected);
        // An ignored move refreshes nothing and leaves DialLastX at 0.
        if (!counts) {
            QCOMPARE(ui.dial.txtRSP->text(), textBefore); // nothing refreshed
            QCOMPARE(int(f.remote().DialLastX), 0);
        } else {
            // For example, 10 shows as "1.0" and is sent as "0010".
            QCOMPARE(ui.dial.txtRSP->text(), QString::number(expected / 10.0, 'f', 1));
            QCOMPARE(f.remote().RemoteSetpointText, QString::number(expected).rightJustified(4, '0'));
        }
    }

    void mouseOverThePictureDrivesTheDial()
    {
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        PictureBox &dial = *ui.dial.picDial;
        // Turns user units into pixels and sends a real mouse-move event, so the picture's own
        // event path is tested rather than picDial_MouseMove directly.
        auto move = [&](QPointF user, Qt::MouseButtons buttons) {
            const QPointF pixels = dial.toPixels(user);
            QMouseEvent event(QEvent::MouseMove, pixels, dial.mapToGlobal(pixels), Qt::NoButton, buttons, {});
            QApplication::sendEvent(&dial, &event);
        };
        // A right-button move is ignored.
        move({600, 300}, Qt::RightButton);
        QCOMPARE(int(f.remote().RemoteSetpoint), 0);
        move({600, 300}, Qt::LeftButton);
        // Either 9 or 10 is accepted for this move.
        QVERIFY(f.remote().RemoteSetpoint == 9 || f.remote().RemoteSetpoint == 10);
        QCOMPARE(f.remote().RemoteSetpointText, QString::number(f.remote().RemoteSetpoint).rightJustified(4, '0'));
        const QPointF knobBefore = centreOf(*ui.dial.shpKnob);
        move({700, 300}, Qt::LeftButton);
        // A move further right raises the setpoint further and moves the knob.
        QVERIFY(f.remote().RemoteSetpoint >= 18);
        QVERIFY(centreOf(*ui.dial.shpKnob) != knobBefore);
    }
};

QTEST_MAIN(tst_LiveDisplay)
#include "tst_live_display.moc"
