#pragma once
// Stand-ins for what the link controller talks to before the main view
// exists: a recording LinkUi, a recording NetSide (on its own it never pings
// or connects), and a view that records every message and forwards it to the
// controller's OnLinkMessage. They live on the user-interface thread; the
// NetSide's transport calls also come from the I/O thread.
#include "link/LinkController.h"
#include "link/LinkTimings.h"
#include "link/LinkUi.h"
#include "link/NetSide.h"
#include "platform/RecordingWnd.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <array>
#include <chrono>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace qxsim {

// The link's timings for tests: every wait short; the reply waits long
// enough never to fire by accident.
inline LinkTimings ScaledTimings()
{
    LinkTimings t;
    t.passSleep = 1;
    t.waitAny = 50;
    t.netNotConnected = 5;
    t.perReport = 3000;
    t.overall = 6000;
    t.longWaitPerReport = 6000;
    t.longWaitOverall = 12000;
    t.lostSleep = 1;
    t.disconnectSleep = 1;
    t.firmwareNotRunning = 5;
    t.readSlice = 10;
    t.arrivalPoll = 20;
    t.watchPeriod = 10;
    t.watchTickEnd = 10;
    t.watchStopStep = 2;
    t.afterUpdateWait = 50;
    t.netRecvTimeout = 1000;
    t.netReconnectSleep = 5;
    t.netOverall = 2500;
    t.longCommandWait = 150;
    t.longCommandTail = 50;
    return t;
}

class RecordingLinkUi : public LinkUi
{
public:
    // ---- Answers ----
    bool advancedOpen = false;
    bool updateDlgExists = false;
    int popupAnswer = 0;
    QString updateFileAnswer; // ChooseUpdateFile's path (empty: cancelled)
    // When set, UpdateDlgExists asks it, and SetUpdateStatus hands the text
    // on (a real update dialog behind the stand-in).
    std::function<bool()> updateDlgQuery;
    std::function<void(const QString&)> updateStatusSink;
    std::function<void()> updateEndSink; // handed UpdateEnded, when set
    // When set, each notice is handed on (the presenter's box behind the
    // stand-in).
    std::function<void(const LinkNotice&)> noticeSink;

    // ---- Record ----
    std::map<QString, int> calls; // calls per hook name
    std::optional<LinkState> linkState; // the last state shown
    std::vector<LinkNotice> notices;    // in order
    // Calls made off the user-interface thread: the link makes none.
    std::atomic<int> offUiThread{0};
    int progressUpper = -1;
    int transferPos = -1;
    std::vector<int> showProgress;    // the fromDialog of each call
    std::vector<int> resetButton;     // each EnableResetButton argument while the dialog is open
    QString updateStatus;
    std::vector<QString> updateFolders; // the start folder of each ChooseUpdateFile
    std::vector<std::vector<MenuEntry>> popups;

    int Calls(const char* name) const
    {
        const auto it = calls.find(QString::fromLatin1(name));
        return it == calls.end() ? 0 : it->second;
    }

    void ShowLinkState(LinkState state) override
    {
        Note("ShowLinkState");
        linkState = state;
    }
    void BlankStatusTexts() override { Note("BlankStatusTexts"); }
    void ShowNotice(const LinkNotice& notice) override
    {
        Note("ShowNotice");
        notices.push_back(notice);
        if (noticeSink)
            noticeSink(notice);
    }
    void SetProgressRange(int upper) override { Note("SetProgressRange"); progressUpper = upper; transferPos = 0; }
    void SetTransferPos(int pos) override { Note("SetTransferPos"); transferPos = pos; }
    void ShowProgress(int fromDialog) override { Note("ShowProgress"); showProgress.push_back(fromDialog); }
    void HideProgress() override { Note("HideProgress"); }
    void SetFactoryResetMode() override { Note("SetFactoryResetMode"); }
    // As the view does: the Advanced dialog shows these while it is open.
    void EnableResetButton(int enable) override
    {
        if (!advancedOpen)
            return;
        Note("EnableResetButton");
        resetButton.push_back(enable);
    }
    void RefreshNetwork() override
    {
        if (advancedOpen)
            Note("RefreshNetwork");
    }
    bool UpdateDlgExists() override { return updateDlgQuery ? updateDlgQuery() : updateDlgExists; }
    void SetUpdateStatus(const QString& text) override
    {
        Note("SetUpdateStatus");
        updateStatus = text;
        if (updateStatusSink)
            updateStatusSink(text);
    }
    void UpdateEnded() override
    {
        Note("UpdateEnded");
        if (updateEndSink)
            updateEndSink();
    }
    QString ChooseUpdateFile(const QString& startFolder) override
    {
        Note("ChooseUpdateFile");
        updateFolders.push_back(startFolder);
        return updateFileAnswer;
    }
    BOOL SaveDspMcuSettings() override
    {
        Note("SaveDspMcuSettings");
        return TRUE;
    }
    int ShowConnectPopup(const std::vector<MenuEntry>& entries) override
    {
        Note("ShowConnectPopup");
        popups.push_back(entries);
        return popupAnswer;
    }

private:
    void Note(const char* name)
    {
        if (const QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
            ++offUiThread;
        ++calls[QString::fromLatin1(name)];
    }
};

// Records every call of the link controller. With an inner NetSide (the real
// client) each call is forwarded to it and its answer recorded; without one
// the answers below are given and nothing is pinged or connected.
class RecordingNetSide : public NetSide
{
public:
    // What happened, in order (sends and receives come from the I/O thread).
    enum class Call { Connect, Close, Send, Receive };
    struct Event {
        Call call;
        int result = 0; // Send, Connect: TRUE or FALSE; Receive: the result
        int length = 0; // Send: the bytes; Receive: *pLength
        std::vector<BYTE> data = {}; // Send: the frame
        std::chrono::steady_clock::time_point at = {}; // when the call returned
    };

