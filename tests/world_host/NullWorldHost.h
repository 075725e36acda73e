// A world host that answers every question with a plain default and ignores every notice. Test hosts
// derive from it and override only what they record or steer.
#pragma once

#include "world/PlayerClass.h"
#include "world/WorldHost.h"

// The notices that return a bool answer true here, so a test that wants the other answer must
// override that method. Apart from the class count, no method changes the host's state.
class CNullWorldHost : public IWorldHost
{
public:
    CConnectionId GetConnectionId(i32) const override { return CConnectionId(); }
    // The clock stands still at 0; a test that depends on time passing has to override this.
    u32 GetTickCount() const override { return 0; }
    bool GetDefaultChatFlag() const override { return false; }
    void SendJoinAccepted(CPlayer*) override {}
    void SendWorldState(CPlayer*) override {}
    void AnnounceConnect(CPlayer*) override {}
    void AnnounceDisconnect(CPlayer*, u8) override {}
    void KickPlayer(i32, bool) override {}
    void NotifyPlayerConnect(CPlayer*) override {}
    void NotifyPlayerDisconnect(CPlayer*, u8) override {}
    void NotifyPlayerNameChange(CPlayer*, const char*, const char*) override {}
    void NotifyEntityPoolChange(i32, i32, u8) override {}
    void NotifyPlayerKeyBindDown(CPlayer*, i32) override {}
    void NotifyPlayerKeyBindUp(CPlayer*, i32) override {}
    void NotifyPlayerRequestClass(CPlayer*, i32) override {}
    bool NotifyPlayerRequestSpawn(CPlayer*) override { return true; }
    void NotifyPlayerSpawn(CPlayer*) override {}
    void NotifyPlayerDeath(CPlayer*, CPlayer*, i32, i32) override {}
    void NotifyPlayerSpectate(CPlayer*, CPlayer*) override {}
    void NotifyPlayerUpdate(CPlayer*, i32) override {}
    void NotifyPlayerStateChange(CPlayer*, i32, i32) override {}
    void NotifyPlayerGameKeysChange(CPlayer*, u32, u32) override {}
    void NotifyPlayerActionChange(CPlayer*, i32, i32) override {}
    void NotifyPlayerSyncBit0Change(CPlayer*, u8) override {}
    void NotifyPlayerSyncBit1Change(CPlayer*, u8) override {}
    void NotifyPlayerAwayChange(CPlayer*, u8) override {}
    bool NotifyPlayerMessage(CPlayer*, const char*) override { return true; }
    bool NotifyPlayerCommand(CPlayer*, const char*) override { return true; }
    bool NotifyPlayerPrivateMessage(CPlayer*, i32, const char*) override { return true; }
    void NotifyPlayerClientFlagOn(CPlayer*) override {}
    void NotifyPlayerClientFlagOff(CPlayer*) override {}
    void SendClientMessage(CPlayer*, u32, const char*) override {}
    void NotifyVehicleUpdate(CVehicle*, i32) override {}
    void NotifyVehicleExplode(CVehicle*) override {}
    void NotifyVehicleRespawn(CVehicle*) override {}
    bool NotifyPlayerRequestEnterVehicle(CPlayer*, CVehicle*, i32) override { return true; }
    void NotifyPlayerEnterVehicle(CPlayer*, CVehicle*, i32) override {}
    void NotifyPlayerExitVehicle(CPlayer*, CVehicle*) override {}
    // One fixed height for every vehicle, and one of the few answers here that is not zero, empty
    // or a plain yes or no.
    f32 GetVehicleRespawnHeight() const override { return 200.0f; }
    void NotifyObjectShot(CObject*, CPlayer*, i32) override {}
    void NotifyObjectTouched(CObject*, CPlayer*) override {}
    bool NotifyPickupPickAttempt(CPickup*, CPlayer*) override { return true; }
    void NotifyPickupPicked(CPickup*, CPlayer*) override {}
    void SendClientMessageToAll(u32, const char*) override {}
    void LogTableMessage(const char*) override {}
    bool IsAntiCheatDisabled() const override { return false; }
    bool GetUseClasses() const override { return true; }
    // Not const, because the first call may set m_nClassCount. With an untouched host it turns 0
    // into 1 and returns 1, and later calls return the same.
    i32 GetPlayerClassCount() override
    {
        // Only a count of zero is replaced, so a derived host that has set its own number of
        // classes keeps it.
        if (m_nClassCount == 0)
            m_nClassCount = 1; // the default class, as a server without any gets it
        return m_nClassCount;
    }
    // Returns a pointer into m_Classes, valid as long as the host lives and not to be freed by the
    // caller. An index outside the current count gives nullptr.
    const CPlayerClass* GetPlayerClass(i32 nIndex) override
    {
        // The bound is the count, not the array size. Index 0 therefore gives nullptr until
        // GetPlayerClassCount has been called or a derived host has set the count; after the
        // default count of 1, index 0 is found and index 1 is not.
        return nIndex >= 0 && nIndex < m_nClassCount ? &m_Classes[nIndex] : nullptr;
    }
    CVector GetSpawnPlayerPosition() const override { return CVector(); }
    CVector GetSpawnCameraPosition() const override { return CVector(); }
    CVector GetSpawnCameraLookAt() const override { return CVector(); }
    void SendDeathMessage(CPlayer*, CPlayer*, i32, i32) override {}
    // A constant, so any time span measured with it is 0; AddProfileTime drops what it is given
    // anyway.
    u64 GetMicroseconds() const override { return 0; }
    void AddProfileTime(u32, u64) override {}
    // -1 for every slot, whether or not a player is in it; GetVehicleModel answers in the same
    // way.
    i32 GetPlayerPing(i32) const override { return -1; }
    u32 GetPlayerAddress(i32) const override { return 0; }
    void CreateExplosion(i32, i32, f32, f32, f32, CPlayer*, u8) override {}
    void CreateExplosionOnVehicle(i32, i32, f32, f32, f32, CPlayer*) override {}
    i32 GetVehicleModel(i32) const override { return -1; }

protected:
    // Protected, so that a derived host can fill in classes of its own. GetPlayerClass checks only
    // against m_nClassCount, so the count must not go above the 50 entries here.
    CPlayerClass m_Classes[50];
    // Zero means that no classes have been set up yet, and the first GetPlayerClassCount call
    // makes it one.
    i32 m_nClassCount = 0;
};
