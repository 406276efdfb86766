/*
 * Computes where captions go, how images are turned and which lines make up a group box, returning
 * plain values and drawing nothing to the screen. Apart from the system metrics, results depend on
 * the arguments alone.
 */
#include "controls/ButtonRules.h"

#include "platform/Display.h"

#include <QTransform>

namespace qx::button {

CaptionPlace BitButtonCaption(const CRect& client, bool enabled, bool offsetOn, int offset,
                              UINT alignment, UINT disabledFormat, int disabledInset)
{
    CRect rect = client;
    if (!enabled) {
        // Only the left edge moves, so a centred text shifts right by half the inset.
        rect.left += disabledInset;
        return {rect, disabledFormat | DT_VCENTER | DT_SINGLELINE};
    }
    if (offsetOn) {
        rect.top += offset;
        return {rect, alignment | DT_VCENTER | DT_CENTER};
    }
    return {rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE};
}

QImage RotateFlip(const QImage& image, int type)
{
    if (type < 0 || type > 7 || image.isNull())
        return image;
    // The platform's types turn first and then mirror left to right.
    const int quarter = type & 3;
    // Type 5 has quarter 1: a clockwise turn by 90 degrees, then the mirroring below, which
    // together swap rows and columns.
    const QImage turned = quarter == 0 ? image : image.transformed(QTransform().rotate(90.0 * quarter));
    return type >= 4 ? turned.mirrored(true, false) : turned;
}

CRect GroupBoxFrame(const CRect& client, UINT exStyle)
{
    const int cxEdge = GetSystemMetrics(SM_CXEDGE);
    const int cyEdge = GetSystemMetrics(SM_CYEDGE);
    const int cxBorder = GetSystemMetrics(SM_CXBORDER);
    const int cyBorder = GetSystemMetrics(SM_CYBORDER);
    CRect frame = client;
    // The adjustments add up. With edges of 2, a client of (0, 0, 100, 50) becomes (3, 4, 96, 46)
    // here, and a client edge as well makes it (5, 7, 94, 43).
    if (exStyle & WS_EX_DLGMODALFRAME) {
        frame.DeflateRect(2 * cxEdge, 2 * cyEdge);
        frame.left -= 1;
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        frame.DeflateRect(cxEdge + 1, cyEdge + 1);
        frame.left -= 1;
        if (exStyle & WS_EX_DLGMODALFRAME)
            frame.right += 1;
    }
    if (exStyle & WS_EX_STATICEDGE) {
        frame.DeflateRect(2 * cxBorder, 2 * cyBorder);
        frame.left -= 1;
    }
    return frame;
}

std::vector<FramePath> GroupBoxPaths(const CRect& frame, int y, const CaptionGap& gap, int w,
                                     UINT kind)
{
    // The frame's top is not used, since y takes its place. With L 0, R 100, B 60, w 1, y 16 and a
    // gap from 8 to 40, the outer line runs (8,16), (0,16), (0,59), (99,59), (99,16), (40,16).
    const int L = frame.left, R = frame.right, B = frame.bottom;
    // The outer line runs round from the gap's left end to its right end; the
    // inner line lies one pen width inside it, in three pieces.
    std::vector<FramePath> paths = {
        {false, {{gap.x1, y}, {L, y}, {L, B - w}, {R - w, B - w}, {R - w, y}, {gap.x2, y}}},
        {true, {{gap.x1, y + w}, {L + w, y + w}, {L + w, B - 2 * w}}},
        {true, {{L + w, B}, {R, B}, {R, y + w}}},
        {true, {{R - 2 * w, y + w}, {gap.x2, y + w}}},
    };
    // A single frame keeps just the outer line, a raised one swaps shadow and highlight, and any
    // other kind stays etched.
    if (kind == kFrameSingle)
        paths.resize(1);
    else if (kind == kFrameRaised)
        for (FramePath& path : paths)
            path.highlight = !path.highlight;
    return paths;
}

} // namespace qx::button
