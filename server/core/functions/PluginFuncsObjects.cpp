// Table slots 254 to 261 and 272 to 275: creating and deleting objects, their model, world, alpha and flag bits.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/ObjectPool.h"
#include "world/Streamer.h"

#include <cstdint>

namespace
{
// Masks for the flag templates below; as constants they can serve as template arguments.
constexpr u8 OBJECT_FLAG_BIT0 = 0x01;
constexpr u8 OBJECT_FLAG_BIT1 = 0x02;
} // namespace

// The model, world and alpha keep their low bits: any model is accepted, an alpha of 300 is 44.
static int32_t Plugin_CreateObject(int32_t modelId, int32_t world, float x, float y, float z, int32_t alpha)
{
    // The result is an id, so the early return is -1; a 0 would read as an object.
    PLUGIN_REQUIRE_CORE(PluginFailMinusOne);
    CObjectPool* pPool = g_pCore->GetObjectPool();
    // A missing pool is folded into -1 and so is reported as PoolFull, like a creation that
    // failed. The casts wrap: world 65537 becomes 1 and model -1 becomes 65535.
    i32 nId = pPool ? pPool->Create((u16)modelId, (u16)world, x, y, z, (u8)alpha) : -1;
    if (nId < 0)
        return PluginFailMinusOne(PluginError::PoolFull);
    return PluginOkInt32(nId);
}

static PluginError Plugin_DeleteObject(int32_t objectId)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    // The core and its pool can be used without another test, because pObject could not have been
    // found without them. Nothing may use pObject after this call.
    g_pCore->GetObjectPool()->Delete(pObject->GetId());
    return ClearPluginError();
}

static uint8_t Plugin_IsObjectStreamedForPlayer(int32_t objectId, int32_t playerId)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, PluginFailFalse);
    // The viewer is looked up after the object, and a missing one is an error, not just a plain
    // false.
    const CPlayer* pViewer = FindPluginPlayer(playerId);
    if (!pViewer)
        return PluginFailFalse(PluginError::NoSuchEntity);
    const CStreamer* pStreamer = g_pCore->GetStreamer();
    // Without a streamer the answer is false but still a success; the && keeps the null pointer
    // from being used.
    return PluginOkBool(pStreamer && pStreamer->IsObjectStreamedIn(pViewer, pObject->GetId()));
}

static int32_t Plugin_GetObjectModel(int32_t objectId)
{
    // A failure returns 0, so a plugin tells it from a real 0 by the error code and not by the
    // value.
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, PluginFailZero);
    return PluginOkInt32(pObject->GetModel());
}

// The world is a 16-bit field: a plugin's i32 keeps its low bits.
static PluginError Plugin_SetObjectWorld(int32_t objectId, int32_t world)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    pObject->SetWorld((u16)world);
    return ClearPluginError();
}

static int32_t Plugin_GetObjectWorld(int32_t objectId)
{
    // World 0 can be stored by the setter, so a returned 0 alone does not mean that the object is
    // missing.
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, PluginFailZero);
    return PluginOkInt32(pObject->GetWorld());
}

static PluginError Plugin_SetObjectAlpha(int32_t objectId, int32_t alpha, uint32_t duration)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    // Clamped, where CreateObject wraps: an alpha of 300 is stored as 255 here but as 44 there.
    pObject->SetAlpha(ClampToUInt8(alpha), duration);
    return ClearPluginError();
}

static int32_t Plugin_GetObjectAlpha(int32_t objectId)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, PluginFailZero);
    return PluginOkInt32(pObject->GetAlpha());
}

// The bit is a template argument so that an instance has just the parameters its table slot takes,
// with one body serving both bits.
template <u8 byBit>
static PluginError Plugin_SetObjectFlagBit(int32_t objectId, uint8_t toggle)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, SetPluginError);
    // Any non-zero toggle sets the bit, so 2 works like 1.
    pObject->SetFlag(byBit, toggle != 0);
    return ClearPluginError();
}

template <u8 byBit>
static uint8_t Plugin_IsObjectFlagBitSet(int32_t objectId)
{
    PLUGIN_REQUIRE_ENTITY(pObject, GetObjectPool, objectId, PluginFailFalse);
    // The masked value is compared with 0 because it is the bit itself, not 1: flags 0x03 with
    // mask 0x02 give 0x02, which becomes true.
    return PluginOkBool((pObject->GetFlags() & byBit) != 0);
}

void BindObjectPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->CreateObject = &Plugin_CreateObject;
    pFuncs->DeleteObject = &Plugin_DeleteObject;
    pFuncs->IsObjectStreamedForPlayer = &Plugin_IsObjectStreamedForPlayer;
    pFuncs->GetObjectModel = &Plugin_GetObjectModel;
    pFuncs->SetObjectWorld = &Plugin_SetObjectWorld;
    pFuncs->GetObjectWorld = &Plugin_GetObjectWorld;
    pFuncs->SetObjectAlpha = &Plugin_SetObjectAlpha;
    pFuncs->GetObjectAlpha = &Plugin_GetObjectAlpha;
    // A setter and its matching test must be instantiated with the same mask, or a plugin would
    // set one bit and read another.
    pFuncs->SetObjectFlagBit0 = &Plugin_SetObjectFlagBit<OBJECT_FLAG_BIT0>;
    pFuncs->IsObjectFlagBit0Set = &Plugin_IsObjectFlagBitSet<OBJECT_FLAG_BIT0>;
    pFuncs->SetObjectFlagBit1 = &Plugin_SetObjectFlagBit<OBJECT_FLAG_BIT1>;
    pFuncs->IsObjectFlagBit1Set = &Plugin_IsObjectFlagBitSet<OBJECT_FLAG_BIT1>;
}
