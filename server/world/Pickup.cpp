// The pickup record: construction, destruction, the setters, the respawn and the messages.
#include "world/Pickup.h"

#include "math/SpatialGrid.h"
#include "math/WorldBox.h"
#include "messages/PickupMessages.h"
#include "util/Timer.h"
#include "world/PickupPool.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/ViewerSend.h"

namespace
{
constexpr u8 PICKUP_SHOWN_ALPHA = 255;

// Null for a pickup without a pool or a pool without a streamer; the callers test for it, so a
// setter then changes the record and sends nothing.
CStreamer* StreamerOf(const CPickup* pPickup)
{
    return pPickup->GetPool() ? pPickup->GetPool()->GetStreamer() : nullptr;
}

/// After a change of position or world: the place noted, then every viewer re-evaluated.
void Reevaluate(CPickup* pPickup)
{
    CStreamer* pStreamer = StreamerOf(pPickup);
    NoteFixedStreamPlace(pStreamer, STREAMER_GRID_PICKUPS, *pPickup);
    if (pStreamer)
        pStreamer->UpdatePickup(pPickup);
}

/// Every player that has the pickup streamed in.
void ForEachHolder(CPickup* pPickup, StreamerEntityCallback pfnAdapter)
{
    if (CStreamer* pStreamer = StreamerOf(pPickup))
        pStreamer->ForEachPlayerStreamingPickup(static_cast<IStreamedEntity*>(pPickup), pfnAdapter, pPickup);
}
} // namespace

CPickup::CPickup(u16 wSlot, CPickupPool* pPool, i32 nKey, i32 nModel, u16 wWorld, i32 nQuantity, f32 x, f32 y, f32 z,
                 u8 byAlpha, u8 byAutomatic)
    : m_pPool(pPool)
{
    // Linked before anything is filed or sent; the destructor undoes this link only after its
    // notice and before the slot is released.
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
    CStreamer* pStreamer = StreamerOf(this);
    m_pGrid = pStreamer ? pStreamer->GetPickupGrid() : nullptr;
    m_nKey = nKey;
    m_nSlot = wSlot; // the key's low bits
    m_nModel = nModel;
    m_wWorld = wWorld;
    m_nQuantity = nQuantity;
    m_vecPosition = CVector(x, y, z);
    // Clamped before the insert below, so the grid cell belongs to the position that is stored and
    // sent.
    ClampToWorldBox(m_vecPosition);
    m_byAlpha = byAlpha;
    m_byAutomatic = byAutomatic;
    m_bHasTimer = 0;
    m_dwTimer = 0;
    m_dwRespawnDue = 0;
    m_dwPickedAt = 0;
    if (m_pGrid)
        m_pGrid->Insert(static_cast<IStreamedEntity*>(this), &m_GridLink, m_vecPosition.x, m_vecPosition.y);
    // Has to stay last: the streamer may call SendStreamIn from here, which reads the key, model,
    // quantity, position and alpha. Virtual calls already reach this class's overrides in the
    // constructor's body.
    Reevaluate(this);
}

// The record stays whole while the grid, the streamer and the pool's notice still need it. The
// slot is released last, so no new pickup can take it before the old one has left the pool's list.
CPickup::~CPickup()
{
    if (m_pGrid)
        m_pGrid->Remove(&m_GridLink);
    if (CStreamer* pStreamer = StreamerOf(this))
        pStreamer->RemovePickup(this);
    if (m_pPool)
        m_pPool->NotifyDeleted(m_nSlot);
    UnlinkEntityNode(&m_PoolLink);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_nSlot);
}

void CPickup::SetAlpha(u8 byAlpha)
{
    if (IsMarkedForDelete())
        return;
    m_byAlpha = byAlpha;
    // The holders stay the same: alpha 0 hides a picked pickup without streaming it out, and the
    // respawn shows it by sending 255.
    ForEachHolder(this, &SendToViewer<&CPickup::SendAlpha>);
}

void CPickup::SetAutoTimer(u32 dwMs)
{
    if (IsMarkedForDelete())
        return;
    m_dwTimer = dwMs;
    m_bHasTimer = dwMs != 0 ? 1 : 0;
}

