// The fixed-size pool every kind of world entity is kept in.
#pragma once

#include "math/ListLink.h"
#include "platform/Types.h"
#include "refcounter/DenseIdSet.h"
#include "refcounter/EntityLock.h"
#include "refcounter/RefCounter.h"

#include <new>
#include <utility>

/// Receives a pool's create (bDeleted 0) and delete (bDeleted 1) notices; the server routes them to the
/// plugins' pool-change event.
typedef void (*EntityPoolNoticeFn)(i32 nPoolType, i32 nId, u8 bDeleted);

/// One entity pointer per slot (null when free) plus the list of live entities, newest last, a packed
/// set of the live ids and a packed set of the ids whose entity has work for the pool's pass.
/// Ids run from nFirstId to nFirstId + nSlots - 1; Create takes the lowest free id. Each slot counts
/// the entities it has held (its serial).
///
/// TEntity derives from IRefCounter, is constructed as TEntity(id, args...) and answers i32 GetPoolId() const
/// with that id (plugins see the same id). Its constructor calls
/// LinkNode for its pool link; its destructor raises NotifyChange(id, true), unlinks (UnlinkNode) and calls
/// ReleaseSlot last, in the order its own kind specifies. The pool owns its entities: the entity's
/// destructor runs from Delete, from the IRefCounter::Unlock that releases a marked entity, or from
/// DeleteAll. Main thread only.
template <class TEntity, i32 nSlots, i32 nFirstId = 0>
class CEntityPool
{
public:
    static constexpr i32 SLOT_COUNT = nSlots;
    static constexpr i32 FIRST_ID = nFirstId;
    static constexpr i32 LAST_ID = nFirstId + nSlots - 1;

    /// nPoolType is the code the notices carry; a null pfnNotice raises none (the player pool).
    CEntityPool(i32 nPoolType, EntityPoolNoticeFn pfnNotice) : m_nPoolType(nPoolType), m_pfnNotice(pfnNotice)
    {
        m_ListHead.InitHead();
        for (i32 i = 0; i < nSlots; ++i)
        {
            m_pSlots[i] = nullptr;
            m_dwSerials[i] = 0;
            m_qwCreated[i] = 0;
        }
    }

    /// A pool whose entities reach state of the derived pool must call DeleteAll in its own destructor.
    ~CEntityPool() { DeleteAll(); }

    CEntityPool(const CEntityPool&) = delete;
    CEntityPool& operator=(const CEntityPool&) = delete;

    /// Creates the entity in the lowest free slot and raises the creation notice. Returns its id, or -1
    /// (nothing created, no notice) when every slot is taken.
    template <class... Args>
    i32 Create(Args&&... args)
    {
        i32 nId = FindFreeId();
        if (nId < 0)
            return -1;
        return CreateAt(nId, std::forward<Args>(args)...);
    }

    /// Destroys the entity now and returns true, or, while it is locked, only marks it and returns false;
    /// the Unlock that brings its count to 0 then destroys it. False as well when there is no such entity
    /// or its destruction is already under way.
    bool Delete(i32 nId)
    {
        TEntity* pEntity = Get(nId);
        return pEntity && pEntity->RequestDelete();
    }

    /// The entity with that id, or null for a free slot or an id outside the pool.
    TEntity* Get(i32 nId) const
    {
        if (!IsValidId(nId))
            return nullptr;
        return m_pSlots[nId - nFirstId];
    }

    static bool IsValidId(i32 nId) { return nId >= nFirstId && nId <= LAST_ID; }

    /// Empties the slot; only the entity's own destructor calls it, last.
    void ReleaseSlot(i32 nId)
    {
        if (!IsValidId(nId))
            return;
        if (m_pSlots[nId - nFirstId])
        {
            ++m_dwChangeCount;
            RemoveFromOrder(nId - nFirstId);
        }
        m_pSlots[nId - nFirstId] = nullptr;
        m_Live.Remove(nId - nFirstId);
        m_Work.Remove(nId - nFirstId);
    }

