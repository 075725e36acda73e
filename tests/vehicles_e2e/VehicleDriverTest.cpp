// A seated driver and the plugin: what only the sync source and the occupants receive; deleting the vehicle when the driver takes its seat or leaves
// it, and kicking the driver inside the vehicle's notices, leave no dangling driver or vehicle.
#include "VehiclesE2E.h"

#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/LoopbackPump.h"

#include <set>

namespace vehicles_e2e
{
namespace
{
constexpr int kTrapUpdate = 1;
constexpr int kTrapExit = 6;
constexpr int kKick = 1;

template <typename T>
void AppendRecord(ByteVec& bytes, const T& record)
{
    const size_t nAt = bytes.size();
    bytes.resize(nAt + sizeof(T));
    WriteReversedRecord(bytes.data() + nAt, record);
}

/// Driver sync (149) of vehicle 1 standing where it was made, every server set acknowledged.
ByteVec DriverSync()
{
    ByteVec payload = {0xFF, 0xFF, 0xFF, 0xFF};
    AppendRecord(payload, DriverSyncData{0, 1, 0, 100, 0, 0});
    alignas(4) VehicleSyncData vehicle{};
    vehicle.vecPosition = CVector(-650.0f, 760.0f, 11.0f);
    vehicle.quatRotation = CQuaternion();
    vehicle.fHealth = 1000.0f;
    AppendRecord(payload, vehicle);
    return payload;
}
/// Messages of the ids the client received so far, in order.
std::vector<NetMessage> Only(const CTestClient& client, const std::set<i32>& ids)
{
    std::vector<NetMessage> out;
    for (const NetMessage& message : client.Messages())
        if (ids.count(message.nId))
            out.push_back(message);
    return out;
}
} // namespace

class VehicleDriverE2E : public VehiclesE2E
{
protected:
    /// Vehicle 1 near both players, and B in its driver seat (reserved by the plugin, taken by B's
    /// first driver sync); false when a step did not happen.
    bool SeatB()
    {
        if (Command("create 130 1 -650 760 11 0 3 4") != "[vehicles] create 1 0")
            return false;
        if (Command("put " + Slot(m_B) + " 1 0") != "[vehicles] put 0")
            return false;
        const int nEntered = CountEvents("enter " + Slot(m_B) + " 1 0");
        m_B.client.SendMessage(149, DriverSync(), UNRELIABLE_SEQUENCED);
        return WaitForEvents("enter " + Slot(m_B) + " 1 0", nEntered + 1);
    }
    /// B seated, the trap kicks it inside the notice; the vehicle keeps going without a driver.
    void KickDriverInside(int nTrap)
    {
        ASSERT_TRUE(SeatB());
        EXPECT_NE(Command("trap " + std::to_string(nTrap) + " " + std::to_string(kKick)), "");
        if (nTrap == kTrapUpdate)
            m_B.client.SendMessage(149, DriverSync(), UNRELIABLE_SEQUENCED);
        else
            EXPECT_NE(Command("out " + Slot(m_B)), "");
        EXPECT_TRUE(WaitForEvents("trapped", 1));
        EXPECT_TRUE(PollUntil(kWaitMs, [&] { return !m_B.client.IsConnected(); }, {&m_A.client, &m_B.client}));
        EXPECT_EQ(Command("occupant 1 0"), "[vehicles] occupant 0 255");
        EXPECT_EQ(Command("info 1").substr(0, 18), "[vehicles] info 0 ");
        EXPECT_EQ(m_Server.ExitStatus(), -1);
    }
    /// The vehicle is gone for the plugin and for both players' clients, and the server still answers.
    void ExpectVehicleGone()
    {
        EXPECT_TRUE(WaitForEvents("pool 1 1", 1));
        EXPECT_EQ(Command("info 1").substr(0, 18), "[vehicles] info 1 ");
        EXPECT_TRUE(PollUntil(
            kWaitMs, [&] { return !m_A.VehicleMessages().empty() && m_A.VehicleMessages().back().nId == 234; },
            {&m_A.client, &m_B.client}));
        EXPECT_EQ(m_Server.ExitStatus(), -1);
    }
};

// Speeds and damage go to the sync source only, the radio to the occupants; the other player, who
// sees the vehicle too, gets none of them.
TEST_F(VehicleDriverE2E, TheDriverAloneGetsSpeedsDamageAndRadio)
{
    ASSERT_TRUE(SeatB());
    EXPECT_EQ(Command("source 1"), "[vehicles] source 0 " + Slot(m_B) + " 1");
    EXPECT_EQ(Command("occupant 1 0"), "[vehicles] occupant 0 " + Slot(m_B));
    EXPECT_EQ(Command("streamed 1 " + Slot(m_A)), "[vehicles] streamed 0 1");
    const std::set<i32> kSourceIds = {238, 239, 240, 241, 242, 243, 245, 250};
    const size_t nBefore = Only(m_B.client, kSourceIds).size();
    const ByteVec id = U16Bytes(1);
    const std::vector<Expected> expected = {
        {238, id + VectorBytes(1.0f, 2.0f, 3.0f)}, {239, id + VectorBytes(0.5f, 0.0f, 0.0f)},
        {240, id + VectorBytes(0.5f, 0.0f, 0.0f)}, {241, id + VectorBytes(0.0f, 0.0f, 1.0f)},
        {242, id + VectorBytes(0.0f, 0.0f, 1.0f)}, {243, id + VectorBytes(0.0f, 0.0f, 1.0f)},
        {245, id + U32Bytes(48)},                  {245, id + U32Bytes(0x30)},
        {250, id + ByteVec{12, 0x00}},             {250, id + ByteVec{13, 0x00}},
        {250, id + ByteVec{13, 0x80}},
    };
    for (const char* szCommand : {"speed 1 1 2 3 0 0", "speed 1 0.5 0 0 1 0", "speed 1 0.5 0 0 1 1", "turn 1 0 0 1 0 0",
                                  "turn 1 0 0 1 1 0", "turn 1 0 0 1 1 1", "damage 1 48", "damage 1 48", "part 1 2 3",
                                  "radio 1 12", "radio 1 13", "radio 1 13", "option 1 3 1"})
        EXPECT_NE(Command(szCommand), "") << szCommand;
    PollUntil(kWaitMs, [&] { return Only(m_B.client, kSourceIds).size() >= nBefore + expected.size(); },
              {&m_A.client, &m_B.client});
    PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &m_B.client});
    const std::vector<NetMessage> got = Only(m_B.client, kSourceIds);
    ASSERT_EQ(got.size(), nBefore + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(got[nBefore + i].nId, expected[i].nId) << i;
        EXPECT_EQ(got[nBefore + i].payload, expected[i].payload) << i << " id " << expected[i].nId;
    }
    EXPECT_TRUE(Only(m_A.client, kSourceIds).empty());
}

