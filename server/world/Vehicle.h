// CVehicle: one vehicle of the world, from CVehiclePool::Create to its destruction. Its record and
// lifecycle (Vehicle.cpp), its sync and sync source (VehicleSync.cpp) and its setters
// (VehicleSetters.cpp). Entering and leaving are the player's (PlayerVehicleEntry.cpp), handling rules
// the pool's (VehicleHandling.cpp).
#pragma once

#include "math/ListLink.h"
#include "math/Quaternion.h"
#include "math/Vector.h"
#include "platform/Types.h"
#include "refcounter/RefCounter.h"
#include "world/StreamedEntities.h"

#include <map>
#include <utility>

class CPlayer;
class CSpatialGrid;
class CVehiclePool;
struct VehicleSyncData;

constexpr i32 VEHICLE_FIRST_ID = 1;
constexpr i32 VEHICLE_LAST_ID = 1000;
constexpr u32 VEHICLE_DOORS = 4;
constexpr u32 VEHICLE_PASSENGER_SEATS = 8;
/// The driver and the eight passenger seats: the occupant walks go over these nine slots.
constexpr u32 VEHICLE_OCCUPANT_SLOTS = 1 + VEHICLE_PASSENGER_SEATS;
constexpr u8 VEHICLE_NO_SLOT = 255;
constexpr u16 VEHICLE_HANDLING_KEY_BASE = 10000; // a vehicle's own rules are keyed by id + 10000
constexpr u32 VEHICLE_DEFAULT_RESPAWN_DELAY = 5000;
constexpr f32 VEHICLE_FULL_HEALTH = 1000.0f;
/// How long after a plugin's damage change the sync source's reported damage is not taken.
constexpr u32 VEHICLE_DAMAGE_GRACE_MS = 2000;
/// Bit value 0x80 of the option byte of 233 carries the wreck.
constexpr u8 VEHICLE_STREAM_WRECKED_BIT = 0x80;

enum VehicleSyncType : u32
{
    VEHICLE_SYNC_NONE = 0,
    VEHICLE_SYNC_DRIVER = 1,
    VEHICLE_SYNC_PASSENGER = 3,
    VEHICLE_SYNC_NEARBY = 4,
};

enum SeatState : u8
{
    SEAT_FREE = 0,
    SEAT_RESERVED = 1,
    SEAT_OCCUPIED = 3,
};

enum DoorState : u8
{
    DOOR_FREE = 0,
    DOOR_RESERVED = 2,
};

/// The bits of options 1, 2, 4 and 5 in the option byte.
enum VehicleOptionBit : u8
{
    VEHICLE_OPTION_1_BIT = 0x02,
    VEHICLE_OPTION_2_BIT = 0x01,
    VEHICLE_OPTION_4_BIT = 0x04,
    VEHICLE_OPTION_5_BIT = 0x08,
};

/// The update types of the vehicle update notice.
enum VehicleUpdateType : i32
{
    VEHICLE_UPDATE_DRIVER_SYNC = 0,
    VEHICLE_UPDATE_UNOCCUPIED_SYNC = 1,
    VEHICLE_UPDATE_POSITION = 2,
    VEHICLE_UPDATE_HEALTH = 4,
    VEHICLE_UPDATE_COLOURS = 5,
    VEHICLE_UPDATE_ROTATION = 6,
};

/// A vehicle's own handling rules and the model rules: (key, rule) to the encoded 32-bit value, in
/// ascending signed order of key then rule.
typedef std::map<std::pair<i32, i32>, i32> HandlingRuleMap;

/// Main thread only. Created and destroyed by CVehiclePool only; every change is ignored once the
/// vehicle is marked for deletion (except the radio), while accessors and writers still work.
class CVehicle : public IRefCounter, public IStreamedVehicle
{
public:
    // Record and lifecycle (Vehicle.cpp).
    /// Only CVehiclePool::Create: links into the pool, stores the spawn point, files the grid and
    /// streams the vehicle in for everybody near.
    CVehicle(u16 wId, CVehiclePool* pPool, u16 wModel, i32 nWorld, f32 x, f32 y, f32 z, f32 fAngle, u8 byColour1,
             u8 byColour2);
    /// Leaves the grid, empties the seats and streams out (247 to the sync source), the pool notice,
    /// unlinks and frees the slot.
    ~CVehicle() override;

