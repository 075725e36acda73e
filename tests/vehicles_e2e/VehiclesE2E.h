// What the vehicle tests against the real server share: the server with the vehicles test plugin,
// two spawned players near the spawn point, the plugin's commands and the vehicle messages received.
#pragma once

#include "harness/PluginStepE2E.h"
#include "harness/ServerProcess.h"
#include "math/Quaternion.h"
#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vehicles_e2e
{
typedef std::vector<u8> ByteVec;

/// The shared waits, by the names the tests use.
constexpr int kWaitMs = kStepWaitMs;
constexpr int kQuietMs = kStepQuietMs;
/// Where the default class spawns: vehicles made near it stream in for both players.
constexpr float kSpawnX = -657.786f;
constexpr float kSpawnY = 762.576f;
constexpr float kSpawnZ = 11.601f;

/// The messages a vehicle sends to the players that see it (stream in and out, position, rotation,
/// colours, health, flags, explosion, radio).
bool IsVehicleMessage(i32 nId);

/// A joined, spawned client with its key.
struct VehiclePlayer : CStepPlayer
{
    /// The vehicle messages received so far, in order.
    std::vector<NetMessage> VehicleMessages() const { return Matching(IsVehicleMessage); }
};

typedef ExpectedMessage Expected;

/// The server with the vehicles plugin; A and B joined and spawned, each with the other streamed in,
/// and quiet. Command and Step answer with the "[vehicles] " lines, CountEvents counts
/// "[vehicle-event] TEXT".
class VehiclesE2E : public CPluginStepE2E<VehiclePlayer>
{
protected:
    VehiclesE2E();
};

/// A quaternion on the wire: w, z, y, x.
ByteVec QuaternionBytes(const CQuaternion& quat);

/// Message 233 of a vehicle as created or respawned: no damage, full health, no options.
ByteVec StreamInBytes(u16 wId, u16 wRespawnCount, u16 wModel, const CVector& position, const CQuaternion& rotation,
                      u8 byColour1, u8 byColour2);
} // namespace vehicles_e2e
