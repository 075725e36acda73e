// Table slots 225 to 240: creating, deleting, reading and changing pickups.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/PickupPool.h"
#include "world/Streamer.h"

#include <cstdint>

// Any model is accepted; the alpha keeps its low 8 bits and the world its low 16.
static int32_t Plugin_CreatePickup(int32_t modelId, int32_t world, int32_t quantity, float x, float y, float z,
                                   int32_t alpha, uint8_t isAutomatic)
{
    // Returns -1 before the server exists, the same value as for a failed creation; the error code
    // tells the two apart.
    PLUGIN_REQUIRE_CORE(PluginFailMinusOne);
    CPickupPool* pPool = g_pCore->GetPickupPool();
    // The model is passed on with all its bits, while the casts wrap the others: world 65536
    // becomes 0 and alpha 256 becomes 0. The automatic flag is reduced to 0 or 1, so a plugin's 2
    // is stored as 1.
    i32 nId = pPool ? pPool->Create(modelId, (u16)world, quantity, x, y, z, (u8)alpha, isAutomatic != 0 ? 1 : 0)
                    : -1;
    // Also taken when there is no pool, which therefore shows up as PoolFull. An id of 0 is a
    // success.
    if (nId < 0)
        return PluginFailMinusOne(PluginError::PoolFull);
    return PluginOkInt32(nId);
}

static PluginError Plugin_DeletePickup(int32_t pickupId)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, SetPluginError);
    // The id is read from the pickup before the pool deletes it; pPickup must not be used
    // afterwards.
    g_pCore->GetPickupPool()->Delete(pPickup->GetId());
    return ClearPluginError();
}

// Two ids can be wrong here. The pickup is checked first, then the player, and either failure
// returns false with an error set.
static uint8_t Plugin_IsPickupStreamedForPlayer(int32_t pickupId, int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, PluginFailFalse);
    const CPlayer* pViewer = FindPluginPlayer(playerId);
    if (!pViewer)
        return PluginFailFalse(PluginError::NoSuchEntity);
    const CStreamer* pStreamer = g_pCore->GetStreamer();
    // A missing streamer means that nothing is streamed in: false, without an error.
    return PluginOkBool(pStreamer && pStreamer->IsPickupStreamedIn(pViewer, pPickup->GetId()));
}

static PluginError Plugin_SetPickupWorld(int32_t pickupId, int32_t world)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, SetPluginError);
    // Wraps like the world in CreatePickup: 65537 becomes 1, and -1 becomes 65535.
    pPickup->SetWorld((u16)world);
    return ClearPluginError();
}

static int32_t Plugin_GetPickupWorld(int32_t pickupId)
{
    // World 0 is a value the setter accepts, so only the error code separates it from this
    // failure.
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, PluginFailZero);
    return PluginOkInt32(pPickup->GetWorld());
}

static PluginError Plugin_SetPickupAlpha(int32_t pickupId, int32_t alpha)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, SetPluginError);
    // Out-of-range values are held at the limit, unlike in CreatePickup: 300 gives 255 here and 44
    // there.
    pPickup->SetAlpha(ClampToUInt8(alpha));
    return ClearPluginError();
}

static int32_t Plugin_GetPickupAlpha(int32_t pickupId)
{
    // The failure value 0 is also a possible alpha.
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, PluginFailZero);
    return PluginOkInt32(pPickup->GetAlpha());
}

static PluginError Plugin_SetPickupAutomatic(int32_t pickupId, uint8_t toggle)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, SetPluginError);
    // Reduced to 0 or 1 as in CreatePickup, so both ways of setting the flag store the same
    // values.
    pPickup->SetAutomatic(toggle != 0 ? 1 : 0);
    return ClearPluginError();
}

static uint8_t Plugin_IsPickupAutomatic(int32_t pickupId)
{
    // False can mean a missing pickup or one that is not automatic; the error code decides which.
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, PluginFailFalse);
    return PluginOkBool(pPickup->IsAutomatic());
}

static PluginError Plugin_SetPickupAutoTimer(int32_t pickupId, uint32_t ms)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, SetPluginError);
    // The time is passed as given, with no cast or limit applied on this side.
    pPickup->SetAutoTimer(ms);
    return ClearPluginError();
}

static uint32_t Plugin_GetPickupAutoTimer(int32_t pickupId)
{
    // The handler is chosen by return type: this getter is unsigned, so it takes the unsigned zero
    // where its signed neighbours use PluginFailZero.
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, PluginFailZeroUnsigned);
    return PluginOkUInt32(pPickup->GetAutoTimer());
}

static PluginError Plugin_RefreshPickup(int32_t pickupId)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, SetPluginError);
    // The pickup returns nothing to test, so success here means only that the pickup was found and
    // asked to refresh.
    pPickup->Refresh();
    return ClearPluginError();
}

static PluginError Plugin_SetPickupPosition(int32_t pickupId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, SetPluginError);
    // The coordinates are not checked for range or for being finite.
    pPickup->SetPosition(x, y, z);
    return ClearPluginError();
}

static PluginError Plugin_GetPickupPosition(int32_t pickupId, float* x, float* y, float* z)
{
    // Shares its helper with the object position getter; only the member pointer that selects the
    // pool differs.
    return GetPluginEntityPosition(&CCore::GetPickupPool, pickupId, x, y, z);
}

static int32_t Plugin_GetPickupModel(int32_t pickupId)
{
    // CreatePickup accepts any model, 0 included, so a returned 0 needs the error code to be read
    // correctly.
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, PluginFailZero);
    return PluginOkInt32(pPickup->GetModel());
}

static int32_t Plugin_GetPickupQuantity(int32_t pickupId)
{
    PLUGIN_REQUIRE_ENTITY(pPickup, GetPickupPool, pickupId, PluginFailZero);
    // The quantity has no setter in the table slots bound here; it is given when the pickup is
    // created.
    return PluginOkInt32(pPickup->GetQuantity());
}

void BindPickupPluginFuncs(PluginFuncs* pFuncs)
{
    // Runs through one table pointer that is written to without a test, so the caller must pass a
    // real table.
    pFuncs->CreatePickup = &Plugin_CreatePickup;
    pFuncs->DeletePickup = &Plugin_DeletePickup;
    pFuncs->IsPickupStreamedForPlayer = &Plugin_IsPickupStreamedForPlayer;
    pFuncs->SetPickupWorld = &Plugin_SetPickupWorld;
    pFuncs->GetPickupWorld = &Plugin_GetPickupWorld;
    pFuncs->SetPickupAlpha = &Plugin_SetPickupAlpha;
    pFuncs->GetPickupAlpha = &Plugin_GetPickupAlpha;
    pFuncs->SetPickupAutomatic = &Plugin_SetPickupAutomatic;
    pFuncs->IsPickupAutomatic = &Plugin_IsPickupAutomatic;
    pFuncs->SetPickupAutoTimer = &Plugin_SetPickupAutoTimer;
    pFuncs->GetPickupAutoTimer = &Plugin_GetPickupAutoTimer;
    pFuncs->RefreshPickup = &Plugin_RefreshPickup;
    pFuncs->SetPickupPosition = &Plugin_SetPickupPosition;
    pFuncs->GetPickupPosition = &Plugin_GetPickupPosition;
    pFuncs->GetPickupModel = &Plugin_GetPickupModel;
    pFuncs->GetPickupQuantity = &Plugin_GetPickupQuantity;
}
