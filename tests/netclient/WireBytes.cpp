/*
 * Builds message payloads piece by piece, each helper returning bytes that operator+ joins.
 */
#include "WireBytes.h"

#include <cstring>

std::vector<u8> U16Bytes(u16 w)
{
    // High byte first: 1337 is 0x0539 and gives 05 39.
    return {(u8)(w >> 8), (u8)w};
}

std::vector<u8> U32Bytes(u32 dw)
{
    return {(u8)(dw >> 24), (u8)(dw >> 16), (u8)(dw >> 8), (u8)dw};
}

std::vector<u8> FloatBytes(float f)
{
    u32 dw = 0;
    // Copies the bits without converting the value: 1.0f becomes 3F 80 00 00.
    memcpy(&dw, &f, sizeof(dw));
    return U32Bytes(dw);
}

std::vector<u8> VectorBytes(float x, float y, float z)
{
    return FloatBytes(z) + FloatBytes(y) + FloatBytes(x);
}

std::vector<u8> TextBytes(const std::string& str)
{
    return std::vector<u8>(str.begin(), str.end());
}

std::vector<u8> operator+(std::vector<u8> a, const std::vector<u8>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
