// The answers of an entry request as real clients receive them over loopback: 162 to the players that
// see the entering player and then to itself with the radio, 163 to the requester alone.
#include "EntryFixture.h"

#include "../sync/LoopbackWorldFixture.h"

#include <algorithm>

namespace
{
/// The viewer (slot 0) streams the subject (slot 1); the far player (slot 2) streams nobody.
class EntryMessages : public LoopbackWorldFixture<EntryFixture>
{
protected:
    static constexpr int SUBJECT = 1;

    void SetUp() override
    {
        EntryFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartClients());
        const char* names[PLAYERS] = {"Viewer", "Subject", "Far"};
        for (int i = 0; i < PLAYERS; ++i)
            ASSERT_NE(m_pPlayers[i] = Spawned((u32)i, names[i], PlayerPosition(i)), nullptr);
        for (CPlayer* pPlayer : m_pPlayers)
            Streamer().RefreshPlayer(pPlayer);
        ASSERT_TRUE(Streamer().IsPlayerStreamedIn(m_pPlayers[VIEWER], m_pPlayers[SUBJECT]));
        ASSERT_FALSE(Streamer().IsPlayerStreamedIn(m_pPlayers[FAR], m_pPlayers[SUBJECT]));
        m_pVehicle = MakeVehicle(MODEL_CAR, CVector(14.0f, 10.0f, 3.0f));
        ASSERT_NE(m_pVehicle, nullptr);
        Collect();
    }

    /// What each client received before a barrier sent to all; the clients' records are cleared.
    std::vector<ReceivedList> Collect()
    {
        std::vector<ReceivedList> received = LoopbackWorldFixture::Collect();
        // Streaming the vehicle in is the streamer's; only the answers count here.
        auto notAnswer = [](const NetMessage& message) { return message.nId != 162 && message.nId != 163; };
        for (ReceivedList& list : received)
            list.erase(std::remove_if(list.begin(), list.end(), notAnswer), list.end());
        return received;
    }
    CPlayer* Subject() const { return m_pPlayers[SUBJECT]; }

    CVehicle* m_pVehicle = nullptr;
};

TEST_F(EntryMessages, AnAcceptedRequestGoesToTheViewersThenToThePlayerWithTheRadio)
{
    ASSERT_EQ(Subject()->RequestEnterVehicle(1, 15, 1, ENTRY_SELECTOR_DRIVER, 0), VEHICLE_ENTER_ACCEPTED);
    auto received = Collect();
    // Key 0x101, vehicle 1, the codes as asked.
    const std::vector<u8> head = Bytes({0, 0, 1, 1, 0, 1, 15, 1, 18});
    ASSERT_EQ(received[VIEWER].size(), 1u);
    EXPECT_EQ(received[VIEWER][0].nId, 162);
    EXPECT_EQ(received[VIEWER][0].payload, head);
    ASSERT_EQ(received[SUBJECT].size(), 1u);
    std::vector<u8> own = head;
    own.push_back(m_pVehicle->GetRadio());
    own.push_back(m_pVehicle->IsRadioLocked() ? 0x80 : 0x00); // one bit
    EXPECT_EQ(received[SUBJECT][0].payload, own);
    EXPECT_TRUE(received[FAR].empty());
}

TEST_F(EntryMessages, ARefusalGoesToTheRequesterAloneWithItsCode)
{
    m_pVehicle->SetLocked(true);
    ASSERT_EQ(Subject()->RequestEnterVehicle(1, 15, 1, ENTRY_SELECTOR_DRIVER, 0), VEHICLE_ENTER_LOCKED);
    ASSERT_EQ(Subject()->RequestEnterVehicle(1000, 11, 4, 17, 0), VEHICLE_ENTER_NO_VEHICLE);
    auto received = Collect();
    ASSERT_EQ(received[SUBJECT].size(), 2u);
    EXPECT_EQ(received[SUBJECT][0].nId, 163);
    EXPECT_EQ(received[SUBJECT][0].payload, Bytes({0, 0, 1, 1, 0, 1, 15, 1, 18, 50}));
    EXPECT_EQ(received[SUBJECT][1].payload, Bytes({0, 0, 1, 1, 0x03, 0xE8, 11, 4, 17, 2}));
    EXPECT_TRUE(received[VIEWER].empty());
    EXPECT_TRUE(received[FAR].empty());
}

TEST_F(EntryMessages, APluginsRefusalAnswers70AfterAReservationNobodySaw)
{
    m_Host.m_bAllowEntry = false;
    ASSERT_EQ(Subject()->RequestEnterVehicle(1, 0, 255, ENTRY_SELECTOR_DRIVER, 0), VEHICLE_ENTER_REFUSED_BY_PLUGIN);
    auto received = Collect();
    ASSERT_EQ(received[SUBJECT].size(), 1u);
    EXPECT_EQ(received[SUBJECT][0].payload, Bytes({0, 0, 1, 1, 0, 1, 0, 255, 18, 70}));
    EXPECT_TRUE(received[VIEWER].empty());
}

TEST_F(EntryMessages, APlayerMarkedForDeletionIsSentNothing)
{
    CEntityLock hold(Subject());
    Pool().Delete(SUBJECT, DISCONNECT_QUIT);
    EXPECT_EQ(Subject()->RequestEnterVehicle(1, 15, 1, ENTRY_SELECTOR_DRIVER, 0), VEHICLE_ENTER_PLAYER_MARKED);
    auto received = Collect();
    EXPECT_TRUE(received[SUBJECT].empty());
    EXPECT_TRUE(received[VIEWER].empty());
}
} // namespace
