/*
 * Builds a QMenu afresh for each call, runs it modally and turns the chosen action back into its
 * item's id.
 */
#include "controls/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace qx {

UINT RunPopupMenu(const std::vector<PopupItem>& items, const QPoint& globalPos)
{
    QMenu menu;
    for (const PopupItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
    const QAction* chosen = menu.exec(globalPos);
    // A dismissed menu gives no action and so 0, which no selectable item should use as its id.
    return chosen ? chosen->data().toUInt() : 0;
}

void InstallPopupRunner()
{
    SetPopupPresenter(RunPopupMenu);
}

QPoint PopupPlaceBelow(const QWidget& button)
{
    return button.mapToGlobal(QPoint(0, button.height() + 2));
}

} // namespace qx
