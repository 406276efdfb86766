#pragma once
// The one path through which every popup menu of the program runs.
//
// A caller hands over the items (command ids with texts, separators, enabled
// states) and the screen point of the menu's top-left corner; the runner
// shows the menu modally and answers the chosen command id, or 0 when the
// menu was dismissed. Callers then act on the id themselves (a control posts
// it to its owner as WM_COMMAND).
//
// The program installs the menu presenter at start-up (qx::InstallPopupRunner
// in controls/PopupMenu.h). A runner set with SetPopupRunner takes precedence
// over the presenter, as the message-box sink does over the box presenter, so
// tests script every menu, also when they run the real start-up. With neither
// installed RunPopup answers 0 and logs a line. User-interface thread only.
#include "platform/WinTypes.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

namespace qx {

struct PopupItem {
    UINT id = 0;
    QString text;            // '&' marks the mnemonic ("&&" is one '&')
    bool separator = false;
    bool enabled = true;
};

using PopupRunner = std::function<UINT(const std::vector<PopupItem>& items, const QPoint& globalPos)>;

// The program's menu (QMenu) registers here at start-up; {} removes it.
void SetPopupPresenter(PopupRunner presenter);

// A scripted runner (tests); while one is set the presenter is not called.
// {} removes it.
void SetPopupRunner(PopupRunner runner);

// The runner set now (empty when none), so a test can put it back.
PopupRunner CurrentPopupRunner();

// Shows the menu; the chosen id, 0 when dismissed or nobody can show it.
UINT RunPopup(const std::vector<PopupItem>& items, const QPoint& globalPos);

} // namespace qx
