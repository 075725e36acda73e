// What the checkpoint tests against the real server share: the server with the checkpoints test
// plugin, two spawned players near the spawn point, the plugin's commands and the checkpoint
// messages received.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace checkpoints_e2e
{
typedef std::vector<u8> ByteVec;

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long the clients listen at the end of a step for messages that must not come.
constexpr int kQuietMs = 600;

/// A joined, spawned client with its key.
struct CheckpointPlayer
{
    CTestClient client;
    u32 dwKey = 0;
    u8 GetSlot() const { return (u8)(dwKey & 0xFF); }
    /// The checkpoint messages (228 to 231) received so far, in order.
    std::vector<NetMessage> CheckpointMessages() const;
};

/// One message as a client must receive it.
struct Expected
{
    i32 nId;
    ByteVec payload;
};

class CheckpointsE2E : public ::testing::Test
{
protected:
    /// The server with the checkpoints plugin; A and B joined and spawned, and quiet.
    void SetUp() override;

    /// Has A send the command and waits for the plugin's line about it; the line from
    /// "[checkpoints] " on, or empty on time-out.
    std::string Command(const std::string& strCommand);
    /// Command, and the line must be the expected one; then each client receives the expected
    /// checkpoint messages and nothing more for a quiet while.
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
              const std::vector<Expected>& toB);
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& both)
    {
        Step(strCommand, strLine, both, both);
    }
    /// How many plugin event lines "[checkpoint-event] TEXT" the server printed so far.
    int CountEvents(const std::string& strText) const;
    /// Waits until that many event lines have appeared.
    bool WaitForEvents(const std::string& strText, int nCount);
    /// Listens a quiet while with both clients.
    void Quiet();
    std::string Slot(const CheckpointPlayer& who) const { return std::to_string(who.GetSlot()); }

    CServerProcess m_Server;
    CheckpointPlayer m_A;
    CheckpointPlayer m_B;
    size_t m_nSeenA = 0;
    size_t m_nSeenB = 0;
};

/// 228's payload.
ByteVec CreateBytes(u16 wId, u8 bySphere, float x, float y, float z, const ByteVec& colour, float fRadius);
/// 186's payload: the id and the entered bit.
ByteVec ReportBytes(u16 wId, bool bEntered);
} // namespace checkpoints_e2e
