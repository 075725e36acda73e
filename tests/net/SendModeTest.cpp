// The send mode of a server message as the receiving peer sees it: reliability and ordering
// channel read from the library's own record of each message that arrived.
#include "netclient/LoopbackPump.h"
#include "Recorder.h"
#include "network/MessageWriter.h"

#include "InternalPacket.h"
#include "MessageIdentifiers.h"
#include "PluginInterface2.h"
#include "RakPeerInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
struct ArrivedMessage
{
    u8 byFirstByte;
    PacketReliability eReliability;
    u8 byChannel;
};

// Sees every message the peer's reliability layer takes in; called on the library's thread.
class CArrivalRecorder : public RakNet::PluginInterface2
{
public:
    // The library passes internal packets only to plugins that answer true here.
    bool UsesReliabilityLayer() const override { return true; }
    void OnInternalPacket(RakNet::InternalPacket* pPacket, unsigned, RakNet::SystemAddress, RakNet::TimeMS,
                          int bIsSend) override
    {
        // Outgoing messages are skipped, and one shorter than eight bits has no whole first byte
        // to match.
        if (bIsSend || pPacket->dataBitLength < 8 || !pPacket->data)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_Arrived.push_back({pPacket->data[0], pPacket->reliability, pPacket->orderingChannel});
    }
    // Returns copies made under the lock, because the library's thread may grow m_Arrived at the
    // same moment.
    std::vector<ArrivedMessage> WithFirstByte(u8 byFirst)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<ArrivedMessage> found;
        for (const ArrivedMessage& message : m_Arrived)
            if (message.byFirstByte == byFirst)
                found.push_back(message);
        return found;
    }

private:
    std::mutex m_mutex;
    std::vector<ArrivedMessage> m_Arrived;
};

class SendModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives each test: a call of handler 146 left from an earlier one would give
        // SlotOfConnection a stale slot.
        RecordedCalls().clear();
        RegisterRecorders(m_Server);
        ASSERT_TRUE(m_Server.StartServer(10, 0, "", "127.0.0.1"));
        m_pPeer = RakNet::RakPeerInterface::GetInstance();
        // Attached before Startup, since the library takes a plugin that uses the reliability
        // layer only while the peer is inactive.
        m_pPeer->AttachPlugin(&m_Recorder);
        RakNet::SocketDescriptor descriptor;
        ASSERT_EQ(m_pPeer->Startup(1, &descriptor, 1), RakNet::RAKNET_STARTED);
        // Read back from the bound socket, as the test fixes no port of its own.
        u16 wPort = m_Server.GetPeer()->GetMyBoundAddress().GetPort();
        ASSERT_EQ(m_pPeer->Connect("127.0.0.1", wPort, "", 1), RakNet::CONNECTION_ATTEMPT_STARTED);
        // Connect merely starts the attempt; the slot is known once the server has run handler 146
        // during a pump.
        ASSERT_TRUE(PumpUntil([&] { return SlotOfConnection() >= 0; }));
        g_pNetwork = &m_Server;
    }
    void TearDown() override
    {
        // Runs even when an assertion in SetUp failed, so m_pPeer may still be null. The global is
        // cleared first because m_Server dies with the fixture.
        g_pNetwork = nullptr;
        if (m_pPeer)
        {
            // Shutdown ends the library's thread before the recorder it calls is detached; the
            // instance is destroyed last.
            m_pPeer->Shutdown(100);
            m_pPeer->DetachPlugin(&m_Recorder);
            RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
        }
    }

    // Slot of the first recorded call of handler 146, or -1 while there is none, which keeps the
    // wait in SetUp going.
    i32 SlotOfConnection() const
    {
        for (const HandlerCall& call : RecordedCalls())
            if (call.nHandlerId == 146)
                return call.nSlot;
        return -1;
    }

    // Pumps the server and drains the raw peer until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition, int nTimeoutMs = 5000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_Server.Process();
            // Packets are dropped unread because the recorder has already noted what the test
            // needs.
            for (RakNet::Packet* p = m_pPeer->Receive(); p; p = m_pPeer->Receive())
                m_pPeer->DeallocatePacket(p);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // On a timeout the condition is not tried again after the last sleep.
        return false;
    }

    CNetwork m_Server;
    RakNet::RakPeerInterface* m_pPeer = nullptr;
    CArrivalRecorder m_Recorder;
};

// One id of each reliability the catalogue uses, and the kick notice whose priority differs.
TEST_F(SendModeTest, EveryWriterPathSendsInTheCatalogueModeOfItsId)
{
    const ServerMsg ids[] = {ServerMsg::ID_ONFOOT_SYNC, ServerMsg::ID_PLAYER_NAME, ServerMsg::ID_JOIN_ACCEPTED,
                             ServerMsg::ID_KICK_NOTICE};
    const i32 nSlot = SlotOfConnection();
    for (ServerMsg eId : ids)
    {
        CMessageWriter message(eId);
        message.Stream().Write((u8)0x5A);
        message.Send(nSlot);
        message.SendToAll();
        // Excluding nSlot + 1 leaves the peer among the receivers, so each id should arrive three
        // times: once by slot, once to all and once here.
        message.SendToAllExcept(nSlot + 1);
    }
    for (ServerMsg eId : ids)
    {
        const u8 byId = (u8)eId;
        SCOPED_TRACE(GetServerMessageName(byId));
        const SendMode mode = GetSendMode(eId);
        // Waits for all three paths, otherwise a late message could escape the checks below.
        ASSERT_TRUE(PumpUntil([&] { return m_Recorder.WithFirstByte(byId).size() >= 3; }));
        for (const ArrivedMessage& arrived : m_Recorder.WithFirstByte(byId))
        {
            EXPECT_EQ(arrived.eReliability, mode.eReliability);
            // The channel matters for ordered messages alone, so it is not compared for the other
            // reliabilities.
            if (mode.eReliability == RELIABLE_ORDERED)
            {
                EXPECT_EQ(arrived.byChannel, mode.byChannel);
            }
        }
    }
    // The table above is not all one mode, so a writer that ignored the catalogue would be seen.
    EXPECT_NE(GetSendMode(ids[0]).eReliability, GetSendMode(ids[1]).eReliability);
    EXPECT_NE(GetSendMode(ids[1]).eReliability, GetSendMode(ids[2]).eReliability);
}
} // namespace
