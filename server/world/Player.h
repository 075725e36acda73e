// CPlayer: one connected player, from its accepted join request until its connection ends.
#pragma once

#include "math/ListLink.h"
#include "math/Vector.h"
#include "network/ConnectionId.h"
#include "platform/Types.h"
#include "refcounter/RefCounter.h"

class CPlayerPool;
class CStreamer;
class IWorldHost;
struct OnFootSyncData;
struct AimSyncData;
struct DriverSyncData;
struct PassengerSyncData;
struct VehicleSyncData;
struct PlayerSyncRecords;
struct PlayerJoinedInfo;
struct VehicleEntryPlan;
struct VehicleEntryRequest;
class CSpatialGrid;
class CVehicle;
class CObject;
class IStreamedVehicle;
class IStreamedObject;
class CQuaternion;

constexpr u32 PLAYER_NAME_SIZE = 25;      // 24 characters and the terminator
constexpr u32 PLAYER_UNIQUE_ID_SIZE = 41; // 40 characters and the terminator
constexpr u32 PLAYER_WEAPON_SLOTS = 10;
constexpr u32 PLAYER_PROJECTILE_SLOTS = 4;
constexpr u32 PLAYER_SPEED_SAMPLES = 5;
constexpr u8 PLAYER_NO_SLOT = 255;        // no spectate target, no door, no seat
constexpr u32 PLAYER_UNIQUE_WORLD_BASE = 10000;

/// Option bits right after the join, before the default chat flag is applied.
constexpr u16 PLAYER_OPTIONS_AT_JOIN = 0x1063;
/// The option bit the server's default chat flag decides.
constexpr u16 PLAYER_OPTION_CHAT = 0x100;
/// Option bits other clients learn.
constexpr u16 PLAYER_OPTIONS_PUBLIC = 0xFC00;
/// The bits of the named options 0 to 7.
constexpr u16 PLAYER_OPTION_BITS[8] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x1000};
/// Plugin option 9's bit (option 8 is PLAYER_OPTION_CHAT, inverted).
constexpr u16 PLAYER_OPTION_9 = 0x0080;

enum PlayerState : i32
{
    PLAYER_STATE_ON_FOOT = 1,
    PLAYER_STATE_AIMING = 2,
    PLAYER_STATE_DRIVER = 3,
    PLAYER_STATE_PASSENGER = 4,
    PLAYER_STATE_NOT_SPAWNED = 8,
};

enum DisconnectReason : u8
{
    DISCONNECT_TIMEOUT = 0,
    DISCONNECT_QUIT = 1,
    DISCONNECT_KICKED = 2,
    DISCONNECT_CRASHED = 3,
    DISCONNECT_CHEATING = 4,
};

enum PendingAction : u8
{
    PENDING_NONE = 0,
    PENDING_KICK = 1, // kicked by the player pool pass of the same frame
};

enum SyncRelayKind : u8
{
    SYNC_RELAY_NONE = 0,
    SYNC_RELAY_ON_FOOT = 1,
    SYNC_RELAY_AIM = 2,
    SYNC_RELAY_DRIVER = 3,
    SYNC_RELAY_PASSENGER = 4,
};

enum SetKind : u32
{
    SET_KIND_HEALTH = 0,
    SET_KIND_ARMOUR = 1,
    SET_KIND_WEAPONS = 2,
    SET_KIND_COUNT = 3,
};

/// Main thread only. Created and deleted by CPlayerPool only; a plugin holding it locked defers the
/// destruction to its last unlock.
class CPlayer : public IRefCounter
{
public:
    /// Takes the slot (the key's low byte), links itself into its pool's list, brings the client up
    /// to date with the world and announces itself to everybody else. The pool stores the pointer
    /// and raises the plugins' connect callback afterwards.
    CPlayer(i32 nSlot, CPlayerPool* pPool, u32 dwKey, const char* szName, const char* szUniqueId,
            const char* szUniqueId2);
    /// Tells everybody the player left (log line, notice, 153), unlinks and frees the slot.
    ~CPlayer() override;

