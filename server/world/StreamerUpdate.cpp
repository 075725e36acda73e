// Re-evaluating one entity against every viewer, and one player against everything near it, with the
// near tests and the streamed test those walks make for every entity they meet.
#include "world/Streamer.h"

#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/StreamerRules.h"

/// What a grid query around a player (or its spectate target) hands its callback.
struct CStreamer::NearContext
{
    // The grid callbacks are static and get this struct as a void pointer, so the streamer travels
    // with it. The struct lives on the stack of QueryAround and is valid only while its Query call
    // runs.
    CStreamer* pStreamer;
    CPlayer* pPlayer;
    u32 nKind;
    bool bTarget; // around the spectate target: the target's near test, players one way only
};

namespace
{
/// The grid owner of the kind as the entity the streamer knows (see GetGrid).
IStreamedEntity* GridOwnerEntity(u32 nKind, void* pOwner)
{
    // A void pointer may only be cast back to the type it was filed as, so each kind names its
    // own; the return then converts to IStreamedEntity. Players give null, which EntityNearCB
    // skips.
    switch (nKind)
    {
    case STREAMER_GRID_VEHICLES:
        return static_cast<IStreamedVehicle*>(pOwner);
    case STREAMER_GRID_OBJECTS:
        return static_cast<IStreamedObject*>(pOwner);
    case STREAMER_GRID_CHECKPOINTS:
        return static_cast<IStreamedCheckpoint*>(pOwner);
    case STREAMER_GRID_PICKUPS:
        return static_cast<IStreamedEntity*>(pOwner);
    default:
        return nullptr;
    }
}

/// An owned checkpoint is for its owner only.
bool IsOwnedByOther(IStreamedEntity* pCheckpoint, const CPlayer* pViewer)
{
    // The cast holds for checkpoints only, so callers test the kind first. Owner -1 means no
    // owner: with owner 7, slot 7 gets false and slot 8 true; with -1 everyone gets false.
    i32 nOwner = static_cast<IStreamedCheckpoint*>(pCheckpoint)->GetOwnerSlot();
    return nOwner != -1 && nOwner != (i32)pViewer->GetSlot();
}
} // namespace

// The tests below live with the update, whose walks make most of their calls.
bool CStreamer::IsEntityStreamedIn(u32 nKind, const CPlayer* pViewer, i32 nId) const
{
    return pViewer && m_Kinds[nKind].IsStreamed(pViewer->GetSlot(), nId);
}

// Vehicles need exactly the viewer's world, while the other kinds go by IsWorldCompatible.
// UpdateEntity and UpdateVehicle apply the same split, and the walks must agree or an entity would
// flicker in and out.
bool CStreamer::PassesWorldRule(u32 nKind, const CPlayer* pViewer, IStreamedEntity* pEntity) const
{
    if (nKind == STREAMER_GRID_VEHICLES)
        return (i32)pViewer->GetWorld() == pEntity->GetStreamWorld();
    return pViewer->IsWorldCompatible(pEntity->GetStreamWorld());
}

// False for a null or unspawned player, so such a player is near nothing by its own position.
bool CStreamer::IsNearPlayer(const CPlayer* pPlayer, const CVector& vecPoint, f32 fRadius) const
{
    if (!pPlayer || !pPlayer->IsSpawned())
        return false;
    // Comparing squares spares the root, and the edge itself counts as near: radius 280 gives
    // 78400.
    f32 fRadiusSquared = fRadius * fRadius;
    if (DistanceSquared(pPlayer->GetPosition(), vecPoint) <= fRadiusSquared)
        return true;
    // A fast player gets what lies ahead before it arrives there.
    CVector vecAhead = pPlayer->GetPosition() + pPlayer->GetAverageSpeed() * 40.0f;
    // The point ahead can only add reach, as the present position has already been tried. With a
    // speed of 1.5 along x it lies 60 units ahead, so a vehicle 330 ahead is 270 from it and
    // passes a radius of 280.
    return DistanceSquared(vecAhead, vecPoint) <= fRadiusSquared;
}

