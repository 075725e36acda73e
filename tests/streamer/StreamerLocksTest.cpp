// Plugins reached from a streamer call-out may delete the player or vehicle being worked on: the
// streamer stops there, and the entity goes when the streamer lets it go.
#include "StreamerFixture.h"

#include "refcounter/RefCounter.h"

namespace
{
const CVector ORIGIN(0.0f, 0.0f, 10.0f);
const CVector FAR_AWAY(1000.0f, 1000.0f, 10.0f);

/// A vehicle with a lock count, as the pool's vehicles have: deleting it while it is held only marks it.
class CCountedVehicle : public CFakeVehicle, public IRefCounter
{
public:
    CCountedVehicle(i32 nId, const CVector& vecPosition, CFakeSource<IStreamedVehicle>* pSource, bool* pbDestroyed)
        : CFakeVehicle(nId, vecPosition), m_pSource(pSource), m_pbDestroyed(pbDestroyed)
    {
        m_pSource->Add(this);
    }
    ~CCountedVehicle() override
    {
        m_pSource->Forget(m_nId);
        *m_pbDestroyed = true;
    }

private:
    CFakeSource<IStreamedVehicle>* m_pSource;
    bool* m_pbDestroyed;
};

class StreamerLocks : public StreamerFixture
{
protected:
    CCountedVehicle* AddCountedVehicle(i32 nId, const CVector& vecPosition)
    {
        CCountedVehicle* pVehicle = new CCountedVehicle(nId, vecPosition, &m_Vehicles, &m_bVehicleDestroyed);
        pVehicle->File(Streamer().GetVehicleGrid());
        return pVehicle;
    }
    bool m_bVehicleDestroyed = false;
};
} // namespace

TEST_F(StreamerLocks, PlayerDeletedDuringItsUpdateIsLeftAloneAndGoesAfterwards)
{
    // The two call-outs of the vehicle step: the stream-out and the sync-source election.
    for (bool bOnElection : {false, true})
    {
        SCOPED_TRACE(bOnElection ? "deleted by the election" : "deleted by the stream-out");
        TearDown();
        SetUp();
        CPlayer* pPlayer = AddPlayer(0, ORIGIN);
        CFakeVehicle* pVehicle = AddVehicle(2, ORIGIN);
        Streamer().UpdatePlayer(pPlayer);
        ASSERT_TRUE(Streamer().IsVehicleStreamedIn(pPlayer, 2));
        CFakeCheckpoint* pLater = AddCheckpoint(1, ORIGIN); // would come in at a later step
        pVehicle->m_bySource = 0;
        pVehicle->MoveTo(FAR_AWAY);
        auto fnDelete = [this] { Pool().Delete(0, DISCONNECT_KICKED); };
        if (bOnElection)
            pVehicle->m_fnOnElect = [pVehicle, fnDelete] {
                pVehicle->m_bySource = STREAMED_NO_SLOT;
                fnDelete();
            };
        else
            pVehicle->m_fnAfterCall = [fnDelete](const StreamCall&) { fnDelete(); };

        Streamer().UpdatePlayer(pPlayer);
        EXPECT_EQ(Pool().Get(0), nullptr); // destroyed once the update let it go
        EXPECT_TRUE(pLater->m_Calls.empty());
        // The election ran once: in the update, or at the player's removal.
        EXPECT_EQ(pVehicle->m_nElections, 1);
    }
}

TEST_F(StreamerLocks, PlayerDeletedDuringItsDespawnIsLeftAlone)
{
    CPlayer* pPlayer = AddPlayer(0, ORIGIN);
    CPlayer* pTarget = AddPlayer(1, FAR_AWAY);
    pPlayer->SetSpectateTargetSlot(pTarget->GetSlot());
    CFakeVehicle* pVehicle = AddVehicle(2, ORIGIN);
    CFakePickup* pPickup = AddPickup(3, ORIGIN);
    Streamer().UpdatePlayer(pPlayer);
    pVehicle->m_fnAfterCall = [this](const StreamCall& call) {
        if (!call.bIn)
            Pool().Delete(0, DISCONNECT_KICKED);
    };
    Streamer().OnPlayerDespawn(pPlayer);
    EXPECT_EQ(Pool().Get(0), nullptr);
    // The pickup comes after the vehicles: its stream-out is the player's removal's, once.
    EXPECT_EQ(pPickup->m_Calls, (std::vector<StreamCall>{{0, true}, {0, false}}));
    EXPECT_EQ(pVehicle->Count(0, false), 1);
}

TEST_F(StreamerLocks, VehicleDeletedDuringItsUpdateIsNotTouchedAgain)
{
    CPlayer* pSource = AddPlayer(0, FAR_AWAY); // does not stream the vehicle
    AddPlayer(1, ORIGIN);
    CCountedVehicle* pVehicle = AddCountedVehicle(4, ORIGIN);
    pVehicle->m_bySource = pSource->GetSlot();
    pVehicle->m_fnOnElect = [pVehicle] { pVehicle->RequestDelete(); };
    int nCalls = 0;
    pVehicle->m_fnAfterCall = [&nCalls](const StreamCall&) { ++nCalls; };
    Streamer().UpdateVehicle(pVehicle);
    // Marked during the election: nobody was streamed the vehicle, and it went at the end.
    EXPECT_EQ(nCalls, 0);
    EXPECT_TRUE(m_bVehicleDestroyed);
}

TEST_F(StreamerLocks, VehicleDeletedDuringItsRemovalIsNotTouchedAgain)
{
    AddPlayer(0, ORIGIN);
    AddPlayer(1, ORIGIN);
    CCountedVehicle* pVehicle = AddCountedVehicle(4, ORIGIN);
    Streamer().UpdateVehicle(pVehicle);
    int nCalls = 0;
    pVehicle->m_fnAfterCall = [pVehicle, &nCalls](const StreamCall&) {
        ++nCalls;
        pVehicle->RequestDelete();
    };
    Streamer().RemoveVehicle(pVehicle); // a respawn: the vehicle lives on unless deleted
    EXPECT_EQ(nCalls, 1);
    EXPECT_TRUE(m_bVehicleDestroyed);
}
