// Plugin records and loading: the plugins setting, the libraries, ids, names and export tables.
#include "plugin/PluginManager.h"

#include "plugin/PluginFuncs.h"
#include "util/Log.h"
#include "util/StringUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Turns the plugins setting into loaded libraries and keeps the record of each one. LoadPlugins
// cuts the setting into names; LoadPlugin opens the library, prepares the slot at the current
// count, runs the plugin's init and keeps the slot only if init succeeds and the API version
// matches. The slot number is the plugin's id and indexes all the per-plugin arrays. The count
// alone decides which ids are valid, so lowering it is enough to hide a refused plugin from
// look-ups and events.
CPluginManager* g_pPluginManager = nullptr;

static constexpr const char* PLUGIN_PATH_FORMAT = "plugins/%s.so";

CPluginManager::CPluginManager(FuncTableFillFn pfnFill) : m_nPluginCount(0)
{
    memset(&m_PluginFuncs, 0, sizeof(m_PluginFuncs));
    memset(m_PluginInfo, 0, sizeof(m_PluginInfo));
    memset(m_PluginCallbacks, 0, sizeof(m_PluginCallbacks));
    for (i32 i = 0; i < MAX_PLUGINS; ++i)
    {
        m_pPluginExports[i] = nullptr;
        m_nPluginExportSizes[i] = 0;
        m_hPluginModules[i] = nullptr;
    }
    // Has to come after the memset, which would wipe the pointers. The fill is called without a
    // test, so pfnFill must not be null.
    pfnFill(&m_PluginFuncs);
}

void CPluginManager::LoadPlugins(const char* szPlugins)
{
    if (!szPlugins)
        return;
    char szName[MAX_PLUGIN_NAME_LENGTH + 1];
    u32 nLength = 0;
    for (const char* p = szPlugins;; ++p)
    {
        // The terminator counts as a separator, so the last name is loaded before the loop ends.
        // In "a  b" the first blank loads "a", the second finds nLength at 0 and does nothing, and
        // the terminator loads "b".
        char c = *p;
        if (c != ' ' && c != '\t' && c != '\0')
        {
            // Characters beyond the longest name are dropped: the rest of that word is skipped.
            if (nLength < MAX_PLUGIN_NAME_LENGTH)
                szName[nLength++] = c;
            continue;
        }
        if (nLength > 0)
        {
            szName[nLength] = '\0';
            if (LoadPlugin(szName))
                LogPrintf("Loaded plugin: %s\n", szName);
            else
                LogPrintf("Failed to load plugin: %s\n", szName);
            nLength = 0;
        }
        if (c == '\0')
            break;
    }
}

// The four loader lines go to the console only; the loader's own text follows on a line of its own.
static void PrintLoaderError(const char* szCall, const char* szPath, int nCode, const char* szDetail)
{
    printf("Plugin error >> %s() '%s' failed: Code %d\n", szCall, szPath, nCode);
    if (szDetail && szDetail[0])
        printf("%s\n", szDetail);
}

