/*
 * Builds one list of control rectangles on first use and answers lookups by id from it. Entries
 * with parent 0 are in page coordinates, while the curve buttons and delay lamps are placed
 * relative to the panel named as their parent; a lookup returns the rectangle without telling
 * which of the two applies.
 */
#include "editors/OutputPageLayout.h"

#include "editors/OutputSwitches.h"

#include <algorithm>

const std::vector<OutputPageLayout::Entry>& OutputPageLayout::Table()
{
    static const std::vector<Entry> table = [] {
        std::vector<Entry> t;
        t.push_back({IDC_GRAPH, 0, kGraph});
        t.push_back({IDC_CURVE_STRIP, 0, kCurveStrip});
        t.push_back({IDC_DELAY_SELECTOR, 0, kDelaySelector});
        for (int i = 0; i < kBandCount; ++i) {
            t.push_back({IDC_BAND_LABEL + i, 0, BandLabel(i)});
            t.push_back({IDC_BAND_FREQ + i, 0, BandFreq(i)});
            t.push_back({IDC_BAND_Q + i, 0, BandQ(i)});
            t.push_back({IDC_BAND_GAIN + i, 0, BandGain(i)});
            t.push_back({IDC_BAND_FADER + i, 0, BandFader(i)});
            t.push_back({IDC_BAND_BYPASS + i, 0, BandBypass(i)});
        }
        t.push_back({IDC_HP_CLASS, 0, kHpClass});
        t.push_back({IDC_HP_FREQ, 0, kHpFreq});
        t.push_back({IDC_HP_SLOPE, 0, kHpSlope});
        t.push_back({IDC_LP_CLASS, 0, kLpClass});
        t.push_back({IDC_LP_FREQ, 0, kLpFreq});
        t.push_back({IDC_LP_SLOPE, 0, kLpSlope});
        t.push_back({IDC_EQ_MODE, 0, kEqMode});
        t.push_back({IDC_RESET_EQ, 0, kResetEq});
        t.push_back({IDC_ALL_BYPASS, 0, kAllBypass});
        for (const OutputSwitches::Row& row : OutputSwitches::Rows())
            t.push_back({row.id, 0, row.rect});
        // The ids here are the bare numbers 1 to 8. Button 3 gets y 22 * 2 = 44, counted from the
        // top of the strip.
        for (int k = 1; k <= 8; ++k)
            t.push_back({k, IDC_CURVE_STRIP, CurveButton(k)});
        const int lamps[] = {IDC_DELAY_MS, IDC_DELAY_CM, IDC_DELAY_INCH};
        for (int u = 0; u < 3; ++u)
            t.push_back({lamps[u], IDC_DELAY_SELECTOR, DelayLamp(u)});
        return t;
    }();
    return table;
}

CRect OutputPageLayout::RectOf(int id)
{
    const auto& table = Table();
    // The first match wins, so ids must stay unique across page and panels.
    const auto it = std::find_if(table.begin(), table.end(), [id](const Entry& e) { return e.id == id; });
    return it != table.end() ? it->rect : CRect();
}