    /// The id plugins and the entity helpers see: the slot.
    i32 GetPoolId() const { return m_bySlot; }

    // Join information (152).
    void SendJoinInfo(CPlayer* pReceiver) const;
    void BroadcastJoinInfo() const;

    /// Renames the player: cut to 23 characters, validated, must be free; 154 to all and the plugins'
    /// name-change callback. False, nothing changed, when refused.
    bool SetName(const char* szName);
    /// Stores the reason unless the player is already marked for deletion (the first reason wins).
    void SetDisconnectReason(u8 byReason);
    u8 GetDisconnectReason() const { return m_byDisconnectReason; }

    // Options (194 to the player).
    bool GetOptionFlag(u16 wMask) const { return (m_wOptionFlags & wMask) != 0; }
    u16 GetOptionFlags() const { return m_wOptionFlags; }
    void SetOptionFlag(u16 wMask, bool bOn);
    void SendOptions(bool bAlsoPublic);

    void SetAdmin(bool bAdmin) { m_bAdmin = bAdmin ? 1 : 0; }
    /// What the pool's per-frame pass does for the player: a pending kick, or the latest sync to relay.
    void SetPendingAction(u8 byAction);
    void SetPendingRelay(u8 byRelay);
    void SetDownloadPending(u8 bPending) { m_bDownloading = bPending; }

    // Read accessors.
    u8 GetSlot() const { return m_bySlot; }
    u32 GetKey() const { return m_dwKey; }
    const char* GetName() const { return m_szName; }
    const char* GetUniqueId() const { return m_szUniqueId; }
    const char* GetUniqueId2() const { return m_szUniqueId2; }
    /// The connection's address "a.b.c.d"; true when it fitted whole. A size of 0 leaves the buffer.
    /// Taken from the identity kept since construction, so it holds after the connection has gone.
    bool GetIP(char* szBuffer, u32 nSize) const;
    /// Who the player's connection is, as it was when the player was built.
    const CConnectionId& GetConnectionId() const { return m_Connection; }
    const CVector& GetPosition() const { return m_vecPosition; }
    const CVector& GetSpeed() const { return m_vecSpeed; }
    CVector GetAverageSpeed() const { return m_vecAverageSpeed; }
    f32 GetHeading() const { return m_fHeading; }
    u8 GetHealth() const { return m_byHealth; }
    u8 GetArmour() const { return m_byArmour; }
    u8 GetAlpha() const { return m_byAlpha; }
    u8 GetSkin() const { return m_bySkin; }
    u8 GetTeam() const { return m_byTeam; }
    u8 GetClass() const { return m_byClass; }
    u8 GetFlagByte() const { return m_byFlagByte; }
    u8 GetStatusByte() const { return m_byStatusByte; }
    u8 GetPendingAction() const { return m_byPendingAction; }
    u8 GetSpectateTarget() const { return m_bySpectateTarget; }
    u8 GetInVehicleStatus() const { return m_byInVehicleStatus; }
    u8 GetSeat() const { return m_bySeat; }
    u8 GetWeapon() const { return m_byWeapon; }
    u8 GetWeaponSlot() const { return m_byWeaponSlot; }
    u8 GetWeaponAtSlot(u32 nSlot) const { return nSlot < PLAYER_WEAPON_SLOTS ? m_byWeapons[nSlot] : 0; }
    u16 GetAmmoAtSlot(u32 nSlot) const { return nSlot < PLAYER_WEAPON_SLOTS ? m_wAmmos[nSlot] : 0; }
    u16 GetAmmo() const { return m_wAmmo; }
    u32 GetColour() const { return m_dwColour; }
    i32 GetMoney() const { return m_nMoney; }
    i32 GetScore() const { return m_nScore; }
    i32 GetState() const { return m_nState; }
    f64 GetReportedValue() const { return m_dReportedValue; }
    u16 GetWorld() const { return m_wWorld; }
    u16 GetSecondaryWorld() const { return m_wSecondaryWorld; }
    i32 GetUniqueWorld() const { return (i32)m_bySlot + (i32)PLAYER_UNIQUE_WORLD_BASE; }
    u16 GetOccupiedVehicleId() const { return m_wOccupiedVehicle; }
    u16 GetVehicleId() const { return m_wVehicleId; }
    u16 GetSurfId() const { return m_wSurfId; }
    bool IsStandingOn(u16 wSurfId) const { return m_wSurfId == wSurfId; }
    bool IsSpawned() const { return m_bSpawned != 0; }
    bool IsAway() const { return m_bAway != 0; }
    bool IsCameraLocked() const { return m_bCameraLocked != 0; }
    bool IsDownloadPending() const { return m_bDownloading != 0; }
    bool IsClientFlagOn() const { return m_bClientFlag != 0; }
    bool IsAdmin() const { return m_bAdmin == 1; }
    bool IsWorldCompatible(i32 nWorld) const;
    u32 GetLastSyncTime() const { return m_dwLastSyncTime; }
    u8 GetPendingRelay() const { return m_byPendingRelay; }
    CSpatialGrid* GetGrid() const { return m_pGrid; }
    CListLink* GetGridLink() { return &m_GridLink; }
    CListLink* GetPoolLink() { return &m_PoolLink; }

