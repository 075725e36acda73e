// The function table: every slot bound in table order. A slot whose function is not built yet is bound to
// a stub of the slot's own signature that changes nothing, reports RequestDenied and returns the slot's
// failure value.
#pragma once

#include "platform/Types.h"
#include "plugin/DruxPlugin.h"

/// Stores the table's size and all 276 pointers. Called once, on the plugin manager's own table.
void FillPluginFuncs(PluginFuncs* pFuncs);

/// A filled table of its own, built on the first call and never changed afterwards.
const PluginFuncs* GetFilledPluginFuncs();

/// A table in which every slot is its stub: what each slot falls back to before its function is built.
const PluginFuncs* GetPluginStubFuncs();

typedef u64 (*MicrosecondSourceFn)();
/// Replaces the monotonic microsecond clock that GetServerTime reads (tests); null restores it.
void SetServerTimeSource(MicrosecondSourceFn pfnSource);

// Each group of built functions binds its own slots over the stubs.
/// Slots 0, 2 to 10, 12 and 22: version, plugins, commands, time, log, last error, notices, shutdown.
void BindServerPluginFuncs(PluginFuncs* pFuncs);
/// Slots 74 to 85 and 87 to 89: administrator flag, addresses, unique ids, kicks, bans, names, keys.
void BindPlayerPluginFuncs(PluginFuncs* pFuncs);
/// Slots 1, 14 to 21 and 23 to 48: settings record, texts, player limit, password, options, world state.
void BindSettingsPluginFuncs(PluginFuncs* pFuncs);
/// Slots 11, 13, 49, 50 and 70 to 73: client data, game messages, explosions, sounds, spawn classes.
void BindWorldPluginFuncs(PluginFuncs* pFuncs);
