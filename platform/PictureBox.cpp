/*
 * Draws a picture given in user units scaled to the widget, with controls (shapes, lines, images)
 * laid over it. The drawing list is split at backgroundSize: the first part is painted once into
 * m_background, the rest into m_painted over a copy of it, limited to the stale area, and the
 * controls go on top at every paint. redraw compares the new list with what was last painted and
 * marks only the changed pixels stale, falling back to invalidateAll when the background part
 * differs. Each control reports its old and new rectangles to its owner, so only those areas are
 * repainted.
 */
#include "platform/PictureBox.h"

#include "platform/DrawOrder.h"
#include "platform/FrameClock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {
// An aliased one-pixel line or a shape's border stays within this many
// pixels of its end points or box.
constexpr int PixelMargin = 2;
} // namespace

// Both the old and the new area are repainted, so a moved control leaves no trace; a hidden or
// ownerless control repaints nothing.
void PictureControl::changed(const QRectF &before)
{
    if (!m_owner || !m_visible)
        return;
    m_owner->updateUserArea(before);
    m_owner->updateUserArea(bounds());
}

void PictureControl::setLeft(double v)
{
    // Setting an equal value repaints nothing.
    if (v == m_left)
        return;
    const QRectF before = bounds();
    m_left = v;
    changed(before);
}

void PictureControl::setTop(double v)
{
    if (v == m_top)
        return;
    const QRectF before = bounds();
    m_top = v;
    changed(before);
}

void PictureControl::setWidth(double v)
{
    if (v == m_width)
        return;
    const QRectF before = bounds();
    m_width = v;
    changed(before);
}

void PictureControl::setHeight(double v)
{
    if (v == m_height)
        return;
    const QRectF before = bounds();
    m_height = v;
    changed(before);
}

void PictureControl::setGeometry(double left, double top, double width, double height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    const QRectF before = bounds();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    changed(before);
}

void PictureControl::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // changed returns early for hidden controls, so the area is repainted here directly, for
    // hiding and for showing alike.
    if (m_owner)
        m_owner->updateUserArea(bounds());
}

void PictureShape::setFillColor(const QColor &color)
{
    if (color == m_fill)
        return;
    m_fill = color;
    // The fill does not move the shape, so the same rectangle serves as old and new area.
    changed(bounds());
}

void PictureShape::paint(QPainter &painter, const PictureBox &picture) const
{
    paintShape(painter, m_kind, picture.toPixels(QRectF(left(), top(), width(), height())), m_fill, m_border);
}

void PictureLine::setStart(QPointF p)
{
    if (p == m_start)
        return;
    const QRectF before = bounds();
    m_start = p;
    changed(before);
}

void PictureLine::setEnd(QPointF p)
{
    if (p == m_end)
        return;
    const QRectF before = bounds();
    m_end = p;
    changed(before);
}

void PictureLine::paint(QPainter &painter, const PictureBox &picture) const
{
    painter.setPen(QPen(m_color, 1));
    painter.drawLine(picture.toPixels(m_start), picture.toPixels(m_end));
}

void PictureImage::paint(QPainter &painter, const PictureBox &picture) const
{
    painter.save();
    // Smooth scaling for stretched images; save and restore keep the hint from reaching the
    // controls painted after this one.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture.toPixels(QRectF(left(), top(), width(), height())), m_image);
    painter.restore();
}

