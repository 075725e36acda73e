// When the memory of a burst of reliable sends is due to go back to the operating system.
#pragma once

#include "platform/Types.h"

/// Counts the reliable messages handed to the library. The library keeps each one until the
/// receiver has acknowledged it, so a burst of them (a crowd streaming in a full world) grows its
/// queues; once the burst is over and the queues have drained, the allocator still holds that memory.
/// A burst is an interval with at least BURST_SENDS reliable sends; the first interval after it with
/// fewer makes the release due, once.
class CSendBurstWatch
{
public:
    static constexpr u32 INTERVAL_MS = 5000;
    static constexpr u32 BURST_SENDS = 100000;

    /// Every reliable message handed to the library.
    void OnReliableSend() { ++m_nSends; }
    /// Once per frame with the frame tick: true when the free memory should be released now.
    bool IsReleaseDue(u32 dwNow);

private:
    u32 m_nSends = 0;
    u32 m_dwIntervalStart = 0;
    bool m_bStarted = false;
    bool m_bBurstSeen = false;
};
