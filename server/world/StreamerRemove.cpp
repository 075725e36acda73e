// What goes when a player stops seeing (death, class selection), when it leaves, and when an entity
// is destroyed. Each stream-out goes only where the entity is still streamed in, so no client gets a
// second stream-out for one stream-in.
#include "world/Streamer.h"

#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/StreamerRules.h"

namespace
{
/// Every vehicle whose sync source is the slot chooses anew, the pool's newest first.
struct SourceElection
{
    u8 bySlot;
};

void ElectIfSource(IStreamedVehicle* pVehicle, void* pContext)
{
    if (pVehicle->GetSyncSource() == static_cast<SourceElection*>(pContext)->bySlot)
        pVehicle->ElectSyncSource();
}
} // namespace

// Both callers run this last, after the player's vehicles have been streamed out. The context
// lives on the stack and is needed only during the walk.
void CStreamer::ElectSourcesOf(CPlayer* pPlayer)
{
    if (!m_pVehicles)
        return;
    SourceElection election{pPlayer->GetSlot()};
    m_pVehicles->ForEachStreamed(&ElectIfSource, &election);
}

// Without a spectate target the player loses everything through RemovePlayer. With one, it loses
// what lies beyond the out distance from the target, while its own viewers lose it regardless of
// distance.
void CStreamer::OnPlayerDespawn(CPlayer* pPlayer)
{
    if (!pPlayer || pPlayer->GetSlot() >= STREAMER_PLAYER_SLOTS)
        return;
    CEntityLock lock(pPlayer);
    // A player already marked on entry would make every later IsGone true. Remembering this lets
    // the steps below stop only when the player goes away during the work.
    bool bMarkedAtStart = lock.IsGone();
    if (pPlayer->GetSpectateTarget() == PLAYER_NO_SLOT)
    {
        RemovePlayer(pPlayer);
        return;
    }
    // A spectator keeps what is near its target.
    f32 fOutDistance = GetStreamKindRule(STREAMER_GRID_PLAYERS).fOutDistance;
    for (i32 nSlot = 0; nSlot < STREAMER_PLAYER_SLOTS; ++nSlot)
    {
        CPlayer* pOther = m_pPlayerPool ? m_pPlayerPool->Get((u32)nSlot) : nullptr;
        if (pOther && IsPlayerStreamedIn(pPlayer, pOther) &&
            !IsNearSpectateTarget(pPlayer, pOther->GetPosition(), fOutDistance))
            StreamOutPlayer(pPlayer, pOther);
    }
    // Nobody sees a player that is not spawned.
    i32 anViewers[STREAMER_PLAYER_SLOTS];
    // Works on a copy, because each stream-out changes the record being read. The copy may hold
    // old nodes, which the bit test below skips.
    u32 nCount = m_Kinds[STREAMER_GRID_PLAYERS].Snapshot(pPlayer->GetSlot(), anViewers);
    for (u32 i = 0; i < nCount; ++i)
    {
        CPlayer* pViewer = m_pPlayerPool ? m_pPlayerPool->Get((u32)anViewers[i]) : nullptr;
        if (pViewer && IsPlayerStreamedIn(pViewer, pPlayer))
            StreamOutPlayer(pViewer, pPlayer);
    }
    // Vehicles come after the player loop above, since a vehicle is not streamed out while one of
    // its occupants is still seen.
    static const u32 s_anOrder[] = {STREAMER_GRID_VEHICLES, STREAMER_GRID_OBJECTS, STREAMER_GRID_PICKUPS,
                                    STREAMER_GRID_CHECKPOINTS};
    for (u32 nKind : s_anOrder)
    {
        if (!bMarkedAtStart && lock.IsGone())
            return;
        StreamOutListNotNearTarget(nKind, pPlayer);
    }
    if (bMarkedAtStart || !lock.IsGone())
        ElectSourcesOf(pPlayer);
}

// Measures with the kind's own out distance and the entity's current position. It leaves the list
// in place, as the spectator goes on using it.
void CStreamer::StreamOutListNotNearTarget(u32 nKind, CPlayer* pPlayer)
{
    // Snapshot is given no size, so this array must have room for the longest list of any kind
    // passed in.
    i32 anIds[STREAM_SNAPSHOT_MAX];
    u32 nCount = m_Kinds[nKind].Snapshot(pPlayer->GetSlot(), anIds);
    f32 fOutDistance = GetStreamKindRule(nKind).fOutDistance;
    for (u32 i = 0; i < nCount; ++i)
    {
        IStreamedEntity* pEntity = FindEntity(nKind, anIds[i]);
        if (pEntity && IsEntityStreamedIn(nKind, pPlayer, anIds[i]) &&
            !IsNearSpectateTarget(pPlayer, pEntity->GetStreamPosition(), fOutDistance))
            StreamOutEntity(nKind, pPlayer, pEntity);
    }
}

