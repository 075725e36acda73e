// CStreamer: decides which entities each player has streamed in. For now it holds the five
// spatial grids the entities are filed in (the player grid also serves the area relays) and the set
// of hidden map objects every client holds.
#pragma once

#include "math/SpatialGrid.h"
#include "platform/Types.h"
#include "world/HiddenMapObjects.h"

class CPlayer;

enum StreamerGridKind : u32
{
    STREAMER_GRID_PLAYERS = 0,
    STREAMER_GRID_VEHICLES = 1,
    STREAMER_GRID_OBJECTS = 2,
    STREAMER_GRID_PICKUPS = 3,
    STREAMER_GRID_CHECKPOINTS = 4,
    STREAMER_GRID_COUNT = 5,
};

/// Main thread only; owned by CCore.
class CStreamer
{
public:
    /// The cycle intervals in ms of the player and vehicle re-evaluation.
    CStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval);
    CStreamer(const CStreamer&) = delete;
    CStreamer& operator=(const CStreamer&) = delete;

    CSpatialGrid* GetGrid(u32 nKind) { return nKind < STREAMER_GRID_COUNT ? &m_Grids[nKind] : nullptr; }
    CSpatialGrid* GetPlayerGrid() { return &m_Grids[STREAMER_GRID_PLAYERS]; }
    CSpatialGrid* GetVehicleGrid() { return &m_Grids[STREAMER_GRID_VEHICLES]; }
    CSpatialGrid* GetObjectGrid() { return &m_Grids[STREAMER_GRID_OBJECTS]; }
    CSpatialGrid* GetPickupGrid() { return &m_Grids[STREAMER_GRID_PICKUPS]; }
    CSpatialGrid* GetCheckpointGrid() { return &m_Grids[STREAMER_GRID_CHECKPOINTS]; }
    u32 GetPlayerCycleInterval() const { return m_dwPlayerCycleInterval; }
    u32 GetVehicleCycleInterval() const { return m_dwVehicleCycleInterval; }

    // Hidden map objects (HiddenMapObjects.cpp); each change reaches every client at once.
    /// Hides the entry: 221 to every client unless it was hidden already.
    void AddHiddenMapObject(u16 wFirst, u16 wSecond, u16 wThird, u16 wFourth);
    /// Shows the entry again: 221 to every client when it was hidden.
    void RemoveHiddenMapObject(u16 wFirst, u16 wSecond, u16 wThird, u16 wFourth);
    /// Shows every hidden entry again, in batches to every client, and empties the set.
    void ClearHiddenMapObjects();
    /// The whole set, in batches, to the player (a joining player).
    void SendHiddenMapObjects(CPlayer* pPlayer) const;
    const HiddenMapObjectSet& GetHiddenMapObjects() const { return m_HiddenMapObjects; }

private:
    CSpatialGrid m_Grids[STREAMER_GRID_COUNT];
    HiddenMapObjectSet m_HiddenMapObjects;
    u32 m_dwPlayerCycleInterval;
    u32 m_dwVehicleCycleInterval;
};
