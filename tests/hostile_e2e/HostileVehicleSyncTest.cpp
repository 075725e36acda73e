// Vehicle sync from a hostile client: unoccupied sync (151) naming no vehicle, with stale respawn
// counts, cut short, grown long or full of NaNs and infinities, and driver and passenger sync (149,
// 150) naming wrong vehicles and seats or carrying the same floats. The server stays up, takes
// nothing it must not, relays only boxed positions, and a fresh client still joins.
#include "HostileE2e.h"

#include "../vehicle_sync_e2e/VehicleSyncE2E.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace vehicle_sync_e2e;

// Each test gets a fresh server, two spawned clients and vehicle 1, with the attacker already told
// to sync it, so its unoccupied sync is judged by content and not by who sent it. A test builds a
// list of payloads, pushes it through SendAll and then looks at what reached the watcher. TearDown
// compares memory with the figure taken before the clients joined, so what any of the payloads
// cost the server counts towards the limit.
constexpr long VEHICLE_SYNC_GROWTH_KIB = 40 * 1024;
const f32 AWKWARD_FLOATS[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                              -std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::max(),
                              -std::numeric_limits<f32>::max(), 1e30f};

/// A record whose every float holds the value.
VehicleSyncData AwkwardRecord(f32 f)
{
    // Only the floats are overwritten; the other fields keep what VehicleRecord gave them.
    VehicleSyncData record = VehicleRecord(CVector(f, f, f));
    record.vecSpeed = CVector(f, f, f);
    record.quatRotation = CQuaternion(f, f, f, f);
    record.fHealth = f;
    record.fSyncAngleHorizontal = f;
    record.fSyncAngleVertical = f;
    return record;
}

class HostileVehicleSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartHostileServer(m_Server, VehicleSyncOptions()));
        m_nStartKib = m_Server.ResidentKib();
        ASSERT_TRUE(Join(m_Watcher, m_Server.Port(), "Watcher"));
        ASSERT_TRUE(Join(m_Attacker, m_Server.Port(), "Attacker"));
        ASSERT_TRUE(SpawnWithFirstClass(m_Watcher, kWaitMs));
        ASSERT_TRUE(SpawnWithFirstClass(m_Attacker, kWaitMs));
        ASSERT_TRUE(PollUntil(kWaitMs, [&] { return m_Watcher.Count(156) > 0; }, Both()));
        // The watcher stands back, so the attacker is the vehicle's nearest viewer and its source.
        m_Watcher.SendMessage(147, OnFootPayload(kSpawn + CVector(0.0f, 60.0f, 0.0f)));
        // The relayed position shows that the server has taken the watcher's move before the
        // vehicle exists. Created earlier, the vehicle could be given to the watcher.
        ASSERT_TRUE(PollUntil(kWaitMs, [&] { return m_Attacker.Count(147) > 0; }, Both()));
        // The vehicle is 10 units from kSpawn and about 61 from the watcher. Its id must be 1
        // because the payloads and UpdateCount name that number.
        ASSERT_EQ(CreateVehicleBy(m_Server, m_Attacker, Both(), kSpawn + CVector(10.0f, 0.0f, 0.0f)), 1);
        // Without this wait the first test could pass merely because the attacker was not yet the
        // source.
        ASSERT_TRUE(PollUntil(kWaitMs, [&] { return m_Attacker.Count(248) > 0; }, Both()));
        m_Watcher.ClearMessages();
    }
    std::vector<CTestClient*> Both() { return {&m_Attacker, &m_Watcher}; }
    void SendAll(const std::vector<std::pair<i32, ByteVec>>& sends)
    {
        size_t nSent = 0;
        for (const auto& send : sends)
        {
            m_Attacker.SendMessage(send.first, send.second, UNRELIABLE_SEQUENCED);
            if (++nSent % 8 == 0)
                PumpAll(Both(), 20); // a few frames between bursts
        }
        // The tests read their counts straight after this call, so this last pump is what gives
        // the final relays time to arrive.
        PumpAll(Both(), 500);
    }
    // The trailing space keeps ids such as 10 from being counted as vehicle 1.
    size_t UpdateCount() const { return (size_t)m_Server.CountLines("[vsync] update 1 "); }
    // Passes when the watcher received nothing, so a test that expects relays must check their
    // count as well.
    void ExpectSoundRelays()
    {
        for (const NetMessage& message : m_Watcher.Messages())
            EXPECT_TRUE(IsSoundVehicleRelay(message)) << "message " << message.nId;
    }
    // Googletest runs this even after a failed assertion in SetUp, so one setup failure can show
    // up here as further errors.
    void TearDown() override
    {
        EXPECT_EQ(CheckServerHealth(m_Server, m_nStartKib, VEHICLE_SYNC_GROWTH_KIB), "");
        ASSERT_TRUE(m_Server.Stop());
        EXPECT_EQ(m_Server.ExitStatus(), 0);
    }

    CServerProcess m_Server;
    CTestClient m_Attacker;
    CTestClient m_Watcher;
    long m_nStartKib = 0;
};

