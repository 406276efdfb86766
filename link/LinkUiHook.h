#pragma once
// What the reply side shows on screen: the transfer window's bar, the update
// dialog's bar and its status text. Link code runs on the I/O thread and never
// touches a widget; it hands each position or text to the installed hook,
// whose owner queues them to the user-interface thread. No hook, no effect.
#include "model/SharedGlobals.h"

#include <QString>

class LinkUiHook
{
public:
    virtual ~LinkUiHook() = default;
    virtual void SetTransferPos(int pos) = 0;
    virtual void SetUpdatePos(int pos) = 0;
    virtual void SetUpdateText(const QString& text) = 0;
};

// Installs the hook (not owned; nullptr removes it). The owner removes it
// before it goes away and while no exchange runs. The hook starts with no
// status text shown.
void SetLinkUiHook(LinkUiHook* hook);
LinkUiHook* GetLinkUiHook();

// The update dialog's status text, handed to the hook only when it differs
// from the last one handed over: the writers repeat theirs on every report
// (the USB handshake alone two hundred times a second) and the reply side on
// every data packet. Any thread.
void ShowUpdateText(const QString& text);
// The same in the user's language.
inline void ShowUpdateText(const QString& cn, const QString& en)
{
    ShowUpdateText(LangText(cn, en));
}
// The next status text is handed over whatever the last one was (a new
// update starts).
void ForgetUpdateText();
