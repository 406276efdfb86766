/*
 * Turns the sizes along one axis into positions, and positions back into indexes, without keeping
 * any state. A caller first gets the top-left index from TopLeftIndex and then passes it, with the
 * same sizes and fixed count, to VisibleRange, Origin, IndexAt or IsVisible. Those start at the
 * end of the fixed part and add sizes from the top-left index on, so indexes scrolled away take no
 * room.
 */
#include "controls/grid/GridGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace qx::grid {

int Extent(const std::vector<int>& sizes, int count)
{
    int sum = 0;
    for (int i = 0; i < count && i < int(sizes.size()); ++i)
        sum += sizes[std::size_t(i)];
    return sum;
}

int TopLeftIndex(const std::vector<int>& sizes, int fixed, int scrollPos)
{
    const int last = int(sizes.size()) - 1;
    int index = fixed;
    int running = 0;
    // Four sizes of 20 with one fixed and position 25: running goes 20, then 40, and index 3 is
    // returned, so a partly scrolled row is skipped.
    while (running < scrollPos && index < last) {
        running += sizes[std::size_t(index)];
        ++index;
    }
    return index;
}

VisibleSpan VisibleRange(const std::vector<int>& sizes, int fixed, int topLeft, int clientExtent, bool fullyVisible)
{
    const int count = int(sizes.size());
    VisibleSpan span;
    span.min = topLeft;
    span.max = count - 1;
    int edge = Extent(sizes, fixed);
    bool cut = false;
    for (int index = topLeft; index < count; ++index) {
        edge += sizes[std::size_t(index)];
        // Sizes of 20, one fixed, topLeft 1, client 50: the edge goes 20, 40, 60, so index 2 ends
        // the span as cut. At client 60 it ends there uncut.
        if (edge >= clientExtent) {
            cut = edge > clientExtent;
            edge = clientExtent;
            span.max = index;
            break;
        }
    }
    span.edge = edge;
    if (fullyVisible && cut && span.max > 0)
        --span.max;
    return span;
}

bool Origin(const std::vector<int>& sizes, int fixed, int topLeft, int index, int* origin)
{
    if (index < 0 || index >= int(sizes.size()))
        return false;
    int at = 0;
    if (index < fixed) {
        at = Extent(sizes, index);
    } else {
        if (index < topLeft)
            return false;
        at = Extent(sizes, fixed);
        for (int i = topLeft; i < index; ++i)
            at += sizes[std::size_t(i)];
    }
    if (origin)
        *origin = at;
    return true;
}

int IndexAt(const std::vector<int>& sizes, int fixed, int topLeft, int coordinate, bool allowFixed)
{
    const int count = int(sizes.size());
    const int fixedExtent = Extent(sizes, fixed);
    if (coordinate < 0)
        return -1;
    if (coordinate < fixedExtent) {
        if (!allowFixed)
            return -1;
        int edge = 0;
        for (int index = 0; index < fixed; ++index) {
            edge += sizes[std::size_t(index)];
            // The strict comparison gives a shared edge to the later index and passes over indexes
            // of size 0.
            if (edge > coordinate)
                return index;
        }
        return -1;
    }
    int edge = fixedExtent;
    for (int index = topLeft; index < count; ++index) {
        edge += sizes[std::size_t(index)];
        if (edge > coordinate)
            return index;
    }
    return -1;
}

bool IsVisible(const std::vector<int>& sizes, int fixed, int topLeft, int index, int clientExtent)
{
    if (index < 0 || index >= int(sizes.size()))
        return false;
    if (index >= fixed && index < topLeft)
        return false;
    int edge = index < fixed ? 0 : Extent(sizes, fixed);
    for (int i = index < fixed ? 0 : topLeft; i <= index; ++i) {
        if (edge >= clientExtent)
            return false;
        edge += sizes[std::size_t(i)];
    }
    return true;
}

ScrollRange ScrollRangeOf(int fixedExtent, int totalExtent, int clientExtent)
{
    ScrollRange range;
    const int visible = std::max(0, clientExtent - fixedExtent);
    const int virtualExtent = std::max(0, totalExtent - fixedExtent);
    range.page = visible;
    // Fixed 20, total 220, client 120: page 100, maximum 199, barMaximum 100.
    range.maximum = visible < virtualExtent ? virtualExtent - 1 : 0;
    range.barMaximum = std::max(0, virtualExtent - visible);
    return range;
}

std::vector<int> ExpandToFit(const std::vector<int>& sizes, int clientExtent)
{
    std::vector<int> result = sizes;
    if (result.empty())
        return result;
    const int count = int(result.size());
    const int difference = clientExtent - TotalExtent(sizes);
    const int quotient = difference / count;
    // Three sizes of 50 in 160 leave 10: quotient 3, remainder 1, giving 54, 53, 53. In 140 the
    // difference is -10, giving 46, 47, 47.
    const int remainder = std::abs(difference % count);
    for (int i = 0; i < count; ++i) {
        int size = result[std::size_t(i)] + quotient;
        if (i < remainder)
            size += difference > 0 ? 1 : -1;
        result[std::size_t(i)] = std::max(0, size);
    }
    return result;
}

} // namespace qx::grid
