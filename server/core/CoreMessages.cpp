// CCore's text and data messages to players, and the connect, disconnect and death notices.
#include "Core.h"

#include "core/Globals.h"
#include "plugin/TableLog.h"
#include "messages/NoticeText.h"
#include "messages/ServerMessages.h"
#include "plugin/DruxPlugin.h"
#include "util/Log.h"
#include "world/Player.h"

#include <cstdarg>

namespace
{
constexpr u32 NOTICE_SIZE = 256;
}

// Turns a null player into SEND_TO_ALL, so one sender serves both a single player and everyone.
// The senders of world settings rely on it too.
i32 SlotOrAll(const CPlayer* pPlayer)
{
    return pPlayer ? (i32)pPlayer->GetSlot() : SEND_TO_ALL;
}

void CCore::SendClientMessage(CPlayer* pPlayer, u32 dwColour, const char* szText)
{
    // The same message writer serves both text kinds: the number beside the text is a colour here
    // and a display type in SendGameMessage.
    SendValueTextMessage(ServerMsg::ID_CLIENT_MESSAGE, dwColour, szText, SlotOrAll(pPlayer));
}

void CCore::SendGameMessage(CPlayer* pPlayer, i32 nType, const char* szText)
{
    SendValueTextMessage(ServerMsg::ID_GAME_MESSAGE, (u32)nType, szText, SlotOrAll(pPlayer));
}

bool CCore::SendClientData(CPlayer* pPlayer, const void* pData, u32 nSize)
{
    return SendDataMessage(ServerMsg::ID_SERVER_DATA, pData, nSize, SlotOrAll(pPlayer));
}

// The log lines and notices go through the function table like a plugin's, so they are formatted
// and cut the same way and set its last error; straight to the senders while no table exists.
void CCore::SendNoticeToAll(const char* szFormat, ...)
{
    char szNotice[NOTICE_SIZE];
    va_list args;
    va_start(args, szFormat);
    SafeVsnprintf(szNotice, sizeof(szNotice), szFormat, args);
    va_end(args);
    // The text is already formatted, so it travels as an argument of "%s". Passed as the format
    // itself, a percent sign in a player's name would be read as a conversion.
    if (g_PluginFuncs && g_PluginFuncs->SendClientMessage)
        g_PluginFuncs->SendClientMessage(-1, SERVER_NOTICE_COLOUR, "%s", szNotice);
    else
        SendClientMessage(nullptr, SERVER_NOTICE_COLOUR, szNotice);
}

void CCore::SendConnectMessage(CPlayer* pPlayer)
{
    if (!pPlayer)
        return;
    // The log line is written whatever the settings are; m_bJoinMessages, which is option 15,
    // governs only the notice to players.
    TableLogMessage("Player '%s' ID %d connected.", pPlayer->GetName(), (int)pPlayer->GetSlot());
    if (m_bJoinMessages)
        SendNoticeToAll("*> %s connected. <*", pPlayer->GetName());
}

void CCore::SendDisconnectMessage(CPlayer* pPlayer, u8 byReason)
{
    if (!pPlayer)
        return;
    // The suffix brings its own leading space and brackets, so a reason without a text leaves no
    // gap before the full stop.
    const char* szSuffix = GetDisconnectSuffix(byReason);
    TableLogMessage("Player '%s' ID %d disconnected%s.", pPlayer->GetName(), (int)pPlayer->GetSlot(), szSuffix);
    if (m_bJoinMessages)
        SendNoticeToAll("*> %s disconnected%s. <*", pPlayer->GetName(), szSuffix);
}

void CCore::SendDeathMessage(CPlayer* pVictim, CPlayer* pKiller, i32 nReason, i32 nBodyPart)
{
    if (!pVictim || !m_bDeathMessages)
        return;
    DeathNoticePlayer victim = {pVictim->GetColour(), pVictim->GetName()};
    // Without a killer this entry holds only placeholders. The formatter is then given a null
    // pointer, which is how it learns that nobody is to be named.
    DeathNoticePlayer killer = {pKiller ? pKiller->GetColour() : 0, pKiller ? pKiller->GetName() : ""};
    char szNotice[NOTICE_SIZE];
    FormatDeathNotice(szNotice, sizeof(szNotice), victim, pKiller ? &killer : nullptr, nReason, nBodyPart);
    SendNoticeToAll("%s", szNotice);
}
