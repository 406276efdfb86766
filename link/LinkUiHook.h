#pragma once
// What the reply side shows on screen: the transfer window's bar, the update
// dialog's bar and its status text. Link code runs on the I/O thread and never
// touches a widget; it hands each position or text to the installed hook,
// whose owner queues it to the user-interface thread. No hook, no effect.
#include <QString>

class CLinkUiHook
{
public:
    virtual ~CLinkUiHook() = default;
    virtual void SetTransferPos(int pos) = 0;
    virtual void SetUpdatePos(int pos) = 0;
    virtual void SetUpdateText(const QString& text) = 0;
};

// Installs the hook (not owned; nullptr removes it). The owner removes it
// before it goes away and while no exchange runs.
void SetLinkUiHook(CLinkUiHook* hook);
CLinkUiHook* GetLinkUiHook();
