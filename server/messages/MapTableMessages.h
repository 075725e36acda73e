// The world tables family: hidden map objects (221), key binds (223), map markers (225, 226) and
// radio streams (227). Plain values in; every count and length is capped here, so what a caller
// passes can never make a message disagree with its own count or length bytes.
#pragma once

#include "math/Vector.h"
#include "messages/Recipient.h"
#include "platform/Types.h"

/// At most this many keys ride in one 221.
constexpr u32 HIDDEN_MAP_OBJECTS_PER_MESSAGE = 10;
/// The longest URL and name a 227 carries; longer texts are cut.
constexpr u32 RADIO_STREAM_URL_SENT_MAX = 255;
constexpr u32 RADIO_STREAM_NAME_MAX = 23;
/// At most this many records ride in one 223 (the whole table); the count 255 means "all removed".
constexpr u32 KEY_BIND_RECORDS_MAX = 50;

enum HiddenMapObjectAction : u8
{
    HIDDEN_MAP_OBJECT_HIDE = 0,
    HIDDEN_MAP_OBJECT_SHOW = 1,
};

/// 221: the action, the count and each key as a big-endian u64. Keys past the tenth are not sent;
/// nothing is sent for no keys.
void SendHiddenMapObjectsMessage(u8 byAction, const u64* pKeys, u32 nCount, const MessageRecipient& to);

/// One record of the key-bind table as it goes out.
struct KeyBindRecord
{
    u8 byBindId;
    u8 bCanRelease; // any non-zero value is sent as 1
    i32 nKey1;      // only the low byte of each key is sent
    i32 nKey2;
    i32 nKey3;
};

/// 223 in its table form: the count, then five bytes per record. Records past the fiftieth are not sent.
void SendKeyBindsMessage(const KeyBindRecord* pRecords, u32 nCount, const MessageRecipient& to);
/// 223 in its clear form: the single byte 255.
void SendKeyBindsClearedMessage(const MessageRecipient& to);

/// One marker as message 225 shows it.
struct MarkerShownInfo
{
    u8 byIndex;
    CVector vecPosition;
    i32 nScale;  // only the low byte is sent
    u32 dwColour;
    i32 nSprite; // only the low byte is sent
};

/// 225: index, position (reversed block), scale, colour, sprite.
void SendMarkerShownMessage(const MarkerShownInfo& marker, const MessageRecipient& to);
/// 226: index.
void SendMarkerRemovedMessage(u8 byIndex, const MessageRecipient& to);

/// 227: the stream id, the URL cut to 255, the name cut to 23, the listed bit. A null URL and name
/// with bListed false is the form of a removed stream.
void SendRadioStreamMessage(u8 byStreamId, const char* szUrl, const char* szName, bool bListed,
                            const MessageRecipient& to);
