/*
 * Carries the world's calls out to the rest of the server. Questions and messages go to the core
 * behind m_Core, events go to the global plugin manager, and ping and address come from the global
 * network object. Events that return nothing are dropped when there is no manager; those that
 * return bool ask for permission, and a missing manager counts as consent. The globals are read
 * again at each call, so nothing here has to be told when one of them changes.
 */
#include "core/CoreWorldHost.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "plugin/PluginManager.h"
#include "network/Network.h"
#include "plugin/TableLog.h"
#include "world/Object.h"
#include "world/Pickup.h"
#include "world/Player.h"
#include "world/Vehicle.h"
#include "world/VehiclePool.h"

#include <utility>

// The plugin manager of the moment hears the event; tests without one hear nothing.
template <typename Result, typename... Params, typename... Args>
static void RaiseForPlugins(Result (CPluginManager::*pfnNotify)(Params...), Args&&... args)
{
    // The pointer is tested at each event and never kept. Whatever the member returns is
    // discarded, so a bool question must not go through here; those methods call the manager
    // themselves. Params and Args are deduced apart, which lets an argument convert to the type
    // the member declares.
    if (g_pPluginManager)
        (g_pPluginManager->*pfnNotify)(std::forward<Args>(args)...);
}

// The id comes from the same free function that FormatConnectionAddress uses; the core is not
// asked.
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
    // The core's flag is compared with 0, so any non-zero value counts as true.
    return m_Core.GetDefaultChatFlag() != 0;
}

void CCoreWorldHost::SendJoinAccepted(CPlayer* pPlayer)
{
    m_Core.SendJoinAccepted(pPlayer);
}

void CCoreWorldHost::SendWorldState(CPlayer* pPlayer)
{
    // One call from the world becomes four messages to this player, with the settings first and
    // the server tick last.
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
    RaiseForPlugins(&CPluginManager::NotifyPlayerConnect, pPlayer);
}

void CCoreWorldHost::NotifyPlayerDisconnect(CPlayer* pPlayer, u8 byReason)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerDisconnect, pPlayer, byReason);
}

// The old name comes before the new one. Both have the same type, so swapping them would still
// compile and plugins would see the change backwards.
void CCoreWorldHost::NotifyPlayerNameChange(CPlayer* pPlayer, const char* szOldName, const char* szNewName)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerNameChange, pPlayer, szOldName, szNewName);
}

// The world names the tables' pool types without the plugin header; they are the plugins' numbers.
static_assert((i32)WORLD_POOL_RADIO_STREAM == (i32)EntityPoolType::RadioStream, "radio stream pool type");
static_assert((i32)WORLD_POOL_MARKER == (i32)EntityPoolType::Marker, "marker pool type");
static_assert((i32)WORLD_POOL_VEHICLES == (i32)EntityPoolType::Vehicle, "vehicle pool type");
static_assert((i32)WORLD_POOL_OBJECTS == (i32)EntityPoolType::Object, "object pool type");
static_assert((i32)WORLD_POOL_PICKUPS == (i32)EntityPoolType::Pickup, "pickup pool type");
static_assert((i32)WORLD_POOL_CHECKPOINTS == (i32)EntityPoolType::Checkpoint, "checkpoint pool type");

void CCoreWorldHost::NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted)
{
    // The pool number is passed on without translation, which is right only while the assertions
    // above hold. A new pool type needs its own assertion there, or a renumbering on one side
    // would report the wrong pool without stopping the build.
    NotifyPluginsOfPoolChange(nPoolType, nId, bDeleted);
}

void CCoreWorldHost::NotifyPlayerKeyBindDown(CPlayer* pPlayer, i32 nBindId)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerKeyBindDown, pPlayer, nBindId);
}

void CCoreWorldHost::NotifyPlayerKeyBindUp(CPlayer* pPlayer, i32 nBindId)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerKeyBindUp, pPlayer, nBindId);
}

