/*
 * Builds the world's pools and streamer step by step and takes them down in a fixed order. The
 * streamer is handed plain pointers to pools the world owns, so each step that makes or drops a
 * vehicle, pickup, object or checkpoint pool passes all four again through ConnectStreamerSources.
 * The player pool is passed just once, in CreateStreamer, so CreatePlayerPool has to run before
 * it.
 */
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
    // Left to the members' own destructors, the streamer would go first, being declared after the
    // pools. After an explicit DestroyAll this finds only null pointers and does nothing.
    DestroyAll();
}

namespace
{
/// Makes the world's pool of that kind once; later calls keep the first.
template <class TPool>
void CreatePoolOnce(std::unique_ptr<TPool>& pPool, CWorld* pWorld)
{
    if (!pPool)
        pPool.reset(new TPool(pWorld));
}
} // namespace

void CWorld::CreatePlayerPool()
{
    CreatePoolOnce(m_pPlayerPool, this);
}

void CWorld::CreateVehiclePool()
{
    CreatePoolOnce(m_pVehiclePool, this);
    ConnectStreamerSources();
}

void CWorld::CreatePickupPool()
{
    CreatePoolOnce(m_pPickupPool, this);
    ConnectStreamerSources();
}

void CWorld::CreateObjectPool()
{
    CreatePoolOnce(m_pObjectPool, this);
    ConnectStreamerSources();
}

void CWorld::CreateCheckpointPool()
{
    CreatePoolOnce(m_pCheckpointPool, this);
    ConnectStreamerSources();
}

void CWorld::ConnectStreamerSources()
{
    // Pools made before the streamer are not lost: CreateStreamer calls this again once it exists.
    if (!m_pStreamer)
        return;
    m_pStreamer->SetVehicleSource(m_pVehiclePool.get());
    m_pStreamer->SetPickupSource(m_pPickupPool.get());
    m_pStreamer->SetObjectSource(m_pObjectPool.get());
    m_pStreamer->SetCheckpointSource(m_pCheckpointPool.get());
}

void CWorld::CreateStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval)
{
    // A second call keeps the first streamer and ignores the new intervals.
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
    // Replaces the three pointers just freed with null before the departures below can reach the
    // streamer.
    ConnectStreamerSources();
    // DeleteAll empties the pools while both pool objects still exist, so the world's getters keep
    // answering during the departures.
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
