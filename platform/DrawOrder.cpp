#include "platform/DrawOrder.h"

#include <algorithm>

namespace drawing {

namespace {

// Items are filed in columns of this many pixels, so that an item is checked
// only against the earlier items near it.
constexpr int ColumnWidth = 16;
// Checks allowed per item before grouping is given up for list order.
constexpr size_t ChecksPerItem = 64;

std::vector<Group> inListOrder(const std::vector<DrawItem> &items, size_t first, size_t last)
{
    std::vector<Group> groups;
    for (size_t i = first; i < last; ++i) {
        if (groups.empty() || !(groups.back().color == items[i].color))
            groups.push_back({items[i].color, {}});
        groups.back().items.push_back(uint32_t(i));
    }
    return groups;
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

} // namespace

std::vector<Group> groupByColor(const std::vector<DrawItem> &items, size_t first, size_t last,
                                const std::vector<QRect> &bounds, int width)
{
    const size_t n = last - first;
    if (n == 0)
        return {};
    const std::vector<bool> covered = coveredLines(items, first, last);
    const int columns = std::max(1, (width + ColumnWidth - 1) / ColumnWidth);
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
            return inListOrder(items, first, last);
        layer[k] = at;
        top = std::max(top, at);
    }

    // Layer by layer; within a layer nothing of one colour touches anything
    // of another, so each colour is one group.
    std::vector<uint32_t> order;
    order.reserve(n);
    for (size_t k = 0; k < n; ++k)
        if (!covered[k])
            order.push_back(uint32_t(k));
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return layer[a] < layer[b]; });
    std::vector<Group> groups;
    for (size_t s = 0; s < order.size();) {
        size_t e = s;
        while (e < order.size() && layer[order[e]] == layer[order[s]])
            ++e;
        const size_t layerStart = groups.size();
        for (size_t i = s; i < e; ++i) {
            const DrawItem &item = items[first + order[i]];
            auto group = std::find_if(groups.begin() + std::ptrdiff_t(layerStart), groups.end(),
                                      [&](const Group &g) { return g.color == item.color; });
            if (group == groups.end()) {
                groups.push_back({item.color, {}});
                group = groups.end() - 1;
            }
            group->items.push_back(uint32_t(first + order[i]));
        }
        s = e;
    }
    // Neighbouring groups of one colour (a layer's last and the next one's
    // first) are drawn with one pen.
    std::vector<Group> merged;
    for (Group &g : groups) {
        if (!merged.empty() && merged.back().color == g.color)
            merged.back().items.insert(merged.back().items.end(), g.items.begin(), g.items.end());
        else
            merged.push_back(std::move(g));
    }
    return merged;
}

} // namespace drawing
