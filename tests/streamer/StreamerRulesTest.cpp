// The streamer's visibility rules with real players and fake entities: distances, worlds, the occupant
// and owner rules, spectating, and what despawn and removal leave behind.
#include "StreamerFixture.h"

#include <functional>

namespace
{
// Checks which entities a viewer streams after updates from either side: the viewer's own update
// or the entity's re-evaluation. The tests place real players and fake entities at chosen
// distances and worlds, run updates, then ask the streamer for its state and the fakes for the
// calls they got. Moving a fake or changing its fields decides nothing until an update runs, so
// the order of moves and updates is part of each case. Tests that loop over variants rebuild the
// fixture for each one where leftovers would disturb the result.
const CVector ORIGIN(0.0f, 0.0f, 10.0f);

// Keeps the height of ORIGIN, so with y left at zero the distance from ORIGIN is simply x:
// At(320.0f) is 320 units away.
CVector At(f32 x, f32 y = 0.0f)
{
    return CVector(x, y, 10.0f);
}

class StreamerRules : public StreamerFixture
{
protected:
    /// One subject of a kind seen by the viewer in slot 0: how it moves, is re-evaluated and is asked.
    struct Subject
    {
        std::function<void(f32)> fnMoveTo;
        std::function<void()> fnEvaluate;
        std::function<bool()> fnStreamed;
    };

    /// bByViewer: the viewer's own update decides; otherwise the entity's re-evaluation (players: the
    /// subject's update).
    Subject MakeSubject(u32 nKind, CPlayer* pViewer, bool bByViewer)
    {
        // The returned closures run after this method has ended, so they copy this pointer and the
        // entity pointers instead of referring to locals.
        CStreamer* pStreamer = &Streamer();
        auto fnViewer = [pStreamer, pViewer] { pStreamer->UpdatePlayer(pViewer); };
        switch (nKind)
        {
        case STREAMER_GRID_PLAYERS:
        {
            // Starts 1000 units away, beyond the in distance of every kind, so nothing is streamed
            // before the first step. Slot 1 is used because the viewer holds slot 0.
            CPlayer* pPlayer = AddPlayer(1, At(1000.0f));
            return {[pPlayer](f32 x) { MovePlayer(pPlayer, At(x)); },
                    // Each side's update decides what the other sees of it.
                    [=] {
                        // Both players are updated in either case; bByViewer only chooses who goes
                        // first, and the result must be the same.
                        pStreamer->UpdatePlayer(bByViewer ? pViewer : pPlayer);
                        pStreamer->UpdatePlayer(bByViewer ? pPlayer : pViewer);
                    },
                    // Players stream each other both ways.
                    [=] {
                        bool bIn = pStreamer->IsPlayerStreamedIn(pViewer, pPlayer);
                        // Checks the symmetry on every query, so each distance step covers both
                        // directions.
                        EXPECT_EQ(bIn, pStreamer->IsPlayerStreamedIn(pPlayer, pViewer));
                        return bIn;
                    }};
        }
        case STREAMER_GRID_VEHICLES:
        {
            CFakeVehicle* pVehicle = AddVehicle(7, At(1000.0f));
            // The cast to std::function gives both branches of the conditional one common type, as
            // two different lambdas have none.
            return {[pVehicle](f32 x) { pVehicle->MoveTo(At(x)); },
                    bByViewer ? std::function<void()>(fnViewer) : [=] { pStreamer->UpdateVehicle(pVehicle); },
                    [=] { return pStreamer->IsVehicleStreamedIn(pViewer, 7); }};
        }
        case STREAMER_GRID_PICKUPS:
        {
            // Uses the last pickup id, so the distance cases also run at the end of the id range.
            CFakePickup* pPickup = AddPickup(1999, At(1000.0f));
            return {[pPickup](f32 x) { pPickup->MoveTo(At(x)); },
                    bByViewer ? std::function<void()>(fnViewer) : [=] { pStreamer->UpdatePickup(pPickup); },
                    [=] { return pStreamer->IsPickupStreamedIn(pViewer, 1999); }};
        }
        case STREAMER_GRID_OBJECTS:
        {
            // Also the last id of its kind.
            CFakeObject* pObject = AddObject(2999, At(1000.0f));
            return {[pObject](f32 x) { pObject->MoveTo(At(x)); },
                    bByViewer ? std::function<void()>(fnViewer) : [=] { pStreamer->UpdateObject(pObject); },
                    [=] { return pStreamer->IsObjectStreamedIn(pViewer, 2999); }};
        }
        // Stands for checkpoints; any kind not named above ends up here too.
        default:
        {
            CFakeCheckpoint* pCheckpoint = AddCheckpoint(0, At(1000.0f));
            return {[pCheckpoint](f32 x) { pCheckpoint->MoveTo(At(x)); },
                    bByViewer ? std::function<void()>(fnViewer)
                              : [=] { pStreamer->UpdateCheckpoint(pCheckpoint); },
                    [=] { return pStreamer->IsCheckpointStreamedIn(pViewer, 0); }};
        }
        }
    }
};
} // namespace

