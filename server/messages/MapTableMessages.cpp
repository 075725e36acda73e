/*
 * Builds the messages for hidden objects, key binds, markers and radio streams. Each writer limits
 * its count or text before writing the count or length byte, then writes exactly that many items,
 * so the two always agree.
 */
#include "messages/MapTableMessages.h"

#include "messages/BlockFields.h"

#include <cstring>

namespace
{
constexpr u8 KEY_BINDS_CLEARED = 255;
static_assert(KEY_BIND_RECORDS_MAX < KEY_BINDS_CLEARED, "a real count must never read as the clear form");

/// A u8 length and the first bytes of the text, at most nCap; a null text is empty.
void WriteCappedText(CMessageWriter& msg, const char* szText, u32 nCap)
{
    // The cap also bounds the scan, so a text of nCap or more characters needs no terminator
    // within reach. Both caps in use fit a u8, so the cast loses nothing.
    u32 nLength = szText ? (u32)strnlen(szText, nCap) : 0;
    msg.Stream().Write((u8)nLength);
    msg.WriteBytes(szText, nLength);
}
} // namespace

void SendHiddenMapObjectsMessage(u8 byAction, const u64* pKeys, u32 nCount, const MessageRecipient& to)
{
    if (!pKeys || nCount == 0)
        return;
    // Capped before the count byte is written: 12 keys send a count of 10 and the first ten keys.
    if (nCount > HIDDEN_MAP_OBJECTS_PER_MESSAGE)
        nCount = HIDDEN_MAP_OBJECTS_PER_MESSAGE;
    CMessageWriter msg(ServerMsg::ID_HIDDEN_MAP_OBJECTS);
    msg.Stream().Write(byAction);
    msg.Stream().Write((u8)nCount);
    for (u32 i = 0; i < nCount; ++i)
        msg.Stream().Write(pKeys[i]);
    SendToRecipient(msg, to);
}

void SendKeyBindsMessage(const KeyBindRecord* pRecords, u32 nCount, const MessageRecipient& to)
{
    // A null table still sends a message, with count 0, whereas the hidden objects writer sends
    // nothing for null.
    if (!pRecords)
        nCount = 0;
    if (nCount > KEY_BIND_RECORDS_MAX)
        nCount = KEY_BIND_RECORDS_MAX;
    CMessageWriter msg(ServerMsg::ID_KEY_BINDS);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write((u8)nCount);
    for (u32 i = 0; i < nCount; ++i)
    {
        const KeyBindRecord& record = pRecords[i];
        stream.Write(record.byBindId);
        stream.Write((u8)(record.bCanRelease != 0 ? 1 : 0));
        // The cast keeps the low byte: 0x141 goes out as 0x41, and -1 as 255.
        stream.Write((u8)record.nKey1);
        stream.Write((u8)record.nKey2);
        stream.Write((u8)record.nKey3);
    }
    SendToRecipient(msg, to);
}

void SendKeyBindsClearedMessage(const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_KEY_BINDS);
    // Stands where the table form has its count. Since that count stops at 50, the first byte
    // alone tells the two forms apart.
    msg.Stream().Write(KEY_BINDS_CLEARED);
    SendToRecipient(msg, to);
}

void SendMarkerShownMessage(const MarkerShownInfo& marker, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_MARKER_CREATE);
    RakNet::BitStream& stream = msg.Stream();
    stream.Write(marker.byIndex);
    // Goes through msg, not stream, but appends to the same message, so the position lands between
    // index and scale.
    WriteVector(msg, marker.vecPosition);
    stream.Write((u8)marker.nScale);
    stream.Write(marker.dwColour);
    stream.Write((u8)marker.nSprite);
    SendToRecipient(msg, to);
}

void SendMarkerRemovedMessage(u8 byIndex, const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_MARKER_REMOVE);
    msg.Stream().Write(byIndex);
    SendToRecipient(msg, to);
}

void SendRadioStreamMessage(u8 byStreamId, const char* szUrl, const char* szName, bool bListed,
                            const MessageRecipient& to)
{
    CMessageWriter msg(ServerMsg::ID_RADIO_STREAM);
    msg.Stream().Write(byStreamId);
    // A URL of 300 characters is sent as length 255 and its first 255 bytes; a null one is the
    // length byte 0 alone.
    WriteCappedText(msg, szUrl, RADIO_STREAM_URL_SENT_MAX);
    WriteCappedText(msg, szName, RADIO_STREAM_NAME_MAX);
    msg.Stream().Write(bListed);
    SendToRecipient(msg, to);
}
