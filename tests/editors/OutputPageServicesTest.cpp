// The output page's services to the main view: the per-output setters, the
// output-map lock and the selection of another output.
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "editors/OutputPageHost.h"
#include "harness/QxTest.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputMap.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "platform/RecordingWnd.h"
#include "res/Artwork.h"
#include "res/SharedLooks.h"

#include <array>
#include <memory>

namespace {

// The view's part: the strips and the rebuild of the output groups. The page
// reaches them through its host only (no published strip bar is set).
class HostStandIn : public IOutputPageHost {
public:
    // These two sends are not the subject here and are swallowed.
    void SendOutputChannel(int) override {}
    void SendSelectedOutput() override {}
    void SetStripSelected(int n, bool on) override
    {
        if (OutputStrip* strip = GetStrip(n))
            strip->SetSelected(on ? TRUE : FALSE);
    }
    // Gives null outside 0 to 7, which the selection callback above relies on to ignore such
    // outputs.
    OutputStrip* GetStrip(int output)
    {
        return output >= 0 && output < 8 ? &strips[std::size_t(output)] : nullptr;
    }
    // Only counted, so the tests can tell one rebuild from none or from two.
    void RefreshGroups() override { ++linkRebuilds; }

    std::array<OutputStrip, 8> strips;
    int linkRebuilds = 0;
};

class OutputPageServicesTest : public QxTest {
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        // Artwork and fonts are set up before the page, whose controls use them.
        qx::InstallArtwork();
        CreateSharedFonts();
        data = std::make_unique<DeviceData>();
        page = std::make_unique<OutputPage>();
        page->SetData(data.get());
        page->SetOwner(&owner);
        page->SetHost(&host);
        // Writes now leave the mark 1, and clearing to 0 afterwards makes a new write visible.
        g_nChangeMark = 1;
        data->ClearChanges(0);
    }

    // The pointer is borrowed from data and valid as long as the fixture holds it.
    OutputChannel* Output(int i) const { return data->GetOutput(i); }

    // Members are destroyed in reverse order, so the page goes first and the data, owner and host
    // it points to outlive it.
    HostStandIn host;
    qx::RecordingWnd owner;
    std::unique_ptr<DeviceData> data;
    std::unique_ptr<OutputPage> page;
};

} // namespace

// The four setters share one rule, so each is wrapped as a set and get pair and run through the
// same steps on output 2.
TEST_F(OutputPageServicesTest, TheOnLevelPhaseAndDelaySettersWriteOnlyAChangedValue)
{
    struct Case {
        const char* name;
        std::function<void(int)> set;
        std::function<int()> get;
        // Must differ from the value a new model holds, or the second set would count as no
        // change.
        int changed;
    };
    const Case cases[] = {
        {"on", [&](int v) { page->SetOutputOn(2, v); }, [&] { return Output(2)->GetOn(); }, 0},
        {"level", [&](int v) { page->SetOutputLevel(2, v); }, [&] { return Output(2)->GetGain(); }, 300},
        {"phase", [&](int v) { page->SetOutputPhase(2, v); }, [&] { return Output(2)->GetPhase(); }, 1},
        {"delay", [&](int v) { page->SetOutputDelay(2, v); }, [&] { return Output(2)->GetDelay(); }, 480},
    };
    for (const Case& c : cases) {
        // All four settings share the main mark of the output, so it is cleared before each case.
        data->ClearChanges(0);
        // Writes back the value just read, which must leave the output unmarked so that nothing is
        // sent needlessly.
        c.set(c.get());
        EXPECT_EQ(Output(2)->GetMainChanged(), 0) << c.name << ": the same value marks nothing";
        c.set(c.changed);
        EXPECT_EQ(c.get(), c.changed) << c.name;
        EXPECT_EQ(Output(2)->GetMainChanged(), 1) << c.name;
    }
}

