#include "ObjectsE2E.h"

#include "harness/PluginCommand.h"
#include "netclient/LoopbackPump.h"

namespace objects_e2e
{
namespace
{
const char kLinePrefix[] = "[objects] ";
const char kEventPrefix[] = "[object-event] ";
constexpr i32 kFirstObjectMessage = 208;
constexpr i32 kLastObjectMessage = 215;

void ExpectMessages(const std::vector<NetMessage>& got, const std::vector<Expected>& expected,
                    const std::string& strWhat)
{
    ASSERT_EQ(got.size(), expected.size()) << strWhat << ": a different number of object messages";
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].nId, expected[i].nId) << strWhat << " message " << i;
        EXPECT_EQ(got[i].payload, expected[i].payload) << strWhat << " message " << i << " id " << expected[i].nId;
    }
}

std::vector<NetMessage> Since(const std::vector<NetMessage>& all, size_t nSeen)
{
    return std::vector<NetMessage>(all.begin() + (long)std::min(nSeen, all.size()), all.end());
}
} // namespace

bool IsObjectMessage(i32 nId)
{
    return nId >= kFirstObjectMessage && nId <= kLastObjectMessage;
}

std::vector<NetMessage> ObjectPlayer::ObjectMessages() const
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (IsObjectMessage(message.nId))
            out.push_back(message);
    return out;
}

void ObjectsE2E::SetUp()
{
    ASSERT_TRUE(StartWithPlugin(m_Server, "objects", DRUX_OBJECTS_PLUGIN));
    ASSERT_TRUE(JoinAndSpawnAlphaBravo(m_A.client, m_A.dwKey, m_B.client, m_B.dwKey, m_Server.Port(), kWaitMs));
    ASSERT_TRUE(m_A.client.WaitFor(156, kWaitMs)); // B streamed in for A
    ASSERT_TRUE(m_B.client.WaitFor(156, kWaitMs));
    PollUntil(300, [] { return false; }, {&m_A.client, &m_B.client});
    ClearMessages();
}

void ObjectsE2E::ClearMessages()
{
    m_A.client.ClearMessages();
    m_B.client.ClearMessages();
    m_nSeenA = 0;
    m_nSeenB = 0;
}

std::string ObjectsE2E::Command(const std::string& strCommand)
{
    const int nBefore = m_Server.CountLines(kLinePrefix);
    SendPluginCommand(m_A.client, strCommand);
    return NextPluginLine(m_Server, kLinePrefix, nBefore, {&m_A.client, &m_B.client}, kWaitMs);
}

void ObjectsE2E::Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA)
{
    Step(strCommand, strLine, toA, toA);
}

void ObjectsE2E::Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
                      const std::vector<Expected>& toB)
{
    EXPECT_EQ(Command(strCommand), strLine) << strCommand;
    const size_t nWantA = m_nSeenA + toA.size();
    const size_t nWantB = m_nSeenB + toB.size();
    PollUntil(
        kWaitMs, [&] { return m_A.ObjectMessages().size() >= nWantA && m_B.ObjectMessages().size() >= nWantB; },
        {&m_A.client, &m_B.client});
    PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &m_B.client});
    const std::vector<NetMessage> gotA = m_A.ObjectMessages();
    const std::vector<NetMessage> gotB = m_B.ObjectMessages();
    ExpectMessages(Since(gotA, m_nSeenA), toA, "A after " + strCommand);
    ExpectMessages(Since(gotB, m_nSeenB), toB, "B after " + strCommand);
    m_nSeenA = gotA.size();
    m_nSeenB = gotB.size();
}

int ObjectsE2E::CountEvents(const std::string& strText) const
{
    return m_Server.CountLines(kEventPrefix + strText);
}

bool ObjectsE2E::WaitForEvents(const std::string& strText, int nCount)
{
    return PollUntil(kWaitMs, [&] { return CountEvents(strText) >= nCount; }, {&m_A.client, &m_B.client});
}

ByteVec QuaternionBytes(const CQuaternion& quat)
{
    return FloatBytes(quat.w) + FloatBytes(quat.z) + FloatBytes(quat.y) + FloatBytes(quat.x);
}

ByteVec StreamInBytes(u16 wId, u16 wModel, u8 byAlpha, const CVector& position)
{
    return U16Bytes(wId) + U16Bytes(wModel) + ByteVec{byAlpha} + VectorBytes(position.x, position.y, position.z) +
           QuaternionBytes(CQuaternion()) + ByteVec{0, 0};
}
} // namespace objects_e2e
