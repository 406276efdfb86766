// The delay-unit selector on its own: lamps by their flags, and a click that
// lights one lamp, puts the others out and tells the parent.
#include "StripsTestUtil.h"

#include "editors/DelayUnitSelector.h"
#include "res/ResourceIds.h"

#include <QPainter>

namespace {

// A parent of the program that records what the selector posts.
class RecordingPanel : public QWidget, public qx::RecordingWnd {
};

class DelayUnitTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        page.resize(100, 100);
        selector = new DelayUnitSelector(&page);
    }

    std::vector<Message> Posted()
    {
        qx::DispatchPostedMessages();
        return page.Take();
    }

    // The bitmap each lamp shows at rest.
    std::array<UINT, 3> Lamps() const
    {
        return {selector->Lamp(0)->ChosenBitmap(), selector->Lamp(1)->ChosenBitmap(),
                selector->Lamp(2)->ChosenBitmap()};
    }

    RecordingPanel page;
    DelayUnitSelector* selector = nullptr;
};

TEST_F(DelayUnitTest, AClickLightsItsLampAndTellsTheUnit)
{
    using Ids = std::array<UINT, 3>;
    EXPECT_EQ(selector->GetDlgCtrlID(), 103);
    EXPECT_EQ(selector->size(), QSize(20, 72));
    EXPECT_EQ(Lamps(), (Ids{870, 870, 870}));
    selector->SetMsLit(TRUE);
    EXPECT_EQ(Lamps(), (Ids{871, 870, 870}));
    EXPECT_TRUE(Posted().empty());

    qxtest::Click(selector->Lamp(1));
    EXPECT_EQ(Lamps(), (Ids{870, 871, 870}));
    EXPECT_EQ((std::array<BOOL, 3>{selector->IsMsLit(), selector->IsCmLit(), selector->IsInchLit()}),
              (std::array<BOOL, 3>{FALSE, TRUE, FALSE}));
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_CHOICE_CHANGED, 103, 2}}));

    // The lit lamp again: the same unit once more.
    qxtest::Click(selector->Lamp(1));
    qxtest::Click(selector->Lamp(2));
    EXPECT_EQ(Lamps(), (Ids{870, 870, 871}));
    EXPECT_EQ(Posted(), (std::vector<Message>{{WM_CHOICE_CHANGED, 103, 2}, {WM_CHOICE_CHANGED, 103, 3}}));

    // Under the pointer a lamp is blue; a lit lamp pressed goes dark.
    using qx::button::BitLook;
    EXPECT_EQ(selector->Lamp(2)->BitmapOf(BitLook::Hover), UINT(IDB_DELAY_LAMP_HOVER));
    EXPECT_EQ(selector->Lamp(2)->BitmapOf(BitLook::Pressed), UINT(IDB_DELAY_LAMP_OFF));
    EXPECT_EQ(selector->Lamp(0)->BitmapOf(BitLook::Pressed), UINT(IDB_DELAY_LAMP_ON));
}

} // namespace
