/*
 * Sets up a player's record on joining, exchanges the join data between the new client and the
 * others, and takes it all down again on leaving. The constructor ties the player to its pool and
 * connection, fills every field with its starting value and only then sends, because the messages
 * read those fields. The host is reached through the pool, so a player without one is set up
 * silently. The destructor tells the host and the other players while the slot is still taken, and
 * gives the slot back last.
 */
#include "world/Player.h"

#include "math/SpatialGrid.h"
#include "messages/PlayerMessages.h"
#include "util/Log.h"
#include "util/StringUtil.h"
#include "world/KeyBinds.h"
#include "world/MapMarkers.h"
#include "world/PlayerPool.h"
#include "world/RadioStreamPool.h"
#include "world/Streamer.h"
#include "world/VehiclePool.h"
#include "world/WeaponDataRules.h"
#include "world/World.h"
#include "world/WorldHost.h"

#include <cstdio>
#include <cstring>

CPlayer::CPlayer(i32 nSlot, CPlayerPool* pPool, u32 dwKey, const char* szName, const char* szUniqueId,
                 const char* szUniqueId2)
{
    m_bySlot = (u8)nSlot;
    // Set before the first GetHost call, which goes through the pool and would otherwise find no
    // host.
    m_pPool = pPool;
    m_dwKey = dwKey;
    if (IWorldHost* pHost = GetHost())
        m_Connection = pHost->GetConnectionId(m_bySlot);
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
    CStreamer* pStreamer = m_pPool && m_pPool->GetWorld() ? m_pPool->GetWorld()->GetStreamer() : nullptr;
    // The grid is only remembered here; the player is not filed in it yet.
    m_pGrid = pStreamer ? pStreamer->GetPlayerGrid() : nullptr;
    InitFields(szName, szUniqueId, szUniqueId2);
    SendJoinData();
}

void CPlayer::InitFields(const char* szName, const char* szUniqueId, const char* szUniqueId2)
{
    // Runs before any message is sent and needs only the pool to be set, for the host's tick. A
    // null name or id becomes an empty string.
    m_byPendingRelay = SYNC_RELAY_NONE;
    m_nState = PLAYER_STATE_NOT_SPAWNED;
    SafeStrCopy(m_szName, szName ? szName : "", sizeof(m_szName));
    SafeStrCopy(m_szUniqueId, szUniqueId ? szUniqueId : "", sizeof(m_szUniqueId));
    SafeStrCopy(m_szUniqueId2, szUniqueId2 ? szUniqueId2 : "", sizeof(m_szUniqueId2));

    IWorldHost* pHost = GetHost();
    m_dwLastSyncTime = pHost ? pHost->GetTickCount() : 0;
    // Starts at 1, apart from the 0 that the acknowledged counter and the cleared table below
    // begin with.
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
    // World 0 is accepted for everybody by IsWorldCompatible, so a secondary world of 0 adds
    // nothing to world 1.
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
    ClearWeapons();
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
    // The reason the destructor reports unless another one is stored before the player goes.
    m_byDisconnectReason = DISCONNECT_TIMEOUT;
    m_bAdmin = 0;
    m_wOptionFlags = 0;
    m_bForceFarPlayers = 0;
    m_bDownloading = 0;
    m_dReportedValue = 0.0;
    m_bSpawnPending = 0;
}