// Clears both directions: first the players this one sees, then those who see it, then its
// entities. The slot check comes first because the slot indexes the records.
void CStreamer::RemovePlayer(CPlayer* pPlayer)
{
    if (!pPlayer || pPlayer->GetSlot() >= STREAMER_PLAYER_SLOTS)
        return;
    u32 nSlot = pPlayer->GetSlot();
    CStreamKind& players = m_Kinds[STREAMER_GRID_PLAYERS];
    // The lists name viewers, so whom this player sees can be found only by testing its bit for
    // each slot.
    for (i32 nOther = 0; nOther < STREAMER_PLAYER_SLOTS; ++nOther)
    {
        CPlayer* pOther = m_pPlayerPool ? m_pPlayerPool->Get((u32)nOther) : nullptr;
        if (pOther && players.IsStreamed(nSlot, nOther))
            StreamOutPlayer(pPlayer, pOther);
    }
    i32 anViewers[STREAMER_PLAYER_SLOTS];
    u32 nCount = players.Snapshot(nSlot, anViewers);
    for (u32 i = 0; i < nCount; ++i)
    {
        CPlayer* pViewer = m_pPlayerPool ? m_pPlayerPool->Get((u32)anViewers[i]) : nullptr;
        if (pViewer && IsPlayerStreamedIn(pViewer, pPlayer))
            StreamOutPlayer(pViewer, pPlayer);
    }
    // Must follow both loops, which still need the slot's bits and its viewer list.
    players.ClearOwner(nSlot);
    // Nodes of other players' lists naming this slot stay until their purge; their bits are clear.
    static const u32 s_anOrder[] = {STREAMER_GRID_VEHICLES, STREAMER_GRID_OBJECTS, STREAMER_GRID_PICKUPS,
                                    STREAMER_GRID_CHECKPOINTS};
    for (u32 nKind : s_anOrder)
        StreamOutAndDropList(nKind, pPlayer);
    ElectSourcesOf(pPlayer);
}

// Entities that can no longer be found get no message, and their entries go when the whole list is
// cleared at the end.
void CStreamer::StreamOutAndDropList(u32 nKind, CPlayer* pPlayer)
{
    i32 anIds[STREAM_SNAPSHOT_MAX];
    u32 nCount = m_Kinds[nKind].Snapshot(pPlayer->GetSlot(), anIds);
    for (u32 i = 0; i < nCount; ++i)
    {
        IStreamedEntity* pEntity = FindEntity(nKind, anIds[i]);
        if (pEntity && IsEntityStreamedIn(nKind, pPlayer, anIds[i]))
            StreamOutEntity(nKind, pPlayer, pEntity);
    }
    // A slot's next player starts with nothing streamed.
    m_Kinds[nKind].ClearOwner(pPlayer->GetSlot());
}

// Must be called while the entity still has its id and can send its stream-out. The guard is asked
// before each slot, so the walk ends if the entity goes away during a send.
void CStreamer::RemoveEntity(u32 nKind, IStreamedEntity* pEntity)
{
    if (!pEntity)
        return;
    // Done before the pool test, so the place is dropped even when there are no players to tell.
    ForgetStreamPlace(nKind, pEntity->GetStreamId());
    if (!m_pPlayerPool)
        return;
    CStreamedEntityGuard guard(*this, nKind, pEntity);
    for (i32 nSlot = 0; nSlot < STREAMER_PLAYER_SLOTS && !guard.IsGone(); ++nSlot)
    {
        CPlayer* pViewer = m_pPlayerPool->Get((u32)nSlot);
        if (pViewer && IsEntityStreamedIn(nKind, pViewer, guard.GetId()))
            StreamOutEntity(nKind, pViewer, pEntity);
    }
}

// Empties the seats before the viewers are told. StreamOutEntity keeps a vehicle whose occupant is
// seen, so a player left in a seat could hold it on a client's screen.
void CStreamer::RemoveVehicle(IStreamedVehicle* pVehicle)
{
    if (!pVehicle || !m_pPlayerPool)
        return;
    CStreamedEntityGuard guard(*this, STREAMER_GRID_VEHICLES, pVehicle);
    pVehicle->ClearSyncSource();
    // Round 0 is the driver and the rest are passengers shifted by one, so nSeat 3 reads passenger
    // seat 2. This is why the loop includes the seat count itself.
    for (u32 nSeat = 0; nSeat <= STREAMED_VEHICLE_PASSENGER_SEATS; ++nSeat)
    {
        u8 bySlot = nSeat == 0 ? pVehicle->GetDriverSlot() : pVehicle->GetPassengerSlot(nSeat - 1);
        // An empty seat is looked up too, so the pool has to answer null for STREAMED_NO_SLOT.
        if (CPlayer* pOccupant = m_pPlayerPool->Get(bySlot))
        {
            // The exit notice may delete the vehicle at a respawn.
            pOccupant->RemoveFromVehicle(true);
            if (guard.IsGone())
                return;
        }
    }
    for (i32 nSlot = 0; nSlot < STREAMER_PLAYER_SLOTS && !guard.IsGone(); ++nSlot)
    {
        CPlayer* pViewer = m_pPlayerPool->Get((u32)nSlot);
        if (pViewer && IsVehicleStreamedIn(pViewer, guard.GetId()))
            StreamOutVehicle(pViewer, pVehicle);
    }
}

// Pickups, objects and checkpoints have no seats or sync source to clear here, so the general
// removal is enough for them.
void CStreamer::RemovePickup(IStreamedEntity* pPickup)
{
    RemoveEntity(STREAMER_GRID_PICKUPS, pPickup);
}

void CStreamer::RemoveObject(IStreamedObject* pObject)
{
    RemoveEntity(STREAMER_GRID_OBJECTS, pObject);
}

void CStreamer::RemoveCheckpoint(IStreamedCheckpoint* pCheckpoint)
{
    RemoveEntity(STREAMER_GRID_CHECKPOINTS, pCheckpoint);
}