    /// The pool's per-frame pass, for a player without a pending kick (PlayerRelay.cpp): entry
    /// timeout, end of the entering hold, the relay, the far players, the away state.
    void Process();

    // Resets used by construction and, later, by spawning and death.
    /// Every slot empty and fists current, with no message (the setter with notice is RemoveAllWeapons).
    void ClearWeapons();
    void ClearProjectiles();
    void ResetSpeedHistory();

    // State shared by the sync intake, spawning and the setters (PlayerState.cpp).
    /// Unless marked: stores the position clamped to the world box and files the player in its grid
    /// cell. No message.
    void UpdatePosition(f32 x, f32 y, f32 z);
    /// Slot 0 becomes current, with its weapon and ammunition. No message.
    void SelectFists();
    /// Records the next server-set counter for the kind (0 health, 1 armour, 2 weapons) with the frame
    /// tick and returns it; 0 for another kind.
    u32 NextSetCounter(u32 nKind);
    /// True when the client has applied the kind's last server set, or it is over 3000 ms old.
    bool IsSetAcknowledged(u32 nKind) const;
    /// The highest counter the client has echoed.
    void UpdateAcknowledgedCounter(u32 dwCounter);
    u32 GetAcknowledgedCounter() const { return m_dwAckCounter; }
    /// Stores the state and raises the state-change notice on every call.
    void SetState(i32 nState);
    /// Out of the vehicle it is in or entering (the exit notice when asked); nothing when in none
    /// but the reset of its entry fields (PlayerVehicleEntry.cpp).
    void RemoveFromVehicle(bool bNotify);
    bool IsSpawnPending() const { return m_bSpawnPending != 0; }
    bool IsEnteringHold() const { return m_bEnteringHold != 0; }
    /// The streamer of the player's world; null for a player outside a world.
    CStreamer* GetStreamer() const;
    /// The frame tick; 0 outside a world.
    u32 GetTickCount() const;

    // Streaming (PlayerStreaming.cpp): what one viewer's client learns of this player.
    /// 156 about this player to the viewer.
    void SendStreamIn(CPlayer* pViewer) const;
    /// 157 about this player to the viewer.
    void SendStreamOut(CPlayer* pViewer) const;
    /// 166: this player's public option bits to one receiver.
    void SendPublicOptions(CPlayer* pReceiver) const;
    /// Calls the sender for every player that streams this one, then for this one itself: the order
    /// the setters and the shot relays send in. The sender gets (receiver, this player, context).
    void SendToViewersThenSelf(void (*pfnSend)(CPlayer* pReceiver, CPlayer* pSubject, void* pContext),
                               void* pContext);