bool CStreamer::IsNearSpectateTarget(const CPlayer* pViewer, const CVector& vecPoint, f32 fRadius) const
{
    if (!pViewer || pViewer->GetSpectateTarget() == PLAYER_NO_SLOT || !m_pPlayerPool)
        return false;
    // The target is tested like any player, with its own spawn test and its own point ahead; where
    // the viewer itself stands plays no part.
    CPlayer* pTarget = m_pPlayerPool->Get(pViewer->GetSpectateTarget());
    return pTarget && IsNearPlayer(pTarget, vecPoint, fRadius);
}

bool CStreamer::IsInRange(const CPlayer* pViewer, const CVector& vecPoint, f32 fRadius) const
{
    // Either centre is enough, so an unspawned viewer can still hold entities through its spectate
    // target.
    return IsNearPlayer(pViewer, vecPoint, fRadius) || IsNearSpectateTarget(pViewer, vecPoint, fRadius);
}

// Walks the player slots and streams the entity in or out for each. Vehicles have UpdateVehicle
// instead, because of their seats, sync source and stricter world rule.
void CStreamer::UpdateEntity(u32 nKind, IStreamedEntity* pEntity)
{
    if (!pEntity || !m_pPlayerPool)
        return;
    CStreamedEntityGuard guard(*this, nKind, pEntity);
    const StreamKindRule& rule = GetStreamKindRule(nKind);
    i32 nWorld = pEntity->GetStreamWorld();
    // The guard is asked before every slot, so the entity is not touched again once a stream-in or
    // stream-out has led to its deletion.
    for (i32 nSlot = 0; nSlot < STREAMER_PLAYER_SLOTS && !guard.IsGone(); ++nSlot)
    {
        CPlayer* pViewer = m_pPlayerPool->Get((u32)nSlot);
        if (!pViewer)
            continue;
        if (nKind == STREAMER_GRID_CHECKPOINTS && IsOwnedByOther(pEntity, pViewer))
            continue;
        bool bWorld = pViewer->IsWorldCompatible(nWorld);
        CVector vecPosition = pEntity->GetStreamPosition();
        if (IsEntityStreamedIn(nKind, pViewer, guard.GetId()))
        {
            // Two distances keep an entity at the edge from switching back and forth. An object
            // 250 away, between 240 and 260, stays for a player who has it and is not given to one
            // who has not.
            if (!bWorld || !IsInRange(pViewer, vecPosition, rule.fOutDistance))
                StreamOutEntity(nKind, pViewer, pEntity);
        }
        else if (bWorld && IsInRange(pViewer, vecPosition, rule.fInDistance))
            StreamInEntity(nKind, pViewer, pEntity);
    }
}

void CStreamer::UpdatePickup(IStreamedEntity* pPickup)
{
    UpdateEntity(STREAMER_GRID_PICKUPS, pPickup);
}

void CStreamer::UpdateObject(IStreamedObject* pObject)
{
    UpdateEntity(STREAMER_GRID_OBJECTS, pObject);
}

void CStreamer::UpdateCheckpoint(IStreamedCheckpoint* pCheckpoint)
{
    UpdateEntity(STREAMER_GRID_CHECKPOINTS, pCheckpoint);
}

