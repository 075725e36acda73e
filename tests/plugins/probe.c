/* A test plugin for in-process tests: it takes part and hands its records to the test, which fills the
 * callback slots itself. One library loaded several times keeps the records of each load by plugin id. */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#define PROBE_MAX 50

static PluginCallbacks* s_pCallbacks[PROBE_MAX];
static PluginInfo* s_pInfo[PROBE_MAX];
static PluginFuncs* s_pFuncs;

DRUX_PLUGIN_EXPORT PluginCallbacks* ProbeGetCallbacks(int32_t nPluginId)
{
    return nPluginId >= 0 && nPluginId < PROBE_MAX ? s_pCallbacks[nPluginId] : NULL;
}

DRUX_PLUGIN_EXPORT PluginInfo* ProbeGetInfo(int32_t nPluginId)
{
    return nPluginId >= 0 && nPluginId < PROBE_MAX ? s_pInfo[nPluginId] : NULL;
}

DRUX_PLUGIN_EXPORT PluginFuncs* ProbeGetFuncs(void)
{
    return s_pFuncs;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    if (pInfo->pluginId >= 0 && pInfo->pluginId < PROBE_MAX)
    {
        s_pCallbacks[pInfo->pluginId] = pCallbacks;
        s_pInfo[pInfo->pluginId] = pInfo;
    }
    return 1;
}
