// Table slots 241 to 253: creating, deleting, reading and changing checkpoints.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/CheckpointPool.h"
#include "world/Player.h"
#include "world/Streamer.h"

#include <cstdint>

// -1 is a checkpoint for everybody; any other id must name a player.
static int32_t Plugin_CreateCheckpoint(int32_t playerId, int32_t world, uint8_t isSphere, float x, float y, float z,
                                       int32_t red, int32_t green, int32_t blue, int32_t alpha, float radius)
{
    // Must precede the owner lookup and the pool access: the pool is read through g_pCore without
    // another test.
    PLUGIN_REQUIRE_CORE(PluginFailMinusOne);
    // Stays null for player id -1, and it is this null that Create receives for a checkpoint
    // without an owner.
    CPlayer* pOwner = nullptr;
    if (!FindPluginPlayerOrAll(playerId, &pOwner))
        return PluginFailMinusOne(PluginError::NoSuchEntity);
    CCheckpointPool* pPool = g_pCore->GetCheckpointPool();
    // The world is cut to its low 16 bits, so 65536 becomes 0 and -1 becomes 65535, while the
    // colour parts go through ClampToUInt8 instead. Any non-zero isSphere is passed as 1.
    i32 nId = pPool ? pPool->Create(pOwner, isSphere != 0 ? 1 : 0, (u16)world, x, y, z, ClampToUInt8(red),
                                    ClampToUInt8(green), ClampToUInt8(blue), ClampToUInt8(alpha), radius)
                    : -1;
    // A missing pool and a refused Create both arrive here as a negative id, so the plugin sees
    // PoolFull for either.
    if (nId < 0)
        return PluginFailMinusOne(PluginError::PoolFull);
    return PluginOkInt32(nId);
}

static PluginError Plugin_DeleteCheckpoint(int32_t checkpointId)
{
    // The macro expands to several statements, declares pCheckpoint and may return from the
    // function, so it has to stand directly in the function body and not as the single statement
    // of an if.
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, SetPluginError);
    // The pool needs no null test here, because the lookup above finds nothing without a pool.
    // pCheckpoint must not be used after this call.
    g_pCore->GetCheckpointPool()->Delete(pCheckpoint->GetId());
    return ClearPluginError();
}

static uint8_t Plugin_IsCheckpointStreamedForPlayer(int32_t checkpointId, int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, PluginFailFalse);
    // Unlike the slots that take -1 for everyone, this one needs one real viewer, so -1 is looked
    // up like any other id.
    CPlayer* pViewer = FindPluginPlayer(playerId);
    if (!pViewer)
        return PluginFailFalse(PluginError::NoSuchEntity);
    CStreamer* pStreamer = g_pCore->GetStreamer();
    // Without a streamer the answer is a successful false, not an error; the error codes are left
    // to unknown checkpoint and player ids.
    return PluginOkBool(pStreamer && pStreamer->IsCheckpointStreamedIn(pViewer, pCheckpoint->GetId()));
}

static uint8_t Plugin_IsCheckpointSphere(int32_t checkpointId)
{
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, PluginFailFalse);
    return PluginOkBool(pCheckpoint->IsSphere());
}

static PluginError Plugin_SetCheckpointWorld(int32_t checkpointId, int32_t world)
{
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, SetPluginError);
    // Keeps the low 16 bits just as creation does, so both calls place a checkpoint in the same
    // world for the same number: 65537 means world 1 in either.
    pCheckpoint->SetWorld((u16)world);
    return ClearPluginError();
}

static int32_t Plugin_GetCheckpointWorld(int32_t checkpointId)
{
    // Zero can be a real world number as well as the failure value, so a plugin has to read the
    // error code to tell them apart.
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, PluginFailZero);
    return PluginOkInt32(pCheckpoint->GetWorld());
}

static PluginError Plugin_SetCheckpointColour(int32_t checkpointId, int32_t red, int32_t green, int32_t blue,
                                              int32_t alpha)
{
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, SetPluginError);
    // All four parts are replaced together; to change one, a plugin reads the colour first and
    // passes the other three back.
    pCheckpoint->SetColour(ClampToUInt8(red), ClampToUInt8(green), ClampToUInt8(blue), ClampToUInt8(alpha));
    return ClearPluginError();
}

