// What the program shows of its link while its view is the placeholder: the
// status the link controller sets, steady when connected and blinking when
// not, in both languages, and how the view's panel draws it.
#include "app/PlaceholderView.h"
#include "app/ProgramLink.h"
#include "harness/QxTest.h"
#include "link/LinkController.h"
#include "link/NetSide.h"
#include "model/KTV_Data.h"
#include "model/SharedGlobals.h"
#include "res/Palette.h"
#include "sim/FakeHidBackend.h"

namespace {

// Two tests cover the two ends of the link display. The fixture test calls a LinkController
// directly, with a fake HID backend, and reads what it leaves in the display of CProgramLinkUi;
// the other builds LinkDisplay values by hand and checks the colours, texts and rectangles
// DecideLinkPanel returns for each blink phase.
class ProgramLinkTest : public QxTest
{
};

TEST_F(ProgramLinkTest, TheStatusIsSteadyWhenConnectedAndBlinksWhenNot)
{
    struct Case { int chinese; int connected; const char* text; bool blink; };
    for (const Case& c : {Case{0, 1, "Connected device", false}, Case{0, 0, "Not connected devices", true},
                          Case{1, 1, "已连接设备", false}, Case{1, 0, "未连接设备", true}}) {
        // The wording follows this global, so it is set before the link reports a state.
        g_bChinese = c.chinese;
        CProgramLinkUi ui;
        int repaints = 0;
        ui.repaint = [&] { ++repaints; };
        CKTV_Data data;
        qxsim::FakeHidBackend hid;
        NullNetSide net;
        // Declared last, so it is destroyed before the objects handed to it.
        LinkController link(data, nullptr, hid, ui, net);
        link.ShowLinkState(c.connected);
        EXPECT_EQ(ui.display.status, QString::fromUtf8(c.text));
        EXPECT_EQ(ui.display.blink, c.blink);
        // Exactly one: text and blink flag change together, not with a repaint each.
        EXPECT_EQ(repaints, 1);
    }
}

TEST(LinkPanel, ABlinkingStatusStaysReadable)
{
    const LinkDisplay connected{QStringLiteral("Connected device"), false, QStringLiteral("Demo 1")};
    // Without blink the phase must make no difference, so both passes expect the same look.
    for (const bool phase : {true, false}) {
        const LinkPanelLook look = DecideLinkPanel(connected, phase);
        EXPECT_EQ(look.lampColor, qx::pal::kLampOn);
        EXPECT_EQ(look.statusColor, qx::pal::kText);
        EXPECT_EQ(look.status, connected.status);
        EXPECT_EQ(look.preset, QStringLiteral("Demo 1"));
    }
    const LinkDisplay lost{QStringLiteral("Not connected devices"), true, {}};
    const LinkPanelLook on = DecideLinkPanel(lost, true);
    const LinkPanelLook off = DecideLinkPanel(lost, false);
    EXPECT_EQ(on.lampColor, qx::pal::kWarning);
    EXPECT_EQ(on.statusColor, qx::pal::kText);
    // Only a difference is required here, so the unlit lamp's exact colour stays free to change.
    EXPECT_NE(off.lampColor, on.lampColor);
    EXPECT_EQ(off.statusColor, qx::pal::kTextDim);
    EXPECT_EQ(off.status, lost.status) << "dimmer, never gone";
    // Everything inside the panel, on the view.
    for (const QRect& r : {on.lamp, on.statusRect, on.presetRect})
        EXPECT_TRUE(on.panel.contains(r));
    EXPECT_TRUE(QRect(0, 0, CPlaceholderView::kWidth, CPlaceholderView::kHeight).contains(on.panel));
}

} // namespace
