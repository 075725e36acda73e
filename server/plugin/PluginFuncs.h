// The function table: every slot bound in table order. A slot whose function is not built yet is bound to
// a stub of the slot's own signature that changes nothing, reports RequestDenied and returns the slot's
// failure value.
#pragma once

#include "plugin/DruxPlugin.h"

/// Stores the table's size and all 276 pointers. Called once, on the plugin manager's own table.
void FillPluginFuncs(PluginFuncs* pFuncs);

/// The filled table, built on the first call and never changed afterwards (the plugin manager's
/// constructor copies it into its member).
const PluginFuncs* GetFilledPluginFuncs();

/// A table in which every slot is its stub: what each slot falls back to before its function is built.
const PluginFuncs* GetPluginStubFuncs();

// Each group of built functions binds its own slots over the stubs.
/// Slots 0, 2 to 10, 12 and 22: version, plugins, commands, time, log, last error, notices, shutdown.
void BindServerPluginFuncs(PluginFuncs* pFuncs);
/// Slots 74 to 85 and 87 to 89: administrator flag, addresses, unique ids, kicks, bans, names, keys.
void BindPlayerPluginFuncs(PluginFuncs* pFuncs);
/// Slots 1, 11, 13 to 21, 23 to 50 and 70 to 73: settings, messages, world state, effects, spawn classes.
void BindSettingsPluginFuncs(PluginFuncs* pFuncs);
