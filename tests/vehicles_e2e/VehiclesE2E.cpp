#include "VehiclesE2E.h"

#include "harness/PluginCommand.h"
#include "netclient/LoopbackPump.h"

namespace vehicles_e2e
{
namespace
{
const char kLinePrefix[] = "[vehicles] ";
const char kEventPrefix[] = "[vehicle-event] ";

void ExpectMessages(const std::vector<NetMessage>& got, const std::vector<Expected>& expected,
                    const std::string& strWhat)
{
    ASSERT_EQ(got.size(), expected.size()) << strWhat << ": a different number of vehicle messages";
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].nId, expected[i].nId) << strWhat << " message " << i;
        EXPECT_EQ(got[i].payload, expected[i].payload) << strWhat << " message " << i << " id " << expected[i].nId;
    }
}
} // namespace

bool IsVehicleMessage(i32 nId)
{
    switch (nId)
    {
    case 233: // stream in
    case 234: // stream out
    case 235: // position
    case 236: // rotation
    case 237: // colours
    case 244: // health
    case 246: // flags
    case 249: // explosion
    case 250: // radio
        return true;
    default:
        return false;
    }
}

std::vector<NetMessage> VehiclePlayer::VehicleMessages() const
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (IsVehicleMessage(message.nId))
            out.push_back(message);
    return out;
}

void VehiclesE2E::SetUp()
{
    ASSERT_TRUE(StartWithPlugin(m_Server, "vehicles", DRUX_VEHICLES_PLUGIN));
    ASSERT_TRUE(JoinAndSpawnAlphaBravo(m_A.client, m_A.dwKey, m_B.client, m_B.dwKey, m_Server.Port(), kWaitMs));
    ASSERT_TRUE(m_A.client.WaitFor(156, kWaitMs)); // B streamed in for A
    ASSERT_TRUE(m_B.client.WaitFor(156, kWaitMs));
    PollUntil(300, [] { return false; }, {&m_A.client, &m_B.client});
    ClearMessages();
}

void VehiclesE2E::ClearMessages()
{
    m_A.client.ClearMessages();
    m_B.client.ClearMessages();
    m_nSeenA = 0;
    m_nSeenB = 0;
}

std::string VehiclesE2E::Command(const std::string& strCommand)
{
    const int nBefore = m_Server.CountLines(kLinePrefix);
    SendPluginCommand(m_A.client, strCommand);
    return NextPluginLine(m_Server, kLinePrefix, nBefore, {&m_A.client, &m_B.client}, kWaitMs);
}

void VehiclesE2E::Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA)
{
    Step(strCommand, strLine, toA, toA);
}

void VehiclesE2E::Step(const std::string& strCommand, const std::string& strLine, const std::vector<Expected>& toA,
                       const std::vector<Expected>& toB)
{
    EXPECT_EQ(Command(strCommand), strLine) << strCommand;
    const size_t nWantA = m_nSeenA + toA.size();
    const size_t nWantB = m_nSeenB + toB.size();
    PollUntil(
        kWaitMs,
        [&] { return m_A.VehicleMessages().size() >= nWantA && m_B.VehicleMessages().size() >= nWantB; },
        {&m_A.client, &m_B.client});
    PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &m_B.client});
    const std::vector<NetMessage> gotA = m_A.VehicleMessages();
    const std::vector<NetMessage> gotB = m_B.VehicleMessages();
    ExpectMessages(std::vector<NetMessage>(gotA.begin() + (long)std::min(m_nSeenA, gotA.size()), gotA.end()), toA,
                   "A after " + strCommand);
    ExpectMessages(std::vector<NetMessage>(gotB.begin() + (long)std::min(m_nSeenB, gotB.size()), gotB.end()), toB,
                   "B after " + strCommand);
    m_nSeenA = gotA.size();
    m_nSeenB = gotB.size();
}

int VehiclesE2E::CountEvents(const std::string& strText) const
{
    return m_Server.CountLines(kEventPrefix + strText);
}

bool VehiclesE2E::WaitForEvents(const std::string& strText, int nCount)
{
    return PollUntil(kWaitMs, [&] { return CountEvents(strText) >= nCount; }, {&m_A.client, &m_B.client});
}

ByteVec QuaternionBytes(const CQuaternion& quat)
{
    return FloatBytes(quat.w) + FloatBytes(quat.z) + FloatBytes(quat.y) + FloatBytes(quat.x);
}

ByteVec StreamInBytes(u16 wId, u16 wRespawnCount, u16 wModel, const CVector& position, const CQuaternion& rotation,
                      u8 byColour1, u8 byColour2)
{
    return U16Bytes(wId) + U16Bytes(wRespawnCount) + U16Bytes(wModel) + VectorBytes(position.x, position.y, position.z) +
           QuaternionBytes(rotation) + ByteVec{byColour1, byColour2} + FloatBytes(1000.0f) + U32Bytes(0) +
           ByteVec{0, 0};
}
} // namespace vehicles_e2e
