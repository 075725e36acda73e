#include "world/StreamLists.h"

#include <cstring>

static void UnlinkStreamNode(CStreamListNode* pNode)
{
    pNode->m_pPrev->m_pNext = pNode->m_pNext;
    pNode->m_pNext->m_pPrev = pNode->m_pPrev;
    pNode->m_pPrev = nullptr;
    pNode->m_pNext = nullptr;
}

static void AppendStreamNode(CStreamListNode* pHead, CStreamListNode* pNode)
{
    pNode->m_pPrev = pHead->m_pPrev;
    pNode->m_pNext = pHead;
    pHead->m_pPrev->m_pNext = pNode;
    pHead->m_pPrev = pNode;
}

CStreamNodePool::CStreamNodePool()
{
    m_FreeHead.InitHead();
}

CStreamListNode* CStreamNodePool::Alloc(i32 nId)
{
    if (m_FreeHead.m_pPrev == &m_FreeHead)
    {
        m_Blocks.emplace_back(new CStreamListNode[BLOCK_NODES]);
        CStreamListNode* pBlock = m_Blocks.back().get();
        for (u32 i = 0; i < BLOCK_NODES; ++i)
            AppendStreamNode(&m_FreeHead, &pBlock[i]);
    }
    CStreamListNode* pNode = m_FreeHead.m_pPrev;
    UnlinkStreamNode(pNode);
    pNode->m_nId = nId;
    return pNode;
}

void CStreamNodePool::Free(CStreamListNode* pNode)
{
    pNode->m_nId = STREAM_NODE_NO_ID;
    AppendStreamNode(&m_FreeHead, pNode);
}

void CStreamKind::Init(i32 nIdLimit, bool bTransposed, CStreamNodePool* pNodes)
{
    m_nIdLimit = nIdLimit;
    m_nWords = ((u32)nIdLimit + 31) / 32;
    m_bTransposed = bTransposed;
    m_pNodes = pNodes;
    m_pStreamed.reset(new u32[STREAM_VIEWER_ROWS * m_nWords]());
    m_pPresent.reset(new u32[STREAM_VIEWER_ROWS * m_nWords]());
    for (CStreamListNode& head : m_Lists)
        head.InitHead();
}

void CStreamKind::Record(u32 nViewer, i32 nId)
{
    if (!IsValid(nViewer, nId) || !m_pNodes || TestBit(StreamedRow(nViewer), (u32)nId))
        return;
    SetBit(StreamedRow(nViewer), (u32)nId);
    u32 nOwner = m_bTransposed ? (u32)nId : nViewer;
    i32 nNodeId = m_bTransposed ? (i32)nViewer : nId;
    if (TestBit(PresentRow(nOwner), (u32)nNodeId))
        return;
    AppendStreamNode(&m_Lists[nOwner], m_pNodes->Alloc(nNodeId));
    SetBit(PresentRow(nOwner), (u32)nNodeId);
}

void CStreamKind::ClearStreamed(u32 nViewer, i32 nId)
{
    if (IsValid(nViewer, nId) && m_pStreamed)
        ClearBit(StreamedRow(nViewer), (u32)nId);
}

void CStreamKind::DropNode(u32 nOwner, CStreamListNode* pNode)
{
    i32 nNodeId = pNode->m_nId;
    UnlinkStreamNode(pNode);
    m_pNodes->Free(pNode);
    if (nNodeId < 0 || nNodeId >= m_nIdLimit)
        return;
    ClearBit(PresentRow(nOwner), (u32)nNodeId);
    if (m_bTransposed)
        ClearStreamed((u32)nNodeId, (i32)nOwner);
    else
        ClearStreamed(nOwner, nNodeId);
}

u32 CStreamKind::Snapshot(u32 nOwner, i32* anIds) const
{
    if (nOwner >= STREAM_VIEWER_ROWS)
        return 0;
    u32 nCount = 0;
    const CStreamListNode* pHead = &m_Lists[nOwner];
    for (const CStreamListNode* pNode = pHead->m_pPrev; pNode != pHead && nCount < (u32)m_nIdLimit;
         pNode = pNode->m_pPrev)
        anIds[nCount++] = pNode->m_nId;
    return nCount;
}

void CStreamKind::ClearOwner(u32 nOwner)
{
    if (nOwner >= STREAM_VIEWER_ROWS || !m_pNodes)
        return;
    CStreamListNode* pHead = &m_Lists[nOwner];
    while (pHead->m_pPrev != pHead)
    {
        CStreamListNode* pNode = pHead->m_pPrev;
        UnlinkStreamNode(pNode);
        m_pNodes->Free(pNode);
    }
    memset(PresentRow(nOwner), 0, m_nWords * sizeof(u32));
    memset(StreamedRow(nOwner), 0, m_nWords * sizeof(u32));
}

u32 CStreamKind::CountNodes(u32 nOwner) const
{
    if (nOwner >= STREAM_VIEWER_ROWS)
        return 0;
    u32 nCount = 0;
    const CStreamListNode* pHead = &m_Lists[nOwner];
    for (const CStreamListNode* pNode = pHead->m_pPrev; pNode != pHead; pNode = pNode->m_pPrev)
        ++nCount;
    return nCount;
}
