// A checkpoint's life in its pool: deletion (now, or deferred by a lock while every change is
// ignored), deletion from inside its own notices, the full pool, and an owner who leaves.
#include "CheckpointFixture.h"

#include "refcounter/EntityLock.h"

namespace
{
using CheckpointLife = CheckpointFixture;

// All three players hold the checkpoint here, so the hook can look at the middle of a deletion:
// already streamed out for each of them, yet still found under its id.
TEST_F(CheckpointLife, DeletingWithThreeHoldersStreamsItOutBeforeTheNotice)
{
    // Moved before the creation, which streams the checkpoint in for whoever is in range at that
    // moment.
    Player(FAR)->UpdatePosition(12.0f, 12.0f, 3.0f);
    ASSERT_NE(CreateNear(), nullptr);
    ASSERT_TRUE(IsStreamed(FAR, 0));
    CollectCheckpoints();
    bool bGoneFromAllAtNotice = false;
    bool bStillInSlotAtNotice = false;
    m_Host.m_fnOnPool = [&](i32 nId, bool bDeleted) {
        if (!bDeleted)
            return;
        bGoneFromAllAtNotice = !IsStreamed(VIEWER, nId) && !IsStreamed(NEAR, nId) && !IsStreamed(FAR, nId);
        bStillInSlotAtNotice = Checkpoints().Get(nId) != nullptr;
    };
    EXPECT_TRUE(Checkpoints().Delete(0));
    EXPECT_TRUE(bGoneFromAllAtNotice);
    EXPECT_TRUE(bStillInSlotAtNotice);
    EXPECT_EQ(Checkpoints().Get(0), nullptr);
    const std::vector<ReceivedList> got = CollectCheckpoints();
    for (int i = 0; i < PLAYERS; ++i)
        ExpectReceived(got[i], {{DESTROY, U16Bytes(0)}}, "a holder");
    // CollectCheckpoints empties the clients' messages, not the host's calls, so the creation
    // notice from before the hook is still listed first.
    EXPECT_EQ(PoolNotices(), (std::vector<std::string>{"pool 8 0 0", "pool 8 0 1"}));
    m_Host.m_fnOnPool = nullptr;
    // Getting 0 again shows that the slot is released once the notice has returned.
    EXPECT_EQ(Create(nullptr, 11.0f, 10.0f, 3.0f), 0);
}

TEST_F(CheckpointLife, MarkedCheckpointIgnoresEveryChangeUntilTheLastUnlock)
{
    CCheckpoint* pCheckpoint = CreateNear();
    ASSERT_NE(pCheckpoint, nullptr);
    CollectCheckpoints();
    {
        CEntityLock lock(pCheckpoint);
        // With the lock held, Delete returns false and only marks the checkpoint; the deletion
        // itself runs when the lock goes at the end of this block.
        EXPECT_FALSE(Checkpoints().Delete(0));
        ASSERT_EQ(Checkpoints().Get(0), pCheckpoint);
        EXPECT_TRUE(pCheckpoint->IsMarkedForDelete());
        // Each value differs from the stored one, and the move and the world change would alter
        // who is shown the checkpoint, so a change that slipped through would show in the getters
        // or the messages.
        pCheckpoint->SetColour(1, 2, 3, 4);
        pCheckpoint->SetPosition(1500.0f, 1900.0f, 3.0f);
        pCheckpoint->SetRadius(9.0f);
        pCheckpoint->SetWorld(5);
        pCheckpoint->SendCreate(Player(FAR));
        // Starts at 0, so reading 255 proves that a marked checkpoint still answers with its old
        // colour.
        u8 byRed = 0;
        pCheckpoint->GetColour(&byRed, nullptr, nullptr, nullptr);
        EXPECT_EQ(byRed, 255);
        EXPECT_EQ(pCheckpoint->GetPosition().x, 11.0f);
        EXPECT_EQ(pCheckpoint->GetRadius(), 5.0f);
        EXPECT_EQ(pCheckpoint->GetWorld(), 1);
        const std::vector<ReceivedList> got = CollectCheckpoints();
        for (int i = 0; i < PLAYERS; ++i)
            ExpectReceived(got[i], {}, "while marked");
        EXPECT_EQ(PoolNotices(), std::vector<std::string>{"pool 8 0 0"});
    }
    EXPECT_EQ(Checkpoints().Get(0), nullptr);
    EXPECT_EQ(PoolNotices(), (std::vector<std::string>{"pool 8 0 0", "pool 8 0 1"}));
    const std::vector<ReceivedList> got = CollectCheckpoints();
    ExpectReceived(got[VIEWER], {{DESTROY, U16Bytes(0)}}, "viewer");
    ExpectReceived(got[NEAR], {{DESTROY, U16Bytes(0)}}, "near");
    // The far player gets no 229 because neither the move to its side nor the direct SendCreate
    // reached it.
    ExpectReceived(got[FAR], {}, "far");
}

// A plugin that deletes the checkpoint inside the notice of its creation, or again inside the
// notice of its deletion: one deletion, one notice each, and the players see it go.
TEST_F(CheckpointLife, DeletingInsideItsOwnNotices)
{
    struct Case
    {
        const char* szName;
        bool bOnCreated;
    };
    for (const Case& c : {Case{"inside the creation notice", true}, Case{"inside the deletion notice", false}})
    {
        SCOPED_TRACE(c.szName);
        m_Host.m_Calls.clear();
        // Starts true so that the deletion case, which expects false, fails if the hook never ran.
        bool bInnerResult = true;
        m_Host.m_fnOnPool = [&](i32 nId, bool bDeleted) {
            // With bOnCreated true this acts on the creation notice (false != true) and not on the
            // deletion notice it causes (true != true); with bOnCreated false it acts on the
            // deletion notice alone.
            if (bDeleted != c.bOnCreated)
                bInnerResult = Checkpoints().Delete(nId);
        };
        const i32 nId = Create(nullptr, 11.0f, 10.0f, 3.0f);
        // Create still returns the id when the hook has already deleted the checkpoint, so a valid
        // id does not promise a live one.
        ASSERT_EQ(nId, 0);
        if (!c.bOnCreated)
        {
            EXPECT_TRUE(Checkpoints().Delete(nId));
        }
        m_Host.m_fnOnPool = nullptr;
        EXPECT_EQ(c.bOnCreated, bInnerResult);
        EXPECT_EQ(Checkpoints().Get(nId), nullptr);
        EXPECT_EQ(PoolNotices(), (std::vector<std::string>{"pool 8 0 0", "pool 8 0 1"}));
        // The creation is sent even when the hook deletes at once, because streaming in comes
        // before the creation notice.
        ExpectReceived(CollectCheckpoints()[VIEWER], {{CREATE, CreateBytes(0, 11.0f, 10.0f, 3.0f)}, {DESTROY, U16Bytes(0)}},
                       "viewer");
    }
}

TEST_F(CheckpointLife, FullPoolRefusesWithoutNoticeAndReusesTheLowestFreeId)
{
    for (i32 i = 0; i < CHECKPOINT_SLOTS; ++i)
        ASSERT_EQ(Create(nullptr, 1000.0f, -1000.0f, 3.0f), i);
    m_Host.m_Calls.clear();
    EXPECT_EQ(Create(nullptr, 1000.0f, -1000.0f, 3.0f), -1);
    EXPECT_TRUE(PoolNotices().empty());
    EXPECT_EQ(Checkpoints().Get(CHECKPOINT_SLOTS), nullptr);
    EXPECT_EQ(Checkpoints().Get(-1), nullptr);
    // The higher id is freed first, so getting 7 back shows that ids are not reused in the order
    // they were freed.
    ASSERT_TRUE(Checkpoints().Delete(1999));
    ASSERT_TRUE(Checkpoints().Delete(7));
    EXPECT_EQ(Create(nullptr, 1000.0f, -1000.0f, 3.0f), 7);
}

// The owner leaves: the checkpoint stays, reads as without owner and is shown to nobody, not even
// to the next player of the owner's slot.
TEST_F(CheckpointLife, OwnerWhoLeavesLeavesItShownToNobody)
{
    CCheckpoint* pCheckpoint = CreateNear(Player(NEAR));
    ASSERT_NE(pCheckpoint, nullptr);
    CollectCheckpoints();
    ASSERT_TRUE(Pool().Delete(NEAR, 0));
    // The departing player's own lists are emptied as it goes.
    ExpectReceived(CollectCheckpoints()[NEAR], {{DESTROY, U16Bytes(0)}}, "the owner as it leaves");
    EXPECT_EQ(pCheckpoint->GetOwner(), nullptr);
    // GetOwner is null for a checkpoint made without an owner too; this slot value tells them
    // apart, and only the ownerless one is shown to everybody.
    EXPECT_EQ(pCheckpoint->GetOwnerSlot(), CHECKPOINT_OWNER_GONE);
    m_pPlayers[NEAR] = Spawn(NEAR, "Later", PlayerPosition(NEAR));
    ASSERT_NE(Player(NEAR), nullptr);
    // Both players stand in range, so their own passes and then the move below each give the
    // checkpoint a chance to appear wrongly.
    Streamer().UpdatePlayer(Player(NEAR));
    Streamer().UpdatePlayer(Player(VIEWER));
    pCheckpoint->SetPosition(11.0f, 11.0f, 3.0f);
    EXPECT_EQ(pCheckpoint->GetOwner(), nullptr);
    EXPECT_FALSE(IsStreamed(NEAR, 0));
    EXPECT_FALSE(IsStreamed(VIEWER, 0));
    const std::vector<ReceivedList> got = CollectCheckpoints();
    for (int i = 0; i < PLAYERS; ++i)
        ExpectReceived(got[i], {}, "anybody");
    EXPECT_EQ(Checkpoints().Get(0), pCheckpoint);
}
} // namespace
