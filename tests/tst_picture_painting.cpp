// What the screen shows is what the display list says, however little is
// repainted: the kept background, the stale-area repaint and the frame
// coalescing of pictures and lamps.
#include "MainWindowFixture.h"
#include "display/TrendChart.h"
#include "platform/FrameClock.h"
#include "platform/PictureBox.h"
#include "platform/Shape.h"

#include <QPainter>
#include <QtTest>
#include <cmath>

namespace {

// A trend in use: SP in steps, PV following with ripple; `age` shifts it on.
TrendBuffer busyTrend(int age = 0)
{
    TrendBuffer trend;
    // The loop runs to TrendLength inclusive, so index TrendLength is the newest point and every
    // entry is filled; age moves each point's n on, so busyTrend(1) is busyTrend() shifted by one
    // point.
    for (int i = 0; i <= TrendBuffer::TrendLength; ++i) {
        const int n = i + age;
        // SP switches every 30 points between 20 (n 0..29) and 80 (n 30..59), and PV swings 30
        // either side of 50 with a period of about 44 points, so both curves change and sometimes
        // cross.
        trend.entries[i] = {int16_t((n / 30) % 2 ? 80 : 20), int16_t(50 + 30 * std::sin(n / 7.0))};
    }
    return trend;
}

// Every entry gets the same SP and PV, giving two flat lines; plotting it twice draws the same
// picture.
TrendBuffer flatTrend(int16_t sp, int16_t pv)
{
    TrendBuffer trend;
    for (TrendEntry &e : trend.entries)
        e = {sp, pv};
    return trend;
}

// The picture painted from its display list alone, nothing kept.
QImage freshPaint(const PictureBox &pic)
{
    // Same size as the widget and the same RGB32 format that onScreen converts to, so the two
    // images compare pixel by pixel.
    QImage image(pic.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // The widget's font is set so text items are measured and placed as the widget itself places
    // them.
    painter.setFont(pic.font());
    pic.render(painter);
    return image;
}

QImage onScreen(PictureBox &pic)
{
    // Grabs what the widget currently shows, kept background and partial repaints included, in the
    // format freshPaint uses.
    return pic.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void plot(PictureBox &pic, const TrendBuffer &trend)
{
    // Rebuilds the picture's display list from the trend, then redraw asks for the repaint that
    // the frame clock later carries out.
    chart::drawTrendChart(pic.drawing(), trend);
    pic.redraw();
}

void waitForFrame(const QWidget *widget)
{
    // First waits until the widget has no frame pending, then two more frame intervals before the
    // caller grabs or counts paints.
    QTRY_VERIFY(!frame::isPending(widget));
    QTest::qWait(2 * frame::IntervalMs);
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Counts the Paint events that reach the watched widget; returning false passes each one on,
    // so the widget still paints.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A lamp in a window that has painted nothing for a few frames, its paints
// counted from then on.
struct QuietLamp
{
    QWidget window;
    // The window is the lamp's parent and so owns it; the lamp starts grey.
    Shape *lamp = new Shape(ShapeKind::Circle, QColor(192, 192, 192), &window);
    PaintCounter counter;

    // Returns false when the window is never exposed, which the callers check with QVERIFY.
    bool shown()
    {
        window.resize(100, 100);
        lamp->setGeometry(10, 10, 20, 20);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        // Four frame intervals go by before the counter is installed, so the paints of showing the
        // window are not counted and paints starts at zero.
        QTest::qWait(4 * frame::IntervalMs);
        lamp->installEventFilter(&counter);
        return true;
    }
};

} // namespace

class tst_PicturePainting : public QObject
{
    Q_OBJECT
private slots:
    void keptPaintingEqualsAFreshPaint_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<TrendBuffer>("first");
        QTest::addColumn<TrendBuffer>("second");
        // The first plot starts from an empty trend, so the second one changes nearly the whole
        // chart.
        QTest::newRow("empty, then in use") << QSize(544, 320) << TrendBuffer() << busyTrend();
        QTest::newRow("one shift on") << QSize(544, 320) << busyTrend() << busyTrend(1);
        QTest::newRow("odd size, ten shifts on") << QSize(333, 217) << busyTrend(5) << busyTrend(15);
        // The lambda is called at once and yields a flat trend whose newest point jumps from SP 20
        // to 90.
        QTest::newRow("a step at the newest point") << QSize(700, 430) << flatTrend(20, 20) << [] {
            TrendBuffer t = flatTrend(20, 20);
            t.entries[TrendBuffer::TrendLength] = {90, 21};
            return t;
        }();
        // Both values sit at the 16-bit limits, so the curves fall far outside the chart area.
        QTest::newRow("far off the chart") << QSize(544, 320) << busyTrend() << flatTrend(32767, -32768);
    }
    void keptPaintingEqualsAFreshPaint()
    {
        QFETCH(QSize, size);
        QFETCH(TrendBuffer, first);
        QFETCH(TrendBuffer, second);
        PictureBox pic(Qt::black);
        pic.resize(size);
        // Items are drawn in the chart's own units; the widget scales them to its pixel size.
        pic.setScale(chart::ScaleWidth, chart::ScaleHeight);
        pic.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pic));
        plot(pic, first);
        waitForFrame(&pic);
        // The first comparison covers a full repaint; the second, after the next plot, covers a
        // repaint of the stale area only.
        QCOMPARE(onScreen(pic), freshPaint(pic));
        // Only the stale part of the kept painting is painted again.
        plot(pic, second);
        waitForFrame(&pic);
        QCOMPARE(onScreen(pic), freshPaint(pic));
    }

