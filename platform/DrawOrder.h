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

// Indices into the display list in drawing order, cut into runs of one
// colour, each drawn with one pen.
struct Order
{
    struct Run
    {
        Rgb color;
        size_t begin, end; // into items
    };
    std::vector<uint32_t> items;
    std::vector<Run> runs;
};

// Items first..last-1 as they stand.
Order inListOrder(const std::vector<DrawItem> &items, size_t first, size_t last);

// Whether `count` items across `width` pixels are sparse enough for grouping
// to pay; a report of thousands of samples across the chart is not.
bool worthGrouping(size_t count, int width);

// Items first..last-1 grouped by colour. `bounds[k]` holds the pixels item
// first+k can touch; an empty rectangle (a text) touches everything, and
// since a text blends with what lies beneath, it keeps its place among items
// of every colour. `width` is the picture's width in pixels. A line that the
// next line paints over entirely (the same end points) is left out. Falls
// back to list order when the items crowd together too much for grouping to
// pay.
Order groupByColor(const std::vector<DrawItem> &items, size_t first, size_t last, const std::vector<QRect> &bounds,
                   int width);

} // namespace drawing