    /// Grows whenever a slot is taken or freed, or NoteChange is called: readers that cache what the
    /// pool shows (the query answers) rebuild only when it moved.
    u32 GetChangeCount() const { return m_dwChangeCount; }
    /// Something an entity shows changed (a player's name).
    void NoteChange() { ++m_dwChangeCount; }

    /// How many entities the slot has held; 0 for an id outside the pool.
    u32 GetSerial(i32 nId) const { return IsValidId(nId) ? m_dwSerials[nId - nFirstId] : 0; }

    /// The live entities in no particular order: GetLiveCount() ids, GetLiveId(0) onwards.
    i32 GetLiveCount() const { return m_Live.GetCount(); }
    i32 GetLiveId(i32 nIndex) const { return m_Live.GetAt(nIndex) + nFirstId; }

    /// Marks or clears the live entity as having work for the pool's pass; an id without an entity is ignored.
    void SetHasWork(i32 nId, bool bWork)
    {
        if (!Get(nId))
            return;
        if (bWork)
            m_Work.Add(nId - nFirstId);
        else
            m_Work.Remove(nId - nFirstId);
    }
    bool HasWork(i32 nId) const { return IsValidId(nId) && m_Work.Contains(nId - nFirstId); }
    /// False on a frame where no entity has work: the pass can skip every entity.
    bool HasAnyWork() const { return m_Work.GetCount() != 0; }

    /// Visits the entities that had work when the pass began, newest first, each skipped once it is
    /// gone, marked or without work by its turn. Touches no other entity. Safe when fn (or a plugin
    /// it calls) deletes any entity.
    template <class Fn>
    void ForEachWithWork(Fn&& fn)
    {
        i32 nCount = m_Work.GetCount();
        if (nCount == 0)
            return;
        i32 nIds[nSlots];
        // Sorting costs about n * n / 4 steps, picking from the creation order one test per live
        // entity: many at once (a pool full of moving objects) are picked.
        if ((i64)nCount * nCount > 2 * (i64)m_nOrderCount)
            nCount = PickWorkNewestFirst(nIds);
        else
        {
            for (i32 i = 0; i < nCount; ++i)
                nIds[i] = m_Work.GetAt(i);
            SortNewestFirst(nIds, nCount);
        }
        for (i32 i = 0; i < nCount; ++i)
        {
            TEntity* pEntity = m_pSlots[nIds[i]];
            if (pEntity && !pEntity->IsMarkedForDelete() && m_Work.Contains(nIds[i]))
                fn(pEntity);
        }
    }

    /// Appends the entity's pool link to the list of live entities (from the entity's constructor).
    void LinkNode(TEntity* pEntity, CListLink* pLink) { ::LinkNode(&m_ListHead, pEntity, pLink); }
    /// Takes the entity's pool link out of the list (from the entity's destructor).
    void UnlinkNode(CListLink* pLink) { UnlinkEntityNode(pLink); }

    /// Raises the pool-change notice (from Create and from the entity's destructor).
    void NotifyChange(i32 nId, bool bDeleted) const
    {
        if (m_pfnNotice)
            m_pfnNotice(m_nPoolType, nId, bDeleted ? 1 : 0);
    }

    /// Destroys every entity in id order, whatever its lock count. Only at shutdown, when nothing is locked;
    /// both flags are set first, so a Delete raised from a destructor's notice does nothing.
    void DeleteAll()
    {
        for (i32 i = 0; i < nSlots; ++i)
        {
            TEntity* pEntity = m_pSlots[i];
            if (!pEntity)
                continue;
            pEntity->MarkForDelete();
            pEntity->MarkDeleted();
            delete pEntity;
            ReleaseSlot(i + nFirstId);
        }
    }

    /// Visits the live entities newest first. fn may destroy the entity it was given, but not another one:
    /// use ForEachSnapshot for passes that call out to plugins.
    template <class Fn>
    void ForEach(Fn&& fn)
    {
        WalkList<TEntity>(&m_ListHead, std::forward<Fn>(fn));
    }