TEST_F(VehicleDriverE2E, DeletingTheVehicleAsTheDriverTakesItsSeat)
{
    EXPECT_EQ(Command("trap 5 0"), "[vehicles] trap enter 0");
    EXPECT_TRUE(SeatB());
    EXPECT_TRUE(WaitForEvents("trapped enter", 1));
    ExpectVehicleGone();
    m_B.client.SendMessage(149, DriverSync(), UNRELIABLE_SEQUENCED); // naming a vehicle that is gone
    EXPECT_EQ(Command("occupant 1 0"), "[vehicles] occupant 1 0");
    EXPECT_EQ(m_Server.ExitStatus(), -1);
}

TEST_F(VehicleDriverE2E, DeletingTheVehicleAsTheDriverLeavesIt)
{
    ASSERT_TRUE(SeatB());
    EXPECT_EQ(Command("occupant 1 0"), "[vehicles] occupant 0 " + Slot(m_B));
    EXPECT_EQ(Command("trap 6 0"), "[vehicles] trap exit 0");
    EXPECT_NE(Command("out " + Slot(m_B)), "");
    EXPECT_TRUE(WaitForEvents("trapped exit", 1));
    ExpectVehicleGone();
}

// The driver's own departure raises the exit notice from its destructor; the vehicle deleted
// there has to let go of its driver and the driver of its vehicle.
TEST_F(VehicleDriverE2E, DeletingTheVehicleWhileItsDriverIsKicked)
{
    ASSERT_TRUE(SeatB());
    EXPECT_EQ(Command("trap 6 0"), "[vehicles] trap exit 0");
    EXPECT_EQ(Command("kick " + Slot(m_B)), "[vehicles] kick 0");
    EXPECT_TRUE(WaitForEvents("trapped exit", 1));
    ExpectVehicleGone();
}

// Kicking the driver inside the vehicle's update notice (the driver's own sync raises it) or inside
// its exit notice: the vehicle stays, without a driver.
TEST_F(VehicleDriverE2E, KickingTheDriverInsideTheUpdateNotice)
{
    KickDriverInside(kTrapUpdate);
}

TEST_F(VehicleDriverE2E, KickingTheDriverInsideTheExitNotice)
{
    KickDriverInside(kTrapExit);
}
} // namespace vehicles_e2e