u32 CPluginManager::LoadPlugin(const char* szName)
{
    if (!szName || m_nPluginCount >= MAX_PLUGINS)
        return 0;
    char szShortName[MAX_PLUGIN_NAME_LENGTH + 1];
    SafeStrCopyFits(szShortName, szName, sizeof(szShortName));
    // The longest path needs 8 characters for "plugins/", 31 for the name, 3 for ".so" and a
    // terminator: 43 of the 63 bytes.
    char szPath[MAX_PLUGIN_NAME_LENGTH + 32];
    SafeSnprintf(szPath, sizeof(szPath), PLUGIN_PATH_FORMAT, szShortName);

    // Cleared so that the code printed on failure cannot be left over from an earlier call; it is
    // 0 when the loader sets none.
    errno = 0;
    LibraryHandle hLibrary = PlatformLoadLibrary(szPath);
    if (!hLibrary)
    {
        // Saved at once, since fetching the error text or printing may change errno.
        int nCode = errno;
        PrintLoaderError("LoadLibrary", szPath, nCode, PlatformLibraryErrorText());
        return 0;
    }
    errno = 0;
    DruxPluginInitFunc pfnInit = reinterpret_cast<DruxPluginInitFunc>(
        PlatformGetProcAddress(hLibrary, DRUX_PLUGIN_INIT_NAME));
    if (!pfnInit)
    {
        int nCode = errno;
        PrintLoaderError("GetProcAddress", szPath, nCode, PlatformLibraryErrorText());
        PlatformFreeLibrary(hLibrary);
        return 0;
    }

    // Taken before the count grows: with 3 plugins loaded the new one gets slot and id 3.
    i32 nSlot = m_nPluginCount;
    PrepareSlot(nSlot, szShortName, hLibrary);
    // Counted before its init runs, so the plugin finds itself and may register its exports.
    ++m_nPluginCount;
    // The plugin receives pointers into this object's own arrays, so it can go on changing its
    // callbacks after init returns.
    u32 nResult = pfnInit(&m_PluginFuncs, &m_PluginCallbacks[nSlot], &m_PluginInfo[nSlot]);
    if (nResult == 0)
    {
        // The count drops before the library is freed, so no event walk reaches the callbacks left
        // in the slot. The next PrepareSlot clears them.
        --m_nPluginCount;
        printf("Plugin error >> " DRUX_PLUGIN_INIT_NAME " in '%s' returned 0.\n", szPath);
        PlatformFreeLibrary(hLibrary);
        return 0;
    }
    const PluginInfo& info = m_PluginInfo[nSlot];
    // Init is expected to write both version numbers, which PrepareSlot left at 0. Both must match
    // exactly, so a plugin with a newer or older minor version is refused too.
    if (info.apiMajorVersion != DRUX_PLUGIN_API_MAJOR || info.apiMinorVersion != DRUX_PLUGIN_API_MINOR)
    {
        printf("Plugin error >> '%s' plugin is for incompatible API version %d.%d (current is %d.%d).\n", szPath,
               info.apiMajorVersion, info.apiMinorVersion, DRUX_PLUGIN_API_MAJOR, DRUX_PLUGIN_API_MINOR);
        --m_nPluginCount;
        PlatformFreeLibrary(hLibrary);
        return 0;
    }
    return nResult;
}

// Resets everything a refused plugin may have left in the slot, then sets the sizes, id and name
// that init can already read.
void CPluginManager::PrepareSlot(i32 nSlot, const char* szName, LibraryHandle hLibrary)
{
    PluginInfo& info = m_PluginInfo[nSlot];
    memset(&info, 0, sizeof(info));
    info.structSize = sizeof(PluginInfo);
    info.pluginId = nSlot;
    SafeStrCopyFits(info.name, szName, sizeof(info.name));

    PluginCallbacks& callbacks = m_PluginCallbacks[nSlot];
    memset(&callbacks, 0, sizeof(callbacks));
    callbacks.structSize = sizeof(PluginCallbacks);

    m_pPluginExports[nSlot] = nullptr;
    m_nPluginExportSizes[nSlot] = 0;
    m_hPluginModules[nSlot] = hLibrary;
}

PluginInfo* CPluginManager::GetInfo(i32 nId)
{
    // Hands out the live record, not a copy, so writes through the pointer change what FindPlugin
    // and the version check see.
    return IsValidId(nId) ? &m_PluginInfo[nId] : nullptr;
}

i32 CPluginManager::FindPlugin(const char* szName) const
{
    if (!szName)
        return -1;
    for (i32 nId = 0; nId < m_nPluginCount; ++nId)
    {
        if (StrCompareNoCaseN(szName, m_PluginInfo[nId].name, sizeof(m_PluginInfo[nId].name)) == 0)
            return nId;
    }
    return -1;
}

bool CPluginManager::SetExports(i32 nId, const void* pExports, u32 nSize)
{
    if (!IsValidId(nId))
        return false;
    // Only the pointer is kept, so the plugin must keep its export table alive. A second call
    // replaces the first.
    m_pPluginExports[nId] = pExports;
    m_nPluginExportSizes[nId] = nSize;
    return true;
}

const void* CPluginManager::GetExports(i32 nId, u32* pnSize) const
{
    if (!IsValidId(nId))
    {
        if (pnSize)
            *pnSize = 0;
        return nullptr;
    }
    if (pnSize)
        *pnSize = m_nPluginExportSizes[nId];
    return m_pPluginExports[nId];
}

void NotifyPluginsOfPoolChange(i32 nPoolType, i32 nId, u8 bDeleted)
{
    // Pool changes that happen while there is no manager are dropped, not queued.
    if (g_pPluginManager)
        g_pPluginManager->NotifyEntityPoolChange(nPoolType, nId, bDeleted);
}
