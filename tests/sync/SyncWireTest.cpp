// The sync records as they go on the wire and come off it, and the messages the relay writes.
#include "math/WireBlock.h"
#include "messages/SyncMessages.h"
#include "network/MessageReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
std::vector<u8> Bytes(const u8* pData, u32 nLength)
{
    return std::vector<u8>(pData, pData + nLength);
}

// What follows the id: its wire form is the network layer's (and absent without one).
std::vector<u8> Payload(const CRelayedSyncMessage& message, u32 nPayload)
{
    if (message.GetLength() < nPayload)
        return {};
    return Bytes(message.GetData() + message.GetLength() - nPayload, nPayload);
}

template <typename T>
std::vector<u8> Reversed(const T& record)
{
    std::vector<u8> bytes(sizeof(T));
    WriteReversedRecord(bytes.data(), record);
    return bytes;
}

TEST(SyncWire, AnOnFootRecordGoesOutReversedBehindIdAndSlot)
{
    OnFootSyncData onFoot{};
    onFoot.vecPosition = CVector(1.0f, 2.0f, 3.0f);
    CRelayedSyncMessage message;
    message.SetOnFoot(7, onFoot);
    std::vector<u8> expected = {7};
    expected.insert(expected.end(), 28, 0);
    for (u8 b : {0x40, 0x40, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00})
        expected.push_back(b);
    EXPECT_EQ(Payload(message, 41), expected);
}

TEST(SyncWire, APassengerRecordIsItsFiveBytesReversed)
{
    PassengerSyncData passenger{258, 100, 50, 1};
    const u8* pRaw = reinterpret_cast<const u8*>(&passenger);
    EXPECT_EQ(Bytes(pRaw, 5), (std::vector<u8>{0x02, 0x01, 0x64, 0x32, 0x01}));
    CRelayedSyncMessage message;
    message.SetPassenger(9, passenger);
    EXPECT_EQ(Payload(message, 6), (std::vector<u8>{9, 0x01, 0x32, 0x64, 0x01, 0x02}));
}

TEST(SyncWire, EveryRelayedKindIsTheSlotAndItsRecords)
{
    OnFootSyncData onFoot{};
    onFoot.byHealth = 0x11;
    AimSyncData aim{};
    aim.vecAimDirection.x = 2.0f; // a record's first field goes last
    DriverSyncData driver{};
    driver.wGameKeys = 0x2233;
    alignas(4) VehicleSyncData vehicle{};
    vehicle.vecPosition.x = 2.0f;
    PassengerSyncData passenger{};
    passenger.wVehicleId = 0x0405;
    CRelayedSyncMessage message;
    EXPECT_TRUE(message.IsEmpty());
    message.SetOnFoot(1, onFoot);
    std::vector<u8> onFootBytes = Payload(message, 41);
    ASSERT_EQ(onFootBytes.size(), 41u);
    EXPECT_EQ(onFootBytes[6], 0x11); // flags, weapon, sync byte, action, armour, then health

    message.SetAim(2, onFoot, aim);
    std::vector<u8> aimBytes = Payload(message, 65);
    ASSERT_EQ(aimBytes.size(), 65u);
    EXPECT_EQ(std::vector<u8>(aimBytes.begin(), aimBytes.begin() + 41)[0], 2);
    EXPECT_EQ(std::vector<u8>(aimBytes.begin() + 1, aimBytes.begin() + 41),
              std::vector<u8>(onFootBytes.begin() + 1, onFootBytes.end()));
    EXPECT_EQ(std::vector<u8>(aimBytes.end() - 4, aimBytes.end()), (std::vector<u8>{0x40, 0x00, 0x00, 0x00}));

    message.SetDriver(3, driver, vehicle);
    std::vector<u8> driverBytes = Payload(message, 69);
    ASSERT_EQ(driverBytes.size(), 69u);
    EXPECT_EQ(driverBytes[0], 3);
    EXPECT_EQ(driverBytes[8], 0x22); // keys come last in the driver block
    EXPECT_EQ(driverBytes[9], 0x33);
    EXPECT_EQ(std::vector<u8>(driverBytes.end() - 4, driverBytes.end()), (std::vector<u8>{0x40, 0x00, 0x00, 0x00}));

    message.SetPassenger(4, passenger);
    EXPECT_EQ(Payload(message, 6), (std::vector<u8>{4, 0, 0, 0, 0x04, 0x05}));
    EXPECT_LE(message.GetLength(), 6u + 2u); // nothing of an earlier, longer message is left
}

