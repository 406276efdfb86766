// The pointer service answers from the installed backend and hands moves to
// it; once the backend goes, it is asked no more.
#include "platform/RecordingCursor.h"

#include <gtest/gtest.h>

TEST(CursorTest, MovesGoToTheInstalledBackendOnly)
{
    qx::RecordingCursor outer({5, 6});
    {
        qx::RecordingCursor inner({100, 200});
        EXPECT_EQ(qx::GetCursorPos(), QPoint(100, 200));
        qx::SetCursorPos({7, 8});
        EXPECT_EQ(qx::GetCursorPos(), QPoint(7, 8));
        EXPECT_EQ(inner.moves, (std::vector<QPoint>{{7, 8}}));
    }
    qx::SetCursorBackend(&outer);
    qx::SetCursorPos({1, 2});
    EXPECT_EQ(outer.moves, (std::vector<QPoint>{{1, 2}}));
}
