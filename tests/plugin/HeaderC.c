/* The public header as a C plugin sees it. Its layout is reported to the C++ test, which checks that both
 * languages agree. */
#include "plugin/DruxPlugin.h"

#include "HeaderC.h"

/* Pins the plugin records as a C compiler lays them out: the asserts stop the build when a size or
   enum value moves, and the function hands the sizes, end offsets and counts to a caller, so that
   C++ code can compare them at run time. */
_Static_assert(sizeof(PluginInfo) == 48, "PluginInfo in C");
_Static_assert(sizeof(ServerSettings) == 144, "ServerSettings in C");
_Static_assert(sizeof(PluginCallbacks) == 360, "PluginCallbacks in C on x86-64");
/* The slots follow one leading pointer width: 8 + 276 * 8 = 2216, just as 8 + 44 * 8 = 360 for the
   callbacks. */
_Static_assert(sizeof(PluginFuncs) == 2216, "PluginFuncs in C on x86-64");
_Static_assert(sizeof(PluginError) == 4 && PluginError_RequestDenied == 8, "PluginError in C");
_Static_assert(EntityPoolType_Vehicle == 1 && EntityPoolType_Checkpoint == 8, "EntityPoolType in C");

void GetPluginLayoutC(PluginLayout* pLayout)
{
    pLayout->nInfoSize = sizeof(PluginInfo);
    pLayout->nSettingsSize = sizeof(ServerSettings);
    pLayout->nCallbacksSize = sizeof(PluginCallbacks);
    pLayout->nFuncsSize = sizeof(PluginFuncs);
    pLayout->nFirstFuncOffset = offsetof(PluginFuncs, GetServerVersion);
    pLayout->nLastFuncOffset = offsetof(PluginFuncs, IsObjectFlagBit1Set);
    pLayout->nFirstCallbackOffset = offsetof(PluginCallbacks, OnServerInitialise);
    pLayout->nLastCallbackOffset = offsetof(PluginCallbacks, OnServerPerformanceReport);
    pLayout->nFuncCount = DRUX_PLUGIN_FUNC_COUNT;
    pLayout->nCallbackCount = DRUX_PLUGIN_CALLBACK_COUNT;
}
