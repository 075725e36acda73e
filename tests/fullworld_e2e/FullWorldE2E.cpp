/*
 * Drives test clients against a real server that runs the fullworld plugin and works out, from the
 * messages each client received, which entities it streams at the moment. A test joins players,
 * spawns them, moves them by sending poses, and compares their views with expected sets of ids.
 * While it waits for a view, HoldUntil keeps resending the poses of all connected players. Plugin
 * replies and events are read from the server's console lines, told apart by their prefixes.
 */
#include "FullWorldE2E.h"

#include "harness/PluginCommand.h"
#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"
#include "netclient/WireBytes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

namespace fullworld_e2e
{
namespace
{
constexpr u32 kAllSetsApplied = 0xFFFFFFFFu;
const char kLinePrefix[] = "[fullworld] ";
const char kEventPrefix[] = "[fullworld-event] ";
constexpr u32 kPickupSlotMask = 0x7FF;
constexpr u32 kPlayerSlotMask = 0xFF;

// The rows are indexed by the KIND_ constants, so both must keep the same order. The last flag
// marks kinds whose messages begin with a four-byte key; the others begin with a two-byte id.
const StreamKind kKinds[KIND_COUNT] = {
    {"players", Id(ServerMsg::ID_PLAYER_STREAM_IN), Id(ServerMsg::ID_PLAYER_STREAM_OUT), true},
    {"vehicles", Id(ServerMsg::ID_VEHICLE_STREAM_IN), Id(ServerMsg::ID_VEHICLE_STREAM_OUT), false},
    {"objects", Id(ServerMsg::ID_OBJECT_STREAM_IN), Id(ServerMsg::ID_OBJECT_STREAM_OUT), false},
    {"pickups", Id(ServerMsg::ID_PICKUP_STREAM_IN), Id(ServerMsg::ID_PICKUP_STREAM_OUT), true},
    {"checkpoints", Id(ServerMsg::ID_CHECKPOINT_CREATE), Id(ServerMsg::ID_CHECKPOINT_DESTROY), false},
};

template <typename T>
void AppendRecord(ByteVec& bytes, const T& record)
{
    // The old size is kept as an offset, because resize may move the buffer and make an earlier
    // pointer useless.
    size_t nAt = bytes.size();
    bytes.resize(nAt + sizeof(T));
    WriteReversedRecord(bytes.data() + nAt, record);
}

// The end is not included: Range(1, 4) holds 1, 2 and 3, and an end at or below the start gives an
// empty set.
IdSet Range(int nFirst, int nEnd)
{
    IdSet ids;
    for (int i = nFirst; i < nEnd; ++i)
        ids.insert(i);
    return ids;
}
} // namespace

const StreamKind& Kind(int nKind)
{
    return kKinds[nKind];
}

// A payload too short for its id gives -1, which then lands in the view and makes a comparison
// with real ids fail. For kinds without a key the high byte comes first: 0x01, 0x2C is 300.
int StreamedId(int nKind, const NetMessage& message)
{
    const std::vector<u8>& p = message.payload;
    if (!kKinds[nKind].bKey)
        return p.size() < 2 ? -1 : (int)((u32)p[0] << 8 | p[1]);
    if (p.size() < 4)
        return -1;
    // The slot sits in the low bits of the key, 11 for pickups and 8 for players. A key of 0x2B05
    // is slot 0x305 = 773 as a pickup but slot 5 as a player.
    return (int)(ReadU32Bytes(p, 0) & (nKind == KIND_PICKUP ? kPickupSlotMask : kPlayerSlotMask));
}

// Replays all messages the client holds, in order of arrival, so clearing them would lose entities
// that are still streamed. A stream-out for an id not in the set changes nothing.
StreamView FullPlayer::View() const
{
    StreamView view(KIND_COUNT);
    for (const NetMessage& message : client.Messages())
        for (int k = 0; k < KIND_COUNT; ++k)
        {
            if (message.nId == kKinds[k].nIn)
                view[k].insert(StreamedId(k, message));
            else if (message.nId == kKinds[k].nOut)
                view[k].erase(StreamedId(k, message));
        }
    return view;
}

// nFrom is an index into the client's messages, usually a size noted earlier; at or beyond the end
// the count is 0.
int FullPlayer::CountSince(int nKind, bool bIn, size_t nFrom) const
{
    const std::vector<NetMessage>& all = client.Messages();
    const i32 nId = bIn ? kKinds[nKind].nIn : kKinds[nKind].nOut;
    int n = 0;
    for (size_t i = nFrom; i < all.size(); ++i)
        n += all[i].nId == nId;
    return n;
}

// Starts at nMark, which is an index too, and keeps the order of arrival.
std::vector<NetMessage> FullPlayer::SinceMark(const std::vector<i32>& anIds) const
{
    std::vector<NetMessage> since;
    const std::vector<NetMessage>& all = client.Messages();
    for (size_t i = nMark; i < all.size(); ++i)
        if (std::find(anIds.begin(), anIds.end(), all[i].nId) != anIds.end())
            since.push_back(all[i]);
    return since;
}

IdSet FullPlayer::DoubleStreamIns(int nKind) const
{
    IdSet in, twice;
    for (const NetMessage& message : client.Messages())
    {
        // insert reports false when the id is already in the set. In, in is therefore a double,
        // while in, out, in is not, because the stream-out erases the id.
        if (message.nId == kKinds[nKind].nIn && !in.insert(StreamedId(nKind, message)).second)
            twice.insert(StreamedId(nKind, message));
        else if (message.nId == kKinds[nKind].nOut)
            in.erase(StreamedId(nKind, message));
    }
    return twice;
}

StreamView NearSpawnView(u8 bySlot)
{
    StreamView view(KIND_COUNT);
    // Vehicle ids count from 1 here, while the other kinds start at 0. The player set stays empty,
    // since it depends on who else is around.
    view[KIND_VEHICLE] = Range(1, FULLWORLD_NEAR_VEHICLES + 1);
    view[KIND_OBJECT] = Range(0, FULLWORLD_NEAR_OBJECTS);
    view[KIND_PICKUP] = Range(0, FULLWORLD_NEAR_PICKUPS);
    view[KIND_CHECKPOINT] = Range(0, FULLWORLD_NEAR_CHECKPOINTS);
    // The player in slot 0 is also expected to see the personal checkpoints, which lie behind the
    // shared ones in the id range.
    if (bySlot == 0)
    {
        IdSet own = Range(FULLWORLD_FIRST_PERSONAL, FULLWORLD_CHECKPOINTS);
        view[KIND_CHECKPOINT].insert(own.begin(), own.end());
    }
    return view;
}

StreamView EmptyView()
{
    return StreamView(KIND_COUNT);
}

StreamView EntitiesOf(const StreamView& view)
{
    StreamView entities = view;
    entities[KIND_PLAYER].clear();
    return entities;
}

std::string Describe(const StreamView& view)
{
    std::ostringstream out;
    for (int k = 0; k < KIND_COUNT; ++k)
    {
        out << kKinds[k].szName << " {";
        for (int nId : view[k])
            out << " " << nId;
        out << " } ";
    }
    return out.str();
}

void FullWorldE2E::SetUp()
{
    ServerOptions opts = PluginOptions("fullworld", DRUX_FULLWORLD_PLUGIN);
    ASSERT_TRUE(m_Server.StartAndWait(opts, kWaitMs));
    // Clients must not join before the plugin reports its world as filled, or their first views
    // could miss entities.
    ASSERT_TRUE(m_Server.WaitForLine("[fullworld] filled", kWaitMs));
}

void FullWorldE2E::TearDown()
{
    // Every test also requires an orderly end: the server must stop on SIGINT and exit with 0.
    EXPECT_TRUE(m_Server.Stop(SIGINT, 30000));
    EXPECT_EQ(m_Server.ExitStatus(), 0);
}

std::vector<CTestClient*> FullWorldE2E::Clients() const
{
    std::vector<CTestClient*> clients;
    for (const std::unique_ptr<FullPlayer>& pPlayer : m_Players)
        if (pPlayer->client.IsConnected())
            clients.push_back(&pPlayer->client);
    return clients;
}

FullPlayer& FullWorldE2E::Join(const std::string& strName)
{
    // Each player is allocated on its own, so references returned by earlier calls stay valid when
    // the vector grows. JoinAlphaBravoAtSpawn relies on this.
    m_Players.push_back(std::make_unique<FullPlayer>());
    FullPlayer& player = *m_Players.back();
    player.strName = strName;
    EXPECT_TRUE(JoinAndSettle(player.client, m_Server.Port(), strName, kWaitMs, &player.dwKey))
        << strName << " was not accepted or did not get its own connect notice";
    return player;
}

void FullWorldE2E::Spawn(FullPlayer& player)
{
    EXPECT_TRUE(SpawnWithFirstClass(player.client, kWaitMs)) << player.strName;
    // Drops the pose of an earlier walk, so the next SendPose reports the default one again.
    player.pose = Pose();
}

void FullWorldE2E::JoinAlphaBravoAtSpawn()
{
    FullPlayer& a = Join("Alpha");
    FullPlayer& b = Join("Bravo");
    Spawn(a);
    Spawn(b);
    // Entities must match exactly, but for players it is enough that each sees the other.
    ASSERT_TRUE(HoldUntil([&] {
        const StreamView viewA = a.View();
        const StreamView viewB = b.View();
        return EntitiesOf(viewA) == NearSpawnView(a.GetSlot()) && EntitiesOf(viewB) == NearSpawnView(b.GetSlot()) &&
               viewA[KIND_PLAYER].count(b.GetSlot()) && viewB[KIND_PLAYER].count(a.GetSlot());
    })) << "A sees " << Describe(a.View()) << "\nB sees " << Describe(b.View());
}

void FullWorldE2E::SendPose(FullPlayer& player)
{
    ByteVec payload = U32Bytes(kAllSetsApplied);
    const CVector vecAt(player.pose.x, player.pose.y, player.pose.z);
    // A wDriving of 0 means on foot. Any other value goes into the driver record, and the vehicle
    // record follows it in the same payload.
    if (player.pose.wDriving == 0)
    {
        OnFootSyncData onFoot{};
        onFoot.vecPosition = vecAt;
        onFoot.byHealth = 100;
        onFoot.byAction = 1;
        AppendRecord(payload, onFoot);
        // An unreliable message that gets lost is not sent again; the repeated sending in
        // HoldUntil makes up for that.
        player.client.SendMessage(Id(ClientMsg::ID_ONFOOT_SYNC), payload, UNRELIABLE_SEQUENCED);
        return;
    }
    DriverSyncData driver{0, player.pose.wDriving, 0, 100, 0, 0};
    alignas(4) VehicleSyncData vehicle{};
    vehicle.vecPosition = vecAt;
    vehicle.quatRotation = CQuaternion();
    vehicle.fHealth = 1000.0f;
    AppendRecord(payload, driver);
    AppendRecord(payload, vehicle);
    player.client.SendMessage(Id(ClientMsg::ID_DRIVER_SYNC), payload, UNRELIABLE_SEQUENCED);
}

// Each round sends every connected player's pose and then polls for up to 50 ms, so poses go out
// about 20 times a second. With a timeout of 0 it returns false without asking fnDone.
bool FullWorldE2E::HoldUntil(const std::function<bool()>& fnDone, int nTimeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        for (const std::unique_ptr<FullPlayer>& pPlayer : m_Players)
            if (pPlayer->client.IsConnected())
                SendPose(*pPlayer);
        if (PollUntil(50, fnDone, Clients()))
            return true;
    }
    return false;
}

