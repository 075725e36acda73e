#include "world/World.h"

#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/RadioStreamPool.h"
#include "world/Streamer.h"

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

void CWorld::CreateStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval)
{
    if (m_pStreamer)
        return;
    m_pStreamer.reset(new CStreamer(dwPlayerCycleInterval, dwVehicleCycleInterval));
    m_pStreamer->SetHost(m_pHost);
    m_pStreamer->SetPlayerPool(m_pPlayerPool.get());
}

void CWorld::CreateRadioStreamPool()
{
    if (!m_pRadioStreamPool)
        m_pRadioStreamPool.reset(new CRadioStreamPool(m_pHost));
}

void CWorld::DestroyAll()
{
    // Departing players still leave their grid cells, so the streamer goes last.
    if (m_pPlayerPool)
        m_pPlayerPool->DeleteAll();
    m_pPlayerPool.reset();
    m_pStreamer.reset();
    m_pRadioStreamPool.reset();
}
