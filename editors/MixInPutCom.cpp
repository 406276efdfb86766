/*
 * Sets up eight mix strips and relays what they report. Each strip has this page as its owner, so
 * its change message arrives in OnMessage and is posted on to the page's own owner. SetData comes
 * before InitStrips, or the strips get a null output.
 */
#include "editors/MixInPutCom.h"

#include "model/KTV_Data.h"
#include "platform/Messages.h"

CMixInPutCom::CMixInPutCom(QWidget* parent) : CStandInPanel(parent, IDD, QSize(kWidth, kHeight))
{
}

void CMixInPutCom::InitStrips()
{
    for (int i = 0; i < int(m_strips.size()); ++i) {
        // A second call sets up the existing strips again, so pointers handed out by GetStrip stay
        // valid.
        if (!m_strips[std::size_t(i)])
            m_strips[std::size_t(i)] = new CRouteMixCom(this);
        CRouteMixCom* strip = m_strips[std::size_t(i)];
        strip->SetOwner(this);
        strip->SetIndex(i);
        strip->SetOutput(m_pData ? m_pData->GetOutput(i) : nullptr);
        strip->InitStrip();
        strip->setGeometry(140 * i + (i < 4 ? 127 : 126), 12, CRouteMixCom::kWidth, CRouteMixCom::kHeight);
        strip->show();
    }
    RefreshAll();
}

void CMixInPutCom::RefreshAll()
{
    for (CRouteMixCom* strip : m_strips) {
        if (strip)
            strip->RefreshFromImage();
    }
}

CRouteMixCom* CMixInPutCom::GetStrip(int output) const
{
    return output >= 0 && output < int(m_strips.size()) ? m_strips[std::size_t(output)] : nullptr;
}

LRESULT CMixInPutCom::OnMixChanged(WPARAM wParam, LPARAM lParam)
{
    qx::PostMessage(m_pOwner, WM_MIX_CHANGED_FWD, wParam, lParam);
    return 0;
}

LRESULT CMixInPutCom::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MIX_CHANGED)
        return OnMixChanged(wParam, lParam);
    return CStandInPanel::OnMessage(msg, wParam, lParam);
}
