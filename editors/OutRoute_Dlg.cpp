#include "editors/OutRoute_Dlg.h"

namespace {

// Colours of group slots 0..7 (teal, blue, dark brown, purple, orange,
// magenta, red, olive are 924..931 and 932..939 in turn).
constexpr int kLinkColoursCn[8] = {927, 931, 930, 926, 925, 929, 928, 924};
constexpr int kLinkColoursEn[8] = {935, 939, 938, 934, 933, 937, 936, 932};

} // namespace

COutRoute_Dlg::COutRoute_Dlg(QWidget* parent) : CStandInPanel(parent, IDD, QSize(kWidth, kHeight))
{
}

int COutRoute_Dlg::LinkColourBitmap(int slot, bool chinese)
{
    if (slot < 0 || slot >= 8)
        return chinese ? kGreyLinkCn : kGreyLinkEn;
    return chinese ? kLinkColoursCn[slot] : kLinkColoursEn[slot];
}

void COutRoute_Dlg::SetMix(int k, BOOL on)
{
    if (k >= 1 && k <= 6)
        m_bMix[std::size_t(k - 1)] = on ? TRUE : FALSE;
}

BOOL COutRoute_Dlg::GetMix(int k) const
{
    return k >= 1 && k <= 6 ? m_bMix[std::size_t(k - 1)] : FALSE;
}

void COutRoute_Dlg::SetDelayUnit(int unit)
{
    if (unit >= 1 && unit <= 3)
        m_nDelayUnit = unit;
}