TEST_F(StreamerRules, InAtTheInDistanceOutBeyondTheOutDistanceAndNoChangeBetween)
{
    struct Case
    {
        const char* szKind;
        u32 nKind;
        f32 fIn;
        f32 fOut;
    };
    const Case cases[] = {
        {"player", STREAMER_GRID_PLAYERS, 320.0f, 340.0f},   {"vehicle", STREAMER_GRID_VEHICLES, 280.0f, 300.0f},
        {"pickup", STREAMER_GRID_PICKUPS, 150.0f, 170.0f},   {"object", STREAMER_GRID_OBJECTS, 240.0f, 260.0f},
        {"checkpoint", STREAMER_GRID_CHECKPOINTS, 280.0f, 300.0f},
    };
    for (const Case& c : cases)
    {
        for (bool bByViewer : {false, true})
        {
            SCOPED_TRACE(std::string(c.szKind) + (bByViewer ? " by the viewer's update" : " by its own update"));
            // Each combination of kind and side starts from a new fixture, since MakeSubject
            // reuses the same slots and ids.
            TearDown();
            SetUp();
            CPlayer* pViewer = AddPlayer(0, ORIGIN);
            Subject subject = MakeSubject(c.nKind, pViewer, bByViewer);
            // Lies between the two limits, where the earlier state is kept: 330 for players, from
            // 320 and 340.
            const f32 fBetween = (c.fIn + c.fOut) / 2.0f;
            // Each step: where the subject goes, and whether it is streamed in after the evaluation.
            const std::pair<f32, bool> steps[] = {{c.fIn + 1.0f, false}, {c.fIn, true},       {fBetween, true},
                                                  {c.fOut, true},        {c.fOut + 1.0f, false}, {fBetween, false},
                                                  {c.fIn, true}};
            for (const auto& step : steps)
            {
                subject.fnMoveTo(step.first);
                subject.fnEvaluate();
                EXPECT_EQ(subject.fnStreamed(), step.second) << "at " << step.first;
            }
        }
    }
}

