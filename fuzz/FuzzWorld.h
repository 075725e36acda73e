// Shared by the message targets that run among entities: placing players, the per-frame passes, the
// checks every entity must pass after a message, and the plugin table's delete of everything at the end.
#pragma once

#include "FuzzServer.h"

#include "core/functions/PluginFuncTable.h"
#include "math/WorldBox.h"
#include "world/CheckpointPool.h"
#include "world/MapMarkers.h"
#include "world/ObjectPool.h"
#include "world/PickupPool.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/Vehicle.h"
#include "world/VehiclePool.h"

#include <cmath>
#include <cstring>
#include <vector>

/// Where the targets put entities: beside the spot the players gather at, and far from everybody.
constexpr f32 NEAR_X = 12.0f;
constexpr f32 NEAR_Y = 10.0f;
constexpr f32 NEAR_Z = 10.0f;
constexpr f32 FAR_X = 1400.0f;
constexpr f32 FAR_Y = -1800.0f;
/// Pickups of a weapon, money, health and armour, taken in turn.
const i32 s_anPickupModels[] = {271, 337, 366, 368};
/// Vehicles with doors, without doors and with a driver seat only, taken in turn.
const i32 s_anVehicleModels[] = {130, 166, 136};

/// A player joined in the slot and, when bSpawned, spawned at the spot the targets gather at; null
/// when the pool refuses it.
inline CPlayer* JoinAndPlace(CFuzzServer& server, i32 nSlot, const char* szName, bool bSpawned)
{
    CPlayer* pPlayer = server.Join(nSlot, szName);
    if (pPlayer && bSpawned)
    {
        pPlayer->SetSpawned();
        pPlayer->SetPosition(10.0f, 10.0f, 10.0f, false);
    }
    return pPlayer;
}

/// Every player's stream lists made afresh, after the world was filled around them.
inline void RefreshAllPlayers(CFuzzServer& server)
{
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        if (CPlayer* pPlayer = server.Pool().Get((u32)i))
            server.Core().GetStreamer()->RefreshPlayer(pPlayer);
    }
}

/// The frame's passes over every pool the server has, in the frame's order, the streamer last.
inline void RunWorldPasses(CFuzzServer& server)
{
    server.Core().UpdateTickCount();
    server.Pool().Process();
    if (CVehiclePool* pVehicles = server.Core().GetVehiclePool())
        pVehicles->Process();
    if (CPickupPool* pPickups = server.Core().GetPickupPool())
        pPickups->Process();
    if (CObjectPool* pObjects = server.Core().GetObjectPool())
        pObjects->Process();
    server.Core().GetStreamer()->Process();
}

inline bool InsideWorldBox(const CVector& vec)
{
    CVector vecBoxed = vec;
    ClampToWorldBox(vecBoxed);
    return memcmp(&vecBoxed, &vec, sizeof(CVector)) == 0;
}

/// Calls fnEntity(id, entity) for each live entity of the pool, a pool the server lacks having none.
/// Walks the pool's live set: cheap enough for a check after every message.
template <class TPool, class Fn>
void ForEachLive(TPool* pPool, Fn&& fnEntity)
{
    if (!pPool)
        return;
    for (i32 i = 0; i < pPool->GetLiveCount(); ++i)
    {
        const i32 nId = pPool->GetLiveId(i);
        fnEntity(nId, pPool->Get(nId));
    }
}

inline bool IsFiniteVector(const CVector& vec)
{
    return std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z);
}

/// Every player lies inside the world box with a finite speed and heading.
inline bool PlayersAreSound(CFuzzServer& server)
{
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        CPlayer* pPlayer = server.Pool().Get((u32)i);
        if (pPlayer && (!InsideWorldBox(pPlayer->GetPosition()) || !IsFiniteVector(pPlayer->GetSpeed()) ||
                        !std::isfinite(pPlayer->GetHeading())))
            return false;
    }
    return true;
}

/// The place the streamer noted for the entity is where the entity is; none only while an object moves.
inline bool PlaceIsNoted(CFuzzServer& server, u32 nKind, IStreamedEntity* pEntity, bool bMoving)
{
    const StreamPlace* pPlace = server.Core().GetStreamer()->FindStreamPlace(nKind, pEntity->GetStreamId());
    if (!pPlace || bMoving)
        return !pPlace && bMoving;
    const CVector vec = pEntity->GetStreamPosition();
    return pPlace->x == vec.x && pPlace->y == vec.y && pPlace->z == vec.z && pPlace->nWorld == pEntity->GetStreamWorld();
}

