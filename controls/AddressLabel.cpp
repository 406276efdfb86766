/*
 * Shows its window text as a clickable address. A left-button release inside the label hands that
 * text to OpenLink, which calls the opener set for the whole program or, without one, the
 * desktop's own handler. Mouse movement keeps a hover flag and repaints the label.
 */
#include "controls/AddressLabel.h"

#include "controls/Control.h"
#include "controls/TextFormat.h"
#include "controls/UiThread.h"
#include "platform/Display.h"
#include "platform/Resources.h"
#include "res/ResourceIds.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <mutex>

using namespace qx;

namespace {

std::mutex g_openerMutex;
AddressLabel::Opener g_opener;

void OpenLink(const QString& target)
{
    AddressLabel::Opener opener;
    {
        // The opener is copied under the lock and called after it is released, so an opener that
        // calls SetOpener itself does not deadlock on this non-recursive mutex.
        std::lock_guard lock(g_openerMutex);
        opener = g_opener;
    }
    if (opener)
        opener(target);
    else
        QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

} // namespace

AddressLabel::AddressLabel(QWidget* parent, int id, const QRect& rect, UINT style)
    : StaticCtrl(parent, id, rect, style),
      m_fontUnderline(MakeFont(QStringLiteral("Arial"), 20, 300, false, true)),
      m_fontPlain(MakeFont(QStringLiteral("Arial"), 20, 300)),
      m_hHandCursor(LoadCursor(IDC_HAND))
{
    // Without tracking, Qt sends move events only while a button is held, and plain hovering would
    // go unnoticed.
    setMouseTracking(true);
    if (m_hHandCursor)
        setCursor(*m_hHandCursor);
}

void AddressLabel::SetOpener(Opener opener)
{
    std::lock_guard lock(g_openerMutex);
    g_opener = std::move(opener);
}

void AddressLabel::ClearHover()
{
    QX_UI_THREAD_ONLY();
    m_bHover = FALSE;
    repaint();
}

void AddressLabel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_bHover)
        m_bHover = TRUE;
    else if (!rect().contains(event->position().toPoint()))
        m_bHover = FALSE;
    repaint();
}

void AddressLabel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_bHover)
        ClearHover();
}

void AddressLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // so dragging off the label before letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    repaint();
    OpenLink(GetWindowText());
}

void AddressLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_crBk));
    p.setFont(font());
    p.setPen(ToQColor(TextColor()));
    DrawText(p, rect(), GetWindowText(), StyleToFormat(GetStyle()));
}