    /// Visits the entities that were live at the start, newest first, each held by a CEntityLock for the
    /// call and skipped once it is gone or marked. Safe when fn (or a plugin it calls) deletes any entity;
    /// an entity created during the pass in a slot freed during it may be visited too.
    /// The ids come from the creation order the pool keeps beside its list, so taking the snapshot
    /// touches no entity: a pass over a large pool does not walk the list's links through memory.
    template <class Fn>
    void ForEachSnapshot(Fn&& fn)
    {
        i32 nIndices[nSlots];
        const i32 nCount = m_nOrderCount;
        for (i32 i = 0; i < nCount; ++i)
            nIndices[i] = m_anOrder[nCount - 1 - i];
        for (i32 i = 0; i < nCount; ++i)
        {
            TEntity* pEntity = m_pSlots[nIndices[i]];
            if (!pEntity || pEntity->IsMarkedForDelete())
                continue;
            CEntityLock lock(pEntity);
            fn(pEntity);
        }
    }

    i32 GetPoolType() const { return m_nPoolType; }
    CListLink* GetListHead() { return &m_ListHead; }

protected:
    /// Constructs the entity in a free slot of the caller's choice (the player pool uses the connection's).
    template <class... Args>
    i32 CreateAt(i32 nId, Args&&... args)
    {
        if (!IsValidId(nId) || m_pSlots[nId - nFirstId])
            return -1;
        ++m_dwSerials[nId - nFirstId];
        m_qwCreated[nId - nFirstId] = ++m_qwCreateCount;
        TEntity* pEntity = new (std::nothrow) TEntity(nId, std::forward<Args>(args)...);
        if (!pEntity)
            return -1;
        m_pSlots[nId - nFirstId] = pEntity;
        m_Live.Add(nId - nFirstId);
        m_anOrder[m_nOrderCount++] = nId - nFirstId;
        ++m_dwChangeCount;
        NotifyChange(nId, false);
        return nId;
    }

    /// The lowest free id, or -1 when every slot is taken (a pool whose entities need their id before
    /// construction, the pickups' keys).
    i32 FindFreeId() const
    {
        for (i32 i = 0; i < nSlots; ++i)
        {
            if (!m_pSlots[i])
                return i + nFirstId;
        }
        return -1;
    }

private:
    /// Slot indices by creation, newest first (the order of the list walks); a handful at a time.
    void SortNewestFirst(i32* pIndices, i32 nCount) const
    {
        for (i32 i = 1; i < nCount; ++i)
        {
            i32 nIndex = pIndices[i];
            i32 j = i;
            for (; j > 0 && m_qwCreated[pIndices[j - 1]] < m_qwCreated[nIndex]; --j)
                pIndices[j] = pIndices[j - 1];
            pIndices[j] = nIndex;
        }
    }

    /// The slot indices with work in the creation order, newest first; how many. Every entity with
    /// work is live, so it is in the order.
    i32 PickWorkNewestFirst(i32* pIndices) const
    {
        i32 nCount = 0;
        for (i32 i = m_nOrderCount - 1; i >= 0; --i)
        {
            if (m_Work.Contains(m_anOrder[i]))
                pIndices[nCount++] = m_anOrder[i];
        }
        return nCount;
    }

    /// Takes a released slot out of the creation order; releases are rare, passes are every frame.
    void RemoveFromOrder(i32 nIndex)
    {
        for (i32 i = m_nOrderCount - 1; i >= 0; --i)
        {
            if (m_anOrder[i] != nIndex)
                continue;
            for (i32 j = i + 1; j < m_nOrderCount; ++j)
                m_anOrder[j - 1] = m_anOrder[j];
            --m_nOrderCount;
            return;
        }
    }

    i32 m_nPoolType;
    EntityPoolNoticeFn m_pfnNotice;
    CListLink m_ListHead;
    TEntity* m_pSlots[nSlots];
    u32 m_dwSerials[nSlots];
    u64 m_qwCreated[nSlots]; // the pool's creation count when the slot's entity was made
    u64 m_qwCreateCount = 0;
    i32 m_anOrder[nSlots]; // the live slots by creation, oldest first: the list's order
    i32 m_nOrderCount = 0;
    u32 m_dwChangeCount = 0;
    CDenseIdSet<nSlots> m_Live;
    CDenseIdSet<nSlots> m_Work;
};
