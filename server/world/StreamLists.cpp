/*
 * Ties each viewer's streamed bits to the per-owner lists. Record sets a bit and files a node,
 * while ClearStreamed clears only the bit; the stale node waits until Purge drops it through
 * DropNode. Init has to run first, as it sizes and allocates the rows.
 */
#include "world/StreamLists.h"

#include <cstring>

void CStreamKind::Init(i32 nIdLimit, bool bTransposed)
{
    m_nIdLimit = nIdLimit >= 0 && nIdLimit <= STREAM_ID_LIMIT_MAX ? nIdLimit : 0;
    // Rounded up to whole words: 1000 ids give 1031 / 32 = 32.
    m_nWords = ((u32)m_nIdLimit + 31) / 32;
    m_bTransposed = bTransposed;
    m_pStreamed.reset(new u32[STREAM_VIEWER_ROWS * m_nWords]());
    m_pPresent.reset(new u32[STREAM_VIEWER_ROWS * m_nWords]());
    m_pLists.reset(new u16[STREAM_VIEWER_ROWS * (size_t)m_nIdLimit]);
    memset(m_anCounts, 0, sizeof(m_anCounts));
    memset(m_anStreamed, 0, sizeof(m_anStreamed));
}

void CStreamKind::Record(u32 nViewer, i32 nId)
{
    if (!IsValid(nViewer, nId) || !m_pLists || TestBit(StreamedRow(nViewer), (u32)nId))
        return;
    SetBit(StreamedRow(nViewer), (u32)nId);
    ++m_anStreamed[nViewer];
    // If viewer 3 streams in id 7, a transposed kind files node 3 in list 7, the others node 7 in
    // list 3.
    u32 nOwner = m_bTransposed ? (u32)nId : nViewer;
    i32 nNodeId = m_bTransposed ? (i32)nViewer : nId;
    // The present bit keeps one node per id, so a list never outgrows its row.
    if (TestBit(PresentRow(nOwner), (u32)nNodeId))
        return;
    ListRow(nOwner)[m_anCounts[nOwner]++] = (u16)nNodeId;
    SetBit(PresentRow(nOwner), (u32)nNodeId);
}

void CStreamKind::ClearStreamed(u32 nViewer, i32 nId)
{
    // Testing the bit keeps a repeated call from lowering the count twice.
    if (!IsValid(nViewer, nId) || !m_pStreamed || !TestBit(StreamedRow(nViewer), (u32)nId))
        return;
    ClearBit(StreamedRow(nViewer), (u32)nId);
    --m_anStreamed[nViewer];
}

void CStreamKind::DropNode(u32 nOwner, i32 nNodeId)
{
    ClearBit(PresentRow(nOwner), (u32)nNodeId);
    // Changes nothing if the bit is already clear; it matters for a node whose entity is gone.
    if (m_bTransposed)
        ClearStreamed((u32)nNodeId, (i32)nOwner);
    else
        ClearStreamed(nOwner, nNodeId);
}

u32 CStreamKind::Snapshot(u32 nOwner, i32* anIds) const
{
    if (nOwner >= STREAM_VIEWER_ROWS || !m_pLists)
        return 0;
    const u16* pwList = ListRow(nOwner);
    const u32 nCount = m_anCounts[nOwner];
    for (u32 i = 0; i < nCount; ++i)
        anIds[i] = pwList[nCount - 1 - i];
    return nCount;
}

void CStreamKind::ClearOwner(u32 nOwner)
{
    if (nOwner >= STREAM_VIEWER_ROWS || !m_pLists)
        return;
    m_anCounts[nOwner] = 0;
    m_anStreamed[nOwner] = 0;
    memset(PresentRow(nOwner), 0, m_nWords * sizeof(u32));
    // In a transposed kind this row is what nOwner sees as a viewer, while the list above holds
    // those who see nOwner.
    memset(StreamedRow(nOwner), 0, m_nWords * sizeof(u32));
}

u32 CStreamKind::CountNodes(u32 nOwner) const
{
    return nOwner < STREAM_VIEWER_ROWS ? m_anCounts[nOwner] : 0;
}
