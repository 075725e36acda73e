/*
 * Pins the memory layout of the sync records, so that their raw bytes have one fixed form. A table
 * of expected offsets is checked field by field; three further tests fill a record and compare its
 * memory, copied by MemoryBytes, with a literal byte list, which covers size, byte order and
 * number format together. The expected bytes are little-endian, so the tests hold only on a
 * little-endian machine.
 */
#include "world/SyncRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
struct FieldOffset
{
    const char* szField;
    size_t nActual;
    size_t nExpected;
};

// The two stringized names and the "::" join into one literal, such as "OnFootSyncData::fHeading",
// which names the field when a check fails.
#define FIELD(Record, Field, Offset) {#Record "::" #Field, offsetof(Record, Field), Offset}

// Every field where the records put it; a field one byte off corrupts everything behind it.
const FieldOffset s_Offsets[] = {
    FIELD(OnFootSyncData, vecPosition, 0),
    FIELD(OnFootSyncData, fHeading, 12),
    FIELD(OnFootSyncData, vecSpeed, 16),
    FIELD(OnFootSyncData, wGameKeys, 28),
    FIELD(OnFootSyncData, wSurfId, 30),
    FIELD(OnFootSyncData, wAmmo, 32),
    FIELD(OnFootSyncData, byHealth, 34),
    FIELD(OnFootSyncData, byArmour, 35),
    FIELD(OnFootSyncData, byAction, 36),
    FIELD(OnFootSyncData, bySyncByte, 37),
    FIELD(OnFootSyncData, byWeapon, 38),
    FIELD(OnFootSyncData, bySyncFlags, 39),
    FIELD(AimSyncData, vecAimDirection, 0),
    FIELD(AimSyncData, vecAimPosition, 12),
    FIELD(DriverSyncData, wGameKeys, 0),
    FIELD(DriverSyncData, wVehicleId, 2),
    FIELD(DriverSyncData, wAmmo, 4),
    FIELD(DriverSyncData, byHealth, 6),
    FIELD(DriverSyncData, byArmour, 7),
    FIELD(DriverSyncData, byWeapon, 8),
    FIELD(PassengerSyncData, wVehicleId, 0),
    FIELD(PassengerSyncData, byHealth, 2),
    FIELD(PassengerSyncData, byArmour, 3),
    FIELD(PassengerSyncData, bySeat, 4),
    FIELD(FarPlayerRecord, bySlot, 0),
    FIELD(FarPlayerRecord, nX, 1),
    FIELD(FarPlayerRecord, nY, 3),
    FIELD(FarPlayerRecord, nZ, 5),
    FIELD(VehicleSyncData, vecPosition, 0),
    FIELD(VehicleSyncData, vecSpeed, 12),
    FIELD(VehicleSyncData, quatRotation, 24),
    FIELD(VehicleSyncData, dwDamage, 40),
    FIELD(VehicleSyncData, fHealth, 44),
    FIELD(VehicleSyncData, bWatchdog, 48),
    FIELD(VehicleSyncData, fSyncAngleHorizontal, 49),
    FIELD(VehicleSyncData, fSyncAngleVertical, 53),
    FIELD(VehicleSyncData, wSyncWord, 57),
};
#undef FIELD

// Copies sizeof(T) bytes, so padding inside or behind the fields would show up as extra bytes in
// the comparison.
template <typename T>
std::vector<u8> MemoryBytes(const T& record)
{
    const u8* p = reinterpret_cast<const u8*>(&record);
    return std::vector<u8>(p, p + sizeof(T));
}
} // namespace

TEST(SyncRecords, FieldsLieAtTheirOffsets)
{
    // Odd offsets such as 49 for fSyncAngleHorizontal need a packed record: with natural alignment
    // a four-byte field behind offset 48 would move to 52.
    for (const FieldOffset& field : s_Offsets)
        EXPECT_EQ(field.nActual, field.nExpected) << field.szField;
}

TEST(SyncRecords, PassengerLiesLittleEndianWithoutGaps)
{
    // Left uninitialised on purpose of the check: the four assignments cover all five expected
    // bytes.
    PassengerSyncData passenger;
    // 258 is 0x0102, so the low byte 0x02 comes first.
    passenger.wVehicleId = 258;
    passenger.byHealth = 100;
    passenger.byArmour = 50;
    passenger.bySeat = 1; // passenger seat 0
    EXPECT_EQ(MemoryBytes(passenger), (std::vector<u8>{0x02, 0x01, 0x64, 0x32, 0x01}));
}

TEST(SyncRecords, OnFootPositionLeadsTheRecord)
{
    // Value-initialised, because the bytes behind the position are compared with zeros.
    OnFootSyncData onFoot{};
    onFoot.vecPosition = CVector(1.0f, 2.0f, 3.0f);
    std::vector<u8> expected(sizeof(onFoot), 0);
    // 1.0f is 0x3F800000 and lies in memory as 00 00 80 3F; y and z follow in the same way.
    const u8 position[] = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40};
    memcpy(expected.data(), position, sizeof(position));
    EXPECT_EQ(MemoryBytes(onFoot), expected);
}

TEST(SyncRecords, FarPlayerCoordinatesAreSigned)
{
    FarPlayerRecord far;
    far.bySlot = 7;
    far.nX = 1002;
    // -2000 as a 16-bit two's complement number is 0xF830, stored as 30 F8.
    far.nY = -2000;
    far.nZ = 100;
    EXPECT_EQ(MemoryBytes(far), (std::vector<u8>{0x07, 0xEA, 0x03, 0x30, 0xF8, 0x64, 0x00}));
}
