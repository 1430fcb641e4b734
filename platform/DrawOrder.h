#pragma once
// The order in which a picture box paints its display list. Changing the pen
// is what costs most in drawing a chart, and a chart's list alternates
// colours item by item (an SP segment, a PV segment, ...). Items of one colour
// may be drawn together as long as the picture stays the same as drawn in
// list order: a later item must still come after every earlier item of
// another colour whose pixels it may touch.
#include "platform/DisplayList.h"

#include <QRect>
#include <cstdint>
#include <vector>

namespace drawing {

struct Group
{
    Rgb color;
    // Indices into the list, in list order.
    std::vector<uint32_t> items;
};

// Groups items first..last-1 of `items` into runs of one colour, drawn one
// group after another. `bounds[k]` holds the pixels item first+k can touch;
// an empty rectangle (a text) touches everything, and since a text blends
// with what lies beneath, it keeps its place among items of every colour.
// `width` is the picture's width in pixels. A line that the next line paints
// over entirely (the same end points) is left out. Falls back to list
// order when the items crowd together too much for grouping to pay.
std::vector<Group> groupByColor(const std::vector<DrawItem> &items, size_t first, size_t last,
                                const std::vector<QRect> &bounds, int width);

} // namespace drawing
