// What the streamer's kinds share, in one table: the two distances and the id range of each kind.
#pragma once

#include "refcounter/EntityLock.h"
#include "refcounter/RefCounter.h"
#include "world/Streamer.h"

struct StreamKindRule
{
    f32 fInDistance;  // streamed in within this
    f32 fOutDistance; // streamed out beyond this; in between nothing changes
    i32 nIdLimit;     // ids 0 to nIdLimit - 1 (vehicles use 1 to 1000)
};

/// Indexed by StreamerGridKind.
inline const StreamKindRule& GetStreamKindRule(u32 nKind)
{
    static const StreamKindRule s_Rules[STREAMER_GRID_COUNT] = {
        {320.0f, 340.0f, 100},  // players
        {280.0f, 300.0f, 1001}, // vehicles
        {240.0f, 260.0f, 3000}, // objects
        {150.0f, 170.0f, 2000}, // pickups
        {280.0f, 300.0f, 2000}, // checkpoints
    };
    return s_Rules[nKind < STREAMER_GRID_COUNT ? nKind : STREAMER_GRID_PLAYERS];
}

/// Room for a snapshot of any list.
constexpr u32 STREAM_SNAPSHOT_MAX = 3000;

/// The player slot and vehicle id ranges of the cycles.
constexpr i32 STREAMER_PLAYER_SLOTS = 100;
constexpr i32 STREAMER_FIRST_VEHICLE = 1;
constexpr i32 STREAMER_LAST_VEHICLE = 1000;

/// The entity's lock count when its class keeps one (every pool's entity does); null otherwise.
inline IRefCounter* RefCounterOf(IStreamedEntity* pEntity)
{
    return dynamic_cast<IRefCounter*>(pEntity);
}

/// True for an entity that is being deleted: it is never shown again.
inline bool IsEntityMarked(IStreamedEntity* pEntity)
{
    IRefCounter* pCounter = RefCounterOf(pEntity);
    return pCounter && pCounter->IsMarkedForDelete();
}

/// Holds an entity across code that may call out to the plugins: its lock while it keeps one, and its
/// pool entry when it was found there at the start (an entity still being built is not yet). An entity
/// already marked at the start is in its destruction, which goes on.
class CStreamedEntityGuard
{
public:
    CStreamedEntityGuard(const CStreamer& streamer, u32 nKind, IStreamedEntity* pEntity)
        : m_Streamer(streamer), m_Lock(RefCounterOf(pEntity)), m_nKind(nKind), m_nId(pEntity->GetStreamId()),
          m_pEntity(pEntity), m_bListed(streamer.FindEntity(nKind, m_nId) == pEntity),
          m_bMarkedAtStart(m_Lock.IsGone())
    {
    }

    /// True once the entity became marked or its pool no longer holds it: stop using the pointer.
    bool IsGone() const
    {
        return (!m_bMarkedAtStart && m_Lock.IsGone()) ||
               (m_bListed && m_Streamer.FindEntity(m_nKind, m_nId) != m_pEntity);
    }
    i32 GetId() const { return m_nId; }

private:
    const CStreamer& m_Streamer;
    CEntityLock m_Lock;
    u32 m_nKind;
    i32 m_nId;
    IStreamedEntity* m_pEntity;
    bool m_bListed;
    bool m_bMarkedAtStart;
};