void FullWorldE2E::Hold(int nMs)
{
    // The condition is never met, so this runs for the full time and the false result carries no
    // meaning.
    HoldUntil([] { return false; }, nMs);
}

bool FullWorldE2E::WalkTo(FullPlayer& player, float x, float y, const StreamView& expected)
{
    const float fDx = x - player.pose.x, fDy = y - player.pose.y;
    // No step is longer than 25 units: a distance of 60 gives ceil(2.4) = 3 steps of 20. The
    // minimum of 1 avoids dividing by zero and still sends a pose when the player is already
    // there.
    const int nSteps = std::max(1, (int)std::ceil(std::sqrt(fDx * fDx + fDy * fDy) / 25.0f));
    // The start is kept apart because the loop overwrites the pose; each step is computed from it,
    // so rounding does not add up.
    const float fStartX = player.pose.x, fStartY = player.pose.y;
    for (int i = 1; i <= nSteps; ++i)
    {
        player.pose.x = fStartX + fDx * (float)i / (float)nSteps;
        player.pose.y = fStartY + fDy * (float)i / (float)nSteps;
        SendPose(player);
        PumpAll(Clients(), 20);
    }
    return HoldUntilEntities(player, expected);
}

bool FullWorldE2E::HoldUntilEntities(FullPlayer& player, const StreamView& expected)
{
    // Players are left out on both sides, so others coming or going can't fail a wait for
    // entities.
    const StreamView wanted = EntitiesOf(expected);
    return HoldUntil([&] { return EntitiesOf(player.View()) == wanted; });
}

std::string FullWorldE2E::Command(FullPlayer& from, const std::string& strCommand, const std::string& strReply)
{
    const std::string strWanted = kLinePrefix + strReply;
    // Counted before the command is sent, so an equal line from an earlier command is not taken
    // for the reply.
    const int nBefore = m_Server.CountLines(strWanted);
    SendPluginCommand(from.client, strCommand);
    return NextPluginLine(m_Server, strWanted, nBefore, Clients(), kWaitMs);
}

int FullWorldE2E::CountEvents(const std::string& strText) const
{
    return m_Server.CountLines(kEventPrefix + strText);
}

// nCount is compared with the total number of matching lines, not with new ones, so a caller
// waiting for one more passes the earlier count plus 1. No poses are sent during this wait.
bool FullWorldE2E::WaitForEvent(const std::string& strText, int nCount)
{
    return PollUntil(kWaitMs, [&] { return CountEvents(strText) >= nCount; }, Clients());
}
} // namespace fullworld_e2e
