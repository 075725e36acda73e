// The function table: every slot bound in table order. A slot whose function is not built yet is bound to
// a stub of the slot's own signature that changes nothing, reports RequestDenied and returns the slot's
// failure value.
#pragma once

#include "platform/Types.h"
#include "plugin/DruxPlugin.h"

/// Stores the table's size and all 276 pointers: the stubs, then the slots this layer builds (those
/// that reach only the plugin manager). Called by the plugin manager on its own table; the server
/// binds the slots that need it over them (core/functions/PluginFuncTable.h).
void FillPluginLayerFuncs(PluginFuncs* pFuncs);

/// A table in which every slot is its stub: what each slot falls back to before its function is built.
const PluginFuncs* GetPluginStubFuncs();

typedef u64 (*MicrosecondSourceFn)();
/// Replaces the monotonic microsecond clock that GetServerTime reads (tests); null restores it.
void SetServerTimeSource(MicrosecondSourceFn pfnSource);

/// Slots 0 and 2 to 10: version, plugins, commands, time, log, last error.
void BindServerPluginFuncs(PluginFuncs* pFuncs);