void CPickup::SetAutomatic(u8 byAutomatic)
{
    if (IsMarkedForDelete())
        return;
    m_byAutomatic = byAutomatic;
}

void CPickup::SetPosition(f32 x, f32 y, f32 z)
{
    if (IsMarkedForDelete())
        return;
    m_vecPosition = CVector(x, y, z);
    ClampToWorldBox(m_vecPosition);
    if (m_pGrid)
        m_pGrid->Move(static_cast<IStreamedEntity*>(this), &m_GridLink, m_vecPosition.x, m_vecPosition.y);
    // The holders are settled before the message below, so it goes to those who hold the pickup at
    // its new place.
    Reevaluate(this);
    ForEachHolder(this, &SendToViewer<&CPickup::SendPosition>);
}

void CPickup::SetWorld(u16 wWorld)
{
    if (IsMarkedForDelete() || wWorld == m_wWorld)
        return;
    // The grid is left alone, since it files by x and y only.
    m_wWorld = wWorld;
    Reevaluate(this);
}

void CPickup::Refresh()
{
    if (IsMarkedForDelete())
        return;
    // In 32 bits, as the pool makes the first key: the serial's top bits fall away.
    const u32 dwSerial = m_pPool ? m_pPool->NextSerial(m_nSlot) : 0;
    // Slot 5 with serial 3 gives (3 << 11) | 5 = 6149. Only 21 bits of the serial fit, so a slot's
    // keys repeat after 2097152 serials. Without a pool the key is just the slot.
    m_nKey = (i32)((dwSerial << PICKUP_KEY_SLOT_BITS) | (u32)m_nSlot);
    // A timed pick calls this before SetAlpha(0), because the alpha message names the pickup by
    // its new key.
    ForEachHolder(this, &SendToViewer<&CPickup::SendRefresh>);
}

void CPickup::Process()
{
    if (IsMarkedForDelete() || m_dwRespawnDue == 0)
        return;
    // The unsigned difference below survives a wrap of the tick: picked at 4294967000 with a timer
    // of 1000, the due tick is 704, and 704 - 4294967000 is again 1000.
    const u32 dwNow = m_pPool ? m_pPool->GetTickCount() : 0;
    // Measured from the pick, so a wait of half the tick range or more is waited out in full.
    if (!IntervalPassed(dwNow, m_dwPickedAt, m_dwRespawnDue - m_dwPickedAt))
        return;
    // Due tick and work mark go together: the pool's pass visits only marked pickups, and a due
    // tick of 0 makes this method return at once.
    m_dwRespawnDue = 0;
    if (m_pPool)
        m_pPool->SetHasWork(m_nSlot, false);
    // Shown fully whatever its alpha was before the pick.
    SetAlpha(PICKUP_SHOWN_ALPHA);
}

void CPickup::SendStreamIn(CPlayer* pPlayer)
{
    if (IsMarkedForDelete() || !pPlayer)
        return;
    // The current alpha goes along, so a player who comes near during the respawn wait gets the
    // pickup hidden as well.
    const PickupStreamIn pickup{m_nKey, (u16)m_nModel, m_nQuantity, m_vecPosition, m_byAlpha};
    SendPickupStreamInMessage(pickup, MessageRecipient::One(pPlayer->GetSlot()));
}

// Unlike SendStreamIn this does not test the deletion mark: the destructor streams a marked pickup
// out, and its holders still have to be told.
void CPickup::SendStreamOut(CPlayer* pPlayer)
{
    if (pPlayer)
        SendPickupKeyMessage(ServerMsg::ID_PICKUP_STREAM_OUT, m_nKey, MessageRecipient::One(pPlayer->GetSlot()));
}

void CPickup::SendAlpha(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendPickupAlphaMessage(m_nKey, m_byAlpha, MessageRecipient::One(pPlayer->GetSlot()));
}

void CPickup::SendPosition(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendPickupPositionMessage(m_nKey, m_vecPosition, MessageRecipient::One(pPlayer->GetSlot()));
}

void CPickup::SendRefresh(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendPickupKeyMessage(ServerMsg::ID_PICKUP_REFRESH, m_nKey, MessageRecipient::One(pPlayer->GetSlot()));
}