    // Class selection, spawning, death and spectating (PlayerSpawn.cpp).
    void RequestClass(i32 nDirection);
    void RequestSpawn();
    void ForceSpawn();
    void Spawn();
    void SetSpawned() { m_bSpawned = 1; }
    void ClearSpawned() { m_bSpawned = 0; }
    void OnDeath(u8 byKillerSlot, u8 byReason, u8 byBodyPart);
    void ForceSelect();
    void SetSpectateTarget(CPlayer* pTarget);
    void SetSpectateTargetSlot(u8 bySlot) { m_bySpectateTarget = bySlot; }
    /// Every player spectating this one is released (the destructor).
    void ReleaseSpectators();
    /// The same for those whose world now differs from this player's (a world change).
    void ReleaseSpectatorsInOtherWorlds();

    // The setters spawning and class selection use (PlayerLook.cpp, the weapons in PlayerWeapons.cpp);
    // each sends its message when told.
    void SetHealth(u8 byHealth, bool bNotify);
    void SetArmour(u8 byArmour, bool bNotify);
    void SetHeading(f32 fHeading, bool bNotify);
    void SetPosition(f32 x, f32 y, f32 z, bool bNotify);
    void SetPositionVec(const CVector& vec, bool bNotify) { SetPosition(vec.x, vec.y, vec.z, bNotify); }
    void ResetToOnFoot(f32 fHeightOffset);
    void SetSkin(u8 bySkin, bool bNotify);
    void SetTeam(u8 byTeam, bool bNotify);
    void SetColour(u32 dwColour, bool bNotify);
    void SetWeapon(i32 nWeapon, i32 nAmmo, bool bFlag);
    void GiveWeapon(i32 nWeapon, i32 nAmmo, bool bFlag);
    void RemoveAllWeapons(bool bNotify);
    /// The client dropped the weapon (no notice) or a plugin took it away; nothing for a slot above 9.
    void RemoveWeapon(i32 nWeapon, bool bNotify);
    /// Handlers of 168, 169 and 172: the event to every player streaming this one.
    void RelayEvent168(u8 byFirst, u8 bySecond);
    void RelayEvent169(u32 dwValue, u8 byFirst, u8 bySecond);
    void RelayEvent164(u8 byFirst, u8 bySecond, u8 byThird);
    /// The relays' per-receiver sends: the event about this player to one receiver.
    void SendEvent168(CPlayer* pReceiver, u8 byFirst, u8 bySecond) const;
    void SendEvent169(CPlayer* pReceiver, u32 dwValue, u8 byFirst, u8 bySecond) const;
    void SendEvent164(CPlayer* pReceiver, u8 byFirst, u8 bySecond, u8 byThird) const;
    /// Handler of 157: the scoreboard to this player.
    void SendScoreboard();
    void SetCameraPosition(const CVector& vecPosition, const CVector& vecLookAt);
    void SendSkin(CPlayer* pReceiver) const;
    void SendTeam(CPlayer* pReceiver) const;

    // The other setters plugins reach (PlayerLook.cpp, PlayerSetters.cpp, PlayerWeapons.cpp); each
    // sends its message when told (or always, where it has no notify flag).
    void SetMoney(i32 nMoney, bool bNotify);
    void SetScore(i32 nScore, bool bNotify);
    void SetSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void AddSpeed(f32 x, f32 y, f32 z, bool bNotify);
    /// Alpha clamped to 0..255, fade to 0..50000 ms; 161 to every streaming player, then the player.
    void SetAlpha(i32 nAlpha, i32 nFadeTime);
    void SendAlpha(CPlayer* pReceiver, u16 wFadeTime) const;
    void SetStatusByte(u8 byStatus);
    void SetFlagByte(u8 byFlag);
    /// Stores nothing; 167 to every streaming player, then the player.
    void SetSequence(u8 byGroup, u8 bySequence);
    void SendSequence(CPlayer* pReceiver, u8 byGroup, u8 bySequence) const;
    void RestoreCamera();
    /// Slots 0 to 9: the slot becomes current with its weapon, and 191 goes out; others do nothing.
    void SetWeaponSlot(i32 nSlot);
    // The eight named options (bits in PLAYER_OPTION_BITS).
    bool GetOption0() const;
    bool GetOption1() const;
    bool GetOption2() const;
    bool GetOption3() const;
    bool GetOption4() const;
    bool GetOption5() const;
    bool GetOption6() const;
    bool GetOption7() const;
    void SetOption0(bool bOn);
    void SetOption1(bool bOn);
    void SetOption2(bool bOn);
    void SetOption3(bool bOn);
    void SetOption4(bool bOn);
    void SetOption5(bool bOn);
    void SetOption6(bool bOn);
    void SetOption7(bool bOn);
    /// What the player stands on, resolved through the streamer; null when on nothing it knows.
    IStreamedVehicle* GetStandingOnVehicle() const;
    IStreamedObject* GetStandingOnObject() const;
    const CVector& GetAimPosition() const { return m_vecAimPosition; }
    const CVector& GetAimDirection() const { return m_vecAimDirection; }
    u8 GetSyncFlags() const { return m_bySyncFlags; }
    u8 GetAction() const { return m_byAction; }
    u16 GetGameKeys() const { return m_wGameKeys; }

