// What the object tests against the real server share: the server with the objects test plugin,
// two spawned players near the spawn point, the plugin's commands and the object messages received.
#pragma once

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

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long the clients listen at the end of a step for messages that must not come.
constexpr int kQuietMs = 600;
/// Near the default class's spawn point: objects made here stream in for both players.
constexpr float kNearX = -650.0f;
constexpr float kNearY = 760.0f;
constexpr float kNearZ = 11.0f;

/// The messages an object sends to the players that see it (208 to 215).
bool IsObjectMessage(i32 nId);

/// A joined, spawned client with its key.
struct ObjectPlayer
{
    CTestClient client;
    u32 dwKey = 0;
    u8 GetSlot() const { return (u8)(dwKey & 0xFF); }
    /// The object messages received so far, in order.
    std::vector<NetMessage> ObjectMessages() const;
};

/// One message as a client must receive it.
struct Expected
{
    i32 nId;
    ByteVec payload;
};

class ObjectsE2E : public ::testing::Test
{
protected:
    /// The server with the objects plugin (its library given by the test target); A and B joined and
    /// spawned, each with the other streamed in, and quiet.
    void SetUp() override;

    /// Has A send the command and waits for the plugin's line about it; the line from "[objects] "
    /// on, or empty on time-out. Everything A sent before it has been handled by then.
    std::string Command(const std::string& strCommand);
    /// Command, and the line must be the expected one; then each client receives the expected
    /// object messages (both the same unless toB is given) and nothing more for a quiet while.
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA);
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
              const std::vector<Expected>& toB);
    /// How many plugin event lines "[object-event] TEXT" the server printed so far.
    int CountEvents(const std::string& strText) const;
    /// Waits until that many event lines have appeared.
    bool WaitForEvents(const std::string& strText, int nCount);
    /// Both clients forget what they received.
    void ClearMessages();
    std::string Slot(const ObjectPlayer& who) const { return std::to_string(who.GetSlot()); }

    CServerProcess m_Server;
    ObjectPlayer m_A;
    ObjectPlayer m_B;
    size_t m_nSeenA = 0;
    size_t m_nSeenB = 0;
};

/// A rotation on the wire: w, z, y, x.
ByteVec QuaternionBytes(const CQuaternion& quat);

/// Message 208 of an object at rest as created: identity rotation, no flags, no motion.
ByteVec StreamInBytes(u16 wId, u16 wModel, u8 byAlpha, const CVector& position);
} // namespace objects_e2e
