#include "plugin/PluginFuncs.h"

#include "plugin/PluginResult.h"

#include <cstring>

// One stub per slot, with the slot's own signature, so a caller's arguments are read as it passed them.
#define PLUGIN_SLOT(ret, name, args, fail) \
    static ret PluginStub_##name args { return static_cast<ret>(fail(PluginError::RequestDenied)); }
#include "plugin/PluginFuncList.h"
#undef PLUGIN_SLOT

static void FillWithStubs(PluginFuncs* pFuncs)
{
    memset(pFuncs, 0, sizeof(*pFuncs));
    pFuncs->structSize = sizeof(PluginFuncs);
#define PLUGIN_SLOT(ret, name, args, fail) pFuncs->name = &PluginStub_##name;
#include "plugin/PluginFuncList.h"
#undef PLUGIN_SLOT
}

void FillPluginLayerFuncs(PluginFuncs* pFuncs)
{
    FillWithStubs(pFuncs);
    BindServerPluginFuncs(pFuncs);
}

const PluginFuncs* GetPluginStubFuncs()
{
    static PluginFuncs s_Stubs;
    static const bool s_bFilled = [] {
        FillWithStubs(&s_Stubs);
        return true;
    }();
    (void)s_bFilled;
    return &s_Stubs;
}

// Every slot lies where the interface puts it.
#define PLUGIN_SLOT(ret, name, args, fail)                                                    \
    static_assert(offsetof(PluginFuncs, name) == sizeof(void*) * (PluginFuncIndex_##name + 1), \
                  "slot " #name " is out of place");
#include "plugin/PluginFuncList.h"
#undef PLUGIN_SLOT
