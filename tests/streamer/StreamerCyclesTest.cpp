// The per-frame cycles (one player and one vehicle per frame, a new cycle only after the interval) and
// the search for an unoccupied vehicle's sync source.
#include "StreamerFixture.h"

namespace
{
// Steps the streamer frame by frame by setting the host's tick and calling Process, then reads the
// player and vehicle cursors and the profile samples to tell which step ran. The player step feeds
// profile slot 0 and the vehicle step slot 1. The last two tests bypass the cycles: they call
// ElectUnoccupiedSyncSource directly and read the outcome from the offers the fake vehicle
// records.
const CVector ORIGIN(0.0f, 0.0f, 10.0f);

class StreamerCycles : public StreamerFixture
{
protected:
    /// How many times each profile slot was fed.
    int ProfileCount(u32 dwSlot) const
    {
        int n = 0;
        for (const auto& entry : m_Host.m_Profile)
            n += entry.first == dwSlot;
        return n;
    }
};
} // namespace

TEST_F(StreamerCycles, PlayerCursorVisitsEachPlayerWrapsAfterSlot99AndWaitsForTheInterval)
{
    for (u32 nSlot : {0u, 5u, 99u})
        AddPlayer(nSlot, ORIGIN);
    m_Host.m_dwTick = 5000;
    // Each step: the tick of the frame and the cursor after it.
    const std::pair<u32, i32> steps[] = {{5000, 1}, {5001, 6}, {5002, 0}, {5003, 0},
                                         {5999, 0}, {6000, 1}, {6001, 6}, {6002, 0}};
    int nSteps = 0;
    // Frame 5000 visits slot 0 and leaves the cursor at 1; 5001 skips the empty slots to 5 and
    // leaves 6; 5002 reaches 99 and wraps to 0. Frames 5003 and 5999 come less than 1000 after the
    // start at 5000, so the next cycle begins at 6000.
    for (const auto& step : steps)
    {
        m_Host.m_dwTick = step.first;
        int nBefore = ProfileCount(0);
        // Read before Process moves it: a nonzero cursor means a cycle is under way, and then the
        // frame runs the step whatever the tick.
        i32 nCursor = Streamer().GetNextPlayer();
        Streamer().Process();
        EXPECT_EQ(Streamer().GetNextPlayer(), step.second) << "tick " << step.first;
        // Only a frame that ran the player step feeds slot 0.
        bool bRan = nCursor != 0 || step.first == 5000 || step.first == 6000;
        EXPECT_EQ(ProfileCount(0) - nBefore, bRan ? 1 : 0) << "tick " << step.first;
        nSteps += bRan;
    }
    EXPECT_EQ(nSteps, 6);
}

TEST_F(StreamerCycles, EachPlayerOfTheCycleIsUpdated)
{
    CPlayer* pFirst = AddPlayer(3, ORIGIN);
    CPlayer* pSecond = AddPlayer(60, CVector(1000.0f, 1000.0f, 10.0f));
    AddPickup(1, ORIGIN);
    AddPickup(2, CVector(1000.0f, 1000.0f, 10.0f));
    m_Host.m_dwTick = 2000;
    Streamer().Process();
    EXPECT_TRUE(Streamer().IsPickupStreamedIn(pFirst, 1));
    EXPECT_FALSE(Streamer().IsPickupStreamedIn(pSecond, 2));
    // The tick has not moved: the interval holds back a new cycle, not the next player of the
    // current one.
    Streamer().Process();
    EXPECT_TRUE(Streamer().IsPickupStreamedIn(pSecond, 2));
}

TEST_F(StreamerCycles, VehicleCursorWrapsAfterTheLastIdAndFeedsItsOwnSlot)
{
    AddVehicle(1, ORIGIN);
    AddVehicle(1000, ORIGIN);
    m_Host.m_dwTick = 5000;
    Streamer().Process();
    EXPECT_EQ(Streamer().GetNextVehicle(), 2);
    Streamer().Process();
    EXPECT_EQ(Streamer().GetNextVehicle(), 1);
    Streamer().Process(); // the same tick: the next cycle waits
    EXPECT_EQ(Streamer().GetNextVehicle(), 1);
    EXPECT_EQ(ProfileCount(1), 2);
}

