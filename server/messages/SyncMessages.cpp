/*
 * Turns sync records into reversed wire blocks and back, and builds the sync messages around them.
 * One template reads and one writes every record type, so the named functions only fix the type
 * and the field name. A relayed message is built in a temporary writer by a Set function, copied
 * out by Keep and then sent by SendTo once per receiver without being written again. A Set
 * function must therefore come before SendTo, which does nothing on an empty message.
 */
#include "messages/SyncMessages.h"

#include "math/FloatConvert.h"
#include "math/WireBlock.h"
#include "network/MessageReader.h"
#include "network/MessageWriter.h"
#include "network/Network.h"

#include <cstring>

namespace
{
// Reads into a local block first, so a short message fails before the record is touched. T must be
// a packed plain record, because its bytes are overwritten directly.
template <typename T>
bool ReadRecordBlock(CMessageReader& reader, T& record, const char* szField)
{
    u8 abBlock[sizeof(T)];
    if (!reader.ReadBytes(abBlock, sizeof(T), szField))
        return false;
    ReverseBlock(reinterpret_cast<u8*>(&record), abBlock, sizeof(T));
    return true;
}

// Reversing the whole block also reverses the field order: a far player's 7 bytes start with the
// high byte of nZ and end with the slot.
template <typename T>
void WriteRecordBlock(CMessageWriter& msg, const T& record)
{
    u8 abBlock[sizeof(T)];
    WriteReversedRecord(abBlock, record);
    msg.WriteBytes(abBlock, sizeof(T));
}

// The low 16 bits of the truncated tenths, as the record's signed field holds them.
i16 ToTenths(f32 fValue)
{
    // 123.45 gives 1234; 4000.0 gives 40000, which the signed field holds as -25536. The unsigned
    // steps make the cut keep just the low 16 bits.
    return static_cast<i16>(static_cast<u16>(static_cast<u32>(TruncateToI32(fValue * 10.0f))));
}
} // namespace

bool ReadOnFootSyncData(CMessageReader& reader, OnFootSyncData& record)
{
    return ReadRecordBlock(reader, record, "on-foot record");
}

bool ReadAimSyncData(CMessageReader& reader, AimSyncData& record)
{
    return ReadRecordBlock(reader, record, "aim record");
}

bool ReadDriverSyncData(CMessageReader& reader, DriverSyncData& record)
{
    return ReadRecordBlock(reader, record, "driver record");
}

bool ReadPassengerSyncData(CMessageReader& reader, PassengerSyncData& record)
{
    return ReadRecordBlock(reader, record, "passenger record");
}

bool ReadVehicleSyncData(CMessageReader& reader, VehicleSyncData& record)
{
    return ReadRecordBlock(reader, record, "vehicle record");
}

void WriteOnFootSyncData(CMessageWriter& msg, const OnFootSyncData& record) { WriteRecordBlock(msg, record); }
void WriteAimSyncData(CMessageWriter& msg, const AimSyncData& record) { WriteRecordBlock(msg, record); }
void WriteDriverSyncData(CMessageWriter& msg, const DriverSyncData& record) { WriteRecordBlock(msg, record); }
void WritePassengerSyncData(CMessageWriter& msg, const PassengerSyncData& record) { WriteRecordBlock(msg, record); }
void WriteVehicleSyncData(CMessageWriter& msg, const VehicleSyncData& record) { WriteRecordBlock(msg, record); }
void WriteFarPlayerRecord(CMessageWriter& msg, const FarPlayerRecord& record) { WriteRecordBlock(msg, record); }

FarPlayerRecord MakeFarPlayerRecord(u8 bySlot, const CVector& vecPosition)
{
    FarPlayerRecord record;
    record.bySlot = bySlot;
    record.nX = ToTenths(vecPosition.x);
    record.nY = ToTenths(vecPosition.y);
    record.nZ = ToTenths(vecPosition.z);
    return record;
}

void SendFarPlayersMessage(const FarPlayerRecord* pRecords, u32 nCount, const MessageRecipient& to)
{
    // Null records still send a message, with a count of zero.
    if (!pRecords)
        nCount = 0;
    // The cap must come before the cast to a byte: 256 would be written as a count of 0 with 256
    // records behind it.
    if (nCount > FAR_PLAYERS_MAX_RECORDS)
        nCount = FAR_PLAYERS_MAX_RECORDS;
    CMessageWriter msg(ServerMsg::ID_FAR_PLAYERS);
    msg.Stream().Write((u8)nCount);
    for (u32 i = 0; i < nCount; ++i)
        WriteFarPlayerRecord(msg, pRecords[i]);
    SendToRecipient(msg, to);
}

void CRelayedSyncMessage::SetOnFoot(u8 bySlot, const OnFootSyncData& onFoot)
{
    CMessageWriter msg(ServerMsg::ID_ONFOOT_SYNC);
    msg.Stream().Write(bySlot);
    WriteOnFootSyncData(msg, onFoot);
    Keep(msg);
}

void CRelayedSyncMessage::SetAim(u8 bySlot, const OnFootSyncData& onFoot, const AimSyncData& aim)
{
    CMessageWriter msg(ServerMsg::ID_AIM_SYNC);
    msg.Stream().Write(bySlot);
    WriteOnFootSyncData(msg, onFoot);
    WriteAimSyncData(msg, aim);
    Keep(msg);
}

void CRelayedSyncMessage::SetDriver(u8 bySlot, const DriverSyncData& driver, const VehicleSyncData& vehicle)
{
    CMessageWriter msg(ServerMsg::ID_DRIVER_SYNC);
    msg.Stream().Write(bySlot);
    WriteDriverSyncData(msg, driver);
    WriteVehicleSyncData(msg, vehicle);
    Keep(msg);
}

void CRelayedSyncMessage::SetPassenger(u8 bySlot, const PassengerSyncData& passenger)
{
    CMessageWriter msg(ServerMsg::ID_PASSENGER_SYNC);
    msg.Stream().Write(bySlot);
    WritePassengerSyncData(msg, passenger);
    Keep(msg);
}

// Replaces whatever message was held with a copy of the writer's bytes, since the writer dies with
// the Set function that made it.
void CRelayedSyncMessage::Keep(CMessageWriter& msg)
{
    // Kept beside the bytes because SendTo looks up the send mode by id.
    m_nId = static_cast<i32>(msg.GetId());
    u32 nLength = msg.Stream().GetNumberOfBytesUsed();
    // A message too long for the buffer leaves the object empty rather than cut. The driver
    // message fills it exactly, at 1 + 1 + 9 + 59 = 70 bytes; the aim message takes 66.
    m_nLength = nLength <= sizeof(m_abData) ? nLength : 0;
    if (m_nLength != 0)
        memcpy(m_abData, msg.Stream().GetData(), m_nLength);
}

// The stream only borrows the bytes: nothing is copied until the library queues the send.
void CRelayedSyncMessage::SendTo(i32 nSlot)
{
    // A negative slot must stop here, as -1 would reach every connection.
    if (m_nLength == 0 || nSlot < 0 || !g_pNetwork)
        return;
    SendMode mode = GetSendMode(static_cast<ServerMsg>(m_nId));
    RakNet::BitStream stream(m_abData, m_nLength, false);
    g_pNetwork->Send(nSlot, &stream, mode.ePriority, mode.eReliability, mode.byChannel);
}
