// The stream lists: one node per viewer and entity however often it goes out and in, walks that report
// each viewer once and survive removals, and stream-outs that go out once per stream-in.
#include "StreamerFixture.h"
#include "world/StreamerRules.h"

#include <algorithm>

namespace
{
// Drives the streamer's lists directly or through updates and compares three views of them: the
// nodes counted in a list, the viewers a walk reports, and the calls the fake entities record. A
// stream-out ends the streamed state but leaves the node in its list, and a purge or a player walk
// removes it later. Counts of stale nodes therefore have to be taken before either of those runs.
// The last test leaves the fixture aside and checks the per-viewer counts of CStreamKind against
// its single bits.
const CVector ORIGIN(0.0f, 0.0f, 10.0f);
const CVector FAR_AWAY(1000.0f, 1000.0f, 10.0f);

class StreamerLists : public StreamerFixture
{
protected:
    // Runs a player walk, which also purges pPlayer's list, so calling this changes what
    // CountListNodes returns afterwards.
    std::vector<i32> ViewersOf(CPlayer* pPlayer)
    {
        std::vector<i32> viewers;
        // The lambda captures nothing, so the result vector travels through the void* context and
        // is cast back inside.
        Streamer().ForEachPlayerStreamingPlayer(
            pPlayer, [](CPlayer* pViewer, CPlayer*, void* pContext) {
                static_cast<std::vector<i32>*>(pContext)->push_back(pViewer->GetSlot());
            },
            &viewers);
        return viewers;
    }
    std::vector<i32> ViewersOfPickup(IStreamedEntity* pPickup)
    {
        std::vector<i32> viewers;
        Streamer().ForEachPlayerStreamingPickup(
            pPickup, [](CPlayer* pViewer, IStreamedEntity*, void* pContext) {
                static_cast<std::vector<i32>*>(pContext)->push_back(pViewer->GetSlot());
            },
            &viewers);
        return viewers;
    }
};
} // namespace

TEST_F(StreamerLists, OutAndInAgainBeforeAPurgeKeepsOneNodeAndWalksReportTheViewerOnce)
{
    CPlayer* pViewer = AddPlayer(0, ORIGIN);
    CPlayer* pPlayer = AddPlayer(1, CVector(10.0f, 0.0f, 10.0f));
    CFakePickup* pPickup = AddPickup(12, ORIGIN);
    // With a node added for each stream-in, three rounds would leave three nodes where one is
    // expected.
    for (int i = 0; i < 3; ++i)
    {
        Streamer().StreamInPlayer(pViewer, pPlayer);
        Streamer().StreamInPickup(pViewer, pPickup);
        Streamer().StreamOutPlayer(pViewer, pPlayer);
        Streamer().StreamOutPickup(pViewer, pPickup);
    }
    // Out: the nodes stay, the walks leave the viewer out.
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_PLAYERS, pPlayer), 1u);
    // Pickup nodes are counted under the viewer, player nodes under the player being watched.
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_PICKUPS, pViewer), 1u);
    EXPECT_TRUE(ViewersOfPickup(pPickup).empty());
    Streamer().StreamInPlayer(pViewer, pPlayer);
    Streamer().StreamInPickup(pViewer, pPickup);
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_PLAYERS, pPlayer), 1u);
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_PICKUPS, pViewer), 1u);
    // This is the first player walk of the test: an earlier one would have purged the node whose
    // reuse is being checked.
    EXPECT_EQ(ViewersOf(pPlayer), std::vector<i32>{0});
    EXPECT_EQ(ViewersOfPickup(pPickup), std::vector<i32>{0});
    // A stream-in of what is streamed already records nothing more.
    Streamer().StreamInPickup(pViewer, pPickup);
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_PICKUPS, pViewer), 1u);
}

TEST_F(StreamerLists, PlayerWalkPurgesAndGoesNewestViewerFirst)
{
    CPlayer* pPlayer = AddPlayer(0, ORIGIN);
    std::vector<CPlayer*> viewers;
    // The slots are out of numerical order, so 7, 1, 4 can only come from reversing the filing
    // order and not from a sort by slot.
    for (u32 nSlot : {4u, 1u, 7u})
        viewers.push_back(AddPlayer(nSlot, ORIGIN));
    for (CPlayer* pViewer : viewers)
        Streamer().StreamInPlayer(pViewer, pPlayer);
    EXPECT_EQ(ViewersOf(pPlayer), (std::vector<i32>{7, 1, 4}));
    Streamer().StreamOutPlayer(viewers[1], pPlayer);
    EXPECT_EQ(ViewersOf(pPlayer), (std::vector<i32>{7, 4}));
    // The walk just before dropped slot 1's node, which leaves two of three; counted ahead of that
    // walk, the stale node would still be there.
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_PLAYERS, pPlayer), 2u);
}

