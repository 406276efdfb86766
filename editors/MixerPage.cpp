/*
 * Lays out the mix strips, ties each to its output and relays their change messages to the page's
 * owner. SetData and SetOwner belong before use: InitStrips fetches the outputs from the data, and
 * OnMixChanged posts to the owner. The background is picked by language while painting, so a
 * language change needs just a repaint.
 */
#include "editors/MixerPage.h"

#include "model/DeviceData.h"
#include "model/SharedGlobals.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "res/Palette.h"
#include "res/ResourceIds.h"

#include <QPainter>

MixerPage::MixerPage(QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(IDD);
    resize(kWidth, kHeight);
    // Qt does not clear the page before painting, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MixerPage::~MixerPage() = default;

QRect MixerPage::StripRect(int i)
{
    // Strip 3 starts at x 547 and strip 4 at 686, a step of 139 where the other steps are 140.
    return QRect(140 * i + (i < 4 ? 127 : 126), 12, MixStrip::kWidth, MixStrip::kHeight);
}

void MixerPage::InitStrips()
{
    for (int i = 0; i < kStripCount; ++i) {
        MixStrip*& strip = m_strips[std::size_t(i)];
        if (!strip)
            strip = new MixStrip(this);
        strip->SetOwner(this);
        // The index must be in place before InitStrip, which copies it into the strip's report
        // records.
        strip->SetIndex(i);
        strip->SetOutput(m_pData ? m_pData->GetOutput(i) : nullptr);
        strip->InitStrip();
        strip->setGeometry(StripRect(i));
        strip->show();
    }
    RefreshAll();
}

void MixerPage::RefreshAll()
{
    for (MixStrip* strip : m_strips) {
        if (strip)
            strip->RefreshFromImage();
    }
}

void MixerPage::ApplyLanguage()
{
    update();
}

MixStrip* MixerPage::GetStrip(int output) const
{
    return output >= 0 && output < kStripCount ? m_strips[std::size_t(output)] : nullptr;
}

LRESULT MixerPage::OnMixChanged(WPARAM wParam, LPARAM lParam)
{
    // The first parameter still points into the sending strip, which must outlive the handling of
    // this second message.
    qx::PostMessage(m_pOwner, WM_MIX_CHANGED_FWD, wParam, lParam);
    return 0;
}

LRESULT MixerPage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MIX_CHANGED)
        return OnMixChanged(wParam, lParam);
    return qx::Wnd::OnMessage(msg, wParam, lParam);
}

void MixerPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& background = m_background.Get(Chinese() ? IDB_MIXER_PAGE_CN : IDB_MIXER_PAGE_EN);
    p.drawPixmap(0, 0, background);
    const QRect below(0, background.height(), width(), height() - background.height());
    p.fillRect(below, QColor::fromRgb(qx::pal::kPageGround));
    // A background narrower than the page leaves a band at its right; this fills it down to the
    // background's height, where the fill above takes over.
    if (background.width() < width())
        p.fillRect(QRect(background.width(), 0, width() - background.width(), background.height()),
                   QColor::fromRgb(qx::pal::kPageGround));
}