    // Projectiles, bullets, explosions, sounds, the kick notice and redirects (PlayerShots.cpp).
    /// Handler of 174: a live slot for the projectile and 200 to every streaming player, then the
    /// player, when the rules allow it. The position is kept in the world box in place.
    void FireProjectile(u8 byWeapon, CVector* pPosition, CVector* pVector, CQuaternion* pRotation);
    /// Handler of 175: the explosion of a live projectile (on a vehicle id of 1 or more only when the
    /// player streams that vehicle); the slot is freed either way.
    void ExplodeProjectile(u16 wKey, f32 x, f32 y, f32 z, i32 nVehicleId);
    /// The first live slot holding the key, else -1.
    i32 FindProjectile(u16 wKey) const;
    /// Handler of 173: a rifle's bullet, at most every 500 ms, 199 to every streaming player, then the
    /// player. The first vector is kept in the world box in place.
    void FireBullet(u8 byWeapon, CVector* pFirst, CVector* pSecond);
    /// The shot relays' per-receiver sends: 200 (the projectile as kept) and 199 about this player.
    void SendProjectile(CPlayer* pReceiver, u8 byWeapon, u16 wProjectileKey, const CVector& vecPosition,
                        const CVector& vecVector, const CQuaternion& quatRotation) const;
    void SendBullet(CPlayer* pReceiver, u8 byWeapon, const CVector& vecFirst, const CVector& vecSecond) const;
    /// 201 to this player unless it is marked.
    void SendExplosion(u8 byType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag, u16 wVehicleId);
    /// 202 to this player unless it is marked.
    void PlaySound(u16 wSound, f32 x, f32 y, f32 z);
    /// 179: 0 kicked, 1 banned.
    void SendKickNotice(u8 byKind);
    /// False when the host is null; otherwise 251 to this player. Null texts go as empty.
    bool RedirectToServer(const char* szHost, u32 dwPort, const char* szText1, const char* szText2,
                          const char* szText3);

    // Worlds (PlayerWorld.cpp): the markers seen change with them, and what is streamed is
    // re-evaluated; a new world also makes the next far-player pass send even an empty list.
    /// Below 1, and a world whose low 16 bits are 0, become world 1; the low 16 bits are kept.
    void SetWorld(i32 nWorld);
    /// Kept as its low 16 bits (0: none).
    void SetSecondaryWorld(i32 nWorld);

    // Sync intake and anti-cheat checks (PlayerSync.cpp, PlayerAntiCheat.cpp).
    void OnFootSync(const OnFootSyncData* pData, bool bRaiseUpdate);
    void OnAimSync(const OnFootSyncData* pData, const AimSyncData* pAim);
    void OnDriverSync(const DriverSyncData* pData, VehicleSyncData* pVehicleData);
    void OnPassengerSync(const PassengerSyncData* pData);
    void CheckWeapons();
    void UpdateSpeedHistory(const CVector& vecSpeed);
    /// Start of every intake: the sync time, and the end of the away state.
    void UpdateSyncTime();
    void SetEnteringVehicle(u8 bValue) { m_bEnteringHold = bValue; }

