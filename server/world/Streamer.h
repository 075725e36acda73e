// CStreamer: decides which entities each player has streamed in. It holds the five spatial grids the
// entities are filed in (the player grid also serves the area relays), the per-viewer stream bits and
// lists, the two per-frame cycles, and the set of hidden map objects every client holds.
#pragma once

#include "math/SpatialGrid.h"
#include "math/Vector.h"
#include "platform/Types.h"
#include "world/HiddenMapObjects.h"
#include "world/StreamLists.h"
#include "world/StreamPlaces.h"
#include "world/StreamedEntities.h"

class CPlayer;
class CPlayerPool;
class IWorldHost;

enum StreamerGridKind : u32
{
    STREAMER_GRID_PLAYERS = 0,
    STREAMER_GRID_VEHICLES = 1,
    STREAMER_GRID_OBJECTS = 2,
    STREAMER_GRID_PICKUPS = 3,
    STREAMER_GRID_CHECKPOINTS = 4,
    STREAMER_GRID_COUNT = 5,
};

/// Called for each receiver of a broadcast walk; its result is ignored.
typedef void (*StreamerPlayerCallback)(CPlayer* pReceiver, CPlayer* pSubject, void* pContext);
typedef void (*StreamerEntityCallback)(CPlayer* pReceiver, IStreamedEntity* pEntity, void* pContext);