    /// The id plugins see.
    i32 GetPoolId() const { return m_wId; }
    CVehiclePool* GetPool() const { return m_pPool; }

    /// Once per frame from the pool: wreck, bounds, idle and watchdog respawns, then the sync and
    /// respawn notices.
    void Process();
    /// Back to the spawn point with everybody out; the respawn notice follows in the next pass.
    void Respawn();
    /// The sync source's wreck report (slot, not forced) or a plugin (forced): 249 to the viewers,
    /// wrecked with the respawn due. False when marked, not allowed or already wrecked.
    bool Explode(i32 nSlot, bool bForced);
    void MarkUsed();
    /// 233 (followed by the vehicle's handling rules), 234 and 249 to one player.
    void SendStreamIn(CPlayer* pPlayer) override;
    void SendStreamOut(CPlayer* pPlayer) override;
    void SendExplode(CPlayer* pPlayer) const;

    // Options (Vehicle.cpp; option 3 is the radio lock of VehicleSetters.cpp).
    void SetLocked(bool bLocked);
    bool IsLocked() const { return m_bLocked != 0; }
    void SetOption1(bool bOn) { SetOptionBit(VEHICLE_OPTION_1_BIT, bOn); }
    void SetOption2(bool bOn) { SetOptionBit(VEHICLE_OPTION_2_BIT, bOn); }
    void SetOption4(bool bOn) { SetOptionBit(VEHICLE_OPTION_4_BIT, bOn); }
    void SetOption5(bool bOn) { SetOptionBit(VEHICLE_OPTION_5_BIT, bOn); }
    bool GetOption1() const { return (m_byOptionFlags & VEHICLE_OPTION_1_BIT) != 0; }
    bool GetOption2() const { return (m_byOptionFlags & VEHICLE_OPTION_2_BIT) != 0; }
    bool GetOption4() const { return (m_byOptionFlags & VEHICLE_OPTION_4_BIT) != 0; }
    bool GetOption5() const { return (m_byOptionFlags & VEHICLE_OPTION_5_BIT) != 0; }

    // Accessors: each field as stored.
    u16 GetId() const { return m_wId; }
    u16 GetModel() const { return m_wModel; }
    u16 GetWorld() const { return m_wWorld; }
    u32 GetModelType() const { return m_dwModelType; }
    void GetColours(u8* pbyColour1, u8* pbyColour2) const;
    u8 GetColour1() const { return m_byColour1; }
    u8 GetColour2() const { return m_byColour2; }
    u8 GetRadio() const { return m_byRadioStation; }
    bool IsRadioLocked() const { return m_bRadioLocked != 0; }
    bool IsWrecked() const { return m_bWrecked != 0; }
    u8 GetFlagByte() const { return m_byFlagByte; }
    u8 GetOptionFlags() const { return m_byOptionFlags; }
    f32 GetHealth() const { return m_fHealth; }
    u32 GetDamageData() const { return m_dwDamage; }
    /// The 2 bits at 2 * part and 22 + 2 * tyre; shift counts are taken modulo 32.
    u32 GetPartStatus(u32 nPart) const { return (m_dwDamage >> ((2u * nPart) & 31u)) & 3u; }
    u32 GetTyreStatus(u32 nTyre) const { return (m_dwDamage >> ((22u + 2u * nTyre) & 31u)) & 3u; }
    const CVector* GetPosition() const { return &m_vecPosition; }
    const CQuaternion* GetRotation() const { return &m_quatRotation; }
    const CVector* GetSpeed() const { return &m_vecSpeed; }
    const CVector* GetTurnSpeed() const { return &m_vecTurnSpeed; }
    const CVector* GetSpawnPosition() const { return &m_vecSpawnPosition; }
    const CQuaternion* GetSpawnRotation() const { return &m_quatSpawnRotation; }
    void CopyPosition(CVector* pOut) const;
    void CopyRotation(CQuaternion* pOut) const;
    u16 GetRespawnCount() const { return m_wRespawnCount; }
    u8 GetSyncSource() const override { return m_bySyncSource; }
    u32 GetSyncType() const override { return m_dwSyncType; }
    u32 GetIdleRespawnTimer() const { return m_dwIdleRespawnMs; }
    HandlingRuleMap& GetHandlingMap() { return m_HandlingRules; }
    const HandlingRuleMap& GetHandlingMap() const { return m_HandlingRules; }
    f32 GetSyncAngleH() const { return m_fSyncAngleH; }
    f32 GetSyncAngleV() const { return m_fSyncAngleV; }
    u16 GetSyncWord() const { return m_wSyncWord; }
    bool IsWatchdogArmed() const { return m_bWatchdogArmed != 0; }
    u32 GetWatchdogTime() const { return m_dwWatchdogTime; }
    u32 GetLastUsed() const { return m_dwLastUsed; }
    u32 GetRespawnDue() const { return m_dwRespawnDue; }
    u32 GetDamageGraceEnd() const { return m_dwDamageGraceEnd; }
    bool IsJustRespawned() const { return m_bJustRespawned != 0; }
    bool IsDriverSyncSeen() const { return m_bDriverSyncSeen != 0; }
    bool IsUnoccupiedSyncSeen() const { return m_bUnoccupiedSyncSeen != 0; }

