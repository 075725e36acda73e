// The box every stored position is kept in; a NaN or infinite component becomes 0.
#pragma once

#include "math/Vector.h"
#include "platform/Types.h"

bool IsFiniteFloat(f32 fValue);
/// Clamps each component into the world box in place: x -2350..1550, y -1950..1950, z -100..20000.
void ClampToWorldBox(CVector& vec);