/// Main thread only; owned by CWorld.
class CStreamer
{
public:
    /// The cycle intervals in ms of the player and vehicle re-evaluation.
    CStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval);
    ~CStreamer();
    CStreamer(const CStreamer&) = delete;
    CStreamer& operator=(const CStreamer&) = delete;

    /// Who the streamer works for: the players, the frame tick and profile clock (none in some tests).
    void SetPlayerPool(CPlayerPool* pPool) { m_pPlayerPool = pPool; }
    void SetHost(IWorldHost* pHost) { m_pHost = pHost; }
    /// The pools of the other kinds, as they come; null means the kind has no entities.
    void SetVehicleSource(IStreamedVehicleSource* pSource) { m_pVehicles = pSource; }
    void SetPickupSource(IStreamedPickupSource* pSource) { m_pPickups = pSource; }
    void SetObjectSource(IStreamedObjectSource* pSource) { m_pObjects = pSource; }
    void SetCheckpointSource(IStreamedCheckpointSource* pSource) { m_pCheckpoints = pSource; }
    /// The live entity of the id, or null (also while the kind has no pool).
    IStreamedVehicle* FindVehicle(i32 nId) const { return m_pVehicles ? m_pVehicles->GetStreamed(nId) : nullptr; }
    IStreamedObject* FindObject(i32 nId) const { return m_pObjects ? m_pObjects->GetStreamed(nId) : nullptr; }
    IStreamedEntity* FindPickup(i32 nId) const { return m_pPickups ? m_pPickups->GetStreamed(nId) : nullptr; }
    IStreamedCheckpoint* FindCheckpoint(i32 nId) const
    {
        return m_pCheckpoints ? m_pCheckpoints->GetStreamed(nId) : nullptr;
    }

    /// The owner filed with each link: a CPlayer* in the player grid, an IStreamedVehicle* in the vehicle
    /// grid, an IStreamedEntity* in the pickup grid, an IStreamedObject* in the object grid and an
    /// IStreamedCheckpoint* in the checkpoint grid.
    CSpatialGrid* GetGrid(u32 nKind) { return nKind < STREAMER_GRID_COUNT ? &m_Grids[nKind] : nullptr; }
    CSpatialGrid* GetPlayerGrid() { return &m_Grids[STREAMER_GRID_PLAYERS]; }
    CSpatialGrid* GetVehicleGrid() { return &m_Grids[STREAMER_GRID_VEHICLES]; }
    CSpatialGrid* GetObjectGrid() { return &m_Grids[STREAMER_GRID_OBJECTS]; }
    CSpatialGrid* GetPickupGrid() { return &m_Grids[STREAMER_GRID_PICKUPS]; }
    CSpatialGrid* GetCheckpointGrid() { return &m_Grids[STREAMER_GRID_CHECKPOINTS]; }
    u32 GetPlayerCycleInterval() const { return m_dwPlayerCycleInterval; }
    u32 GetVehicleCycleInterval() const { return m_dwVehicleCycleInterval; }

    static f32 DistanceSquared(const CVector& a, const CVector& b)
    {
        f32 dx = a.x - b.x;
        f32 dy = a.y - b.y;
        f32 dz = a.z - b.z;
        return (dy * dy + dx * dx) + dz * dz;
    }
    static f32 Distance(const CVector& a, const CVector& b);

    // Queries: one bit test each; false for a viewer slot of 100 or more or an id beyond the kind.
    bool IsPlayerStreamedIn(const CPlayer* pViewer, const CPlayer* pPlayer) const;
    bool IsVehicleStreamedIn(const CPlayer* pViewer, i32 nVehicleId) const;
    bool IsPickupStreamedIn(const CPlayer* pViewer, i32 nPickupId) const;
    bool IsObjectStreamedIn(const CPlayer* pViewer, i32 nObjectId) const;
    bool IsCheckpointStreamedIn(const CPlayer* pViewer, i32 nCheckpointId) const;

    // Broadcast walks: every player that has the entity streamed in. The player walk purges first and
    // goes newest viewer first; its callback must not stream players in or out.
    void ForEachPlayerStreamingPlayer(CPlayer* pPlayer, StreamerPlayerCallback pfnCallback, void* pContext);
    void ForEachPlayerStreamingVehicle(IStreamedVehicle* pVehicle, StreamerEntityCallback pfnCallback, void* pContext);
    void ForEachPlayerStreamingPickup(IStreamedEntity* pPickup, StreamerEntityCallback pfnCallback, void* pContext);
    void ForEachPlayerStreamingObject(IStreamedObject* pObject, StreamerEntityCallback pfnCallback, void* pContext);
    void ForEachPlayerStreamingCheckpoint(IStreamedCheckpoint* pCheckpoint, StreamerEntityCallback pfnCallback,
                                          void* pContext);

    // Near tests (squared distances, <=).
    bool IsNearPlayer(const CPlayer* pPlayer, const CVector& vecPoint, f32 fRadius) const;
    bool IsNearSpectateTarget(const CPlayer* pViewer, const CVector& vecPoint, f32 fRadius) const;
    bool IsInRange(const CPlayer* pViewer, const CVector& vecPoint, f32 fRadius) const;

    // One entity for one viewer: the message, then the record.
    void StreamInPlayer(CPlayer* pViewer, CPlayer* pPlayer);
    void StreamOutPlayer(CPlayer* pViewer, CPlayer* pPlayer);
    void StreamInVehicle(CPlayer* pViewer, IStreamedVehicle* pVehicle);
    void StreamOutVehicle(CPlayer* pViewer, IStreamedVehicle* pVehicle);
    void StreamInPickup(CPlayer* pViewer, IStreamedEntity* pPickup);
    void StreamOutPickup(CPlayer* pViewer, IStreamedEntity* pPickup);
    void StreamInObject(CPlayer* pViewer, IStreamedObject* pObject);
    void StreamOutObject(CPlayer* pViewer, IStreamedObject* pObject);
    void StreamInCheckpoint(CPlayer* pViewer, IStreamedCheckpoint* pCheckpoint);
    void StreamOutCheckpoint(CPlayer* pViewer, IStreamedCheckpoint* pCheckpoint);

    /// What an object, pickup or checkpoint tells of itself after each change of its position or world,
    /// from its creation on: the walk over what a viewer has streamed in reads this instead of the
    /// entity. An entity whose position follows the clock (a move under way) forgets its place instead,
    /// and is asked each time. The entity's removal forgets it too.
    void NoteStreamPlace(u32 nKind, i32 nId, const CVector& vecPosition, i32 nWorld);
    void ForgetStreamPlace(u32 nKind, i32 nId);
    /// The place noted, or null while there is none.
    const StreamPlace* FindStreamPlace(u32 nKind, i32 nId) const;

    /// One entity against every viewer: called when the entity is made, moved or changes world.
    void UpdateVehicle(IStreamedVehicle* pVehicle);
    void UpdatePickup(IStreamedEntity* pPickup);
    void UpdateObject(IStreamedObject* pObject);
    void UpdateCheckpoint(IStreamedCheckpoint* pCheckpoint);

    /// Once per frame while the server runs: one player update and one unoccupied-vehicle search, each
    /// timed into its profile slot.
    void Process();
    /// One player against everything near it, now (spawn, position set with notice, world or
    /// spectate-target change).
    void RefreshPlayer(CPlayer* pPlayer);
    void UpdatePlayer(CPlayer* pPlayer);
    /// Death and the return to class selection: stream out what the player no longer sees.
    void OnPlayerDespawn(CPlayer* pPlayer);
    /// The player's destructor: stream it out everywhere and empty its lists.
    void RemovePlayer(CPlayer* pPlayer);
    /// An entity's destructor (the vehicle's also at its respawn): stream it out for everybody first.
    void RemoveVehicle(IStreamedVehicle* pVehicle);
    void RemovePickup(IStreamedEntity* pPickup);
    void RemoveObject(IStreamedObject* pObject);
    void RemoveCheckpoint(IStreamedCheckpoint* pCheckpoint);

    // Hidden map objects (HiddenMapObjects.cpp); each change reaches every client at once.
    /// Hides the entry: 221 to every client unless it was hidden already.
    void AddHiddenMapObject(u16 wFirst, u16 wSecond, u16 wThird, u16 wFourth);
    /// Shows the entry again: 221 to every client when it was hidden.
    void RemoveHiddenMapObject(u16 wFirst, u16 wSecond, u16 wThird, u16 wFourth);
    /// Shows every hidden entry again, in batches to every client, and empties the set.
    void ClearHiddenMapObjects();
    /// The whole set, in batches, to the player (a joining player).
    void SendHiddenMapObjects(CPlayer* pPlayer) const;
    const HiddenMapObjectSet& GetHiddenMapObjects() const { return m_HiddenMapObjects; }

    /// The frame's two cycle steps (Process calls them; tests drive them directly).
    void ProcessNextPlayer();
    void ProcessNextVehicle();
    /// Offers the nearest player within 100 that streams the vehicle as its sync source.
    void ElectUnoccupiedSyncSource(IStreamedVehicle* pVehicle);
    /// The cycle cursors: the next player slot (0 to 99) and the next vehicle id (1 to 1000).
    i32 GetNextPlayer() const { return m_nNextPlayer; }
    i32 GetNextVehicle() const { return m_nNextVehicle; }

    // List upkeep: the player's list of that kind loses every node whose entity is gone or whose bit
    // is clear. For players the list is the viewers of the player.
    void PurgePlayers(CPlayer* pPlayer);
    void PurgeVehicles(CPlayer* pPlayer);
    void PurgePickups(CPlayer* pPlayer);
    void PurgeObjects(CPlayer* pPlayer);
    void PurgeCheckpoints(CPlayer* pPlayer);
    /// The nodes in the player's list of the kind, purged or not (tests and benchmarks).
    u32 CountListNodes(u32 nKind, const CPlayer* pPlayer) const;

