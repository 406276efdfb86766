#pragma once
// The link's UI hook as the update dialog needs it: the update's status texts
// and bar positions, handed over on the link's threads, are taken to the
// user-interface thread and shown in the update dialog while it exists
// (ShowUpdateStatus, ShowUpdatePos); otherwise they go nowhere. Positions
// that pile up while the user-interface thread is busy collapse into the
// latest. Transfer bar positions go to the function given, also on the
// user-interface thread.
//
// The hand-over is the program's own: what a thread hands over waits under
// the hook's lock, and a posted message (qx::PostMessage) wakes the hook on
// the user-interface thread, which takes it from there.
//
// Made, installed (SetLinkUiHook) and destroyed on the user-interface thread;
// what is still waiting when it goes is dropped.
#include "link/LinkUiHook.h"
#include "platform/Wnd.h"

#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

class UpdateUiHook : public LinkUiHook, private qx::Wnd
{
public:
    explicit UpdateUiHook(std::function<void(int pos)> transferPos = {});
    ~UpdateUiHook() override;

    void SetTransferPos(int pos) override;
    void SetUpdatePos(int pos) override;
    void SetUpdateText(const QString& text) override;

private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Wakes the user-interface thread unless a wake-up is on its way (the
    // lock held).
    void Wake();

    std::function<void(int)> m_transferPos;
    std::mutex m_mutex;
    // Waiting for the user-interface thread, under m_mutex:
    QStringList m_texts;
    std::optional<int> m_updatePos;
    std::optional<int> m_transfer;
    bool m_bWakePosted = false;
};
