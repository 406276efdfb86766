#pragma once
// The link's UI hook as the update dialog needs it: the update's status texts
// and bar positions, handed over on the link's threads, are queued to the
// user-interface thread and shown in the update dialog while it exists
// (ShowUpdateStatus, ShowUpdatePos); otherwise they go nowhere. Positions
// that pile up while the user-interface thread is busy collapse into the
// latest. Transfer bar positions go to the function given, also on the
// user-interface thread.
//
// Made, installed (SetLinkUiHook) and destroyed on the user-interface thread;
// what is still queued when it goes is dropped.
#include "link/LinkUiHook.h"

#include <QObject>
#include <atomic>
#include <functional>

class CUpdateUiHook : public CLinkUiHook
{
public:
    explicit CUpdateUiHook(std::function<void(int pos)> transferPos = {});
    ~CUpdateUiHook() override;

    void SetTransferPos(int pos) override;
    void SetUpdatePos(int pos) override;
    void SetUpdateText(const QString& text) override;

private:
    QObject m_context; // the queued calls run in its thread and die with it
    std::function<void(int)> m_transferPos;
    std::atomic<int> m_nUpdatePos{0};
    std::atomic<bool> m_bUpdatePosQueued{false};
};
