// The world alone with a host that records the explosions it is asked for and steers the frame tick,
// fake vehicles for the streamer to find, and players that hold a weapon the way a client's sync
// reports it.
#pragma once

#include "../sync/SyncFixture.h"

#include "world/CustomWeapons.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CShotHost : public CNullWorldHost
{
public:
    u32 GetTickCount() const override { return m_dwTick; }
    void CreateExplosion(i32 nWorld, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag) override
    {
        Add("world %d type %d at %g %g %g by %d flag %d", nWorld, nType, x, y, z, SlotOf(pResponsible), byFlag);
    }
    void CreateExplosionOnVehicle(i32 nVehicleId, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible) override
    {
        Add("vehicle %d type %d at %g %g %g by %d", nVehicleId, nType, x, y, z, SlotOf(pResponsible));
    }
    i32 GetVehicleModel(i32 nVehicleId) const override
    {
        auto it = m_Models.find(nVehicleId);
        return it == m_Models.end() ? -1 : it->second;
    }

    std::vector<std::string> m_Explosions;
    std::map<i32, i32> m_Models;
    u32 m_dwTick = 100000;

private:
    static int SlotOf(const CPlayer* pPlayer) { return pPlayer ? (int)pPlayer->GetSlot() : -1; }
    template <typename... Args>
    void Add(const char* szFormat, Args... args)
    {
        char szLine[160];
        snprintf(szLine, sizeof(szLine), szFormat, args...);
        m_Explosions.push_back(szLine);
    }
};

class ShotFixture : public WorldFixture<CShotHost>
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_World.GetStreamer()->SetVehicleSource(&m_Vehicles);
    }
    void TearDown() override
    {
        m_World.DestroyAll(); // the fake vehicles outlive the world
        ClearCustomWeapons();
    }
    /// A spawned player standing at the point with the weapon in its hand (0: fists), as its client's
    /// on-foot sync reports it after the server gave the weapon.
    CPlayer* MakeHolding(u32 nSlot, const std::string& strName, u8 byWeapon, const CVector& vecAt)
    {
        CPlayer* pPlayer = Make(nSlot, strName.c_str());
        if (!pPlayer)
            return nullptr;
        pPlayer->SetSpawned();
        Hold(pPlayer, byWeapon, vecAt);
        return pPlayer;
    }
    void Hold(CPlayer* pPlayer, u8 byWeapon, const CVector& vecAt)
    {
        if (byWeapon != 0)
            pPlayer->SetWeapon(byWeapon, 10, false);
        pPlayer->UpdateAcknowledgedCounter(0xFFFFFFFFu);
        OnFootSyncData data{};
        data.vecPosition = vecAt;
        data.byHealth = 100;
        data.byWeapon = byWeapon;
        data.wAmmo = byWeapon != 0 ? 10 : 0;
        pPlayer->OnFootSync(&data, false);
    }
    /// Fires from the point; true when the projectile took a slot under the next key.
    bool Fire(CPlayer* pPlayer, u8 byWeapon, CVector vecAt)
    {
        CVector vecVector(1.0f, 2.0f, 3.0f);
        CQuaternion quatRotation;
        const u16 wKey = m_wNextKey;
        pPlayer->FireProjectile(byWeapon, &vecAt, &vecVector, &quatRotation);
        if (pPlayer->FindProjectile(wKey) < 0)
            return false;
        ++m_wNextKey;
        return true;
    }
    /// A fake vehicle the streamer finds under the id.
    CFakeVehicle* AddVehicle(i32 nId)
    {
        m_Owned.emplace_back(new CFakeVehicle(nId, CVector(), CQuaternion()));
        m_Vehicles.m_Entities[nId] = m_Owned.back().get();
        return m_Owned.back().get();
    }

    // TearDown empties the base's world before these go.
    CFakeSource<IStreamedVehicle> m_Vehicles;
    std::vector<std::unique_ptr<CFakeVehicle>> m_Owned;
    u16 m_wNextKey = 1; // what the test expects the next accepted projectile's key to be
};
