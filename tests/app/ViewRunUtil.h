#pragma once
// The program in this process against the simulated device behind the fake
// HID backend (one device, /dev/hidraw1), on the real I/O thread: start-up,
// the state read, what the device received, and screenshots under the build
// tree. The end-to-end suites of the view and of its pages build on it.
#include "AppTestUtil.h"

#include "controls/BitButton.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/OutputStrip.h"

#include "model/ChannelParts.h" // PutU16 for the device records
#include "model/wire/SendFrame.h"
#include "platform/Resources.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace viewrun {

using qxsim::SimDevice;
using qxsim::SimRequest;

inline const QString kPath = QStringLiteral("/dev/hidraw1");
inline constexpr int kBandSlot = 8; // bytes per band record of the device's image

// A click in the middle of w.
inline void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

// The first 16 payload bytes of a name write.
inline QByteArray NameOf(const SimRequest& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.payload.data()), int(std::min<std::size_t>(r.payload.size(), 16)));
}

inline bool IsSystemWrite(const SimRequest& r, int item)
{
    return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassSystem && r.wire8 == item;
}

// An 8-byte item write of an output's channel.
inline bool IsItemWrite(const SimRequest& r, int channel, int item)
{
    return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassOutput && r.wire8 == channel &&
           r.wire9 == item && r.n == SendFrame::kItemSize;
}

// The write of an output's whole 296-byte block.
inline bool IsBlockWrite(const SimRequest& r, int channel)
{
    return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassOutput && r.wire8 == channel &&
           r.n == PresetImage::kOutputSize;
}

// The requests one per line, for a failure message.
inline std::string Describe(const std::vector<SimRequest>& requests)
{
    std::string text;
    for (const SimRequest& r : requests)
        text += QString::asprintf("\n  cmd %02X cls %d ch %d item %d n %d p0 %d p6 %d", r.command, r.cls, r.wire8, r.wire9,
                                  r.n, r.payload.empty() ? -1 : r.payload[0],
                                  r.payload.size() > 6 ? r.payload[6] : -1)
                    .toStdString();
    return text;
}

class ViewOnDeviceTest : public AppTest {
protected:
    void StartAndRead()
    {
        StartUp();
        view = View();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(WaitUntil(StateReadDone)) << "the state read did not end";
    }

    // What the device received, status polls left out.
    std::vector<SimRequest> Requests() const
    {
        std::vector<SimRequest> requests;
        for (const auto& frame : fake->Frames()) {
            if (!qxsim::IsStatusPoll(frame.request))
                requests.push_back(frame.request);
        }
        return requests;
    }

    int CountOf(const std::function<bool(const SimRequest&)>& match) const
    {
        const auto requests = Requests();
        return int(std::count_if(requests.begin(), requests.end(), match));
    }

    // The user types into an edit and presses Escape, which takes the focus
    // away from it: the edit commits.
    static void TypeAndEscape(NumEdit* edit, const QString& text)
    {
        QApplication::setActiveWindow(edit->window());
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(edit->hasFocus());
    }

    // A single press on strip i's link button, told when the button's
    // double-click timer ticks (fired here rather than waited for).
    void PressLink(int i)
    {
        BitButton* link = view->Strips().GetStrip(i)->GroupButton();
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        ASSERT_TRUE(link->HasTimer(BitButton::kClickTimer));
        link->OnTimer(BitButton::kClickTimer);
        qx::DispatchPostedMessages();
    }

    // Saves the visible window under the build tree's screenshots folder.
    static QImage Screenshot(const QString& name)
    {
        const QString file = ScreenshotPath(name);
        EXPECT_TRUE(theApp.GetMainWnd()->SaveVisibleImage(file)) << file.toStdString();
        return QImage(file);
    }

    MainView* view = nullptr;
};

} // namespace viewrun