void CCoreWorldHost::NotifyPlayerRequestClass(CPlayer* pPlayer, i32 nClass)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerRequestClass, pPlayer, nClass);
}

bool CCoreWorldHost::NotifyPlayerRequestSpawn(CPlayer* pPlayer)
{
    // Without a manager the left side is already true, so the null pointer is never followed and
    // the spawn is allowed. With one, its answer is returned unchanged.
    return !g_pPluginManager || g_pPluginManager->NotifyPlayerRequestSpawn(pPlayer);
}

void CCoreWorldHost::NotifyPlayerSpawn(CPlayer* pPlayer)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerSpawn, pPlayer);
}

void CCoreWorldHost::NotifyPlayerDeath(CPlayer* pPlayer, CPlayer* pKiller, i32 nReason, i32 nBodyPart)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerDeath, pPlayer, pKiller, nReason, nBodyPart);
}

void CCoreWorldHost::NotifyPlayerSpectate(CPlayer* pPlayer, CPlayer* pTarget)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerSpectate, pPlayer, pTarget);
}

void CCoreWorldHost::NotifyPlayerUpdate(CPlayer* pPlayer, i32 nType)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerUpdate, pPlayer, nType);
}

void CCoreWorldHost::NotifyPlayerStateChange(CPlayer* pPlayer, i32 nOldState, i32 nNewState)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerStateChange, pPlayer, nOldState, nNewState);
}

void CCoreWorldHost::NotifyPlayerGameKeysChange(CPlayer* pPlayer, u32 dwOldKeys, u32 dwNewKeys)
{
    // Old keys first, then new, as in the state and action events: two arguments of one type that
    // the compiler cannot tell apart.
    RaiseForPlugins(&CPluginManager::NotifyPlayerGameKeysChange, pPlayer, dwOldKeys, dwNewKeys);
}

void CCoreWorldHost::NotifyPlayerActionChange(CPlayer* pPlayer, i32 nOldAction, i32 nNewAction)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerActionChange, pPlayer, nOldAction, nNewAction);
}

void CCoreWorldHost::NotifyPlayerSyncBit0Change(CPlayer* pPlayer, u8 bValue)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerSyncBit0Change, pPlayer, bValue);
}

void CCoreWorldHost::NotifyPlayerSyncBit1Change(CPlayer* pPlayer, u8 bValue)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerSyncBit1Change, pPlayer, bValue);
}

void CCoreWorldHost::NotifyPlayerAwayChange(CPlayer* pPlayer, u8 bAway)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerAwayChange, pPlayer, bAway);
}

// Chat, private messages, commands and the client flag. With no plugin manager every line is allowed.
bool CCoreWorldHost::NotifyPlayerMessage(CPlayer* pPlayer, const char* szText)
{
    return !g_pPluginManager || g_pPluginManager->NotifyPlayerMessage(pPlayer, szText);
}

bool CCoreWorldHost::NotifyPlayerCommand(CPlayer* pPlayer, const char* szText)
{
    // Only the verdict is passed back; acting on a refusal is left to the caller.
    return !g_pPluginManager || g_pPluginManager->NotifyPlayerCommand(pPlayer, szText);
}

// The recipient is named by slot and is not looked up here, unlike the sender, who comes as a
// pointer.
bool CCoreWorldHost::NotifyPlayerPrivateMessage(CPlayer* pPlayer, i32 nRecipientSlot, const char* szText)
{
    return !g_pPluginManager || g_pPluginManager->NotifyPlayerPrivateMessage(pPlayer, nRecipientSlot, szText);
}

void CCoreWorldHost::NotifyPlayerClientFlagOn(CPlayer* pPlayer)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerClientFlagOn, pPlayer);
}

void CCoreWorldHost::NotifyPlayerClientFlagOff(CPlayer* pPlayer)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerClientFlagOff, pPlayer);
}

