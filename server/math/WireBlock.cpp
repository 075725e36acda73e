/*
 * Reverses byte blocks and converts scalars to and from big-endian bytes. Callers supply buffers
 * large enough for the value; no length is checked.
 */
#include "WireBlock.h"

#include <algorithm>

void ReverseBlock(u8* pDst, const u8* pSrc, u32 nSize)
{
    std::reverse_copy(pSrc, pSrc + nSize, pDst);
}

void ReverseBlockInPlace(u8* pData, u32 nSize)
{
    std::reverse(pData, pData + nSize);
}

void WriteBigEndianU16(u8* pOut, u16 nValue)
{
    pOut[0] = static_cast<u8>(nValue >> 8);
    pOut[1] = static_cast<u8>(nValue);
}

void WriteBigEndianU32(u8* pOut, u32 nValue)
{
    pOut[0] = static_cast<u8>(nValue >> 24);
    pOut[1] = static_cast<u8>(nValue >> 16);
    pOut[2] = static_cast<u8>(nValue >> 8);
    pOut[3] = static_cast<u8>(nValue);
}

void WriteBigEndianF32(u8* pOut, f32 fValue)
{
    u32 nBits;
    // Copies the bit pattern, so the float's exact bits survive the trip, NaN payloads included.
    memcpy(&nBits, &fValue, sizeof(nBits));
    WriteBigEndianU32(pOut, nBits);
}

u16 ReadBigEndianU16(const u8* pIn)
{
    return static_cast<u16>((pIn[0] << 8) | pIn[1]);
}

u32 ReadBigEndianU32(const u8* pIn)
{
    // Each byte is widened to u32 before shifting, so a top byte of 0x80 or more never shifts into
    // the sign bit of an int.
    return (static_cast<u32>(pIn[0]) << 24) | (static_cast<u32>(pIn[1]) << 16) |
           (static_cast<u32>(pIn[2]) << 8) | static_cast<u32>(pIn[3]);
}

f32 ReadBigEndianF32(const u8* pIn)
{
    u32 nBits = ReadBigEndianU32(pIn);
    f32 fValue;
    memcpy(&fValue, &nBits, sizeof(fValue));
    return fValue;
}
