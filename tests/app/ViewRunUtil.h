#pragma once
// The program in this process against the simulated device behind the fake
// HID backend (one device, /dev/hidraw1), on the real I/O thread: start-up,
// the state read, what the device received, and screenshots under the build
// tree. The end-to-end suites of the view and of its pages build on it.
#include "AppTestUtil.h"

#include "model/ChannelParts.h" // PutU16 for the device records
#include "model/wire/SendFrame.h"
#include "platform/Resources.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <functional>
#include <vector>

namespace viewrun {

using qxsim::SimDevice;
using qxsim::SimRequest;

inline const QString kPath = QStringLiteral("/dev/hidraw1");

// The first 16 payload bytes of a name write.
inline QByteArray NameOf(const SimRequest& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.payload.data()), int(std::min<std::size_t>(r.payload.size(), 16)));
}

inline bool IsSystemWrite(const SimRequest& r, int item)
{
    return r.command == SendFrame::kWrite && r.cls == SendFrame::kClassSystem && r.wire8 == item;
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

    // Saves the visible window under the build tree's screenshots folder.
    static QImage Screenshot(const QString& name)
    {
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../screenshots"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(name);
        EXPECT_TRUE(theApp.GetMainWnd()->SaveVisibleImage(file)) << file.toStdString();
        return QImage(file);
    }

    CPelionView* view = nullptr;
};

} // namespace viewrun
