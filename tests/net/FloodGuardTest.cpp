// Which slots flood: more messages in one window than the bound.
#include "network/FloodGuard.h"

#include <gtest/gtest.h>

namespace
{
constexpr u32 WINDOW = CFloodGuard::WINDOW_MS;
constexpr u32 BOUND = CFloodGuard::MESSAGES_PER_WINDOW;
constexpr u32 T0 = 5000;

/// nCount messages of the slot at the tick; how many of them reported the slot going over.
u32 Send(CFloodGuard& guard, i32 nSlot, u32 nCount, u32 dwNow)
{
    u32 nOver = 0;
    for (u32 i = 0; i < nCount; ++i)
        nOver += guard.OnMessage(nSlot, dwNow) ? 1 : 0;
    return nOver;
}
} // namespace

TEST(FloodGuard, TheFirstMessageOverTheBoundReportsTheSlotOnceAndItFloodsUntilReset)
{
    CFloodGuard guard;
    EXPECT_EQ(Send(guard, 3, BOUND, T0), 0u);
    EXPECT_FALSE(guard.IsFlooding(3));
    EXPECT_EQ(Send(guard, 3, 1, T0 + 1), 1u);
    EXPECT_TRUE(guard.IsFlooding(3));
    // Later messages and later windows report nothing new, and the slot floods on.
    EXPECT_EQ(Send(guard, 3, 2 * BOUND, T0 + 2 * WINDOW), 0u);
    EXPECT_TRUE(guard.IsFlooding(3));
    // Other slots count on their own.
    EXPECT_FALSE(guard.IsFlooding(4));
    EXPECT_EQ(Send(guard, 4, BOUND, T0 + 2 * WINDOW), 0u);
    guard.Reset(3);
    EXPECT_FALSE(guard.IsFlooding(3));
    EXPECT_EQ(Send(guard, 3, BOUND, T0 + 2 * WINDOW), 0u);
}

TEST(FloodGuard, EachWindowCountsAfresh)
{
    CFloodGuard guard;
    // The bound in every window, windows one after the other and across the tick's wrap.
    const u32 adwStarts[] = {T0, T0 + WINDOW, T0 + 2 * WINDOW + WINDOW / 2, 0xFFFFFFFFu - WINDOW / 2,
                             0xFFFFFFFFu + WINDOW / 2 + 1};
    for (u32 dwStart : adwStarts)
    {
        EXPECT_EQ(Send(guard, 0, BOUND, dwStart), 0u) << dwStart;
        EXPECT_FALSE(guard.IsFlooding(0)) << dwStart;
    }
    // A window's messages count wherever in it they come.
    EXPECT_EQ(Send(guard, 0, 1, 0xFFFFFFFFu + WINDOW / 2 + 1 + WINDOW - 1), 1u);
}

TEST(FloodGuard, SlotsOutsideTheTableAreNeverCounted)
{
    CFloodGuard guard;
    for (i32 nSlot : {-1, (i32)CFloodGuard::SLOTS, 1000})
    {
        EXPECT_EQ(Send(guard, nSlot, BOUND + 1, T0), 0u) << nSlot;
        EXPECT_FALSE(guard.IsFlooding(nSlot)) << nSlot;
        guard.Reset(nSlot);
    }
}
