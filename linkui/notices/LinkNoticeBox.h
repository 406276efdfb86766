#pragma once
// The box of each of the link's notices: its words in either language, its
// type and its mode (platform/MsgBox.h: a prompt or warning caption that
// waits for the user, or one that closes by itself after 2 s). Decided here
// from the notice, then shown through the message-box service.
//
// No widget of its own, so the link's tests (also in the builds without the
// windows) show the boxes the program shows.
#include "link/LinkNotice.h"
#include "platform/WinTypes.h"

#include <QString>

struct LinkNoticeBox {
    QString text;
    UINT type = MB_OK;
    int mode = 0;

    // The box of the notice, in Chinese or in English.
    static LinkNoticeBox Of(const LinkNotice& notice, bool chinese);
    // Shows it (qx::DoMessageBox, the program's caption unless the mode
    // gives one); the answer.
    int Show() const;
};

// Shows the notice's box in the user's language (Chinese()). User-interface
// thread, as every LinkUi call.
void ShowLinkNotice(const LinkNotice& notice);