// Every output the plugin gave reads 0 unless the checkpoint fills it.
static PluginError Plugin_GetCheckpointColour(int32_t checkpointId, int32_t* red, int32_t* green, int32_t* blue,
                                              int32_t* alpha)
{
    // The outputs are cleared before the lookup so that the early return below leaves zeros in
    // them and not the plugin's old values.
    StoreIfGiven(red, 0);
    StoreIfGiven(green, 0);
    StoreIfGiven(blue, 0);
    StoreIfGiven(alpha, 0);
    PluginError eCode;
    // The function form of the lookup hands back the code in eCode, which tells a missing server
    // object from an unknown id; both leave through the same return.
    const CCheckpoint* pCheckpoint = FindPluginEntityOrCode(&CCore::GetCheckpointPool, checkpointId, &eCode);
    if (!pCheckpoint)
        return SetPluginError(eCode);
    // GetColour writes single bytes, while the plugin's outputs are 32-bit integers and may be
    // null. The local array gives it four real targets, and each byte is then widened and stored
    // only where an output was given.
    u8 abyColour[4] = {};
    pCheckpoint->GetColour(&abyColour[0], &abyColour[1], &abyColour[2], &abyColour[3]);
    StoreIfGiven(red, (int32_t)abyColour[0]);
    StoreIfGiven(green, (int32_t)abyColour[1]);
    StoreIfGiven(blue, (int32_t)abyColour[2]);
    StoreIfGiven(alpha, (int32_t)abyColour[3]);
    return ClearPluginError();
}

static PluginError Plugin_SetCheckpointPosition(int32_t checkpointId, float x, float y, float z)
{
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, SetPluginError);
    pCheckpoint->SetPosition(x, y, z);
    return ClearPluginError();
}

static PluginError Plugin_GetCheckpointPosition(int32_t checkpointId, float* x, float* y, float* z)
{
    // The shared template does the lookup, the error codes and the outputs, so pickups or objects
    // that use it report failures in the same way.
    return GetPluginEntityPosition(&CCore::GetCheckpointPool, checkpointId, x, y, z);
}

static PluginError Plugin_SetCheckpointRadius(int32_t checkpointId, float radius)
{
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, SetPluginError);
    // The radius is handed over as it came; this slot tests only the checkpoint id.
    pCheckpoint->SetRadius(radius);
    return ClearPluginError();
}

static float Plugin_GetCheckpointRadius(int32_t checkpointId)
{
    // On failure the value comes from PluginFailFloat together with the code, so the error code
    // and not the number says whether a radius was read.
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, PluginFailFloat);
    return PluginOkFloat(pCheckpoint->GetRadius());
}

// A checkpoint whose owner has left reads as one without owner: the departed player is not read.
static int32_t Plugin_GetCheckpointOwner(int32_t checkpointId)
{
    PLUGIN_REQUIRE_ENTITY(pCheckpoint, GetCheckpointPool, checkpointId, PluginFailZero);
    const CPlayer* pOwner = pCheckpoint->GetOwner();
    // Here -1 is a successful answer meaning no owner, the same number that creation takes for
    // everybody. A failed lookup leaves through PluginFailZero instead, and as slots start at 0,
    // the error code is what separates that from a player.
    return PluginOkInt32(pOwner ? (i32)pOwner->GetSlot() : -1);
}

// Has to run after the plugin layer's filling, since it replaces the pointers stored there. A
// function added to this group takes effect only once it is assigned here.
void BindCheckpointPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->CreateCheckpoint = &Plugin_CreateCheckpoint;
    pFuncs->DeleteCheckpoint = &Plugin_DeleteCheckpoint;
    pFuncs->IsCheckpointStreamedForPlayer = &Plugin_IsCheckpointStreamedForPlayer;
    pFuncs->IsCheckpointSphere = &Plugin_IsCheckpointSphere;
    pFuncs->SetCheckpointWorld = &Plugin_SetCheckpointWorld;
    pFuncs->GetCheckpointWorld = &Plugin_GetCheckpointWorld;
    pFuncs->SetCheckpointColour = &Plugin_SetCheckpointColour;
    pFuncs->GetCheckpointColour = &Plugin_GetCheckpointColour;
    pFuncs->SetCheckpointPosition = &Plugin_SetCheckpointPosition;
    pFuncs->GetCheckpointPosition = &Plugin_GetCheckpointPosition;
    pFuncs->SetCheckpointRadius = &Plugin_SetCheckpointRadius;
    pFuncs->GetCheckpointRadius = &Plugin_GetCheckpointRadius;
    pFuncs->GetCheckpointOwner = &Plugin_GetCheckpointOwner;
}
