// The connection state and join deadline of each connection slot.
#pragma once

#include "platform/Types.h"

constexpr i32 MAX_CONNECTIONS = 100;

enum ConnectionState : u8
{
    CONNECTION_NONE = 0,
    CONNECTION_CONNECTING = 1,
    CONNECTION_JOINED = 2,
};

/// Main thread only; owned by CCore. Slots 0 to 99; any other slot reads as CONNECTION_NONE with
/// deadline 0 and ignores changes.
class CConnectionTable
{
public:
    CConnectionTable();

    u8 GetState(i32 nSlot) const;
    /// A state above CONNECTION_JOINED is ignored.
    void SetState(i32 nSlot, u8 byState);
    u32 GetDeadline(i32 nSlot) const;
    void SetDeadline(i32 nSlot, u32 dwDeadline);
    /// The slot is connecting and its deadline lies strictly before the tick.
    bool IsJoinOverdue(i32 nSlot, u32 dwNow) const;

private:
    static bool IsValidSlot(i32 nSlot) { return nSlot >= 0 && nSlot < MAX_CONNECTIONS; }

    u8 m_byState[MAX_CONNECTIONS];
    u32 m_dwDeadline[MAX_CONNECTIONS];
};
