// One vehicle (id 1) in a world whose messages real clients receive over loopback: two players that
// stream it (slots 0 and 1) and a far player that does not (slot 2). The host records the vehicle
// notices and may act inside them.
#pragma once

#include "../spawn/SpawnHost.h" // SameVector
#include "../sync/LoopbackSpawnFixture.h"

#include "world/VehiclePool.h"

#include <functional>
#include <string>
#include <vector>

class CVehicleSetterHost : public CSyncRecordingHost
{
public:
    void NotifyVehicleUpdate(CVehicle* pVehicle, i32 nType) override
    {
        m_Calls.push_back("vehicle " + std::to_string(pVehicle->GetId()) + " " + std::to_string(nType));
        if (m_fnOnVehicleUpdate)
            m_fnOnVehicleUpdate(pVehicle);
    }
    void NotifyPlayerExitVehicle(CPlayer* pPlayer, CVehicle* pVehicle) override
    {
        m_Calls.push_back("exit " + std::to_string(pPlayer->GetSlot()) + " " + std::to_string(pVehicle->GetId()));
        if (m_fnOnExit)
            m_fnOnExit(pVehicle);
    }
    /// Run inside every vehicle update notice and every exit notice (a plugin that acts there).
    std::function<void(CVehicle*)> m_fnOnVehicleUpdate;
    std::function<void(CVehicle*)> m_fnOnExit;
};

class VehicleSetterFixture : public LoopbackSpawnFixture<CVehicleSetterHost>
{
protected:
    static constexpr i32 MODEL = 130;

    void SetUp() override
    {
        WorldFixture::SetUp();
        m_Host.m_pPool = m_World.GetPlayerPool();
        m_World.CreateVehiclePool();
        ASSERT_NO_FATAL_FAILURE(StartSpawnedPlayers());
        ASSERT_EQ(Vehicles().Create(MODEL, 1, 11.0f, 11.0f, 3.0f, 0.0f, 4, 5), 1);
        ASSERT_TRUE(Streamer().IsVehicleStreamedIn(Player(VIEWER), 1));
        ASSERT_TRUE(Streamer().IsVehicleStreamedIn(Player(NEAR), 1));
        ASSERT_FALSE(Streamer().IsVehicleStreamedIn(Player(FAR), 1));
        Collect(); // the joins and the stream-in
        m_Host.m_Calls.clear();
    }
    CVehiclePool& Vehicles() { return *m_World.GetVehiclePool(); }
    CVehicle* Vehicle() { return Vehicles().Get(1); }
    /// The player in the vehicle as its driver (seat 0) or a passenger (seat 1 to 8), seated.
    bool Seat(CPlayer* pPlayer, CVehicle* pVehicle, i32 nSeat)
    {
        if (pPlayer->PutInVehicle(pVehicle, nSeat, 0, 1) != 1)
            return false;
        return nSeat == 0 ? pPlayer->CompleteDriverEntry(pVehicle)
                          : pPlayer->CompletePassengerEntry(pVehicle, (u32)(nSeat - 1));
    }
    /// The vehicle notices the host heard since the last clear, as "vehicle ID TYPE".
    std::vector<std::string> VehicleNotices() const { return m_Host.Calls("vehicle "); }
};