    // Entering and leaving vehicles (PlayerVehicleEntry.cpp).
    /// The vehicle being entered or sat in; null for none.
    CVehicle* GetVehicle() const;
    /// A client's request (forced 0, handler of 170) or a plugin's (forced 1): a VehicleEnterError.
    u8 RequestEnterVehicle(u16 wVehicleId, u8 byCodeA, u8 byCodeB, u8 bySelector, u8 bForced);
    /// The plugin's entry: 1 accepted, 0 or less refused; seat 0 the driver, 1 to 3 passenger seats 0 to 2.
    i32 PutInVehicle(CVehicle* pVehicle, i32 nSeat, i32 nEject, i32 nDirect);
    /// The driver and passenger sync intake completes a reservation; false when it put the player on foot.
    bool CompleteDriverEntry(CVehicle* pVehicle);
    bool CompletePassengerEntry(CVehicle* pVehicle, u32 nSeat);
    /// 162 about this player to the receiver; to this player itself also the radio and its lock.
    void SendEnterVehicle(CPlayer* pReceiver, u16 wVehicleId, u8 byCodeA, u8 byCodeB, u8 bySelector) const;
    u32 GetEntryDeadline() const { return m_dwEntryDeadline; }
    u8 GetEntryDoor() const { return m_byEntryDoor; }
    u32 GetEnteringHoldEnd() const { return m_dwEnteringHoldEnd; }

    // Chat, private messages, commands and the client's reports (PlayerChat.cpp). The texts are the
    // handlers' terminated, capped buffers.
    /// The plugins hear the line; when all allow, 205 goes to every player, this one included.
    void SendChat(const char* szText);
    /// To an empty slot (null) the sender is told so; otherwise the plugins hear it and, when all
    /// allow, 206 goes to the recipient alone.
    void SendPrivateMessage(CPlayer* pRecipient, const char* szText);
    /// The plugins hear the command; their combined answer is returned. Nothing is sent.
    bool OnCommand(const char* szText);
    /// Stores the flag, raising the on or off notice only when it changes.
    void SetClientFlag(bool bOn);
    /// Stored as reported, also while marked; nothing is sent.
    void SetReportedValue(f64 dValue) { m_dReportedValue = dValue; }

    // The relay and the far players (PlayerRelay.cpp).
    void RelaySync();
    void SendSyncTo(CPlayer* pReceiver, PlayerSyncRecords* pRecords) const;
    void SendFarPlayers();

private:
    // Helpers of the sync intake, the anti-cheat checks and the relay (PlayerSync.cpp,
    // PlayerAntiCheat.cpp, PlayerRelay.cpp).
    /// Places the player on the vehicle or object the surf id names; false when it names none.
    bool PlaceOnSurface(u16 wSurfId, const CVector& vecOffset);
    /// What a surf id names through the streamer: 1 to 1000 a vehicle id, 1001 to 4000 an object id
    /// + 1001. At most one is set; both null when it names nothing the streamer knows.
    struct SurfaceRef
    {
        IStreamedVehicle* pVehicle = nullptr;
        IStreamedObject* pObject = nullptr;
    };
    SurfaceRef FindSurface(u16 wSurfId) const;
    /// During the entering hold: the sync names the reserved vehicle and seat, and completes the
    /// entry; false drops the sync.
    bool CompletesHeldDriverEntry(u16 wVehicleId);
    bool CompletesHeldPassengerEntry(u16 wVehicleId, u8 bySeat);
    /// Takes a reported health (kind 0) or armour (kind 1) unless it rose: a rise is a finding.
    void TakeReportedLevel(u32 nKind, u8& byStored, u8 byReported);
    /// Logs the line and has the pool's pass kick the player.
    void ReportCheat(const char* szLine);
    /// The relay's message from the record, for the pending kind; false when nothing goes out.
    bool BuildRelayedSync(PlayerSyncRecords& records) const;

