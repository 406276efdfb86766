#pragma once
// The output page in a shown, active window with a recording host and a
// recording owner, over a fresh model; and the user's ways into it: typing
// into an edit and leaving it, clicking into an edit, clicking a button.
#include "EditorsTestUtil.h"

#include "controls/BitmapSlider.h"
#include "controls/ComboButton.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/TwoStateButton.h"
#include "editors/BandEditor.h"
#include "editors/ResponseGraph.h"
#include "editors/OutputPage.h"
#include "editors/OutputPageHost.h"
#include "editors/OutputPageLayout.h"
#include "model/ChangeMark.h"
#include "model/state/ModelState.h"
#include "platform/RecordingWnd.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QTest>
#include <ostream>
#include <string>
#include <vector>

// What the page asked of its host, in order.
class RecordingHost : public IOutputPageHost {
public:
    struct Call {
        std::string what;
        int n = -1;
        bool on = false;
        bool operator==(const Call&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Call& c)
        {
            return os << c.what << "(" << c.n << (c.what == "SetStripSelected" ? (c.on ? ", on" : ", off") : "")
                      << ")";
        }
    };
    std::vector<Call> calls;

    void SendOutputChannel(int n) override { calls.push_back({"SendOutputChannel", n, false}); }
    void SendSelectedOutput() override { calls.push_back({"SendSelectedOutput", -1, false}); }
    void SetStripSelected(int n, bool on) override { calls.push_back({"SetStripSelected", n, on}); }
    void RefreshGroups() override { calls.push_back({"RefreshGroups", -1, false}); }
    std::vector<Call> Take() { return std::exchange(calls, {}); }
};

class OutputPageTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        CreateSharedFonts();
        data = qxtest::MakeModel(0);
        window = std::make_unique<QWidget>();
        window->resize(OutputPageLayout::kWidth, OutputPageLayout::kHeight);
        page = new OutputPage(window.get());
        page->setGeometry(0, 0, OutputPageLayout::kWidth, OutputPageLayout::kHeight);
        page->SetHost(&host);
        page->SetOwner(&owner);
        page->SetData(data.get());
        page->RefreshAll();
        page->ApplyLanguage();
        graph = page->Graph();
        // The tests tick the graph's notice timer themselves.
        graph->KillTimer(ResponseGraph::kNotifyTimer);
        ASSERT_TRUE(qxtest::ShowActive(window.get()));
        g_nChangeMark = 1;
        Posted();
    }
    void TearDown() override
    {
        window.reset();
        data.reset();
        ControlsTest::TearDown();
    }

    OutputChannel& Out(int j) { return *data->GetOutput(j); }
    Filter& Band(int j, int i) { return *Out(j).GetBand(i); }

    // Sets the parametric or graphic mode of every output and reloads the page.
    void SetMode(int mode)
    {
        for (int j = 0; j < kOutputCount; ++j)
            qxtest::SetEqMode(*data, j, mode);
        page->RefreshAll();
    }
    void Link(int group, std::initializer_list<int> outputs)
    {
        qxtest::LinkOutputs(*data, group, outputs);
    }
    // Makes output n current through the page.
    void Current(int n)
    {
        page->SelectOutput(n);
        host.Take();
    }
    void ClearFlags()
    {
        const int mark = g_nChangeMark;
        data->ClearChanges(0);
        g_nChangeMark = mark;
        for (int& m : g_bOutputModified)
            m = 0;
    }

    NumEdit* Edit(int id) { return page->Edit(id); }
    TwoStateButton* Button(int id) { return page->Button(id); }
    QString Text(int id) { return Edit(id)->text(); }

    // The user types text into the edit and leaves it (the edit commits).
    void Commit(int id, const QString& text)
    {
        NumEdit* edit = Edit(id);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        LeaveEdit();
    }
    // A click into the edit, without typing.
    void ClickInto(int id)
    {
        NumEdit* edit = Edit(id);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
        Posted();
    }
    void ClickButton(int id) { ClickOn(page->Control(id)); }
    void ClickOn(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        Posted();
    }
    // The focus goes to the page itself.
    void LeaveEdit()
    {
        page->setFocus(Qt::OtherFocusReason);
        Posted();
    }
    // Exactly one question was asked, with this text and mode, yes/no; a
    // question whose Yes cannot be undone defaults to No (MB_DEFBUTTON2).
    void ExpectAsked(const QString& text, int mode = -3, UINT defaultButton = MB_DEFBUTTON1)
    {
        const auto boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | defaultButton));
        EXPECT_EQ(boxes[0].mode, mode);
    }
    // Posted messages delivered; what the owner got.
    std::vector<qx::RecordingWnd::Message> Posted()
    {
        qx::DispatchPostedMessages();
        return owner.Take();
    }
    void Tick()
    {
        graph->OnTimer(ResponseGraph::kNotifyTimer);
        Posted();
    }
    QPoint GraphPoint(const Filter& band)
    {
        const CPoint c = graph->Plot().HandlesOf(band).handle.CenterPoint();
        return {c.x, c.y};
    }

    RecordingHost host;
    qx::RecordingWnd owner;
    std::unique_ptr<DeviceData> data;
    std::unique_ptr<QWidget> window;
    OutputPage* page = nullptr;
    ResponseGraph* graph = nullptr;
};
