#include "CheckpointsE2E.h"

#include "harness/PluginCommand.h"
#include "netclient/LoopbackPump.h"

namespace checkpoints_e2e
{
namespace
{
const char kLinePrefix[] = "[checkpoints] ";
const char kEventPrefix[] = "[checkpoint-event] ";

void ExpectMessages(const std::vector<NetMessage>& got, size_t nFrom, const std::vector<Expected>& expected,
                    const std::string& strWhat)
{
    const std::vector<NetMessage> news(got.begin() + (long)std::min(nFrom, got.size()), got.end());
    ASSERT_EQ(news.size(), expected.size()) << strWhat << ": a different number of checkpoint messages";
    for (size_t i = 0; i < news.size(); ++i)
    {
        EXPECT_EQ(news[i].nId, expected[i].nId) << strWhat << " message " << i;
        EXPECT_EQ(news[i].payload, expected[i].payload) << strWhat << " message " << i << " id " << expected[i].nId;
    }
}
} // namespace

std::vector<NetMessage> CheckpointPlayer::CheckpointMessages() const
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (message.nId >= 228 && message.nId <= 231)
            out.push_back(message);
    return out;
}

void CheckpointsE2E::SetUp()
{
    ASSERT_TRUE(StartWithPlugin(m_Server, "checkpoints", DRUX_CHECKPOINTS_PLUGIN));
    ASSERT_TRUE(JoinAndSpawnAlphaBravo(m_A.client, m_A.dwKey, m_B.client, m_B.dwKey, m_Server.Port(), kWaitMs));
    Quiet();
}

void CheckpointsE2E::Quiet()
{
    PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &m_B.client});
}

std::string CheckpointsE2E::Command(const std::string& strCommand)
{
    const int nBefore = m_Server.CountLines(kLinePrefix);
    SendPluginCommand(m_A.client, strCommand);
    return NextPluginLine(m_Server, kLinePrefix, nBefore, {&m_A.client, &m_B.client}, kWaitMs);
}

void CheckpointsE2E::Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
                          const std::vector<Expected>& toB)
{
    EXPECT_EQ(Command(strCommand), strLine) << strCommand;
    const size_t nWantA = m_nSeenA + toA.size();
    const size_t nWantB = m_nSeenB + toB.size();
    PollUntil(
        kWaitMs,
        [&] { return m_A.CheckpointMessages().size() >= nWantA && m_B.CheckpointMessages().size() >= nWantB; },
        {&m_A.client, &m_B.client});
    Quiet();
    const std::vector<NetMessage> gotA = m_A.CheckpointMessages();
    const std::vector<NetMessage> gotB = m_B.CheckpointMessages();
    ExpectMessages(gotA, m_nSeenA, toA, "A after " + strCommand);
    ExpectMessages(gotB, m_nSeenB, toB, "B after " + strCommand);
    m_nSeenA = gotA.size();
    m_nSeenB = gotB.size();
}

int CheckpointsE2E::CountEvents(const std::string& strText) const
{
    return m_Server.CountLines(kEventPrefix + strText);
}

bool CheckpointsE2E::WaitForEvents(const std::string& strText, int nCount)
{
    return PollUntil(kWaitMs, [&] { return CountEvents(strText) >= nCount; }, {&m_A.client, &m_B.client});
}

ByteVec CreateBytes(u16 wId, u8 bySphere, float x, float y, float z, const ByteVec& colour, float fRadius)
{
    return U16Bytes(wId) + ByteVec{bySphere} + VectorBytes(x, y, z) + colour + FloatBytes(fRadius);
}

ByteVec ReportBytes(u16 wId, bool bEntered)
{
    return U16Bytes(wId) + ByteVec{(u8)(bEntered ? 0x80 : 0x00)};
}
} // namespace checkpoints_e2e
