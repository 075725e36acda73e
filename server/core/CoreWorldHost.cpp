#include "core/CoreWorldHost.h"

#include "core/Core.h"
#include "plugin/PluginManager.h"
#include "world/Player.h"

CConnectionId CCoreWorldHost::GetConnectionId(i32 nSlot) const
{
    return GetSlotConnectionId(nSlot);
}

u32 CCoreWorldHost::GetTickCount() const
{
    return m_Core.GetTickCount();
}

bool CCoreWorldHost::GetDefaultChatFlag() const
{
    return m_Core.GetDefaultChatFlag() != 0;
}

void CCoreWorldHost::SendJoinAccepted(CPlayer* pPlayer)
{
    m_Core.SendJoinAccepted(pPlayer);
}

void CCoreWorldHost::SendWorldState(CPlayer* pPlayer)
{
    m_Core.SendWorldSettings(pPlayer);
    m_Core.SendWorldTime(pPlayer);
    m_Core.SendFadeSettings(pPlayer);
    m_Core.SendServerTick(pPlayer);
}

void CCoreWorldHost::AnnounceConnect(CPlayer* pPlayer)
{
    m_Core.SendConnectMessage(pPlayer);
}

void CCoreWorldHost::AnnounceDisconnect(CPlayer* pPlayer, u8 byReason)
{
    m_Core.SendDisconnectMessage(pPlayer, byReason);
}

void CCoreWorldHost::KickPlayer(i32 nSlot, bool bSilent)
{
    m_Core.KickPlayer(nSlot, bSilent);
}

void CCoreWorldHost::NotifyPlayerConnect(CPlayer* pPlayer)
{
    if (g_pPluginManager)
        g_pPluginManager->NotifyPlayerConnect(pPlayer);
}

void CCoreWorldHost::NotifyPlayerDisconnect(CPlayer* pPlayer, u8 byReason)
{
    if (g_pPluginManager)
        g_pPluginManager->NotifyPlayerDisconnect(pPlayer, byReason);
}

void CCoreWorldHost::NotifyPlayerNameChange(CPlayer* pPlayer, const char* szOldName, const char* szNewName)
{
    if (g_pPluginManager)
        g_pPluginManager->NotifyPlayerNameChange(pPlayer, szOldName, szNewName);
}

// The world names the tables' pool types without the plugin header; they are the plugins' numbers.
static_assert((i32)WORLD_POOL_RADIO_STREAM == (i32)EntityPoolType::RadioStream, "radio stream pool type");
static_assert((i32)WORLD_POOL_MARKER == (i32)EntityPoolType::Marker, "marker pool type");

void CCoreWorldHost::NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted)
{
    NotifyPluginsOfPoolChange(nPoolType, nId, bDeleted);
}

void CCoreWorldHost::NotifyPlayerKeyBindDown(CPlayer* pPlayer, i32 nBindId)
{
    if (g_pPluginManager)
        g_pPluginManager->NotifyPlayerKeyBindDown(pPlayer, nBindId);
}

void CCoreWorldHost::NotifyPlayerKeyBindUp(CPlayer* pPlayer, i32 nBindId)
{
    if (g_pPluginManager)
        g_pPluginManager->NotifyPlayerKeyBindUp(pPlayer, nBindId);
}