    /// The vehicle of the id in this player's world, or null (the entry, the sync intake, the relay).
    CVehicle* FindVehicle(u16 wVehicleId) const;
    // Helpers of entering and leaving vehicles (PlayerVehicleEntry.cpp).
    /// 163 with the code to this player; returns the code.
    u8 DenyEntry(const VehicleEntryRequest& request, u8 byError);
    /// Reserves the plan's door and seat for this player, or returns the code that refuses them.
    u8 ReserveEntry(CVehicle* pVehicle, const VehicleEntryPlan& plan);
    /// A completion that does not match: back on foot, and the position resent 2 * offset higher.
    void ResetAfterFailedEntry(f32 fOffset);
    /// A door or seat byte that did not hold this player while it left: told to everybody.
    void ReportBrokenEntry(const char* szCode) const;

    PlayerJoinedInfo GetJoinedInfo() const;
    /// The host of the pool's world; null for a player outside a world.
    IWorldHost* GetHost() const;
    void InitFields(const char* szName, const char* szUniqueId, const char* szUniqueId2);
    void SendJoinData();
    /// Death and the forced selection: leaves the grid and the others' view.
    void LeavePlay();

    u8 m_bySlot;
    CPlayerPool* m_pPool;
    u32 m_dwKey;
    CConnectionId m_Connection; // copied when built: answers stay right after the slot passes on
    CSpatialGrid* m_pGrid;
    CListLink m_GridLink;
    CListLink m_PoolLink;
    u32 m_dwLastSyncTime;
    u32 m_dwNextSetCounter;
    u32 m_dwAckCounter;
    u32 m_dwSetCounter[SET_KIND_COUNT];
    u32 m_dwSetTime[SET_KIND_COUNT];
    u32 m_dwLastBulletTime;
    u16 m_wNextProjectileKey;
    u8 m_byProjectileWeapon[PLAYER_PROJECTILE_SLOTS];
    u16 m_wProjectileKey[PLAYER_PROJECTILE_SLOTS];
    u32 m_dwProjectileExpiry[PLAYER_PROJECTILE_SLOTS];
    u32 m_dwLastFarPlayersTime;
    u8 m_byPendingRelay;
    i32 m_nState;
    u8 m_bSpawned;
    u8 m_bAway;
    u8 m_bClientFlag;
    u8 m_bySpectateTarget;
    u8 m_byPendingAction;
    u16 m_wWorld;
    u16 m_wSecondaryWorld;
    u16 m_wOccupiedVehicle;
    u16 m_wGameKeys;
    CVector m_vecPosition;
    CVector m_vecSpeed;
    f32 m_fHeading;
    CVector m_vecSpeedSamples[PLAYER_SPEED_SAMPLES];
    CVector m_vecAverageSpeed;
    u8 m_bCameraLocked;
    CVector m_vecAimDirection;
    CVector m_vecAimPosition;
    u8 m_byAlpha;
    u8 m_byHealth;
    u8 m_byArmour;
    u8 m_byFlagByte;
    u8 m_bySyncByte;
    u8 m_bySyncFlags;
    u8 m_byAction;
    u8 m_byStatusByte;
    u8 m_byWeapon;
    u16 m_wAmmo;
    u8 m_byWeaponSlot;
    u8 m_byWeapons[PLAYER_WEAPON_SLOTS];
    u16 m_wAmmos[PLAYER_WEAPON_SLOTS];
    u8 m_bySkin;
    u8 m_byTeam;
    u8 m_byClass;
    u32 m_dwColour;
    i32 m_nMoney;
    i32 m_nScore;
    CVector m_vecSurfOffset;
    u16 m_wSurfId;
    u8 m_byInVehicleStatus;
    u16 m_wVehicleId;
    u32 m_dwEntryDeadline;
    u8 m_byEntryDoor;
    u8 m_bySeat;
    u8 m_bEnteringHold;
    u32 m_dwEnteringHoldEnd;
    u8 m_byDisconnectReason;
    u8 m_bAdmin;
    u16 m_wOptionFlags;
    u8 m_bForceFarPlayers;
    u8 m_bDownloading;
    char m_szName[PLAYER_NAME_SIZE];
    char m_szUniqueId[PLAYER_UNIQUE_ID_SIZE];
    char m_szUniqueId2[PLAYER_UNIQUE_ID_SIZE];
    f64 m_dReportedValue;
    u8 m_bSpawnPending;
};