    // Doors and seats: written by the player's entry and exit (PlayerVehicleEntry.cpp).
    u8 GetDoorState(u32 nDoor) const { return nDoor < VEHICLE_DOORS ? m_byDoorState[nDoor] : (u8)DOOR_FREE; }
    u8 GetDoorPlayer(u32 nDoor) const { return nDoor < VEHICLE_DOORS ? m_byDoorPlayer[nDoor] : VEHICLE_NO_SLOT; }
    void SetDoor(u32 nDoor, u8 byState, u8 bySlot);
    u8 GetDriverSlot() const override { return m_byDriverSlot; }
    u8 GetDriverState() const { return m_byDriverState; }
    void SetDriver(u8 bySlot, u8 byState);
    u8 GetPassengerSlot(u32 nSeat) const override
    {
        return nSeat < VEHICLE_PASSENGER_SEATS ? m_bySeatPlayer[nSeat] : VEHICLE_NO_SLOT;
    }
    u8 GetSeatState(u32 nSeat) const { return nSeat < VEHICLE_PASSENGER_SEATS ? m_bySeatState[nSeat] : (u8)SEAT_FREE; }
    void SetSeat(u32 nSeat, u8 byState, u8 bySlot);
    /// Occupant n of the nine (0 the driver, 1 to 8 passenger seats 0 to 7), or 255.
    u8 GetOccupantSlot(u32 nOccupant) const;

    // The streamer's view (IStreamedVehicle).
    i32 GetStreamId() const override { return m_wId; }
    CVector GetStreamPosition() override { return m_vecPosition; }
    i32 GetStreamWorld() const override { return m_wWorld; }
    CQuaternion GetStreamRotation() const override { return m_quatRotation; }

    // Sync and the sync source (VehicleSync.cpp).
    /// Takes a record from the sync source; false (nothing changed) from anybody else or while marked.
    bool ProcessSync(i32 nSlot, const VehicleSyncData* pData);
    /// The record the driver relay carries.
    void GetSyncData(VehicleSyncData* pOut) const;
    /// 151 to every viewer but the sync source.
    void RelayUnoccupiedSync();
    void SendUnoccupiedSync(CPlayer* pPlayer, const VehicleSyncData* pData) const;
    /// True for null; otherwise the player is in this vehicle and its sync source.
    bool IsSyncedBy(const CPlayer* pPlayer) const;
    void SetSyncType(u32 dwType);
    void SetSyncSource(i32 nSlot);
    void ChangeSyncSource(i32 nOldSlot, i32 nNewSlot);
    void ClearSyncSource() override;
    void ElectSyncSource() override;
    bool ConsiderUnoccupiedSyncSource(i32 nCandidate, f32 fCandidateDistance) override;
    bool HasSyncSource() const;
    bool IsStoodOnByAnyPlayer() const;

