#include "world/Player.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/PlayerMessages.h"
#include "plugin/PluginManager.h"
#include "util/StringUtil.h"
#include "world/PlayerPool.h"
#include "world/SpatialGrid.h"
#include "world/Streamer.h"

#include <cstdio>
#include <cstring>

CPlayer::CPlayer(i32 nSlot, CPlayerPool* pPool, u32 dwKey, const char* szName, const char* szUniqueId,
                 const char* szUniqueId2)
{
    m_bySlot = (u8)nSlot;
    m_pPool = pPool;
    m_dwKey = dwKey;
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
    CStreamer* pStreamer = g_pCore ? g_pCore->GetStreamer() : nullptr;
    m_pGrid = pStreamer ? pStreamer->GetPlayerGrid() : nullptr;
    InitFields(szName, szUniqueId, szUniqueId2);
    SendJoinData();
}

void CPlayer::InitFields(const char* szName, const char* szUniqueId, const char* szUniqueId2)
{
    m_byPendingRelay = SYNC_RELAY_NONE;
    m_nState = PLAYER_STATE_NOT_SPAWNED;
    SafeStrCopy(m_szName, szName ? szName : "", sizeof(m_szName));
    SafeStrCopy(m_szUniqueId, szUniqueId ? szUniqueId : "", sizeof(m_szUniqueId));
    SafeStrCopy(m_szUniqueId2, szUniqueId2 ? szUniqueId2 : "", sizeof(m_szUniqueId2));

    m_dwLastSyncTime = g_pCore ? g_pCore->GetTickCount() : 0;
    m_dwNextSetCounter = 1;
    m_dwAckCounter = 0;
    memset(m_dwSetCounter, 0, sizeof(m_dwSetCounter));
    memset(m_dwSetTime, 0, sizeof(m_dwSetTime));
    m_dwLastBulletTime = 0;
    m_wNextProjectileKey = 1;
    ClearProjectiles();
    m_dwLastFarPlayersTime = 0;
    m_bSpawned = 0;
    m_bAway = 0;
    m_bClientFlag = 0;
    m_bySpectateTarget = PLAYER_NO_SLOT;
    m_byPendingAction = PENDING_NONE;
    m_wWorld = 1;
    m_wSecondaryWorld = 0;
    m_wOccupiedVehicle = 0;
    m_wGameKeys = 0;
    m_vecPosition = CVector();
    m_vecSpeed = CVector();
    m_fHeading = 0.0f;
    ResetSpeedHistory();
    m_bCameraLocked = 1;
    m_vecAimDirection = CVector();
    m_vecAimPosition = CVector();
    m_byAlpha = 255;
    m_byHealth = 100;
    m_byArmour = 0;
    m_byFlagByte = 0;
    m_bySyncByte = 0;
    m_bySyncFlags = 0;
    m_byAction = 0;
    m_byStatusByte = 0;
    RemoveAllWeapons();
    m_bySkin = 0;
    m_byTeam = 0;
    m_byClass = 0;
    m_dwColour = 0xFFFFFFFF;
    m_nMoney = 0;
    m_nScore = 0;
    m_vecSurfOffset = CVector();
    m_wSurfId = 0;
    m_byInVehicleStatus = 0;
    m_wVehicleId = 0;
    m_dwEntryDeadline = 0;
    m_byEntryDoor = PLAYER_NO_SLOT;
    m_bySeat = PLAYER_NO_SLOT;
    m_bEnteringHold = 0;
    m_dwEnteringHoldEnd = 0;
    m_byDisconnectReason = DISCONNECT_TIMEOUT;
    m_bAdmin = 0;
    m_wOptionFlags = 0;
    m_bForceFarPlayers = 0;
    m_bDownloading = 0;
    m_dReportedValue = 0.0;
    m_bSpawnPending = 0;
}

// The new client learns the world; then everybody else learns about it. The tables of hidden map
// objects, weapon-data rules, handling rules, markers, key binds and radio streams join between
// the other players' join information and the announcement as they are built.
void CPlayer::SendJoinData()
{
    if (!g_pCore)
        return;
    g_pCore->SendJoinAccepted(this);
    m_wOptionFlags = PLAYER_OPTIONS_AT_JOIN;
    SetOptionFlag(PLAYER_OPTION_CHAT, g_pCore->GetDefaultChatFlag() != 0);
    SendOptions(false);
    g_pCore->SendWorldSettings(this);
    g_pCore->SendWorldTime(this);
    g_pCore->SendFadeSettings(this);
    g_pCore->SendServerTick(this);
    if (m_pPool)
        m_pPool->SendAllJoinInfoTo(this);
    BroadcastJoinInfo();
    g_pCore->SendConnectMessage(this);
}

