// What the object tests against the real server share: the server with the objects test plugin,
// two spawned players near the spawn point, the plugin's commands and the object messages received.
#pragma once

#include "harness/PluginStepE2E.h"
#include "harness/ServerProcess.h"
#include "math/Quaternion.h"
#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace objects_e2e
{
typedef std::vector<u8> ByteVec;

/// The shared waits, by the names the tests use.
constexpr int kWaitMs = kStepWaitMs;
constexpr int kQuietMs = kStepQuietMs;
/// Near the default class's spawn point: objects made here stream in for both players.
constexpr float kNearX = -650.0f;
constexpr float kNearY = 760.0f;
constexpr float kNearZ = 11.0f;

/// The messages an object sends to the players that see it (208 to 215).
bool IsObjectMessage(i32 nId);

/// A joined, spawned client with its key.
struct ObjectPlayer : CStepPlayer
{
    /// The object messages received so far, in order.
    std::vector<NetMessage> ObjectMessages() const { return Matching(IsObjectMessage); }
};

typedef ExpectedMessage Expected;

/// The server with the objects plugin (its library given by the test target); A and B joined and
/// spawned, each with the other streamed in, and quiet. Command and Step answer with the "[objects] "
/// lines, CountEvents counts "[object-event] TEXT".
class ObjectsE2E : public CPluginStepE2E<ObjectPlayer>
{
protected:
    ObjectsE2E();
};

/// A rotation on the wire: w, z, y, x.
ByteVec QuaternionBytes(const CQuaternion& quat);

/// Message 208 of an object at rest as created: identity rotation, no flags, no motion.
ByteVec StreamInBytes(u16 wId, u16 wModel, u8 byAlpha, const CVector& position);
} // namespace objects_e2e