    // Setters (VehicleSetters.cpp); each sends its own message.
    void SetPosition(f32 x, f32 y, f32 z, bool bRemoveOccupants, bool bBroadcast);
    void SetPositionVec(const CVector* pPosition, bool bRemoveOccupants, bool bBroadcast);
    void SetRotation(f32 x, f32 y, f32 z, f32 w, bool bBroadcast);
    void SetRotationQuat(const CQuaternion& quat, bool bBroadcast);
    void SetRotationEuler(f32 fAngle);
    void SetSpawnPosition(f32 x, f32 y, f32 z);
    void SetSpawnRotation(const CQuaternion& quat);
    void SetWorld(u16 wWorld);
    void SetHealth(f32 fHealth, bool bNotify);
    void SetColours(u8 byColour1, u8 byColour2);
    void SetFlagByte(u8 byFlag);
    void SetDamageData(u32 dwDamage);
    void SetPartStatus(u32 nPart, i32 nState);
    void SetTyreStatus(u32 nTyre, i32 nState);
    void SetSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void AddSpeed(f32 dx, f32 dy, f32 dz, bool bNotify);
    void AddRelSpeed(f32 dx, f32 dy, f32 dz, bool bNotify);
    void SetTurnSpeed(f32 x, f32 y, f32 z, bool bNotify);
    void AddTurnSpeed(f32 dx, f32 dy, f32 dz, bool bNotify);
    void AddRelTurnSpeed(f32 dx, f32 dy, f32 dz, bool bNotify);
    /// Station clamped to 30; only when it differs and the requester (null: a plugin) syncs the vehicle.
    void SetRadio(u8 byStation, CPlayer* pRequester);
    void SetRadioLocked(bool bLocked);
    void SetIdleRespawnTimer(u32 dwMs);
    /// 245 to the sync source, starting the damage grace.
    void SendDamage();
    // Single-receiver writers (the streamer walks' adapters use them).
    void SendPosition(CPlayer* pPlayer) const;
    void SendRotation(CPlayer* pPlayer) const;
    void SendColours(CPlayer* pPlayer) const;
    void SendHealth(CPlayer* pPlayer) const;
    void SendFlags(CPlayer* pPlayer) const;
    void SendRadio(CPlayer* pPlayer) const;

    /// The frame tick (0 outside a world).
    u32 GetTickCount() const;
    /// The player of a slot in the vehicle's world, or null (255, an empty slot).
    CPlayer* GetPlayerAt(u32 nSlot) const;

private:
    void SetOptionBit(u8 byBit, bool bOn);

    CVehiclePool* m_pPool;
    u16 m_wId;
    u16 m_wModel;
    u16 m_wWorld;
    u32 m_dwModelType;
    u8 m_byColour1;
    u8 m_byColour2;
    u8 m_byRadioStation;
    u8 m_bRadioLocked;
    CVector m_vecSpawnPosition;
    CQuaternion m_quatSpawnRotation;
    u8 m_bWrecked;
    u8 m_byFlagByte;
    u32 m_dwRespawnDue;
    u16 m_wRespawnCount;
    CQuaternion m_quatRotation;
    CVector m_vecPosition;
    CVector m_vecSpeed;
    CVector m_vecTurnSpeed;
    u8 m_bLocked;
    u32 m_dwDamage;
    u32 m_dwDamageGraceEnd;
    f32 m_fHealth;
    CSpatialGrid* m_pGrid;
    CListLink m_GridLink;
    CListLink m_PoolLink;
    u8 m_bDriverSyncSeen;
    u8 m_bUnoccupiedSyncSeen;
    u32 m_dwSyncType;
    u8 m_bySyncSource;
    u8 m_byOptionFlags;
    u16 m_wSyncWord;
    u32 m_dwLastBoundsCheck;
    u8 m_bJustRespawned;
    u32 m_dwLastUsed;
    u32 m_dwIdleRespawnMs;
    HandlingRuleMap m_HandlingRules;
    u8 m_bWatchdogArmed;
    u32 m_dwWatchdogTime;
    f32 m_fSyncAngleH;
    f32 m_fSyncAngleV;
    u8 m_byDoorState[VEHICLE_DOORS];
    u8 m_byDoorPlayer[VEHICLE_DOORS];
    u8 m_byDriverSlot;
    u8 m_byDriverState;
    u8 m_bySeatState[VEHICLE_PASSENGER_SEATS];
    u8 m_bySeatPlayer[VEHICLE_PASSENGER_SEATS];
};
