// CWorld: owns the pools and the streamer, and hands the world's entities the host they report to.
#pragma once

#include "platform/Types.h"
#include "world/VehicleModelTable.h"
#include "world/WorldClock.h"

#include <memory>

class CCheckpointPool;
class CObjectPool;
class CPickupPool;
class CPlayerPool;
class CRadioStreamPool;
class CStreamer;
class CVehiclePool;
class IWorldHost;

/// Main thread only. Owned by CCore; its pools and streamer are made by the start-up steps and live
/// until DestroyAll or the destructor.
class CWorld
{
public:
    /// The host is not owned and must outlive the world; null for a world that reports to nobody.
    explicit CWorld(IWorldHost* pHost);
    ~CWorld();
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    /// Start-up steps; each makes its object once.
    void CreatePlayerPool();
    void CreateVehiclePool();
    void CreatePickupPool();
    void CreateObjectPool();
    void CreateCheckpointPool();
    void CreateStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval);
    void CreateRadioStreamPool();
    /// Destroys the pickups, objects and checkpoints, then every vehicle, then every player (their
    /// departures are still sent), then the pools, the streamer and the radio streams.
    void DestroyAll();

    IWorldHost* GetHost() const { return m_pHost; }
    CWorldClock& GetClock() { return m_Clock; }
    const CWorldClock& GetClock() const { return m_Clock; }
    // The owned objects (null until their subsystems exist).
    CPlayerPool* GetPlayerPool() const { return m_pPlayerPool.get(); }
    CVehiclePool* GetVehiclePool() const { return m_pVehiclePool.get(); }
    CObjectPool* GetObjectPool() const { return m_pObjectPool.get(); }
    CPickupPool* GetPickupPool() const { return m_pPickupPool.get(); }
    CCheckpointPool* GetCheckpointPool() const { return m_pCheckpointPool.get(); }
    CRadioStreamPool* GetRadioStreamPool() const { return m_pRadioStreamPool.get(); }
    CStreamer* GetStreamer() const { return m_pStreamer.get(); }
    /// The custom vehicle models; filled at start-up, before any vehicle exists.
    CVehicleModelTable* GetVehicleModelTable() { return &m_VehicleModels; }
    const CVehicleModelTable* GetVehicleModelTable() const { return &m_VehicleModels; }

private:
    /// Hands the streamer every pool that exists (null for the others).
    void ConnectStreamerSources();

    IWorldHost* m_pHost;
    CWorldClock m_Clock;
    CVehicleModelTable m_VehicleModels;
    std::unique_ptr<CPlayerPool> m_pPlayerPool;
    std::unique_ptr<CVehiclePool> m_pVehiclePool;
    std::unique_ptr<CPickupPool> m_pPickupPool;
    std::unique_ptr<CObjectPool> m_pObjectPool;
    std::unique_ptr<CCheckpointPool> m_pCheckpointPool;
    std::unique_ptr<CStreamer> m_pStreamer;
    std::unique_ptr<CRadioStreamPool> m_pRadioStreamPool;
};
