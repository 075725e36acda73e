// Table slots of the server object itself: the server's own notice path (12) and the shutdown request (22).
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"
#include "core/Globals.h"
#include "plugin/PluginResult.h"
#include "plugin/PluginText.h"

// Also the notice path of the server itself: message 203 to one player, or to every player for -1.
static void SendClientMessageText(CPlayer* pPlayer, i32 nColour, const char* szText)
{
    g_pCore->SendClientMessage(pPlayer, (u32)nColour, szText);
}

static PluginError Plugin_SendClientMessage(int32_t playerId, uint32_t colour, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PluginError eResult = SendPluginPlayerText(playerId, (i32)colour, SendClientMessageText, format, args);
    va_end(args);
    return eResult;
}

static PluginError Plugin_ShutdownServer(void)
{
    g_bQuitRequested.store(1);
    return ClearPluginError();
}

void BindServerControlPluginFuncs(PluginFuncs* pFuncs)
{
    pFuncs->SendClientMessage = &Plugin_SendClientMessage;
    pFuncs->ShutdownServer = &Plugin_ShutdownServer;
}
