// Table slots 60 to 64: the key binds. Changes reach clients at the end of the frame; removing every
// bind reaches them at once.
#include "core/functions/PluginFuncTable.h"

#include "core/functions/PluginCoreAccess.h"
#include "world/KeyBinds.h"

static int32_t Plugin_GetKeyBindUnusedSlot()
{
    PLUGIN_REQUIRE_CORE(PluginFailZero);
    return PluginOkInt32(FindUnusedKeyBind());
}

// A bind id that holds no bind reads all zero; the outputs are untouched for an id outside 0 to 49.
static PluginError Plugin_GetKeyBindData(int32_t bindId, uint8_t* canRelease, int32_t* key1, int32_t* key2,
                                         int32_t* key3)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    CKeyBind bind;
    if (!GetKeyBind((u32)bindId, &bind))
        return SetPluginError(PluginError::NoSuchEntity);
    StoreIfGiven(canRelease, (uint8_t)(bind.bCanRelease != 0 ? 1 : 0));
    StoreIfGiven(key1, bind.nKey1);
    StoreIfGiven(key2, bind.nKey2);
    StoreIfGiven(key3, bind.nKey3);
    return ClearPluginError();
}

static PluginError Plugin_RegisterKeyBind(int32_t bindId, uint8_t canRelease, int32_t key1, int32_t key2,
                                          int32_t key3)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!SetKeyBind((u32)bindId, canRelease != 0 ? 1 : 0, key1, key2, key3))
        return SetPluginError(PluginError::ArgumentOutOfRange);
    return ClearPluginError();
}

// Removing a bind id that holds no bind succeeds.
static PluginError Plugin_RemoveKeyBind(int32_t bindId)
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    if (!SetKeyBind((u32)bindId, 0, 0, 0, 0))
        return SetPluginError(PluginError::NoSuchEntity);
    return ClearPluginError();
}

static PluginError Plugin_RemoveAllKeyBinds()
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    ClearAllKeyBinds();
    return ClearPluginError();
}

void BindKeyBindPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->GetKeyBindUnusedSlot = &Plugin_GetKeyBindUnusedSlot;
    pFuncs->GetKeyBindData = &Plugin_GetKeyBindData;
    pFuncs->RegisterKeyBind = &Plugin_RegisterKeyBind;
    pFuncs->RemoveKeyBind = &Plugin_RemoveKeyBind;
    pFuncs->RemoveAllKeyBinds = &Plugin_RemoveAllKeyBinds;
}
