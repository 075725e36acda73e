// When the memory of a burst of messages is due to go back to the operating system.
#pragma once

#include "platform/Types.h"

/// Counts the reliable messages handed to the library and the messages received from it. The
/// library keeps a reliable message until the receiver has acknowledged it, and queues what arrives
/// until the main thread takes it, so a burst either way (a crowd streaming in a full world, a
/// client that floods) grows its queues; once the burst is over and the queues have drained, the
/// allocator still holds that memory. A burst is an interval with at least BURST_MESSAGES of them;
/// the first interval after it with fewer makes the release due, once.
class CBurstWatch
{
public:
    static constexpr u32 INTERVAL_MS = 5000;
    static constexpr u32 BURST_MESSAGES = 100000;

    /// Every reliable message handed to the library, and every message taken from it.
    void OnMessage() { ++m_nMessages; }
    /// Once per frame with the frame tick: true when the free memory should be released now.
    bool IsReleaseDue(u32 dwNow);

private:
    u32 m_nMessages = 0;
    u32 m_dwIntervalStart = 0;
    bool m_bStarted = false;
    bool m_bBurstSeen = false;
};