// The new client learns the world, then everybody else learns about it. Each table sends only what
// it holds.
void CPlayer::SendJoinData()
{
    IWorldHost* pHost = GetHost();
    // This also covers the pool used below without a test: GetHost returns a host only when there
    // is a pool.
    if (!pHost)
        return;
    pHost->SendJoinAccepted(this);
    // The whole word is assigned first and the chat flag set in it after, or the assignment would
    // wipe the host's default. Both come before BroadcastJoinInfo, whose message carries the
    // flags.
    m_wOptionFlags = PLAYER_OPTIONS_AT_JOIN;
    SetOptionFlag(PLAYER_OPTION_CHAT, pHost->GetDefaultChatFlag());
    SendOptions(false);
    pHost->SendWorldState(this);
    CWorld* pWorld = m_pPool->GetWorld();
    if (pWorld && pWorld->GetStreamer())
        pWorld->GetStreamer()->SendHiddenMapObjects(this);
    m_pPool->SendAllJoinInfoTo(this);
    SendWeaponDataRulesToPlayer(this);
    if (pWorld && pWorld->GetVehiclePool())
        pWorld->GetVehiclePool()->SendHandlingToPlayer(this);
    SendMarkersToPlayer(this);
    SendKeyBindsToPlayer(m_bySlot);
    if (pWorld && pWorld->GetRadioStreamPool())
        pWorld->GetRadioStreamPool()->SendAllToPlayer(this);
    // Only now do the others hear of the player, with the colour, flags and name already final for
    // the join; the host's announcement follows.
    BroadcastJoinInfo();
    pHost->AnnounceConnect(this);
}

CPlayer::~CPlayer()
{
    // Done first, while this player is still in the pool, the grid and the streamer.
    ReleaseSpectators();
    IWorldHost* pHost = GetHost();
    // The host hears of the leaving twice: here with the player still in its vehicle and in the
    // pool, and below once it has left both.
    if (pHost)
        pHost->AnnounceDisconnect(this, m_byDisconnectReason);
    RemoveFromVehicle(true);
    if (m_pGrid)
        m_pGrid->Remove(&m_GridLink);
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->RemovePlayer(this);
    SendPlayerLeftMessage(m_dwKey, m_byDisconnectReason, MessageRecipient::AllBut(m_bySlot));
    // From here a walk over the pool's list no longer meets this player, but the slot stays taken
    // until the last notice has been given.
    UnlinkEntityNode(&m_PoolLink);
    if (pHost)
        pHost->NotifyPlayerDisconnect(this, m_byDisconnectReason);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_bySlot);
}

void CPlayer::SendJoinInfo(CPlayer* pReceiver) const
{
    if (pReceiver)
        SendPlayerJoinedMessage(GetJoinedInfo(), MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::BroadcastJoinInfo() const
{
    SendPlayerJoinedMessage(GetJoinedInfo(), MessageRecipient::AllBut(m_bySlot));
}

// Shared by the single send and the broadcast, so both describe the player alike.
PlayerJoinedInfo CPlayer::GetJoinedInfo() const
{
    return PlayerJoinedInfo{m_dwKey, m_dwColour, m_wOptionFlags, m_szName};
}

IWorldHost* CPlayer::GetHost() const
{
    return m_pPool ? m_pPool->GetHost() : nullptr;
}

bool CPlayer::GetIP(char* szBuffer, u32 nSize) const
{
    if (!szBuffer || nSize == 0)
        return false;
    char szText[24];
    m_Connection.FormatAddress(szText, sizeof(szText));
    // Formatted in full first, so the result tells whether the whole address fitted the caller's
    // buffer. A null or zero-sized buffer is refused above without being touched.
    return SafeStrCopyFits(szBuffer, szText, nSize);
}

bool CPlayer::IsWorldCompatible(i32 nWorld) const
{
    // A player at the join values accepts 0, 1 and its own unique world, but not 2 unless that is
    // its unique world. Compared in 32 bits, so 65537 does not pass for world 1.
    return nWorld == 0 || nWorld == (i32)m_wWorld || nWorld == (i32)m_wSecondaryWorld ||
           nWorld == GetUniqueWorld();
}

// Clears the weapon in hand together with the per-slot tables, so neither still names a weapon the
// other has lost.
void CPlayer::ClearWeapons()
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
    // Cleared along with the samples, or it would still show the speed of samples that are gone.
    m_vecAverageSpeed = CVector();
}