// Goes straight to the core, whereas SendClientMessageToAll prefers the plugins' function table.
void CCoreWorldHost::SendClientMessage(CPlayer* pPlayer, u32 dwColour, const char* szText)
{
    if (pPlayer) // a null player would mean every connection
        m_Core.SendClientMessage(pPlayer, dwColour, szText);
}

void CCoreWorldHost::LogTableMessage(const char* szText)
{
    // The text is an argument and not the format, so "50% done" is logged as written. Null is
    // logged as an empty text.
    TableLogMessage("%s", szText ? szText : "");
}

bool CCoreWorldHost::IsAntiCheatDisabled() const
{
    return m_Core.IsAntiCheatDisabled() != 0;
}

bool CCoreWorldHost::GetUseClasses() const
{
    return m_Core.GetUseClasses() != 0;
}

// A server without any class gets this one at its first class request or spawn, added the way a
// plugin would add it.
i32 CCoreWorldHost::GetPlayerClassCount()
{
    // Both the table and its entry are tested, since either may be null; then no class is added
    // and the count stays 0. Once a class exists this condition is false, so repeated calls do not
    // add the fallback again.
    if (m_Core.GetPlayerClassCount() == 0 && g_PluginFuncs && g_PluginFuncs->AddPlayerClass)
        g_PluginFuncs->AddPlayerClass(0, 0xFFAA5500, 0, -657.786f, 762.576f, 11.601f, 0.0f, 17, 100, 0, 0, 0, 0);
    // Read a second time so that a class just added is counted: 0 before the call above becomes 1
    // if the addition succeeded, and stays 0 if it did not.
    return m_Core.GetPlayerClassCount();
}

// Adds no fallback class itself. On a server without classes, GetPlayerClassCount has to run first
// for there to be one to fetch.
const CPlayerClass* CCoreWorldHost::GetPlayerClass(i32 nIndex)
{
    return m_Core.GetPlayerClass(nIndex);
}

CVector CCoreWorldHost::GetSpawnPlayerPosition() const
{
    return m_Core.GetSpawnPlayerPosition();
}

CVector CCoreWorldHost::GetSpawnCameraPosition() const
{
    return m_Core.GetSpawnCameraPosition();
}

CVector CCoreWorldHost::GetSpawnCameraLookAt() const
{
    return m_Core.GetSpawnCameraLookAt();
}

void CCoreWorldHost::SendDeathMessage(CPlayer* pVictim, CPlayer* pKiller, i32 nReason, i32 nBodyPart)
{
    m_Core.SendDeathMessage(pVictim, pKiller, nReason, nBodyPart);
}

u64 CCoreWorldHost::GetMicroseconds() const
{
    return m_Core.GetMicroseconds();
}

// Expects an elapsed time and not a clock reading, as CProfileScope does when it passes the
// difference of two GetMicroseconds values.
void CCoreWorldHost::AddProfileTime(u32 dwSlot, u64 qwMicroseconds)
{
    m_Core.AddProfileTime(dwSlot, qwMicroseconds);
}

i32 CCoreWorldHost::GetPlayerPing(i32 nSlot) const
{
    // Without a network the result is -1, which cannot be mistaken for a very fast connection of 0
    // ms.
    return g_pNetwork ? g_pNetwork->GetPlayerPing(nSlot) : -1;
}

u32 CCoreWorldHost::GetPlayerAddress(i32 nSlot) const
{
    // Without a network the address is 0.
    return g_pNetwork ? g_pNetwork->GetPlayerIP(nSlot) : 0;
}

void CCoreWorldHost::CreateExplosion(i32 nWorld, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag)
{
    m_Core.CreateExplosion(nWorld, nType, x, y, z, pResponsible, byFlag);
}