private:
    friend class CStreamedEntityGuard;
    struct NearContext;

    // Generic steps over the kinds that are kept by id (every kind but players).
    IStreamedEntity* FindEntity(u32 nKind, i32 nId) const;
    /// The entities of the kind that hold an id (its pool's CountHeld); -1 without a pool.
    i32 CountHeld(u32 nKind) const;
    /// True when the viewer has streamed in every entity of the kind: a query around it would only
    /// meet streamed entities.
    bool HasEveryEntityStreamed(u32 nKind, const CPlayer* pViewer) const;
    bool IsEntityStreamedIn(u32 nKind, const CPlayer* pViewer, i32 nId) const;
    void StreamInEntity(u32 nKind, CPlayer* pViewer, IStreamedEntity* pEntity);
    void StreamOutEntity(u32 nKind, CPlayer* pViewer, IStreamedEntity* pEntity);
    void ForEachPlayerStreamingEntity(u32 nKind, IStreamedEntity* pEntity, StreamerEntityCallback pfnCallback,
                                      void* pContext);
    /// The purge of the player's list of the kind; with anIds (room for the kind's ids) the node ids
    /// that remain go there, newest first, in the same walk; the count.
    u32 PurgeList(u32 nKind, CPlayer* pPlayer, i32* anIds);
    void UpdateEntity(u32 nKind, IStreamedEntity* pEntity);
    void RemoveEntity(u32 nKind, IStreamedEntity* pEntity);
    /// The viewer's world test for the entity: the exact world for vehicles, IsWorldCompatible otherwise.
    bool PassesWorldRule(u32 nKind, const CPlayer* pViewer, IStreamedEntity* pEntity) const;
    /// True while the viewer streams a player in the vehicle's driver or passenger seats.
    bool StreamsOccupant(const CPlayer* pViewer, IStreamedVehicle* pVehicle) const;

    // UpdatePlayer's steps (StreamerUpdate.cpp); each false when the player became marked.
    bool KeepNearEntities(u32 nKind, CPlayer* pPlayer);
    /// The keep test of one streamed entity: the viewer's world rule and the out distance, from the
    /// noted place when there is one.
    bool StaysNear(u32 nKind, const CPlayer* pViewer, IStreamedEntity* pEntity, i32 nId, f32 fOutDistance);
    bool KeepViewers(CPlayer* pPlayer);
    bool KeepNearVehicles(CPlayer* pPlayer);
    void QueryAround(CPlayer* pPlayer, CPlayer* pCentre, bool bTarget);
    static bool PlayerNearCB(void* pOwner, void* pContext);
    static bool EntityNearCB(void* pOwner, void* pContext);

    // Removal steps (StreamerRemove.cpp).
    void ElectSourcesOf(CPlayer* pPlayer);
    void StreamOutListNotNearTarget(u32 nKind, CPlayer* pPlayer);
    void StreamOutAndDropList(u32 nKind, CPlayer* pPlayer);

    CStreamKind m_Kinds[STREAMER_GRID_COUNT];
    CStreamPlaces m_Places[STREAMER_GRID_COUNT]; // none for players
    u32 m_dwPlayerCycleStart = 0;
    u32 m_dwVehicleCycleStart = 0;
    i32 m_nNextPlayer = 0;
    i32 m_nNextVehicle = 1;
    CSpatialGrid m_Grids[STREAMER_GRID_COUNT];
    HiddenMapObjectSet m_HiddenMapObjects;
    u32 m_dwPlayerCycleInterval;
    u32 m_dwVehicleCycleInterval;
    CPlayerPool* m_pPlayerPool = nullptr;
    IWorldHost* m_pHost = nullptr;
    IStreamedVehicleSource* m_pVehicles = nullptr;
    IStreamedPickupSource* m_pPickups = nullptr;
    IStreamedObjectSource* m_pObjects = nullptr;
    IStreamedCheckpointSource* m_pCheckpoints = nullptr;
};

/// What an entity that stays where it is put (a pickup, a checkpoint) tells after each change.
template <class TEntity>
void NoteFixedStreamPlace(CStreamer* pStreamer, u32 nKind, const TEntity& entity)
{
    if (pStreamer)
        pStreamer->NoteStreamPlace(nKind, entity.GetStreamId(), entity.GetPosition(), entity.GetWorld());
}
