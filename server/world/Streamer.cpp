// The streamer's state and rules: the queries by kind, streaming one entity for one viewer, the
// broadcast walks and the purges of the lists.
#include "world/Streamer.h"

#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/StreamerRules.h"

#include <cmath>

// Keeps, for each entity kind, a spatial grid, a record of which viewer has what streamed in, and
// noted places, all indexed by the same kind number. Streaming in sends the message and then
// records it. Streaming out sends and then clears the bit, while the list node may stay behind
// until a purge. The bit is therefore the truth, and a list is only a shortcut to candidates that
// must be tested against it. Player lists are filed under the player seen and name its viewers,
// whereas the other lists are filed under the viewer and name entity ids.
CStreamer::CStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval)
    : m_dwPlayerCycleInterval(dwPlayerCycleInterval), m_dwVehicleCycleInterval(dwVehicleCycleInterval)
{
    for (u32 i = 0; i < STREAMER_GRID_COUNT; ++i)
    {
        m_Grids[i].Init(GRID_DEFAULT_MIN_X, GRID_DEFAULT_MIN_Y, GRID_DEFAULT_MAX_X, GRID_DEFAULT_MAX_Y,
                        STREAMER_GRID_CELLS_PER_SIDE, STREAMER_GRID_CELLS_PER_SIDE);
        // The player kind is marked out because its lists run the other way round, from the player
        // seen to its viewers.
        m_Kinds[i].Init(GetStreamKindRule(i).nIdLimit, i == STREAMER_GRID_PLAYERS);
        m_Places[i].Init(i == STREAMER_GRID_PLAYERS ? 0 : GetStreamKindRule(i).nIdLimit);
    }
}

// The kind is checked because it indexes m_Places. The id is passed on as it comes.
void CStreamer::NoteStreamPlace(u32 nKind, i32 nId, const CVector& vecPosition, i32 nWorld)
{
    if (nKind < STREAMER_GRID_COUNT)
        m_Places[nKind].Set(nId, vecPosition, nWorld);
}

void CStreamer::ForgetStreamPlace(u32 nKind, i32 nId)
{
    if (nKind < STREAMER_GRID_COUNT)
        m_Places[nKind].Forget(nId);
}

const StreamPlace* CStreamer::FindStreamPlace(u32 nKind, i32 nId) const
{
    return nKind < STREAMER_GRID_COUNT ? m_Places[nKind].Find(nId) : nullptr;
}

CStreamer::~CStreamer()
{
}

// Takes the root in double precision and narrows the result. From (0, 0, 0) to (3, 4, 0) the
// squares add up to 25, which gives 5.
f32 CStreamer::Distance(const CVector& a, const CVector& b)
{
    return (f32)sqrt((f64)DistanceSquared(a, b));
}

// The order of the arguments matters: A may have B streamed in while B does not have A. A null on
// either side counts as not streamed.
bool CStreamer::IsPlayerStreamedIn(const CPlayer* pViewer, const CPlayer* pPlayer) const
{
    return pViewer && pPlayer && m_Kinds[STREAMER_GRID_PLAYERS].IsStreamed(pViewer->GetSlot(), pPlayer->GetSlot());
}

bool CStreamer::IsVehicleStreamedIn(const CPlayer* pViewer, i32 nVehicleId) const
{
    return IsEntityStreamedIn(STREAMER_GRID_VEHICLES, pViewer, nVehicleId);
}

bool CStreamer::IsPickupStreamedIn(const CPlayer* pViewer, i32 nPickupId) const
{
    return IsEntityStreamedIn(STREAMER_GRID_PICKUPS, pViewer, nPickupId);
}

bool CStreamer::IsObjectStreamedIn(const CPlayer* pViewer, i32 nObjectId) const
{
    return IsEntityStreamedIn(STREAMER_GRID_OBJECTS, pViewer, nObjectId);
}

bool CStreamer::IsCheckpointStreamedIn(const CPlayer* pViewer, i32 nCheckpointId) const
{
    return IsEntityStreamedIn(STREAMER_GRID_CHECKPOINTS, pViewer, nCheckpointId);
}

