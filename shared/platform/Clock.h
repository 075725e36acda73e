// Monotonic clocks and sleep.
#pragma once

#include "Types.h"

/// Millisecond tick of the monotonic clock, truncated to 32 bits (wraps every 49.7 days).
u32 PlatformGetTickCount();
/// High-resolution counter: monotonic nanoseconds.
u64 PlatformGetCounter();
/// Counts per second of PlatformGetCounter (1e9).
u64 PlatformGetCounterFrequency();
/// Monotonic microseconds, the profiling clock.
u64 PlatformGetMicroseconds();
/// Sleeps for the given milliseconds; an interrupting signal may end it early.
void PlatformSleep(u32 dwMilliseconds);
