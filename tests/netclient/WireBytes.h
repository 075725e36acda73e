// Payload bytes as the game's messages carry them, for what tests send and expect: big-endian
// numbers, floats by their bits, vectors z first.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

std::vector<u8> U16Bytes(u16 w);
std::vector<u8> U32Bytes(u32 dw);
/// The float's bits, big-endian.
std::vector<u8> FloatBytes(float f);
/// A vector on the wire: z, y, x, each a big-endian float.
std::vector<u8> VectorBytes(float x, float y, float z);
/// The text's bytes, without a length or an end.
std::vector<u8> TextBytes(const std::string& str);
/// The big-endian u32 at nAt; 0 when the bytes end before its last byte. Inline: some suites define
/// the writers above themselves and must not pull this file's object in.
inline u32 ReadU32Bytes(const std::vector<u8>& bytes, size_t nAt)
{
    if (bytes.size() < nAt + 4)
        return 0;
    return (u32)bytes[nAt] << 24 | (u32)bytes[nAt + 1] << 16 | (u32)bytes[nAt + 2] << 8 | bytes[nAt + 3];
}
/// The two byte lists one after the other.
std::vector<u8> operator+(std::vector<u8> a, const std::vector<u8>& b);