// Players fall to the default and give null, since they are not kept as IStreamedEntity. Code that
// handles all kinds must branch for players before it asks here.
IStreamedEntity* CStreamer::FindEntity(u32 nKind, i32 nId) const
{
    switch (nKind)
    {
    case STREAMER_GRID_VEHICLES:
        return FindVehicle(nId);
    case STREAMER_GRID_PICKUPS:
        return m_pPickups ? m_pPickups->GetStreamed(nId) : nullptr;
    case STREAMER_GRID_OBJECTS:
        return FindObject(nId);
    case STREAMER_GRID_CHECKPOINTS:
        return m_pCheckpoints ? m_pCheckpoints->GetStreamed(nId) : nullptr;
    default:
        return nullptr;
    }
}

// Keeps "no pool" (-1) apart from "a pool with nothing in it" (0), which HasEveryEntityStreamed
// relies on.
i32 CStreamer::CountHeld(u32 nKind) const
{
    switch (nKind)
    {
    case STREAMER_GRID_VEHICLES:
        return m_pVehicles ? m_pVehicles->CountHeld() : -1;
    case STREAMER_GRID_PICKUPS:
        return m_pPickups ? m_pPickups->CountHeld() : -1;
    case STREAMER_GRID_OBJECTS:
        return m_pObjects ? m_pObjects->CountHeld() : -1;
    case STREAMER_GRID_CHECKPOINTS:
        return m_pCheckpoints ? m_pCheckpoints->CountHeld() : -1;
    default:
        return -1;
    }
}

// As the set bits are a subset of the held ids, comparing two counts stands in for comparing the
// sets. With 3 entities held, 3 streamed gives true and 2 gives false. An empty pool gives true (0
// >= 0), a missing pool false. The viewer must not be null, and the kind must be in range.
bool CStreamer::HasEveryEntityStreamed(u32 nKind, const CPlayer* pViewer) const
{
    // A bit is set only for an id an entity holds, and cleared before the entity lets its id go.
    const i32 nHeld = CountHeld(nKind);
    return nHeld >= 0 && m_Kinds[nKind].CountStreamed(pViewer->GetSlot()) >= (u32)nHeld;
}

// Does not look at the bit first, so a caller that skips IsPlayerStreamedIn sends a second
// stream-in. For a player in a vehicle, the vehicle has to be streamed in before this call, or
// nothing happens.
void CStreamer::StreamInPlayer(CPlayer* pViewer, CPlayer* pPlayer)
{
    if (!pViewer || !pPlayer || pPlayer->IsMarkedForDelete())
        return;
    // A player is seen in its vehicle only by those who see the vehicle.
    if (pPlayer->GetVehicleId() != 0 && !IsVehicleStreamedIn(pViewer, pPlayer->GetVehicleId()))
        return;
    // While the message is being sent the bit still reads as not streamed.
    pPlayer->SendStreamIn(pViewer);
    m_Kinds[STREAMER_GRID_PLAYERS].Record(pViewer->GetSlot(), pPlayer->GetSlot());
}

// Has no test for a player marked for deletion, unlike the stream-in: a player on its way out must
// still be taken from its viewers.
void CStreamer::StreamOutPlayer(CPlayer* pViewer, CPlayer* pPlayer)
{
    if (!pViewer || !pPlayer)
        return;
    pPlayer->SendStreamOut(pViewer);
    m_Kinds[STREAMER_GRID_PLAYERS].ClearStreamed(pViewer->GetSlot(), pPlayer->GetSlot());
}

// Looks at the driver first, then at the passenger seats, and stops at the first occupant seen.
// Both pointers must be valid.
bool CStreamer::StreamsOccupant(const CPlayer* pViewer, IStreamedVehicle* pVehicle) const
{
    const CStreamKind& players = m_Kinds[STREAMER_GRID_PLAYERS];
    // An empty seat holds STREAMED_NO_SLOT, which must not be used as a player slot in the bit
    // test.
    if (pVehicle->GetDriverSlot() != STREAMED_NO_SLOT && players.IsStreamed(pViewer->GetSlot(), pVehicle->GetDriverSlot()))
        return true;
    for (u32 nSeat = 0; nSeat < STREAMED_VEHICLE_PASSENGER_SEATS; ++nSeat)
    {
        u8 bySlot = pVehicle->GetPassengerSlot(nSeat);
        if (bySlot != STREAMED_NO_SLOT && players.IsStreamed(pViewer->GetSlot(), bySlot))
            return true;
    }
    return false;
}

