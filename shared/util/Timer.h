// Wrap-safe timer tests on the 32-bit millisecond tick.
#pragma once

#include "platform/Types.h"

/// More than dwInterval ms have passed since dwLast (strictly), across a wrap of the tick too.
inline bool IntervalPassed(u32 dwNow, u32 dwLast, u32 dwInterval)
{
    return (u32)(dwNow - dwLast) > dwInterval;
}

/// At least dwDuration ms have passed since dwStart, across a wrap of the tick too.
inline bool DurationElapsed(u32 dwNow, u32 dwStart, u32 dwDuration)
{
    return (u32)(dwNow - dwStart) >= dwDuration;
}

/// The deadline lies strictly before dwNow; deadlines are at most half the tick range ahead.
inline bool DeadlinePassed(u32 dwNow, u32 dwDeadline)
{
    return (i32)(dwNow - dwDeadline) > 0;
}
