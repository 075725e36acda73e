// What the full-world tests against the real server share: the server with every pool filled by the
// full-world plugin, real clients that walk, drive and report among the entities, and what each of
// them has streamed in, worked out from the stream messages it received.
#pragma once

#include "harness/ServerProcess.h"
#include "network/MessageCatalogue.h"
#include "netclient/TestClient.h"
#include "plugins/FullWorldLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fullworld_e2e
{
typedef std::vector<u8> ByteVec;
typedef std::set<int> IdSet;

/// Generous for a sanitizer build on a loaded machine: a streamer cycle is a second.
constexpr int kWaitMs = 20000;
/// Two whole streamer cycles: what did not change by then does not change.
constexpr int kSettleMs = 2500;

/// A catalogue id as the clients send and receive it.
constexpr i32 Id(ClientMsg eId)
{
    return (i32)eId;
}
constexpr i32 Id(ServerMsg eId)
{
    return (i32)eId;
}

/// The streamed kinds, with their stream-in and stream-out messages.
enum EKind
{
    KIND_PLAYER,
    KIND_VEHICLE,
    KIND_OBJECT,
    KIND_PICKUP,
    KIND_CHECKPOINT,
    KIND_COUNT
};

/// One kind's messages and how they name the entity.
struct StreamKind
{
    const char* szName;
    i32 nIn;
    i32 nOut;
    bool bKey; ///< named by a 32-bit key (players, pickups) rather than a 16-bit id
};
const StreamKind& Kind(int nKind);
/// The entity a stream message names: its id, or its slot for a key; -1 when the payload is too short.
int StreamedId(int nKind, const NetMessage& message);

/// What a client has streamed in, kind by kind.
typedef std::vector<IdSet> StreamView;

/// Where a player is and whether it drives.
struct Pose
{
    float x = TEST_SPAWN_X;
    float y = TEST_SPAWN_Y;
    float z = TEST_SPAWN_Z;
    u16 wDriving = 0; ///< the vehicle it drives, 0 on foot
};

/// A joined, spawned client.
struct FullPlayer
{
    CTestClient client;
    u32 dwKey = 0;
    std::string strName;
    Pose pose;
    size_t nMark = 0; ///< where Mark left the message list
    u8 GetSlot() const { return (u8)(dwKey & 0xFF); }
    /// Remembers how many messages have arrived, for the checks of what comes after.
    void Mark() { nMark = client.Messages().size(); }
    /// The entities streamed in now, from every stream message received.
    StreamView View() const;
    /// How many stream-in (bIn) or stream-out messages of the kind arrived from message nFrom on.
    int CountSince(int nKind, bool bIn, size_t nFrom) const;
    /// The messages with one of the ids that arrived since the mark.
    std::vector<NetMessage> SinceMark(const std::vector<i32>& anIds) const;
    /// Ids of the kind streamed in twice without a stream-out between.
    IdSet DoubleStreamIns(int nKind) const;
};

/// The entities near the spawn point, kind by kind, as the given player sees them (player 0 also
/// has its own checkpoints); the player kind is left empty.
StreamView NearSpawnView(u8 bySlot);
/// A view with nothing streamed in.
StreamView EmptyView();
/// The entity kinds of a view only, without the players.
StreamView EntitiesOf(const StreamView& view);

class FullWorldE2E : public ::testing::Test
{
protected:
    /// The server with the plugin, and its start-up lines seen.
    void SetUp() override;
    /// SIGINT, and the server must exit with 0 (the sanitizer build also checks for leaks then).
    void TearDown() override;

    /// Joins a new client under the name and waits for its tables (its own connect notice).
    FullPlayer& Join(const std::string& strName);
    /// Class request and spawn with the first class, at the spawn point.
    void Spawn(FullPlayer& player);
    /// Joins and spawns A and B and waits until each has the spawn point's share streamed in.
    void JoinAlphaBravoAtSpawn();

    /// Keeps every player sending its pose every 50 ms until the condition holds; false on time-out.
    bool HoldUntil(const std::function<bool()>& fnDone, int nTimeoutMs = kWaitMs);
    /// Keeps sending for the time.
    void Hold(int nMs);
    /// Moves the player to the spot in steps of at most 25 units, one sync each, then holds until its
    /// entities are the expected view (players not compared).
    bool WalkTo(FullPlayer& player, float x, float y, const StreamView& expected);
    /// Holds until the player's entities are the expected view.
    bool HoldUntilEntities(FullPlayer& player, const StreamView& expected);

    /// Sends the command from the player (163) and waits for the plugin's line that starts with the
    /// reply; the line from "[fullworld] " on, or empty on time-out.
    std::string Command(FullPlayer& from, const std::string& strCommand, const std::string& strReply);
    /// Waits, pumping, until the plugin's event line "[fullworld-event] TEXT" has appeared nCount times.
    bool WaitForEvent(const std::string& strText, int nCount = 1);
    int CountEvents(const std::string& strText) const;

    void SendPose(FullPlayer& player);
    std::vector<CTestClient*> Clients() const;

    CServerProcess m_Server;
    std::vector<std::unique_ptr<FullPlayer>> m_Players;
};

/// Diagnostic text of a view, for failure messages.
std::string Describe(const StreamView& view);
} // namespace fullworld_e2e
