#pragma once
// The fixture of the button tests: temporary solid-colour art under ids no
// program art uses (removed again after each test), a parent that records its
// messages, a host window filled with a colour, a recorder for the sound hook
// and a paint counter.
#include "ControlsTestUtil.h"

#include "controls/SoundHook.h"
#include "platform/RecordingWnd.h"
#include "platform/Resources.h"

#include <QPainter>
#include <QPointer>
#include <vector>

namespace qxtest {

// A window of the program filled with one colour, whose messages are recorded.
class FilledHost : public QWidget, public qx::RecordingWnd {
public:
    explicit FilledHost(QColor fill = QColor(20, 20, 20)) : m_fill(fill) { resize(300, 200); }

    void SetFill(QColor fill)
    {
        m_fill = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_fill); }

private:
    QColor m_fill;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

struct Sound {
    qx::SoundKind kind;
    QString resource;
    bool operator==(const Sound&) const = default;
};

} // namespace qxtest

class ButtonsTest : public ControlsTest {
protected:
    static constexpr int kFirstArtId = 64000; // no program art uses ids this high

    void SetUp() override
    {
        ControlsTest::SetUp();
        qx::SetSoundHook([this](qx::SoundKind kind, const QString& resource) {
            sounds.push_back({kind, resource});
        });
    }

    void TearDown() override
    {
        qx::SetSoundHook({});
        for (int id : m_bitmaps)
            qx::UnregisterBitmap(id);
        for (int id : m_pngs)
            qx::UnregisterPng(id);
        ControlsTest::TearDown();
    }

    // A new opaque bitmap of one colour.
    UINT Bitmap(QSize size, QColor colour)
    {
        const int id = kFirstArtId + int(m_bitmaps.size());
        qx::RegisterBitmap(id, size, [size, colour] {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        });
        m_bitmaps.push_back(id);
        return UINT(id);
    }

    // A new PNG of one colour whose left column and top row are transparent
    // (pixel 0, 0 shows what lies behind the button).
    UINT Png(QSize size, QColor colour)
    {
        return PngFrom(size, [size, colour] {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(colour);
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, 0, 0);
            for (int y = 0; y < size.height(); ++y)
                image.setPixel(0, y, 0);
            return image;
        });
    }

    UINT PngFrom(QSize size, qx::ImageFactory factory)
    {
        const int id = kFirstArtId + 500 + int(m_pngs.size());
        qx::RegisterPng(id, size, std::move(factory));
        m_pngs.push_back(id);
        return UINT(id);
    }

    // An id that no art has.
    static constexpr UINT kUnknownArt = 63999;

    // Shows the host and lets it settle.
    void ShowHost()
    {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ProcessEvents();
    }

    // What the parent received so far (posted messages delivered first).
    std::vector<qx::RecordingWnd::Message> Messages()
    {
        qx::DispatchPostedMessages();
        return host.Take();
    }

    // The messages of one kind that the parent received so far.
    std::vector<qx::RecordingWnd::Message> Messages(UINT msg)
    {
        std::vector<qx::RecordingWnd::Message> only;
        for (const auto& m : Messages())
            if (m.msg == msg)
                only.push_back(m);
        return only;
    }

    // The host's pixel at a point of a child (what the user sees there).
    QRgb Seen(QWidget* child, QPoint point)
    {
        return qxtest::Grab(&host).pixel(child->mapTo(&host, point));
    }

    // Counts the warnings logged while it lives.
    class WarningCounter {
    public:
        WarningCounter() { s_count = 0; m_previous = qInstallMessageHandler(Count); }
        ~WarningCounter() { qInstallMessageHandler(m_previous); }
        int count() const { return s_count; }

    private:
        static void Count(QtMsgType type, const QMessageLogContext&, const QString&)
        {
            if (type == QtWarningMsg)
                ++s_count;
        }
        static inline int s_count = 0;
        QtMessageHandler m_previous;
    };

    qxtest::FilledHost host;
    std::vector<qxtest::Sound> sounds;

private:
    std::vector<int> m_bitmaps;
    std::vector<int> m_pngs;
};
