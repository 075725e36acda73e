// Comparing secrets (passwords) so that the time taken says nothing about where they differ.
#pragma once

#include "platform/Types.h"

/// True when the given bytes are exactly the secret's text, length included. The time depends only
/// on nSize, the size of both buffers, which must be zero after their texts; nGivenLength and the
/// secret's length must be below nSize. Neither text is kept.
bool SecretMatches(const char* szSecret, const char* pGiven, u32 nGivenLength, u32 nSize);
