#pragma once
// Where the grid's cells lie, apart from any window: pure arithmetic of one
// axis (the rows with their heights, or the columns with their widths), the
// number of leading fixed ones, the scroll position and the client extent.
//
// The scrolling area is what lies after the fixed rows (columns); a scroll
// position counts pixels of the non-fixed rows, 0 meaning that the first
// non-fixed row starts right after the fixed ones.
#include <vector>

namespace qx::grid {

// Sum of the first count sizes.
int Extent(const std::vector<int>& sizes, int count);
inline int TotalExtent(const std::vector<int>& sizes) { return Extent(sizes, int(sizes.size())); }

// The first non-fixed index shown at a scroll position: the position rounded
// up to the next start, never past the last index. fixed when none is
// non-fixed.
int TopLeftIndex(const std::vector<int>& sizes, int fixed, int scrollPos);

// The non-fixed indexes at least partly inside the client extent, from the
// top-left one, and the far edge of the last (the client edge when it
// reaches that). With fullyVisible, a last one cut off by the client edge
// (and above 0) is left out. max < min when none is non-fixed.
struct VisibleSpan {
    int min = 0;
    int max = -1;
    int edge = 0;
};
VisibleSpan VisibleRange(const std::vector<int>& sizes, int fixed, int topLeft, int clientExtent,
                         bool fullyVisible = false);

// The near edge of an index; false outside, or for a non-fixed index before
// the top-left one.
bool Origin(const std::vector<int>& sizes, int fixed, int topLeft, int index, int* origin);

// The index under a coordinate, -1 when none: negative coordinates, the
// fixed part when fixed ones are not allowed, and past the last index.
int IndexAt(const std::vector<int>& sizes, int fixed, int topLeft, int coordinate, bool allowFixed);

// Whether any pixel of an index shows inside the client extent.
bool IsVisible(const std::vector<int>& sizes, int fixed, int topLeft, int index, int clientExtent);

// A scroll bar over the scrolling area: the range's upper end as the grid
// keeps it (virtual extent - 1 when the area is smaller than what it shows,
// else 0), and the bar's own range [0, barMaximum] with its page, in which a
// position can be set so that the last pixel is at the client edge.
struct ScrollRange {
    int maximum = 0;
    int barMaximum = 0;
    int page = 0;
};
ScrollRange ScrollRangeOf(int fixedExtent, int totalExtent, int clientExtent);

// The sizes spread to fill the client extent: each gets the difference's
// quotient (truncated), then the first |remainder| one pixel more when the
// difference is positive, one less otherwise; none below 0.
std::vector<int> ExpandToFit(const std::vector<int>& sizes, int clientExtent);

} // namespace qx::grid
