// The checkpoint record: construction, destruction, the owner, the setters and the messages.
#include "world/Checkpoint.h"

#include "math/SpatialGrid.h"
#include "math/WorldBox.h"
#include "messages/CheckpointMessages.h"
#include "world/CheckpointPool.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/ViewerSend.h"

namespace
{
// Means made for everybody, unlike CHECKPOINT_OWNER_GONE (-2), which means made for a player who
// has since left.
constexpr i32 NO_OWNER = -1;

CStreamer* StreamerOf(const CCheckpoint* pCheckpoint)
{
    return pCheckpoint->GetPool() ? pCheckpoint->GetPool()->GetStreamer() : nullptr;
}

// The checkpoint is passed twice: as its streaming interface, to find the viewers, and as itself
// for the adapter. Without a streamer nobody is visited.
void ForEachViewer(CCheckpoint* pCheckpoint, StreamerEntityCallback pfnAdapter)
{
    if (CStreamer* pStreamer = StreamerOf(pCheckpoint))
        pStreamer->ForEachPlayerStreamingCheckpoint(static_cast<IStreamedCheckpoint*>(pCheckpoint), pfnAdapter,
                                                    pCheckpoint);
}

/// After a change of position or world: the place noted, then every viewer re-evaluated.
void Reevaluate(CCheckpoint* pCheckpoint)
{
    CStreamer* pStreamer = StreamerOf(pCheckpoint);
    NoteFixedStreamPlace(pStreamer, STREAMER_GRID_CHECKPOINTS, *pCheckpoint);
    if (pStreamer)
        pStreamer->UpdateCheckpoint(pCheckpoint);
}

// Dereferences the player, so each Send method tests for null before calling it.
MessageRecipient To(const CPlayer* pPlayer)
{
    return MessageRecipient::One(pPlayer->GetSlot());
}
} // namespace

CCheckpoint::CCheckpoint(u16 wId, CCheckpointPool* pPool, CPlayer* pOwner, u8 bySphere, u16 wWorld, f32 x, f32 y,
                         f32 z, u8 byRed, u8 byGreen, u8 byBlue, u8 byAlpha, f32 fRadius)
    : m_pPool(pPool)
{
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
    CStreamer* pStreamer = StreamerOf(this);
    // Kept in a member so that later moves and the removal use the same grid the checkpoint was
    // inserted into.
    m_pGrid = pStreamer ? pStreamer->GetCheckpointGrid() : nullptr;
    // The owner's slot and that slot's serial: the pointer is never kept, so a departed owner
    // leaves nothing to dangle.
    CPlayerPool* pPlayers = m_pPool ? m_pPool->GetPlayerPool() : nullptr;
    m_nOwnerSlot = pOwner ? (i32)pOwner->GetSlot() : NO_OWNER;
    m_dwOwnerKey = pOwner && pPlayers ? pPlayers->GetSerial(pOwner->GetSlot()) : 0;
    m_wId = wId;
    m_bySphere = bySphere;
    m_wWorld = wWorld;
    m_vecPosition = CVector(x, y, z);
    m_byRed = byRed;
    m_byGreen = byGreen;
    m_byBlue = byBlue;
    m_byAlpha = byAlpha;
    m_fRadius = fRadius;
    // Clamped before the insert, so that the grid and the stored position agree.
    ClampToWorldBox(m_vecPosition);
    if (m_pGrid)
        m_pGrid->Insert(static_cast<IStreamedCheckpoint*>(this), &m_GridLink, m_vecPosition.x, m_vecPosition.y);
    // Must stay last: streaming in can call SendCreate at once, which reads the id, position,
    // colour and radius set above.
    Reevaluate(this);
}

// The slot is freed last, so its id cannot go to a new checkpoint while viewers, the notice or the
// grid still refer to this one. Streaming out comes first, while the record is still complete.
CCheckpoint::~CCheckpoint()
{
    if (CStreamer* pStreamer = StreamerOf(this))
        pStreamer->RemoveCheckpoint(this);
    if (m_pPool)
        m_pPool->NotifyDeleted(m_wId);
    if (m_pGrid)
        m_pGrid->Remove(&m_GridLink);
    UnlinkEntityNode(&m_PoolLink);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_wId);
}

CPlayer* CCheckpoint::GetOwner() const
{
    if (m_nOwnerSlot == NO_OWNER)
        return nullptr;
    CPlayerPool* pPlayers = m_pPool ? m_pPool->GetPlayerPool() : nullptr;
    // The serial tells apart two players who used the same slot. An owner in slot 5 with serial 3
    // is stored as 5 and 3; once another player takes slot 5 the serial is 4, and the result is
    // null.
    if (!pPlayers || pPlayers->GetSerial((u32)m_nOwnerSlot) != m_dwOwnerKey)
        return nullptr;
    return pPlayers->Get((u32)m_nOwnerSlot);
}