TEST_F(StreamerLists, ViewersDeletedDuringThePlayerWalkAreNotReported)
{
    CPlayer* pPlayer = AddPlayer(0, ORIGIN);
    for (u32 nSlot = 1; nSlot <= 4; ++nSlot)
        Streamer().StreamInPlayer(AddPlayer(nSlot, ORIGIN), pPlayer);
    struct Walk
    {
        CPlayerPool* pPool;
        std::vector<i32> visited;
    } walk{&Pool(), {}};
    // Slot 4 was streamed in last and is visited first. Its callback deletes slots 1 to 3 while
    // the walk is under way, so the walk must not go on to players that no longer exist.
    Streamer().ForEachPlayerStreamingPlayer(
        pPlayer, [](CPlayer* pViewer, CPlayer*, void* pContext) {
            Walk& w = *static_cast<Walk*>(pContext);
            w.visited.push_back(pViewer->GetSlot());
            // The first viewer's callback removes every other viewer.
            for (i32 nSlot = 1; nSlot <= 4; ++nSlot)
                if (nSlot != pViewer->GetSlot())
                    w.pPool->Delete(nSlot, DISCONNECT_QUIT);
        },
        &walk);
    EXPECT_EQ(walk.visited, std::vector<i32>{4});
    EXPECT_EQ(ViewersOf(pPlayer), std::vector<i32>{4});
}

TEST_F(StreamerLists, ListsHoldEveryIdOfTheirKindOnceWhateverTheRounds)
{
    CPlayer* pViewer = AddPlayer(0, ORIGIN);
    CPlayer* pNext = AddPlayer(1, ORIGIN);
    // Taking the limit from the kind's rule fills the list up to the last valid id even if that
    // limit changes.
    const i32 nObjects = GetStreamKindRule(STREAMER_GRID_OBJECTS).nIdLimit;
    std::vector<CFakeObject*> objects;
    for (i32 nId = 0; nId < nObjects; ++nId)
        objects.push_back(AddObject(nId, ORIGIN));
    // One node in a second viewer's list, to show at the end that filling and purging the first
    // list did not touch it.
    Streamer().StreamInObject(pNext, objects[5]);
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        for (CFakeObject* pObject : objects)
        {
            // Streamed in twice in a row: a duplicate node would push the count past nObjects.
            Streamer().StreamInObject(pViewer, pObject);
            Streamer().StreamInObject(pViewer, pObject);
        }
        EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_OBJECTS, pViewer), (u32)nObjects);
        for (CFakeObject* pObject : objects)
            Streamer().StreamOutObject(pViewer, pObject);
        // The stream-outs leave the nodes in place and the purge takes them away; nodes left over
        // from one round would show in the next.
        Streamer().PurgeObjects(pViewer);
        EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_OBJECTS, pViewer), 0u);
    }
    // A full list stays within its own viewer's.
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_OBJECTS, pNext), 1u);
    EXPECT_TRUE(Streamer().IsObjectStreamedIn(pNext, 5));
}

TEST_F(StreamerLists, APurgeKeepsTheOrderOfWhatStaysAndWhatComesBackIsNewest)
{
    CPlayer* pPlayer = AddPlayer(0, ORIGIN);
    // Indexed by slot; entry 0 stays null because slot 0 is the watched player.
    std::vector<CPlayer*> viewers(STREAMER_PLAYER_SLOTS, nullptr);
    for (i32 nSlot = STREAMER_PLAYER_SLOTS - 1; nSlot >= 1; --nSlot)
    {
        viewers[nSlot] = AddPlayer((u32)nSlot, ORIGIN);
        Streamer().StreamInPlayer(viewers[nSlot], pPlayer);
    }
    // Filed from slot 99 down, so newest first is slot 1 up; every third goes out.
    std::vector<i32> kept;
    std::vector<i32> back;
    for (i32 nSlot = 1; nSlot < STREAMER_PLAYER_SLOTS; ++nSlot)
    {
        if (nSlot % 3 != 0)
        {
            kept.push_back(nSlot);
            continue;
        }
        Streamer().StreamOutPlayer(viewers[nSlot], pPlayer);
        // Goes to the front because the later loop streams these slots in ascending order and the
        // newest is walked first: after 3, 6 and 9 the list starts 9, 6, 3.
        back.insert(back.begin(), nSlot);
    }
    // This walk purges every third node, so the stream-ins below file new nodes instead of finding
    // the old ones still in the list.
    EXPECT_EQ(ViewersOf(pPlayer), kept);
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_PLAYERS, pPlayer), (u32)kept.size());
    for (i32 nSlot = 3; nSlot < STREAMER_PLAYER_SLOTS; nSlot += 3)
        Streamer().StreamInPlayer(viewers[nSlot], pPlayer);
    back.insert(back.end(), kept.begin(), kept.end());
    EXPECT_EQ(ViewersOf(pPlayer), back);
}

