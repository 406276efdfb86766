// Window messages, command notifications and window timers.
#include "PlatformTestUtil.h"
#include "platform/Keys.h"
#include "platform/RecordingWnd.h"
#include "platform/Wnd.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using qx::RecordingWnd;
using Msg = RecordingWnd::Message;

namespace {

// Records the thread each message was handled on.
class ThreadRecordingWnd : public RecordingWnd {
public:
    // Grows in step with messages: entry i is the thread on which message i was handled.
    std::vector<QThread*> threads;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        threads.push_back(QThread::currentThread());
        return RecordingWnd::OnMessage(msg, wParam, lParam);
    }
};

// Counts into storage that outlives the window.
class CountingWnd : public qx::Wnd {
public:
    // The count is held by reference, so it must outlive the window. The tests read it after the
    // window has been deleted.
    explicit CountingWnd(int& count) : m_count(count) {}
    // Returns the new count, which is at least 1, so a result of 0 from SendMessage shows that
    // this handler did not run.
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return ++m_count; }

private:
    int& m_count;
};

} // namespace

TEST(Wnd, PostedMessagesArriveInOrderWithTheirParameters)
{
    RecordingWnd parent;
    EXPECT_TRUE(qx::PostMessage(&parent, WM_PRESET_READ, 3, 0));
    // The member function posts between two calls of the free function, so the order checked below
    // also shows that both use the same queue.
    EXPECT_TRUE(parent.PostMessage(WM_LINK_LOST, 0, 2));
    EXPECT_TRUE(qx::PostMessage(&parent, WM_NUMSPIN_STEP, 2828, -1));
    EXPECT_TRUE(parent.messages.empty()) << "posting must not deliver";

    qx::DispatchPostedMessages();
    const std::vector<Msg> expected = {
        {WM_PRESET_READ, 3, 0}, {WM_LINK_LOST, 0, 2}, {WM_NUMSPIN_STEP, 2828, -1}};
    EXPECT_EQ(parent.messages, expected);
}

