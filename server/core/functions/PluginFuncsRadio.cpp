// Table slots 68 and 69: the radio streams.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/RadioStreamPool.h"

// The id is tested before the texts.
static PluginError Plugin_AddRadioStream(int32_t radioId, const char* name, const char* url, uint8_t isListed)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // IsValidId is static, so the id can be judged before the pool is fetched; a bad id is
    // reported as such even when there is no pool.
    if (!CRadioStreamPool::IsValidId(radioId))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    if (!name || !url)
        return SetPluginError(PluginError::NullArgument);
    CRadioStreamPool* pPool = g_pCore->GetRadioStreamPool();
    if (!pPool)
        return SetPluginError(PluginError::RequestDenied);
    // Any nonzero flag is passed on as 1, so 2 and 255 both mean listed.
    pPool->SetStream(radioId, name, url, isListed != 0 ? 1 : 0);
    return ClearPluginError();
}

static PluginError Plugin_RemoveRadioStream(int32_t radioId)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    CRadioStreamPool* pPool = g_pCore->GetRadioStreamPool();
    // A null pool, and an id RemoveStream refuses, both give NoSuchEntity. The null test must stay
    // first, as it guards the call.
    if (!pPool || !pPool->RemoveStream(radioId))
        return SetPluginError(PluginError::NoSuchEntity);
    return ClearPluginError();
}

void BindRadioPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->AddRadioStream = &Plugin_AddRadioStream;
    pFuncs->RemoveRadioStream = &Plugin_RemoveRadioStream;
}
