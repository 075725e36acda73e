// The pieces the custom-content file names are read with: fixed text and bounded base-10 numbers.
#pragma once

#include "platform/Types.h"

/// Reads one base-10 number as strtol reads it (leading blanks and a sign accepted) and moves the
/// cursor past it. False, cursor and out-value untouched, when no digit follows or the number lies
/// outside lMin..lMax; the range is checked before the value is narrowed to 32 bits.
bool ReadNameNumber(const char** pszCursor, long lMin, long lMax, i32* pnOut);

/// Moves the cursor past szText when the name continues with exactly that text; false otherwise.
bool ExpectNameText(const char** pszCursor, const char* szText);
