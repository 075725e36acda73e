/*
 * Builds the payloads that clients send, decodes what the server relays back, and runs a real
 * server process with two clients in one fixture. SetUp has to succeed before the other fixture
 * methods mean anything, since it starts the server and brings both clients into the world.
 * Vehicles are created by a text command, and the outcome is read from the server's output:
 * matching lines are counted before and after, and both clients are pumped during the wait. In
 * payloads, 16-bit ids and counts stand high byte first, and records travel as reversed blocks in
 * both directions.
 */
#include "VehicleSyncE2E.h"

#include "math/WireBlock.h"
#include "math/WorldBox.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vehicle_sync_e2e
{
namespace
{
constexpr i32 kCommandId = 163;
const char kUpdatePrefix[] = "[vsync] update ";
} // namespace

ServerOptions VehicleSyncOptions()
{
    ServerOptions opts;
    opts.strServerCfg = "plugins vehiclesync\n";
    opts.copies.emplace_back("plugins/vehiclesync.so", DRUX_VEHICLE_SYNC_PLUGIN);
    return opts;
}

ByteVec U16Bytes(u16 w)
{
    // High byte first: 0x0203 becomes 02 03.
    return {(u8)(w >> 8), (u8)w};
}

// ByteVec is a std::vector, so argument-dependent lookup does not search this namespace; code
// outside it needs a using declaration to chain payloads with +. The left operand is taken by
// value and returned, so the caller's vector stays as it was.
ByteVec operator+(ByteVec a, const ByteVec& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}


VehicleSyncData VehicleRecord(const CVector& vecAt)
{
    VehicleSyncData record{};
    record.vecPosition = vecAt;
    record.vecSpeed = CVector(0.5f, -1.0f, 0.25f);
    // A unit quaternion: 0.6² + 0.8² = 0.36 + 0.64 = 1.
    record.quatRotation = CQuaternion(0.0f, 0.0f, 0.6f, 0.8f);
    record.dwDamage = 0x00010203u;
    record.fHealth = 900.0f;
    record.fSyncAngleHorizontal = 0.5f;
    record.fSyncAngleVertical = 0.75f;
    record.wSyncWord = 0x0203;
    return record;
}

static const ByteVec kAllSetsApplied = {0xFF, 0xFF, 0xFF, 0xFF};

ByteVec UnoccupiedPayload(u16 wVehicleId, u16 wRespawnCount, const VehicleSyncData& record)
{
    // The respawn count makes this two bytes longer than the 151 a server sends, so
    // DecodeUnoccupied refuses a payload built here.
    return U16Bytes(wVehicleId) + U16Bytes(wRespawnCount) + RecordBytes(record);
}

ByteVec DriverPayload(const DriverSyncData& driver, const VehicleSyncData& vehicle)
{
    return kAllSetsApplied + RecordBytes(driver) + RecordBytes(vehicle);
}

ByteVec OnFootPayload(const CVector& vecAt)
{
    OnFootSyncData onFoot{};
    onFoot.vecPosition = vecAt;
    onFoot.byHealth = 100;
    ByteVec bytes(sizeof(onFoot));
    WriteReversedRecord(bytes.data(), onFoot);
    return kAllSetsApplied + bytes;
}

ByteVec DriverEntryPayload(u16 wVehicleId)
{
    return U16Bytes(wVehicleId) + ByteVec{15, 1, 18};
}

bool DecodeUnoccupied(const NetMessage& message, u16& wVehicleId, VehicleSyncData& record)
{
    // The exact length is checked before any byte is read, and on failure the output arguments
    // keep their old values.
    if (message.nId != 151 || message.payload.size() != 2 + sizeof(VehicleSyncData))
        return false;
    wVehicleId = (u16)(message.payload[0] << 8 | message.payload[1]);
    ReverseBlock(reinterpret_cast<u8*>(&record), message.payload.data() + 2, sizeof(VehicleSyncData));
    return true;
}

bool DecodeDriver(const NetMessage& message, u8& bySlot, DriverSyncData& driver, VehicleSyncData& vehicle)
{
    if (message.nId != 149 || message.payload.size() != 1 + sizeof(DriverSyncData) + sizeof(VehicleSyncData))
        return false;
    bySlot = message.payload[0];
    ReverseBlock(reinterpret_cast<u8*>(&driver), message.payload.data() + 1, sizeof(DriverSyncData));
    ReverseBlock(reinterpret_cast<u8*>(&vehicle), message.payload.data() + 1 + sizeof(DriverSyncData),
                 sizeof(VehicleSyncData));
    return true;
}

bool SameRecord(const VehicleSyncData& a, const VehicleSyncData& b)
{
    // Comparing bits means 0.0 and -0.0 differ, while two NaNs with the same bits are equal.
    return memcmp(&a, &b, sizeof(VehicleSyncData)) == 0;
}

void VehicleSyncE2E::SetUp()
{
    ASSERT_TRUE(m_Server.StartAndWait(VehicleSyncOptions()));
    u32 dwKeyA = 0;
    u32 dwKeyB = 0;
    ASSERT_TRUE(JoinForKey(m_A, m_Server.Port(), "Alpha", dwKeyA));
    ASSERT_TRUE(JoinForKey(m_B, m_Server.Port(), "Bravo", dwKeyB));
    // The low byte of the join key is the client's slot.
    m_bySlotA = (u8)(dwKeyA & 0xFF);
    m_bySlotB = (u8)(dwKeyB & 0xFF);
    ASSERT_TRUE(SpawnWithFirstClass(m_A, kWaitMs));
    ASSERT_TRUE(SpawnWithFirstClass(m_B, kWaitMs));
    ASSERT_TRUE(WaitFor(m_A, 156)); // each streams the other
    ASSERT_TRUE(WaitFor(m_B, 156));
    // Gives late join and spawn messages time to arrive before the clear, so that a test's first
    // Count or WaitFor is not met by one of them.
    PumpBoth(300);
    m_A.ClearMessages();
    m_B.ClearMessages();
}

int CreateVehicleBy(CServerProcess& server, CTestClient& commander, const std::vector<CTestClient*>& clients,
                    const CVector& vecAt)
{
    char szCommand[96];
    // Coordinates reach the plugin rounded to three decimals, which is as fine as kSpawn is
    // written.
    snprintf(szCommand, sizeof(szCommand), "vehicle %.3f %.3f %.3f", vecAt.x, vecAt.y, vecAt.z);
    // Has to be read before the command goes out; a line printed earlier than the count would be
    // taken for an old one, and the wait would time out.
    const int nBefore = server.CountLines("[vsync] vehicle ");
    const std::string strText(szCommand);
    commander.SendMessage(kCommandId, U16Bytes((u16)strText.size()) + ByteVec(strText.begin(), strText.end()));
    if (!PollUntil(kWaitMs, [&] { return server.CountLines("[vsync] vehicle ") > nBefore; }, clients))
        return -1;
    int nSeen = 0;
    for (const std::string& strLine : server.Lines())
    {
        size_t nAt = strLine.find("[vsync] vehicle ");
        // Skips the lines of earlier vehicles: with nBefore at 2, the third matching line is the
        // new one. nSeen goes up just on a match, because && stops at the first false operand.
        if (nAt != std::string::npos && nSeen++ == nBefore)
            return atoi(strLine.c_str() + nAt + strlen("[vsync] vehicle "));
    }
    return -1;
}

bool IsSoundVehicleRelay(const NetMessage& message)
{
    VehicleSyncData record{};
    u16 wId = 0;
    u8 bySlot = 0;
    DriverSyncData driver{};
    if (message.nId == 151 && !DecodeUnoccupied(message, wId, record))
        return false;
    if (message.nId == 149 && !DecodeDriver(message, bySlot, driver, record))
        return false;
    if (message.nId != 149 && message.nId != 151)
        return true;
    // A copy is clamped and compared bit for bit, so a position passes if the clamp leaves it
    // unchanged. The finite checks are still needed: a NaN that the clamp left alone would compare
    // equal.
    CVector vecBoxed = record.vecPosition;
    ClampToWorldBox(vecBoxed);
    return std::isfinite(record.vecPosition.x) && std::isfinite(record.vecPosition.y) &&
           std::isfinite(record.vecPosition.z) && memcmp(&vecBoxed, &record.vecPosition, sizeof(CVector)) == 0;
}

int VehicleSyncE2E::CreateVehicle(const CVector& vecAt)
{
    return CreateVehicleBy(m_Server, m_A, {&m_A, &m_B}, vecAt);
}

std::vector<std::string> VehicleSyncE2E::UpdateLines(int nVehicleId, int nType) const
{
    // The space after each number ends it, so vehicle 1 does not match the lines of vehicle 12.
    const std::string strHead = kUpdatePrefix + std::to_string(nVehicleId) + " " + std::to_string(nType) + " ";
    std::vector<std::string> lines;
    for (const std::string& strLine : m_Server.Lines())
    {
        size_t nAt = strLine.find(strHead);
        if (nAt != std::string::npos)
            lines.push_back(strLine.substr(nAt + strHead.size()));
    }
    return lines;
}

std::string VehicleSyncE2E::WaitForUpdate(int nVehicleId, int nType, size_t nSeen)
{
    if (!PollUntil(kWaitMs, [&] { return UpdateLines(nVehicleId, nType).size() > nSeen; }, {&m_A, &m_B}))
        return "";
    // nSeen doubles as the index of the first new line: 0 returns the first update and 1 the
    // second, however many have come in by now.
    return UpdateLines(nVehicleId, nType)[nSeen];
}

void VehicleSyncE2E::PumpBoth(int nMs)
{
    PumpAll({&m_A, &m_B}, nMs);
}

bool VehicleSyncE2E::WaitFor(CTestClient& client, i32 nId)
{
    // Counts messages kept since the last ClearMessages, so one that arrived earlier satisfies the
    // wait at once. Clear first when a fresh one is meant.
    return PollUntil(kWaitMs, [&] { return client.Count(nId) > 0; }, {&m_A, &m_B});
}
} // namespace vehicle_sync_e2e
