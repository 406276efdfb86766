#pragma once
// Where every control of the output page sits, in page pixels (the page is
// 1250 x 673 and fills the tab control's client area). The channel strips
// and the master-level strip cover the page from y 419 down, so every control lies
// above that line.
//
// One table serves the page (which places its controls from it), the layout
// tests and the screenshots; the record's switches (editors/OutputSwitches.h)
// keep their places in their rows, which the table lists. Controls that size themselves to their art keep
// the top-left given here; their rectangles carry the art's size. The
// companion spins are never shown and have no place.
#include "platform/Geometry.h"
#include "res/ResourceIds.h"

#include <vector>

struct OutputPageLayout {
    static constexpr int kWidth = 1250;
    static constexpr int kHeight = 673;
    static constexpr int kControlsBottom = 419; // the strips cover the page below
    static constexpr int kBandCount = 31;

    // One control: its id, the id of the panel it sits in (0: the page) and
    // its rectangle in that panel's coordinates.
    struct Entry {
        int id;
        int parent;
        CRect rect;
    };

    // The rectangle of x, y, width and height.
    static constexpr CRect At(int x, int y, int w, int h) { return CRect(CPoint(x, y), CSize(w, h)); }

    // The response graph: its plot is then 972 x 192 (W / 3 = 324).
    static constexpr CRect kGraph{CPoint(8, 8), CSize(1022, 222)};
    static constexpr CRect kCurveStrip{CPoint(1040, 25), CSize(36, 176)};
    static constexpr CRect kDelaySelector{CPoint(1180, 327), CSize(20, 72)};

    // Band column i = 0..30 starts at x 40 + 35 i (column 30 ends at 1125).
    static constexpr int kColumnWidth = 35;
    static constexpr int ColumnX(int i) { return 40 + kColumnWidth * i; }
    static constexpr CRect BandLabel(int i) { return At(ColumnX(i), 234, kColumnWidth, 14); }
    static constexpr CRect BandFreq(int i) { return At(ColumnX(i), 250, kColumnWidth, 16); }
    static constexpr CRect BandQ(int i) { return At(ColumnX(i), 268, kColumnWidth, 16); }
    static constexpr CRect BandGain(int i) { return At(ColumnX(i), 286, kColumnWidth, 16); }
    static constexpr CRect BandFader(int i) { return At(ColumnX(i) + 8, 304, 18, 76); }
    static constexpr CRect BandBypass(int i) { return At(ColumnX(i) + 9, 384, 16, 16); }

    // The crossover group: each filter as class list, frequency edit, slope list.
    static constexpr CRect kHpClass{CPoint(1146, 26), CSize(93, 21)};
    static constexpr CRect kHpFreq{CPoint(1146, 50), CSize(93, 20)};
    static constexpr CRect kHpSlope{CPoint(1146, 73), CSize(93, 21)};
    static constexpr CRect kLpClass{CPoint(1146, 118), CSize(93, 21)};
    static constexpr CRect kLpFreq{CPoint(1146, 142), CSize(93, 20)};
    static constexpr CRect kLpSlope{CPoint(1146, 165), CSize(93, 21)};

    static constexpr CRect kEqMode{CPoint(1146, 222), CSize(80, 25)};
    static constexpr CRect kResetEq{CPoint(1146, 254), CSize(80, 25)};
    static constexpr CRect kAllBypass{CPoint(1146, 286), CSize(80, 25)};

    // Curve button k = 1..8 (control id k) inside the curve strip.
    static constexpr CRect CurveButton(int k) { return At(2, 22 * (k - 1), 32, 15); }
    // Lamp u = 0..2 (milliseconds, centimetres, inches) inside the selector.
    static constexpr CRect DelayLamp(int u) { return At(3, 5 + 24 * u, 13, 13); }
    // The y the page art centres each unit's name on, beside its lamp.
    static constexpr int DelayUnitCaptionY(int u) { return 338 + 24 * u; }
    static constexpr int kDelayUnitCaptionX = 1204;

    // Every placed control, page controls first.
    static const std::vector<Entry>& Table();
    // The rectangle of a control of the table (page or panel coordinates);
    // an empty rectangle for an id the table lacks.
    static CRect RectOf(int id);
};
