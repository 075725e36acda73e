// The per-frame player pass: the relay of the latest sync to the players that stream this one, the
// far players, the away state and the ends of a vehicle entry.
#include "world/PlayerRelay.h"

#include "math/ListLink.h"
#include "messages/SyncMessages.h"
#include "refcounter/EntityLock.h"
#include "util/Timer.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/Vehicle.h"
#include "world/VehiclePool.h"
#include "world/World.h"
#include "world/WorldHost.h"

static constexpr u32 FAR_PLAYERS_INTERVAL = 1500;
static constexpr u32 AWAY_AFTER = 4000;
static constexpr u16 SURF_VEHICLE_LAST = 1000;
static constexpr u16 SURF_OBJECT_FIRST = 1001;
static constexpr u16 SURF_OBJECT_LAST = 4000;

// One frame of this player. The steps share one tick reading, and the order matters: an overdue
// vehicle entry is ended before the sync is relayed, and the away notice comes last, so nothing
// touches the player after that callback.
void CPlayer::Process()
{
    // The away notice reaches the plugins, which may delete this player.
    CEntityLock lock(this);
    u32 dwNow = GetTickCount();
    // A deadline of 0 means none is set, so it is tested before the time comparison.
    if (m_byInVehicleStatus == 1 && m_dwEntryDeadline != 0 && DeadlinePassed(dwNow, m_dwEntryDeadline))
    {
        RemoveFromVehicle(true);
        // Leaving the vehicle can end the player, and the remaining steps would then work on one
        // that is gone.
        if (lock.IsGone())
            return;
    }
    if (m_bEnteringHold == 1 && DeadlinePassed(dwNow, m_dwEnteringHoldEnd))
        m_bEnteringHold = 0;
    // A relay noted before the player spawns stays pending until it has spawned.
    if (m_bSpawned && m_byPendingRelay != SYNC_RELAY_NONE)
    {
        RelaySync();
        // Cleared even when RelaySync sent nothing, so a driver whose vehicle is gone is not
        // retried each frame; the next sync sets it again.
        SetPendingRelay(SYNC_RELAY_NONE);
    }
    if (IntervalPassed(dwNow, m_dwLastFarPlayersTime, FAR_PLAYERS_INTERVAL))
    {
        SendFarPlayers();
        m_dwLastFarPlayersTime = dwNow;
    }
    if (!m_bAway && IntervalPassed(dwNow, m_dwLastSyncTime, AWAY_AFTER))
    {
        // Set before the callback, so the notice is raised once per absence and not on every frame
        // after the 4000 ms.
        m_bAway = 1;
        if (IWorldHost* pHost = GetHost())
            pHost->NotifyPlayerAwayChange(this, 1);
    }
}