struct TenthsCase
{
    CVector vecPosition;
    i16 nX, nY, nZ;
};

TEST(SyncWire, FarPlayersAreInTenthsCutToSixteenBits)
{
    const f32 fNaN = std::numeric_limits<f32>::quiet_NaN();
    const TenthsCase cases[] = {
        {CVector(100.25f, -200.0f, 10.07f), 1002, -2000, 100},
        {CVector(0.0f, 0.0f, 4000.0f), 0, 0, -25536}, // the height wraps
        {CVector(-0.09f, 0.09f, 3276.7f), 0, 0, 32767},
        {CVector(fNaN, 1550.0f, -100.0f), 0, 15500, -1000}, // no number: the processor's 0x80000000, low half 0
    };
    for (const TenthsCase& c : cases)
    {
        FarPlayerRecord record = MakeFarPlayerRecord(5, c.vecPosition);
        // Copies: the packed fields cannot be bound by reference.
        const i16 nX = record.nX, nY = record.nY, nZ = record.nZ;
        EXPECT_EQ(record.bySlot, 5);
        EXPECT_EQ(nX, c.nX) << c.vecPosition.x;
        EXPECT_EQ(nY, c.nY) << c.vecPosition.y;
        EXPECT_EQ(nZ, c.nZ) << c.vecPosition.z;
    }
    // z, y, x big-endian, then the slot.
    EXPECT_EQ(Reversed(MakeFarPlayerRecord(5, cases[0].vecPosition)),
              (std::vector<u8>{0x00, 0x64, 0xF8, 0x30, 0x03, 0xEA, 0x05}));
}

// Reads each record back from its reversed bytes, and refuses it one byte short, untouched.
template <typename T>
void ExpectReadBack(bool (*pfnRead)(CMessageReader&, T&), const T& record)
{
    std::vector<u8> bytes = Reversed(record);
    alignas(4) T read{};
    CMessageReader whole(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(pfnRead(whole, read));
    EXPECT_EQ(memcmp(&read, &record, sizeof(T)), 0);

    alignas(4) T untouched;
    memset(static_cast<void*>(&untouched), 0xA5, sizeof(T)); // a byte pattern, padding included
    alignas(4) T copy = untouched;
    CMessageReader shortOne(bytes.data(), (u32)bytes.size() - 1);
    EXPECT_FALSE(pfnRead(shortOne, copy));
    EXPECT_EQ(memcmp(&copy, &untouched, sizeof(T)), 0);
}

TEST(SyncWire, ReadersTakeWholeRecordsOnly)
{
    OnFootSyncData onFoot{};
    onFoot.vecPosition = CVector(1.5f, -2.0f, 3.25f);
    onFoot.wGameKeys = 0x1234;
    onFoot.bySyncFlags = 3;
    AimSyncData aim{CVector(0.0f, 1.0f, 0.0f), CVector(4.0f, 5.0f, 6.0f)};
    DriverSyncData driver{0x0102, 258, 500, 90, 40, 31};
    alignas(4) VehicleSyncData vehicle{};
    vehicle.vecPosition = CVector(10.0f, 20.0f, 30.0f);
    vehicle.fHealth = 1000.0f;
    vehicle.wSyncWord = 0xBEEF;
    PassengerSyncData passenger{258, 100, 50, 1};
    ExpectReadBack(ReadOnFootSyncData, onFoot);
    ExpectReadBack(ReadAimSyncData, aim);
    ExpectReadBack(ReadDriverSyncData, driver);
    ExpectReadBack(ReadVehicleSyncData, vehicle);
    ExpectReadBack(ReadPassengerSyncData, passenger);
}
} // namespace