void CStreamer::UpdateVehicle(IStreamedVehicle* pVehicle)
{
    if (!pVehicle || !m_pPlayerPool)
        return;
    CStreamedEntityGuard guard(*this, STREAMER_GRID_VEHICLES, pVehicle);
    i32 nId = guard.GetId();
    // Occupants in another world leave it; the exit notice may delete the vehicle.
    for (u32 nSeat = 0; nSeat <= STREAMED_VEHICLE_PASSENGER_SEATS; ++nSeat)
    {
        // Seat 0 is the driver and seat n is passenger seat n - 1, so seat 3 reads passenger seat
        // 2.
        u8 bySlot = nSeat == 0 ? pVehicle->GetDriverSlot() : pVehicle->GetPassengerSlot(nSeat - 1);
        CPlayer* pOccupant = m_pPlayerPool->Get(bySlot);
        if (pOccupant && (i32)pOccupant->GetWorld() != pVehicle->GetStreamWorld())
        {
            pOccupant->RemoveFromVehicle(true);
            if (guard.IsGone())
                return;
        }
    }
    // A sync source that does not have the vehicle streamed in calls for a new election before the
    // viewers are walked. The election may end in the vehicle's deletion, hence the guard test
    // after it.
    CPlayer* pSource = m_pPlayerPool->Get(pVehicle->GetSyncSource());
    if (pSource && !IsVehicleStreamedIn(pSource, nId))
    {
        pVehicle->ElectSyncSource();
        if (guard.IsGone())
            return;
    }
    const StreamKindRule& rule = GetStreamKindRule(STREAMER_GRID_VEHICLES);
    for (i32 nSlot = 0; nSlot < STREAMER_PLAYER_SLOTS && !guard.IsGone(); ++nSlot)
    {
        CPlayer* pViewer = m_pPlayerPool->Get((u32)nSlot);
        if (!pViewer)
            continue;
        bool bSameWorld = (i32)pViewer->GetWorld() == pVehicle->GetStreamWorld();
        CVector vecPosition = pVehicle->GetStreamPosition();
        if (IsVehicleStreamedIn(pViewer, nId))
        {
            // The vehicle a player sits in is kept at any distance; for everybody else a different
            // world or leaving the out distance ends it.
            if (pViewer->GetVehicleId() != nId && !(bSameWorld && IsInRange(pViewer, vecPosition, rule.fOutDistance)))
                StreamOutVehicle(pViewer, pVehicle);
        }
        else if (bSameWorld && IsInRange(pViewer, vecPosition, rule.fInDistance))
            StreamInVehicle(pViewer, pVehicle);
    }
}

void CStreamer::RefreshPlayer(CPlayer* pPlayer)
{
    UpdatePlayer(pPlayer);
}

// First takes away what is no longer near, then looks for what has come near. The Keep walks use
// the out distance and the queries the in distance.
void CStreamer::UpdatePlayer(CPlayer* pPlayer)
{
    if (!pPlayer || pPlayer->GetSlot() >= STREAMER_PLAYER_SLOTS)
        return;
    // A plugin called from here may delete the player: it stays allocated until the lock goes.
    CEntityLock lock(pPlayer);
    if (lock.IsGone())
        return;
    // Each walk returns false once the player is marked for deletion, and the short circuit then
    // skips the remaining walks and both queries.
    if (!KeepNearEntities(STREAMER_GRID_OBJECTS, pPlayer) || !KeepNearEntities(STREAMER_GRID_PICKUPS, pPlayer) ||
        !KeepViewers(pPlayer) || !KeepNearVehicles(pPlayer) || !KeepNearEntities(STREAMER_GRID_CHECKPOINTS, pPlayer))
        return;
    // An unspawned player skips only this query. The walks above have run already, and as
    // IsNearPlayer fails for it, it keeps just what its spectate target is near, besides a vehicle
    // it sits in.
    if (pPlayer->IsSpawned())
    {
        QueryAround(pPlayer, pPlayer, false);
        if (lock.IsGone())
            return;
    }
    CPlayer* pTarget = m_pPlayerPool ? m_pPlayerPool->Get(pPlayer->GetSpectateTarget()) : nullptr;
    if (pTarget)
        QueryAround(pPlayer, pTarget, true);
}

// Streams out what the player has left behind. It works on copied ids, because a stream-out
// changes the live list and may run plugin code. False means the player is marked and the caller
// must stop.
bool CStreamer::KeepNearEntities(u32 nKind, CPlayer* pPlayer)
{
    i32 anIds[STREAM_SNAPSHOT_MAX];
    u32 nCount = PurgeList(nKind, pPlayer, anIds);
    f32 fOutDistance = GetStreamKindRule(nKind).fOutDistance;
    for (u32 i = 0; i < nCount; ++i)
    {
        IStreamedEntity* pEntity = FindEntity(nKind, anIds[i]);
        // An earlier stream-out in this loop may have deleted this entity or already taken it from
        // the player, so both are checked afresh for each id.
        if (!pEntity || !IsEntityStreamedIn(nKind, pPlayer, anIds[i]))
            continue;
        if (!StaysNear(nKind, pPlayer, pEntity, anIds[i], fOutDistance))
            StreamOutEntity(nKind, pPlayer, pEntity);
        if (pPlayer->IsMarkedForDelete())
            return false;
    }
    return true;
}

