// What the world asks of the server around it. Declared here, implemented by the core, handed to the
// world object, so the world reaches neither the server object nor the plugins directly.
#pragma once

#include "network/ConnectionId.h"
#include "platform/Types.h"

class CPlayer;

/// The pool codes the world's own tables report their changes under.
enum WorldPoolType : i32
{
    WORLD_POOL_RADIO_STREAM = 4,
    WORLD_POOL_MARKER = 7,
};

/// Main thread only. Every call happens at the point of the player's life its comment names.
class IWorldHost
{
public:
    virtual ~IWorldHost() = default;

    /// Who is connected in the slot, as a new player keeps it for its whole life.
    virtual CConnectionId GetConnectionId(i32 nSlot) const = 0;
    /// The frame's millisecond tick (a new player's first sync time).
    virtual u32 GetTickCount() const = 0;
    /// The server's default for a new player's chat option bit.
    virtual bool GetDefaultChatFlag() const = 0;
    /// First thing a new player's client learns: message 175.
    virtual void SendJoinAccepted(CPlayer* pPlayer) = 0;
    /// Right after its options: the world blocks (settings, time, fade, tick) to the new player.
    virtual void SendWorldState(CPlayer* pPlayer) = 0;
    /// Last step of the join: the connect log line and notice.
    virtual void AnnounceConnect(CPlayer* pPlayer) = 0;
    /// First step of the departure: the disconnect log line and notice.
    virtual void AnnounceDisconnect(CPlayer* pPlayer, u8 byReason) = 0;
    /// The player pool's pass carries out a pending kick.
    virtual void KickPlayer(i32 nSlot, bool bSilent) = 0;

    // The plugins' player events.
    /// The pool made the player and stored it.
    virtual void NotifyPlayerConnect(CPlayer* pPlayer) = 0;
    /// The player has left every list but still holds its slot.
    virtual void NotifyPlayerDisconnect(CPlayer* pPlayer, u8 byReason) = 0;
    /// The player's name changed and everybody was told.
    virtual void NotifyPlayerNameChange(CPlayer* pPlayer, const char* szOldName, const char* szNewName) = 0;
    /// A marker or radio stream was made (bDeleted 0) or removed (1), after every client was told.
    virtual void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) = 0;
    /// A client reported the keys of a registered bind pressed, or released for a bind that allows it.
    virtual void NotifyPlayerKeyBindDown(CPlayer* pPlayer, i32 nBindId) = 0;
    virtual void NotifyPlayerKeyBindUp(CPlayer* pPlayer, i32 nBindId) = 0;
};