// The kind is used as an index without a check and must match the entity, because the id is
// recorded under that kind. As with players, the caller tests first whether the entity is already
// streamed in.
void CStreamer::StreamInEntity(u32 nKind, CPlayer* pViewer, IStreamedEntity* pEntity)
{
    if (!pViewer || !pEntity || IsEntityMarked(pEntity))
        return;
    pEntity->SendStreamIn(pViewer);
    m_Kinds[nKind].Record(pViewer->GetSlot(), pEntity->GetStreamId());
}

// May do nothing for a vehicle and gives no sign of it: the bit then stays set. To remove a
// vehicle together with its occupants, stream the occupants out first.
void CStreamer::StreamOutEntity(u32 nKind, CPlayer* pViewer, IStreamedEntity* pEntity)
{
    if (!pViewer || !pEntity)
        return;
    // A vehicle stays while any of its occupants is seen.
    if (nKind == STREAMER_GRID_VEHICLES && StreamsOccupant(pViewer, static_cast<IStreamedVehicle*>(pEntity)))
        return;
    // Read before the message goes out, so that clearing the bit does not touch the entity
    // afterwards.
    i32 nId = pEntity->GetStreamId();
    pEntity->SendStreamOut(pViewer);
    m_Kinds[nKind].ClearStreamed(pViewer->GetSlot(), nId);
}

// This and the following typed methods tie the pointer type to its kind, so a caller cannot file
// an entity under the wrong one.
void CStreamer::StreamInVehicle(CPlayer* pViewer, IStreamedVehicle* pVehicle)
{
    StreamInEntity(STREAMER_GRID_VEHICLES, pViewer, pVehicle);
}

void CStreamer::StreamOutVehicle(CPlayer* pViewer, IStreamedVehicle* pVehicle)
{
    StreamOutEntity(STREAMER_GRID_VEHICLES, pViewer, pVehicle);
}

void CStreamer::StreamInPickup(CPlayer* pViewer, IStreamedEntity* pPickup)
{
    StreamInEntity(STREAMER_GRID_PICKUPS, pViewer, pPickup);
}

void CStreamer::StreamOutPickup(CPlayer* pViewer, IStreamedEntity* pPickup)
{
    StreamOutEntity(STREAMER_GRID_PICKUPS, pViewer, pPickup);
}

void CStreamer::StreamInObject(CPlayer* pViewer, IStreamedObject* pObject)
{
    StreamInEntity(STREAMER_GRID_OBJECTS, pViewer, pObject);
}

void CStreamer::StreamOutObject(CPlayer* pViewer, IStreamedObject* pObject)
{
    StreamOutEntity(STREAMER_GRID_OBJECTS, pViewer, pObject);
}

void CStreamer::StreamInCheckpoint(CPlayer* pViewer, IStreamedCheckpoint* pCheckpoint)
{
    StreamInEntity(STREAMER_GRID_CHECKPOINTS, pViewer, pCheckpoint);
}

void CStreamer::StreamOutCheckpoint(CPlayer* pViewer, IStreamedCheckpoint* pCheckpoint)
{
    StreamOutEntity(STREAMER_GRID_CHECKPOINTS, pViewer, pCheckpoint);
}

// Reads the player's own viewer list instead of trying all slots. The purge copies the surviving
// viewers into a local array, and the walk runs over that copy.
void CStreamer::ForEachPlayerStreamingPlayer(CPlayer* pPlayer, StreamerPlayerCallback pfnCallback, void* pContext)
{
    if (!pPlayer || !pfnCallback || !m_pPlayerPool)
        return;
    i32 anViewers[STREAMER_PLAYER_SLOTS];
    u32 nCount = PurgeList(STREAMER_GRID_PLAYERS, pPlayer, anViewers);
    for (u32 i = 0; i < nCount; ++i)
    {
        CPlayer* pViewer = m_pPlayerPool->Get((u32)anViewers[i]);
        // Tested again for each viewer, since an earlier callback may have changed who is in the
        // pool or who is streamed.
        if (pViewer && IsPlayerStreamedIn(pViewer, pPlayer))
            pfnCallback(pViewer, pPlayer, pContext);
    }
}

