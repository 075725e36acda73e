// The base of every world entity: a lock count that keeps an entity alive across a call that may delete it.
#pragma once

#include "platform/Types.h"

/// Base of CPlayer, CVehicle, CObject, CPickup and CCheckpoint.
///
/// Deleting an entity that somebody holds only marks it; the Unlock that brings the count to 0 destroys it.
/// Nothing clears the mark: a marked entity ignores every change and is never live again.
/// Main thread only: the count is an ordinary integer, not a mutual-exclusion lock.
/// Callers do not pair Lock and Unlock by hand: they use CEntityLock.
class IRefCounter
{
public:
    IRefCounter() = default;
    IRefCounter(const IRefCounter&) = delete;
    IRefCounter& operator=(const IRefCounter&) = delete;

    /// The one virtual operation: destroying through this base frees the whole entity.
    virtual ~IRefCounter() = default;

    /// Adds one lock; never fails and never destroys.
    void Lock() { ++m_nLockCounter; }

    /// Releases one lock. True when this release destroyed the entity: the caller must not touch it again.
    /// An Unlock without its Lock is a programming error and stops the process.
    bool Unlock();

    i32 GetLockCount() const { return m_nLockCounter; }
    bool IsMarkedForDelete() const { return m_bMarkedForDelete != 0; }
    bool IsDeleted() const { return m_bDeleted != 0; }

    /// The pools' delete: destroys the entity now and gives true, or, while it is locked or already being
    /// destroyed, only marks it and gives false (the last Unlock then destroys it).
    bool RequestDelete();

    /// Used by the pools' delete operations only.
    void MarkForDelete() { m_bMarkedForDelete = 1; }
    void MarkDeleted() { m_bDeleted = 1; }

private:
    i32 m_nLockCounter = 0;
    u8 m_bMarkedForDelete = 0;
    u8 m_bDeleted = 0;
};