PictureBox::PictureBox(const QColor &backColor, QWidget *parent) : QWidget(parent), m_back(backColor)
{
    // Without tracking, mouseMove would only fire while a button is held.
    setMouseTracking(true);
    // Every paint covers the whole widget itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox() = default;

void PictureBox::redraw()
{
    const std::vector<DrawItem> &items = m_drawing.items();
    // The split is clamped in case backgroundSize is larger than the list.
    const auto split = items.begin() + std::ptrdiff_t(std::min(m_drawing.backgroundSize(), items.size()));
    // The four-iterator std::equal also compares lengths, so a background that grew or shrank does
    // not stand.
    const bool backgroundStands =
        m_backgroundValid && std::equal(items.begin(), split, m_backgroundItems.begin(), m_backgroundItems.end());
    std::vector<DrawItem> foreground(split, items.end());
    if (backgroundStands) {
        const QRect area = changedArea(m_foreground, foreground);
        // The stale area adds up across several redraws until the next paint clears it.
        m_stale |= area;
        frame::update(this, area);
    } else {
        invalidateAll();
    }
    m_foreground = std::move(foreground);
}

void PictureBox::updateUserArea(const QRectF &user)
{
    // The margin covers line and border pixels that fall just outside the exact rectangle.
    frame::update(
        this,
        toPixels(user).normalized().toAlignedRect().adjusted(-PixelMargin, -PixelMargin, PixelMargin, PixelMargin));
}

void PictureBox::invalidateAll()
{
    m_backgroundValid = false;
    m_stale = rect();
    frame::update(this);
}

void PictureBox::setScale(double width, double height)
{
    m_drawing.setScale(width, height);
    invalidateAll();
}

PictureShape *PictureBox::addShape(ShapeKind kind, const QColor &fill)
{
    m_controls.push_back(std::make_unique<PictureShape>(this, kind, fill));
    // Controls stay owned by the box; the pointer returned stays valid as the vector grows, since
    // only the unique_ptrs move.
    return static_cast<PictureShape *>(m_controls.back().get());
}

PictureLine *PictureBox::addLine(const QColor &color)
{
    m_controls.push_back(std::make_unique<PictureLine>(this, color));
    return static_cast<PictureLine *>(m_controls.back().get());
}

PictureImage *PictureBox::addImage(const QImage &image)
{
    m_controls.push_back(std::make_unique<PictureImage>(this, image));
    return static_cast<PictureImage *>(m_controls.back().get());
}

QPointF PictureBox::toPixels(QPointF user) const
{
    // Example: a widget 400 pixels wide with scaleWidth 100 maps user x 25 to pixel 100.
    return {user.x() * width() / scaleWidth(), user.y() * height() / scaleHeight()};
}

QRectF PictureBox::toPixels(const QRectF &user) const
{
    return {toPixels(user.topLeft()), toPixels(user.bottomRight())};
}

QPointF PictureBox::toUser(QPointF pixels) const
{
    // A zero-sized widget is treated as one pixel so the division stays finite.
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    return {pixels.x() * scaleWidth() / w, pixels.y() * scaleHeight() / h};
}

QRect PictureBox::pixelBounds(const DrawItem &item) const
{
    // A text's extent is not known here; changedArea repaints the whole widget for text changes
    // instead.
    if (item.kind == DrawItem::Kind::Text)
        return {};
    return QRectF(toPixels(item.from), toPixels(item.to))
        .normalized()
        .toAlignedRect()
        .adjusted(-PixelMargin, -PixelMargin, PixelMargin, PixelMargin);
}

QRect PictureBox::changedArea(const std::vector<DrawItem> &before, const std::vector<DrawItem> &after) const
{
    // Lists of different length cannot be paired item by item, so everything is repainted.
    if (before.size() != after.size())
        return rect();
    QRect area;
    for (size_t i = 0; i < after.size(); ++i) {
        if (before[i] == after[i])
            continue;
        if (before[i].kind == DrawItem::Kind::Text || after[i].kind == DrawItem::Kind::Text)
            return rect();
        area |= pixelBounds(before[i]) | pixelBounds(after[i]);
    }
    return area;
}

void PictureBox::render(QPainter &painter) const
{
    painter.fillRect(rect(), m_back);
    renderItems(painter, 0, m_drawing.items().size());
    renderControls(painter);
}

void PictureBox::renderItems(QPainter &painter, size_t first, size_t last) const
{
    if (first >= last)
        return;
    const std::vector<DrawItem> &items = m_drawing.items();
    const double sx = width() / scaleWidth();
    const double sy = height() / scaleHeight();
    const QFontMetrics metrics(font());
    // Blended lines depend on what lies beneath them: only aliased ones may
    // be drawn out of list order.
    drawing::Order order;
    // Grouping is used only for aliased painting and only when worthGrouping allows it; each
    // item's pixel bounds go to groupByColor.
    if (painter.testRenderHint(QPainter::Antialiasing) || !drawing::worthGrouping(last - first, width())) {
        order = drawing::inListOrder(items, first, last);
    } else {
        std::vector<QRect> bounds;
        bounds.reserve(last - first);
        for (size_t i = first; i < last; ++i)
            bounds.push_back(pixelBounds(items[i]));
        order = drawing::groupByColor(items, first, last, bounds, width());
    }
    // Lines go out in batches; a text waits for the lines before it.
    std::vector<QLineF> lines;
    const auto drawLines = [&] {
        painter.drawLines(lines.data(), int(lines.size()));
        lines.clear();
    };
    for (const drawing::Order::Run &run : order.runs) {
        painter.setPen(QColor(run.color.r, run.color.g, run.color.b));
        for (size_t r = run.begin; r < run.end; ++r) {
            const DrawItem &item = items[order.items[r]];
            const QPointF a(item.from.x() * sx, item.from.y() * sy);
            if (item.kind == DrawItem::Kind::Line) {
                lines.emplace_back(a, QPointF(item.to.x() * sx, item.to.y() * sy));
            } else {
                drawLines();
                // item.from is the top of the text, while drawText takes the baseline, hence the
                // ascent added.
                painter.drawText(QPointF(a.x(), a.y() + metrics.ascent()), item.text);
            }
        }
        // The batch is flushed at the end of each run, before the next run changes the pen.
        drawLines();
    }
}

void PictureBox::renderControls(QPainter &painter) const
{
    for (const auto &control : m_controls)
        if (control->isVisible())
            control->paint(painter, *this);
}

// The background is painted once while it stands.
void PictureBox::bringBackgroundUpToDate()
{
    const qreal ratio = devicePixelRatioF();
    // Sizes are in device pixels so that high-density screens get a sharp pixmap.
    const QSize pixels = size() * ratio;
    if (m_backgroundValid && m_background.size() == pixels)
        return;
    const std::vector<DrawItem> &items = m_drawing.items();
    const size_t split = std::min(m_drawing.backgroundSize(), items.size());
    m_background = QPixmap(pixels);
    m_background.setDevicePixelRatio(ratio);
    QPainter painter(&m_background);
    painter.setFont(font());
    painter.fillRect(rect(), m_back);
    renderItems(painter, 0, split);
    m_backgroundItems.assign(items.begin(), items.begin() + std::ptrdiff_t(split));
    m_backgroundValid = true;
    // A new background makes every pixel of the painted copy stale.
    m_stale = rect();
}

// The rest of the drawing is painted over a copy of the background, only
// where it went stale.
void PictureBox::bringPaintingUpToDate()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_painted.size() != pixels) {
        m_painted = QPixmap(pixels);
        m_painted.setDevicePixelRatio(ratio);
        m_stale = rect();
    }
    // This must come after the size check and before the stale test, since rebuilding the
    // background marks the whole widget stale.
    bringBackgroundUpToDate();
    if (m_stale.isEmpty())
        return;
    const size_t split = m_backgroundItems.size();
    const std::vector<DrawItem> &items = m_drawing.items();
    QPainter painter(&m_painted);
    painter.setFont(font());
    // The clip limits the copy and the redrawn items to the stale area; elsewhere m_painted keeps
    // what it holds.
    painter.setClipRect(m_stale);
    painter.drawPixmap(0, 0, m_background);
    renderItems(painter, split, items.size());
    m_stale = QRect();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_controls.empty()) {
        // Nothing moves over the drawing (the trend chart): the list is
        // painted straight over the kept background, one copy fewer.
        bringBackgroundUpToDate();
        QPainter painter(this);
        painter.setFont(font());
        painter.drawPixmap(0, 0, m_background);
        // The whole foreground is painted on every paint here, so nothing is left stale.
        renderItems(painter, m_backgroundItems.size(), m_drawing.items().size());
        m_stale = QRect();
        return;
    }
    bringPaintingUpToDate();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_painted);
    renderControls(painter);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    // Forces a rebuild on the next paint, since item positions scale with the widget size.
    m_backgroundValid = false;
    QWidget::resizeEvent(event);
    emit resized();
}

void PictureBox::changeEvent(QEvent *event)
{
    // A new font changes how texts are measured and drawn, so everything is painted again.
    if (event->type() == QEvent::FontChange)
        invalidateAll();
    QWidget::changeEvent(event);
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    // Positions are sent in user units, the same ones the drawing uses.
    const QPointF p = toUser(event->position());
    emit mouseMove(event->buttons(), p.x(), p.y());
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = toUser(event->position());
    emit mouseDown(event->button(), p.x(), p.y());
}
