// What the vehicle tests against the real server share: the server with the vehicles test plugin,
// two spawned players near the spawn point, the plugin's commands and the vehicle messages received.
#pragma once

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

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long the clients listen at the end of a step for messages that must not come.
constexpr int kQuietMs = 600;
/// Where the default class spawns: vehicles made near it stream in for both players.
constexpr float kSpawnX = -657.786f;
constexpr float kSpawnY = 762.576f;
constexpr float kSpawnZ = 11.601f;

/// The messages a vehicle sends to the players that see it (stream in and out, position, rotation,
/// colours, health, flags, explosion, radio).
bool IsVehicleMessage(i32 nId);

/// A joined, spawned client with its key.
struct VehiclePlayer
{
    CTestClient client;
    u32 dwKey = 0;
    u8 GetSlot() const { return (u8)(dwKey & 0xFF); }
    /// The vehicle messages received so far, in order.
    std::vector<NetMessage> VehicleMessages() const;
};

/// One message as a client must receive it.
struct Expected
{
    i32 nId;
    ByteVec payload;
};

class VehiclesE2E : public ::testing::Test
{
protected:
    /// The server with the vehicles plugin; A and B joined and spawned, each with the other streamed
    /// in, and quiet.
    void SetUp() override;

    /// Has A send the command and waits for the plugin's line about it; the line from
    /// "[vehicles] " on, or empty on time-out.
    std::string Command(const std::string& strCommand);
    /// Command, and the line must be the expected one; then each client receives the expected
    /// vehicle messages (both the same unless toB is given) and nothing more for a quiet while.
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA);
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
              const std::vector<Expected>& toB);
    /// How many plugin event lines "[vehicle-event] TEXT" the server printed so far.
    int CountEvents(const std::string& strText) const;
    /// Waits until that many event lines have appeared.
    bool WaitForEvents(const std::string& strText, int nCount);
    /// Both clients forget what they received.
    void ClearMessages();
    std::string Slot(const VehiclePlayer& who) const { return std::to_string(who.GetSlot()); }

    CServerProcess m_Server;
    VehiclePlayer m_A;
    VehiclePlayer m_B;
    size_t m_nSeenA = 0;
    size_t m_nSeenB = 0;
};

/// A quaternion on the wire: w, z, y, x.
ByteVec QuaternionBytes(const CQuaternion& quat);

/// Message 233 of a vehicle as created or respawned: no damage, full health, no options.
ByteVec StreamInBytes(u16 wId, u16 wRespawnCount, u16 wModel, const CVector& position, const CQuaternion& rotation,
                      u8 byColour1, u8 byColour2);
} // namespace vehicles_e2e
