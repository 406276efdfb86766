/*
 * Paints a row of twelve lamp segments from a packed level word. SetLevel decodes the word into an
 * array of flags and asks for a repaint only on a difference; paintEvent colours each segment from
 * that array, with the sizes CalcLayout took at the last resize.
 */
#include "controls/LevelLamp.h"

#include "controls/Control.h"
#include "controls/UiThread.h"
#include "platform/Display.h"

#include <QPainter>

using namespace qx;

namespace {
constexpr COLORREF kUnlit = 0x666666;
constexpr COLORREF kGround = 0x7F7F7F;
} // namespace

LevelLamp::LevelLamp(QWidget* parent, int id, const QRect& rect) : QWidget(parent)
{
    // Every segment starts lit, until the first SetLevel or Reset.
    m_bLit.fill(true);
    InitControl(*this, *this, id, rect);
    CalcLayout();
}

void LevelLamp::CalcLayout()
{
    QX_UI_THREAD_ONLY();
    // Whole pixels only: a width of 143 gives segments of 11, which with one-pixel gaps end
    // exactly at 143.
    m_nSegWidth = width() / 13;
    m_nSegHeight = height();
}

QRect LevelLamp::SegmentRect(int segment) const
{
    return QRect(segment * (m_nSegWidth + 1), 0, m_nSegWidth, m_nSegHeight);
}

COLORREF LevelLamp::LitColor(int segment)
{
    switch (segment) {
    case 9: return 0x4ACCFF;
    case 10: return 0x277FFF;
    case 11: return 0x0000ED;
    default: return 0x33C800;
    }
}

void LevelLamp::SetLevel(UINT level)
{
    QX_UI_THREAD_ONLY();
    std::array<bool, kSegments> lit{};
    // Capped so that the count never reaches the flag segments: 0x2C counts 12, lights segments 0
    // to 8, and its 0x20 lights segment 10.
    const int count = std::min(int(level & 0x0F), 9);
    for (int i = 0; i < count; ++i)
        lit[std::size_t(i)] = true;
    lit[11] = level & 0x10;
    lit[10] = level & 0x20;
    lit[9] = level & 0x40;
    if (lit == m_bLit)
        return;
    m_bLit = lit;
    update();
}

void LevelLamp::Reset()
{
    QX_UI_THREAD_ONLY();
    m_bLit.fill(false);
    update();
}

void LevelLamp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CalcLayout();
}

void LevelLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(kGround));
    for (int i = 0; i < kSegments; ++i)
        p.fillRect(SegmentRect(i), ToQColor(m_bLit[std::size_t(i)] ? LitColor(i) : kUnlit));
}
