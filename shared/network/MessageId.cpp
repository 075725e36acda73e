// The id scheme: ids below 256 are one byte; from 256 on a page byte (id >> 8) + 133 comes first,
// so single-byte values 134 to 144 never name a message.
#include "network/Network.h"

#include "MessageIdentifiers.h"

namespace
{
constexpr i32 PAGE_BYTE_BASE = 133;
constexpr u8 FIRST_PAGE_BYTE = 134;
constexpr u8 LAST_PAGE_BYTE = 144;
constexpr i32 LAST_ENCODABLE_ID = (LAST_PAGE_BYTE - PAGE_BYTE_BASE) * 256 + 255; // 3071
constexpr u32 TIMESTAMP_HEADER_BYTES = 1 + 4; // the marker and a 32-bit time stamp
} // namespace

// Id 257 becomes (256 + 34048) | 1 = 0x8601, sent as the bytes 134 and 1.
u32 CNetwork::EncodeMessageId(i32 nId)
{
    if (nId < 256)
        return (u32)nId;
    return (u32)(((nId & ~255) + (PAGE_BYTE_BASE << 8)) | (nId & 255));
}

bool CNetwork::WriteMessageIdAlways(RakNet::BitStream* pStream, i32 nId)
{
    // Id 3072 would get page byte 145, which the parser takes for a single-byte id.
    if (!pStream || nId < 0 || nId > LAST_ENCODABLE_ID)
        return false;
    u32 dwWire = EncodeMessageId(nId);
    if (nId < 256)
    {
        pStream->Write((u8)dwWire);
        return true;
    }
    pStream->Write((u8)(dwWire >> 8));
    pStream->Write((u8)(dwWire & 255));
    return true;
}

void CNetwork::WriteMessageId(RakNet::BitStream* pStream, i32 nId)
{
    if (g_pNetwork)
        WriteMessageIdAlways(pStream, nId);
}

// The outputs are set only on success. The data pointer points into the packet and must not
// outlive it; the length may be 0.
bool CNetwork::ParseMessageId(const u8* pBytes, u32 nBytes, i32* pnId, const u8** ppData, u32* pnLength)
{
    if (!pBytes || nBytes == 0)
        return false;
    // Counts the bytes used so far, so the id's first byte is at nOffset - 1: index 0, or 5 behind
    // a time stamp.
    u32 nOffset = 1;
    if (pBytes[0] == ID_TIMESTAMP)
    {
        if (nBytes < TIMESTAMP_HEADER_BYTES + 1)
            return false;
        nOffset = TIMESTAMP_HEADER_BYTES + 1;
    }
    u8 byFirst = pBytes[nOffset - 1];
    i32 nId = byFirst;
    if (byFirst >= FIRST_PAGE_BYTE && byFirst <= LAST_PAGE_BYTE)
    {
        // A page byte that ends the packet has no low byte to read, so the message is refused.
        if (nBytes <= nOffset)
            return false;
        // The reverse of EncodeMessageId: bytes 134 and 1 give 1 * 256 + 1 = 257.
        nId = (byFirst - PAGE_BYTE_BASE) * 256 + pBytes[nOffset];
        ++nOffset;
    }
    *pnId = nId;
    *ppData = pBytes + nOffset;
    *pnLength = nBytes - nOffset;
    return true;
}

bool CNetwork::ParseMessageId(const RakNet::Packet* pPacket, i32* pnId, const u8** ppData, u32* pnLength)
{
    if (!pPacket)
        return false;
    return ParseMessageId(pPacket->data, pPacket->length, pnId, ppData, pnLength);
}
