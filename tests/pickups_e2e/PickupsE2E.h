// What the pickup tests against the real server share: the server with the pickups test plugin, two
// spawned players at the spawn point, the plugin's commands, the claims the clients send and the
// pickup messages (and the effects of a pick) they receive.
#pragma once

#include "harness/PluginStepE2E.h"
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pickups_e2e
{
typedef std::vector<u8> ByteVec;

/// The shared waits, by the names the tests use.
constexpr int kWaitMs = kStepWaitMs;
constexpr int kQuietMs = kStepQuietMs;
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

/// The pickup messages and the money message.
bool IsPickupMessage(i32 nId);

/// A joined, spawned client with its key.
struct PickupPlayer : CStepPlayer
{
    /// The pickup messages and the money message received so far, in order.
    std::vector<NetMessage> PickupMessages() const { return Matching(IsPickupMessage); }
};

typedef ExpectedMessage Expected;

/// The server with the pickups plugin; A and B joined and spawned, and quiet. Command and Step answer
/// with the "[pickups] " lines; the messages are compared by their list of ids first.
class PickupsE2E : public CPluginStepE2E<PickupPlayer>
{
protected:
    PickupsE2E();
    void SetUp() override;

    /// The client claims the pickup of the key (177), then each client receives the expected messages
    /// and nothing more for a quiet while.
    void Claim(PickupPlayer& who, i32 nKey, const std::vector<Expected>& toA, const std::vector<Expected>& toB);
    /// The plugin's next event lines are these ("[pickup-event] " left out), waited for, and no more.
    void ExpectEvents(const std::vector<std::string>& expected);
    /// Every client and the plugin's events forget what came so far.
    void ClearMessages();

    size_t m_nSeenEvents = 0;
};

/// The key on the wire.
ByteVec KeyBytes(i32 nKey);
/// Message 216.
ByteVec StreamInBytes(i32 nKey, u16 wModel, i32 nQuantity, float x, float y, float z, u8 byAlpha);
} // namespace pickups_e2e
