// CPlayerPool: the players of the 100 connection slots, with per-slot serials for their keys,
// and the nickname rules.
#pragma once

#include "math/ListLink.h"
#include "platform/Types.h"
#include "refcounter/EntityPool.h"

class CPlayer;
class CWorld;
class IWorldHost;

constexpr i32 PLAYER_POOL_SLOTS = 100;
/// The shortest and longest nickname.
constexpr u32 NICKNAME_MIN_LENGTH = 2;
constexpr u32 NICKNAME_MAX_LENGTH = 23;

/// The nickname rule: false, name untouched, unless it has 2 to 23 characters; otherwise every
/// character outside A-Z, a-z, 0-9 and "-.+[]^=()*!" becomes '_' in place and the result is true.
bool ValidateNickname(char* szName);

/// Main thread only. A player takes the slot of its connection; the slot's serial makes each new
/// player's key (serial << 8 | slot) unique. Raises no pool-change notices.
class CPlayerPool : public CEntityPool<CPlayer, PLAYER_POOL_SLOTS>
{
public:
    /// The world the players report through (not owned; null in a pool of its own).
    explicit CPlayerPool(CWorld* pWorld);
    /// Deletes every player (reason 0).
    ~CPlayerPool();

    CWorld* GetWorld() const { return m_pWorld; }
    /// The world's host; null when there is none.
    IWorldHost* GetHost() const;

    /// A new player in the slot; the name is cleaned in place. False, no player made, when the slot
    /// is taken or above 99, the name is invalid or in use, or a plugin deleted the player during
    /// its connect callback.
    bool Create(u32 nSlot, char* szName, const char* szUniqueId, const char* szUniqueId2);
    /// Stores the reason and deletes the player; true when it was destroyed now (false when the slot
    /// is empty or a lock defers the destruction).
    bool Delete(i32 nSlot, u8 byReason);
    /// Delete(slot, 0) for every player, in slot order.
    void DeleteAll();

    /// The player of slot 0 to 99; null for an empty slot or any other value.
    CPlayer* Get(u32 nSlot) const { return CEntityPool::Get(nSlot < (u32)PLAYER_POOL_SLOTS ? (i32)nSlot : -1); }
    /// The list head; walks start at its previous link (the newest player).
    CListLink* GetList() { return GetListHead(); }
    i32 GetCount() const { return GetLiveCount(); }
    /// How many players the slot has had.
    u32 GetSerial(u32 nSlot) const { return CEntityPool::GetSerial(nSlot < (u32)PLAYER_POOL_SLOTS ? (i32)nSlot : -1); }
    /// Called by the player when its name changed: the query answers show it.
    void NoteNameChange() { NoteChange(); }

    /// 152 about every other player to the new one, in slot order.
    void SendAllJoinInfoTo(CPlayer* pNewPlayer);
    /// False when any player's name equals the name ignoring ASCII case.
    bool IsNameFree(const char* szName) const;
    /// The lowest slot whose player's name equals the name exactly; -1 when none.
    i32 FindExactName(const char* szName) const;

    /// The per-frame pass over every player, newest first: a pending kick, else the player's own
    /// processing (its timers run whether or not it has work).
    void Process();

private:
    CWorld* m_pWorld;
};
