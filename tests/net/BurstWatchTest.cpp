// When a burst of messages makes the release of free memory due.
#include "network/BurstWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr u32 INTERVAL = CBurstWatch::INTERVAL_MS;
constexpr u32 BURST = CBurstWatch::BURST_MESSAGES;

struct SStep
{
    u32 nMessages; // messages counted before the check
    u32 dwNow;
    bool bDue;
};

struct SCase
{
    const char* szName;
    std::vector<SStep> steps;
};

void PrintTo(const SCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

class BurstWatchTest : public ::testing::TestWithParam<SCase>
{
};

TEST_P(BurstWatchTest, ReleaseIsDueOnceAfterABurst)
{
    CBurstWatch watch;
    const SCase& c = GetParam();
    for (size_t i = 0; i < c.steps.size(); ++i)
    {
        for (u32 n = 0; n < c.steps[i].nMessages; ++n)
            watch.OnMessage();
        EXPECT_EQ(watch.IsReleaseDue(c.steps[i].dwNow), c.steps[i].bDue) << "step " << i;
    }
}

const u32 T0 = 1000;
const u32 WRAP = 0xFFFFFFFFu - INTERVAL / 2;

INSTANTIATE_TEST_SUITE_P(
    Cases, BurstWatchTest,
    ::testing::Values(
        SCase{"no messages", {{0, T0, false}, {0, T0 + INTERVAL, false}, {0, T0 + 2 * INTERVAL, false}}},
        SCase{"burst then quiet",
              {{0, T0, false}, {BURST, T0 + INTERVAL, false}, {10, T0 + 2 * INTERVAL, true},
               {0, T0 + 3 * INTERVAL, false}}},
        SCase{"a burst over several intervals waits for the first quiet one",
              {{0, T0, false}, {BURST, T0 + INTERVAL, false}, {2 * BURST, T0 + 2 * INTERVAL, false},
               {BURST - 1, T0 + 3 * INTERVAL, true}}},
        SCase{"just under a burst", {{0, T0, false}, {BURST - 1, T0 + INTERVAL, false}, {0, T0 + 2 * INTERVAL, false}}},
        // Messages before the first check start no interval: they are counted into the first one.
        SCase{"messages before the first check", {{BURST, T0, false}, {0, T0 + INTERVAL, false}, {0, T0 + 2 * INTERVAL, true}}},
        // Checks inside an interval neither end it nor reset its count.
        SCase{"checks within an interval",
              {{0, T0, false}, {BURST / 2, T0 + INTERVAL - 1, false}, {BURST / 2, T0 + INTERVAL, false},
               {0, T0 + INTERVAL + 1, false}, {0, T0 + 2 * INTERVAL, true}}},
        SCase{"across the tick's wrap",
              {{0, WRAP, false}, {BURST, WRAP + INTERVAL, false}, {0, WRAP + 2 * INTERVAL, true}}}));
} // namespace
