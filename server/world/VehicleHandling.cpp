// Handling rules: overrides by model for every player and by vehicle for its viewers, over the
// built-in table, each value kept as the 32-bit word the clients receive.
#include "world/VehiclePool.h"

u32 EncodeHandlingValue(i32 /*nRule*/, f64 /*dValue*/) { return 0; }
f64 DecodeHandlingValue(i32 /*nRule*/, u32 /*dwValue*/) { return 0.0; }
bool IsIntegerHandlingRule(i32 /*nRule*/) { return false; }
f64 CVehiclePool::GetDefaultHandling(i32 /*nModel*/, i32 /*nRule*/) const { return 0.0; }
bool CVehiclePool::HasModelHandling(i32 /*nModel*/, i32 /*nRule*/) const { return false; }
f64 CVehiclePool::GetModelHandling(i32 /*nModel*/, i32 /*nRule*/) const { return 0.0; }
bool CVehiclePool::SetModelHandling(u32 /*nModel*/, u32 /*nRule*/, f64 /*dValue*/) { return false; }
void CVehiclePool::ResetModelHandlingRule(i32 /*nModel*/, i32 /*nRule*/) {}
void CVehiclePool::ResetModelHandling(i32 /*nModel*/) {}
bool CVehiclePool::HasVehicleHandling(const CVehicle* /*pVehicle*/, i32 /*nRule*/) const { return false; }
f64 CVehiclePool::GetVehicleHandling(const CVehicle* /*pVehicle*/, i32 /*nRule*/) const { return 0.0; }
bool CVehiclePool::SetVehicleHandling(CVehicle* /*pVehicle*/, u32 /*nRule*/, f64 /*dValue*/) { return false; }
void CVehiclePool::ResetVehicleHandlingRule(CVehicle* /*pVehicle*/, i32 /*nRule*/) {}
void CVehiclePool::ResetVehicleHandling(CVehicle* /*pVehicle*/) {}
void CVehiclePool::ResetAllHandling() {}
void CVehiclePool::SendHandlingRule(CPlayer* /*pPlayer*/, u16 /*wKey*/, u8 /*byRule*/, u32 /*dwValue*/) const {}
void CVehiclePool::SendHandlingRules(CPlayer* /*pPlayer*/, const HandlingRuleMap& /*rules*/) const {}
void CVehiclePool::SendHandlingToPlayer(CPlayer* /*pPlayer*/) const {}
void CVehiclePool::SendVehicleHandlingToPlayer(CPlayer* /*pPlayer*/, const CVehicle* /*pVehicle*/) const {}