TEST_F(StreamerRules, WorldRuleIsExactForVehiclesAndTheWorldTestForTheRest)
{
    CPlayer* pViewer = AddPlayer(3, ORIGIN); // world 1, secondary world 0, own world 10003
    struct Case
    {
        i32 nWorld;
        bool bVehicle;
        bool bOthers;
    };
    // Vehicles accept the viewer's current world alone. The other kinds also accept its secondary
    // world 0 and its own world 10003, but not 10004, which is one off, nor the unrelated world 2.
    const Case cases[] = {{1, true, true}, {0, false, true}, {10003, false, true}, {10004, false, false}, {2, false, false}};
    i32 nId = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("world " + std::to_string(c.nWorld));
        CFakeVehicle* pVehicle = AddVehicle(nId, ORIGIN, c.nWorld);
        CFakePickup* pPickup = AddPickup(nId, ORIGIN, c.nWorld);
        CFakeObject* pObject = AddObject(nId, ORIGIN, c.nWorld);
        CFakeCheckpoint* pCheckpoint = AddCheckpoint(nId, ORIGIN, c.nWorld);
        Streamer().UpdateVehicle(pVehicle);
        Streamer().UpdatePickup(pPickup);
        Streamer().UpdateObject(pObject);
        Streamer().UpdateCheckpoint(pCheckpoint);
        // The viewer's update follows the entities' own, so both sides have judged each entity
        // before the checks and neither may undo the other.
        Streamer().UpdatePlayer(pViewer);
        EXPECT_EQ(Streamer().IsVehicleStreamedIn(pViewer, nId), c.bVehicle);
        EXPECT_EQ(Streamer().IsPickupStreamedIn(pViewer, nId), c.bOthers);
        EXPECT_EQ(Streamer().IsObjectStreamedIn(pViewer, nId), c.bOthers);
        EXPECT_EQ(Streamer().IsCheckpointStreamedIn(pViewer, nId), c.bOthers);
        // Moving to a world the viewer is not in streams each of them out again.
        pVehicle->m_nWorld = pPickup->m_nWorld = pObject->m_nWorld = pCheckpoint->m_nWorld = 2;
        Streamer().UpdatePlayer(pViewer);
        EXPECT_FALSE(Streamer().IsVehicleStreamedIn(pViewer, nId));
        EXPECT_FALSE(Streamer().IsPickupStreamedIn(pViewer, nId));
        EXPECT_FALSE(Streamer().IsObjectStreamedIn(pViewer, nId));
        EXPECT_FALSE(Streamer().IsCheckpointStreamedIn(pViewer, nId));
        // Earlier entities stay in the fixture, so each case takes a new id.
        ++nId;
    }
}

// Players see each other only in exactly the same world: a shared secondary world is not enough,
// and a world change re-evaluates at once.
TEST_F(StreamerRules, PlayersSeeEachOtherOnlyInTheSameWorld)
{
    CPlayer* a = AddPlayer(0, ORIGIN);
    CPlayer* b = AddPlayer(1, ORIGIN);
    b->SetWorld(2);
    // The secondary world of a now matches b's world, which would satisfy the rule for pickups or
    // objects but must not for players.
    a->SetSecondaryWorld(2);
    Streamer().UpdatePlayer(a);
    Streamer().UpdatePlayer(b);
    EXPECT_FALSE(Streamer().IsPlayerStreamedIn(a, b));
    EXPECT_FALSE(Streamer().IsPlayerStreamedIn(b, a));

    // No UpdatePlayer call follows: SetWorld itself has to bring both directions up to date.
    b->SetWorld(1);
    EXPECT_TRUE(Streamer().IsPlayerStreamedIn(a, b));
    EXPECT_TRUE(Streamer().IsPlayerStreamedIn(b, a));

    a->SetWorld(3); // a's own update streams it out for b; b's next update drops b for a
    EXPECT_FALSE(Streamer().IsPlayerStreamedIn(b, a));
    Streamer().UpdatePlayer(b);
    EXPECT_FALSE(Streamer().IsPlayerStreamedIn(a, b));
}

