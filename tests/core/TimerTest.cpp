#include "core/Core.h"
#include "util/Timer.h"

#include <gtest/gtest.h>

struct TimerCase
{
    u32 dwNow;
    u32 dwStart;
    u32 dwInterval;
    bool bIntervalPassed; // strictly more than the interval
    bool bDurationElapsed; // at least the duration
};

TEST(Timer, WrapSafeAcrossTheTickWrap)
{
    const TimerCase cases[] = {
        {1000, 900, 100, false, true},
        {1001, 900, 100, true, true},
        {999, 900, 100, false, false},
        // The tick wrapped between start and now.
        {0x00000032u, 0xFFFFFFCEu, 100, false, true},
        {0x00000033u, 0xFFFFFFCEu, 100, true, true},
        {0x00000010u, 0xFFFFFFF0u, 100, false, false},
        // Start just before the wrap, now long after it.
        {0x00010000u, 0xFFFF0000u, 5000, true, true},
    };
    for (const TimerCase& c : cases)
    {
        EXPECT_EQ(IntervalPassed(c.dwNow, c.dwStart, c.dwInterval), c.bIntervalPassed) << c.dwNow << " " << c.dwStart;
        EXPECT_EQ(DurationElapsed(c.dwNow, c.dwStart, c.dwInterval), c.bDurationElapsed) << c.dwNow << " " << c.dwStart;
    }
}

TEST(Timer, DeadlinesAcrossTheWrap)
{
    EXPECT_FALSE(DeadlinePassed(100, 100));
    EXPECT_TRUE(DeadlinePassed(101, 100));
    EXPECT_FALSE(DeadlinePassed(0xFFFFFFF0u, 0x00000010u)); // deadline after the wrap, not yet due
    EXPECT_TRUE(DeadlinePassed(0x00000011u, 0x00000010u));
    EXPECT_TRUE(DeadlinePassed(0x00000005u, 0xFFFFFFF0u));
}

static u32 s_dwFakeTick = 0;
static u32 FakeTick() { return s_dwFakeTick; }

TEST(Timer, HasTimeElapsedReadsTheFrameTick)
{
    CCore::SetTickSource(FakeTick);
    s_dwFakeTick = 0xFFFFFF00u;
    CCore core(CCore::DefaultsOnly{});
    EXPECT_EQ(core.GetTickCount(), 0xFFFFFF00u);
    s_dwFakeTick = 0x00000100u;
    EXPECT_FALSE(core.HasTimeElapsed(0xFFFFFF00u, 0x200)); // not until the frame tick is updated
    core.UpdateTickCount();
    EXPECT_TRUE(core.HasTimeElapsed(0xFFFFFF00u, 0x200));
    EXPECT_FALSE(core.HasTimeElapsed(0xFFFFFF00u, 0x201));
    CCore::SetTickSource(nullptr);
}

TEST(Timer, FirstFrameDeltaIsTinyButNotZero)
{
    f32 fFirst = GetFrameDeltaSeconds();
    EXPECT_GT(fFirst, 0.0f);
    EXPECT_LT(fFirst, 0.01f);
}
