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
/// The two byte lists one after the other.
std::vector<u8> operator+(std::vector<u8> a, const std::vector<u8>& b);
