// Byte layouts the world's messages use: big-endian scalars and records reversed as one block.
// Pure byte work; the network layer copies these bytes into its streams.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "platform/Types.h"

#include <cstring>
#include <type_traits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "reversed blocks assume a little-endian host");

constexpr u32 WIRE_VECTOR_SIZE = 12;
constexpr u32 WIRE_QUATERNION_SIZE = 16;

/// Copies nSize bytes from pSrc to pDst in reverse order. The two must not overlap.
void ReverseBlock(u8* pDst, const u8* pSrc, u32 nSize);
/// Reverses nSize bytes where they stand.
void ReverseBlockInPlace(u8* pData, u32 nSize);

/// A trivially copyable record written as its bytes reversed as one block (sizeof(T) bytes).
template <typename T>
void WriteReversedRecord(u8* pOut, const T& record)
{
    static_assert(std::is_trivially_copyable<T>::value, "only plain records go on the wire");
    ReverseBlock(pOut, reinterpret_cast<const u8*>(&record), sizeof(T));
}

/// The record read back from sizeof(T) reversed bytes.
template <typename T>
T ReadReversedRecord(const u8* pIn)
{
    static_assert(std::is_trivially_copyable<T>::value, "only plain records go on the wire");
    T record;
    ReverseBlock(reinterpret_cast<u8*>(&record), pIn, sizeof(T));
    return record;
}

/// A vector on the wire: z, y, x, each big-endian (12 bytes).
inline void WriteVectorBlock(u8* pOut, const CVector& v) { WriteReversedRecord(pOut, v); }
inline CVector ReadVectorBlock(const u8* pIn) { return ReadReversedRecord<CVector>(pIn); }

/// A quaternion on the wire: w, z, y, x, each big-endian (16 bytes).
inline void WriteQuaternionBlock(u8* pOut, const CQuaternion& q) { WriteReversedRecord(pOut, q); }
inline CQuaternion ReadQuaternionBlock(const u8* pIn) { return ReadReversedRecord<CQuaternion>(pIn); }

/// Big-endian scalars, most significant byte first.
void WriteBigEndianU16(u8* pOut, u16 nValue);
void WriteBigEndianU32(u8* pOut, u32 nValue);
void WriteBigEndianF32(u8* pOut, f32 fValue);
u16 ReadBigEndianU16(const u8* pIn);
u32 ReadBigEndianU32(const u8* pIn);
f32 ReadBigEndianF32(const u8* pIn);