/// Every id a player has streamed in belongs to an entity: the streamer's count of them decides whether
/// a player's update queries the grid at all. It reads every id of every player, so the targets check
/// it after their messages and again after deleting everything, not after each message.
inline bool StreamedIdsAreHeld(CFuzzServer& server)
{
    const CStreamer* pStreamer = server.Core().GetStreamer();
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        const CPlayer* pPlayer = server.Pool().Get((u32)i);
        // Every kind's ids lie within the objects' range.
        for (i32 nId = 0; pPlayer && nId < OBJECT_SLOTS; ++nId)
        {
            if ((pStreamer->IsVehicleStreamedIn(pPlayer, nId) && !pStreamer->FindVehicle(nId)) ||
                (pStreamer->IsPickupStreamedIn(pPlayer, nId) && !pStreamer->FindPickup(nId)) ||
                (pStreamer->IsObjectStreamedIn(pPlayer, nId) && !pStreamer->FindObject(nId)) ||
                (pStreamer->IsCheckpointStreamedIn(pPlayer, nId) && !pStreamer->FindCheckpoint(nId)))
                return false;
        }
    }
    return true;
}

/// Every pickup's key names its slot, every pickup and checkpoint lies inside the world box and every
/// object at a finite place, each where the streamer noted it.
inline bool EntitiesAreSound(CFuzzServer& server)
{
    bool bSound = true;
    ForEachLive(server.Core().GetPickupPool(), [&](i32 nSlot, CPickup* pPickup) {
        bSound = bSound && pPickup && ((u32)pPickup->GetKey() & PICKUP_KEY_SLOT_MASK) == (u32)nSlot &&
                 InsideWorldBox(pPickup->GetStreamPosition()) &&
                 PlaceIsNoted(server, STREAMER_GRID_PICKUPS, pPickup, false);
    });
    ForEachLive(server.Core().GetCheckpointPool(), [&](i32, CCheckpoint* pCheckpoint) {
        bSound = bSound && pCheckpoint && InsideWorldBox(pCheckpoint->GetStreamPosition()) &&
                 PlaceIsNoted(server, STREAMER_GRID_CHECKPOINTS, pCheckpoint, false);
    });
    ForEachLive(server.Core().GetObjectPool(), [&](i32, CObject* pObject) {
        bSound = bSound && pObject && PlaceIsNoted(server, STREAMER_GRID_OBJECTS, pObject, pObject->IsMoving()) &&
                 IsFiniteVector(pObject->GetStreamPosition());
    });
    return bSound;
}

/// Every vehicle lies inside the world box with nobody or a player as its sync source, and every
/// player in or entering a vehicle names one that exists.
inline bool VehiclesAreSound(CFuzzServer& server)
{
    bool bSound = true;
    ForEachLive(server.Core().GetVehiclePool(), [&](i32, CVehicle* pVehicle) {
        bSound = bSound && pVehicle && InsideWorldBox(*pVehicle->GetPosition()) &&
                 (pVehicle->GetSyncSource() == VEHICLE_NO_SLOT || server.Pool().Get(pVehicle->GetSyncSource()));
    });
    for (i32 i = 0; i < PLAYER_POOL_SLOTS; ++i)
    {
        CPlayer* pPlayer = server.Pool().Get((u32)i);
        if (pPlayer && pPlayer->GetVehicleId() != 0 && !pPlayer->GetVehicle())
            return false;
    }
    return bSound;
}

/// The ids of the pool's live entities, taken before deleting them changes the set.
template <class TPool>
std::vector<i32> LiveIds(TPool* pPool)
{
    std::vector<i32> anIds;
    ForEachLive(pPool, [&](i32 nId, void*) { anIds.push_back(nId); });
    return anIds;
}

/// The table deletes every vehicle, pickup, checkpoint, object and map marker there is; false when
/// one stays in any slot or a delete of a live one fails.
inline bool DeleteEverything(CFuzzServer& server, const PluginFuncs* f)
{
    bool bSound = true;
    for (i32 nId : LiveIds(server.Core().GetVehiclePool()))
        bSound = f->DeleteVehicle(nId) == PluginError::None && bSound;
    for (i32 nId : LiveIds(server.Core().GetPickupPool()))
        bSound = f->DeletePickup(nId) == PluginError::None && bSound;
    for (i32 nId : LiveIds(server.Core().GetCheckpointPool()))
        bSound = f->DeleteCheckpoint(nId) == PluginError::None && bSound;
    for (i32 nId : LiveIds(server.Core().GetObjectPool()))
        bSound = f->DeleteObject(nId) == PluginError::None && bSound;
    for (i32 nId = 0; nId < (i32)MAX_MARKERS; ++nId)
    {
        if (GetMarker((u32)nId))
            bSound = f->DeleteMarker(nId) == PluginError::None && bSound;
    }
    // Every slot, not the live sets: an entity the set lost would stay unseen there.
    for (i32 nId = 0; nId < OBJECT_SLOTS; ++nId)
    {
        if (server.Core().FindVehicle(nId) || server.Core().FindPickup(nId) || server.Core().FindCheckpoint(nId) ||
            server.Core().FindObject(nId) || (nId < (i32)MAX_MARKERS && GetMarker((u32)nId)))
            bSound = false;
    }
    return bSound;
}
