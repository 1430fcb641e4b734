// The main trend chart as a display list: frame, labels, curves, clamping.
#include "display/TrendChart.h"

#include <QtTest>

namespace {

// Copies every item of one kind in drawing order, so callers can index lines or texts by the
// position they were drawn in without counting the other kind.
std::vector<DrawItem> itemsOf(const DisplayList &list, DrawItem::Kind kind)
{
    std::vector<DrawItem> out;
    for (const DrawItem &item : list.items())
        if (item.kind == kind)
            out.push_back(item);
    return out;
}

// Returns the first text item whose string matches exactly, or nullptr. The pointer refers into
// the list's own storage, so it is valid only while that list is unchanged.
const DrawItem *textAt(const DisplayList &list, const QString &text)
{
    for (const DrawItem &item : list.items())
        if (item.kind == DrawItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

TrendBuffer ramp()
{
    // Entry i holds SP i % and PV 100 - i %.
    TrendBuffer trend;
    // Fills indexes 0 through TrendLength inclusive. The curve checks below read segments i to i +
    // 1 for i below 100, so they use entries up to index 100.
    for (int i = 0; i <= TrendBuffer::TrendLength; ++i)
        trend.entries[i] = {int16_t(i), int16_t(100 - i)};
    return trend;
}

} // namespace

class tst_TrendChart : public QObject
{
    Q_OBJECT
private slots:
    void drawsFrameThenLabelsThenCurves()
    {
        DisplayList list;
        chart::drawTrendChart(list, TrendBuffer());
        const auto &items = list.items();
        // There are 22 grid lines (11 across, 11 down), 24 labels (11 percent, 11 time, 2 axis
        // titles) and 200 curve segments, 100 for each of the two curves.
        QCOMPARE(items.size(), size_t(22 + 24 + 200));
        for (size_t i = 0; i < items.size(); ++i) {
            const auto expected = (i >= 22 && i < 46) ? DrawItem::Kind::Text : DrawItem::Kind::Line;
            QCOMPARE(items[i].kind, expected);
        }
    }

    void gridIsTenByTenOverThePlotArea()
    {
        DisplayList list;
        chart::drawChartGrid(list, chart::trendTimeLabels());
        const auto lines = itemsOf(list, DrawItem::Kind::Line);
        QCOMPARE(lines.size(), size_t(22));
        // Lines alternate across and down for each i, 1000 units per cell from 1000 to 11000 on
        // both axes. For example, i = 3 gives an across line at y 4000 and a down line at x 4000.
        for (int i = 0; i <= 10; ++i) {
            const DrawItem &across = lines[2 * i];
            const DrawItem &down = lines[2 * i + 1];
            QCOMPARE(across.from, QPointF(1000, 1000 + 1000 * i));
            QCOMPARE(across.to, QPointF(11000, 1000 + 1000 * i));
            QCOMPARE(down.from, QPointF(1000 + 1000 * i, 1000));
            QCOMPARE(down.to, QPointF(1000 + 1000 * i, 11000));
            // Each of the 22 grid lines must share the one dark grey.
            QCOMPARE(across.color, (Rgb{64, 64, 64}));
            QCOMPARE(down.color, (Rgb{64, 64, 64}));
        }
    }

    void labelsSitBesideTheirGridLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        // Percent labels start 250 units above their grid line: 0 at the
        // bottom line, 100 at the top one. Numbers carry a leading blank.
        QTest::newRow("0 %") << " 0" << QPointF(500, 10750) << 0 << 255 << 255;
        QTest::newRow("50 %") << " 50" << QPointF(500, 5750) << 0 << 255 << 255;
        QTest::newRow("100 %") << " 100" << QPointF(500, 750) << 0 << 255 << 255;
        QTest::newRow("time 1") << " 1" << QPointF(1800, 11000) << 0 << 255 << 255;
        QTest::newRow("% axis") << "%" << QPointF(250, 5500) << 0 << 255 << 0;
        QTest::newRow("time axis") << "Time" << QPointF(6250, 11350) << 0 << 255 << 0;
    }
    void labelsSitBesideTheirGridLines()
    {
        QFETCH(QString, text);
        QFETCH(QPointF, at);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        DisplayList list;
        chart::drawTrendChart(list, TrendBuffer());
        // " 0" is both the first percent label and the first time label. textAt returns the
        // earlier one, the percent label, which is why row "0 %" expects (500, 10750).
        const DrawItem *item = textAt(list, text);
        QVERIFY2(item, qPrintable(text));
        QCOMPARE(item->from, at);
        QCOMPARE(item->color, (Rgb{uint8_t(r), uint8_t(g), uint8_t(b)}));
    }

    void labelsReadUpwardsAndRightwards()
    {
        DisplayList list;
        chart::drawTrendChart(list, TrendBuffer());
        // The first 11 texts are percent labels from bottom to top, the next 11 are time labels
        // from left to right, and the two axis titles come last.
        const auto texts = itemsOf(list, DrawItem::Kind::Text);
        QCOMPARE(texts.size(), size_t(24));
        QStringList percent, time;
        for (int i = 0; i < 11; ++i) {
            percent << texts[i].text;
            time << texts[11 + i].text;
            QCOMPARE(texts[i].from, QPointF(500, 10750 - 1000 * i));
            QCOMPARE(texts[11 + i].from, QPointF(1000 * i + 800, 11000));
        }
        QCOMPARE(percent.join(','), QStringLiteral(" 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100"));
        QCOMPARE(time.join(','), QStringLiteral(" 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10"));
    }

    // drawChartGrid takes the 11 time values, one per vertical grid line, and draws no curves.
    void frameTakesAnyTimeScale()
    {
        // The report window prints seconds at its own scale (here 10 per cell).
        chart::TimeLabels seconds{};
        for (int i = 0; i <= 10; ++i)
            seconds[i] = 10.0 * i;
        DisplayList list;
        chart::drawChartGrid(list, seconds);
        // There are 46 items: the frame and labels only.
        QCOMPARE(list.items().size(), size_t(22 + 24));
        const auto texts = itemsOf(list, DrawItem::Kind::Text);
        QStringList time;
        for (int i = 0; i < 11; ++i) {
            time << texts[11 + i].text;
            QCOMPARE(texts[11 + i].from, QPointF(1000 * i + 800, 11000));
        }
        // Whole-number values print without decimals and with the same leading blank, so 100.0
        // appears as " 100".
        QCOMPARE(time.join(','), QStringLiteral(" 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100"));
    }

    void curvesRunOldestLeftNewestRight()
    {
        DisplayList list;
        chart::drawTrendChart(list, ramp());
        const auto lines = itemsOf(list, DrawItem::Kind::Line);
        QCOMPARE(lines.size(), size_t(22 + 200));
        // Segment i is drawn SP first, then PV. At i = 0, SP 0 % gives y 11000 and PV 100 % gives
        // y 1000, and x advances 100 units per entry.
        for (int i = 0; i < 100; ++i) {
            const DrawItem &sp = lines[22 + 2 * i];
            const DrawItem &pv = lines[22 + 2 * i + 1];
            QCOMPARE(sp.color, (Rgb{255, 255, 0}));
            QCOMPARE(pv.color, (Rgb{0, 255, 0}));
            QCOMPARE(sp.from, QPointF(1000 + 100 * i, 11000 - 100 * i));
            QCOMPARE(sp.to, QPointF(1000 + 100 * (i + 1), 11000 - 100 * (i + 1)));
            QCOMPARE(pv.from, QPointF(1000 + 100 * i, 1000 + 100 * i));
            QCOMPARE(pv.to, QPointF(1000 + 100 * (i + 1), 1000 + 100 * (i + 1)));
        }
    }

    void emptyTrendLiesOnTheBottomLinePvOverSp()
    {
        DisplayList list;
        chart::drawTrendChart(list, TrendBuffer());
        const auto lines = itemsOf(list, DrawItem::Kind::Line);
        // With every entry at zero, each curve segment lies on y 11000.
        for (size_t i = 22; i < lines.size(); ++i) {
            QCOMPARE(lines[i].from.y(), 11000.0);
            QCOMPARE(lines[i].to.y(), 11000.0);
        }
        // Drawn later, the green PV segment covers the yellow SP one.
        QCOMPARE(lines.back().color, (Rgb{0, 255, 0}));
    }

    // curveY gives 11000 - 100 * percent, clamped to the int16_t range. 437 gives -32700, while
    // 438 would give -32800 and clamps to -32768. -218 would give 32800 and clamps to 32767.
    void curveHeights_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("y");
        QTest::newRow("0 % on the bottom line") << 0 << 11000;
        QTest::newRow("100 % on the top line") << 100 << 1000;
        QTest::newRow("110 % in the top margin") << 110 << 0;
        QTest::newRow("-10 % in the bottom margin") << -10 << 12000;
        QTest::newRow("327 %") << 327 << -21700;
        QTest::newRow("437 %: still placed exactly") << 437 << -32700;
        QTest::newRow("438 %: clamped") << 438 << -32768;
        QTest::newRow("largest reading: clamped") << 32767 << -32768;
        QTest::newRow("-217 %") << -217 << 32700;
        QTest::newRow("-218 %: clamped") << -218 << 32767;
        QTest::newRow("smallest reading: clamped") << -32768 << 32767;
    }
    void curveHeights()
    {
        QFETCH(int, percent);
        QFETCH(int, y);
        // Every percent in the rows fits int16_t, including the two extremes, so the cast does not
        // wrap.
        QCOMPARE(int(chart::curveY(int16_t(percent))), y);
    }