    NetSide* inner = nullptr;

    // ---- Answers without an inner side ----
    bool reachable = false;
    bool subnet = false;
    BOOL connectAnswer = FALSE;
    BOOL sendAnswer = TRUE;
    int receiveAnswer = kNetTimeout; // with *pLength -1 (0 for kNetClosed)

    // ---- Record (user-interface thread) ----
    int startWatch = 0;
    int stopWatch = 0;
    int stopWatchEnd = 0; // StopWatch (FALSE)
    int clearReachable = 0;
    int closeOld = 0;
    std::atomic<int> subnetCalls{0};
    std::atomic<int> connects{0};
    std::atomic<int> closes{0};
    std::atomic<int> sends{0};
    std::atomic<int> receives{0};

    std::vector<Event> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

    BOOL Connect() override
    {
        ++connects;
        const BOOL result = inner ? inner->Connect() : connectAnswer;
        Note({Call::Connect, result, 0});
        return result;
    }
    int Close() override
    {
        ++closes;
        Note({Call::Close, 1, 0});
        return inner ? inner->Close() : 1;
    }
    BOOL Send(const BYTE* data, int length, int flags) override
    {
        ++sends;
        const BOOL result = inner ? inner->Send(data, length, flags) : sendAnswer;
        Note({Call::Send, result, length, std::vector<BYTE>(data, data + std::max(length, 0))});
        return result;
    }
    int Receive(int* pLength) override
    {
        ++receives;
        int result = receiveAnswer;
        if (inner)
            result = inner->Receive(pLength);
        else
            *pLength = result == kNetClosed ? 0 : -1;
        Note({Call::Receive, result, *pLength});
        return result;
    }
    int ReceiveShort(int* pLength) override { return inner ? inner->ReceiveShort(pLength) : Receive(pLength); }
    BOOL SetRecvTimeout(int ms) override { return inner ? inner->SetRecvTimeout(ms) : TRUE; }
    BOOL IsDeviceSubnet() override
    {
        ++subnetCalls;
        return inner ? inner->IsDeviceSubnet() : BOOL(subnet);
    }
    void StartWatch() override
    {
        ++startWatch;
        if (inner)
            inner->StartWatch();
    }
    void StopWatch(BOOL keepThread) override
    {
        ++stopWatch;
        if (!keepThread)
            ++stopWatchEnd;
        if (inner)
            inner->StopWatch(keepThread);
    }
    bool IsReachable() override { return inner ? inner->IsReachable() : reachable; }
    void ClearReachable() override
    {
        ++clearReachable;
        reachable = false;
        if (inner)
            inner->ClearReachable();
    }
    void CloseOldClient() override { ++closeOld; }

private:
    void Note(Event event)
    {
        event.at = std::chrono::steady_clock::now();
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }

    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

// The main view's place: records what the link posts and hands it to the
// controller, as the view's dispatch will.
class ViewStandIn : public qx::RecordingWnd
{
public:
    LinkController* controller = nullptr;
    // Runs as each message arrives, before the controller sees it.
    std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)> onArrival;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        qx::RecordingWnd::OnMessage(msg, wParam, lParam);
        if (onArrival)
            onArrival(msg, wParam, lParam);
        if (controller)
            controller->OnLinkMessage(msg, wParam, lParam);
        return 0;
    }
};

} // namespace qxsim
