// The intrusive circular list every entity is kept in (its pool's list and one spatial-grid cell).
#pragma once

/// One node of a circular doubly linked list. A list is a head (no owner) plus its members' links;
/// an empty head points to itself both ways, and a link in no list holds three nulls.
/// Links are appended at the tail, and walks start at the tail, so members are visited newest first.
struct CListLink
{
    void* m_pOwner = nullptr; // the entity that embeds the link; null in a head
    CListLink* m_pPrev = nullptr; // the link appended before this one; in a head, the newest (tail)
    CListLink* m_pNext = nullptr; // the link appended after this one; in a head, the oldest

    /// Turns the link into an empty list head.
    void InitHead()
    {
        m_pOwner = nullptr;
        m_pPrev = this;
        m_pNext = this;
    }
    bool IsLinked() const { return m_pOwner != nullptr; }
    bool IsEmptyHead() const { return m_pNext == this; }
};

/// Appends the link at the tail of the list. Does nothing when the link is already in a list.
void LinkNode(CListLink* pHead, void* pOwner, CListLink* pLink);

/// Takes the link out of its list and clears it. Does nothing when it is in no list.
void UnlinkEntityNode(CListLink* pLink);

/// Visits every member newest first, calling fn(owner) with the owner cast to T*. The next link is read
/// before the call, so fn may unlink or destroy the entity it was given, but not other members.
template <class T, class Fn>
void WalkList(CListLink* pHead, Fn&& fn)
{
    CListLink* pLink = pHead->m_pPrev;
    while (pLink != pHead)
    {
        CListLink* pPrev = pLink->m_pPrev;
        fn(static_cast<T*>(pLink->m_pOwner));
        pLink = pPrev;
    }
}

/// Visits the members that were in the list when the walk began, newest first, each looked up again by its
/// pool id through fnGet right before its call and skipped once it is gone or marked for deletion. Safe
/// when fn, or a plugin it calls, deletes any member. nMax bounds the members taken.
template <class T, int nMax, class Get, class Fn>
void WalkListSnapshot(CListLink* pHead, Get&& fnGet, Fn&& fn)
{
    int nIds[nMax];
    int nCount = 0;
    WalkList<T>(pHead, [&](T* pEntity) {
        if (nCount < nMax)
            nIds[nCount++] = pEntity->GetPoolId();
    });
    for (int i = 0; i < nCount; ++i)
    {
        T* pEntity = fnGet(nIds[i]);
        if (pEntity && !pEntity->IsMarkedForDelete())
            fn(pEntity);
    }
}
