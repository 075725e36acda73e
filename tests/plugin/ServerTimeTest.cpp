// The server time plugins read: milliseconds of a monotonic clock, untouched by the wall clock.
#include "platform/Types.h"
#include "core/functions/PluginFuncTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <sys/time.h>

namespace {

// Seconds taken off the wall clock this executable sees; 0 leaves it as it is.
std::atomic<long> g_nWallClockStepBack{0};

u64 g_qwFakeMicroseconds = 0;
u64 FakeMicroseconds()
{
    return g_qwFakeMicroseconds;
}

} // namespace

// The wall clock of this test executable, so a test can set it back the way an administrator or a
// time service does. Defined here, it takes the place of the C library's for the whole executable.
extern "C" int gettimeofday(struct timeval* pTime, void* /*pZone*/)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    pTime->tv_sec = now.tv_sec - g_nWallClockStepBack.load();
    pTime->tv_usec = now.tv_nsec / 1000;
    return 0;
}

TEST(ServerTime, SettingTheWallClockBackDoesNotMoveItBackwards)
{
    const PluginFuncs* pFuncs = GetFilledPluginFuncs();
    SetServerTimeSource(nullptr);
    // Each step back is larger than the last, so a wall-clock reading would fall at every step.
    for (long nStepBack : {0L, 3600L, 86400L, 400L * 86400L})
    {
        u64 qwBefore = pFuncs->GetServerTime();
        g_nWallClockStepBack.store(nStepBack);
        u64 qwAfter = pFuncs->GetServerTime();
        EXPECT_GE(qwAfter, qwBefore) << "wall clock set back by " << nStepBack << " s";
        EXPECT_LT(qwAfter - qwBefore, 60000u) << "wall clock set back by " << nStepBack << " s";
    }
    g_nWallClockStepBack.store(0);
}

TEST(ServerTime, IsTheMicrosecondClockInWholeMilliseconds)
{
    const PluginFuncs* pFuncs = GetFilledPluginFuncs();
    SetServerTimeSource(FakeMicroseconds);
    const struct
    {
        u64 qwMicroseconds;
        u64 qwMilliseconds;
    } kCases[] = {
        {0, 0},
        {999, 0},
        {1000, 1},
        {123456789, 123456},
        // Past the 32-bit range of milliseconds: the full 64 bits come back.
        {5000000000000ull, 5000000000ull},
        {~0ull, ~0ull / 1000},
    };
    for (const auto& c : kCases)
    {
        g_qwFakeMicroseconds = c.qwMicroseconds;
        EXPECT_EQ(pFuncs->GetServerTime(), c.qwMilliseconds) << c.qwMicroseconds << " us";
    }
    SetServerTimeSource(nullptr);
}
