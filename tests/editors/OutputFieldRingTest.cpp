// The output page's field ring, both directions, both modes, Enter and the
// two entry points of Tab.
#include "editors/OutputFieldRing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace OutputFieldRing {
// Lets a failed comparison print the step in readable form. It sits in the namespace of Step
// because the test framework finds it there by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Step& s)
{
    return os << "{focus " << s.focus << ", mark " << s.mark << (s.clearFirst ? ", clear first}" : "}");
}
} // namespace OutputFieldRing

namespace {

using namespace OutputFieldRing;

// One field id in one mode, with the steps expected forwards and backwards.
struct Case {
    int id;
    bool graphic;
    Step next, prev;
};

TEST(OutputFieldRingTest, ArrowsWalkTheRing)
{
    // A default Step stands for no move: the id is not in the ring for that mode or direction.
    const Step none{};
    // The parametric ring runs 5200 to 5230, 4500 to 4530, 5000 to 5030, then 1004 and 1005 and
    // round again. Graphic mode keeps only the 5000 block and the last two. Within a block the
    // mark is the id less the block's first id, so 5208 has mark 8. clearFirst is set where the
    // ring passes from 1004 or 1005 into a band block.
    const Case cases[] = {
        {5200, false, {5201, 1}, {1005, kMarkLowPass}},
        {5207, false, {5208, 8}, {5206, 6}},
        {5230, false, {4500, 0}, {5229, 29}},
        {4500, false, {4501, 1}, {5230, 30}},
        {4530, false, {5000, 0}, {4529, 29}},
        {5000, false, {5001, 1}, {4530, 30}},
        {5000, true, {5001, 1}, {1005, kMarkLowPass}},
        {5030, false, {1004, kMarkHighPass}, {5029, 29}},
        {5030, true, {1004, kMarkHighPass}, {5029, 29}},
        {1004, false, {1005, kMarkLowPass}, {5030, 30, true}},
        {1004, true, {1005, kMarkLowPass}, {5030, 30, true}},
        {1005, false, {5200, 0, true}, {1004, kMarkHighPass}},
        {1005, true, {5000, 0, true}, {1004, kMarkHighPass}},
        // Disabled in graphic mode: out of the ring.
        {5200, true, none, none},
        {4507, true, none, none},
        // The entry points of Tab, and ids outside the ring.
        {4999, true, {5000, 0}, none},
        {5199, false, {5200, kMarkNone}, none},
        {5199, true, none, none},
        {5231, false, none, none},
        {4531, false, none, none},
        {1006, false, none, none},
        {0, false, none, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Next(c.id, c.graphic), c.next) << c.id << (c.graphic ? " graphic" : " parametric");
        EXPECT_EQ(Prev(c.id, c.graphic), c.prev) << c.id << (c.graphic ? " graphic" : " parametric");
    }
}

// Enter stays on one band through its three fields, 5207, 4507 and 5007, and then goes to the top
// of the next band, 5208. After the last band it goes on to 1004. It takes no mode argument,
// unlike Next and Prev.
TEST(OutputFieldRingTest, EnterWalksDownABandsColumn)
{
    EXPECT_EQ(Enter(5207), (Step{4507, 7}));
    EXPECT_EQ(Enter(4507), (Step{5007, 7}));
    EXPECT_EQ(Enter(5007), (Step{5208, 8}));
    EXPECT_EQ(Enter(5030), (Step{1004, kMarkHighPass}));
    EXPECT_EQ(Enter(1004), (Step{1005, kMarkLowPass}));
    EXPECT_EQ(Enter(1005), (Step{5200, 0, true}));
    EXPECT_EQ(Enter(4999), (Step{5000, 0}));
}

} // namespace
