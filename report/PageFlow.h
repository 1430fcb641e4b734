#pragma once
// Lays a document out from top to bottom over the pages of one paint device,
// starting a new page where the next piece does not fit, and paints it once
// the number of pages is known, so that every footer can say "Page 2 of 5".
// Sizes are given in points (1/72 inch) and drawn in the device's own units,
// so text stays text and lines stay lines on a PDF.
#include "recording/RecordBuffer.h"

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace servicereport {

struct TableColumn
{
    QString header;
    double width = 1; // share of the table's width
    Qt::Alignment align = Qt::AlignLeft;
    // Breaks anywhere, for long words such as file names.
    bool breakAnywhere = false;
};

struct TableRow
{
    QStringList cells;
    bool marked = false; // shaded and set in bold
};

class PageFlow
{
public:
    // Lays out on `device`'s page, inside its margins.
    explicit PageFlow(QPagedPaintDevice &device);

    void title(const QString &text);
    void heading(const QString &text);
    void subheading(const QString &text);
    void paragraph(const QString &text, bool italic = false);
    // Two columns: label, then value; long values wrap.
    void fields(const std::vector<std::pair<QString, QString>> &rows);
    // The header row comes again at the top of every page the table runs on.
    void table(const std::vector<TableColumn> &columns, const std::vector<TableRow> &rows);
    // SP and PV over time (samples 0.1 s apart) as lines, with a grid.
    void chart(std::span<const RecordSample> samples);
    void space(double points);
    void newPage();

    int pageCount() const { return int(m_pages.size()); }
    // Paints every page; `footer` is given the page (from 1) and the count.
    void paint(QPainter &painter, const std::function<QString(int page, int pages)> &footer) const;

private:
    // A bold line (or lines) of `points`, kept on one page with `keepWithNext`
    // points of what follows; `ruled` underlines it.
    void boldLine(const QString &text, double points, double keepWithNext, double gapAfter, bool ruled);
    using Piece = std::function<void(QPainter &)>;

    double pt(double points) const { return points * m_dotsPerPoint; }
    double textHeight(const QFont &font, double width, const QString &text, int flags = Qt::TextWordWrap) const;
    // Moves to a new page unless `height` fits under the present position.
    void ensureRoom(double height);
    void add(Piece piece) { m_pages.back().push_back(std::move(piece)); }
    void tableHeader(const std::vector<TableColumn> &columns, const std::vector<double> &widths);

    QPagedPaintDevice &m_device;
    double m_dotsPerPoint = 1;
    QRectF m_body;   // where the content goes, in device units
    QRectF m_footer; // the line under it
    double m_y = 0;
    QFont m_text;
    QFont m_bold;
    QFont m_small;
    std::vector<std::vector<Piece>> m_pages;
};

} // namespace servicereport
