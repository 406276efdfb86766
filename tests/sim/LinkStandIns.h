#pragma once
// Stand-ins for what the link controller talks to before the main view
// exists: a recording LinkUi, a recording NetSide that never pings or
// connects, and a view that records every message and forwards it to the
// controller's OnLinkMessage. All of them live on the user-interface thread.
#include "link/LinkController.h"
#include "link/LinkTimings.h"
#include "link/LinkUi.h"
#include "link/NetSide.h"
#include "platform/RecordingWnd.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <map>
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
    return t;
}

class RecordingLinkUi : public LinkUi
{
public:
    // ---- Answers ----
    bool advancedOpen = false;
    bool updateDlgExists = false;
    int popupAnswer = 0;
    bool chooseFileAnswer = true;
    std::array<bool, 8> linkButtonSet{};

    // ---- Record ----
    std::map<QString, int> calls; // calls per hook name
    std::pair<int, int> bitmaps{};
    QString statusText;
    bool statusBlinks = false;
    int progressUpper = -1;
    int transferPos = -1;
    std::vector<int> showProgress;    // the fromDialog of each call
    std::vector<int> resetButton;     // each EnableResetButton argument
    QString updateStatus;
    std::vector<std::vector<MenuEntry>> popups;
    std::array<bool, 8> selected{};
    std::array<int, 8> group{};
    std::array<int, 8> buttonGroup{};
    std::array<int, 8> levelPos{-1, -1, -1, -1, -1, -1, -1, -1};

    int Calls(const char* name) const
    {
        const auto it = calls.find(QString::fromLatin1(name));
        return it == calls.end() ? 0 : it->second;
    }

    void SetLinkBitmaps(int first, int second) override { Note("SetLinkBitmaps"); bitmaps = {first, second}; }
    void SetLinkStatus(const QString& text, bool blink) override
    {
        Note("SetLinkStatus");
        statusText = text;
        statusBlinks = blink;
    }
    void BlankStatusTexts() override { Note("BlankStatusTexts"); }
    void SetProgressRange(int upper) override { Note("SetProgressRange"); progressUpper = upper; transferPos = 0; }
    void SetTransferPos(int pos) override { Note("SetTransferPos"); transferPos = pos; }
    void ShowProgress(int fromDialog) override { Note("ShowProgress"); showProgress.push_back(fromDialog); }
    void HideProgress() override { Note("HideProgress"); }
    void SetFactoryResetMode() override { Note("SetFactoryResetMode"); }
    bool IsAdvancedDlgOpen() override { return advancedOpen; }
    void EnableResetButton(int enable) override { Note("EnableResetButton"); resetButton.push_back(enable); }
    void RefreshNetwork() override { Note("RefreshNetwork"); }
    bool UpdateDlgExists() override { return updateDlgExists; }
    void SetUpdateStatus(const QString& text) override { Note("SetUpdateStatus"); updateStatus = text; }
    int ShowConnectPopup(const std::vector<MenuEntry>& entries) override
    {
        Note("ShowConnectPopup");
        popups.push_back(entries);
        return popupAnswer;
    }
    bool ChooseAllPresetsFile() override { Note("ChooseAllPresetsFile"); return chooseFileAnswer; }
    void SetStripSelected(int output, bool on) override { selected.at(std::size_t(output)) = on; }
    void SetStripGroup(int output, int g) override { group.at(std::size_t(output)) = g; }
    void SetLinkButton(int output, int g, bool set) override
    {
        buttonGroup.at(std::size_t(output)) = g;
        linkButtonSet.at(std::size_t(output)) = set;
    }
    bool IsLinkButtonSet(int output) override { return linkButtonSet.at(std::size_t(output)); }
    void SetLevelPos(int output, int pos) override { levelPos.at(std::size_t(output)) = pos; }
    void RedrawLinkMarks() override { Note("RedrawLinkMarks"); }
    void RefreshBands() override { Note("RefreshBands"); }

private:
    void Note(const char* name) { ++calls[QString::fromLatin1(name)]; }
};

class RecordingNetSide : public NetSide
{
public:
    bool reachable = false;
    int startWatch = 0;
    std::vector<int> stopWatch; // the flag of each StopWatch
    int connectNetwork = 0;
    std::atomic<int> netExchange{0}; // counted on the I/O thread
    int close = 0;
    int closeOld = 0;
    int clearReachable = 0;

    void StartWatch() override { ++startWatch; }
    void StopWatch(int flag) override { stopWatch.push_back(flag); }
    bool IsReachable() override { return reachable; }
    void ClearReachable() override
    {
        ++clearReachable;
        reachable = false;
    }
    bool ConnectNetwork() override
    {
        ++connectNetwork;
        return false;
    }
    void NetExchange() override { ++netExchange; }
    void Close() override { ++close; }
    bool ConnectForUpdate() override { return false; }
    void CloseOldClient() override { ++closeOld; }
};

// The main view's place: records what the link posts and hands it to the
// controller, as the view's dispatch will.
class ViewStandIn : public qx::RecordingWnd
{
public:
    LinkController* controller = nullptr;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        qx::RecordingWnd::OnMessage(msg, wParam, lParam);
        if (controller)
            controller->OnLinkMessage(msg, wParam, lParam);
        return 0;
    }
};

} // namespace qxsim
