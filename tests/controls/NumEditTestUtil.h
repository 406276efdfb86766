#pragma once
// The fixture of the numeric edit, spin and step button tests: an edit and
// its hidden spin on a host window, both notifying a recording parent, and a
// second edit to move the focus to.
#include "ControlsTestUtil.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "platform/RecordingWnd.h"

#include <QTest>

using Message = qx::RecordingWnd::Message;

class NumEditTest : public ControlsTest {
protected:
    static constexpr int kEditId = 5000;
    static constexpr int kSpinId = 5040;
    static constexpr int kOtherId = 5001;

    void SetUp() override
    {
        ControlsTest::SetUp();
        host.resize(240, 120);
        edit = new NumEdit(&host, kEditId, QRect(10, 10, 80, 18));
        spin = new NumSpin(&host, kSpinId, QRect(90, 10, 14, 18));
        other = new NumEdit(&host, kOtherId, QRect(10, 40, 80, 18));
        spin->hide();
        for (qx::Wnd* w : std::initializer_list<qx::Wnd*>{edit, spin, other})
            w->SetParentWnd(&parent);
    }

    // The screens' set-up order: buddy, scale, type, then the range.
    void SetUpEdit(int type, int min, int max, double step = 0, double offset = 0, const QString& unit = {})
    {
        spin->SetBuddy(edit);
        edit->SetStep(step);
        edit->SetOffset(offset);
        edit->SetType(type, unit);
        spin->SetRange32(min, max);
    }

    // Shows the host and gives the edit the focus as Tab would.
    void Focus(NumEdit* target = nullptr)
    {
        ASSERT_TRUE(qxtest::ShowActive(&host));
        (target ? target : edit)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE((target ? target : edit)->hasFocus());
        Posted();
    }

    // The focus leaves the edit for the other one.
    void Leave() { other->setFocus(Qt::TabFocusReason); }

    // The user types; the keys' own notices are dropped.
    void Type(const QString& text)
    {
        QTest::keyClicks(edit, text);
        qx::DispatchPostedMessages();
        std::erase_if(parent.messages, [](const Message& m) { return m.msg == WM_NUMEDIT_KEY; });
    }

    // What the parent got so far, posted messages delivered.
    std::vector<Message> Posted()
    {
        qx::DispatchPostedMessages();
        return parent.Take();
    }

    static Message Command(const qx::Wnd* sender)
    {
        return {WM_COMMAND, MAKEWPARAM(WORD(sender->GetDlgCtrlID()), 0), qx::ToLParam(sender)};
    }
    static Message Key(int id, int vk) { return {WM_NUMEDIT_KEY, WPARAM(id), LPARAM(vk)}; }

    QWidget host;
    qx::RecordingWnd parent;
    NumEdit* edit = nullptr;
    NumSpin* spin = nullptr;
    NumEdit* other = nullptr;
};
