// What the tests of one kind of entity against the real server share: the server with the kind's test
// plugin, two spawned players, the plugin's commands, the kind's messages received and its event lines.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/ExpectedMessage.h"
#include "netclient/JoinClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kStepWaitMs = 8000;
/// How long the clients listen at the end of a step for messages that must not come.
constexpr int kStepQuietMs = 600;

/// A joined, spawned client with its key.
struct CStepPlayer
{
    CTestClient client;
    u32 dwKey = 0;
    u8 GetSlot() const { return (u8)(dwKey & 0xFF); }
    /// The messages received so far whose id the filter takes, in order.
    std::vector<NetMessage> Matching(bool (*pfnTake)(i32 nId)) const;
};

/// What one kind's fixture is made of; the texts are static.
struct PluginStepKind
{
    const char* szPlugin;       ///< the plugin's name in server.cfg
    const char* szLibrary;      ///< the built plugin the test target names
    const char* szLinePrefix;   ///< the plugin's answer to a command, e.g. "[vehicles] "
    const char* szEventPrefix;  ///< the plugin's event lines, e.g. "[vehicle-event] "
    bool (*pfnIsKind)(i32 nId); ///< the kind's messages
    const char* szNoun;         ///< for a failed count: "a different number of NOUN"
    bool bCompareIdLists;       ///< compare the lists of ids first, in place of the count
    bool bWaitStreamedIn;       ///< SetUp waits until each player has the other streamed in
    bool bClearAtStart;         ///< SetUp settles 300 ms and clears; else listens a quiet while
};

/// The steps themselves; CPluginStepE2E gives them the kind's player type.
class CPluginStepBase : public ::testing::Test
{
protected:
    /// The players live in the derived fixture; only their addresses are kept here.
    CPluginStepBase(const PluginStepKind& kind, CStepPlayer* pA, CStepPlayer* pB);

    /// The server with the kind's plugin; A and B joined and spawned, and quiet.
    void SetUp() override;

    /// Has A send the command and waits for the plugin's line about it; the line from the line
    /// prefix on, or empty on time-out. Everything A sent before it has been handled by then.
    std::string Command(const std::string& strCommand);
    /// Command, and the line must be the expected one; then each client receives the expected
    /// messages of the kind (both the same unless toB is given) and nothing more for a quiet while.
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<ExpectedMessage>& toA);
    void Step(const std::string& strCommand, const std::string& strLine, const std::vector<ExpectedMessage>& toA,
              const std::vector<ExpectedMessage>& toB);
    /// Waits for the expected messages after those already seen, then a quiet while, and compares.
    void ExpectNext(const std::string& strWhat, const std::vector<ExpectedMessage>& toA,
                    const std::vector<ExpectedMessage>& toB);
    /// How many plugin event lines "EVENT-PREFIX TEXT" the server printed so far.
    int CountEvents(const std::string& strText) const;
    /// Waits until that many event lines have appeared.
    bool WaitForEvents(const std::string& strText, int nCount);
    /// Both clients forget what they received.
    void ClearMessages();
    /// Listens a quiet while with both clients.
    void Quiet();
    /// The player's slot as the commands take it.
    std::string Slot(const CStepPlayer& who) const { return std::to_string(who.GetSlot()); }
    /// The text with its first "%P" replaced by the slot, for commands and lines about a player.
    static std::string WithSlot(std::string str, const std::string& strSlot);
    /// Both clients, to pump while waiting.
    std::vector<CTestClient*> Clients() const { return {&m_pA->client, &m_pB->client}; }

    const PluginStepKind& m_Kind;
    CServerProcess m_Server;
    size_t m_nSeenA = 0;
    size_t m_nSeenB = 0;

private:
    CStepPlayer* m_pA;
    CStepPlayer* m_pB;
};

/// A kind's fixture: TPlayer is a CStepPlayer with the kind's own message getter.
template <typename TPlayer>
class CPluginStepE2E : public CPluginStepBase
{
protected:
    /// The kind is static and outlives the fixture.
    explicit CPluginStepE2E(const PluginStepKind& kind) : CPluginStepBase(kind, &m_A, &m_B) {}

    TPlayer m_A;
    TPlayer m_B;
};
