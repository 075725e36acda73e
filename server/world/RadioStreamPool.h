// CRadioStreamPool: the 20 internet radio streams (station ids 11 to 30) every client holds. Each
// definition and removal reaches every client at once.
#pragma once

#include "platform/Types.h"

class CPlayer;
class IWorldHost;

constexpr i32 RADIO_STREAM_FIRST_ID = 11;
constexpr i32 RADIO_STREAM_LAST_ID = 30;
constexpr u32 RADIO_STREAM_COUNT = RADIO_STREAM_LAST_ID - RADIO_STREAM_FIRST_ID + 1;
/// A stream's name holds at most 23 characters and its terminator.
constexpr u32 RADIO_STREAM_NAME_SIZE = 24;

/// One slot; defined exactly while szUrl is set.
struct RadioStream
{
    char szName[RADIO_STREAM_NAME_SIZE];
    char* szUrl; // the pool's own heap copy, whole; null while empty
    u8 bListed;
};

/// Main thread only. Owned by CWorld, made with the pools and deleted with them; it owns every URL copy.
class CRadioStreamPool
{
public:
    /// The host hears of each definition and removal (not owned; null for none). Every slot empty.
    explicit CRadioStreamPool(IWorldHost* pHost);
    /// Frees every URL copy.
    ~CRadioStreamPool();
    CRadioStreamPool(const CRadioStreamPool&) = delete;
    CRadioStreamPool& operator=(const CRadioStreamPool&) = delete;

    static bool IsValidId(i32 nStreamId) { return nStreamId >= RADIO_STREAM_FIRST_ID && nStreamId <= RADIO_STREAM_LAST_ID; }

    /// Defines or redefines the stream: the URL kept whole, the name cut to 23; 227 to every client,
    /// then the host hears of it (again on each redefinition). Nothing for an id outside 11 to 30, a
    /// null text, or when the URL cannot be copied (the slot keeps what it had).
    void SetStream(i32 nStreamId, const char* szName, const char* szUrl, u8 bListed);
    /// Empties a defined stream: 227 in its empty form to every client, then the host hears of it.
    /// False for an id outside 11 to 30 or an empty slot.
    bool RemoveStream(i32 nStreamId);
    /// True when the id is 11 to 30 and the stream is defined.
    bool Exists(i32 nStreamId) const;
    /// The defined stream of the id; null otherwise. Points into the pool.
    const RadioStream* GetStream(i32 nStreamId) const;

    /// 227 for the id (its empty form when not defined) to the player, or to every client with null.
    void SendStream(CPlayer* pPlayer, i32 nStreamId) const;
    /// 227 for every defined stream, ascending, to the player (a joining player).
    void SendAllToPlayer(CPlayer* pPlayer) const;

private:
    RadioStream& Slot(i32 nStreamId) { return m_Streams[nStreamId - RADIO_STREAM_FIRST_ID]; }
    const RadioStream& Slot(i32 nStreamId) const { return m_Streams[nStreamId - RADIO_STREAM_FIRST_ID]; }
    void Notify(i32 nStreamId, u8 bDeleted) const;

    IWorldHost* m_pHost;
    RadioStream m_Streams[RADIO_STREAM_COUNT];
};
