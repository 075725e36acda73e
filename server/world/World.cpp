#include "world/World.h"

#include "world/CheckpointPool.h"
#include "world/ObjectPool.h"
#include "world/PickupPool.h"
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
    if (!m_pVehiclePool)
        m_pVehiclePool.reset(new CVehiclePool(this));
    ConnectStreamerSources();
}

void CWorld::CreatePickupPool()
{
    if (!m_pPickupPool)
        m_pPickupPool.reset(new CPickupPool(this));
    ConnectStreamerSources();
}

void CWorld::CreateObjectPool()
{
    if (!m_pObjectPool)
        m_pObjectPool.reset(new CObjectPool(this));
    ConnectStreamerSources();
}

void CWorld::CreateCheckpointPool()
{
    if (!m_pCheckpointPool)
        m_pCheckpointPool.reset(new CCheckpointPool(this));
    ConnectStreamerSources();
}

void CWorld::ConnectStreamerSources()
{
    if (!m_pStreamer)
        return;
    m_pStreamer->SetVehicleSource(m_pVehiclePool.get());
    m_pStreamer->SetPickupSource(m_pPickupPool.get());
    m_pStreamer->SetObjectSource(m_pObjectPool.get());
    m_pStreamer->SetCheckpointSource(m_pCheckpointPool.get());
}

void CWorld::CreateStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval)
{
    if (m_pStreamer)
        return;
    m_pStreamer.reset(new CStreamer(dwPlayerCycleInterval, dwVehicleCycleInterval));
    m_pStreamer->SetHost(m_pHost);
    m_pStreamer->SetPlayerPool(m_pPlayerPool.get());
    ConnectStreamerSources();
}

void CWorld::CreateRadioStreamPool()
{
    if (!m_pRadioStreamPool)
        m_pRadioStreamPool.reset(new CRadioStreamPool(m_pHost));
}

void CWorld::DestroyAll()
{
    // Pickups, objects and checkpoints first, then the vehicles, so their occupants still hear they
    // left; departing players still leave their grid cells, so the streamer goes last.
    m_pPickupPool.reset();
    m_pObjectPool.reset();
    m_pCheckpointPool.reset();
    ConnectStreamerSources();
    if (m_pVehiclePool)
        m_pVehiclePool->DeleteAll();
    if (m_pPlayerPool)
        m_pPlayerPool->DeleteAll();
    m_pVehiclePool.reset();
    ConnectStreamerSources();
    m_pPlayerPool.reset();
    m_pStreamer.reset();
    m_pRadioStreamPool.reset();
}