i32 CCheckpoint::GetOwnerSlot() const
{
    if (m_nOwnerSlot == NO_OWNER)
        return NO_OWNER;
    // Returning -1 for a departed owner would turn a private checkpoint into one for everybody, so
    // -2 is given instead.
    return GetOwner() ? m_nOwnerSlot : CHECKPOINT_OWNER_GONE;
}

void CCheckpoint::GetColour(u8* pbyRed, u8* pbyGreen, u8* pbyBlue, u8* pbyAlpha) const
{
    if (pbyRed)
        *pbyRed = m_byRed;
    if (pbyGreen)
        *pbyGreen = m_byGreen;
    if (pbyBlue)
        *pbyBlue = m_byBlue;
    if (pbyAlpha)
        *pbyAlpha = m_byAlpha;
}

void CCheckpoint::SetColour(u8 byRed, u8 byGreen, u8 byBlue, u8 byAlpha)
{
    if (IsMarkedForDelete())
        return;
    m_byRed = byRed;
    m_byGreen = byGreen;
    m_byBlue = byBlue;
    m_byAlpha = byAlpha;
    // Runs after the members are stored, because SendColour reads them rather than taking the
    // colour as an argument.
    ForEachViewer(this, &SendToViewer<&CCheckpoint::SendColour>);
}

void CCheckpoint::SetPosition(f32 x, f32 y, f32 z)
{
    if (IsMarkedForDelete())
        return;
    m_vecPosition = CVector(x, y, z);
    ClampToWorldBox(m_vecPosition);
    // The grid entry moves before the re-evaluation, so streaming decisions start from the new
    // place.
    if (m_pGrid)
        m_pGrid->Move(static_cast<IStreamedCheckpoint*>(this), &m_GridLink, m_vecPosition.x, m_vecPosition.y);
    // Those who stream it in here get 228 with the new position and then 230 as well.
    Reevaluate(this);
    ForEachViewer(this, &SendToViewer<&CCheckpoint::SendPosition>);
}

void CCheckpoint::SetRadius(f32 fRadius)
{
    if (IsMarkedForDelete())
        return;
    m_fRadius = fRadius;
    ForEachViewer(this, &SendToViewer<&CCheckpoint::SendRadius>);
}

void CCheckpoint::SetWorld(u16 wWorld)
{
    // Setting the same world again returns early, as it cannot change who qualifies.
    if (IsMarkedForDelete() || wWorld == m_wWorld)
        return;
    m_wWorld = wWorld;
    Reevaluate(this);
}

void CCheckpoint::SendCreate(CPlayer* pPlayer) const
{
    // The mark test keeps a checkpoint awaiting deletion from being shown to anybody new.
    if (!pPlayer || IsMarkedForDelete())
        return;
    CheckpointCreate create{};
    create.wId = m_wId;
    // Any non-zero flag is sent as 1: a stored 5 goes out as 1, while IsSphere still gives 5.
    create.bySphere = m_bySphere != 0 ? 1 : 0;
    create.vecPosition = m_vecPosition;
    create.colour = CheckpointColour{m_byRed, m_byGreen, m_byBlue, m_byAlpha};
    create.fRadius = m_fRadius;
    SendCheckpointCreateMessage(create, To(pPlayer));
}

void CCheckpoint::SendDestroy(CPlayer* pPlayer) const
{
    // There is no mark test here, because the destructor streams out a checkpoint that is already
    // marked.
    if (pPlayer)
        SendCheckpointDestroyMessage(m_wId, To(pPlayer));
}

void CCheckpoint::SendPosition(CPlayer* pPlayer) const
{
    // Sends the clamped position, which may differ from the one SetPosition was given.
    if (pPlayer)
        SendCheckpointPositionMessage(m_wId, m_vecPosition, To(pPlayer));
}

void CCheckpoint::SendRadius(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendCheckpointRadiusMessage(m_wId, m_fRadius, To(pPlayer));
}

void CCheckpoint::SendColour(CPlayer* pPlayer) const
{
    // Uses the same red, green, blue, alpha order as SendCreate, so both messages show the same
    // colour.
    if (pPlayer)
        SendCheckpointColourMessage(m_wId, CheckpointColour{m_byRed, m_byGreen, m_byBlue, m_byAlpha}, To(pPlayer));
}
