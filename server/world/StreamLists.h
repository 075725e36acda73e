// The streamer's bookkeeping: per-viewer bit rows and the lists that let a walk visit only what is
// streamed.
#pragma once

#include "platform/Types.h"

#include <cstring>
#include <memory>

constexpr u32 STREAM_VIEWER_ROWS = 100;
// The most ids a kind can have: list entries are 16 bits.
constexpr i32 STREAM_ID_LIMIT_MAX = 65536;

/// The stream state of one kind for the 100 viewer slots: the streamed bits [viewer][id], a list per
/// owner and its node-present bits [owner][node id]. For most kinds the owner is the viewer and the node
/// id the entity; for players it is transposed: the list of player P holds the slots of its viewers,
/// which lets the relay walk only the players that see P.
/// A list is an array of node ids in the order they were filed, sized at Init for every id, so a walk
/// reads one run of memory and streaming never allocates. Walks go newest first.
class CStreamKind
{
public:
    CStreamKind() = default;
    CStreamKind(const CStreamKind&) = delete;
    CStreamKind& operator=(const CStreamKind&) = delete;

    /// Once, before use: ids 0 to nIdLimit - 1 (at most STREAM_ID_LIMIT_MAX; beyond it the kind takes
    /// no id).
    void Init(i32 nIdLimit, bool bTransposed);

    bool IsValid(u32 nViewer, i32 nId) const { return nViewer < STREAM_VIEWER_ROWS && nId >= 0 && nId < m_nIdLimit; }
    /// The streamed bit; false for a slot or id out of range.
    bool IsStreamed(u32 nViewer, i32 nId) const
    {
        return IsValid(nViewer, nId) && m_pStreamed && TestBit(StreamedRow(nViewer), (u32)nId);
    }
    /// How many ids the viewer has streamed in (its set bits); 0 for a slot out of range.
    u32 CountStreamed(u32 nViewer) const { return nViewer < STREAM_VIEWER_ROWS ? m_anStreamed[nViewer] : 0; }
    /// After the stream-in message: sets the bit and files a node unless the pair has one already.
    void Record(u32 nViewer, i32 nId);
    /// After the stream-out message: clears the bit; the node stays until the next purge.
    void ClearStreamed(u32 nViewer, i32 nId);

    /// Nodes whose bit is clear or whose entity is gone (fnExists(node id) false) are dropped, their
    /// bits cleared; the others keep their order. With anIds (room for GetIdLimit entries) the ids kept
    /// go there newest first, as a Snapshot after it would give them. The count kept.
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
    u16* ListRow(u32 nOwner) const { return &m_pLists[(size_t)nOwner * (u32)m_nIdLimit]; }
    /// The streamed bit of a node of the owner's list.
    bool IsNodeStreamed(u32 nOwner, i32 nNodeId) const
    {
        return m_bTransposed ? IsStreamed((u32)nNodeId, (i32)nOwner) : IsStreamed(nOwner, nNodeId);
    }
    /// Clears the node-present bit and the streamed bit of a node leaving the owner's list.
    void DropNode(u32 nOwner, i32 nNodeId);

    static bool TestBit(const u32* pRow, u32 n) { return (pRow[n >> 5] >> (n & 31)) & 1u; }
    static void SetBit(u32* pRow, u32 n) { pRow[n >> 5] |= 1u << (n & 31); }
    static void ClearBit(u32* pRow, u32 n) { pRow[n >> 5] &= ~(1u << (n & 31)); }

    i32 m_nIdLimit = 0;
    u32 m_nWords = 0;
    bool m_bTransposed = false;
    std::unique_ptr<u32[]> m_pStreamed;
    std::unique_ptr<u32[]> m_pPresent;
    // STREAM_VIEWER_ROWS rows of m_nIdLimit node ids, oldest first; left unwritten until filled, so
    // only the rows in use take memory.
    std::unique_ptr<u16[]> m_pLists;
    u32 m_anCounts[STREAM_VIEWER_ROWS] = {};
    u32 m_anStreamed[STREAM_VIEWER_ROWS] = {}; // the set bits of each viewer's streamed row
};

template <class Exists>
u32 CStreamKind::Purge(u32 nOwner, Exists&& fnExists, i32* anIds)
{
    if (nOwner >= STREAM_VIEWER_ROWS || !m_pLists)
        return 0;
    // Newest first, the ones kept moved up against the newest end; in the usual case nothing is dropped
    // and each stays where it is.
    u16* pwList = ListRow(nOwner);
    const u32 nCount = m_anCounts[nOwner];
    u32 nFirstKept = nCount;
    for (u32 i = nCount; i-- > 0;)
    {
        const i32 nNodeId = pwList[i];
        if (!fnExists(nNodeId) || !IsNodeStreamed(nOwner, nNodeId))
        {
            DropNode(nOwner, nNodeId);
            continue;
        }
        pwList[--nFirstKept] = (u16)nNodeId;
        if (anIds)
            anIds[nCount - 1 - nFirstKept] = nNodeId;
    }
    const u32 nKept = nCount - nFirstKept;
    if (nFirstKept > 0)
        memmove(pwList, pwList + nFirstKept, nKept * sizeof(u16));
    m_anCounts[nOwner] = nKept;
    return nKept;
}
