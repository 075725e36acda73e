// The box every stored position is kept in; a NaN or infinite component becomes 0. What one client
// reports is handed to others only finite.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "platform/Types.h"

bool IsFiniteFloat(f32 fValue);
/// The value, or 0 for a NaN or an infinity; the vector and rotation forms apply it to each component.
f32 FiniteOrZero(f32 fValue);
CVector FiniteOrZero(const CVector& vec);
CQuaternion FiniteOrZero(const CQuaternion& quat);
/// Clamps each component into the world box in place: x -2350..1550, y -1950..1950, z -100..20000.
void ClampToWorldBox(CVector& vec);