TEST_F(HostileVehicleSync, UnoccupiedSyncForNoVehicleOrAStaleRespawnIsIgnored)
{
    // The record itself is well formed and 2 units from the vehicle, leaving the id, the count or
    // the length as the only ground for refusal.
    const VehicleSyncData record = VehicleRecord(kSpawn + CVector(12.0f, 0.0f, 0.0f));
    std::vector<std::pair<i32, ByteVec>> sends;
    for (u16 wId : {(u16)0, (u16)2, (u16)1000, (u16)1001, (u16)0xFFFF})
        sends.emplace_back(151, UnoccupiedPayload(wId, 0, record));
    // The new vehicle's count is 0, the value with which the next test gets its relays, so all
    // three of these mismatch.
    for (u16 wCount : {(u16)1, (u16)2, (u16)0xFFFF})
        sends.emplace_back(151, UnoccupiedPayload(1, wCount, record));
    // Lengths 1 and 3 end inside the id and the count, 4 holds both but no record, and the last is
    // one byte short of complete.
    for (size_t nLength : {(size_t)0, (size_t)1, (size_t)3, (size_t)4, (size_t)30, 2 + 2 + sizeof(record) - 1})
    {
        ByteVec cut = UnoccupiedPayload(1, 0, record);
        cut.resize(nLength);
        sends.emplace_back(151, cut);
    }
    SendAll(sends);
    EXPECT_EQ(m_Watcher.Count(151), 0);
    EXPECT_EQ(UpdateCount(), 0u);
    EXPECT_TRUE(m_Attacker.IsConnected());
}

TEST_F(HostileVehicleSync, AwkwardFloatsInUnoccupiedSyncAreTakenWithTheirPositionBoxed)
{
    std::vector<std::pair<i32, ByteVec>> sends;
    for (f32 f : AWKWARD_FLOATS)
        sends.emplace_back(151, UnoccupiedPayload(1, 0, AwkwardRecord(f)));
    ByteVec longOne = UnoccupiedPayload(1, 0, VehicleRecord(kSpawn));
    longOne.resize(longOne.size() + 2000, 0xFF);
    sends.emplace_back(151, longOne);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(151);
    for (int i = 0; i < 40; ++i)
    {
        ByteVec payload = UnoccupiedPayload(1, 0, VehicleRecord(kSpawn));
        // Bytes 0 to 3 hold the id and the respawn count. They stay valid so that the noise gets
        // as far as the record.
        for (size_t n = 4; n < payload.size(); ++n)
            payload[n] = (u8)random();
        sends.emplace_back(151, payload);
    }
    SendAll(sends);
    EXPECT_GT(m_Watcher.Count(151), 0);
    ExpectSoundRelays();
    EXPECT_TRUE(m_Attacker.IsConnected());
}

TEST_F(HostileVehicleSync, DriverAndPassengerSyncNamingWrongVehiclesOrSeatsOrCarryingAwkwardFloats)
{
    m_Attacker.SendMessage(170, DriverEntryPayload(1));
    ASSERT_TRUE(PollUntil(kWaitMs, [&] { return m_Attacker.Count(162) > 0; }, Both()));
    DriverSyncData driver{};
    driver.wVehicleId = 1;
    driver.byHealth = 100;
    std::vector<std::pair<i32, ByteVec>> sends;
    sends.emplace_back(149, DriverPayload(driver, VehicleRecord(kSpawn))); // completes the entry
    for (f32 f : AWKWARD_FLOATS)
        sends.emplace_back(149, DriverPayload(driver, AwkwardRecord(f)));
    SendAll(sends);
    EXPECT_GT(m_Watcher.Count(149), 0);
    ExpectSoundRelays();

    // The watcher's messages are kept, so the second ExpectSoundRelays looks at the first batch's
    // relays again.
    sends.clear();
    for (u16 wId : {(u16)0, (u16)2, (u16)1001, (u16)0xFFFF})
    {
        driver.wVehicleId = wId;
        sends.emplace_back(149, DriverPayload(driver, VehicleRecord(kSpawn)));
    }
    // Three ids by five seats give 15 payloads; those for vehicle 1 put only the seat to the test.
    for (u16 wId : {(u16)0, (u16)1, (u16)1001})
        for (u8 bySeat : {(u8)0, (u8)1, (u8)8, (u8)9, (u8)255})
        {
            PassengerSyncData passenger{wId, 100, 0, bySeat};
            ByteVec payload = {0xFF, 0xFF, 0xFF, 0xFF};
            sends.emplace_back(150, payload + RecordBytes(passenger));
        }
    SendAll(sends);
    ExpectSoundRelays();
    EXPECT_TRUE(m_Attacker.IsConnected());
}
} // namespace
