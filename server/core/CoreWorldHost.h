// The core's side of the world's host: the server object's messages and kicks, the plugins' events.
#pragma once

#include "world/WorldHost.h"

// Lets the world talk to the server through IWorldHost without depending on the core's header: the
// core is stored by reference, so a forward declaration is enough. A call enters through a virtual
// method and leaves for the core, the plugin manager, the network or the plugins' function table.
// A Notify method that returns bool asks for permission and false is a refusal, while one that
// returns void only reports. The object has no state besides the reference, so it keeps nothing
// between calls.
class CCore;

/// A member of CCore, handed to its world; forwards to that core and to the plugin manager of the
/// moment (none in tests without one).
class CCoreWorldHost : public IWorldHost
{
public:
    // Being a member of the core, this is built while the core itself is still under construction.
    // The constructor therefore only binds the reference and must not call through it.
    explicit CCoreWorldHost(CCore& core) : m_Core(core) {}

    CConnectionId GetConnectionId(i32 nSlot) const override;
    u32 GetTickCount() const override;
    bool GetDefaultChatFlag() const override;
    void SendJoinAccepted(CPlayer* pPlayer) override;
    void SendWorldState(CPlayer* pPlayer) override;
    void AnnounceConnect(CPlayer* pPlayer) override;
    void AnnounceDisconnect(CPlayer* pPlayer, u8 byReason) override;
    void KickPlayer(i32 nSlot, bool bSilent) override;
    void NotifyPlayerConnect(CPlayer* pPlayer) override;
    void NotifyPlayerDisconnect(CPlayer* pPlayer, u8 byReason) override;
    void NotifyPlayerNameChange(CPlayer* pPlayer, const char* szOldName, const char* szNewName) override;
    // nPoolType takes the WORLD_POOL numbers, which the source file asserts to be equal to the
    // plugins' own.
    void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) override;
    void NotifyPlayerKeyBindDown(CPlayer* pPlayer, i32 nBindId) override;
    void NotifyPlayerKeyBindUp(CPlayer* pPlayer, i32 nBindId) override;
    void NotifyPlayerRequestClass(CPlayer* pPlayer, i32 nClass) override;
    // True lets the spawn go ahead, and that is also the answer without a plugin manager.
    bool NotifyPlayerRequestSpawn(CPlayer* pPlayer) override;
    void NotifyPlayerSpawn(CPlayer* pPlayer) override;
    void NotifyPlayerDeath(CPlayer* pPlayer, CPlayer* pKiller, i32 nReason, i32 nBodyPart) override;
    void NotifyPlayerSpectate(CPlayer* pPlayer, CPlayer* pTarget) override;
    void NotifyPlayerUpdate(CPlayer* pPlayer, i32 nType) override;
    void NotifyPlayerStateChange(CPlayer* pPlayer, i32 nOldState, i32 nNewState) override;
    void NotifyPlayerGameKeysChange(CPlayer* pPlayer, u32 dwOldKeys, u32 dwNewKeys) override;
    void NotifyPlayerActionChange(CPlayer* pPlayer, i32 nOldAction, i32 nNewAction) override;
    void NotifyPlayerSyncBit0Change(CPlayer* pPlayer, u8 bValue) override;
    void NotifyPlayerSyncBit1Change(CPlayer* pPlayer, u8 bValue) override;
    void NotifyPlayerAwayChange(CPlayer* pPlayer, u8 bAway) override;
    // Chat, private messages, commands and the client flag.
    bool NotifyPlayerMessage(CPlayer* pPlayer, const char* szText) override;
    bool NotifyPlayerCommand(CPlayer* pPlayer, const char* szText) override;
    bool NotifyPlayerPrivateMessage(CPlayer* pPlayer, i32 nRecipientSlot, const char* szText) override;
    void NotifyPlayerClientFlagOn(CPlayer* pPlayer) override;
    void NotifyPlayerClientFlagOff(CPlayer* pPlayer) override;
    // For one player only: a null player sends nothing. SendClientMessageToAll is the way to reach
    // everyone.
    void SendClientMessage(CPlayer* pPlayer, u32 dwColour, const char* szText) override;
    void LogTableMessage(const char* szText) override;
    bool IsAntiCheatDisabled() const override;
    bool GetUseClasses() const override;
    // Not const, because asking may add a class: a server with none gets a fallback before the
    // count is returned.
    i32 GetPlayerClassCount() override;
    const CPlayerClass* GetPlayerClass(i32 nIndex) override;
    CVector GetSpawnPlayerPosition() const override;
    CVector GetSpawnCameraPosition() const override;
    CVector GetSpawnCameraLookAt() const override;
    void SendDeathMessage(CPlayer* pVictim, CPlayer* pKiller, i32 nReason, i32 nBodyPart) override;
    u64 GetMicroseconds() const override;
    // dwSlot is a profile slot, not a player slot as in GetPlayerPing.
    void AddProfileTime(u32 dwSlot, u64 qwMicroseconds) override;
    // Gives -1 when there is no network object.
    i32 GetPlayerPing(i32 nSlot) const override;
    u32 GetPlayerAddress(i32 nSlot) const override;
    // Projectiles.
    void CreateExplosion(i32 nWorld, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag) override;
    // Does nothing when nVehicleId finds no vehicle.
    void CreateExplosionOnVehicle(i32 nVehicleId, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible) override;
    // Gives -1 when nVehicleId finds no vehicle.
    i32 GetVehicleModel(i32 nVehicleId) const override;
    // Vehicles.
    void NotifyVehicleUpdate(CVehicle* pVehicle, i32 nType) override;
    void NotifyVehicleExplode(CVehicle* pVehicle) override;
    void NotifyVehicleRespawn(CVehicle* pVehicle) override;
    bool NotifyPlayerRequestEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSeat) override;
    void NotifyPlayerEnterVehicle(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSeat) override;
    void NotifyPlayerExitVehicle(CPlayer* pPlayer, CVehicle* pVehicle) override;
    f32 GetVehicleRespawnHeight() const override;
    // Objects and pickups.
    void NotifyObjectShot(CObject* pObject, CPlayer* pPlayer, i32 nWeapon) override;
    void NotifyObjectTouched(CObject* pObject, CPlayer* pPlayer) override;
    bool NotifyPickupPickAttempt(CPickup* pPickup, CPlayer* pPlayer) override;
    void NotifyPickupPicked(CPickup* pPickup, CPlayer* pPlayer) override;
    // Null text is sent as an empty line.
    void SendClientMessageToAll(u32 dwColour, const char* szText) override;

private:
    // The owner of this object, so it is there for as long as the host is. Constness does not
    // reach through a reference, so even the const methods may call non-const members of the core.
    CCore& m_Core;
};
