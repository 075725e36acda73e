// What the pickup tests against the real server share: the server with the pickups test plugin, two
// spawned players at the spawn point, the plugin's commands, the claims the clients send and the
// pickup messages (and the effects of a pick) they receive.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pickups_e2e
{
typedef std::vector<u8> ByteVec;

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long the clients listen at the end of a step for messages that must not come.
constexpr int kQuietMs = 600;
/// Near the default class's spawn point, within reach of both players standing there.
constexpr float kAtX = -657.0f;
constexpr float kAtY = 762.0f;
constexpr float kAtZ = 11.0f;
/// "X Y Z" of that point for the plugin's commands.
extern const char kAt[];
/// What the plugin's "info" logs of a missing pickup: each getter's failure value and error 1.
extern const char kMissingInfo[];

constexpr i32 kStreamIn = 216;
constexpr i32 kStreamOut = 217;
constexpr i32 kAlpha = 218;
constexpr i32 kPosition = 219;
constexpr i32 kRefresh = 220;
constexpr i32 kSetMoney = 184;

/// A joined, spawned client with its key.
struct PickupPlayer
{
    CTestClient client;
    u32 dwKey = 0;
    u8 GetSlot() const { return (u8)(dwKey & 0xFF); }
    /// The pickup messages and the money message received so far, in order.
    std::vector<NetMessage> PickupMessages() const;
};

/// One message as a client must receive it.
struct Expected
{
    i32 nId;
    ByteVec payload;
};

class PickupsE2E : public ::testing::Test
{
protected:
    /// The server with the pickups plugin; A and B joined and spawned, and quiet.
    void SetUp() override;

    /// Has A send the command and waits for the plugin's line about it; the line from
    /// "[pickups] " on, or empty on time-out.
    std::string Command(const std::string& strCommand);
    /// Command, and the line must be the expected one; then each client receives the expected
    /// messages (both the same unless toB is given) and nothing more for a quiet while.
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA);
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
              const std::vector<Expected>& toB);
    /// The client claims the pickup of the key (177), then each client receives the expected messages
    /// and nothing more for a quiet while.
    void Claim(PickupPlayer& who, i32 nKey, const std::vector<Expected>& toA, const std::vector<Expected>& toB);
    /// Waits for the expected messages after those already seen, then a quiet while, and compares.
    void ExpectNext(const std::string& strWhat, const std::vector<Expected>& toA, const std::vector<Expected>& toB);
    /// The plugin's next event lines are these ("[pickup-event] " left out), waited for, and no more.
    void ExpectEvents(const std::vector<std::string>& expected);
    /// Every client and the plugin's events forget what came so far.
    void ClearMessages();

    CServerProcess m_Server;
    PickupPlayer m_A;
    PickupPlayer m_B;
    size_t m_nSeenA = 0;
    size_t m_nSeenB = 0;
    size_t m_nSeenEvents = 0;
};

/// The key on the wire.
ByteVec KeyBytes(i32 nKey);
/// Message 216.
ByteVec StreamInBytes(i32 nKey, u16 wModel, i32 nQuantity, float x, float y, float z, u8 byAlpha);
} // namespace pickups_e2e