bool CStreamer::StaysNear(u32 nKind, const CPlayer* pViewer, IStreamedEntity* pEntity, i32 nId, f32 fOutDistance)
{
    // A stored place answers without calls into the entity, so it has to follow every move and
    // world change. An entity without one is asked directly.
    if (const StreamPlace* pPlace = m_Places[nKind].Find(nId))
        return pViewer->IsWorldCompatible(pPlace->nWorld) &&
               IsInRange(pViewer, CVector(pPlace->x, pPlace->y, pPlace->z), fOutDistance);
    return pViewer->IsWorldCompatible(pEntity->GetStreamWorld()) &&
           IsInRange(pViewer, pEntity->GetStreamPosition(), fOutDistance);
}

// Here pPlayer is the one being seen: the range is measured from each viewer or its spectate
// target, and the viewer loses pPlayer. For viewers standing still, 330 apart stays and 345 goes.
bool CStreamer::KeepViewers(CPlayer* pPlayer)
{
    i32 anViewers[STREAMER_PLAYER_SLOTS];
    u32 nCount = PurgeList(STREAMER_GRID_PLAYERS, pPlayer, anViewers);
    f32 fOutDistance = GetStreamKindRule(STREAMER_GRID_PLAYERS).fOutDistance;
    for (u32 i = 0; i < nCount; ++i)
    {
        CPlayer* pViewer = m_pPlayerPool ? m_pPlayerPool->Get((u32)anViewers[i]) : nullptr;
        if (!pViewer || !IsPlayerStreamedIn(pViewer, pPlayer))
            continue;
        if (pViewer->GetWorld() != pPlayer->GetWorld() || !IsInRange(pViewer, pPlayer->GetPosition(), fOutDistance))
            StreamOutPlayer(pViewer, pPlayer);
    }
    // Asked once after the walk; until then the lock held by UpdatePlayer keeps pPlayer allocated.
    return !pPlayer->IsMarkedForDelete();
}

bool CStreamer::KeepNearVehicles(CPlayer* pPlayer)
{
    // Vehicle ids run to 1000, and the extra entry matches the id limit of 1001 in the rule table.
    i32 anIds[STREAMER_LAST_VEHICLE + 1];
    u32 nCount = PurgeList(STREAMER_GRID_VEHICLES, pPlayer, anIds);
    f32 fOutDistance = GetStreamKindRule(STREAMER_GRID_VEHICLES).fOutDistance;
    for (u32 i = 0; i < nCount; ++i)
    {
        IStreamedVehicle* pVehicle = FindVehicle(anIds[i]);
        if (!pVehicle)
            continue;
        CStreamedEntityGuard guard(*this, STREAMER_GRID_VEHICLES, pVehicle);
        i32 nId = anIds[i];
        // This has to come before the range test, which spares the vehicle the player sits in;
        // otherwise the player would keep a vehicle of another world.
        if ((i32)pPlayer->GetWorld() != pVehicle->GetStreamWorld() && pPlayer->GetVehicleId() == nId)
        {
            pPlayer->RemoveFromVehicle(true);
            if (pPlayer->IsMarkedForDelete())
                return false;
            if (guard.IsGone())
                continue;
        }
        if (pPlayer->GetVehicleId() != nId &&
            !((i32)pPlayer->GetWorld() == pVehicle->GetStreamWorld() &&
              IsInRange(pPlayer, pVehicle->GetStreamPosition(), fOutDistance)))
        {
            StreamOutVehicle(pPlayer, pVehicle);
            if (pPlayer->IsMarkedForDelete())
                return false;
            if (guard.IsGone())
                continue;
        }
        // A player who no longer has the vehicle cannot go on as its sync source. No guard test is
        // needed after the election, as this pass does not use pVehicle again.
        if (!IsVehicleStreamedIn(pPlayer, nId) && pVehicle->GetSyncSource() == pPlayer->GetSlot())
        {
            pVehicle->ElectSyncSource();
            if (pPlayer->IsMarkedForDelete())
                return false;
        }
    }
    return true;
}

