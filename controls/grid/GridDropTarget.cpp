/*
 * Connects drag and drop to one grid. Register ties the target to a GridCtrl and makes its
 * viewport accept drops. The enter, over, drop and leave handlers check the window through Grid
 * and hand the event to the grid; for another window they refuse it or do nothing.
 */
#include "controls/grid/GridDropTarget.h"

#include "controls/grid/GridCtrl.h"
#include "controls/grid/GridLog.h"

// A second call fails until Revoke has cleared the flag. A window that is not a GridCtrl changes
// nothing.
BOOL GridDropTarget::Register(QWidget* window)
{
    if (m_bRegistered)
        return FALSE;
    auto* grid = dynamic_cast<GridCtrl*>(window);
    if (!grid)
        return FALSE;
    m_pGridCtrl = grid;
    grid->viewport()->setAcceptDrops(true);
    m_bRegistered = true;
    return TRUE;
}

void GridDropTarget::Revoke()
{
    if (m_bRegistered && m_pGridCtrl)
        m_pGridCtrl->viewport()->setAcceptDrops(false);
    m_bRegistered = false;
}

GridCtrl* GridDropTarget::Grid(QWidget* window) const
{
    return m_pGridCtrl && window == static_cast<QWidget*>(m_pGridCtrl) ? m_pGridCtrl : nullptr;
}

DWORD GridDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                   const QPoint& point)
{
    qCDebug(lcGrid, "In GridDropTarget::OnDragEnter");
    GridCtrl* grid = Grid(window);
    return grid ? grid->OnDragEnter(data, modifiers, point) : DROPEFFECT_NONE;
}

DWORD GridDropTarget::OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                  const QPoint& point)
{
    GridCtrl* grid = Grid(window);
    return grid ? grid->OnDragOver(data, modifiers, point) : DROPEFFECT_NONE;
}

BOOL GridDropTarget::OnDrop(QWidget* window, const QMimeData* data, DWORD effect, const QPoint& point)
{
    qCDebug(lcGrid, "In GridDropTarget::OnDrop");
    GridCtrl* grid = Grid(window);
    return grid ? grid->OnDrop(data, effect, point) : FALSE;
}

void GridDropTarget::OnDragLeave(QWidget* window)
{
    qCDebug(lcGrid, "In GridDropTarget::OnDragLeave");
    if (GridCtrl* grid = Grid(window))
        grid->OnDragLeave();
}

// Not passed on to the grid: the effect depends on the Ctrl key alone, copy when it is held and
// move otherwise.
DWORD GridDropTarget::OnDragScroll(QWidget* window, Qt::KeyboardModifiers modifiers, const QPoint& /*point*/)
{
    if (!Grid(window))
        return DROPEFFECT_NONE;
    return (modifiers & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
