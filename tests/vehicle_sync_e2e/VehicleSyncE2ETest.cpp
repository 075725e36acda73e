// Vehicle sync against the real server: the nearest viewer becomes an unoccupied vehicle's source
// (248) and loses it to a nearer one (247, 248); only the source's unoccupied sync with the current
// respawn count moves the vehicle, and it reaches the others as 151; a driver's sync reaches the
// others as 149 in the relay's layout; the plugin's getters follow each; only the driver's wreck report
// wrecks the vehicle, which respawns 5 s later with its respawn count raised.
#include "VehicleSyncE2E.h"

#include "netclient/LoopbackPump.h"

#include <cstdio>

namespace vehicle_sync_e2e
{
namespace
{
std::string Expected(u8 bySource, int nType, const CVector& vecAt, f32 fHealth, u32 dwDamage, f32 fH, f32 fV)
{
    char szLine[192];
    snprintf(szLine, sizeof(szLine), "source %d type %d pos %.2f %.2f %.2f health %.1f damage %08x angles %.2f %.2f",
             (int)bySource, nType, vecAt.x, vecAt.y, vecAt.z, fHealth, (unsigned)dwDamage, fH, fV);
    return szLine;
}

class UnoccupiedSyncE2E : public VehicleSyncE2E
{
};

TEST_F(UnoccupiedSyncE2E, TheNearestViewerSyncsItAndOnlyItsCurrentRecordsMoveTheVehicle)
{
    // B steps back first, so A is the nearest when the vehicle appears.
    const CVector vecB = kSpawn + CVector(0.0f, 60.0f, 0.0f);
    m_B.SendMessage(147, OnFootPayload(vecB));
    ASSERT_TRUE(WaitFor(m_A, 147));
    const int nId = CreateVehicle(kSpawn + CVector(20.0f, 0.0f, 0.0f));
    ASSERT_EQ(nId, 1);

    NetMessage start;
    ASSERT_TRUE(PollUntil(kWaitMs, [&] { return m_A.Count(248) > 0; }, {&m_A, &m_B}));
    for (const NetMessage& message : m_A.Messages())
        if (message.nId == 248)
            start = message;
    EXPECT_EQ(start.payload, (ByteVec{0x00, 0x01, 0x00, 0x00, 0x00, 0x00})); // the id and no damage
    EXPECT_EQ(m_B.Count(248), 0);

    // The source's record moves the vehicle; the others get it without the count and the angles.
    const CVector vecMoved = kSpawn + CVector(25.0f, 0.0f, 0.0f);
    // The watchdog stays clear: armed, it would respawn the vehicle 8 s later, as nobody stands on it.
    VehicleSyncData record = VehicleRecord(vecMoved);
    m_A.SendMessage(151, UnoccupiedPayload(1, 0, record), UNRELIABLE_SEQUENCED);
    EXPECT_EQ(WaitForUpdate(nId, 1, 0), Expected(m_bySlotA, 4, vecMoved, 900.0f, 0x00010203u, 0.5f, 0.75f));
    ASSERT_TRUE(WaitFor(m_B, 151));
    VehicleSyncData relayed{};
    u16 wRelayedId = 0;
    for (const NetMessage& message : m_B.Messages())
        if (message.nId == 151)
        {
            ASSERT_TRUE(DecodeUnoccupied(message, wRelayedId, relayed));
        }
    VehicleSyncData expected = record;
    expected.bWatchdog = 0;
    expected.fSyncAngleHorizontal = 0.0f;
    expected.fSyncAngleVertical = 0.0f;
    EXPECT_EQ(wRelayedId, 1);
    EXPECT_TRUE(SameRecord(relayed, expected));
    PumpBoth(kQuietMs);
    EXPECT_EQ(m_A.Count(151), 0); // never to the source

    // From another player, with a stale count, or for another vehicle: nothing changes.
    m_A.ClearMessages();
    m_B.ClearMessages();
    const CVector vecElsewhere = kSpawn + CVector(40.0f, 5.0f, 0.0f);
    m_B.SendMessage(151, UnoccupiedPayload(1, 0, VehicleRecord(vecElsewhere)), UNRELIABLE_SEQUENCED);
    m_A.SendMessage(151, UnoccupiedPayload(1, 1, VehicleRecord(vecElsewhere)), UNRELIABLE_SEQUENCED);
    m_A.SendMessage(151, UnoccupiedPayload(2, 0, VehicleRecord(vecElsewhere)), UNRELIABLE_SEQUENCED);
    PumpBoth(kQuietMs);
    EXPECT_EQ(m_A.Count(151) + m_B.Count(151), 0);
    EXPECT_EQ(UpdateLines(nId, 1).size(), 1u);

    // A walks off beyond the margins: B, nearer by more than 5 units, takes over.
    m_A.SendMessage(147, OnFootPayload(kSpawn + CVector(25.0f, 150.0f, 0.0f)));
    ASSERT_TRUE(PollUntil(kWaitMs, [&] { return m_A.Count(247) > 0 && m_B.Count(248) > 0; }, {&m_A, &m_B}));
    EXPECT_EQ(m_A.Count(247), 1);
    EXPECT_EQ(m_B.Count(247), 0);
    EXPECT_EQ(m_A.Count(248), 0);
    m_B.SendMessage(151, UnoccupiedPayload(1, 0, VehicleRecord(vecElsewhere)), UNRELIABLE_SEQUENCED);
    EXPECT_EQ(WaitForUpdate(nId, 1, 1), Expected(m_bySlotB, 4, vecElsewhere, 900.0f, 0x00010203u, 0.5f, 0.75f));
}

class DriverSyncE2E : public VehicleSyncE2E
{
};

TEST_F(DriverSyncE2E, ADriversSyncReachesTheOtherInTheRelayLayoutAndTheGettersFollowIt)
{
    const int nId = CreateVehicle(kSpawn + CVector(3.0f, 0.0f, 0.0f));
    ASSERT_EQ(nId, 1);
    ASSERT_TRUE(WaitFor(m_A, 233));
    m_A.SendMessage(170, DriverEntryPayload(1));
    ASSERT_TRUE(WaitFor(m_A, 162)); // the entry was granted

    DriverSyncData driver{};
    driver.wGameKeys = 0x0010;
    driver.wVehicleId = 1;
    driver.byHealth = 90;
    driver.byArmour = 5;
    const CVector vecDriven = kSpawn + CVector(4.0f, 1.0f, 0.5f);
    VehicleSyncData vehicle = VehicleRecord(vecDriven);
    vehicle.bWatchdog = 1;
    m_B.ClearMessages();
    m_A.SendMessage(149, DriverPayload(driver, vehicle));
    EXPECT_EQ(WaitForUpdate(nId, 0, 0), Expected(m_bySlotA, 1, vecDriven, 900.0f, 0x00010203u, 0.5f, 0.75f));
    ASSERT_TRUE(WaitFor(m_B, 149));

    u8 bySlot = 255;
    alignas(4) DriverSyncData relayedDriver{}; // its 16-bit fields compared in place
    VehicleSyncData relayedVehicle{};
    for (const NetMessage& message : m_B.Messages())
        if (message.nId == 149)
        {
            ASSERT_TRUE(DecodeDriver(message, bySlot, relayedDriver, relayedVehicle));
        }
    EXPECT_EQ(bySlot, m_bySlotA);
    EXPECT_EQ(relayedDriver.wGameKeys, 0x0010);
    EXPECT_EQ(relayedDriver.wVehicleId, 1);
    EXPECT_EQ(relayedDriver.byHealth, 90);
    EXPECT_EQ(relayedDriver.byArmour, 5);
    EXPECT_EQ(relayedDriver.byWeapon, 0);
    VehicleSyncData expected = vehicle;
    expected.bWatchdog = 0; // the angles and the word stay as the driver sent them
    EXPECT_TRUE(SameRecord(relayedVehicle, expected));
    PumpBoth(kQuietMs);
    EXPECT_EQ(m_A.Count(149), 0);
}
// The wreck report counts from the sync source alone; the respawn comes with the wreck delay, out and
// in again for everybody that sees it, with the raised count and without the wreck bit.
TEST_F(DriverSyncE2E, OnlyTheDriversWreckReportWrecksTheVehicleAndItRespawnsWithTheCountRaised)
{
    // B steps back first, so it is never the nearest to sync the vehicle before A drives it.
    m_B.SendMessage(147, OnFootPayload(kSpawn + CVector(0.0f, 60.0f, 0.0f)));
    ASSERT_TRUE(WaitFor(m_A, 147));
    const int nId = CreateVehicle(kSpawn + CVector(3.0f, 0.0f, 0.0f));
    ASSERT_EQ(nId, 1);
    ASSERT_TRUE(WaitFor(m_A, 233));
    ASSERT_TRUE(WaitFor(m_B, 233));
    const ByteVec wreck = U16Bytes(1) + ByteVec{0x00, 0x00, 0x00, 0x00, 0x00};
    m_B.SendMessage(178, wreck); // B does not sync it
    PumpBoth(kQuietMs);
    EXPECT_EQ(m_A.Count(249) + m_B.Count(249), 0);

    m_A.SendMessage(170, DriverEntryPayload(1));
    ASSERT_TRUE(WaitFor(m_A, 162));
    DriverSyncData driver{};
    driver.wVehicleId = 1;
    driver.byHealth = 100;
    m_A.SendMessage(149, DriverPayload(driver, VehicleRecord(kSpawn + CVector(3.0f, 0.0f, 0.0f))));
    ASSERT_TRUE(WaitFor(m_A, 248)); // A syncs it (nearest, then its driver)
    m_A.ClearMessages();
    m_B.ClearMessages();
    m_A.SendMessage(178, wreck);
    ASSERT_TRUE(WaitFor(m_A, 249));
    ASSERT_TRUE(WaitFor(m_B, 249));
    for (CTestClient* pClient : {&m_A, &m_B})
        for (const NetMessage& message : pClient->Messages())
            if (message.nId == 249)
            {
                EXPECT_EQ(message.payload, U16Bytes(1));
            }

    // Not before the delay, then out and in again with count 1 and no wreck bit.
    PumpBoth(3000);
    EXPECT_EQ(m_A.Count(233) + m_B.Count(233), 0);
    for (CTestClient* pClient : {&m_A, &m_B})
    {
        ASSERT_TRUE(WaitFor(*pClient, 233));
        std::vector<i32> order;
        for (const NetMessage& message : pClient->Messages())
        {
            if (message.nId == 234 || message.nId == 233)
                order.push_back(message.nId);
            if (message.nId != 233)
                continue;
            ASSERT_EQ(message.payload.size(), 46u);
            EXPECT_EQ(ByteVec(message.payload.begin(), message.payload.begin() + 4), (ByteVec{0x00, 0x01, 0x00, 0x01}));
            EXPECT_EQ(message.payload[44] & 0x80, 0) << "no wreck bit after the respawn";
        }
        EXPECT_EQ(order, (std::vector<i32>{234, 233}));
    }
}
} // namespace
} // namespace vehicle_sync_e2e
