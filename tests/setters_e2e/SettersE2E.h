// What the setter tests against the real server share: the server with the setters test plugin, two
// spawned players that stream each other, the plugin's commands and the setter messages received.
#pragma once

#include "harness/PluginStepE2E.h"
#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/WireBytes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace setters_e2e
{
typedef std::vector<u8> ByteVec;

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long the clients listen at the end of a test for messages that must not come.
constexpr int kQuietMs = 800;

/// The ids of the messages the setters send (the stream-in and stream-out messages are not among
/// them: moving a player changes them too).
extern const std::set<i32> kSetterIds;

/// One of kSetterIds.
bool IsSetterMessage(i32 nId);

/// A joined, spawned client with its key, and the setter messages it received so far.
struct SetterPlayer : CStepPlayer
{
    /// The messages received so far whose id is one of kSetterIds, in order.
    std::vector<NetMessage> SetterMessages() const { return Matching(IsSetterMessage); }
};

/// One message as a client must receive it; the first nSkip payload bytes (a set counter) are not
/// compared, only checked to rise from one counted message to the next.
struct Expected
{
    i32 nId;
    ByteVec payload;
    size_t nSkip = 0;
};

class SettersE2E : public ::testing::Test
{
protected:
    /// The server with the setters plugin; A and B joined and spawned at the same place, each with
    /// the other streamed in, and quiet.
    void SetUp() override;

    /// Has the client send the command and waits for the plugin's line about it; the line from
    /// "[setters] " on, or empty on time-out.
    std::string Command(SetterPlayer& from, const std::string& strCommand);
    /// Command, and the line must be the expected one; then each client has received the messages
    /// it is expected to (appended to the lists ExpectAllReceived compares).
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
              const std::vector<Expected>& toB = {});
    /// After a quiet while: each client received exactly the expected setter messages, in order.
    void ExpectAllReceived();
    /// "%u" of a slot, for the commands.
    std::string Slot(const SetterPlayer& who) const { return std::to_string(who.GetSlot()); }

    CServerProcess m_Server;
    SetterPlayer m_A;
    SetterPlayer m_B;
    std::vector<Expected> m_ExpectedA;
    std::vector<Expected> m_ExpectedB;
};

/// The four bytes a skipped set counter takes, as placeholders.
ByteVec AnyCounter();
} // namespace setters_e2e