    // Lines are drawn a colour at a time, not in list order: the picture must
    // not show it, wherever the curves meet, cross or cover each other.
    void drawnByColourEqualsDrawnInListOrder_data()
    {
        QTest::addColumn<TrendBuffer>("trend");
        QTest::newRow("in use") << busyTrend(3);
        QTest::newRow("SP and PV equal: PV covers SP") << flatTrend(40, 40);
        QTest::newRow("one apart") << flatTrend(40, 41);
        QTest::newRow("crossing and touching") << [] {
            TrendBuffer t;
            for (int i = 0; i <= TrendBuffer::TrendLength; ++i)
                t.entries[i] = {int16_t(50 + (i % 9) - 4), int16_t(50 - (i % 7) + 3)};
            return t;
        }();
        QTest::newRow("random, fixed seed") << [] {
            TrendBuffer t;
            quint32 seed = 12345;
            // Values 0..100 from a linear congruential sequence with a fixed seed, so this row is
            // the same on every run.
            auto next = [&seed] { return int16_t(((seed = seed * 1103515245u + 12345u) >> 16) % 101); };
            for (TrendEntry &e : t.entries)
                e = {next(), next()};
            return t;
        }();
        QTest::newRow("far off the chart") << flatTrend(32767, -32768);
    }
    void drawnByColourEqualsDrawnInListOrder()
    {
        QFETCH(TrendBuffer, trend);
        PictureBox pic(Qt::black);
        pic.resize(611, 389);
        pic.setScale(chart::ScaleWidth, chart::ScaleHeight);
        chart::drawTrendChart(pic.drawing(), trend);
        QImage inOrder(pic.size(), QImage::Format_RGB32);
        {
            QPainter painter(&inOrder);
            painter.setFont(pic.font());
            painter.fillRect(pic.rect(), Qt::black);
            // Pixels per chart unit along each axis, used to place items as the widget does.
            const double sx = pic.width() / pic.scaleWidth(), sy = pic.height() / pic.scaleHeight();
            // Text items are positioned by their top, while drawText takes a baseline, so the
            // ascent is added.
            const double ascent = QFontMetrics(pic.font()).ascent();
            // The reference draws every item in list order with its own pen; the widget's
            // colour-at-a-time drawing must give the same pixels.
            for (const DrawItem &item : pic.drawing().items()) {
                painter.setPen(QColor(item.color.r, item.color.g, item.color.b));
                const QPointF a(item.from.x() * sx, item.from.y() * sy);
                if (item.kind == DrawItem::Kind::Line)
                    painter.drawLine(a, QPointF(item.to.x() * sx, item.to.y() * sy));
                else
                    painter.drawText(QPointF(a.x(), a.y() + ascent), item.text);
            }
        }
        QCOMPARE(freshPaint(pic), inOrder);
    }