TEST_F(StreamerRules, QueriesRefuseIdsBeyondEachKind)
{
    CPlayer* pViewer = AddPlayer(0, ORIGIN);
    // One past the last id of each kind, and -1.
    const std::pair<u32, i32> beyond[] = {{STREAMER_GRID_VEHICLES, 1001}, {STREAMER_GRID_PICKUPS, 2000},
                                          {STREAMER_GRID_OBJECTS, 3000}, {STREAMER_GRID_CHECKPOINTS, 2000}};
    // Maps a kind to its query; checkpoints are the default branch.
    auto fnAsk = [&](u32 nKind, i32 nId) {
        switch (nKind)
        {
        case STREAMER_GRID_VEHICLES:
            return Streamer().IsVehicleStreamedIn(pViewer, nId);
        case STREAMER_GRID_PICKUPS:
            return Streamer().IsPickupStreamedIn(pViewer, nId);
        case STREAMER_GRID_OBJECTS:
            return Streamer().IsObjectStreamedIn(pViewer, nId);
        default:
            return Streamer().IsCheckpointStreamedIn(pViewer, nId);
        }
    };
    for (const auto& entry : beyond)
    {
        EXPECT_FALSE(fnAsk(entry.first, entry.second)) << entry.second;
        EXPECT_FALSE(fnAsk(entry.first, -1));
    }
    // The last id of each kind is kept.
    Streamer().StreamInVehicle(pViewer, AddVehicle(1000, ORIGIN));
    // Streams in directly, without an update, so the id range is the only thing tested and
    // distance plays no part.
    Streamer().StreamInPickup(pViewer, AddPickup(1999, ORIGIN));
    Streamer().StreamInObject(pViewer, AddObject(2999, ORIGIN));
    Streamer().StreamInCheckpoint(pViewer, AddCheckpoint(1999, ORIGIN));
    EXPECT_TRUE(Streamer().IsVehicleStreamedIn(pViewer, 1000));
    EXPECT_TRUE(Streamer().IsPickupStreamedIn(pViewer, 1999));
    EXPECT_TRUE(Streamer().IsObjectStreamedIn(pViewer, 2999));
    EXPECT_TRUE(Streamer().IsCheckpointStreamedIn(pViewer, 1999));
}

TEST_F(StreamerRules, VehicleStaysWhileTheViewerSeesAnyOccupant)
{
    for (u32 nSeat : {0u, 1u, 8u}) // the driver, the first and the last passenger seat
    {
        SCOPED_TRACE("seat " + std::to_string(nSeat));
        TearDown();
        SetUp();
        CPlayer* pViewer = AddPlayer(0, ORIGIN);
        CPlayer* pOccupant = AddPlayer(1, At(10.0f));
        // Seat 0 is the driver field and seat n is entry n - 1 of m_bySeats, so seat 8 lands in
        // entry 7.
        CFakeVehicle* pVehicle = AddVehicle(5, At(10.0f));
        (nSeat == 0 ? pVehicle->m_byDriver : pVehicle->m_bySeats[nSeat - 1]) = pOccupant->GetSlot();
        Streamer().UpdatePlayer(pViewer);
        ASSERT_TRUE(Streamer().IsVehicleStreamedIn(pViewer, 5));
        ASSERT_TRUE(Streamer().IsPlayerStreamedIn(pViewer, pOccupant));

        // 310 is past the vehicle's out distance of 300, while the occupant is left at 10 and
        // stays visible. Only the occupant rule can keep the vehicle in.
        pVehicle->MoveTo(At(310.0f));
        Streamer().UpdateVehicle(pVehicle);
        Streamer().UpdatePlayer(pViewer);
        EXPECT_TRUE(Streamer().IsVehicleStreamedIn(pViewer, 5));
        // Counts calls as well as state, which would reveal a stream-out followed at once by a new
        // stream-in.
        EXPECT_EQ(pVehicle->Count(0, false), 0);

        // Once the occupant is gone from the viewer's sight, so is the vehicle.
        MovePlayer(pOccupant, At(341.0f));
        // 341 is just past the player out distance of 340. The occupant's update must come before
        // the vehicle's, because the vehicle is judged by whether the viewer still sees the
        // occupant.
        Streamer().UpdatePlayer(pOccupant);
        ASSERT_FALSE(Streamer().IsPlayerStreamedIn(pViewer, pOccupant));
        Streamer().UpdateVehicle(pVehicle);
        EXPECT_FALSE(Streamer().IsVehicleStreamedIn(pViewer, 5));
        EXPECT_EQ(pVehicle->Count(0, false), 1);
    }
}