void CCoreWorldHost::CreateExplosionOnVehicle(i32 nVehicleId, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible)
{
    // The world knows the vehicle by id while the core wants the object, so it is looked up at the
    // moment of the explosion. An id that finds no vehicle makes the call do nothing, and the
    // caller is not told.
    if (CVehicle* pVehicle = m_Core.FindVehicle(nVehicleId))
        m_Core.CreateExplosionOnVehicle(pVehicle, nType, x, y, z, pResponsible);
}

i32 CCoreWorldHost::GetVehicleModel(i32 nVehicleId) const
{
    const CVehicle* pVehicle = m_Core.FindVehicle(nVehicleId);
    // An id that finds no vehicle gives -1, so callers must check for it before using the result
    // as a model.
    return pVehicle ? pVehicle->GetModel() : -1;
}

void CCoreWorldHost::NotifyVehicleUpdate(CVehicle* pVehicle, i32 nType)
{
    RaiseForPlugins(&CPluginManager::NotifyVehicleUpdate, pVehicle, nType);
}

void CCoreWorldHost::NotifyVehicleExplode(CVehicle* pVehicle)
{
    RaiseForPlugins(&CPluginManager::NotifyVehicleExplode, pVehicle);
}

void CCoreWorldHost::NotifyVehicleRespawn(CVehicle* pVehicle)
{
    RaiseForPlugins(&CPluginManager::NotifyVehicleRespawn, pVehicle);
}

bool CCoreWorldHost::NotifyPlayerRequestEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSeat)
{
    // Asked with a yes or no answer, unlike NotifyPlayerEnterVehicle, which only reports and
    // cannot refuse. No manager means yes.
    return !g_pPluginManager || g_pPluginManager->NotifyPlayerRequestEnterVehicle(pPlayer, pVehicle, nSeat);
}

void CCoreWorldHost::NotifyPlayerEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSeat)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerEnterVehicle, pPlayer, pVehicle, nSeat);
}

void CCoreWorldHost::NotifyPlayerExitVehicle(CPlayer* pPlayer, CVehicle* pVehicle)
{
    RaiseForPlugins(&CPluginManager::NotifyPlayerExitVehicle, pPlayer, pVehicle);
}

f32 CCoreWorldHost::GetVehicleRespawnHeight() const
{
    return m_Core.GetVehicleRespawnHeight();
}

// Through the function table like a plugin's line, so it is formatted and cut the same way.
void CCoreWorldHost::SendClientMessageToAll(u32 dwColour, const char* szText)
{
    // The two routes name "everyone" differently: -1 in the function table, a null player in the
    // core. The "%s" keeps percent signs in the text from being read as format directives. The
    // core is used directly when the table or its entry is null, so the line is still sent.
    if (g_PluginFuncs && g_PluginFuncs->SendClientMessage)
        g_PluginFuncs->SendClientMessage(-1, dwColour, "%s", szText ? szText : "");
    else
        m_Core.SendClientMessage(nullptr, dwColour, szText ? szText : "");
}

void CCoreWorldHost::NotifyObjectShot(CObject* pObject, CPlayer* pPlayer, i32 nWeapon)
{
    RaiseForPlugins(&CPluginManager::NotifyObjectShot, pObject, pPlayer, nWeapon);
}

void CCoreWorldHost::NotifyObjectTouched(CObject* pObject, CPlayer* pPlayer)
{
    RaiseForPlugins(&CPluginManager::NotifyObjectTouched, pObject, pPlayer);
}

bool CCoreWorldHost::NotifyPickupPickAttempt(CPickup* pPickup, CPlayer* pPlayer)
{
    // This is the plugins' chance to refuse; NotifyPickupPicked returns nothing and can only
    // report.
    return !g_pPluginManager || g_pPluginManager->NotifyPickupPickAttempt(pPickup, pPlayer);
}

void CCoreWorldHost::NotifyPickupPicked(CPickup* pPickup, CPlayer* pPlayer)
{
    RaiseForPlugins(&CPluginManager::NotifyPickupPicked, pPickup, pPlayer);
}
