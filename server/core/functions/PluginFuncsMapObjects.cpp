// Table slots 51 to 53: the game map's own objects that every client hides.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "world/Streamer.h"

// Only the low 16 bits of each number name the entry, so larger numbers meet smaller ones.
#define PLUGIN_MAP_OBJECT(Name, Operation)                                                         \
    static PluginError Plugin_##Name(int32_t first, int32_t second, int32_t third, int32_t fourth) \
    {                                                                                              \
        PLUGIN_REQUIRE_CORE(SetPluginError);                                                       \
        if (CStreamer* pStreamer = g_pCore->GetStreamer())                                         \
            pStreamer->Operation((u16)first, (u16)second, (u16)third, (u16)fourth);                \
        return ClearPluginError();                                                                 \
    }
// Each of these two lines expands to a whole function, and the two differ only in the streamer
// method they call. The cut to 16 bits turns 65537 into 1 and -1 into 65535, the same way for
// both, so an entry can be shown again with the numbers that hid it.
PLUGIN_MAP_OBJECT(HideMapObject, AddHiddenMapObject)
PLUGIN_MAP_OBJECT(ShowMapObject, RemoveHiddenMapObject)
#undef PLUGIN_MAP_OBJECT

static PluginError Plugin_ShowAllMapObjects()
{
    PLUGIN_REQUIRE_CORE(SetPluginError);
    // Without a streamer nothing is cleared and the call still succeeds; only a missing server
    // object is reported as an error.
    if (CStreamer* pStreamer = g_pCore->GetStreamer())
        pStreamer->ClearHiddenMapObjects();
    return ClearPluginError();
}

// The first two functions exist only through the macro above, so a search for their full names
// finds no definition.
void BindMapObjectPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->HideMapObject = &Plugin_HideMapObject;
    pFuncs->ShowMapObject = &Plugin_ShowMapObject;
    pFuncs->ShowAllMapObjects = &Plugin_ShowAllMapObjects;
}
