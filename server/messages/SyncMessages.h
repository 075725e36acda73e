// The sync records on the wire and the sync messages the server sends: 147 to 150, relayed from a
// player's record, and the far players (198). Each record travels as one block with its bytes
// reversed; these functions are the only way the server writes or reads them.
#pragma once

#include "messages/Recipient.h"
#include "messages/SyncRecords.h"
#include "platform/Types.h"

class CMessageReader;
class CMessageWriter;

// Readers: false when the message holds too few bytes for the record (the record is then untouched).
bool ReadOnFootSyncData(CMessageReader& reader, OnFootSyncData& record);
bool ReadAimSyncData(CMessageReader& reader, AimSyncData& record);
bool ReadDriverSyncData(CMessageReader& reader, DriverSyncData& record);
bool ReadPassengerSyncData(CMessageReader& reader, PassengerSyncData& record);
bool ReadVehicleSyncData(CMessageReader& reader, VehicleSyncData& record);

// Writers: the record appended as one reversed block.
void WriteOnFootSyncData(CMessageWriter& msg, const OnFootSyncData& record);
void WriteAimSyncData(CMessageWriter& msg, const AimSyncData& record);
void WriteDriverSyncData(CMessageWriter& msg, const DriverSyncData& record);
void WritePassengerSyncData(CMessageWriter& msg, const PassengerSyncData& record);
void WriteVehicleSyncData(CMessageWriter& msg, const VehicleSyncData& record);
void WriteFarPlayerRecord(CMessageWriter& msg, const FarPlayerRecord& record);

/// A far player's record: its slot and each coordinate times ten, truncated, cut to 16 bits (a height
/// beyond +-3276.7 wraps).
FarPlayerRecord MakeFarPlayerRecord(u8 bySlot, const CVector& vecPosition);

/// Most records one 198 carries: its count is one byte.
constexpr u32 FAR_PLAYERS_MAX_RECORDS = 255;

/// 198: the count, then the records in the order given (at most 255 are written).
void SendFarPlayersMessage(const FarPlayerRecord* pRecords, u32 nCount, const MessageRecipient& to);

/// The longest relayed sync message: id, slot, driver and vehicle records.
constexpr u32 RELAYED_SYNC_MAX_SIZE = 1 + 1 + sizeof(DriverSyncData) + sizeof(VehicleSyncData);

/// One relayed sync message (147 to 150), written once and then sent as the same bytes to any
/// number of receivers. Empty until one of the Set functions wrote it.
class CRelayedSyncMessage
{
public:
    /// 147: slot, on-foot record.
    void SetOnFoot(u8 bySlot, const OnFootSyncData& onFoot);
    /// 148: slot, on-foot record, aim record.
    void SetAim(u8 bySlot, const OnFootSyncData& onFoot, const AimSyncData& aim);
    /// 149: slot, driver record, vehicle record.
    void SetDriver(u8 bySlot, const DriverSyncData& driver, const VehicleSyncData& vehicle);
    /// 150: slot, passenger record.
    void SetPassenger(u8 bySlot, const PassengerSyncData& passenger);
    void Clear() { m_nLength = 0; }

    bool IsEmpty() const { return m_nLength == 0; }
    /// The message's bytes, the id first.
    const u8* GetData() const { return m_abData; }
    u32 GetLength() const { return m_nLength; }

    /// The same bytes to the slot, in the id's send mode from the catalogue (high priority,
    /// unreliable, channel 0). Nothing while empty.
    void SendTo(i32 nSlot);

private:
    void Keep(CMessageWriter& msg);

    i32 m_nId = 0;
    u32 m_nLength = 0;
    u8 m_abData[RELAYED_SYNC_MAX_SIZE];
};
