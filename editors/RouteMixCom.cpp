/*
 * Holds six mix levels as plain integers, set to 100 or refilled from the output's image record,
 * and maps 1-based rows onto the 0-based array.
 */
#include "editors/RouteMixCom.h"

#include "model/DataDefine.h"
#include "model/ModelLock.h"

namespace {

constexpr int kMixBytes = OutRec::kMixLevels;

} // namespace

CRouteMixCom::CRouteMixCom(QWidget* parent) : CStandInPanel(parent, IDD, QSize(kWidth, kHeight))
{
}

void CRouteMixCom::InitStrip()
{
    // Copies the index as it stands now, so SetIndex has to come before InitStrip.
    m_nReport[0] = m_nIndex;
    m_nReport[1] = 0;
    m_nLevels.fill(100);
}

void CRouteMixCom::RefreshFromImage()
{
    // An index outside the image leaves the levels unchanged.
    if (m_nIndex < 0 || m_nIndex >= kOutputCount)
        return;
    CModelLock lock;
    const auto record = g_OutImage[m_nIndex];
    for (int k = 0; k < kRows; ++k)
        m_nLevels[std::size_t(k)] = record[std::size_t(kMixBytes + k)];
}

int CRouteMixCom::GetLevel(int row) const
{
    return row >= 1 && row <= kRows ? m_nLevels[std::size_t(row - 1)] : 0;
}

void CRouteMixCom::SetLevel(int row, int level)
{
    if (row >= 1 && row <= kRows)
        m_nLevels[std::size_t(row - 1)] = level;
}
