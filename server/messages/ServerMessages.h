// The server's own messages to clients, one writer per wire layout. Each writer sends to one slot,
// or with SEND_TO_ALL to every connection; the send mode of every id comes from the catalogue.
// Numbers wider than a byte are big-endian on the wire.
#pragma once

#include "network/MessageCatalogue.h"
#include "platform/Types.h"

/// The slot argument that sends to every connection.
constexpr i32 SEND_TO_ALL = -1;

/// Colour of the server's own chat-style notices.
constexpr u32 SERVER_NOTICE_COLOUR = 0xB0B0B0FF;

/// A record sent as its bytes reversed as one block: 170, 171 and 172.
void SendBlockMessage(ServerMsg eId, const void* pRecord, u32 nSize, i32 nSlot);

template <typename T>
void SendRecordMessage(ServerMsg eId, const T& record, i32 nSlot)
{
    SendBlockMessage(eId, &record, (u32)sizeof(T), nSlot);
}

/// One u32: 173.
void SendU32Message(ServerMsg eId, u32 dwValue, i32 nSlot);

/// A u8 length and the text's bytes, cut to 255: 174.
void SendShortTextMessage(ServerMsg eId, const char* szText, i32 nSlot);

/// Longest text of 203 and 204: the longest a plugin can format.
constexpr u32 MAX_MESSAGE_TEXT_LENGTH = 8191;

/// A u32 value, a u32 length and the text's bytes, cut to MAX_MESSAGE_TEXT_LENGTH: 203 (colour)
/// and 204 (type).
void SendValueTextMessage(ServerMsg eId, u32 dwValue, const char* szText, i32 nSlot);

/// Largest block of message 207, as large as the client data a client may send (188).
constexpr u32 MAX_SERVER_DATA_SIZE = 4095;

/// A u32 size and that many bytes: 207. A block over MAX_SERVER_DATA_SIZE sends nothing and
/// gives false.
bool SendDataMessage(ServerMsg eId, const void* pData, u32 nSize, i32 nSlot);

/// Message 201.
struct ExplosionMessage
{
    u8 byType;
    f32 fX; // a world position, or an offset from the vehicle when wVehicleId is not 0
    f32 fY;
    f32 fZ;
    i32 nResponsibleKey; // the key of the responsible player, -1 for none
    u8 byFlag;
    u16 wVehicleId;
};
void SendExplosionMessage(const ExplosionMessage& explosion, i32 nSlot);

/// Message 202: u16 sound, then x, y, z.
void SendSoundMessage(u16 wSound, f32 fX, f32 fY, f32 fZ, i32 nSlot);

// Notice texts.

/// The suffix of a disconnect notice by DisconnectReason: " (timeout)", "", " (kicked)", " (crashed)",
/// " (probable cheating)"; empty for any other reason.
const char* GetDisconnectSuffix(u8 byReason);

/// One player as a death notice names it.
struct DeathNoticePlayer
{
    u32 dwColour;
    const char* szName;
};

/// The death notice into the buffer (cut to fit, always terminated). pKiller null: the death without
/// a killer, worded by the reason.
void FormatDeathNotice(char* szBuffer, u32 nSize, const DeathNoticePlayer& victim, const DeathNoticePlayer* pKiller,
                       i32 nReason, i32 nBodyPart);
