// A seated driver and the plugin: deleting the vehicle when the driver takes its seat or leaves
// it, and kicking the driver inside the vehicle's notices, leave no dangling driver or vehicle.
#include "VehiclesE2E.h"

#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/LoopbackPump.h"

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
