#pragma once
// The grid's drop target: registered for one grid, it hands each callback of
// a drag over that grid to the grid's own drop members and answers what the
// grid answers; for any other window it refuses (DROPEFFECT_NONE, FALSE).
// Registering lets the grid's client area receive drops at all; the grid
// refuses them unless drag and drop is allowed. It never scrolls the grid.
#include "controls/grid/GridTypes.h"

#include <QPoint>

class GridCtrl;
class QMimeData;
class QWidget;

class GridDropTarget {
public:
    // FALSE when already registered or the window is not a grid.
    BOOL Register(QWidget* window);
    void Revoke();
    bool IsRegistered() const { return m_bRegistered; }
    GridCtrl* GetGrid() const { return m_pGridCtrl; }

    DWORD OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point);
    DWORD OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers modifiers, const QPoint& point);
    BOOL OnDrop(QWidget* window, const QMimeData* data, DWORD effect, const QPoint& point);
    void OnDragLeave(QWidget* window);
    // COPY with Ctrl, else MOVE, for the grid; the target does not scroll it.
    DWORD OnDragScroll(QWidget* window, Qt::KeyboardModifiers modifiers, const QPoint& point);

private:
    GridCtrl* Grid(QWidget* window) const;

    GridCtrl* m_pGridCtrl = nullptr;
    bool m_bRegistered = false;
};
