/*
 * Lays a printed report out as pages of deferred painting steps, then paints them onto a paged
 * device in one pass. Each adder (title, heading, paragraph, fields, table, chart) measures its
 * text with the device's font metrics, breaks the page when the next block would cross the bottom
 * of the body area, records a closure with add and moves the cursor m_y down. Nothing is drawn
 * until paint, which replays every page's closures in order and adds a rule and a footer line to
 * each. Content must therefore all be added before paint is called.
 */
#include "report/PageFlow.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace servicereport {

namespace {

// Columns marked breakAnywhere may split inside a word, so a long token without spaces cannot
// overflow a narrow cell; the same flags are used to measure and to draw, keeping the row height
// equal to the painted text's height.
int wrapFlags(const TableColumn &column)
{
    return column.breakAnywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
}

const QString FontFamily = QStringLiteral("DejaVu Sans");
constexpr double TextPoints = 9.5;
constexpr double CellPadding = 2.5; // points around a table cell's text
constexpr double ChartPoints = 190; // the chart's height
const QColor Ink(0, 0, 0);
const QColor HeaderShade(225, 225, 225);
const QColor MarkShade(255, 230, 160);
const QColor GridInk(200, 200, 200);
const QColor SPInk(200, 120, 0);
const QColor PVInk(0, 130, 60);

QFont font(double points, bool bold = false, bool italic = false)
{
    QFont f(FontFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    // Letters keep their outlines' own spacing on paper, and no ligature
    // ("fi" as one glyph) stands in the way of searching the text.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// A round step for about `ticks` divisions of `span` seconds.
double timeStep(double span)
{
    // Takes the first round step that gives at most ten divisions: a 45 s span tries 1 (45
    // divisions), 2 (22.5) and then 5 (9), and returns 5.
    for (double step : {1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1200.0}) {
        if (span / step <= 10)
            return step;
    }
    // Spans beyond 12000 s fall back to whole multiples of 600: 15000 s gives ceil(2.5) × 600 =
    // 1800.
    return std::ceil(span / 10 / 600) * 600;
}

} // namespace

PageFlow::PageFlow(QPagedPaintDevice &device)
    : m_device(device), m_dotsPerPoint(device.logicalDpiY() / 72.0), m_text(font(TextPoints)),
      m_bold(font(TextPoints, true)), m_small(font(7.5))
{
    // Painting starts at the top left corner inside the margins.
    const QRectF paintable(QPointF(0, 0), QSizeF(device.width(), device.height()));
    // The body stops 20 points above the bottom, and the footer band takes the last 12 of those,
    // leaving a gap between the last block and the footer rule.
    const double footerHeight = pt(20);
    m_body = paintable.adjusted(0, 0, 0, -footerHeight);
    m_footer = QRectF(paintable.left(), paintable.bottom() - pt(12), paintable.width(), pt(12));
    // The first page exists from the start, so pieces can be added before any break has happened.
    m_pages.emplace_back();
    m_y = m_body.top();
}

double PageFlow::textHeight(const QFont &f, double width, const QString &text, int flags) const
{
    const QFontMetricsF metrics(f, &m_device);
    // An empty line still takes one line's height, so blank lines in a paragraph keep their space.
    if (text.isEmpty())
        return metrics.height();
    // The near-unbounded height lets the bounding rectangle grow with the wrapped text; only the
    // width limits it.
    return metrics.boundingRect(QRectF(0, 0, width, 1e9), flags, text).height();
}

void PageFlow::ensureRoom(double height)
{
    // A break happens only when the cursor is below the top, so a block taller than a whole page
    // is placed on a fresh page instead of opening empty pages without end.
    if (m_y + height > m_body.bottom() && m_y > m_body.top())
        newPage();
}

void PageFlow::newPage()
{
    m_pages.emplace_back();
    m_y = m_body.top();
}

void PageFlow::space(double points)
{
    m_y += pt(points);
}

void PageFlow::title(const QString &text)
{
    boldLine(text, 18, 0, 8, false);
}

void PageFlow::heading(const QString &text)
{
    // A heading keeps at least a few lines of what follows on its page.
    boldLine(text, 13, 60, 6, true);
}

void PageFlow::subheading(const QString &text)
{
    boldLine(text, 11, 40, 4, false);
}

void PageFlow::boldLine(const QString &text, double points, double keepWithNext, double gapAfter, bool ruled)
{
    const QFont f = font(points, true);
    const double h = textHeight(f, m_body.width(), text);
    // The heading's own height plus keepWithNext must fit, so a heading near the bottom moves to
    // the next page with the text it introduces.
    ensureRoom(h + pt(keepWithNext));
    const QRectF at(m_body.left(), m_y, m_body.width(), h);
    const double rule = pt(0.75);
    add([f, at, text, rule, ruled](QPainter &p) {
        p.setFont(f);
        p.setPen(Ink);
        p.drawText(at, Qt::TextWordWrap, text);
        if (ruled) {
            p.setPen(QPen(Ink, rule));
            // The rule sits one rule width below the text box; gapAfter is what keeps the next
            // block clear of it.
            p.drawLine(QPointF(at.left(), at.bottom() + rule), QPointF(at.right(), at.bottom() + rule));
        }
    });
    m_y += h + pt(gapAfter);
}

void PageFlow::paragraph(const QString &text, bool italic)
{
    // Line by line, so that a long text runs on over pages.
    const QFont f = font(TextPoints, false, italic);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const double h = textHeight(f, m_body.width(), line);
        ensureRoom(h);
        const QRectF at(m_body.left(), m_y, m_body.width(), h);
        add([f, at, line](QPainter &p) {
            p.setFont(f);
            p.setPen(Ink);
            p.drawText(at, Qt::TextWordWrap, line);
        });
        m_y += h;
    }
    m_y += pt(4);
}

void PageFlow::fields(const std::vector<std::pair<QString, QString>> &rows)
{
    // Labels get 28 % of the width, less a 6 point gap; the row takes the taller of the wrapped
    // label and value.
    const double labelWidth = m_body.width() * 0.28;
    const double valueWidth = m_body.width() - labelWidth;
    for (const auto &[label, value] : rows) {
        const double h = std::max(textHeight(m_bold, labelWidth, label), textHeight(m_text, valueWidth, value));
        ensureRoom(h);
        const QRectF labelAt(m_body.left(), m_y, labelWidth - pt(6), h);
        const QRectF valueAt(m_body.left() + labelWidth, m_y, valueWidth, h);
        // The closure captures this to reach m_text and m_bold, so the fonts are read again at
        // paint time.
        add([this, labelAt, valueAt, label, value](QPainter &p) {
            p.setPen(Ink);
            p.setFont(m_bold);
            p.drawText(labelAt, Qt::TextWordWrap, label);
            p.setFont(m_text);
            p.drawText(valueAt, Qt::TextWordWrap, value);
        });
        m_y += h + pt(2);
    }
    m_y += pt(4);
}

void PageFlow::tableHeader(const std::vector<TableColumn> &columns, const std::vector<double> &widths)
{
    double h = 0;
    // The header is as tall as its tallest wrapped caption plus the padding above and below.
    for (size_t c = 0; c < columns.size(); ++c)
        h = std::max(h, textHeight(m_bold, widths[c] - pt(2 * CellPadding), columns[c].header));
    h += pt(2 * CellPadding);
    const double top = m_y;
    const double left = m_body.left();
    const double pad = pt(CellPadding);
    const double rule = pt(0.5);
    add([this, columns, widths, top, left, h, pad, rule](QPainter &p) {
        double x = left;
        p.setFont(m_bold);
        for (size_t c = 0; c < columns.size(); ++c) {
            const QRectF cell(x, top, widths[c], h);
            p.fillRect(cell, HeaderShade);
            p.setPen(QPen(Ink, rule));
            p.drawRect(cell);
            p.drawText(cell.adjusted(pad, pad, -pad, -pad), int(columns[c].align) | Qt::TextWordWrap,
                       columns[c].header);
            x += widths[c];
        }
    });
    m_y += h;
}

void PageFlow::table(const std::vector<TableColumn> &columns, const std::vector<TableRow> &rows)
{
    double shares = 0;
    for (const TableColumn &c : columns)
        shares += c.width;
    std::vector<double> widths;
    // Widths are shares of the body: shares 1, 2 and 1 on a 400-dot body give 100, 200 and 100.
    for (const TableColumn &c : columns)
        widths.push_back(m_body.width() * c.width / shares);

    const double pad = pt(CellPadding);
    const double rule = pt(0.5);
    // The header and at least the first row stand together.
    const double firstRow = rows.empty() ? 0 : textHeight(m_text, widths[0], rows[0].cells.value(0)) + 2 * pad;
    // The room asked for is the header plus the first row, so a table never starts with a header
    // alone at the foot of a page.
    ensureRoom(textHeight(m_bold, m_body.width(), columns[0].header) + 2 * pad + firstRow);
    tableHeader(columns, widths);
    for (const TableRow &row : rows) {
        const QFont &f = row.marked ? m_bold : m_text;
        double h = 0;
        for (size_t c = 0; c < columns.size(); ++c)
            h = std::max(h, textHeight(f, widths[c] - 2 * pad, row.cells.value(int(c)), wrapFlags(columns[c])));
        h += 2 * pad;
        // Rows check the room themselves and repeat the header at the top of each new page they
        // run onto.
        if (m_y + h > m_body.bottom()) {
            newPage();
            tableHeader(columns, widths);
        }
        const double top = m_y;
        const double left = m_body.left();
        add([f, row, columns, widths, top, left, h, pad, rule](QPainter &p) {
            double x = left;
            p.setFont(f);
            for (size_t c = 0; c < columns.size(); ++c) {
                const QRectF cell(x, top, widths[c], h);
                // Marked rows are drawn bold and shaded in every cell, and they were measured in
                // bold above.
                if (row.marked)
                    p.fillRect(cell, MarkShade);
                p.setPen(QPen(Ink, rule));
                p.drawRect(cell);
                p.drawText(cell.adjusted(pad, pad, -pad, -pad), int(columns[c].align) | wrapFlags(columns[c]),
                           row.cells.value(int(c)));
                x += widths[c];
            }
        });
        m_y += h;
    }
    m_y += pt(8);
}

void PageFlow::chart(std::span<const RecordSample> samples)
{
    const double height = pt(ChartPoints);
    ensureRoom(height);
    const QRectF frame(m_body.left(), m_y, m_body.width(), height);
    const QRectF plot = frame.adjusted(pt(34), pt(14), -pt(8), -pt(26));
    // Samples are 0.1 s apart; 601 samples span 60 s and get a step of 10, so the time labels read
    // 0 to 60. The floor of one second avoids a zero span for one sample or none.
    const double seconds = std::max(1.0, (double(samples.size()) - 1) * 0.1);
    const double step = timeStep(seconds);
    auto at = [plot, seconds](double t, double pct) {
        return QPointF(plot.left() + plot.width() * t / seconds,
                       plot.bottom() - plot.height() * std::clamp(pct, -5.0, 105.0) / 100.0);
    };
    QPolygonF sp;
    QPolygonF pv;
    sp.reserve(qsizetype(samples.size()));
    pv.reserve(qsizetype(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i) {
        sp << at(double(i) * 0.1, samples[i].sp);
        pv << at(double(i) * 0.1, samples[i].pv);
    }
    const double thin = pt(0.4);
    const double curve = pt(1.0);
    const double tick = pt(3);
    add([this, frame, plot, seconds, step, at, sp, pv, thin, curve, tick](QPainter &p) {
        p.setFont(m_small);
        // Grid: every 10 %, and at every time step.
        p.setPen(QPen(GridInk, thin));
        for (int pct = 0; pct <= 100; pct += 10)
            p.drawLine(at(0, pct), at(seconds, pct));
        // The small tolerance keeps the last grid line when repeated addition of the step lands a
        // hair above the span.
        for (double t = 0; t <= seconds + 1e-9; t += step)
            p.drawLine(at(t, 0), at(t, 100));
        p.setPen(QPen(Ink, thin));
        p.drawRect(plot);
        for (int pct = 0; pct <= 100; pct += 20) {
            const QPointF y = at(0, pct);
            p.drawText(QRectF(frame.left(), y.y() - tick * 2, plot.left() - frame.left() - tick, tick * 4),
                       Qt::AlignRight | Qt::AlignVCenter, QString::number(pct));
        }
        for (double t = 0; t <= seconds + 1e-9; t += step) {
            const QPointF x = at(t, 0);
            p.drawText(QRectF(x.x() - tick * 8, plot.bottom() + tick, tick * 16, tick * 4), Qt::AlignHCenter,
                       QString::number(t));
        }
        p.drawText(QRectF(frame.left(), plot.bottom() + tick * 4, frame.width(), tick * 4), Qt::AlignHCenter,
                   QStringLiteral("Time (s)"));
        p.drawText(QRectF(frame.left(), frame.top(), plot.left() - frame.left(), tick * 4), Qt::AlignLeft,
                   QStringLiteral("%"));
        // Legend above the plot, right.
        const double keyWidth = tick * 6;
        const double keyY = frame.top() + tick * 2;
        // The legend starts five key widths from the right edge, and each entry moves 2.5 key
        // widths on.
        double x = plot.right() - keyWidth * 5;
        for (const auto &[ink, name] :
             {std::pair{SPInk, QStringLiteral("SP")}, std::pair{PVInk, QStringLiteral("PV")}}) {
            p.setPen(QPen(ink, curve));
            p.drawLine(QPointF(x, keyY), QPointF(x + keyWidth, keyY));
            p.setPen(Ink);
            p.drawText(QRectF(x + keyWidth + tick, keyY - tick * 2, keyWidth, tick * 4), Qt::AlignVCenter, name);
            x += keyWidth * 2.5;
        }
        p.save();
        // The clip reaches one tick above and below the plot, letting the held -5 and 105 % values
        // show as flat runs at the frame.
        p.setClipRect(plot.adjusted(0, -tick, 0, tick));
        p.setPen(QPen(SPInk, curve));
        p.drawPolyline(sp);
        p.setPen(QPen(PVInk, curve));
        p.drawPolyline(pv);
        p.restore();
    });
    m_y += height + pt(6);
}

void PageFlow::paint(QPainter &painter, const std::function<QString(int, int)> &footer) const
{
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        // The device already holds the first page, so a new one is opened only before each later
        // page.
        if (i > 0)
            m_device.newPage();
        for (const Piece &piece : m_pages[size_t(i)])
            piece(painter);
        painter.setFont(m_small);
        painter.setPen(QPen(Ink, pt(0.5)));
        painter.drawLine(m_footer.topLeft(), m_footer.topRight());
        // The footer callback receives the page number counted from one and the total page count.
        painter.drawText(m_footer.adjusted(0, pt(2), 0, 0), Qt::AlignLeft | Qt::AlignVCenter, footer(i + 1, pages));
    }
}

} // namespace servicereport