// There is no list of an entity's viewers, so this tries every player slot, in ascending order,
// and tests one bit for each.
void CStreamer::ForEachPlayerStreamingEntity(u32 nKind, IStreamedEntity* pEntity, StreamerEntityCallback pfnCallback,
                                             void* pContext)
{
    if (!pEntity || !pfnCallback || !m_pPlayerPool)
        return;
    // The id is read once, but the entity pointer goes to each callback, so a callback must leave
    // the entity alive until the walk ends.
    i32 nId = pEntity->GetStreamId();
    for (i32 nSlot = 0; nSlot < STREAMER_PLAYER_SLOTS; ++nSlot)
    {
        CPlayer* pReceiver = m_pPlayerPool->Get((u32)nSlot);
        if (pReceiver && m_Kinds[nKind].IsStreamed((u32)nSlot, nId))
            pfnCallback(pReceiver, pEntity, pContext);
    }
}

void CStreamer::ForEachPlayerStreamingVehicle(IStreamedVehicle* pVehicle, StreamerEntityCallback pfnCallback,
                                              void* pContext)
{
    ForEachPlayerStreamingEntity(STREAMER_GRID_VEHICLES, pVehicle, pfnCallback, pContext);
}

void CStreamer::ForEachPlayerStreamingPickup(IStreamedEntity* pPickup, StreamerEntityCallback pfnCallback,
                                             void* pContext)
{
    ForEachPlayerStreamingEntity(STREAMER_GRID_PICKUPS, pPickup, pfnCallback, pContext);
}

void CStreamer::ForEachPlayerStreamingObject(IStreamedObject* pObject, StreamerEntityCallback pfnCallback,
                                             void* pContext)
{
    ForEachPlayerStreamingEntity(STREAMER_GRID_OBJECTS, pObject, pfnCallback, pContext);
}

void CStreamer::ForEachPlayerStreamingCheckpoint(IStreamedCheckpoint* pCheckpoint, StreamerEntityCallback pfnCallback,
                                                 void* pContext)
{
    ForEachPlayerStreamingEntity(STREAMER_GRID_CHECKPOINTS, pCheckpoint, pfnCallback, pContext);
}

// Hands the kind's record a test that says which node ids still stand for something alive. The ids
// are viewer slots for players and entity ids for the rest, hence the two tests.
u32 CStreamer::PurgeList(u32 nKind, CPlayer* pPlayer, i32* anIds)
{
    if (!pPlayer)
        return 0;
    // Without this branch the player kind would reach FindEntity, which returns null for it, and
    // every viewer would be dropped.
    if (nKind == STREAMER_GRID_PLAYERS)
        return m_Kinds[nKind].Purge(
            pPlayer->GetSlot(),
            [this](i32 nViewer) { return m_pPlayerPool && m_pPlayerPool->Get((u32)nViewer) != nullptr; }, anIds);
    return m_Kinds[nKind].Purge(
        pPlayer->GetSlot(), [this, nKind](i32 nId) { return FindEntity(nKind, nId) != nullptr; }, anIds);
}

// Passes no array, as only the trimming is wanted here and not the ids that remain.
void CStreamer::PurgePlayers(CPlayer* pPlayer)
{
    PurgeList(STREAMER_GRID_PLAYERS, pPlayer, nullptr);
}

void CStreamer::PurgeVehicles(CPlayer* pPlayer)
{
    PurgeList(STREAMER_GRID_VEHICLES, pPlayer, nullptr);
}

void CStreamer::PurgePickups(CPlayer* pPlayer)
{
    PurgeList(STREAMER_GRID_PICKUPS, pPlayer, nullptr);
}

void CStreamer::PurgeObjects(CPlayer* pPlayer)
{
    PurgeList(STREAMER_GRID_OBJECTS, pPlayer, nullptr);
}

void CStreamer::PurgeCheckpoints(CPlayer* pPlayer)
{
    PurgeList(STREAMER_GRID_CHECKPOINTS, pPlayer, nullptr);
}

u32 CStreamer::CountListNodes(u32 nKind, const CPlayer* pPlayer) const
{
    return nKind < STREAMER_GRID_COUNT && pPlayer ? m_Kinds[nKind].CountNodes(pPlayer->GetSlot()) : 0;
}
