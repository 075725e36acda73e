// What a pool of world entities reaches through the world it belongs to.
#pragma once

#include "platform/Types.h"

class CPlayerPool;
class CStreamer;
class CWorld;
class IWorldHost;

/// A pool's link to its world (not owned; null in tests that build a pool alone, when every getter
/// answers null or 0 and no notice is raised).
class CWorldMember
{
public:
    CWorldMember(CWorld* pWorld, i32 nPoolType) : m_pWorld(pWorld), m_nNoticeType(nPoolType) {}

    CWorld* GetWorld() const { return m_pWorld; }
    IWorldHost* GetHost() const;
    CStreamer* GetStreamer() const;
    CPlayerPool* GetPlayerPool() const;
    /// The frame tick (0 outside a world).
    u32 GetTickCount() const;
    /// The pool-change notice of the kind, through the host.
    void NotifyPoolChange(i32 nId, bool bDeleted) const;

private:
    CWorld* m_pWorld;
    i32 m_nNoticeType;
};
