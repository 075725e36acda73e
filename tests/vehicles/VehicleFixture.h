// Real vehicles in a world with players and a streamer, a host whose frame tick the test steers and
// that records the vehicle notices in order. Like the plugin dispatch, the host holds a lock on the
// vehicle while it runs the test's reaction to a notice, so a deletion there only marks it and the
// host's unlock is what destroys it.
#pragma once

#include "NullWorldHost.h"

#include "messages/SyncRecords.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/Vehicle.h"
#include "world/VehicleEntry.h"
#include "world/VehiclePool.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class CVehicleTestHost : public CNullWorldHost
{
public:
    /// Runs after a notice is recorded, with the notice's text and its vehicle (held locked, as is the
    /// player of an exit notice).
    typedef std::function<void(const std::string& strNotice, CVehicle* pVehicle)> Reaction;

    u32 GetTickCount() const override { return m_dwTick; }
    f32 GetVehicleRespawnHeight() const override { return m_fRespawnHeight; }
    void NotifyEntityPoolChange(i32 nPoolType, i32 nId, u8 bDeleted) override
    {
        if (nPoolType == WORLD_POOL_VEHICLES)
            m_Notices.push_back((bDeleted ? "deleted " : "created ") + std::to_string(nId));
    }
    void NotifyVehicleUpdate(CVehicle* pVehicle, i32 nType) override
    {
        Raise("update " + std::to_string(pVehicle->GetId()) + " " + std::to_string(nType), pVehicle);
    }
    void NotifyVehicleExplode(CVehicle* pVehicle) override
    {
        Raise("explode " + std::to_string(pVehicle->GetId()), pVehicle);
    }
    void NotifyVehicleRespawn(CVehicle* pVehicle) override
    {
        Raise("respawn " + std::to_string(pVehicle->GetId()), pVehicle);
    }
    void NotifyPlayerExitVehicle(CPlayer* pPlayer, CVehicle* pVehicle) override
    {
        Raise("exit " + std::to_string(pPlayer->GetSlot()) + " " + std::to_string(pVehicle->GetId()), pVehicle,
              pPlayer);
    }

    /// The notices that start with the prefix, in order.
    std::vector<std::string> Notices(const std::string& strPrefix = "") const
    {
        std::vector<std::string> found;
        for (const std::string& strNotice : m_Notices)
            if (strNotice.rfind(strPrefix, 0) == 0)
                found.push_back(strNotice);
        return found;
    }

    std::vector<std::string> m_Notices;
    Reaction m_Reaction;
    u32 m_dwTick = 100000;
    f32 m_fRespawnHeight = 200.0f;

private:
    void Raise(const std::string& strNotice, CVehicle* pVehicle, CPlayer* pPlayer = nullptr)
    {
        m_Notices.push_back(strNotice);
        if (!m_Reaction)
            return;
        CEntityLock lock(pVehicle);
        CEntityLock playerLock(pPlayer);
        m_Reaction(strNotice, pVehicle);
    }
};

class VehicleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World.CreatePlayerPool();
        m_World.CreateStreamer(1000, 1000);
        m_World.CreateVehiclePool();
    }
    void TearDown() override
    {
        m_Host.m_Reaction = nullptr;
        m_World.DestroyAll();
    }

    CVehiclePool& Vehicles() { return *m_World.GetVehiclePool(); }
    CPlayerPool& Players() { return *m_World.GetPlayerPool(); }
    CStreamer& Streamer() { return *m_World.GetStreamer(); }

    /// A vehicle of model 130 in world 1; null when the pool refused it.
    CVehicle* AddVehicle(const CVector& vecAt = CVector(100.0f, 200.0f, 10.0f), f32 fAngle = 0.0f, i32 nModel = 130)
    {
        return Vehicles().Get(Vehicles().Create(nModel, 1, vecAt.x, vecAt.y, vecAt.z, fAngle, 1, 2));
    }
    /// A spawned player standing at the point; null when the pool refused it.
    CPlayer* AddPlayer(u32 nSlot, const CVector& vecAt)
    {
        char szName[32];
        snprintf(szName, sizeof(szName), "player%u", nSlot);
        if (!Players().Create(nSlot, szName, "u", "v"))
            return nullptr;
        CPlayer* pPlayer = Players().Get(nSlot);
        pPlayer->UpdatePosition(vecAt.x, vecAt.y, vecAt.z);
        pPlayer->SetSpawned();
        return pPlayer;
    }
    /// A spawned player at the vehicle, seated as its driver and so its sync source; null on refusal.
    CPlayer* AddDriver(u32 nSlot, CVehicle* pVehicle)
    {
        CPlayer* pPlayer = AddPlayer(nSlot, *pVehicle->GetPosition());
        if (!pPlayer ||
            pPlayer->RequestEnterVehicle(pVehicle->GetId(), 15, 1, ENTRY_SELECTOR_DRIVER, 0) !=
                VEHICLE_ENTER_ACCEPTED ||
            !pPlayer->CompleteDriverEntry(pVehicle))
            return nullptr;
        return pPlayer;
    }
    /// A spawned player at the vehicle, seated in passenger seat 2; null on refusal.
    CPlayer* AddPassenger(u32 nSlot, CVehicle* pVehicle)
    {
        CPlayer* pPlayer = AddPlayer(nSlot, *pVehicle->GetPosition());
        if (!pPlayer ||
            pPlayer->RequestEnterVehicle(pVehicle->GetId(), 12, 8, ENTRY_SELECTOR_PASSENGER, 0) !=
                VEHICLE_ENTER_ACCEPTED ||
            !pPlayer->CompletePassengerEntry(pVehicle, 2))
            return nullptr;
        return pPlayer;
    }
    /// The driver's sync at the tick, the vehicle at the point, with or without the watchdog bit.
    void DriverSyncAt(u32 dwTick, CPlayer* pDriver, CVehicle* pVehicle, const CVector& vecAt, bool bWatchdog)
    {
        m_Host.m_dwTick = dwTick;
        DriverSyncData driver{};
        driver.wVehicleId = pVehicle->GetId();
        driver.byHealth = 100;
        VehicleSyncData vehicle{};
        vehicle.vecPosition = vecAt;
        vehicle.quatRotation = *pVehicle->GetRotation();
        vehicle.fHealth = 1000.0f;
        vehicle.bWatchdog = bWatchdog ? 1 : 0;
        pDriver->OnDriverSync(&driver, &vehicle);
    }
    /// One frame's vehicle pass at the tick.
    void FrameAt(u32 dwTick)
    {
        m_Host.m_dwTick = dwTick;
        Vehicles().Process();
    }
    /// Frames every dwStep ms from the tick after dwFrom up to dwTo (also across the tick's wrap); the
    /// tick of the first frame in which the vehicle's respawn count grew, or 0 when it never did.
    u32 FirstRespawnTick(i32 nId, u32 dwFrom, u32 dwTo, u32 dwStep)
    {
        for (u32 dwOffset = dwStep; dwOffset <= dwTo - dwFrom; dwOffset += dwStep)
        {
            const u16 wCount = Vehicles().Get(nId)->GetRespawnCount();
            FrameAt(dwFrom + dwOffset);
            if (Vehicles().Get(nId)->GetRespawnCount() != wCount)
                return dwFrom + dwOffset;
        }
        return 0;
    }

    CVehicleTestHost m_Host;
    CWorld m_World{&m_Host};
};