TEST_F(StreamerLists, EachStreamInGetsOneStreamOutWhenThePlayerDespawnsOrLeaves)
{
    for (bool bLeave : {false, true})
    {
        SCOPED_TRACE(bLeave ? "leaving" : "despawning");
        // Rebuilds the fixture by hand so that the second pass starts with no players, entities or
        // recorded calls from the first.
        TearDown();
        SetUp();
        CPlayer* pPlayer = AddPlayer(0, ORIGIN);
        CFakeVehicle* pVehicle = AddVehicle(1, ORIGIN);
        CFakePickup* pPickup = AddPickup(1, ORIGIN);
        CFakeObject* pObject = AddObject(1, ORIGIN);
        CFakeCheckpoint* pCheckpoint = AddCheckpoint(1, ORIGIN);
        CFakePickup* pStaying = AddPickup(2, ORIGIN);
        // One update brings all five entities in, which gives each its {0, true}.
        Streamer().UpdatePlayer(pPlayer);
        // Out by their own moves; their nodes wait for a purge.
        pVehicle->MoveTo(FAR_AWAY);
        pPickup->MoveTo(FAR_AWAY);
        pObject->MoveTo(FAR_AWAY);
        pCheckpoint->MoveTo(FAR_AWAY);
        Streamer().UpdateVehicle(pVehicle);
        Streamer().UpdatePickup(pPickup);
        Streamer().UpdateObject(pObject);
        Streamer().UpdateCheckpoint(pCheckpoint);

        // Both ways out meet four stale nodes and one live one, pStaying. A second {0, false} on a
        // moved entity would mean that a stale node was taken for a streamed one.
        if (bLeave)
            Pool().Delete(0, DISCONNECT_QUIT);
        else
            Streamer().OnPlayerDespawn(pPlayer);
        for (const std::vector<StreamCall>* pCalls :
             {&pVehicle->m_Calls, &pPickup->m_Calls, &pObject->m_Calls, &pCheckpoint->m_Calls, &pStaying->m_Calls})
            EXPECT_EQ(*pCalls, (std::vector<StreamCall>{{0, true}, {0, false}}));
    }
}

TEST_F(StreamerLists, RemovingAnEntityStreamsItOutForExactlyThoseThatHadIt)
{
    std::vector<CPlayer*> players;
    for (u32 nSlot = 0; nSlot < 4; ++nSlot)
        players.push_back(AddPlayer(nSlot, nSlot < 2 ? ORIGIN : FAR_AWAY));
    CFakePickup* pPickup = AddPickup(3, ORIGIN);
    CFakeVehicle* pVehicle = AddVehicle(3, ORIGIN);
    Streamer().UpdatePickup(pPickup);
    Streamer().UpdateVehicle(pVehicle);
    Streamer().RemovePickup(pPickup);
    Streamer().RemoveVehicle(pVehicle);
    // The comparison includes the order: players 0 and 1 in, then out in the same order, and no
    // entry for 2 and 3, who were too far away.
    const std::vector<StreamCall> expected = {{0, true}, {1, true}, {0, false}, {1, false}};
    EXPECT_EQ(pPickup->m_Calls, expected);
    EXPECT_EQ(pVehicle->m_Calls, expected);
}

TEST_F(StreamerLists, SlotOfALeftPlayerStartsEmpty)
{
    CPlayer* pPlayer = AddPlayer(0, ORIGIN);
    CPlayer* pOther = AddPlayer(1, ORIGIN);
    AddPickup(5, ORIGIN);
    Streamer().UpdatePlayer(pPlayer);
    ASSERT_TRUE(Streamer().IsPlayerStreamedIn(pOther, pPlayer));
    Pool().Delete(0, DISCONNECT_QUIT);
    // The new player takes the same slot but stands far from everything, so a true answer below
    // could only be state left by the player before.
    CPlayer* pNext = AddPlayer(0, FAR_AWAY);
    EXPECT_FALSE(Streamer().IsPickupStreamedIn(pNext, 5));
    EXPECT_FALSE(Streamer().IsPlayerStreamedIn(pNext, pOther));
    // Asked in both directions, since pOther's record of slot 0 has to go as well as slot 0's own.
    EXPECT_FALSE(Streamer().IsPlayerStreamedIn(pOther, pNext));
    EXPECT_TRUE(ViewersOf(pNext).empty());
    EXPECT_TRUE(ViewersOf(pOther).empty());
}