TEST_F(StreamerRules, OwnedCheckpointIsForItsOwnerAndForWhoeverSpectatesNearIt)
{
    CPlayer* pOther = AddPlayer(0, ORIGIN);
    CPlayer* pOwner = AddPlayer(1, At(5.0f));
    // Not spawned and far from the checkpoint, so its own position cannot explain a stream-in
    // later.
    CPlayer* pSpectator = AddPlayer(2, At(1500.0f, 1500.0f), false);
    CFakeCheckpoint* pCheckpoint = AddCheckpoint(4, ORIGIN);
    pCheckpoint->m_nOwner = pOwner->GetSlot();

    Streamer().UpdateCheckpoint(pCheckpoint);
    Streamer().UpdatePlayer(pOther);
    EXPECT_TRUE(Streamer().IsCheckpointStreamedIn(pOwner, 4));
    // pOther stands right on the checkpoint and both sides have been updated, so ownership alone
    // keeps it out.
    EXPECT_FALSE(Streamer().IsCheckpointStreamedIn(pOther, 4));

    pSpectator->SetSpectateTargetSlot(pOwner->GetSlot());
    // The owner rule does not apply here: the spectator gets the checkpoint for being near its
    // target.
    Streamer().UpdatePlayer(pSpectator);
    EXPECT_TRUE(Streamer().IsCheckpointStreamedIn(pSpectator, 4));
    // The checkpoint's own re-evaluation leaves everybody but its owner alone.
    pCheckpoint->MoveTo(At(1000.0f));
    // At 1000 the checkpoint is far out of range for everyone. The spectator still has it because
    // its own update, which would decide for it, has not run again.
    Streamer().UpdateCheckpoint(pCheckpoint);
    EXPECT_TRUE(Streamer().IsCheckpointStreamedIn(pSpectator, 4));
    EXPECT_FALSE(Streamer().IsCheckpointStreamedIn(pOwner, 4));
}

TEST_F(StreamerRules, SpectatorSeesPlayersNearItsTargetOneWay)
{
    CPlayer* pTarget = AddPlayer(0, ORIGIN);
    CPlayer* pNear = AddPlayer(1, At(10.0f));
    // 400 from the target, beyond the player in distance of 320.
    CPlayer* pFar = AddPlayer(2, At(400.0f));
    CPlayer* pSpectator = AddPlayer(3, At(1500.0f, 1500.0f), false);
    CPlayer* pBrowsing = AddPlayer(4, At(20.0f), false); // filed in the grid, not spawned
    pSpectator->SetSpectateTargetSlot(pTarget->GetSlot());

    Streamer().UpdatePlayer(pSpectator);
    EXPECT_TRUE(Streamer().IsPlayerStreamedIn(pSpectator, pTarget));
    EXPECT_TRUE(Streamer().IsPlayerStreamedIn(pSpectator, pNear));
    EXPECT_FALSE(Streamer().IsPlayerStreamedIn(pSpectator, pFar));
    EXPECT_TRUE(Streamer().IsPlayerStreamedIn(pSpectator, pBrowsing)); // the target's query does not ask

    for (CPlayer* pPlayer : {pTarget, pNear, pFar, pBrowsing})
        Streamer().UpdatePlayer(pPlayer);
    // pBrowsing is left out because it is not spawned, so it may not be seen either.
    for (CPlayer* pPlayer : {pTarget, pNear, pFar})
    {
        EXPECT_FALSE(Streamer().IsPlayerStreamedIn(pPlayer, pSpectator)) << (int)pPlayer->GetSlot();
        // Distance cannot be the reason for the target and pNear, which are 20 and 10 units from
        // pBrowsing; it is hidden for not being spawned.
        EXPECT_FALSE(Streamer().IsPlayerStreamedIn(pPlayer, pBrowsing)) << (int)pPlayer->GetSlot();
    }
    // The spectator keeps what stays near its target.
    Streamer().UpdatePlayer(pSpectator);
    EXPECT_TRUE(Streamer().IsPlayerStreamedIn(pSpectator, pNear));
}

