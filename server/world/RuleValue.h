// The 32-bit word a plugin's rule value is kept and sent as, for the weapon-data and handling rules:
// whole numbers for the integer rules, single-precision bits for the others.
#pragma once

#include "platform/Types.h"

/// Integer rules: the value truncated toward zero to 64 bits, its low 32 bits (NaN, infinities and
/// values beyond 64 bits give 0). The others: the single-precision bits (beyond its range: infinity).
u32 EncodeRuleValue(bool bIntegerRule, f64 dValue);
/// Integer rules read the word as unsigned; the others widen the float.
f64 DecodeRuleValue(bool bIntegerRule, u32 dwValue);
