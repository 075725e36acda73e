// CVehiclePool: the vehicles of ids 1 to 1000 (VehiclePool.cpp) and the handling rules by model and
// by vehicle (VehicleHandling.cpp, the built-in table in VehicleHandlingDefaults.cpp).
#pragma once

#include "platform/Types.h"
#include "refcounter/EntityPool.h"
#include "world/StreamedEntities.h"
#include "world/Vehicle.h"
#include "world/WorldMember.h"

class CPlayer;
class CPlayerPool;
class CStreamer;
class CVehicleModelTable;
class CWorld;
class IWorldHost;

/// Handling rules: 1 to 33 for models, 1 to 34 for single vehicles.
constexpr i32 HANDLING_RULE_LAST_MODEL = 33;
constexpr i32 HANDLING_RULE_LAST_VEHICLE = 34;
/// The value word that resets a rule.
constexpr u32 HANDLING_RESET_VALUE = 0xFFFFFFFFu;
/// Records per message 222.
constexpr u32 HANDLING_RECORDS_PER_MESSAGE = 20;

/// The 32-bit word a rule's value is stored and sent as, and back.
u32 EncodeHandlingValue(i32 nRule, f64 dValue);
f64 DecodeHandlingValue(i32 nRule, u32 dwValue);
/// True for the rules that hold whole numbers: 12, 15, 16, 28, 29 and 30.
bool IsIntegerHandlingRule(i32 nRule);
/// The built-in table (VehicleHandlingDefaults.cpp): rules 1 to 30 of models 130 to 236; 0.0 for any
/// other model or rule.
f64 GetBuiltInHandlingValue(i32 nModel, i32 nRule);

/// Main thread only. Owned by CWorld; destroying it destroys every vehicle.
class CVehiclePool : public CEntityPool<CVehicle, VEHICLE_LAST_ID, VEHICLE_FIRST_ID>,
                     public IStreamedVehicleSource,
                     public CWorldMember
{
public:
    /// The world the vehicles live in (not owned; its host, streamer, players and model table).
    explicit CVehiclePool(CWorld* pWorld);
    ~CVehiclePool() override;

    // GetWorld, GetHost, GetStreamer, GetPlayerPool and GetTickCount: the world's (CWorldMember).
    const CVehicleModelTable* GetModelTable() const;

    /// The lowest free id 1..1000 with a new vehicle and the pool notice; -1 for a model the table
    /// refuses or a full pool (no notice).
    i32 Create(i32 nModel, i32 nWorld, f32 x, f32 y, f32 z, f32 fAngle, i32 nColour1, i32 nColour2);
    /// The vehicle for 1 <= id <= 1000, else null.
    CVehicle* Get(i32 nId) const { return CEntityPool::Get(nId); }
    // DeleteAll (the base's): every vehicle destroyed now, whatever its locks (shutdown).
    /// The vehicles' per-frame pass, newest first, over a snapshot of ids.
    void Process();
    u32 GetRespawnDelay() const { return m_dwRespawnDelay; }
    void SetRespawnDelay(u32 dwMs) { m_dwRespawnDelay = dwMs; }
    /// The pool notice of a vehicle's destructor.
    void NotifyDeleted(i32 nId) const;

    // The streamer's view (IStreamedVehicleSource).
    IStreamedVehicle* GetStreamed(i32 nId) const override { return Get(nId); }
    void ForEachStreamed(void (*pfnVisit)(IStreamedVehicle* pEntity, void* pContext), void* pContext) override;
    i32 CountHeld() const override { return GetLiveCount(); }

    // Handling rules (VehicleHandling.cpp).
    f64 GetDefaultHandling(i32 nModel, i32 nRule) const;
    bool HasModelHandling(i32 nModel, i32 nRule) const;
    f64 GetModelHandling(i32 nModel, i32 nRule) const;
    bool SetModelHandling(u32 nModel, u32 nRule, f64 dValue);
    void ResetModelHandlingRule(i32 nModel, i32 nRule);
    void ResetModelHandling(i32 nModel);
    bool HasVehicleHandling(const CVehicle* pVehicle, i32 nRule) const;
    f64 GetVehicleHandling(const CVehicle* pVehicle, i32 nRule) const;
    bool SetVehicleHandling(CVehicle* pVehicle, u32 nRule, f64 dValue);
    void ResetVehicleHandlingRule(CVehicle* pVehicle, i32 nRule);
    void ResetVehicleHandling(CVehicle* pVehicle);
    void ResetAllHandling();
    /// 222 with one record to the player, or to every player for null.
    void SendHandlingRule(CPlayer* pPlayer, u16 wKey, u8 byRule, u32 dwValue) const;
    /// The whole map in order, 20 records per message; nothing for an empty map.
    void SendHandlingRules(CPlayer* pPlayer, const HandlingRuleMap& rules) const;
    /// The model rules to a joining player.
    void SendHandlingToPlayer(CPlayer* pPlayer) const;
    /// The vehicle's own rules right after its 233.
    void SendVehicleHandlingToPlayer(CPlayer* pPlayer, const CVehicle* pVehicle) const;
    const HandlingRuleMap& GetModelHandlingMap() const { return m_ModelHandlingRules; }

private:
    u32 m_dwRespawnDelay = VEHICLE_DEFAULT_RESPAWN_DELAY;
    HandlingRuleMap m_ModelHandlingRules;
};
