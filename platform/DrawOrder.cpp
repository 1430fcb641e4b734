#include "platform/DrawOrder.h"

#include <algorithm>

namespace drawing {

namespace {

// Items are filed in columns of this many pixels, so that an item is checked
// only against the earlier items near it.
constexpr int ColumnWidth = 16;
// Checks allowed per item before grouping is given up for list order.
constexpr size_t ChecksPerItem = 64;
// Beyond this many items a column on average, grouping cannot pay.
constexpr size_t ItemsPerColumn = 16;

int columnsAcross(int width)
{
    return std::max(1, (width + ColumnWidth - 1) / ColumnWidth);
}

// Lines painted over entirely by the line right after them, drawn between
// the same end points (an SP segment under an equal PV segment).
std::vector<bool> coveredLines(const std::vector<DrawItem> &items, size_t first, size_t last)
{
    std::vector<bool> covered(last - first, false);
    for (size_t i = first; i + 1 < last; ++i) {
        const DrawItem &a = items[i];
        const DrawItem &b = items[i + 1];
        // Exactly the same: QPointF's own comparison allows a little.
        covered[i - first] = a.kind == DrawItem::Kind::Line && b.kind == DrawItem::Kind::Line
            && a.from.x() == b.from.x() && a.from.y() == b.from.y() && a.to.x() == b.to.x() && a.to.y() == b.to.y();
    }
    return covered;
}

// Cuts `order` into runs of one colour.
Order withRuns(const std::vector<DrawItem> &items, std::vector<uint32_t> order)
{
    Order result;
    result.items = std::move(order);
    for (size_t i = 0; i < result.items.size(); ++i) {
        const Rgb color = items[result.items[i]].color;
        if (result.runs.empty() || !(result.runs.back().color == color))
            result.runs.push_back({color, i, i});
        result.runs.back().end = i + 1;
    }
    return result;
}

// The layer of each item: drawn layer by layer, every item comes after the
// earlier items of other colours whose pixels it may touch, and within a
// layer no item of one colour touches one of another. Empty when the items
// crowd together too much.
std::vector<uint32_t> layers(const std::vector<DrawItem> &items, size_t first, const std::vector<bool> &covered,
                             const std::vector<QRect> &bounds, int width)
{
    const size_t n = covered.size();
    const int columns = columnsAcross(width);
    // Each column a list of the items filed in it, newest first, threaded
    // through one array.
    struct Filed
    {
        uint32_t item;
        int32_t next;
    };
    std::vector<int32_t> newest(static_cast<size_t>(columns), -1);
    std::vector<Filed> filed;
    filed.reserve(2 * n);
    std::vector<uint32_t> layer(n, 0);
    // Everything after a text comes after it.
    uint32_t floor = 0, top = 0;
    size_t checks = 0;
    for (size_t k = 0; k < n; ++k) {
        if (covered[k])
            continue;
        const QRect &box = bounds[k];
        if (box.isEmpty()) {
            layer[k] = top + 1;
            floor = top = layer[k] + 1;
            continue;
        }
        const int from = std::clamp(box.left() / ColumnWidth, 0, columns - 1);
        const int to = std::clamp(box.right() / ColumnWidth, 0, columns - 1);
        const Rgb color = items[first + k].color;
        uint32_t at = floor;
        for (int c = from; c <= to; ++c) {
            for (int32_t e = newest[size_t(c)]; e >= 0; e = filed[size_t(e)].next) {
                const uint32_t j = filed[size_t(e)].item;
                if (layer[j] >= at && !(items[first + j].color == color) && bounds[j].intersects(box))
                    at = layer[j] + 1;
                ++checks;
            }
            filed.push_back({uint32_t(k), newest[size_t(c)]});
            newest[size_t(c)] = int32_t(filed.size() - 1);
        }
        if (checks > ChecksPerItem * n + 4096)
            return {};
        layer[k] = at;
        top = std::max(top, at);
    }
    return layer;
}

} // namespace

Order inListOrder(const std::vector<DrawItem> &items, size_t first, size_t last)
{
    std::vector<uint32_t> order(last - first);
    for (size_t i = first; i < last; ++i)
        order[i - first] = uint32_t(i);
    return withRuns(items, std::move(order));
}

bool worthGrouping(size_t count, int width)
{
    return count <= ItemsPerColumn * size_t(columnsAcross(width));
}

Order groupByColor(const std::vector<DrawItem> &items, size_t first, size_t last, const std::vector<QRect> &bounds,
                   int width)
{
    const size_t n = last - first;
    if (n == 0 || !worthGrouping(n, width))
        return inListOrder(items, first, last);
    const std::vector<bool> covered = coveredLines(items, first, last);
    const std::vector<uint32_t> layer = layers(items, first, covered, bounds, width);
    if (layer.empty())
        return inListOrder(items, first, last);

    // Within a layer the colours may go in any order: in the order each
    // first appears in the list, so that neighbouring layers often end and
    // begin with the same colour and share a pen.
    std::vector<Rgb> colors;
    std::vector<uint8_t> colorRank(n, 0);
    for (size_t k = 0; k < n; ++k) {
        const Rgb color = items[first + k].color;
        auto at = std::find(colors.begin(), colors.end(), color);
        if (at == colors.end() && colors.size() < 255)
            at = colors.insert(colors.end(), color);
        colorRank[k] = uint8_t(at - colors.begin());
    }
    std::vector<uint32_t> order;
    order.reserve(n);
    for (size_t k = 0; k < n; ++k)
        if (!covered[k])
            order.push_back(uint32_t(k));
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return layer[a] != layer[b] ? layer[a] < layer[b] : colorRank[a] < colorRank[b];
    });
    for (uint32_t &k : order)
        k += uint32_t(first);
    return withRuns(items, std::move(order));
}

} // namespace drawing