TEST(Wnd, MessagesPostedFromWorkerThreadsArriveOnTheUiThreadInPostingOrder)
{
    ThreadRecordingWnd view;
    constexpr int kPerThread = 200;
    // wParam carries the position in the producer's own sequence, which lets the check below find
    // a lost, doubled or swapped message.
    auto producer = [&](UINT msg) {
        for (int i = 0; i < kPerThread; ++i)
            qx::PostMessage(&view, msg, WPARAM(i), 0);
    };
    std::thread a(producer, WM_INPUT_SOURCE_READ);
    std::thread b(producer, WM_SEND_PROGRESS);
    // Both producers finish before anything is dispatched, so one dispatch must deliver all 400
    // messages.
    a.join();
    b.join();
    qx::DispatchPostedMessages();

    ASSERT_EQ(view.messages.size(), std::size_t(2 * kPerThread));
    // How the two threads interleave is left open. Only the order within each producer is fixed,
    // so each message kind has its own running counter.
    WPARAM next[2] = {0, 0};
    for (const Msg& m : view.messages) {
        const int source = m.msg == WM_INPUT_SOURCE_READ ? 0 : 1;
        EXPECT_EQ(m.wParam, next[source]++) << "order of one producer broken";
    }
    for (QThread* t : view.threads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

TEST(Wnd, SendMessageRunsTheHandlerAtOnceOnTheUiThreadOnly)
{
    RecordingWnd page;
    page.result = 42;
    EXPECT_EQ(qx::SendMessage(&page, WM_CTRL_HOVER, MK_LBUTTON, 2826), 42);
    // Take also empties the record, so the check for no messages further down covers the worker's
    // send alone.
    EXPECT_EQ(page.Take(), (std::vector<Msg>{{WM_CTRL_HOVER, MK_LBUTTON, 2826}}));

    // Starts at -1 so that the 0 expected below must have come from SendMessage.
    LRESULT fromWorker = -1;
    std::thread([&] { fromWorker = qx::SendMessage(&page, WM_SYSTEM_READ, 0, 0); }).join();
    // Dispatching here shows that the refused send was not turned into a post that would arrive
    // later.
    qx::DispatchPostedMessages();
    EXPECT_EQ(fromWorker, 0);
    EXPECT_TRUE(page.messages.empty()) << "a send from a worker thread must be refused";
}

TEST(Wnd, AWindowDestroyedBeforeDeliveryReceivesNothing)
{
    int count = 0;
    auto* target = new CountingWnd(count);
    // Kept only as an address to ask about after the delete. The calls below must recognise that
    // it no longer names a window without reading through it.
    qx::Wnd* dangling = target;
    EXPECT_TRUE(qx::PostMessage(target, WM_DEVICE_ID, 0, 0));
    EXPECT_TRUE(qx::IsWindow(target));
    // The message is still queued at this point, so the deletion has to withdraw it or make its
    // delivery do nothing.
    delete target;

    qx::DispatchPostedMessages();
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(qx::IsWindow(dangling));
    EXPECT_FALSE(qx::PostMessage(dangling, WM_DEVICE_ID, 0, 0));
    EXPECT_EQ(qx::SendMessage(dangling, WM_DEVICE_ID, 0, 0), 0);
    EXPECT_FALSE(qx::PostMessage(nullptr, WM_DEVICE_ID, 0, 0));
}

TEST(Wnd, PostingWhileTheTargetIsDestroyedIsSafe)
{
    int count = 0;
    auto* target = new CountingWnd(count);
    std::atomic<bool> started = false;
    std::thread worker([&] {
        started = true;
        for (int i = 0; i < 2000; ++i)
            qx::PostMessage(target, WM_NET_REACHABLE, 0, 0);
    });
    // Waits until the worker is running, so that the deletion can fall among its 2000 posts,
    // before some and after others.
    while (!started)
        std::this_thread::yield();
    delete target;
    worker.join();
    qx::DispatchPostedMessages();
    // This thread dispatches nothing until the window is gone, so the count is 0 however many
    // posts were accepted before the deletion.
    EXPECT_EQ(count, 0);
}

TEST(Wnd, AWindowMayDestroyItselfInItsOwnHandler)
{
    struct SelfDestroying : qx::Wnd {
        // Points outside the window, since the count is read after the handler has deleted its own
        // object.
        int* handled;
        LRESULT OnMessage(UINT, WPARAM, LPARAM) override
        {
            ++*handled;
            delete this;
            return 0;
        }
    };
    int handled = 0;
    auto* wnd = new SelfDestroying;
    wnd->handled = &handled;
    qx::PostMessage(wnd, WM_CLOSE, 0, 0);
    // This second message is queued before the first is handled. The first handler destroys the
    // window, so this one must be dropped and the count stays at 1.
    qx::PostMessage(wnd, WM_CLOSE, 0, 0);
    qx::DispatchPostedMessages();
    // Deferred deletions normally wait for an event loop, and none runs here, so they are carried
    // out by hand. Anything still touching the window would then show up inside the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(handled, 1);
}

TEST(Wnd, AWindowDestroyedInsideAnEventLoopOfItsOwnHandlerIsNotTouchedAfter)
{
    // The handler runs a loop of its own (as a box does), the window goes
    // inside it and the loop carries the port's deferred deletion out.
    struct LoopingWnd : qx::Wnd {
        bool* returned;
        LRESULT OnMessage(UINT, WPARAM, LPARAM) override
        {
            // Copied to a local because the member is gone once the loop returns; reading returned
            // after exec would touch a deleted object.
            bool* done = returned;
            QEventLoop loop;
            // The deletion runs inside the nested loop, while OnMessage is still on the stack. The
            // quit is a second timer, not a direct call, so the loop goes round again and can
            // process the deferred deletion before it ends. The inner timer belongs to the loop
            // and does not use the window.
            QTimer::singleShot(0, &loop, [this, &loop] {
                delete this;
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
            });
            loop.exec();
            *done = true;
            return 0;
        }
    };
    bool returned = false;
    auto* wnd = new LoopingWnd;
    wnd->returned = &returned;
    qx::PostMessage(wnd, WM_CLOSE, 0, 0);
    // The dispatcher has to come back from a handler whose window has already been destroyed and
    // must not use it again.
    qx::DispatchPostedMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(returned);
}

TEST(Wnd, ControlsNotifyTheirParentWithTheCommandMessage)
{
    RecordingWnd page;
    RecordingWnd edit;
    edit.SetDlgCtrlID(2818);
    edit.SetParentWnd(&page);

    edit.SendCommand();
    // wParam packs the control's id in the low word and the notification code in the high word;
    // lParam identifies the control. Called without a code, SendCommand reports BN_CLICKED, and
    // the parent has it before the call returns.
    EXPECT_EQ(page.Take(), (std::vector<Msg>{{WM_COMMAND, MAKEWPARAM(2818, BN_CLICKED), qx::ToLParam(&edit)}}));

    // Posting goes through the queue, so the parent sees nothing until the dispatch.
    edit.PostCommand(EN_UPDATE);
    EXPECT_TRUE(page.messages.empty());
    qx::DispatchPostedMessages();
    ASSERT_EQ(page.messages.size(), 1u);
    const Msg m = page.messages[0];
    EXPECT_EQ(m.msg, WM_COMMAND);
    EXPECT_EQ(LOWORD(m.wParam), 2818);
    EXPECT_EQ(HIWORD(m.wParam), EN_UPDATE);
    EXPECT_EQ(qx::WndFromLParam(m.lParam), &edit);
}

TEST(Wnd, TimersByIdRestartAndStop)
{
    RecordingWnd slider;
    slider.SetTimer(7, 600000);
    // If the first period of 600,000 ms stayed in force, timer 7 would need ten minutes for a tick
    // and the wait below would not be met.
    slider.SetTimer(7, 10); // the same id restarts with the new period
    slider.SetTimer(8, 1);  // below the 10 ms floor: runs at 10, reports what was asked
    EXPECT_EQ(slider.TimerElapse(7), 10u);
    EXPECT_EQ(slider.TimerElapse(8), 1u);
    auto ticks = [&](UINT id) {
        return std::count(slider.messages.begin(), slider.messages.end(), Msg{WM_TIMER, id, 0});
    };
    ASSERT_TRUE(qxtest::PumpUntil([&] { return ticks(7) >= 2 && ticks(8) >= 2; }))
        << "timer 7 did not restart with its new period";
    // The ticks of 7 and 8 must account for the whole record, so no other id and no other kind of
    // message arrived.
    EXPECT_EQ(std::size_t(ticks(7) + ticks(8)), slider.messages.size());

    EXPECT_TRUE(slider.KillTimer(7));
    EXPECT_FALSE(slider.KillTimer(7));
    EXPECT_FALSE(slider.HasTimer(7));
    // 0 stands for "no such timer"; a running one reports the period it was asked for.
    EXPECT_EQ(slider.TimerElapse(7), 0u);
    EXPECT_TRUE(slider.HasTimer(8));
    // Drops the ticks recorded before the kill, or those of timer 7 would fail the loop below.
    slider.Take();
    // Three ticks of timer 8 take about 30 ms. Timer 7 ran at the same 10 ms period, so it would
    // have shown up by then if it were still alive.
    ASSERT_TRUE(qxtest::PumpUntil([&] { return slider.messages.size() >= 3; }));
    for (const Msg& m : slider.messages)
        EXPECT_EQ(m, (Msg{WM_TIMER, 8, 0})) << "a killed timer must not tick";
    EXPECT_TRUE(slider.KillTimer(8));
}

TEST(Wnd, QtKeysAndMouseStateMapToTheProgramsCodes)
{
    struct Case { int qtKey; int vk; };
    // Enter and Return are two keys in Qt but share one code here. A key without a mapping gives
    // 0, as Key_Menu shows.
    for (const Case c : {Case{Qt::Key_Left, VK_LEFT}, Case{Qt::Key_Right, VK_RIGHT}, Case{Qt::Key_Enter, VK_RETURN},
                         Case{Qt::Key_Return, VK_RETURN}, Case{Qt::Key_PageUp, VK_PRIOR}, Case{Qt::Key_A, 'A'},
                         Case{Qt::Key_7, '7'}, Case{Qt::Key_F2, VK_F1 + 1}, Case{Qt::Key_Menu, 0}})
        EXPECT_EQ(qx::VirtualKeyFromQt(c.qtKey), c.vk) << c.qtKey;
    EXPECT_EQ(qx::MouseKeyFlags(Qt::LeftButton, Qt::ControlModifier), MK_LBUTTON | MK_CONTROL);

    // The keypad has its own digits, '.' and '-'.
    struct KeypadCase { int qtKey; Qt::KeyboardModifiers modifiers; int vk; };
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // Keypad digits are 96 plus the digit: 0 gives 96, 9 gives 105, and 7 gives 103 even with
    // Shift held. Enter and the arrows keep their usual codes on the keypad, and '.' and '-'
    // differ from those of the main keys, 190 and 189.
    for (const KeypadCase c : {KeypadCase{Qt::Key_0, keypad, 96}, KeypadCase{Qt::Key_9, keypad, 105},
                               KeypadCase{Qt::Key_Period, keypad, 110}, KeypadCase{Qt::Key_Minus, keypad, 109},
                               KeypadCase{Qt::Key_Enter, keypad, VK_RETURN}, KeypadCase{Qt::Key_Left, keypad, VK_LEFT},
                               KeypadCase{Qt::Key_5, Qt::NoModifier, '5'}, KeypadCase{Qt::Key_Period, {}, 190},
                               KeypadCase{Qt::Key_Minus, {}, 189}, KeypadCase{Qt::Key_Plus, keypad, 0},
                               KeypadCase{Qt::Key_7, Qt::ShiftModifier | keypad, 103}})
        EXPECT_EQ(qx::VirtualKeyFromQt(c.qtKey, c.modifiers), c.vk) << c.qtKey;
}
