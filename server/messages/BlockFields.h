// The reversed blocks the message writers put a vector or a rotation in, as the client reads them,
// and the few messages that carry a vector as three separate floats.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "math/WireBlock.h"
#include "network/MessageWriter.h"

/// Appends the vector as one reversed block; called by the writers while they build a message.
inline void WriteVector(CMessageWriter& msg, const CVector& vec)
{
    u8 abyBlock[WIRE_VECTOR_SIZE];
    WriteVectorBlock(abyBlock, vec);
    msg.WriteBytes(abyBlock, sizeof(abyBlock));
}

/// Appends the rotation as one reversed block; called by the writers while they build a message.
inline void WriteQuaternion(CMessageWriter& msg, const CQuaternion& quat)
{
    u8 abyBlock[WIRE_QUATERNION_SIZE];
    WriteQuaternionBlock(abyBlock, quat);
    msg.WriteBytes(abyBlock, sizeof(abyBlock));
}

/// Appends the vector as three separate floats, x first (the position forms of 219 and 230).
inline void WriteVectorFields(CMessageWriter& msg, const CVector& vec)
{
    msg.Stream().Write(vec.x);
    msg.Stream().Write(vec.y);
    msg.Stream().Write(vec.z);
}