TEST_F(StreamerLists, AnUpdateDropsStaleNodesAndStreamsOutOnlyWhatIsStillStreamed)
{
    CPlayer* pViewer = AddPlayer(0, ORIGIN);
    std::vector<CFakeObject*> objects;
    for (i32 nId = 0; nId < 4; ++nId)
        objects.push_back(AddObject(nId, ORIGIN));
    Streamer().UpdatePlayer(pViewer);
    ASSERT_EQ(Streamer().CountListNodes(STREAMER_GRID_OBJECTS, pViewer), 4u);
    // One streamed out (its node stays), one gone from its pool; the update walks past both.
    Streamer().StreamOutObject(pViewer, objects[1]);
    Streamer().RemoveObject(objects[2]);
    // Takes id 2 out of the source while its node is still listed; the object itself stays
    // readable for the check of its calls.
    m_Objects.Forget(2);
    MovePlayer(pViewer, FAR_AWAY);
    Streamer().UpdatePlayer(pViewer);
    // The update adds the out call for objects 0 and 3 only; 1 and 2 already had theirs, and a
    // second one would break the match.
    const std::vector<StreamCall> inThenOut = {{0, true}, {0, false}};
    for (CFakeObject* pObject : objects)
        EXPECT_EQ(pObject->m_Calls, inThenOut) << "object " << pObject->GetStreamId();
    // The two streamed out by the update keep their nodes until the next purge.
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_OBJECTS, pViewer), 2u);
    Streamer().PurgeObjects(pViewer);
    EXPECT_EQ(Streamer().CountListNodes(STREAMER_GRID_OBJECTS, pViewer), 0u);
}

// The count of a viewer's streamed ids decides whether its update queries the grid at all: it must
// be the number of its set bits through every way a bit is set or cleared.
TEST(StreamKindCounts, EachViewersCountIsItsSetBitsThroughRecordsClearsPurgesAndClears)
{
    // The same steps run with both values of bTransposed, because the count per viewer must not
    // depend on it.
    for (bool bTransposed : {false, true})
    {
        SCOPED_TRACE(bTransposed);
        constexpr i32 IDS = 100;
        CStreamKind kind;
        kind.Init(IDS, bTransposed);
        // Recounts every viewer row bit by bit. A failed ASSERT here leaves only the lambda, so
        // the test goes on to its later steps.
        auto expectCounts = [&](const char* szAfter) {
            SCOPED_TRACE(szAfter);
            for (u32 nViewer = 0; nViewer < STREAM_VIEWER_ROWS; ++nViewer)
            {
                u32 nSet = 0;
                for (i32 nId = 0; nId < IDS; ++nId)
                    nSet += kind.IsStreamed(nViewer, nId) ? 1 : 0;
                ASSERT_EQ(kind.CountStreamed(nViewer), nSet) << "viewer " << nViewer;
            }
        };
        for (u32 nViewer = 0; nViewer < 10; ++nViewer)
        {
            // The step grows with the viewer, so the counts differ: viewer 0 gets all 100 ids,
            // viewer 1 gets 50, viewer 9 gets 10.
            for (i32 nId = 0; nId < IDS; nId += (i32)nViewer + 1)
            {
                kind.Record(nViewer, nId);
                kind.Record(nViewer, nId); // twice: one bit
            }
        }
        expectCounts("records");
        // Clears 34 ids (0, 3 to 99) of viewer 0, taking its count from 100 to 66; counting the
        // repeated clear as well would give 32.
        for (i32 nId = 0; nId < IDS; nId += 3)
        {
            kind.ClearStreamed(0, nId);
            kind.ClearStreamed(0, nId); // twice: cleared once
        }
        kind.ClearStreamed(0, IDS); // out of range
        kind.ClearStreamed(200, 1); // no such viewer
        expectCounts("clears");
        // A purge drops the nodes of gone entities and clears their bits.
        for (u32 nOwner = 0; nOwner < 10; ++nOwner)
            kind.Purge(nOwner, [](i32 nNodeId) { return nNodeId % 4 != 1; });
        expectCounts("purges");
        kind.ClearOwner(2);
        expectCounts("an owner cleared");
        // One past the last viewer row: the count is zero.
        EXPECT_EQ(kind.CountStreamed(STREAM_VIEWER_ROWS), 0u);
    }
}