void CStreamer::QueryAround(CPlayer* pPlayer, CPlayer* pCentre, bool bTarget)
{
    // Vehicles first, so a driver's vehicle is there before the driver.
    static const u32 s_anOrder[] = {STREAMER_GRID_VEHICLES, STREAMER_GRID_PLAYERS, STREAMER_GRID_PICKUPS,
                                    STREAMER_GRID_OBJECTS, STREAMER_GRID_CHECKPOINTS};
    const CVector& vecCentre = pCentre->GetPosition();
    for (u32 nKind : s_anOrder)
    {
        if (pPlayer->IsMarkedForDelete())
            return;
        // In a crowd of entities a player often has them all already; the query would find nothing.
        if (nKind != STREAMER_GRID_PLAYERS && HasEveryEntityStreamed(nKind, pPlayer))
            continue;
        NearContext context{this, pPlayer, nKind, bTarget};
        // The grid gets only x and y, so the callbacks repeat the test with the full distance,
        // height included.
        m_Grids[nKind].Query(vecCentre.x, vecCentre.y, GetStreamKindRule(nKind).fInDistance,
                             nKind == STREAMER_GRID_PLAYERS ? &PlayerNearCB : &EntityNearCB, &context);
    }
}

// Each path returns true, even once the player is marked; the mark test then skips whatever hits
// still follow.
bool CStreamer::PlayerNearCB(void* pOwner, void* pContext)
{
    NearContext& context = *static_cast<NearContext*>(pContext);
    CStreamer& self = *context.pStreamer;
    CPlayer* pPlayer = context.pPlayer;
    CPlayer* pOther = static_cast<CPlayer*>(pOwner);
    // The cheap tests and the streamed test come before any distance. The other player has to be
    // spawned only in the query around the player itself.
    if (pOther == pPlayer || pPlayer->IsMarkedForDelete() || (!context.bTarget && !pOther->IsSpawned()) ||
        pOther->GetWorld() != pPlayer->GetWorld() || self.IsPlayerStreamedIn(pPlayer, pOther))
        return true;
    f32 fInDistance = GetStreamKindRule(STREAMER_GRID_PLAYERS).fInDistance;
    if (context.bTarget)
    {
        // A spectator sees the players near its target; they do not see it.
        if (self.IsNearSpectateTarget(pPlayer, pOther->GetPosition(), fInDistance))
            self.StreamInPlayer(pPlayer, pOther);
        return true;
    }
    if (!self.IsNearPlayer(pPlayer, pOther->GetPosition(), fInDistance))
        return true;
    self.StreamInPlayer(pPlayer, pOther);
    // The near test ran from pPlayer's side alone, and its result serves both directions. The
    // other may have pPlayer already, so that is checked first to avoid a second stream-in.
    if (!self.IsPlayerStreamedIn(pOther, pPlayer))
        self.StreamInPlayer(pOther, pPlayer);
    return true;
}

bool CStreamer::EntityNearCB(void* pOwner, void* pContext)
{
    NearContext& context = *static_cast<NearContext*>(pContext);
    CStreamer& self = *context.pStreamer;
    CPlayer* pPlayer = context.pPlayer;
    IStreamedEntity* pEntity = GridOwnerEntity(context.nKind, pOwner);
    // Most of what a query meets is streamed in already: the bit first.
    if (!pEntity || pPlayer->IsMarkedForDelete() ||
        self.IsEntityStreamedIn(context.nKind, pPlayer, pEntity->GetStreamId()) ||
        !self.PassesWorldRule(context.nKind, pPlayer, pEntity))
        return true;
    if (!context.bTarget && context.nKind == STREAMER_GRID_CHECKPOINTS && IsOwnedByOther(pEntity, pPlayer))
        return true;
    CVector vecPosition = pEntity->GetStreamPosition();
    f32 fInDistance = GetStreamKindRule(context.nKind).fInDistance;
    // The near test has to use the centre of the query: a spectator's own position may be far from
    // its target, and would then reject everything found there.
    bool bNear = context.bTarget ? self.IsNearSpectateTarget(pPlayer, vecPosition, fInDistance)
                                 : self.IsNearPlayer(pPlayer, vecPosition, fInDistance);
    if (bNear)
        self.StreamInEntity(context.nKind, pPlayer, pEntity);
    return true;
}
