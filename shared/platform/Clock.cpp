/*
 * Each reading derives from one CLOCK_MONOTONIC nanosecond count, so setting the system time does
 * not make it jump.
 */
#include "Clock.h"

#include <ctime>

static u64 MonotonicNanoseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (u64)ts.tv_sec * 1000000000ull + (u64)ts.tv_nsec;
}

u32 PlatformGetTickCount()
{
    return (u32)(MonotonicNanoseconds() / 1000000ull);
}

u64 PlatformGetCounter()
{
    return MonotonicNanoseconds();
}

u64 PlatformGetCounterFrequency()
{
    return 1000000000ull;
}

u64 PlatformGetMicroseconds()
{
    return MonotonicNanoseconds() / 1000ull;
}

void PlatformSleep(u32 dwMilliseconds)
{
    timespec ts;
    ts.tv_sec = dwMilliseconds / 1000;
    // The remainder stays below the one second nanosleep allows: 2500 ms gives 2 s and 500000000
    // ns.
    ts.tv_nsec = (long)(dwMilliseconds % 1000) * 1000000L;
    nanosleep(&ts, nullptr);
}
