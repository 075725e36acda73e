// Table slot 166: whether an id names an existing entity of one of the other kinds.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/MapMarkers.h"
#include "world/RadioStreamPool.h"
#include "world/Streamer.h"

#include <cstdint>

// Vehicles, objects, pickups and checkpoints are reached through what the streamer walks: a kind with
// no pool yet has no entities.
static bool VehicleExists(i32 nId)
{
    CStreamer* pStreamer = g_pCore->GetStreamer();
    return pStreamer && pStreamer->FindVehicle(nId);
}

static bool ObjectExists(i32 nId)
{
    CStreamer* pStreamer = g_pCore->GetStreamer();
    return pStreamer && pStreamer->FindObject(nId);
}

static bool PickupExists(i32 nId)
{
    CStreamer* pStreamer = g_pCore->GetStreamer();
    return pStreamer && pStreamer->FindPickup(nId);
}

static bool CheckpointExists(i32 nId)
{
    CStreamer* pStreamer = g_pCore->GetStreamer();
    return pStreamer && pStreamer->FindCheckpoint(nId);
}

static bool RadioStreamExists(i32 nId)
{
    CRadioStreamPool* pPool = g_pCore->GetRadioStreamPool();
    return pPool && pPool->Exists(nId);
}

static bool MarkerExists(i32 nId)
{
    return GetMarker((u32)nId) != nullptr;
}

struct EntityKindTest
{
    EntityPoolType eType;
    bool (*pfnExists)(i32 nId);
};

static const EntityKindTest s_aEntityKinds[] = {
    {EntityPoolType::Vehicle, &VehicleExists},
    {EntityPoolType::Object, &ObjectExists},
    {EntityPoolType::Pickup, &PickupExists},
    {EntityPoolType::RadioStream, &RadioStreamExists},
    {EntityPoolType::Marker, &MarkerExists},
    {EntityPoolType::Checkpoint, &CheckpointExists},
};

// Players have no pool type here: IsPlayerConnected tests them.
static uint8_t Plugin_CheckEntityExists(int32_t poolType, int32_t id)
{
    PLUGIN_REQUIRE_CORE(PluginFailFalse);
    for (const EntityKindTest& kind : s_aEntityKinds)
        if ((i32)kind.eType == poolType)
            return PluginOkBool(kind.pfnExists(id));
    return PluginFailFalse(PluginError::ArgumentOutOfRange);
}

void BindEntityPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->CheckEntityExists = &Plugin_CheckEntityExists;
}