    void theListStaysWholeForReaders()
    {
        PictureBox pic(Qt::black);
        pic.resize(544, 320);
        pic.setScale(chart::ScaleWidth, chart::ScaleHeight);
        plot(pic, busyTrend());
        // After a plot the whole list can still be read: 246 items, 46 of which count as
        // background.
        QCOMPARE(pic.drawing().items().size(), size_t(22 + 24 + 200));
        QCOMPARE(pic.drawing().backgroundSize(), size_t(22 + 24));
    }

    void anUnchangedDrawingRepaintsNothing()
    {
        QWidget window;
        window.resize(544, 320);
        auto *pic = new PictureBox(Qt::black, &window);
        pic->resize(544, 320);
        pic->setScale(chart::ScaleWidth, chart::ScaleHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        plot(*pic, flatTrend(40, 60));
        waitForFrame(pic);
        // A steady reading shifts into the same picture: nothing to paint.
        plot(*pic, flatTrend(40, 60));
        // The second plot draws the same picture, so no frame may be scheduled.
        QVERIFY(!frame::isPending(pic));
    }

    void aNewReadingRepaintsOnlyWhereTheCurvesMoved()
    {
        QWidget window;
        window.resize(600, 600);
        auto *pic = new PictureBox(Qt::black, &window);
        pic->resize(600, 600);
        pic->setScale(chart::ScaleWidth, chart::ScaleHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        plot(*pic, flatTrend(50, 50));
        waitForFrame(pic);
        TrendBuffer stepped = flatTrend(50, 50);
        stepped.entries[TrendBuffer::TrendLength] = {100, 50};
        plot(*pic, stepped);
        // The new newest point must schedule a frame before any repaint.
        QVERIFY(frame::isPending(pic));
        // The last SP segment runs from (10900, 6000) to (11000, 1000): 545..550
        // across and 50..300 down at 600 x 600, give or take the line's margin.
        const QRect area = frame::pendingArea(pic);
        // Upper bound: the pending area stays within a few pixels of the moved segment; the
        // message prints the area when it does not.
        QVERIFY2(
            QRect(540, 45, 15, 260).contains(area),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        // Lower bound: the area covers the whole segment in pixels.
        QVERIFY(area.contains(QRect(545, 50, 5, 250)));
    }

    void aMovingControlRepaintsWhereItWasAndIs()
    {
        QWidget window;
        window.resize(400, 400);
        auto *pic = new PictureBox(Qt::gray, &window);
        pic->resize(400, 400);
        // Scale 1000 on 400 pixels gives 0.4 pixels per unit: the knob at (100, 100), 50 x 50 lies
        // at pixels (40, 40), 20 x 20.
        pic->setScale(1000, 1000);
        PictureShape *knob = pic->addShape(ShapeKind::Circle, Qt::white);
        knob->setGeometry(100, 100, 50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        waitForFrame(pic);
        // Setting the value it already has must schedule nothing.
        knob->setTop(100); // where it is already
        QVERIFY(!frame::isPending(pic));
        // Left 500 units is pixel 200, so the pending area must hold the old place at 40 and the
        // new one at 200.
        knob->setLeft(500);
        const QRect area = frame::pendingArea(pic);
        QVERIFY(area.contains(QRect(40, 40, 20, 20)));  // where it was
        QVERIFY(area.contains(QRect(200, 40, 20, 20))); // where it is
        // Both places lie between pixel rows 40 and 60, so an area reaching row 70 would repaint
        // more than the move needs.
        QVERIFY(area.bottom() < 70);
        waitForFrame(pic);
        QImage expected(pic->size(), QImage::Format_RGB32);
        {
            QPainter painter(&expected);
            pic->render(painter);
        }
        // After the frame, the screen must match a fresh render of the picture with the knob at
        // its new place.
        QCOMPARE(onScreen(*pic), expected);
    }

    void aFlashingLampRepaintsOnceAFrame()
    {
        QuietLamp quiet;
        QVERIFY(quiet.shown());
        // A burst of received lines: green and back, many times within a frame.
        for (int i = 0; i < 100; ++i)
            quiet.lamp->setFillColor(i % 2 ? QColor(192, 192, 192) : QColor(0, 255, 0));
        // No paint happens while the changes arrive; they wait for the frame.
        QCOMPARE(quiet.counter.paints, 0);
        waitForFrame(quiet.lamp);
        // All 100 changes are painted in one pass, showing the final colour.
        QCOMPARE(quiet.counter.paints, 1);
        QCOMPARE(quiet.lamp->fillColor(), QColor(192, 192, 192));
    }

    void aChangeAfterAQuietSpellPaintsInTheSamePass()
    {
        QuietLamp quiet;
        QVERIFY(quiet.shown());
        // No frame for a while: the flash is painted by the event loop's next
        // pass, without waiting for a frame timer.
        quiet.lamp->setFillColor(QColor(0, 255, 0));
        QVERIFY(frame::isPending(quiet.lamp));
        // One pass of the event loop is enough for the paint, with no frame timer wait.
        QCoreApplication::processEvents();
        QCOMPARE(quiet.counter.paints, 1);
        QVERIFY(!frame::isPending(quiet.lamp));
    }

    void aKeptLampFaceEqualsAFreshPaint_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("circle") << int(ShapeKind::Circle);
        QTest::newRow("rounded rectangle") << int(ShapeKind::RoundedRectangle);
        QTest::newRow("rectangle") << int(ShapeKind::Rectangle);
    }
    void aKeptLampFaceEqualsAFreshPaint()
    {
        QFETCH(int, kind);
        QWidget window;
        window.resize(120, 80);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(200, 180, 120));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        // An odd size at an odd place, so the backdrop must line up exactly.
        const QRect place(17, 13, 23, 19);
        auto *lamp = new Shape(ShapeKind(kind), QColor(192, 192, 192), &window);
        lamp->setGeometry(place);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The lamp is hidden while the backdrop is grabbed, so the grab holds only what lies
        // beneath it.
        lamp->hide();
        const QImage backdrop = window.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        lamp->show();
        // Once it knows what lies beneath, the lamp paints kept faces.
        QTRY_VERIFY(lamp->testAttribute(Qt::WA_OpaquePaintEvent));
        // The colours repeat and alternate, so each kept face is repainted over the one before it.
        const QColor flashes[] = {QColor(0, 255, 0), QColor(192, 192, 192), QColor(0, 255, 0), QColor(255, 255, 0)};
        for (const QColor &fill : flashes) {
            lamp->setFillColor(fill);
            waitForFrame(lamp);
            QImage expected = backdrop;
            {
                QPainter painter(&expected);
                // The expected face is the shape painted over the backdrop in the lamp's own
                // coordinates.
                paintShape(painter, ShapeKind(kind), QRect(QPoint(), place.size()), fill, Qt::black);
            }
            QCOMPARE(lamp->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
        }
    }

    void theLiveChartShowsWhatItsListSays()
    {
        MainWindowFixture f;
        f.startWithDevice();
        MainControls &ui = f.ui();
        for (int n = 0; n < 40; ++n) {
            // SP steps from 200 to 800 at the 21st record, and PV swings 300 either side of 500;
            // for n 0 the line is "C  200,  500, -300,10\r".
            const int sp = n < 20 ? 200 : 800;
            const int pv = 500 + int(300 * std::sin(n / 5.0));
            const QByteArray line = QStringLiteral("C%1,%2,%3,10\r").arg(sp, 5).arg(pv, 5).arg(sp - pv, 5).toLatin1();
            f.port.deliver(line);
            // Most records follow 1 ms after the previous one and so share a frame; every eighth
            // waits two frame intervals.
            QTest::qWait(n % 8 ? 1 : 2 * frame::IntervalMs); // some records share a frame
        }
        waitForFrame(ui.trend.pic);
        QCOMPARE(onScreen(*ui.trend.pic), freshPaint(*ui.trend.pic));
    }
};

QTEST_MAIN(tst_PicturePainting)
#include "tst_picture_painting.moc"
