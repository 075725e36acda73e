// Every pool filled to its capacity, against the real server: what joining players are shown of the
// tables, the share of each kind that streams in at the spawn point and nothing at a far spot, players
// acting among the entities, and every entity deleted while players see it.
#include "FullWorldE2E.h"

#include "netclient/LoopbackPump.h"
#include "netclient/WireBytes.h"

#include <cstdio>
#include <utility>

namespace fullworld_e2e
{
namespace
{
/// A driver's approach to a vehicle with doors: code a 15, code b 1, the driver's seat selector 18.
const ByteVec kDriverApproach = {15, 1, 18};
const char kFilledLine[] = "[fullworld] filled 1000 3000 2000 2000 full -1/6 -1/6 -1/6 -1/6";
/// Player 0's own checkpoints, made when it joins.
const char kPersonalLine[] = "[fullworld] personal 0 1995 1999";

std::string SlotText(const FullPlayer& player)
{
    return std::to_string(player.GetSlot());
}

/// The pickup's key as a claim (177) and its messages carry it: the serial above the slot.
ByteVec PickupKey(int nSerial, int nSlot)
{
    return U32Bytes((u32)(nSerial << 11 | nSlot));
}
} // namespace

TEST_F(FullWorldE2E, EveryPoolAndTableIsFullAndAJoiningPlayerGetsEveryTable)
{
    // One more of each kind is refused: the pool is full; so is every table.
    EXPECT_EQ(m_Server.CountLines(kFilledLine), 1) << m_Server.Output();
    EXPECT_EQ(m_Server.CountLines("[fullworld] tables 50 -1/6 100 -1/6 50 4 20 4 25"), 1);
    FullPlayer& a = Join("Alpha");
    ASSERT_EQ(a.GetSlot(), 0);
    EXPECT_TRUE(m_Server.WaitForLine(kPersonalLine, kWaitMs));
    // The tables come with the join, the markers of other worlds left out; 25 hidden objects are three
    // batches. Nothing streams in before the spawn.
    const struct
    {
        i32 nId;
        int nCount;
    } tables[] = {{Id(ServerMsg::ID_HIDDEN_MAP_OBJECTS), 3},
                {Id(ServerMsg::ID_MARKER_CREATE), FULLWORLD_MARKERS_SHOWN},
                {Id(ServerMsg::ID_KEY_BINDS), 1},
                {Id(ServerMsg::ID_RADIO_STREAM), FULLWORLD_RADIO_STREAMS}};
    for (const auto& table : tables)
        EXPECT_EQ(a.client.Count(table.nId), table.nCount) << "message " << table.nId;
    EXPECT_EQ(a.View(), EmptyView());
}

TEST_F(FullWorldE2E, AtTheSpawnEachKindStreamsInItsShareAndAFarSpotSeesNothing)
{
    JoinAlphaBravoAtSpawn();
    FullPlayer& a = *m_Players[0];
    FullPlayer& b = *m_Players[1];
    // Two more cycles change nothing, and nothing came twice.
    Hold(kSettleMs);
    for (FullPlayer* pPlayer : {&a, &b})
    {
        SCOPED_TRACE(pPlayer->strName);
        EXPECT_EQ(EntitiesOf(pPlayer->View()), NearSpawnView(pPlayer->GetSlot()));
        for (int k = 0; k < KIND_COUNT; ++k)
        {
            EXPECT_EQ(pPlayer->DoubleStreamIns(k), IdSet()) << Kind(k).szName;
            EXPECT_EQ(pPlayer->CountSince(k, false, 0), 0) << Kind(k).szName;
        }
    }

    // A, then B, walks to the far spot: everything near the spawn streams out, once each, and no
    // entity at all streams in there.
    a.Mark();
    b.Mark();
    ASSERT_TRUE(WalkTo(a, FULLWORLD_FAR_X, FULLWORLD_FAR_Y, EmptyView()) &&
                WalkTo(b, FULLWORLD_FAR_X, FULLWORLD_FAR_Y, EmptyView()))
        << "A sees " << Describe(a.View()) << "\nB sees " << Describe(b.View());
    Hold(kSettleMs);
    for (FullPlayer* pPlayer : {&a, &b})
    {
        SCOPED_TRACE(pPlayer->strName);
        const StreamView near = NearSpawnView(pPlayer->GetSlot());
        EXPECT_EQ(EntitiesOf(pPlayer->View()), EmptyView());
        for (int k = KIND_VEHICLE; k < KIND_COUNT; ++k)
        {
            EXPECT_EQ(pPlayer->CountSince(k, false, pPlayer->nMark), (int)near[k].size()) << Kind(k).szName;
            EXPECT_EQ(pPlayer->CountSince(k, true, pPlayer->nMark), 0) << Kind(k).szName;
        }
        // Together again at the far spot, each has the other.
        EXPECT_EQ(pPlayer->View()[KIND_PLAYER].size(), 1u);
    }

    // Back at the spawn point the same share comes back.
    EXPECT_TRUE(WalkTo(a, TEST_SPAWN_X, TEST_SPAWN_Y, NearSpawnView(a.GetSlot()))) << Describe(a.View());
    EXPECT_TRUE(WalkTo(b, TEST_SPAWN_X, TEST_SPAWN_Y, NearSpawnView(b.GetSlot()))) << Describe(b.View());
}

TEST_F(FullWorldE2E, PlayersClaimShootTouchEnterChatDriveAwayAndLeave)
{
    JoinAlphaBravoAtSpawn();
    FullPlayer& a = *m_Players[0];
    FullPlayer& b = *m_Players[1];

    // A claims a respawning pickup: both see it refreshed and hidden, then shown again.
    a.Mark();
    b.Mark();
    a.client.SendMessage(Id(ClientMsg::ID_PICKUP_PICK), PickupKey(1, 0));
    ASSERT_TRUE(WaitForEvent("picked 0 " + SlotText(a)));
    const i32 nRefresh = Id(ServerMsg::ID_PICKUP_REFRESH), nAlpha = Id(ServerMsg::ID_PICKUP_ALPHA);
    const std::vector<std::pair<i32, ByteVec>> respawn = {{nRefresh, PickupKey(2, 0)},
                                                          {nAlpha, PickupKey(2, 0) + ByteVec{0}},
                                                          {nAlpha, PickupKey(2, 0) + ByteVec{255}}};
    for (FullPlayer* pPlayer : {&a, &b})
    {
        std::vector<std::pair<i32, ByteVec>> got;
        PollUntil(
            kWaitMs,
            [&] {
                got.clear();
                for (const NetMessage& message : pPlayer->SinceMark({nRefresh, nAlpha}))
                    got.emplace_back(message.nId, message.payload);
                return got.size() >= respawn.size();
            },
            Clients());
        EXPECT_EQ(got, respawn) << pPlayer->strName << " did not see the pickup hidden and back";
    }

    // B shoots one object and touches another, enters and leaves a checkpoint and chats.
    b.client.SendMessage(Id(ClientMsg::ID_OBJECT_SHOT), U16Bytes(5) + ByteVec{31});
    b.client.SendMessage(Id(ClientMsg::ID_OBJECT_TOUCHED), U16Bytes(6));
    b.client.SendMessage(Id(ClientMsg::ID_CHECKPOINT_REPORT), U16Bytes(3) + ByteVec{0x80});
    b.client.SendMessage(Id(ClientMsg::ID_CHECKPOINT_REPORT), U16Bytes(3) + ByteVec{0x00});
    const std::string strChat = "hello full world";
    b.client.SendMessage(Id(ClientMsg::ID_CHAT), U16Bytes((u16)strChat.size()) + TextBytes(strChat));
    const std::string strB = SlotText(b);
    for (const std::string& strEvent : {"shot 5 " + strB + " 31", "touch 6 " + strB, "entered 3 " + strB,
                                        "exited 3 " + strB, "chat " + strB + " " + strChat})
        EXPECT_TRUE(WaitForEvent(strEvent)) << strEvent;
    EXPECT_TRUE(a.client.WaitFor(Id(ServerMsg::ID_CHAT_MESSAGE), kWaitMs)) << "A did not get B's chat";

    // A enters vehicle 1 as its driver and drives it a little: B sees the entry and the driving.
    a.client.SendMessage(Id(ClientMsg::ID_ENTER_VEHICLE_REQUEST), U16Bytes(1) + kDriverApproach);
    ASSERT_TRUE(a.client.WaitFor(Id(ServerMsg::ID_PLAYER_ENTER_VEHICLE), kWaitMs));
    ASSERT_TRUE(b.client.WaitFor(Id(ServerMsg::ID_PLAYER_ENTER_VEHICLE), kWaitMs));
    std::string strWhere = Command(a, "where 1", "where 1 ");
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ASSERT_EQ(sscanf(strWhere.c_str(), "[fullworld] where 1 %f %f %f", &x, &y, &z), 3) << strWhere;
    a.pose = Pose{x, y, z, 1};
    ASSERT_TRUE(HoldUntil([&] { return CountEvents("enter " + SlotText(a) + " 1 0") > 0; }));
    const int nDriverSyncs = b.client.Count(Id(ServerMsg::ID_DRIVER_SYNC));
    a.pose.x += 20.0f;
    EXPECT_TRUE(HoldUntil([&] { return b.client.Count(Id(ServerMsg::ID_DRIVER_SYNC)) > nDriverSyncs; }))
        << "B did not get A's driving";
    const std::string strMoved = Command(a, "where 1", "where 1 ");
    float fMovedX = 0.0f, fMovedY = 0.0f;
    ASSERT_EQ(sscanf(strMoved.c_str(), "[fullworld] where 1 %f %f", &fMovedX, &fMovedY), 2) << strMoved;
    EXPECT_NEAR(fMovedX, a.pose.x, 0.1f);
    EXPECT_NEAR(fMovedY, a.pose.y, 0.1f);

    // A drives it to the far spot: A keeps only the vehicle it is in; for B, A and then the vehicle
    // it holds stream out.
    StreamView onlyTheCar = EmptyView();
    onlyTheCar[KIND_VEHICLE] = {1};
    b.Mark();
    ASSERT_TRUE(WalkTo(a, FULLWORLD_FAR_X, FULLWORLD_FAR_Y, onlyTheCar)) << Describe(a.View());
    ASSERT_TRUE(HoldUntil(
        [&] { return !b.View()[KIND_PLAYER].count(a.GetSlot()) && !b.View()[KIND_VEHICLE].count(1); }))
        << "B sees " << Describe(b.View());
    std::vector<i32> outs;
    for (const NetMessage& message : b.SinceMark({Kind(KIND_PLAYER).nOut, Kind(KIND_VEHICLE).nOut}))
    {
        if ((message.nId == Kind(KIND_PLAYER).nOut && StreamedId(KIND_PLAYER, message) == a.GetSlot()) ||
            (message.nId == Kind(KIND_VEHICLE).nOut && StreamedId(KIND_VEHICLE, message) == 1))
            outs.push_back(message.nId);
    }
    EXPECT_EQ(outs, (std::vector<i32>{Kind(KIND_PLAYER).nOut, Kind(KIND_VEHICLE).nOut}));
    StreamView bNear = NearSpawnView(b.GetSlot());
    bNear[KIND_VEHICLE].erase(1);
    EXPECT_EQ(EntitiesOf(b.View()), bNear);

    // B leaves: A, far away, hears of it.
    b.client.Disconnect();
    EXPECT_TRUE(a.client.WaitFor(Id(ServerMsg::ID_PLAYER_LEFT), kWaitMs));
}

TEST_F(FullWorldE2E, DeletingEveryEntityWhileSeenStreamsEachOutAndANewcomerSeesTheRefill)
{
    JoinAlphaBravoAtSpawn();
    FullPlayer& a = *m_Players[0];
    FullPlayer& b = *m_Players[1];
    a.Mark();
    b.Mark();
    EXPECT_EQ(Command(a, "clear 0", "cleared"), "[fullworld] cleared 1000 3000 2000 2000");
    // Each client loses exactly what it had, one stream-out each.
    for (FullPlayer* pPlayer : {&a, &b})
    {
        SCOPED_TRACE(pPlayer->strName);
        const StreamView near = NearSpawnView(pPlayer->GetSlot());
        EXPECT_TRUE(HoldUntilEntities(*pPlayer, EmptyView())) << Describe(pPlayer->View());
        for (int k = KIND_VEHICLE; k < KIND_COUNT; ++k)
            EXPECT_EQ(pPlayer->CountSince(k, false, pPlayer->nMark), (int)near[k].size())
                << Kind(k).szName;
    }

    // A newcomer in the empty world sees the two players and nothing else.
    FullPlayer& c = Join("Charlie");
    Spawn(c);
    ASSERT_TRUE(HoldUntil([&] { return c.View()[KIND_PLAYER].size() == 2; })) << Describe(c.View());
    Hold(kSettleMs);
    EXPECT_EQ(EntitiesOf(c.View()), EmptyView());

    // Filled again, with the same ids: all three see the share, the pickups under new keys.
    EXPECT_EQ(Command(a, "fill 0", "filled"), kFilledLine);
    EXPECT_TRUE(PollUntil(kWaitMs, [&] { return m_Server.CountLines(kPersonalLine) == 2; },
                          Clients()))
        << "player 0 did not get its own checkpoints again";
    for (FullPlayer* pPlayer : {&a, &b, &c})
        EXPECT_TRUE(HoldUntilEntities(*pPlayer, NearSpawnView(pPlayer->GetSlot())))
            << pPlayer->strName << " sees " << Describe(pPlayer->View());
    NetMessage pickup;
    for (const NetMessage& message : c.client.Messages())
        if (message.nId == Id(ServerMsg::ID_PICKUP_STREAM_IN) && StreamedId(KIND_PICKUP, message) == 0)
            pickup = message;
    ASSERT_GE(pickup.payload.size(), 4u);
    EXPECT_EQ(ByteVec(pickup.payload.begin(), pickup.payload.begin() + 4), PickupKey(2, 0));

    // The ids reused after the deletion are kept track of as any others: walking away loses them all.
    EXPECT_TRUE(WalkTo(a, FULLWORLD_FAR_X, FULLWORLD_FAR_Y, EmptyView())) << "A sees " << Describe(a.View());
}
} // namespace fullworld_e2e
