// CPluginManager: the one object that knows the loaded plugins (g_pPluginManager).
#pragma once

#include "platform/DynamicLibrary.h"
#include "platform/Types.h"
#include "plugin/DruxPlugin.h"
#include "plugin/PluginEntityRef.h"
#include "plugin/PluginFuncs.h"

struct PluginEventRule;

/// At most this many plugins load; their ids are 0 to MAX_PLUGINS - 1.
constexpr i32 MAX_PLUGINS = 50;
/// The longest plugin name; longer names listed in the plugins setting are cut.
constexpr u32 MAX_PLUGIN_NAME_LENGTH = 31;

/// Created first by main and never destroyed; no plugin is ever unloaded. Main thread only.
/// It owns the function table, and per plugin slot the info record, the callback table, the export
/// table the plugin registered and the library handle.
class CPluginManager
{
public:
    /// Fills a whole table of 276 slots (its size word included).
    typedef void (*FuncTableFillFn)(PluginFuncs* pFuncs);
    /// No plugins; the function table is filled by pfnFill, once. The server hands in the fill that
    /// binds the slots needing it, which live above this layer; the default binds this layer's own.
    explicit CPluginManager(FuncTableFillFn pfnFill = FillPluginLayerFuncs);
    CPluginManager(const CPluginManager&) = delete;
    CPluginManager& operator=(const CPluginManager&) = delete;

    /// The one function table, shared by every plugin and by the server's own calls.
    PluginFuncs* GetFuncs() { return &m_PluginFuncs; }

    /// Loads every name of the plugins setting (blanks and tabs between names) in order, and logs
    /// "Loaded plugin: NAME" or "Failed to load plugin: NAME" for each. Called once, while CCore is built.
    void LoadPlugins(const char* szPlugins);
    /// Loads plugins/NAME.so and runs its init export. Non-zero when the plugin was loaded and kept; a
    /// refused plugin's library is freed and the reason printed to the console.
    u32 LoadPlugin(const char* szName);

    /// Number of loaded plugins; their ids are 0 to count - 1, in load order.
    i32 GetCount() const { return m_nPluginCount; }
    /// True when 0 <= id < count.
    bool IsValidId(i32 nId) const { return nId >= 0 && nId < m_nPluginCount; }
    /// The plugin's info record, null for an invalid id.
    PluginInfo* GetInfo(i32 nId);
    /// The id of the first plugin, in load order, whose name equals szName without regard to case; -1 when
    /// there is none or szName is null.
    i32 FindPlugin(const char* szName) const;
    /// Stores the plugin's export table and its size; false (nothing stored) for an invalid id.
    bool SetExports(i32 nId, const void* pExports, u32 nSize);
    /// The export table and, through pnSize, its size; null and 0 for an invalid id or none registered.
    const void* GetExports(i32 nId, u32* pnSize) const;

    // The events, one per callback slot: Notify<Event> raises On<Event> in every plugin, in load order,
    // holding the entities alive while plugin code runs (see PluginEventList.h for each one's rule).
    // Entities are passed as their objects (any IRefCounter class with GetPoolId) or nullptr for none.
    // A bool result is the plugins' combined answer: false when any of them returned 0, true with none.
    // Every operation is reentrant: a plugin may raise further events from inside a callback.
#define PLUGIN_EVENT(result, name, rule, params, first, second, hook, args) result Notify##name params;
#include "plugin/PluginEventList.h"
#undef PLUGIN_EVENT

private:
    /// The one walk over the plugins behind every event: locks the entities as the rule says, calls the
    /// slot of each plugin that handles the event through fnCall, runs fnAfterCall after each call, stops
    /// as the rule says and combines the answers.
    template <class TSlot, class TCall, class THook>
    bool Dispatch(const PluginEventRule& rule, TSlot PluginCallbacks::*pSlot, CPluginEntityRef first,
                  CPluginEntityRef second, TCall&& fnCall, THook&& fnAfterCall);

    void PrepareSlot(i32 nSlot, const char* szName, LibraryHandle hLibrary);

    i32 m_nPluginCount;
    PluginFuncs m_PluginFuncs;
    PluginInfo m_PluginInfo[MAX_PLUGINS];
    PluginCallbacks m_PluginCallbacks[MAX_PLUGINS];
    const void* m_pPluginExports[MAX_PLUGINS];
    u32 m_nPluginExportSizes[MAX_PLUGINS];
    LibraryHandle m_hPluginModules[MAX_PLUGINS];
};

/// Routes a pool's create and delete notices to the plugins (an EntityPoolNoticeFn for the pools).
void NotifyPluginsOfPoolChange(i32 nPoolType, i32 nId, u8 bDeleted);

/// The process's manager: created first by main, never deleted; null in tests without one.
extern CPluginManager* g_pPluginManager;