TEST_F(OutputPageServicesTest, AMixSetterStoresThePendingLevelOrZero)
{
    // The level is stored first, per row, and the setter then only switches it on or off. With 70
    // pending, 1 writes 70 to row 3 of output 5 and 0 writes 0.
    page->SetPendingMixLevel(3, 70);
    page->SetOutputMix(3, 5, 1);
    EXPECT_EQ(Output(5)->GetMixLevel3(), 70);
    EXPECT_EQ(Output(5)->GetMixChanged(), 1);
    page->SetOutputMix(3, 5, 0);
    EXPECT_EQ(Output(5)->GetMixLevel3(), 0);
    for (int k = 1; k <= 6; ++k) {
        page->SetPendingMixLevel(k, 10 * k);
        page->SetOutputMix(k, 1, 1);
        // Rows count from 1 in the page's setters and from 0 in GetMixLevel, hence k - 1.
        EXPECT_EQ(Output(1)->GetMixLevel(k - 1), 10 * k) << k;
    }
    // Cleared so that the sums below can be 0 only if none of the three refused calls marked an
    // output.
    data->ClearChanges(0);
    page->SetOutputMix(7, 1, 1); // no such row
    page->SetOutputOn(8, 0);     // no such output
    EXPECT_FALSE(page->SetOutputLevel(8, 100));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Output(i)->GetMixChanged() + Output(i)->GetMainChanged(), 0) << i;
}

TEST_F(OutputPageServicesTest, TheLockedMapKeepsAnOutputWithARoleCurrent)
{
    ASSERT_EQ(g_bOutputMapLocked, 1);
    g_nCurOutput = 0;
    std::fill(g_byOutputRole.begin(), g_byOutputRole.end(), BYTE(0));
    // Any role other than 0 counts. The larger value on output 6 shows that the position decides,
    // not the role.
    g_byOutputRole[3] = 7;
    g_byOutputRole[6] = 9;
    host.strips[0].SetSelected(TRUE);
    // Output 0 has no role, so the locked map moves the selection to output 3 and the host is told
    // to swap the strips.
    page->ApplyMapLock();
    EXPECT_EQ(g_nCurOutput, 3) << "the lowest output with a role";
    EXPECT_FALSE(host.strips[0].IsSelected());
    EXPECT_TRUE(host.strips[3].IsSelected());
    EXPECT_EQ(host.linkRebuilds, 0);

    page->ApplyMapLock();
    EXPECT_EQ(g_nCurOutput, 3) << "the current output has a role: nothing changes";

    g_bOutputMapLocked = 0;
    page->ApplyMapLock();
    EXPECT_EQ(host.linkRebuilds, 1) << "unlocked: the link groups are rebuilt";
}

// A lock without any role would leave no output to select, so the check after a load removes it
// and rebuilds the groups, leaving the current output alone.
TEST_F(OutputPageServicesTest, ALoadWithoutRolesUnlocksTheMap)
{
    g_nCurOutput = 2;
    std::fill(g_byOutputRole.begin(), g_byOutputRole.end(), BYTE(0));
    page->CheckMapLockAfterLoad();
    EXPECT_EQ(g_bOutputMapLocked, 0);
    EXPECT_EQ(host.linkRebuilds, 1);
    EXPECT_EQ(g_nCurOutput, 2);

    page->CheckMapLockAfterLoad();
    EXPECT_EQ(host.linkRebuilds, 1) << "unlocked: nothing to check";

    // Locked again, now with a role on output 5: the lock stays and the current output moves there
    // from 2.
    g_bOutputMapLocked = 1;
    g_byOutputRole[5] = 1;
    page->CheckMapLockAfterLoad();
    EXPECT_EQ(g_bOutputMapLocked, 1);
    EXPECT_EQ(g_nCurOutput, 5);
}

TEST_F(OutputPageServicesTest, SelectingTheCurrentOutputDoesNothing)
{
    g_nCurOutput = 4;
    // Set against the truth on purpose: had the page selected output 4 again, the strip would turn
    // on.
    host.strips[4].SetSelected(FALSE);
    page->SelectOutput(4);
    EXPECT_FALSE(host.strips[4].IsSelected());
    // An output outside 0 to 7 is ignored and the current one stays.
    page->SelectOutput(9);
    EXPECT_EQ(g_nCurOutput, 4);
}

TEST_F(OutputPageServicesTest, TheDelayUnitChoiceGoesOnToTheView)
{
    qx::SendMessage(page.get(), WM_CHOICE_CHANGED, 103, 3);
    // The page posts its message on rather than sending it, so the queue must be run before the
    // owner has it.
    qx::DispatchPostedMessages();
    EXPECT_EQ(owner.messages, (std::vector<qx::RecordingWnd::Message>{{WM_DELAY_UNIT, 103, 3}}));
}