TEST_F(StreamerCycles, WithoutPlayersOrVehiclesACycleStartsEachIntervalAndEndsAtOnce)
{
    // 1500 and 2999 fall inside an interval, so three of the five frames feed each profile slot.
    for (u32 dwTick : {1000u, 1500u, 2000u, 2999u, 3000u})
    {
        m_Host.m_dwTick = dwTick;
        Streamer().Process();
        EXPECT_EQ(Streamer().GetNextPlayer(), 0);
        EXPECT_EQ(Streamer().GetNextVehicle(), 1);
    }
    EXPECT_EQ(ProfileCount(0), 3); // 1000, 2000 and 3000
    EXPECT_EQ(ProfileCount(1), 3);
}

TEST_F(StreamerCycles, UnoccupiedVehicleIsOfferedTheNearestPlayerThatStreamsIt)
{
    struct Case
    {
        const char* szWhat;
        u8 bySyncType;
        f32 fNearX;   // the player streaming the vehicle at (10, 0)
        f32 fFartherX; // a second one, farther or equal
        u8 byExpectedSlot;
        f32 fExpectedDistance;
        bool bOffered;
    };
    const Case cases[] = {
        {"nearest of two", 0, 20.0f, 50.0f, 0, 10.0f, true},
        {"a nearby player's vehicle", 4, 20.0f, 50.0f, 0, 10.0f, true},
        {"exactly 100 away is not within", 0, 110.0f, 150.0f, 255, 100.0f, true},
        {"nobody within 100", 0, 150.0f, 200.0f, 255, 100.0f, true},
        {"a driven vehicle is left alone", 3, 20.0f, 50.0f, 0, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        // gtest runs SetUp before the body and TearDown after it, so this pair keeps them balanced
        // while each case starts with new players, a new vehicle and no offers.
        TearDown();
        SetUp();
        CPlayer* pNear = AddPlayer(0, CVector(c.fNearX, 0.0f, 10.0f));
        CPlayer* pFarther = AddPlayer(1, CVector(c.fFartherX, 0.0f, 10.0f));
        CFakeVehicle* pVehicle = AddVehicle(8, CVector(10.0f, 0.0f, 10.0f));
        pVehicle->m_bySyncType = c.bySyncType;
        Streamer().StreamInVehicle(pNear, pVehicle);
        Streamer().StreamInVehicle(pFarther, pVehicle);
        Streamer().ElectUnoccupiedSyncSource(pVehicle);
        if (!c.bOffered)
        {
            EXPECT_TRUE(pVehicle->m_Offers.empty());
            continue;
        }
        // One offer is made even without a candidate, as slot 255 with the limit of 100. From x =
        // 10 a player at 110 is exactly 100 away, which does not beat the limit; one at 20 is 10
        // away and wins.
        ASSERT_EQ(pVehicle->m_Offers.size(), 1u);
        EXPECT_EQ(pVehicle->m_Offers[0].first, c.byExpectedSlot);
        EXPECT_EQ(pVehicle->m_Offers[0].second, c.fExpectedDistance);
    }
}

TEST_F(StreamerCycles, PlayersThatDoNotStreamTheVehicleAreNoCandidates)
{
    // Slot 0 is just 2 away but was not streamed in, so slot 1 is offered at 40 - 10 = 30.
    AddPlayer(0, CVector(12.0f, 0.0f, 10.0f));
    CPlayer* pStreaming = AddPlayer(1, CVector(40.0f, 0.0f, 10.0f));
    CFakeVehicle* pVehicle = AddVehicle(8, CVector(10.0f, 0.0f, 10.0f));
    Streamer().StreamInVehicle(pStreaming, pVehicle);
    Streamer().ElectUnoccupiedSyncSource(pVehicle);
    ASSERT_EQ(pVehicle->m_Offers.size(), 1u);
    EXPECT_EQ(pVehicle->m_Offers[0].first, 1);
    EXPECT_EQ(pVehicle->m_Offers[0].second, 30.0f);
}
