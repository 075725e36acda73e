// A world with players, vehicles and real clients over loopback (client i is slot i): what the
// vehicle sync stores, and which sync messages reach which client.
#pragma once

#include "../sync/SyncFixture.h"

#include "math/WireBlock.h"
#include "netclient/LoopbackServer.h"
#include "refcounter/EntityLock.h"
#include "world/Vehicle.h"
#include "world/VehiclePool.h"

#include <functional>
#include <string>
#include <vector>

class CVehicleSyncHost : public CSyncRecordingHost
{
public:
    void NotifyVehicleUpdate(CVehicle* v, i32 nType) override
    {
        m_Calls.push_back("vehicle update " + std::to_string(v->GetId()) + " " + std::to_string(nType));
    }
    void NotifyPlayerEnterVehicle(CPlayer* p, CVehicle* v, i32 nSeat) override
    {
        m_Calls.push_back("enter " + std::to_string(p->GetSlot()) + " " + std::to_string(v->GetId()) + " " +
                          std::to_string(nSeat));
        if (m_fnOnEnter)
            m_fnOnEnter(p, v);
    }
    // What a plugin does inside the entry notice.
    std::function<void(CPlayer*, CVehicle*)> m_fnOnEnter;
};

constexpr u16 MODEL_CAR = 130;
constexpr int CLIENT_COUNT = 4;
/// Where a player neither streams nor is near the vehicles the tests make at the origin.
const CVector FAR_AWAY(1000.0f, 1000.0f, 3.0f);

class VehicleSyncFixture : public WorldFixture<CVehicleSyncHost>
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_World.CreateVehiclePool();
        m_Host.m_pPool = m_World.GetPlayerPool();
        ASSERT_TRUE(m_Loopback.Start(CLIENT_COUNT));
        for (int i = 0; i < CLIENT_COUNT; ++i)
            ASSERT_NE(m_Loopback.AddClient(), nullptr);
    }
    void TearDown() override
    {
        m_World.DestroyAll();
        m_Loopback.Stop();
    }

    CVehiclePool& Vehicles() { return *m_World.GetVehiclePool(); }
    /// A spawned player at the position, with the host's records cleared.
    CPlayer* Spawned(u32 nSlot, const CVector& vecAt)
    {
        CPlayer* pPlayer = Make(nSlot, ("P" + std::to_string(nSlot)).c_str());
        if (!pPlayer)
            return nullptr;
        pPlayer->SetSpawned();
        pPlayer->UpdatePosition(vecAt.x, vecAt.y, vecAt.z);
        m_Host.m_Calls.clear();
        return pPlayer;
    }
    /// A new vehicle, streamed in at once for the spawned players near it.
    CVehicle* MakeVehicle(const CVector& vecAt = CVector(0.0f, 0.0f, 3.0f))
    {
        i32 nId = Vehicles().Create(MODEL_CAR, 1, vecAt.x, vecAt.y, vecAt.z, 0.0f, 1, 1);
        return nId > 0 ? Vehicles().Get(nId) : nullptr;
    }
    /// Lets whatever was sent arrive.
    void Settle() { m_Loopback.PumpUntil([] { return false; }, 200); }
    /// Lets what was sent arrive and forgets it: the next checks see only what follows.
    void Forget()
    {
        Settle();
        for (int i = 0; i < CLIENT_COUNT; ++i)
            Client(i).ClearMessages();
    }
    CTestClient& Client(int i) { return m_Loopback.Client(i); }
    /// The slots whose client received the id, each as often as it did.
    std::vector<int> Receivers(i32 nId)
    {
        std::vector<int> slots;
        for (int i = 0; i < CLIENT_COUNT; ++i)
            for (int n = Client(i).Count(nId); n > 0; --n)
                slots.push_back(i);
        return slots;
    }
    /// The payloads of the id one client received, in order.
    std::vector<std::vector<u8>> Payloads(int nClient, i32 nId)
    {
        std::vector<std::vector<u8>> out;
        for (const NetMessage& message : Client(nClient).Messages())
            if (message.nId == nId)
                out.push_back(message.payload);
        return out;
    }
    /// A record at the position with every other field set apart from the server's defaults.
    static VehicleSyncData Record(const CVector& vecAt)
    {
        VehicleSyncData record{};
        record.vecPosition = vecAt;
        record.vecSpeed = CVector(1.0f, 2.0f, 0.5f);
        record.quatRotation = CQuaternion(0.0f, 0.0f, 0.6f, 0.8f);
        record.dwDamage = 0x0A0B0C0Du;
        record.fHealth = 750.0f;
        record.fSyncAngleHorizontal = 1.5f;
        record.fSyncAngleVertical = -0.25f;
        record.wSyncWord = 0x1234;
        return record;
    }
    /// The id (big-endian) and the record's reversed block, as a client reads a 151.
    static std::vector<u8> Wire151(u16 wId, const VehicleSyncData& record)
    {
        std::vector<u8> bytes = {(u8)(wId >> 8), (u8)wId};
        bytes.resize(2 + sizeof(VehicleSyncData));
        WriteReversedRecord(bytes.data() + 2, record);
        return bytes;
    }
    /// Makes the slot the vehicle's source of the type, then forgets the messages that took.
    void GiveSource(CVehicle* pVehicle, u32 dwType, u8 bySlot)
    {
        pVehicle->SetSyncType(dwType);
        pVehicle->SetSyncSource(bySlot);
        Forget();
    }

    CLoopbackServer m_Loopback;
};
