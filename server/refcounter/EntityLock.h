// The one way to hold an entity alive across code that may delete it.
#pragma once

#include "refcounter/RefCounter.h"

/// Locks an entity for its own lifetime (RAII). Every caller of a plugin callback and every pass that calls
/// out while it keeps an entity pointer holds one of these instead of pairing Lock and Unlock by hand.
///
///     CEntityLock lock(pVehicle);
///     g_pPluginManager->NotifyVehicleUpdate(pVehicle, nType);
///     if (lock.IsGone())
///         return;               // marked (or already destroyed): stop using the pointer
///
/// A null entity is allowed and locks nothing.
class CEntityLock
{
public:
    explicit CEntityLock(IRefCounter* pEntity) : m_pEntity(pEntity)
    {
        if (m_pEntity)
            m_pEntity->Lock();
    }
    ~CEntityLock() { Release(); }

    CEntityLock(const CEntityLock&) = delete;
    CEntityLock& operator=(const CEntityLock&) = delete;

    /// Unlocks now instead of at the end of the scope. True when this release destroyed the entity.
    /// Releasing twice does nothing the second time.
    bool Release()
    {
        IRefCounter* pEntity = m_pEntity;
        m_pEntity = nullptr;
        if (!pEntity)
            return false;
        m_bDestroyed = pEntity->Unlock();
        return m_bDestroyed;
    }

    /// Unlocks now; true when the entity is destroyed or marked, i.e. the pointer must no longer be used
    /// for anything but the destruction that is already under way.
    bool ReleaseAndTestGone()
    {
        IRefCounter* pEntity = m_pEntity;
        return Release() || (pEntity && pEntity->IsMarkedForDelete());
    }

    /// While held: true when the entity has been marked for deletion.
    bool IsGone() const { return m_pEntity && m_pEntity->IsMarkedForDelete(); }

    /// True after Release destroyed the entity.
    bool WasDestroyed() const { return m_bDestroyed; }

private:
    IRefCounter* m_pEntity;
    bool m_bDestroyed = false;
};