    void extremeReadingsKeepTheRestOfTheChart()
    {
        TrendBuffer trend;
        // Entry 100 at 50 % gives y 6000. SP 32767 clamps to -32768 and PV -32768 clamps to 32767,
        // on the segment running from x 10900 to 11000.
        trend.entries[99] = {32767, -32768};
        trend.entries[100] = {50, 50};
        DisplayList list;
        chart::drawTrendChart(list, trend);
        const auto lines = itemsOf(list, DrawItem::Kind::Line);
        QCOMPARE(lines.size(), size_t(222));
        const DrawItem &lastSp = lines[22 + 2 * 99];
        const DrawItem &lastPv = lines[22 + 2 * 99 + 1];
        QCOMPARE(lastSp.from, QPointF(10900, -32768));
        QCOMPARE(lastSp.to, QPointF(11000, 6000));
        QCOMPARE(lastPv.from, QPointF(10900, 32767));
        QCOMPARE(lastPv.to, QPointF(11000, 6000));
        // The first segment still starts at the zeroed entry 0 on the bottom line, so one extreme
        // entry does not disturb the others.
        QCOMPARE(lines[22].from, QPointF(1000, 11000));
    }

    // The main window keeps one chart and redraws it ten times a second: its
    // frame, built once, is the frame of a chart drawn afresh.
    void aKeptChartDrawsAsAFreshOne()
    {
        // A const TrendChart can draw into several lists. A second and third draw into `again`
        // must leave exactly one drawing there, so draw replaces what the list held rather than
        // appending to it.
        const chart::TrendChart kept;
        DisplayList first;
        DisplayList again;
        kept.draw(first, ramp());
        kept.draw(again, TrendBuffer());
        kept.draw(again, ramp());
        DisplayList fresh;
        chart::drawTrendChart(fresh, ramp());
        QCOMPARE(first.items(), fresh.items());
        QCOMPARE(again.items(), fresh.items());
        QCOMPARE(again.backgroundSize(), fresh.backgroundSize());
    }

    void redrawingReplacesTheOldDrawing()
    {
        DisplayList list;
        // The scale is set before drawing and must survive both redraws.
        list.setScale(12000, 12000);
        chart::drawTrendChart(list, ramp());
        chart::drawTrendChart(list, TrendBuffer());
        // 246 is one full chart, not two, and the last item comes from the empty buffer on y
        // 11000.
        QCOMPARE(list.items().size(), size_t(246));
        QCOMPARE(list.items().back().to.y(), 11000.0);
        QCOMPARE(list.scaleWidth(), 12000.0);
    }
};

// No QApplication is created, so nothing here may need widgets.
QTEST_APPLESS_MAIN(tst_TrendChart)
#include "tst_trend_chart.moc"
