#include "controls/grid/GridDropTarget.h"

#include "controls/grid/GridCtrl.h"
#include "controls/grid/GridLog.h"

BOOL CGridDropTarget::Register(QWidget* window)
{
    if (m_bRegistered)
        return FALSE;
    auto* grid = dynamic_cast<CGridCtrl*>(window);
    if (!grid)
        return FALSE;
    m_pGridCtrl = grid;
    grid->viewport()->setAcceptDrops(true);
    m_bRegistered = true;
    return TRUE;
}

void CGridDropTarget::Revoke()
{
    if (m_bRegistered && m_pGridCtrl)
        m_pGridCtrl->viewport()->setAcceptDrops(false);
    m_bRegistered = false;
}

CGridCtrl* CGridDropTarget::Grid(QWidget* window) const
{
    return m_pGridCtrl && window == static_cast<QWidget*>(m_pGridCtrl) ? m_pGridCtrl : nullptr;
}

DWORD CGridDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                   const QPoint& point)
{
    qCDebug(lcGrid, "In CGridDropTarget::OnDragEnter");
    CGridCtrl* grid = Grid(window);
    return grid ? grid->OnDragEnter(data, modifiers, point) : DROPEFFECT_NONE;
}

DWORD CGridDropTarget::OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                  const QPoint& point)
{
    CGridCtrl* grid = Grid(window);
    return grid ? grid->OnDragOver(data, modifiers, point) : DROPEFFECT_NONE;
}

BOOL CGridDropTarget::OnDrop(QWidget* window, const QMimeData* data, DWORD effect, const QPoint& point)
{
    qCDebug(lcGrid, "In CGridDropTarget::OnDrop");
    CGridCtrl* grid = Grid(window);
    return grid ? grid->OnDrop(data, effect, point) : FALSE;
}

void CGridDropTarget::OnDragLeave(QWidget* window)
{
    qCDebug(lcGrid, "In CGridDropTarget::OnDragLeave");
    if (CGridCtrl* grid = Grid(window))
        grid->OnDragLeave();
}

DWORD CGridDropTarget::OnDragScroll(QWidget* window, Qt::KeyboardModifiers modifiers, const QPoint& /*point*/)
{
    if (!Grid(window))
        return DROPEFFECT_NONE;
    return (modifiers & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
