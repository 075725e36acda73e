// Table slots that reach neither the server object nor a pool, so plugins may call them from their init:
// 0 and 2 to 10.
#include "plugin/PluginFuncs.h"

#include "platform/Clock.h"
#include "plugin/PluginManager.h"
#include "plugin/PluginResult.h"
#include "plugin/PluginText.h"
#include "util/Log.h"

#include <cstring>
#include <string>

static constexpr i32 SERVER_VERSION = 67000;

/// The manager before main creates it (and in tests without one) holds no plugins.
static CPluginManager* GetManagerWithPlugin(i32 nPluginId)
{
    CPluginManager* pManager = g_pPluginManager;
    return pManager && pManager->IsValidId(nPluginId) ? pManager : nullptr;
}

static i32 Plugin_GetServerVersion(void)
{
    return PluginOkInt32(SERVER_VERSION);
}

static PluginError Plugin_SetPluginExports(int32_t pluginId, const void* exports, uint32_t size)
{
    CPluginManager* pManager = GetManagerWithPlugin(pluginId);
    if (!pManager || !pManager->SetExports(pluginId, exports, size))
        return SetPluginError(PluginError::NoSuchEntity);
    return ClearPluginError();
}

static int32_t Plugin_GetPluginCount(void)
{
    return PluginOkInt32(g_pPluginManager ? g_pPluginManager->GetCount() : 0);
}

static PluginError Plugin_GetPluginInfo(int32_t pluginId, PluginInfo* info)
{
    if (!info)
        return SetPluginError(PluginError::NullArgument);
    CPluginManager* pManager = GetManagerWithPlugin(pluginId);
    const PluginInfo* pSource = pManager ? pManager->GetInfo(pluginId) : nullptr;
    if (!pSource)
        return SetPluginError(PluginError::NoSuchEntity);
    // A caller built against a shorter record receives just its prefix. The caller may pass the very
    // record it was given at init, so source and destination can be the same.
    u32 nCount = info->structSize < sizeof(PluginInfo) ? info->structSize : static_cast<u32>(sizeof(PluginInfo));
    memmove(info, pSource, nCount);
    return ClearPluginError();
}

static int32_t Plugin_FindPlugin(const char* name)
{
    return PluginOkInt32(g_pPluginManager ? g_pPluginManager->FindPlugin(name) : -1);
}

static const void* Plugin_GetPluginExports(int32_t pluginId, uint32_t* size)
{
    if (!size)
        return PluginFailNull(PluginError::NullArgument);
    CPluginManager* pManager = GetManagerWithPlugin(pluginId);
    if (!pManager)
    {
        *size = 0;
        return PluginFailNull(PluginError::NoSuchEntity);
    }
    const void* pExports = pManager->GetExports(pluginId, size);
    ClearPluginError();
    return pExports;
}

static PluginError Plugin_SendPluginCommand(uint32_t commandId, const char* format, ...)
{
    if (!format)
        return SetPluginError(PluginError::NullArgument);
    va_list args;
    va_start(args, format);
    PluginError eResult = FormatPluginText(format, args);
    va_end(args);
    // The handlers may format through the shared buffer themselves; each of them gets the same text.
    std::string strCommand(g_PluginFormatBuffer);
    if (g_pPluginManager)
        g_pPluginManager->NotifyPluginCommand(commandId, strCommand.c_str());
    return SetPluginError(eResult);
}

// Monotonic, so setting the wall clock back can neither stop nor reverse it.
static MicrosecondSourceFn s_pfnServerTimeSource = PlatformGetMicroseconds;

void SetServerTimeSource(MicrosecondSourceFn pfnSource)
{
    s_pfnServerTimeSource = pfnSource ? pfnSource : PlatformGetMicroseconds;
}

static uint64_t Plugin_GetServerTime(void)
{
    ClearPluginError();
    return s_pfnServerTimeSource() / 1000;
}

static PluginError Plugin_LogMessage(const char* format, ...)
{
    if (!format)
        return SetPluginError(PluginError::NullArgument);
    va_list args;
    va_start(args, format);
    PluginError eResult = FormatPluginText(format, args);
    va_end(args);
    LogPrintf("%s", g_PluginFormatBuffer);
    return SetPluginError(eResult);
}

static uint32_t Plugin_GetLastPluginError(void)
{
    return g_PluginLastError;
}

void BindServerPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->GetServerVersion = &Plugin_GetServerVersion;
    pFuncs->SetPluginExports = &Plugin_SetPluginExports;
    pFuncs->GetPluginCount = &Plugin_GetPluginCount;
    pFuncs->GetPluginInfo = &Plugin_GetPluginInfo;
    pFuncs->FindPlugin = &Plugin_FindPlugin;
    pFuncs->GetPluginExports = &Plugin_GetPluginExports;
    pFuncs->SendPluginCommand = &Plugin_SendPluginCommand;
    pFuncs->GetServerTime = &Plugin_GetServerTime;
    pFuncs->LogMessage = &Plugin_LogMessage;
    pFuncs->GetLastPluginError = &Plugin_GetLastPluginError;
}
