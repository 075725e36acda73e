// The world the game-server benchmarks fill through their plugins: the vehicles of benchvehicles and
// the objects, pickups and checkpoints of a disc plugin (benchentities or soakworld, BenchDisc.h), with
// the limits of the server's pools, the configuration files that ask for them and the wait for the
// plugins' "created" lines.
#pragma once

#include "RelayBots.h"

#include "harness/ServerProcess.h"

#include <cstdio>
#include <string>

constexpr int BENCH_MAX_VEHICLES = 1000;
constexpr int BENCH_MAX_OBJECTS = 3000;
constexpr int BENCH_MAX_PICKUPS = 2000;
constexpr int BENCH_MAX_CHECKPOINTS = 2000;

/// What stands in the world and who drives for one run of the game server.
struct SWorldSetup
{
    int nVehicles = 0;
    int nDrivers = 0;
    int nObjects = 0;
    int nPickups = 0;
    int nCheckpoints = 0;
    int nMoving = 0; // of the objects
    // The radius of the disc around the bots' centre the objects, pickups and checkpoints lie on; 0 for
    // the bots' own circle.
    f32 fEntityRadius = 0.0f;

    bool HasVehicles() const { return nVehicles > 0 || nDrivers > 0; }
    bool HasEntities() const { return nObjects > 0 || nPickups > 0 || nCheckpoints > 0; }
    /// Within the pools, with no more drivers than bots and vehicles, and no more moving objects than objects.
    bool IsValid(int nBots) const
    {
        return nDrivers >= 0 && nDrivers <= nBots && nVehicles >= nDrivers && nVehicles <= BENCH_MAX_VEHICLES &&
               nObjects >= 0 && nObjects <= BENCH_MAX_OBJECTS && nPickups >= 0 && nPickups <= BENCH_MAX_PICKUPS &&
               nCheckpoints >= 0 && nCheckpoints <= BENCH_MAX_CHECKPOINTS && nMoving >= 0 && nMoving <= nObjects;
    }
};

/// The "centre" and "radius" lines of a plugin's configuration: the bots' centre and the radius.
inline std::string BenchPlaceLines(const SSwarmConfig& config, f32 fRadius)
{
    char szPlace[128];
    snprintf(szPlace, sizeof(szPlace), "\ncentre %.3f %.3f %.3f\nradius %.3f\n", config.fCentreX, config.fCentreY,
             config.fCentreZ, fRadius);
    return szPlace;
}

/// benchvehicles.cfg: the setup's vehicles, nNear of them in the bots' circle.
inline std::string BenchVehiclesCfg(const SWorldSetup& setup, int nNear, const SSwarmConfig& config)
{
    return "vehicles " + std::to_string(setup.nVehicles) + "\nnear " + std::to_string(nNear) +
           BenchPlaceLines(config, config.fRadius);
}

/// The disc plugin's configuration: the setup's objects, pickups and checkpoints on its disc.
inline std::string BenchDiscCfg(const SWorldSetup& setup, const SSwarmConfig& config)
{
    return "objects " + std::to_string(setup.nObjects) + "\npickups " + std::to_string(setup.nPickups) +
           "\ncheckpoints " + std::to_string(setup.nCheckpoints) + "\nmoving " + std::to_string(setup.nMoving) +
           BenchPlaceLines(config, setup.fEntityRadius > 0 ? setup.fEntityRadius : config.fRadius);
}

/// Waits for benchvehicles' line and, with szDiscPlugin, for that plugin's line with the setup's counts.
inline bool WaitForBenchWorld(CServerProcess& server, const SWorldSetup& setup, const char* szDiscPlugin,
                              int nTimeoutMs)
{
    const std::string strVehicles = "[benchvehicles] created " + std::to_string(setup.nVehicles) + " of ";
    if (!server.WaitForLine(strVehicles, nTimeoutMs))
        return false;
    if (!szDiscPlugin)
        return true;
    const std::string strEntities = std::string("[") + szDiscPlugin + "] created " + std::to_string(setup.nObjects) +
                                    " " + std::to_string(setup.nPickups) + " " + std::to_string(setup.nCheckpoints);
    return server.WaitForLine(strEntities, nTimeoutMs);
}
