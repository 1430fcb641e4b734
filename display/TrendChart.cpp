/*
 * Builds the trend charts as display lists: drawChartGrid appends the grid, labels and axis names
 * and marks them as background, and draw appends the SP and PV curves after them. TrendChart
 * builds its frame once when made and copies it into the list on every draw; drawTrendChart builds
 * a fresh frame for a single drawing.
 */
#include "display/TrendChart.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <limits>

namespace chart {

void drawChartGrid(DisplayList &list, const TimeLabels &timeLabels)
{
    for (int i = 0; i <= 10; ++i) {
        // Eleven horizontal and eleven vertical lines, at 1000, 2000 ... 11000 on each axis.
        const int at = PlotTop + GridStep * i;
        list.line(PlotLeft, at, PlotRight, at, GridColor);
        list.line(PlotLeft + GridStep * i, PlotTop, PlotLeft + GridStep * i, PlotBottom, GridColor);
    }
    // Each percent label starts 250 units above its grid line.
    for (int i = 0; i <= 10; ++i)
        list.text(QPointF(500, 10750 - GridStep * i), num::printed(10 * i), LabelColor);
    for (int i = 0; i <= 10; ++i)
        list.text(QPointF(GridStep * i + 800, PlotBottom), num::printed(timeLabels[i]), LabelColor);
    list.text(QPointF(250, 5500), QStringLiteral("%"), AxisNameColor);
    list.text(QPointF(6250, 11350), QStringLiteral("Time"), AxisNameColor);
    list.markBackground();
}

TimeLabels trendTimeLabels(int trendLength)
{
    TimeLabels labels{};
    for (int i = 0; i <= 10; ++i)
        labels[i] = trendLength * i / 100.0;
    return labels;
}

int16_t curveY(int16_t percent)
{
    // Worked in 32 bits so 100 x percent cannot overflow before the clamp; 50 % gives 11000 - 5000
    // = 6000.
    const int32_t y = PlotBottom - 100 * int32_t(percent);
    return int16_t(std::clamp<int32_t>(y, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

TrendChart::TrendChart()
{
    DisplayList grid;
    drawChartGrid(grid, trendTimeLabels(TrendBuffer::TrendLength));
    m_frame = grid.items();
}

void TrendChart::draw(DisplayList &list, const TrendBuffer &trend) const
{
    constexpr int length = TrendBuffer::TrendLength;
    // For 100 entries the step is 100 units, so the curve spans exactly 1000 to 11000; a length
    // that does not divide 10000 leaves the last point off PlotRight.
    const int step = int(num::roundHalfEven(10000.0 / length));

    list.clear();
    list.reserve(m_frame.size() + 2 * length);
    list.append(m_frame);
    list.markBackground();
    for (int i = 0; i < length; ++i) {
        const int x0 = PlotLeft + step * i;
        const int x1 = PlotLeft + step * (i + 1);
        // Reads trend[i + 1] up to index length, so the buffer must hold length + 1 readings.
        list.line(x0, curveY(trend[i].sp), x1, curveY(trend[i + 1].sp), SpColor);
        list.line(x0, curveY(trend[i].pv), x1, curveY(trend[i + 1].pv), PvColor);
    }
}

void drawTrendChart(DisplayList &list, const TrendBuffer &trend)
{
    TrendChart().draw(list, trend);
}

} // namespace chart
