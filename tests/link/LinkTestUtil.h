#pragma once
// Shared pieces of the link tests: hex frames, a fixture with a command
// object, a recording view and a recording UI hook.
#include "harness/QxTest.h"
#include "link/PendingQueue.h"
#include "link/LinkRuntime.h"
#include "link/LinkUiHook.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/RecordingWnd.h"

#include <QStringList>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace linktest {

using Bytes = std::vector<BYTE>;
using Msg = qx::RecordingWnd::Message;

// "71 71 EE 00x8 AA": hex bytes; "HHxN" repeats a byte N times.
inline Bytes Hex(const std::string& text)
{
    Bytes out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string token = text.substr(at, end - at);
        at = end + 1;
        if (token.empty())
            continue;
        const std::size_t times = token.find_first_of("x\xC3"); // "x" or "×"
        const BYTE value = BYTE(std::stoi(token.substr(0, 2), nullptr, 16));
        int count = 1;
        if (times != std::string::npos)
            count = std::stoi(token.substr(token.find_first_of("0123456789", times)));
        out.insert(out.end(), std::size_t(count), value);
    }
    return out;
}

inline Bytes FrameOf(const SendData& packet)
{
    const auto frame = packet.Frame();
    return Bytes(frame.begin(), frame.end());
}

// Hands the link's effects on screen to the test.
class HookRecorder : public LinkUiHook
{
public:
    void SetTransferPos(int pos) override { Add(transfer, pos); }
    void SetUpdatePos(int pos) override { Add(update, pos); }
    void SetUpdateText(const QString& text) override
    {
        std::lock_guard lock(m_mutex);
        texts << text;
    }
    std::vector<int> transfer, update;
    QStringList texts;

private:
    void Add(std::vector<int>& to, int pos)
    {
        std::lock_guard lock(m_mutex);
        to.push_back(pos);
    }
    std::mutex m_mutex;
};

class LinkTest : public QxTest
{
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        ResetLinkGlobals();
        std::fill(std::begin(g_byHidInReport), std::end(g_byHidInReport), BYTE(0));
        std::fill(std::begin(g_byNetRecvBuf), std::end(g_byNetRecvBuf), BYTE(0));
        g_bHidReadOpen = 1;
        SetNotifyWindow(&view);
        cmd.SetView(&view);
        g_pPendingQueue = &cmd;
        SetLinkUiHook(&hook);
    }
    void TearDown() override
    {
        SetLinkUiHook(nullptr);
        g_pPendingQueue = nullptr;
        SetNotifyWindow(nullptr);
        ProcessEvents();
        QxTest::TearDown();
    }

    // The messages posted since the last call.
    std::vector<Msg> Posts()
    {
        ProcessEvents();
        return view.Take();
    }

    // Feeds bytes as one TCP run; the result of the feed.
    int FeedNet(std::span<const BYTE> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), g_byNetRecvBuf);
        return cmd.OnNetBytes(int(bytes.size()));
    }
    // Feeds bytes as 64-byte USB reports (zero-padded); the result of each.
    std::vector<int> FeedUsb(std::span<const BYTE> bytes)
    {
        std::vector<int> results;
        for (std::size_t at = 0; at < bytes.size(); at += kHidReportData) {
            std::fill(std::begin(g_byHidInReport), std::end(g_byHidInReport), BYTE(0));
            const std::size_t n = std::min<std::size_t>(kHidReportData, bytes.size() - at);
            std::copy_n(bytes.begin() + std::ptrdiff_t(at), n, g_byHidInReport + 1);
            results.push_back(cmd.OnUsbReport(kHidReportSize));
        }
        return results;
    }
    // Queues a 24-byte read and returns it.
    SendData* Queue(std::unique_ptr<SendData> packet)
    {
        SendData* p = packet.get();
        cmd.AddPacket(std::move(packet));
        return p;
    }
    SendData* QueueRead() { return Queue(BuildSystemRead(SendFrame::kHandshakeItem, 0)); }

    PendingQueue cmd;
    qx::RecordingWnd view;
    HookRecorder hook;
};

} // namespace linktest
