// What the vehicle sync tests against the real server share: the server with the vehicle sync test
// plugin, two joined and spawned clients that stream each other, the vehicle messages clients send
// and the ones they receive back.
#pragma once

#include "harness/ServerProcess.h"
#include "math/Vector.h"
#include "math/WireBlock.h"
#include "messages/SyncRecords.h"
#include "netclient/TestClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vehicle_sync_e2e
{
typedef std::vector<u8> ByteVec;

/// Generous for the sanitizer build on a loaded machine: an election waits for a vehicle cycle.
constexpr int kWaitMs = 8000;
/// How long a client listens for a message that must not come.
constexpr int kQuietMs = 700;
/// Where the default class spawns.
const CVector kSpawn(-657.786f, 762.576f, 11.601f);

/// The server options that load the vehicle sync test plugin.
ServerOptions VehicleSyncOptions();

ByteVec U16Bytes(u16 w);
ByteVec operator+(ByteVec a, const ByteVec& b);
/// The record as one reversed block.
template <typename T>
ByteVec RecordBytes(const T& record)
{
    ByteVec bytes(sizeof(T));
    WriteReversedRecord(bytes.data(), record);
    return bytes;
}

/// A record at the position, its other fields set apart from the server's defaults.
VehicleSyncData VehicleRecord(const CVector& vecAt);
/// 151 as a client sends it.
ByteVec UnoccupiedPayload(u16 wVehicleId, u16 wRespawnCount, const VehicleSyncData& record);
/// 149 and 147 as a client sends them, every server set applied.
ByteVec DriverPayload(const DriverSyncData& driver, const VehicleSyncData& vehicle);
ByteVec OnFootPayload(const CVector& vecAt);
/// 170: the vehicle, codes 15 and 1, the driver's seat.
ByteVec DriverEntryPayload(u16 wVehicleId);

/// A server's 151: the id and the record; false for another id or length.
bool DecodeUnoccupied(const NetMessage& message, u16& wVehicleId, VehicleSyncData& record);
/// A server's 149: slot, driver record, vehicle record.
bool DecodeDriver(const NetMessage& message, u8& bySlot, DriverSyncData& driver, VehicleSyncData& vehicle);
/// The fields of two records differ nowhere (floats compared bit for bit).
bool SameRecord(const VehicleSyncData& a, const VehicleSyncData& b);

/// The commander has the plugin create a vehicle there, the clients pumped while it waits; its id,
/// or -1.
int CreateVehicleBy(CServerProcess& server, CTestClient& commander, const std::vector<CTestClient*>& clients,
                    const CVector& vecAt);
/// A server's 149 or 151 holds a finite position inside the world box; other messages are sound.
bool IsSoundVehicleRelay(const NetMessage& message);

class VehicleSyncE2E : public ::testing::Test
{
protected:
    /// The server; A and B joined and spawned at the spawn point, each streaming the other.
    void SetUp() override;
    /// A has the plugin create a vehicle there; its id, or -1.
    int CreateVehicle(const CVector& vecAt);
    /// The plugin's update lines of the vehicle and type so far, from "source" on.
    std::vector<std::string> UpdateLines(int nVehicleId, int nType) const;
    /// Waits for an update line of the vehicle and type beyond the first nSeen; empty on time-out.
    std::string WaitForUpdate(int nVehicleId, int nType, size_t nSeen);
    /// Pumps both clients for the time.
    void PumpBoth(int nMs);
    bool WaitFor(CTestClient& client, i32 nId);

    CServerProcess m_Server;
    CTestClient m_A;
    CTestClient m_B;
    u8 m_bySlotA = 0;
    u8 m_bySlotB = 0;
};
} // namespace vehicle_sync_e2e
