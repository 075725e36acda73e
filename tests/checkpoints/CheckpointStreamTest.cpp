// What the players receive of a checkpoint: the stream-in at creation, clamped, only for its owner
// when it has one, and each setter's message to exactly the players that have it streamed in.
#include "CheckpointFixture.h"

namespace
{
using CheckpointStream = CheckpointFixture;

std::vector<u8> WithId(u16 wId, const std::vector<u8>& tail)
{
    return U16Bytes(wId) + tail;
}

TEST_F(CheckpointStream, CreatedOutsideTheBoxIsStoredAndSentClamped)
{
    Player(VIEWER)->UpdatePosition(1545.0f, 10.0f, 20.0f);
    Player(NEAR)->UpdatePosition(1547.0f, 10.0f, 20.0f);
    bool bShownBeforeNotice = false;
    m_Host.m_fnOnPool = [&](i32 nId, bool) {
        bShownBeforeNotice = Checkpoints().Get(nId) && IsStreamed(VIEWER, nId) && IsStreamed(NEAR, nId);
    };
    ASSERT_EQ(Create(nullptr, 5000.0f, 10.0f, 20.0f), 0);
    EXPECT_EQ(Checkpoints().Get(0)->GetPosition().x, 1550.0f);
    EXPECT_TRUE(bShownBeforeNotice);
    EXPECT_EQ(PoolNotices(), std::vector<std::string>{"pool 8 0 0"});
    const std::vector<u8> sent = Bytes({0x00, 0x00, 0x01, 0x41, 0xA0, 0x00, 0x00, 0x41, 0x20, 0x00, 0x00, 0x44,
                                        0xC1, 0xC0, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x40, 0xA0, 0x00, 0x00});
    const std::vector<ReceivedList> got = CollectCheckpoints();
    ExpectReceived(got[VIEWER], {{CREATE, sent}}, "viewer");
    ExpectReceived(got[NEAR], {{CREATE, sent}}, "near");
    ExpectReceived(got[FAR], {}, "far");
}

TEST_F(CheckpointStream, SphereFlagIsStoredAsGivenAndSentAsOneOrZero)
{
    ASSERT_EQ(Checkpoints().Create(nullptr, 7, 1, 11.0f, 10.0f, 3.0f, 1, 2, 3, 4, -2.0f), 0);
    ASSERT_EQ(Checkpoints().Create(nullptr, 0, 1, 11.0f, 10.0f, 3.0f, 1, 2, 3, 4, -2.0f), 1);
    EXPECT_EQ(Checkpoints().Get(0)->IsSphere(), 7);
    EXPECT_EQ(Checkpoints().Get(1)->GetRadius(), -2.0f);
    const std::vector<u8> tail = VectorBytes(11.0f, 10.0f, 3.0f) + Bytes({1, 2, 3, 4}) + FloatBytes(-2.0f);
    ExpectReceived(CollectCheckpoints()[VIEWER],
                   {{CREATE, U16Bytes(0) + Bytes({1}) + tail}, {CREATE, U16Bytes(1) + Bytes({0}) + tail}}, "viewer");
}

TEST_F(CheckpointStream, OwnedCheckpointIsStreamedForItsOwnerAlone)
{
    CCheckpoint* pCheckpoint = CreateNear(Player(NEAR));
    ASSERT_NE(pCheckpoint, nullptr);
    EXPECT_EQ(pCheckpoint->GetOwner(), Player(NEAR));
    EXPECT_EQ(pCheckpoint->GetOwnerSlot(), NEAR);
    // The viewer stands next to it in the same world, and a pass of its own does not change that.
    Streamer().UpdatePlayer(Player(VIEWER));
    EXPECT_FALSE(IsStreamed(VIEWER, 0));
    EXPECT_TRUE(IsStreamed(NEAR, 0));
    const std::vector<ReceivedList> got = CollectCheckpoints();
    ExpectReceived(got[VIEWER], {}, "viewer");
    ExpectReceived(got[NEAR], {{CREATE, CreateBytes(0, 11.0f, 10.0f, 3.0f)}}, "owner");
    // Its changes reach the owner alone too.
    pCheckpoint->SetRadius(1.0f);
    ExpectReceived(CollectCheckpoints()[VIEWER], {}, "viewer after a change");
}

struct SetterCase
{
    const char* szName;
    std::function<void(CCheckpoint*)> fnAct;
    ExpectedList holders; // what the viewer and the near player receive
    ExpectedList far;
};

// The cases run in order on one checkpoint (id 0 at 11, 10, 3) that the viewer and the near player hold.
TEST_F(CheckpointStream, EachSetterReachesTheHoldersWithItsBytes)
{
    ASSERT_NE(CreateNear(), nullptr);
    CollectCheckpoints();
    const std::vector<u8> stored = U16Bytes(0) + Bytes({1}) + VectorBytes(13.0f, 10.0f, 3.0f) +
                                   Bytes({10, 20, 30, 40}) + FloatBytes(7.5f);
    const SetterCase cases[] = {
        {"radius: the id and 4 bytes", [](CCheckpoint* p) { p->SetRadius(7.5f); },
         {{UPDATE, WithId(0, FloatBytes(7.5f))}}, {}},
        {"position: the id and x, y, z", [](CCheckpoint* p) { p->SetPosition(13.0f, 10.0f, 3.0f); },
         {{UPDATE, WithId(0, FloatBytes(13.0f) + FloatBytes(10.0f) + FloatBytes(3.0f))}}, {}},
        {"colour", [](CCheckpoint* p) { p->SetColour(10, 20, 30, 40); },
         {{COLOUR, WithId(0, Bytes({10, 20, 30, 40}))}}, {}},
        {"the same world", [](CCheckpoint* p) { p->SetWorld(1); }, {}, {}},
        {"another world", [](CCheckpoint* p) { p->SetWorld(2); }, {{DESTROY, U16Bytes(0)}}, {}},
        {"back to theirs", [](CCheckpoint* p) { p->SetWorld(1); }, {{CREATE, stored}}, {}},
        {"world 0 is every world", [](CCheckpoint* p) { p->SetWorld(0); }, {}, {}},
        {"next to the far player", [](CCheckpoint* p) { p->SetPosition(1500.0f, 1900.0f, 3.0f); },
         {{DESTROY, U16Bytes(0)}},
         {{CREATE, U16Bytes(0) + Bytes({1}) + VectorBytes(1500.0f, 1900.0f, 3.0f) + Bytes({10, 20, 30, 40}) +
                       FloatBytes(7.5f)},
          {UPDATE, WithId(0, FloatBytes(1500.0f) + FloatBytes(1900.0f) + FloatBytes(3.0f))}}},
        {"past the box edge, clamped", [](CCheckpoint* p) { p->SetPosition(1500.0f, 5000.0f, 3.0f); }, {},
         {{UPDATE, WithId(0, FloatBytes(1500.0f) + FloatBytes(1950.0f) + FloatBytes(3.0f))}}},
    };
    for (const SetterCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnAct(Checkpoints().Get(0));
        const std::vector<ReceivedList> got = CollectCheckpoints();
        ExpectReceived(got[VIEWER], c.holders, "viewer");
        ExpectReceived(got[NEAR], c.holders, "near");
        ExpectReceived(got[FAR], c.far, "far");
    }
    u8 abyColour[4] = {};
    Checkpoints().Get(0)->GetColour(&abyColour[0], &abyColour[1], &abyColour[2], &abyColour[3]);
    EXPECT_EQ(std::vector<u8>(abyColour, abyColour + 4), Bytes({10, 20, 30, 40}));
    Checkpoints().Get(0)->GetColour(nullptr, nullptr, nullptr, &abyColour[0]); // nulls are skipped
    EXPECT_EQ(abyColour[0], 40);
    EXPECT_EQ(Checkpoints().Get(0)->GetWorld(), 0);
    EXPECT_EQ(Checkpoints().Get(0)->GetRadius(), 7.5f);
}

// A re-evaluation would take it from the viewer, who has walked away without a streamer pass yet.
TEST_F(CheckpointStream, SameWorldDoesNotReevaluate)
{
    CCheckpoint* pCheckpoint = CreateNear();
    ASSERT_NE(pCheckpoint, nullptr);
    CollectCheckpoints();
    Player(VIEWER)->UpdatePosition(900.0f, 900.0f, 3.0f);
    pCheckpoint->SetWorld(1);
    EXPECT_TRUE(IsStreamed(VIEWER, 0));
    ExpectReceived(CollectCheckpoints()[VIEWER], {}, "viewer, same world");
    pCheckpoint->SetWorld(3);
    pCheckpoint->SetWorld(1);
    EXPECT_FALSE(IsStreamed(VIEWER, 0));
    ExpectReceived(CollectCheckpoints()[VIEWER], {{DESTROY, U16Bytes(0)}}, "viewer, another world and back");
}

// The player's side of the same rules: a world the checkpoint is not shown in, and distance.
TEST_F(CheckpointStream, PlayersLoseItByWorldAndDistance)
{
    ASSERT_NE(CreateNear(), nullptr);
    CollectCheckpoints();
    Player(VIEWER)->SetWorld(2);
    Player(NEAR)->UpdatePosition(11.0f, 309.0f, 3.0f); // 299 units away: kept
    Streamer().UpdatePlayer(Player(NEAR));
    std::vector<ReceivedList> got = CollectCheckpoints();
    ExpectReceived(got[VIEWER], {{DESTROY, U16Bytes(0)}}, "viewer in world 2");
    ExpectReceived(got[NEAR], {}, "near at 299");
    Player(NEAR)->UpdatePosition(11.0f, 311.0f, 3.0f);
    Streamer().UpdatePlayer(Player(NEAR));
    ExpectReceived(CollectCheckpoints()[NEAR], {{DESTROY, U16Bytes(0)}}, "near at 301");
}
} // namespace
