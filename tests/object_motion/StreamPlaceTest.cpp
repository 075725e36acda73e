// The place each object, pickup and checkpoint tells the streamer: after every change of position,
// world or motion it is where the entity is (none while an object moves), and the walk over what a
// viewer has streamed in acts on it.
#include "ObjectMotionFixture.h"

#include "world/Checkpoint.h"
#include "world/CheckpointPool.h"
#include "world/Pickup.h"
#include "world/PickupPool.h"
#include "world/Player.h"

#include <functional>

namespace
{
class StreamPlaceFixture : public ObjectMotionFixture
{
protected:
    void SetUp() override
    {
        ObjectMotionFixture::SetUp();
        m_World.CreatePickupPool();
        m_World.CreateCheckpointPool();
    }

    /// The noted place is the entity's own, or there is none and the entity is an object under way.
    void ExpectNoted(u32 nKind, IStreamedEntity* pEntity, bool bMoving = false)
    {
        const StreamPlace* pPlace = Streamer().FindStreamPlace(nKind, pEntity->GetStreamId());
        if (bMoving)
        {
            EXPECT_EQ(pPlace, nullptr);
            return;
        }
        ASSERT_NE(pPlace, nullptr);
        const CVector vec = pEntity->GetStreamPosition();
        EXPECT_EQ(pPlace->x, vec.x);
        EXPECT_EQ(pPlace->y, vec.y);
        EXPECT_EQ(pPlace->z, vec.z);
        EXPECT_EQ(pPlace->nWorld, pEntity->GetStreamWorld());
    }
};

TEST_F(StreamPlaceFixture, EveryChangeOfAnObjectIsNotedAndAMoveUnderWayIsAskedOfTheObject)
{
    CObject* pObject = AddObject(CVector(5.0f, 6.0f, 7.0f));
    ASSERT_NE(pObject, nullptr);
    const i32 nId = pObject->GetId();
    struct Step
    {
        const char* szWhat;
        std::function<void()> fnDo;
        bool bMoving;
    };
    const Step steps[] = {
        {"created", [] {}, false},
        {"set position, clamped", [&] { pObject->SetPosition(99999.0f, 1.0f, 2.0f); }, false},
        {"world", [&] { pObject->SetWorld(4); }, false},
        {"move started", [&] { pObject->MoveTo(20.0f, 0.0f, 0.0f, 1000); }, true},
        {"move half done, frame pass", [&] { FrameAt(kStart + 500); }, true},
        {"move over, frame pass", [&] { FrameAt(kStart + 1200); }, false},
        {"move of no duration", [&] { pObject->MoveTo(1.0f, 2.0f, 3.0f, 0); }, false},
        {"move stopped by a position", [&] {
             pObject->MoveTo(50.0f, 0.0f, 0.0f, 5000);
             pObject->SetPosition(8.0f, 8.0f, 8.0f);
         }, false},
        {"move over, read", [&] {
             pObject->MoveTo(30.0f, 0.0f, 0.0f, 100);
             At(kStart + 5000);
             pObject->GetPosition();
         }, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.szWhat);
        step.fnDo();
        ExpectNoted(STREAMER_GRID_OBJECTS, pObject, step.bMoving);
    }
    Objects().Delete(nId);
    EXPECT_EQ(Streamer().FindStreamPlace(STREAMER_GRID_OBJECTS, nId), nullptr);
}

TEST_F(StreamPlaceFixture, EveryChangeOfAPickupOrCheckpointIsNoted)
{
    CPickup* pPickup = m_World.GetPickupPool()->Get(m_World.GetPickupPool()->Create(1242, 1, 1, 5.0f, 5.0f, 3.0f, 255, 1));
    CCheckpoint* pCheckpoint =
        m_World.GetCheckpointPool()->Get(m_World.GetCheckpointPool()->Create(nullptr, 0, 1, 6.0f, 6.0f, 3.0f, 255, 0, 0, 255, 2.0f));
    ASSERT_NE(pPickup, nullptr);
    ASSERT_NE(pCheckpoint, nullptr);
    ExpectNoted(STREAMER_GRID_PICKUPS, pPickup);
    ExpectNoted(STREAMER_GRID_CHECKPOINTS, pCheckpoint);
    pPickup->SetPosition(-99999.0f, 7.0f, 8.0f);
    pCheckpoint->SetPosition(9.0f, 99999.0f, 1.0f);
    ExpectNoted(STREAMER_GRID_PICKUPS, pPickup);
    ExpectNoted(STREAMER_GRID_CHECKPOINTS, pCheckpoint);
    pPickup->SetWorld(3);
    pCheckpoint->SetWorld(5);
    ExpectNoted(STREAMER_GRID_PICKUPS, pPickup);
    ExpectNoted(STREAMER_GRID_CHECKPOINTS, pCheckpoint);
    const i32 nPickup = pPickup->GetStreamId();
    const i32 nCheckpoint = pCheckpoint->GetStreamId();
    m_World.GetPickupPool()->Delete(nPickup);
    m_World.GetCheckpointPool()->Delete(nCheckpoint);
    EXPECT_EQ(Streamer().FindStreamPlace(STREAMER_GRID_PICKUPS, nPickup), nullptr);
    EXPECT_EQ(Streamer().FindStreamPlace(STREAMER_GRID_CHECKPOINTS, nCheckpoint), nullptr);
}

// The player's update keeps what is near by the noted place, and follows an object under way to
// where it is now.
TEST_F(StreamPlaceFixture, ThePlayersUpdateStreamsOutByTheNotedPlaceAndAMovingObjectByWhereItIsNow)
{
    CPlayer* pViewer = MakeSpawned(0, "Viewer");
    ASSERT_NE(pViewer, nullptr);
    pViewer->SetPosition(0.0f, 0.0f, 3.0f, false);
    CObject* pStill = AddObject(CVector(100.0f, 0.0f, 3.0f));
    CObject* pMover = AddObject(CVector(0.0f, 100.0f, 3.0f));
    ASSERT_NE(pStill, nullptr);
    ASSERT_NE(pMover, nullptr);
    Streamer().UpdatePlayer(pViewer);
    ASSERT_TRUE(Streamer().IsObjectStreamedIn(pViewer, pStill->GetId()));
    ASSERT_TRUE(Streamer().IsObjectStreamedIn(pViewer, pMover->GetId()));

    // Halfway along a move of 2000 units the mover is 1100 away; nothing told the streamer where.
    pMover->MoveTo(0.0f, 2100.0f, 3.0f, 10000);
    At(kStart + 5000);
    Streamer().UpdatePlayer(pViewer);
    EXPECT_TRUE(Streamer().IsObjectStreamedIn(pViewer, pStill->GetId()));
    EXPECT_FALSE(Streamer().IsObjectStreamedIn(pViewer, pMover->GetId()));

    // The viewer walks off: the still object goes by its noted place, and comes back with the viewer.
    pViewer->SetPosition(400.0f, 0.0f, 3.0f, false);
    Streamer().UpdatePlayer(pViewer);
    EXPECT_FALSE(Streamer().IsObjectStreamedIn(pViewer, pStill->GetId()));
    pViewer->SetPosition(110.0f, 0.0f, 3.0f, false);
    Streamer().UpdatePlayer(pViewer);
    EXPECT_TRUE(Streamer().IsObjectStreamedIn(pViewer, pStill->GetId()));
    // A world the viewer moves to and the noted world do not share: it goes.
    pViewer->SetWorld(7);
    Streamer().UpdatePlayer(pViewer);
    EXPECT_FALSE(Streamer().IsObjectStreamedIn(pViewer, pStill->GetId()));
}
} // namespace
