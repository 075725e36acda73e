#include "PickupsE2E.h"

#include "harness/PluginCommand.h"
#include "netclient/LoopbackPump.h"

namespace pickups_e2e
{
namespace
{
const char kLinePrefix[] = "[pickups] ";
const char kEventPrefix[] = "[pickup-event] ";

bool IsPickupMessage(i32 nId)
{
    return (nId >= kStreamIn && nId <= kRefresh) || nId == kSetMoney;
}

void ExpectMessages(const std::vector<NetMessage>& got, const std::vector<Expected>& expected,
                    const std::string& strWhat)
{
    std::vector<i32> gotIds;
    std::vector<i32> expectedIds;
    for (const NetMessage& message : got)
        gotIds.push_back(message.nId);
    for (const Expected& message : expected)
        expectedIds.push_back(message.nId);
    ASSERT_EQ(gotIds, expectedIds) << strWhat;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].payload, expected[i].payload) << strWhat << " message " << i << " id " << expected[i].nId;
}

/// The event lines printed so far, each from after the prefix.
std::vector<std::string> EventLines(const CServerProcess& server)
{
    std::vector<std::string> events;
    for (const std::string& strLine : LinesWith(server.Lines(), kEventPrefix))
        events.push_back(strLine.substr(strLine.find(kEventPrefix) + sizeof(kEventPrefix) - 1));
    return events;
}
} // namespace

const char kAt[] = "-657 762 11";
const char kMissingInfo[] = "model 0 1 quantity 0 1 world 0 1 alpha 0 1 auto 0 1 timer 0 1 pos 0.00 0.00 0.00 1";

std::vector<NetMessage> PickupPlayer::PickupMessages() const
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (IsPickupMessage(message.nId))
            out.push_back(message);
    return out;
}

void PickupsE2E::SetUp()
{
    ASSERT_TRUE(StartWithPlugin(m_Server, "pickups", DRUX_PICKUPS_PLUGIN));
    ASSERT_TRUE(JoinAndSpawnAlphaBravo(m_A.client, m_A.dwKey, m_B.client, m_B.dwKey, m_Server.Port(), kWaitMs));
    PollUntil(300, [] { return false; }, {&m_A.client, &m_B.client});
    ClearMessages();
}

void PickupsE2E::ClearMessages()
{
    m_A.client.ClearMessages();
    m_B.client.ClearMessages();
    m_nSeenA = 0;
    m_nSeenB = 0;
    m_nSeenEvents = EventLines(m_Server).size();
}

std::string PickupsE2E::Command(const std::string& strCommand)
{
    const int nBefore = m_Server.CountLines(kLinePrefix);
    SendPluginCommand(m_A.client, strCommand);
    return NextPluginLine(m_Server, kLinePrefix, nBefore, {&m_A.client, &m_B.client}, kWaitMs);
}

void PickupsE2E::Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA)
{
    Step(strCommand, strLine, toA, toA);
}

void PickupsE2E::Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
                      const std::vector<Expected>& toB)
{
    EXPECT_EQ(Command(strCommand), strLine) << strCommand;
    ExpectNext(strCommand, toA, toB);
}

void PickupsE2E::Claim(PickupPlayer& who, i32 nKey, const std::vector<Expected>& toA,
                       const std::vector<Expected>& toB)
{
    who.client.SendMessage(177, KeyBytes(nKey));
    ExpectNext("claim " + std::to_string(nKey), toA, toB);
}

void PickupsE2E::ExpectNext(const std::string& strWhat, const std::vector<Expected>& toA,
                            const std::vector<Expected>& toB)
{
    const size_t nWantA = m_nSeenA + toA.size();
    const size_t nWantB = m_nSeenB + toB.size();
    PollUntil(
        kWaitMs,
        [&] { return m_A.PickupMessages().size() >= nWantA && m_B.PickupMessages().size() >= nWantB; },
        {&m_A.client, &m_B.client});
    PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &m_B.client});
    const std::vector<NetMessage> gotA = m_A.PickupMessages();
    const std::vector<NetMessage> gotB = m_B.PickupMessages();
    ExpectMessages(std::vector<NetMessage>(gotA.begin() + (long)std::min(m_nSeenA, gotA.size()), gotA.end()), toA,
                   "A after " + strWhat);
    ExpectMessages(std::vector<NetMessage>(gotB.begin() + (long)std::min(m_nSeenB, gotB.size()), gotB.end()), toB,
                   "B after " + strWhat);
    m_nSeenA = gotA.size();
    m_nSeenB = gotB.size();
}

void PickupsE2E::ExpectEvents(const std::vector<std::string>& expected)
{
    const size_t nWant = m_nSeenEvents + expected.size();
    PollUntil(kWaitMs, [&] { return EventLines(m_Server).size() >= nWant; }, {&m_A.client, &m_B.client});
    const std::vector<std::string> events = EventLines(m_Server);
    const std::vector<std::string> got(events.begin() + (long)std::min(m_nSeenEvents, events.size()), events.end());
    EXPECT_EQ(got, expected);
    m_nSeenEvents = events.size();
}

ByteVec KeyBytes(i32 nKey)
{
    return U32Bytes((u32)nKey);
}

ByteVec StreamInBytes(i32 nKey, u16 wModel, i32 nQuantity, float x, float y, float z, u8 byAlpha)
{
    return KeyBytes(nKey) + U16Bytes(wModel) + U32Bytes((u32)nQuantity) + VectorBytes(x, y, z) + ByteVec{byAlpha};
}
} // namespace pickups_e2e