TEST_F(StreamerRules, DespawnWithoutTargetLeavesNothingAndWithTargetKeepsWhatIsNearIt)
{
    for (bool bTarget : {false, true})
    {
        SCOPED_TRACE(bTarget ? "spectating" : "spectating nobody");
        TearDown();
        SetUp();
        CPlayer* pPlayer = AddPlayer(0, ORIGIN);
        CPlayer* pViewer = AddPlayer(1, At(10.0f));
        CPlayer* pTarget = AddPlayer(2, At(1000.0f, 1000.0f));
        CFakePickup* pNearPlayer = AddPickup(1, At(5.0f));
        // Five units from the target and far from the player, so it comes in only through
        // spectating.
        CFakePickup* pNearTarget = AddPickup(2, At(1005.0f, 1000.0f));
        CFakeVehicle* pVehicle = AddVehicle(3, At(5.0f));
        if (bTarget)
            pPlayer->SetSpectateTargetSlot(pTarget->GetSlot());
        Streamer().UpdatePlayer(pPlayer);
        ASSERT_TRUE(Streamer().IsPlayerStreamedIn(pViewer, pPlayer));
        ASSERT_TRUE(Streamer().IsPickupStreamedIn(pPlayer, 1));
        // With a target set, a player that is still spawned already streams what is near the
        // target in addition to its own surroundings.
        ASSERT_EQ(Streamer().IsPickupStreamedIn(pPlayer, 2), bTarget);

        // The spawned state is cleared before the streamer is told, so that the despawn is handled
        // for a player who is no longer in the world.
        pPlayer->ClearSpawned();
        Streamer().OnPlayerDespawn(pPlayer);
        EXPECT_FALSE(Streamer().IsPlayerStreamedIn(pViewer, pPlayer));
        EXPECT_FALSE(Streamer().IsPlayerStreamedIn(pPlayer, pViewer));
        EXPECT_FALSE(Streamer().IsPickupStreamedIn(pPlayer, 1));
        EXPECT_FALSE(Streamer().IsVehicleStreamedIn(pPlayer, 3));
        // The pickup near the target was in before the despawn exactly when bTarget is set, and
        // must keep that state through it.
        EXPECT_EQ(Streamer().IsPickupStreamedIn(pPlayer, 2), bTarget);
        EXPECT_EQ(Streamer().IsPlayerStreamedIn(pPlayer, pTarget), bTarget);
        EXPECT_EQ(pNearPlayer->Count(0, false), 1);
        EXPECT_EQ(pVehicle->Count(0, false), 1);
        // Zero in both passes for different reasons: with a target the pickup stays in, without
        // one it never came in.
        EXPECT_EQ(pNearTarget->Count(0, false), 0);
    }
}

TEST_F(StreamerRules, VehicleSyncSourceIsElectedAnewWhenItsSourceLosesIt)
{
    CPlayer* pPlayer = AddPlayer(0, ORIGIN);
    CFakeVehicle* pVehicle = AddVehicle(9, At(5.0f));
    Streamer().UpdatePlayer(pPlayer);
    // Set after the first update, when the player already streams the vehicle, so the source is
    // valid at the next one.
    pVehicle->m_bySource = pPlayer->GetSlot();
    Streamer().UpdateVehicle(pVehicle);
    EXPECT_EQ(pVehicle->m_nElections, 0); // the source still streams it

    // 301 is just past the vehicle out distance of 300. The player's update streams the vehicle
    // out and, as the player was its source, causes the first election.
    pVehicle->MoveTo(At(301.0f));
    Streamer().UpdatePlayer(pPlayer);
    EXPECT_FALSE(Streamer().IsVehicleStreamedIn(pPlayer, 9));
    EXPECT_EQ(pVehicle->m_nElections, 1);
    // The test names no new source, so the vehicle's own update finds one that does not stream it
    // and elects again.
    Streamer().UpdateVehicle(pVehicle);
    EXPECT_EQ(pVehicle->m_nElections, 2);
    // Leaving the world elects anew for every vehicle the player was the source of.
    Streamer().RemovePlayer(pPlayer);
    // The player had stopped streaming the vehicle before its removal, so this third election goes
    // by who the source is and not by what is streamed.
    EXPECT_EQ(pVehicle->m_nElections, 3);
}
