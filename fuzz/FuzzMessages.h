// Shared by the targets that feed client messages to the handler table: the input's message framing
// and the awkward floats planted into a payload.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

/// The frame tick the message targets steer: each input starts it anew, a float byte moves it on.
inline u32& FuzzTickNow()
{
    static u32 s_dwTick = 0;
    return s_dwTick;
}

/// The server's tick source while a message target runs.
inline u32 FuzzTick()
{
    return FuzzTickNow();
}

/// Bits 0 to 6 of a float byte move the tick on by that many times 100 ms.
inline void AdvanceFuzzTick(u8 byFloats)
{
    FuzzTickNow() += (u32)(byFloats & 0x7F) * 100;
}

/// Bit 7 of a float byte plants one of these (bits 0 to 2) at every fourth payload offset from
/// offset (byte >> 3) & 3 onwards, big-endian, so each float field of each record gets them.
inline void PlantAwkwardFloats(std::vector<u8>& payload, u8 byFloats)
{
    static const f32 s_afAwkward[] = {
        std::numeric_limits<f32>::quiet_NaN(),  -std::numeric_limits<f32>::quiet_NaN(),
        std::numeric_limits<f32>::infinity(),   -std::numeric_limits<f32>::infinity(),
        std::numeric_limits<f32>::max(),        -std::numeric_limits<f32>::max(),
        std::numeric_limits<f32>::denorm_min(), 1e30f,
    };
    if (!(byFloats & 0x80))
        return;
    u32 dwBits;
    memcpy(&dwBits, &s_afAwkward[byFloats & 7], sizeof(dwBits));
    for (size_t i = (byFloats >> 3) & 3; i + 4 <= payload.size(); i += 4)
    {
        payload[i] = (u8)(dwBits >> 24);
        payload[i + 1] = (u8)(dwBits >> 16);
        payload[i + 2] = (u8)(dwBits >> 8);
        payload[i + 3] = (u8)dwBits;
    }
}

/// The messages of an input: an id byte (its value modulo the count picks one of the ids), a length
/// byte, a float byte and that many payload bytes (a length past the end takes what is left). Each
/// reaches fnMessage(id, payload, float byte) with its awkward floats planted, in an exactly sized
/// buffer.
template <size_t N, class Fn>
void ForEachFuzzMessage(const u8* pData, size_t nSize, const i32 (&anIds)[N], Fn&& fnMessage)
{
    while (nSize >= 3)
    {
        i32 nId = anIds[pData[0] % N];
        u8 byFloats = pData[2];
        size_t nLength = pData[1] < nSize - 3 ? pData[1] : nSize - 3;
        pData += 3;
        nSize -= 3;
        std::vector<u8> payload(pData, pData + nLength);
        PlantAwkwardFloats(payload, byFloats);
        fnMessage(nId, payload, byFloats);
        pData += nLength;
        nSize -= nLength;
    }
}
