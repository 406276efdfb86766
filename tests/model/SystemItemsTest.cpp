// The setters of the device-wide values: what each writes into system item 5
// and when it marks the item for the change scheduler.
#include "harness/QxTest.h"
#include "model/ChangeMark.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"

namespace {

using SystemItemsTest = QxTest;

} // namespace

// Each edit sets the pending flag of its item to the value of the change mark. With the mark at 0
// an edit therefore also clears a flag left at 1, and nothing stays waiting from before.
TEST_F(SystemItemsTest, AnEditMarksItsItemOnlyWhileAnIdentifiedLinkIsUp)
{
    struct Case {
        const char* edit;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*run)();
        std::atomic<int>* pending;
    };
    const Case cases[] = {
        {"master level", [] { SetMasterLevel(12); }, &g_bSysItem5Pending},
        {"noise threshold", [] { SetNoiseThreshold(30); }, &g_bSysItem5Pending},
        {"mark of item 5", [] { MarkSysItem5(true); }, &g_bSysItem5Pending},
        {"mark of item 2", [] { MarkSysItem2(true); }, &g_bSysItem2Pending},
        {"flag bit 0 of item 2", [] { SetSysItem2Bit0(false); }, &g_bSysItem2Pending},
        {"flag bit 1 of item 2", [] { SetSysItem2Bit1(true); }, &g_bSysItem2Pending},
    };
    for (const Case& c : cases) {
        for (const int mark : {0, 1}) {
            g_nChangeMark = mark;
            *c.pending = 1; // a mark left over is replaced, never kept
            c.run();
            EXPECT_EQ(*c.pending, mark) << c.edit << " with the change mark " << mark;
        }
    }
    g_nChangeMark = 1;
    // Passing false clears the flag even though the change mark is 1.
    MarkSysItem5(false);
    MarkSysItem2(false);
    EXPECT_EQ(g_bSysItem5Pending, 0);
    EXPECT_EQ(g_bSysItem2Pending, 0);
}

TEST_F(SystemItemsTest, TheMasterLevelIsASigned16BitValueAndSwitchesTheOutputsOn)
{
    struct Case {
        int level;
        BYTE low, high;
    };
    // The low byte is stored first: 300 is 0x012C and gives 0x2C, 0x01, while -1 gives 0xFF twice
    // and must read back as -1.
    for (const Case c : {Case{0, 0x00, 0x00}, Case{66, 0x42, 0x00}, Case{-1, 0xFF, 0xFF}, Case{300, 0x2C, 0x01}}) {
        g_bySysItem5[SysItem5::kOutputOn] = 0;
        SetMasterLevel(c.level);
        EXPECT_EQ(g_SystemBytes[8], c.low) << c.level;
        EXPECT_EQ(g_SystemBytes[9], c.high) << c.level;
        EXPECT_EQ(g_SystemBytes[14], 1) << c.level;
        EXPECT_EQ(MasterLevel(), c.level);
    }
    // Only a 0 is replaced by 1. Any other value, such as this 7, is left as it is.
    g_bySysItem5[SysItem5::kOutputOn] = 7;
    SetMasterLevel(5);
    EXPECT_EQ(g_SystemBytes[14], 7) << "an output-on byte that is not 0 stays";
}

TEST_F(SystemItemsTest, AMasterLevelOutsideWhatTheStripShowsBecomes60Unmarked)
{
    struct Case {
        BYTE low, high;
        int shown; // and stored
    };
    g_nChangeMark = 1;
    // 0 to 66 is the accepted range, so 67 is the first value replaced. The last two pairs are -1
    // and -32768, which test the lower side.
    for (const Case c : {Case{0, 0, 0}, Case{66, 0, 66}, Case{67, 0, 60}, Case{0xFF, 0xFF, 60}, Case{0x00, 0x80, 60}}) {
        g_SystemBytes[8] = c.low;
        g_SystemBytes[9] = c.high;
        g_bSysItem5Pending = 0;
        EXPECT_EQ(MasterLevelInRange(), c.shown) << int(c.low) << "," << int(c.high);
        // Reading the level again shows that the correction was stored and not just returned.
        EXPECT_EQ(MasterLevel(), c.shown);
        EXPECT_EQ(g_bSysItem5Pending, 0) << "a correction of a device value is not sent";
    }
}

TEST_F(SystemItemsTest, TheNoiseThresholdGoesToBytes3And7AndTheStateReadClearsByte4Only)
{
    SetNoiseThreshold(40);
    EXPECT_EQ(g_SystemBytes[11], 40);
    EXPECT_EQ(g_SystemBytes[15], 40);
    EXPECT_EQ(NoiseThreshold(), 40);

    g_nChangeMark = 1;
    g_bSysItem5Pending = 0;
    // Each byte of item 5 gets its own index as its value, so a change to any of the eight shows.
    // Only index 12, byte 4 of the item, may turn to 0.
    for (int k = 8; k < 16; ++k)
        g_SystemBytes[k] = BYTE(k);
    ClearInputPageFlag();
    for (int k = 8; k < 16; ++k)
        EXPECT_EQ(g_SystemBytes[k], k == 12 ? 0 : k) << k;
    EXPECT_EQ(g_bSysItem5Pending, 0);
}