// Fills the records for the pending relay kind and writes the finished message into them. False
// means there is nothing to send. The streamer is used without a null test, so the caller must
// have checked it, as RelaySync does.
bool CPlayer::BuildRelayedSync(PlayerSyncRecords& records) const
{
    CStreamer* pStreamer = GetStreamer();
    records.byKind = m_byPendingRelay;
    switch (m_byPendingRelay)
    {
    case SYNC_RELAY_ON_FOOT:
    case SYNC_RELAY_AIM:
    {
        OnFootSyncData& onFoot = records.onFoot;
        // The world position is the default; the surfing test below may replace it with the
        // offset.
        onFoot.vecPosition = m_vecPosition;
        onFoot.fHeading = m_fHeading;
        onFoot.vecSpeed = m_vecSpeed;
        onFoot.wGameKeys = m_wGameKeys;
        onFoot.wSurfId = m_wSurfId;
        onFoot.wAmmo = GetAmmoAtSlot(m_byWeaponSlot);
        onFoot.byHealth = m_byHealth;
        onFoot.byArmour = m_byArmour;
        onFoot.byAction = m_byAction;
        onFoot.bySyncByte = m_bySyncByte;
        onFoot.byWeapon = m_byWeapon;
        onFoot.bySyncFlags = m_bySyncFlags;
        // Receivers place a surfer relative to the entity; whether this player streams the entity is
        // the same for every receiver, so the offset goes into the one message for all.
        bool bOnVehicle = m_wSurfId >= 1 && m_wSurfId <= SURF_VEHICLE_LAST && pStreamer->FindVehicle(m_wSurfId) &&
                          pStreamer->IsVehicleStreamedIn(this, m_wSurfId);
        // Surf ids 1001 to 4000 stand for objects 0 to 2999. The subtraction is signed, so id 0
        // gives -1001 instead of wrapping, and the range test below keeps such a value from being
        // looked up.
        i32 nObject = (i32)m_wSurfId - SURF_OBJECT_FIRST;
        bool bOnObject = m_wSurfId >= SURF_OBJECT_FIRST && m_wSurfId <= SURF_OBJECT_LAST &&
                         pStreamer->FindObject(nObject) && pStreamer->IsObjectStreamedIn(this, nObject);
        // When the entity is missing or not streamed in for this player, the world position stays
        // in the record, although wSurfId is still sent as reported.
        if (bOnVehicle || bOnObject)
            onFoot.vecPosition = m_vecSurfOffset;
        if (m_byPendingRelay == SYNC_RELAY_AIM)
        {
            // An aim relay carries the whole on-foot record as well, which is why both kinds share
            // this case.
            records.aim.vecAimDirection = m_vecAimDirection;
            records.aim.vecAimPosition = m_vecAimPosition;
            records.message.SetAim(m_bySlot, onFoot, records.aim);
        }
        else
        {
            records.message.SetOnFoot(m_bySlot, onFoot);
        }
        return true;
    }
    case SYNC_RELAY_PASSENGER:
    {
        // Only a vehicle that exists but is not streamed in stops the message. One that the
        // streamer cannot find does not, unlike the driver case, because a passenger's message
        // needs no vehicle record.
        if (pStreamer->FindVehicle(m_wOccupiedVehicle) && !pStreamer->IsVehicleStreamedIn(this, m_wOccupiedVehicle))
            return false;
        records.passenger.wVehicleId = m_wOccupiedVehicle;
        records.passenger.byHealth = m_byHealth;
        records.passenger.byArmour = m_byArmour;
        // The wire seat is one above the stored one: stored seat 1 is sent as 2.
        records.passenger.bySeat = (u8)(m_bySeat + 1);
        records.message.SetPassenger(m_bySlot, records.passenger);
        return true;
    }
    case SYNC_RELAY_DRIVER:
    {
        // A driver's message carries its vehicle's record; with the vehicle gone there is none to
        // send, and nothing goes out.
        CVehicle* pVehicle = FindVehicle(m_wOccupiedVehicle);
        if (!pVehicle || !pStreamer->IsVehicleStreamedIn(this, m_wOccupiedVehicle))
            return false;
        records.driver.wGameKeys = m_wGameKeys;
        records.driver.wVehicleId = m_wOccupiedVehicle;
        records.driver.wAmmo = GetAmmoAtSlot(m_byWeaponSlot);
        records.driver.byHealth = m_byHealth;
        records.driver.byArmour = m_byArmour;
        records.driver.byWeapon = m_byWeapon;
        // Read from the vehicle at relay time, so receivers get its state as of this frame.
        pVehicle->GetSyncData(&records.vehicle);
        records.message.SetDriver(m_bySlot, records.driver, records.vehicle);
        return true;
    }
    default:
        // SYNC_RELAY_NONE and unknown kinds end here, and RelaySync then sends nothing.
        return false;
    }
}

static void SendSyncToReceiver(CPlayer* pReceiver, CPlayer* pSubject, void* pContext)
{
    pSubject->SendSyncTo(pReceiver, static_cast<PlayerSyncRecords*>(pContext));
}

// Builds the message once and hands the same records to each receiver through SendSyncToReceiver.
// They live on this stack frame, so no receiver may keep the pointer.
void CPlayer::RelaySync()
{
    CStreamer* pStreamer = GetStreamer();
    if (IsMarkedForDelete() || !pStreamer)
        return;
    PlayerSyncRecords records;
    if (BuildRelayedSync(records))
        pStreamer->ForEachPlayerStreamingPlayer(this, SendSyncToReceiver, &records);
}

void CPlayer::SendSyncTo(CPlayer* pReceiver, PlayerSyncRecords* pRecords) const
{
    // The player's own client is left out, since the sync came from it.
    if (pReceiver && pRecords && pReceiver != this)
        pRecords->message.SendTo(pReceiver->GetSlot());
}

// Tells this player where the spawned players of its world are that its client does not have
// streamed in. Their positions reach it this way, as RelaySync goes only to players that stream
// the sender.
void CPlayer::SendFarPlayers()
{
    FarPlayerRecord aRecords[PLAYER_POOL_SLOTS];
    u32 nCount = 0;
    CStreamer* pStreamer = GetStreamer();
    if (m_pPool)
    {
        WalkList<CPlayer>(m_pPool->GetList(), [&](CPlayer* pOther) {
            // The return only skips this player and the walk continues. The count test keeps the
            // writes inside the array.
            if (pOther == this || !pOther->IsSpawned() || pOther->m_wWorld != m_wWorld || nCount >= PLAYER_POOL_SLOTS)
                return;
            // Without a streamer nobody counts as streamed in, and every spawned player of the
            // same world is listed.
            if (pStreamer && pStreamer->IsPlayerStreamedIn(this, pOther))
                return;
            aRecords[nCount++] = MakeFarPlayerRecord(pOther->GetSlot(), pOther->GetPosition());
        });
    }
    // A world change forces one message, even an empty one, so the old world's players disappear.
    if (nCount > 0 || m_bForceFarPlayers)
        SendFarPlayersMessage(aRecords, nCount, MessageRecipient::One(m_bySlot));
    m_bForceFarPlayers = 0;
}
