#include "world/World.h"

#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/RadioStreamPool.h"
#include "world/Streamer.h"
#include "world/VehiclePool.h"

CWorld::CWorld(IWorldHost* pHost) : m_pHost(pHost), m_Clock(pHost)
{
}

CWorld::~CWorld()
{
    DestroyAll();
}

void CWorld::CreatePlayerPool()
{
    if (!m_pPlayerPool)
        m_pPlayerPool.reset(new CPlayerPool(this));
}

void CWorld::CreateVehiclePool()
{
    if (m_pVehiclePool)
        return;
    m_pVehiclePool.reset(new CVehiclePool(this));
    if (m_pStreamer)
        m_pStreamer->SetVehicleSource(m_pVehiclePool.get());
}

void CWorld::CreateStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval)
{
    if (m_pStreamer)
        return;
    m_pStreamer.reset(new CStreamer(dwPlayerCycleInterval, dwVehicleCycleInterval));
    m_pStreamer->SetHost(m_pHost);
    m_pStreamer->SetPlayerPool(m_pPlayerPool.get());
    m_pStreamer->SetVehicleSource(m_pVehiclePool.get());
}

void CWorld::CreateRadioStreamPool()
{
    if (!m_pRadioStreamPool)
        m_pRadioStreamPool.reset(new CRadioStreamPool(m_pHost));
}

void CWorld::DestroyAll()
{
    // Vehicles go first, so their occupants still hear they left; departing players still leave their
    // grid cells, so the streamer goes last.
    if (m_pVehiclePool)
        m_pVehiclePool->DeleteAll();
    if (m_pPlayerPool)
        m_pPlayerPool->DeleteAll();
    if (m_pStreamer)
        m_pStreamer->SetVehicleSource(nullptr);
    m_pVehiclePool.reset();
    m_pPlayerPool.reset();
    m_pStreamer.reset();
    m_pRadioStreamPool.reset();
}
