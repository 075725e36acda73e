// Which connections send more messages than any client needs.
#pragma once

#include "platform/Types.h"

/// Counts each slot's messages in windows of WINDOW_MS. The library queues what arrives for the
/// main thread without a bound, so a connection that sends faster than the main thread takes its
/// messages grows the server's memory for as long as it goes on; a game client sends a few hundred
/// a second. A slot over the bound floods until its connection ends or another takes the slot.
class CFloodGuard
{
public:
    static constexpr u32 SLOTS = 100;
    static constexpr u32 WINDOW_MS = 1000;
    static constexpr u32 MESSAGES_PER_WINDOW = 10000;

    /// One message of the slot, at the tick; true once, when it takes the slot over the bound.
    bool OnMessage(i32 nSlot, u32 dwNow);
    bool IsFlooding(i32 nSlot) const;
    /// The slot's connection ended, or a new one took the slot.
    void Reset(i32 nSlot);

private:
    u32 m_anCounts[SLOTS] = {};
    u8 m_abFlooding[SLOTS] = {};
    u32 m_dwWindowStart = 0;
    bool m_bStarted = false;
};
