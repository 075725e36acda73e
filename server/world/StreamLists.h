// The streamer's bookkeeping: per-viewer bit rows and the circular lists that let a walk visit only what
// is streamed, with their nodes recycled through one pool.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <vector>

constexpr u32 STREAM_VIEWER_ROWS = 100;
constexpr i32 STREAM_NODE_NO_ID = -1;

/// One entry of a stream list; a head and a free node hold no id.
struct CStreamListNode
{
    i32 m_nId = STREAM_NODE_NO_ID;
    CStreamListNode* m_pPrev = nullptr;
    CStreamListNode* m_pNext = nullptr;

    void InitHead()
    {
        m_nId = STREAM_NODE_NO_ID;
        m_pPrev = this;
        m_pNext = this;
    }
};

/// Nodes for every list of one streamer. Blocks of 500 are allocated when the free list runs dry and
/// kept for the pool's life, so steady streaming allocates nothing. The last freed node is taken first.
class CStreamNodePool
{
public:
    CStreamNodePool();
    CStreamNodePool(const CStreamNodePool&) = delete;
    CStreamNodePool& operator=(const CStreamNodePool&) = delete;

    /// A node holding the id, in no list.
    CStreamListNode* Alloc(i32 nId);
    /// Back on the free list; the node must be in no list.
    void Free(CStreamListNode* pNode);
    /// How many nodes were ever allocated (whole blocks).
    u32 GetCapacity() const { return (u32)m_Blocks.size() * BLOCK_NODES; }

    static constexpr u32 BLOCK_NODES = 500;

private:
    CStreamListNode m_FreeHead;
    std::vector<std::unique_ptr<CStreamListNode[]>> m_Blocks;
};

/// The stream state of one kind for the 100 viewer slots: the streamed bits [viewer][id], a list per
/// owner and its node-present bits [owner][node id]. For most kinds the owner is the viewer and the node
/// id the entity; for players it is transposed: the list of player P holds the slots of its viewers,
/// which lets the relay walk only the players that see P.
class CStreamKind
{
public:
    CStreamKind() = default;
    CStreamKind(const CStreamKind&) = delete;
    CStreamKind& operator=(const CStreamKind&) = delete;

    /// Once, before use: ids 0 to nIdLimit - 1; the pool must outlive the kind.
    void Init(i32 nIdLimit, bool bTransposed, CStreamNodePool* pNodes);

    bool IsValid(u32 nViewer, i32 nId) const { return nViewer < STREAM_VIEWER_ROWS && nId >= 0 && nId < m_nIdLimit; }
    /// The streamed bit; false for a slot or id out of range.
    bool IsStreamed(u32 nViewer, i32 nId) const
    {
        return IsValid(nViewer, nId) && m_pStreamed && TestBit(StreamedRow(nViewer), (u32)nId);
    }
    /// After the stream-in message: sets the bit and files a node unless the pair has one already.
    void Record(u32 nViewer, i32 nId);
    /// After the stream-out message: clears the bit; the node stays until the next purge.
    void ClearStreamed(u32 nViewer, i32 nId);

    /// The owner's list is walked newest first; nodes whose bit is clear or whose entity is gone
    /// (fnExists(node id) false) are dropped, their bits cleared. With anIds (room for GetIdLimit entries)
    /// the ids of the nodes kept go there in the walk's order, as a Snapshot after it would give them;
    /// the count.
    template <class Exists>
    u32 Purge(u32 nOwner, Exists&& fnExists, i32* anIds = nullptr);
    /// The node ids of the owner's list, newest first, into anIds (room for GetIdLimit entries); the count.
    u32 Snapshot(u32 nOwner, i32* anIds) const;
    /// Drops every node of the owner's list and clears the owner's rows of both bit sets.
    void ClearOwner(u32 nOwner);

    i32 GetIdLimit() const { return m_nIdLimit; }
    /// The number of nodes in the owner's list.
    u32 CountNodes(u32 nOwner) const;

private:
    u32* StreamedRow(u32 nViewer) const { return &m_pStreamed[nViewer * m_nWords]; }
    u32* PresentRow(u32 nOwner) const { return &m_pPresent[nOwner * m_nWords]; }
    /// The streamed bit of a node of the owner's list.
    bool IsNodeStreamed(u32 nOwner, i32 nNodeId) const
    {
        return m_bTransposed ? IsStreamed((u32)nNodeId, (i32)nOwner) : IsStreamed(nOwner, nNodeId);
    }
    void DropNode(u32 nOwner, CStreamListNode* pNode);

    static bool TestBit(const u32* pRow, u32 n) { return (pRow[n >> 5] >> (n & 31)) & 1u; }
    static void SetBit(u32* pRow, u32 n) { pRow[n >> 5] |= 1u << (n & 31); }
    static void ClearBit(u32* pRow, u32 n) { pRow[n >> 5] &= ~(1u << (n & 31)); }

    i32 m_nIdLimit = 0;
    u32 m_nWords = 0;
    bool m_bTransposed = false;
    CStreamNodePool* m_pNodes = nullptr;
    std::unique_ptr<u32[]> m_pStreamed;
    std::unique_ptr<u32[]> m_pPresent;
    CStreamListNode m_Lists[STREAM_VIEWER_ROWS];
};

template <class Exists>
u32 CStreamKind::Purge(u32 nOwner, Exists&& fnExists, i32* anIds)
{
    if (nOwner >= STREAM_VIEWER_ROWS || !m_pNodes)
        return 0;
    u32 nCount = 0;
    CStreamListNode* pHead = &m_Lists[nOwner];
    CStreamListNode* pNode = pHead->m_pPrev;
    while (pNode != pHead)
    {
        CStreamListNode* pPrev = pNode->m_pPrev;
        if (!fnExists(pNode->m_nId) || !IsNodeStreamed(nOwner, pNode->m_nId))
            DropNode(nOwner, pNode);
        else if (anIds && nCount < (u32)m_nIdLimit)
            anIds[nCount++] = pNode->m_nId;
        pNode = pPrev;
    }
    return nCount;
}