CPlayer::~CPlayer()
{
    if (g_pCore)
        g_pCore->SendDisconnectMessage(this, m_byDisconnectReason);
    if (m_pGrid)
        m_pGrid->Remove(&m_GridLink);
    SendPlayerLeftMessage(*this, m_byDisconnectReason);
    UnlinkEntityNode(&m_PoolLink);
    if (g_pPluginManager)
        g_pPluginManager->NotifyPlayerDisconnect(this, m_byDisconnectReason);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_bySlot);
}

void CPlayer::SendJoinInfo(CPlayer* pReceiver) const
{
    if (pReceiver)
        SendPlayerJoinedMessage(*this, pReceiver->GetSlot());
}

void CPlayer::BroadcastJoinInfo() const
{
    SendPlayerJoinedMessage(*this, -1);
}

bool CPlayer::SetName(const char* szName)
{
    if (!szName)
        return false;
    char szNew[NICKNAME_MAX_LENGTH + 1];
    SafeStrCopy(szNew, szName, sizeof(szNew));
    if (!ValidateNickname(szNew) || (m_pPool && !m_pPool->IsNameFree(szNew)))
        return false;
    char szOld[PLAYER_NAME_SIZE];
    SafeStrCopy(szOld, m_szName, sizeof(szOld));
    SafeStrCopy(m_szName, szNew, sizeof(m_szName));
    SendPlayerNameMessage(*this);
    if (g_pPluginManager)
        g_pPluginManager->NotifyPlayerNameChange(this, szOld, m_szName);
    return true;
}

void CPlayer::SetPendingAction(u8 byAction)
{
    m_byPendingAction = byAction;
    UpdatePoolWork();
}

void CPlayer::SetPendingRelay(u8 byRelay)
{
    m_byPendingRelay = byRelay;
    UpdatePoolWork();
}

void CPlayer::UpdatePoolWork()
{
    if (m_pPool)
        m_pPool->SetHasWork(m_bySlot, m_byPendingAction != PENDING_NONE || m_byPendingRelay != SYNC_RELAY_NONE);
}

void CPlayer::SetDisconnectReason(u8 byReason)
{
    if (!IsMarkedForDelete())
        m_byDisconnectReason = byReason;
}

void CPlayer::SetOptionFlag(u16 wMask, bool bOn)
{
    if (GetOptionFlag(wMask) == bOn)
        return;
    if (bOn)
        m_wOptionFlags = (u16)(m_wOptionFlags | wMask);
    else
        m_wOptionFlags = (u16)(m_wOptionFlags & ~wMask);
    SendOptions((wMask & PLAYER_OPTIONS_PUBLIC) != 0);
}

void CPlayer::SendOptions(bool /*bAlsoPublic*/)
{
    // The public bits reach the players streaming this one once the streamer tracks them.
    SendPlayerOptionsMessage(*this);
}

bool CPlayer::GetIP(char* szBuffer, u32 nSize) const
{
    if (!szBuffer || nSize == 0)
        return false;
    char szText[24];
    FormatConnectionAddress(m_bySlot, szText, sizeof(szText));
    return SafeStrCopyFits(szBuffer, szText, nSize);
}

bool CPlayer::IsWorldCompatible(i32 nWorld) const
{
    return nWorld == 0 || nWorld == (i32)m_wWorld || nWorld == (i32)m_wSecondaryWorld ||
           nWorld == GetUniqueWorld();
}

void CPlayer::RemoveAllWeapons()
{
    m_byWeapon = 0;
    m_wAmmo = 0;
    m_byWeaponSlot = 0;
    memset(m_byWeapons, 0, sizeof(m_byWeapons));
    memset(m_wAmmos, 0, sizeof(m_wAmmos));
}

void CPlayer::ClearProjectiles()
{
    memset(m_byProjectileWeapon, 0, sizeof(m_byProjectileWeapon));
    memset(m_wProjectileKey, 0, sizeof(m_wProjectileKey));
    memset(m_dwProjectileExpiry, 0, sizeof(m_dwProjectileExpiry));
}

void CPlayer::ResetSpeedHistory()
{
    for (u32 i = 0; i < PLAYER_SPEED_SAMPLES; ++i)
        m_vecSpeedSamples[i] = CVector();
    m_vecAverageSpeed = CVector();
}
