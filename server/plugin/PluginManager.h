// CPluginManager: the one object that knows the loaded plugins (g_pPluginManager).
// Only the operations the function table reaches are declared here; the manager's own work (loading,
// records, event dispatch) comes with its implementation.
#pragma once

#include "platform/Types.h"
#include "plugin/DruxPlugin.h"

class CPluginManager
{
public:
    /// Number of loaded plugins; their ids are 0 to count - 1, in load order.
    i32 GetCount() const;
    /// True when 0 <= id < count.
    bool IsValidId(i32 nId) const;
    /// The plugin's info record, null for an invalid id.
    PluginInfo* GetInfo(i32 nId);
    /// Stores the plugin's export table and its size; false (nothing stored) for an invalid id.
    bool SetExports(i32 nId, const void* pExports, u32 nSize);
    /// The export table and, through pnSize, its size; null and 0 for an invalid id or none registered.
    const void* GetExports(i32 nId, u32* pnSize) const;
    /// Raises OnPluginCommand in every plugin, the sender included; always true.
    bool NotifyPluginCommand(u32 dwCommandId, const char* szText);
};
