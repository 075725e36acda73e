/*
 * Splices links in and out of the circular list; the head is itself a node, so an empty list needs
 * no special case.
 */
#include "math/ListLink.h"

void LinkNode(CListLink* pHead, void* pOwner, CListLink* pLink)
{
    if (!pOwner || pLink->m_pOwner)
        return;
    // In an empty list this is the head itself.
    CListLink* pTail = pHead->m_pPrev;
    pLink->m_pOwner = pOwner;
    pLink->m_pPrev = pTail;
    pLink->m_pNext = pHead;
    pTail->m_pNext = pLink;
    pHead->m_pPrev = pLink;
}

void UnlinkEntityNode(CListLink* pLink)
{
    if (!pLink->m_pOwner)
        return;
    pLink->m_pPrev->m_pNext = pLink->m_pNext;
    pLink->m_pNext->m_pPrev = pLink->m_pPrev;
    pLink->m_pOwner = nullptr;
    pLink->m_pPrev = nullptr;
    pLink->m_pNext = nullptr;
}
