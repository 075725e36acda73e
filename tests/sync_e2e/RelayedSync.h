// Reading the sync messages a test client receives back into their records, and the test that no
// relayed value is one another client could choke on.
#pragma once

#include "math/WireBlock.h"
#include "math/WorldBox.h"
#include "messages/SyncRecords.h"
#include "netclient/TestClient.h"

#include <cmath>
#include <cstring>

/// The slot and records of a relayed 147 or 148; false for another id or a wrong length.
inline bool DecodeRelayedOnFoot(const NetMessage& message, u8& bySlot, OnFootSyncData& onFoot, AimSyncData* pAim)
{
    size_t nExpected = 1 + sizeof(OnFootSyncData) + (message.nId == 148 ? sizeof(AimSyncData) : 0);
    if ((message.nId != 147 && message.nId != 148) || message.payload.size() != nExpected)
        return false;
    bySlot = message.payload[0];
    ReverseBlock(reinterpret_cast<u8*>(&onFoot), message.payload.data() + 1, sizeof(OnFootSyncData));
    if (pAim && message.nId == 148)
        ReverseBlock(reinterpret_cast<u8*>(pAim), message.payload.data() + 1 + sizeof(OnFootSyncData),
                     sizeof(AimSyncData));
    return true;
}

inline bool IsFiniteVector(const CVector& vec)
{
    return std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z);
}

/// A relayed sync message holds no NaN, no infinity and no position outside the world box. Messages
/// other than sync are sound by this test.
inline bool IsSoundRelayedSync(const NetMessage& message)
{
    if (message.nId < 147 || message.nId > 150)
        return true;
    if (message.nId > 148)
        return true; // no vehicles yet: nothing of theirs is relayed
    u8 bySlot = 0;
    OnFootSyncData onFoot{};
    AimSyncData aim{};
    if (!DecodeRelayedOnFoot(message, bySlot, onFoot, &aim))
        return false;
    CVector vecBoxed = onFoot.vecPosition;
    ClampToWorldBox(vecBoxed);
    return IsFiniteVector(onFoot.vecPosition) && memcmp(&vecBoxed, &onFoot.vecPosition, sizeof(CVector)) == 0 &&
           std::isfinite(onFoot.fHeading) && IsFiniteVector(onFoot.vecSpeed) && IsFiniteVector(aim.vecAimDirection) &&
           IsFiniteVector(aim.vecAimPosition);
}
