// A client message as the network layer parses it: the id (plain, paged or behind a time stamp),
// from the bytes and from a packet holding them, then the payload read field by field with the
// bounded reader, in an order the payload's first bytes choose. Checks that both parses agree, that
// the payload stays inside the input, that a read of more bytes than are left (counts up to 32 bits)
// fails without touching its buffer, and that a failed read changes nothing and stays failed.
#include "network/MessageReader.h"
#include "network/Network.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int MAX_READS = 64;

// One read of the kind the selector names; false when it failed.
bool ReadOne(CMessageReader& reader, u8 bySelector)
{
    switch (bySelector % 8)
    {
    case 0: { u8 by = 0xEE; return reader.ReadU8(by, "u8") || (by == 0xEE); }
    case 1: { u16 w = 0xEEEE; return reader.ReadU16(w, "u16") || (w == 0xEEEE); }
    case 2: { u32 dw = 0xEEEEEEEE; return reader.ReadU32(dw, "u32") || (dw == 0xEEEEEEEE); }
    case 3: { i32 n = -7; return reader.ReadI32(n, "i32") || (n == -7); }
    case 4: { f32 f = 1.5f; return reader.ReadF32(f, "f32") || (f == 1.5f); }
    case 5: { bool b = true; return reader.ReadBit(b, "bit") || b; }
    case 6:
    {
        // A count as wide as a handler may take from the wire; past the bytes left it must fail
        // without writing, so a buffer of one byte is enough to catch a read that goes on.
        u32 dwCount = 0;
        if (!reader.ReadU32(dwCount, "count"))
            return true;
        u32 nLeft = reader.BytesLeft();
        std::vector<u8> bytes(dwCount <= nLeft ? dwCount : 1, 0xEE);
        bool bRead = reader.ReadBytes(bytes.data(), dwCount, "bytes");
        if (bRead != (dwCount <= nLeft))
            return false;
        return bRead || bytes[0] == 0xEE;
    }
    default:
    {
        // A length-prefixed text as the handlers read them: a u8 length, then the bytes.
        u8 byLength = 0;
        if (!reader.ReadU8(byLength, "length"))
            return true;
        std::vector<u8> text(byLength, 0xEE);
        if (reader.ReadBytes(text.data(), byLength, "text"))
            return true;
        for (u8 by : text)
            if (by != 0xEE)
                return false;
        return true;
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::vector<u8> bytes(pData, pData + nSize); // exactly sized, so a read past it is caught
    i32 nId = -1;
    const u8* pPayload = nullptr;
    u32 nLength = 0;
    if (!CNetwork::ParseMessageId(bytes.data(), (u32)bytes.size(), &nId, &pPayload, &nLength))
        return 0;
    if (pPayload < bytes.data() || pPayload + nLength != bytes.data() + bytes.size() || nId < 0 || nId > 3071)
        __builtin_trap();
    RakNet::Packet packet{};
    packet.data = bytes.data();
    packet.length = (u32)bytes.size();
    i32 nPacketId = -1;
    const u8* pPacketPayload = nullptr;
    u32 nPacketLength = 0;
    if (!CNetwork::ParseMessageId(&packet, &nPacketId, &pPacketPayload, &nPacketLength) || nPacketId != nId ||
        pPacketPayload != pPayload || nPacketLength != nLength)
        __builtin_trap();

    CMessageReader reader(pPayload, nLength);
    for (int i = 0; i < MAX_READS && !reader.Failed(); ++i)
    {
        u8 bySelector = nLength ? pPayload[i % nLength] : 0;
        if (!ReadOne(reader, bySelector) || reader.BytesLeft() > nLength)
            __builtin_trap();
    }
    if (reader.Failed())
    {
        u32 dw = 0x12345678;
        if (reader.ReadU32(dw, "after") || dw != 0x12345678 || !reader.Failed())
            __builtin_trap();
    }
    return 0;
}
