// A world with players, vehicles and a recording host whose tick the test steers: what entering and
// leaving a vehicle ask of the host (the plugins' notices and the lines to everybody), in order.
#pragma once

#include "../sync/SyncFixture.h"

#include "refcounter/EntityLock.h"
#include "world/Vehicle.h"
#include "world/VehicleEntry.h"
#include "world/VehiclePool.h"

#include <functional>
#include <string>
#include <vector>

class CEntryHost : public CSyncRecordingHost
{
public:
    bool NotifyPlayerRequestEnterVehicle(CPlayer* p, CVehicle* v, i32 nSeat) override
    {
        Record("request", p, v, nSeat);
        if (m_fnOnRequest)
            m_fnOnRequest(p, v);
        return m_bAllowEntry;
    }
    void NotifyPlayerEnterVehicle(CPlayer* p, CVehicle* v, i32 nSeat) override
    {
        Record("enter", p, v, nSeat);
        if (m_fnOnEnter)
            m_fnOnEnter(p, v);
    }
    void NotifyPlayerExitVehicle(CPlayer* p, CVehicle* v) override
    {
        Record("exit", p, v, -1);
        if (m_fnOnExit)
            m_fnOnExit(p, v);
    }
    void SendClientMessageToAll(u32 dwColour, const char* szText) override
    {
        m_Broadcasts.push_back(std::to_string(dwColour) + " " + szText);
    }

    bool m_bAllowEntry = true;
    // What a plugin does inside the notice.
    std::function<void(CPlayer*, CVehicle*)> m_fnOnRequest;
    std::function<void(CPlayer*, CVehicle*)> m_fnOnEnter;
    std::function<void(CPlayer*, CVehicle*)> m_fnOnExit;
    std::vector<std::string> m_Broadcasts;

private:
    void Record(const char* szWhat, CPlayer* p, CVehicle* v, i32 nSeat)
    {
        std::string strCall = std::string(szWhat) + " " + std::to_string(p->GetSlot()) + " " +
                              std::to_string(v->GetId());
        if (nSeat >= 0)
            strCall += " " + std::to_string(nSeat);
        m_Calls.push_back(strCall);
    }
};

/// Model numbers of each kind.
constexpr u16 MODEL_CAR = 130;        // doors
constexpr u16 MODEL_OPEN = 166;       // no doors, driver and seat 0
constexpr u16 MODEL_DRIVER_ONLY = 136;

class EntryFixture : public WorldFixture<CEntryHost>
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_World.CreateVehiclePool();
        m_Host.m_pPool = m_World.GetPlayerPool();
    }
    void TearDown() override { m_World.DestroyAll(); }

    CVehiclePool& Vehicles() { return *m_World.GetVehiclePool(); }
    /// A spawned player at the position, with the host's records cleared.
    CPlayer* Spawned(u32 nSlot, const char* szName, const CVector& vecAt = CVector(10.0f, 10.0f, 3.0f))
    {
        CPlayer* pPlayer = Make(nSlot, szName);
        if (!pPlayer)
            return nullptr;
        pPlayer->SetSpawned();
        pPlayer->UpdatePosition(vecAt.x, vecAt.y, vecAt.z);
        m_Host.m_Calls.clear();
        return pPlayer;
    }
    /// A new vehicle of the model near the players; null when the pool refused it.
    CVehicle* MakeVehicle(u16 wModel, const CVector& vecAt = CVector(15.0f, 10.0f, 3.0f))
    {
        i32 nId = Vehicles().Create(wModel, 1, vecAt.x, vecAt.y, vecAt.z, 0.0f, 1, 1);
        return nId > 0 ? Vehicles().Get(nId) : nullptr;
    }
    u8 Request(CPlayer* pPlayer, CVehicle* pVehicle, u8 byCodeA, u8 byCodeB, u8 bySelector, bool bForced = false)
    {
        return pPlayer->RequestEnterVehicle(pVehicle->GetId(), byCodeA, byCodeB, bySelector, bForced ? 1 : 0);
    }
    u32 Now() const { return m_Host.m_dwTick; }
};
