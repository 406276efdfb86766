// Rectangles with exclusive right and bottom edges.
#include "platform/GeometryQt.h"

#include <gtest/gtest.h>

TEST(Geometry, RightAndBottomEdgesAreExclusive)
{
    const CRect r(10, 20, 30, 25);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 5);
    // The middle of 20 and 25 is 22.5, and the half is dropped.
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 22));
    EXPECT_TRUE(r.PtInRect({10, 20}));
    EXPECT_TRUE(r.PtInRect({29, 24}));
    EXPECT_FALSE(r.PtInRect({30, 24}));
    EXPECT_FALSE(r.PtInRect({29, 25}));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    // A right edge left of the left edge counts as empty too, not only equal edges.
    EXPECT_TRUE(CRect(5, 5, 2, 9).IsRectEmpty());
    // QRect takes a width and a height here, so 30 - 10 becomes 20 and 25 - 20 becomes 5.
    EXPECT_EQ(qx::ToQRect(r), QRect(10, 20, 20, 5));
    EXPECT_EQ(qx::FromQRect(QRect(10, 20, 20, 5)), r);
}

TEST(Geometry, OffsetInflateDeflateAndNormalize)
{
    CRect r(0, 0, 10, 10);
    r.OffsetRect(3, -2);
    EXPECT_EQ(r, CRect(3, -2, 13, 8));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(2, -4, 14, 10));
    // The four amounts are left, top, right and bottom: 2+1, -4+1, 14-2 and 10-2.
    r.DeflateRect(1, 1, 2, 2);
    EXPECT_EQ(r, CRect(3, -3, 12, 8));
    // Moving keeps the 9 by 11 size.
    r.MoveToXY(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 9, 11));
    CRect flipped(10, 8, 2, 1);
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(2, 1, 10, 8));
}

TEST(Geometry, IntersectionAndUnion)
{
    CRect out(1, 1, 1, 1);
    EXPECT_TRUE(out.IntersectRect({0, 0, 10, 10}, {5, 5, 15, 15}));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));
    // The result still holds the previous overlap, so the null check below proves that a failed
    // call clears it.
    EXPECT_FALSE(out.IntersectRect({0, 0, 10, 10}, {10, 0, 20, 10})) << "touching edges do not overlap";
    EXPECT_TRUE(out.IsRectNull());

    EXPECT_TRUE(out.UnionRect({0, 0, 2, 2}, {5, 5, 6, 6}));
    EXPECT_EQ(out, CRect(0, 0, 6, 6));
    EXPECT_TRUE(out.UnionRect({}, {5, 5, 6, 6})) << "an empty rectangle takes no part";
    EXPECT_EQ(out, CRect(5, 5, 6, 6));
    EXPECT_FALSE(out.UnionRect({}, {3, 3, 3, 3}));
    EXPECT_TRUE(out.IsRectNull());
}
