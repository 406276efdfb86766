#pragma once
// The fixture of the channel-strip and delay-unit selector tests: the
// program's art, a strip of output 2 on a host window that is not one of the
// program's windows, a recording owner, and helpers for the user's clicks and
// typing. Input is synthetic: the real pointer never moves.
#include "controls/ControlsTestUtil.h"

#include "controls/BitButton.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/OutputStrip.h"
#include "platform/RecordingWnd.h"

using Message = qx::RecordingWnd::Message;

namespace qxtest {

// A left click in the middle of w.
inline void Click(QWidget* w)
{
    const QPoint centre = w->rect().center();
    Press(w, centre);
    Release(w, centre);
}

// The three bitmaps a button shows at rest, under the pointer and pressed,
// in its unchecked state.
inline std::array<UINT, 3> Looks(const BitButton* button)
{
    using qx::button::BitLook;
    return {button->BitmapOf(BitLook::Normal), button->BitmapOf(BitLook::Hover), button->BitmapOf(BitLook::Pressed)};
}

} // namespace qxtest

class OutputStripTest : public ControlsTest {
protected:
    static constexpr int kOutput = 2;

    void SetUp() override
    {
        ControlsTest::SetUp();
        host.resize(200, 280);
        strip = new OutputStrip(&host);
        strip->move(10, 10);
        strip->SetIndex(kOutput);
        strip->SetOwner(&owner);
    }

    // What the owner received so far, posted messages delivered.
    std::vector<Message> Posted()
    {
        qx::DispatchPostedMessages();
        return owner.Take();
    }

    // The user types into an edit and leaves it (the focus goes to the strip).
    void Commit(NumEdit* edit, const QString& text)
    {
        ASSERT_TRUE(qxtest::ShowActive(&host));
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        strip->setFocus(Qt::OtherFocusReason);
    }

    QWidget host;
    qx::RecordingWnd owner;
    OutputStrip* strip = nullptr;
};
