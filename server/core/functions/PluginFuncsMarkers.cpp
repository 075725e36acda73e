// Table slots 65 to 67: the map markers.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/MapMarkers.h"

// Index -1 takes the lowest free index; a marker already at the index is replaced.
static int32_t Plugin_CreateMarker(int32_t index, int32_t world, float x, float y, float z, int32_t scale,
                                   uint32_t colour, int32_t sprite)
{
    // Failure must come back as -1 here, since the result is an index and 0 counts as a success
    // below.
    PLUGIN_REQUIRE_CORE(PluginFailMinusOne);
    i32 nIndex = AddMarker(g_pCore->GetWorld(), index, world, CVector(x, y, z), scale, colour, sprite);
    // A negative result, whatever made AddMarker refuse, reaches the plugin as PoolFull.
    if (nIndex < 0)
        return PluginFailMinusOne(PluginError::PoolFull);
    return PluginOkInt32(nIndex);
}

static PluginError Plugin_DeleteMarker(int32_t index)
{
    // The function returns the error code itself, so SetPluginError serves directly as the early
    // return.
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!RemoveMarker(g_pCore->GetWorld(), index))
        return SetPluginError(PluginError::NoSuchEntity);
    return ClearPluginError();
}

// The outputs are untouched when there is no marker at the index.
static PluginError Plugin_GetMarkerInfo(int32_t index, int32_t* world, float* x, float* y, float* z,
                                        int32_t* scale, uint32_t* colour, int32_t* sprite)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // The cast makes -1 arrive as 4294967295: it does not ask for a free index, as it does in
    // CreateMarker.
    const CMarker* pMarker = GetMarker((u32)index);
    if (!pMarker)
        return SetPluginError(PluginError::NoSuchEntity);
    // Stores belong below the null test, or a miss would no longer leave the caller's values
    // alone.
    StoreIfGiven(world, pMarker->nWorld);
    StoreIfGiven(scale, pMarker->nScale);
    StoreIfGiven(colour, pMarker->dwColour);
    StoreIfGiven(sprite, pMarker->nSprite);
    // Writes the position and supplies the success return as well, so it has to come last.
    return PluginOkVector3Out(pMarker->vecPosition.x, pMarker->vecPosition.y, pMarker->vecPosition.z, x, y, z);
}

void BindMarkerPluginFuncs(PluginFuncs* pFuncs)
{
    // Assigning a function whose signature differs from the table's field does not compile, so a
    // parameter changed here must change in the table too.
    pFuncs->CreateMarker = &Plugin_CreateMarker;
    pFuncs->DeleteMarker = &Plugin_DeleteMarker;
    pFuncs->GetMarkerInfo = &Plugin_GetMarkerInfo;
}
