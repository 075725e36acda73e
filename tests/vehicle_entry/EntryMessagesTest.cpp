// The answers of an entry request as real clients receive them over loopback: 162 to the players that
// see the entering player and then to itself with the radio, 163 to the requester alone.
#include "EntryFixture.h"

#include "messages/PlayerLifeMessages.h"
#include "netclient/LoopbackServer.h"

namespace
{
constexpr int VIEWER = 0;
constexpr int SUBJECT = 1;
constexpr int FAR = 2;
constexpr int PLAYERS = 3;
constexpr i32 BARRIER_ID = 178;
constexpr int PUMP_TIMEOUT_MS = 5000;

std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int nValue : values)
        bytes.push_back((u8)nValue);
    return bytes;
}

/// The viewer (slot 0) streams the subject (slot 1); the far player (slot 2) streams nobody.
class EntryMessages : public EntryFixture
{
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        ASSERT_TRUE(m_Loopback.Start(PLAYERS + 1));
        for (int i = 0; i < PLAYERS; ++i)
            ASSERT_NE(m_Loopback.AddClient(PUMP_TIMEOUT_MS), nullptr);
        const CVector positions[PLAYERS] = {CVector(10.0f, 10.0f, 3.0f), CVector(12.0f, 10.0f, 3.0f),
                                            CVector(1500.0f, 1900.0f, 3.0f)};
        const char* names[PLAYERS] = {"Viewer", "Subject", "Far"};
        for (int i = 0; i < PLAYERS; ++i)
            ASSERT_NE(m_pPlayers[i] = Spawned((u32)i, names[i], positions[i]), nullptr);
        for (CPlayer* pPlayer : m_pPlayers)
            Streamer().RefreshPlayer(pPlayer);
        ASSERT_TRUE(Streamer().IsPlayerStreamedIn(m_pPlayers[VIEWER], m_pPlayers[SUBJECT]));
        ASSERT_FALSE(Streamer().IsPlayerStreamedIn(m_pPlayers[FAR], m_pPlayers[SUBJECT]));
        m_pVehicle = MakeVehicle(MODEL_CAR, CVector(14.0f, 10.0f, 3.0f));
        ASSERT_NE(m_pVehicle, nullptr);
        Collect();
    }
    void TearDown() override
    {
        EntryFixture::TearDown();
        m_Loopback.Stop();
    }

    /// What each client received before a barrier sent to all; the clients' records are cleared.
    std::vector<std::vector<NetMessage>> Collect()
    {
        SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, MessageRecipient::All());
        const auto& clients = m_Loopback.Clients();
        EXPECT_TRUE(m_Loopback.PumpUntil(
            [&] {
                for (auto& pClient : clients)
                    if (pClient->Count(BARRIER_ID) == 0)
                        return false;
                return true;
            },
            PUMP_TIMEOUT_MS));
        std::vector<std::vector<NetMessage>> received(clients.size());
        for (size_t i = 0; i < clients.size(); ++i)
        {
            for (const NetMessage& message : clients[i]->Messages())
            {
                if (message.nId == BARRIER_ID)
                    break;
                // Streaming the vehicle in is the streamer's; only the answers count here.
                if (message.nId == 162 || message.nId == 163)
                    received[i].push_back(message);
            }
            clients[i]->ClearMessages();
        }
        return received;
    }
    CPlayer* Subject() const { return m_pPlayers[SUBJECT]; }

    CLoopbackServer m_Loopback;
    CPlayer* m_pPlayers[PLAYERS] = {};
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
