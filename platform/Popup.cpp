/*
 * Sends each menu to g_runner when it is set, else to g_popupPresenter, two globals without a lock
 * that belong to the user-interface thread.
 */
#include "platform/Popup.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPopup, "quorix.popup", QtInfoMsg)

namespace qx {

namespace {

PopupRunner g_popupPresenter;
PopupRunner g_runner;

} // namespace

void SetPopupPresenter(PopupRunner presenter)
{
    g_popupPresenter = std::move(presenter);
}

void SetPopupRunner(PopupRunner runner)
{
    g_runner = std::move(runner);
}

PopupRunner CurrentPopupRunner()
{
    return g_runner;
}

UINT RunPopup(const std::vector<PopupItem>& items, const QPoint& globalPos)
{
    // A copy: the runner may replace itself while the menu runs.
    const PopupRunner run = g_runner ? g_runner : g_popupPresenter;
    if (!run) {
        qCInfo(lcPopup, "no popup runner installed: a menu of %d items was not shown", int(items.size()));
        // The same answer as for a dismissed menu, so callers need no case of their own for it.
        return 0;
    }
    return run(items, globalPos);
}

} // namespace qx
