// The object record: construction, destruction, appearance and world, shots and touches, and the
// messages.
#include "world/Object.h"

#include "math/SpatialGrid.h"
#include "messages/ObjectMessages.h"
#include "world/ObjectPool.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

namespace
{
/// The streamer's walk over the viewers, handing each to the callback with the context.
void ForEachViewer(CObject* pObject, StreamerEntityCallback pfnCallback, void* pContext)
{
    if (CStreamer* pStreamer = pObject->GetStreamer())
        pStreamer->ForEachPlayerStreamingObject(static_cast<IStreamedObject*>(pObject), pfnCallback, pContext);
}

/// True when the plugins may hear of the player's report on the object.
bool MayReport(CObject* pObject, CPlayer* pPlayer)
{
    if (pObject->IsMarkedForDelete() || !pPlayer)
        return false;
    const CStreamer* pStreamer = pObject->GetStreamer();
    return pStreamer && pStreamer->IsObjectStreamedIn(pPlayer, pObject->GetId());
}

IWorldHost* HostOf(const CObject* pObject)
{
    return pObject->GetPool() ? pObject->GetPool()->GetHost() : nullptr;
}

MessageRecipient To(const CPlayer* pPlayer)
{
    return MessageRecipient::One(pPlayer->GetSlot());
}
} // namespace

CObject::CObject(u16 wId, CObjectPool* pPool, u16 wModel, u16 wWorld, f32 x, f32 y, f32 z, u8 byAlpha)
    : m_pPool(pPool), m_wId(wId), m_wWorld(wWorld), m_wModel(wModel), m_byAlpha(byAlpha), m_byFlags(0),
      m_vecPosition(x, y, z), m_dwMoveStart(0), m_dwMoveEnd(0), m_dwMoveLast(0), m_dwRotateStart(0),
      m_dwRotateEnd(0), m_dwRotateLast(0)
{
    if (m_pPool)
        m_pPool->LinkNode(this, &m_PoolLink);
    // The position stays as given, even outside the world box: only later moves are clamped.
    CStreamer* pStreamer = GetStreamer();
    m_pGrid = pStreamer ? pStreamer->GetObjectGrid() : nullptr;
    if (m_pGrid)
        m_pGrid->Insert(static_cast<IStreamedObject*>(this), &m_GridLink, x, y);
    NoteStreamPlace();
    if (pStreamer)
        pStreamer->UpdateObject(this);
}

CObject::~CObject()
{
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->RemoveObject(this);
    if (m_pPool)
        m_pPool->NotifyDeleted(m_wId);
    if (m_pGrid)
        m_pGrid->Remove(&m_GridLink);
    UnlinkEntityNode(&m_PoolLink);
    if (m_pPool)
        m_pPool->ReleaseSlot(m_wId);
}

CStreamer* CObject::GetStreamer() const
{
    return m_pPool ? m_pPool->GetStreamer() : nullptr;
}

u32 CObject::GetTickCount() const
{
    return m_pPool ? m_pPool->GetTickCount() : 0;
}

void CObject::SendToViewers(void (CObject::*pfnSend)(CPlayer*) const)
{
    struct Call
    {
        const CObject* pObject;
        void (CObject::*pfnSend)(CPlayer*) const;
    } call = {this, pfnSend};
    ForEachViewer(
        this,
        [](CPlayer* pReceiver, IStreamedEntity* /*pEntity*/, void* pContext) {
            const Call* pCall = static_cast<const Call*>(pContext);
            (pCall->pObject->*pCall->pfnSend)(pReceiver);
        },
        &call);
}

void CObject::SetAlpha(u8 byAlpha, u32 dwFadeMs)
{
    if (IsMarkedForDelete())
        return;
    // Sent even when unchanged: the client fades again.
    m_byAlpha = byAlpha;
    struct Fade
    {
        const CObject* pObject;
        u32 dwFadeMs;
    } fade = {this, dwFadeMs};
    ForEachViewer(
        this,
        [](CPlayer* pReceiver, IStreamedEntity* /*pEntity*/, void* pContext) {
            const Fade* pFade = static_cast<const Fade*>(pContext);
            pFade->pObject->SendAlpha(pReceiver, pFade->dwFadeMs);
        },
        &fade);
}

void CObject::SetFlag(u8 byBit, bool bOn)
{
    SetFlags(bOn ? (u8)(m_byFlags | byBit) : (u8)(m_byFlags & ~byBit));
}

void CObject::SetFlags(u8 byFlags)
{
    if (IsMarkedForDelete() || byFlags == m_byFlags)
        return;
    m_byFlags = byFlags;
    SendToViewers(&CObject::SendFlags);
}

void CObject::SetWorld(u16 wWorld)
{
    if (IsMarkedForDelete() || wWorld == m_wWorld)
        return;
    m_wWorld = wWorld;
    NoteStreamPlace();
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->UpdateObject(this);
}

// The handler holds the object and the player across the notice; nothing here touches either after it.
void CObject::OnShot(CPlayer* pPlayer, i32 nWeapon)
{
    if (!MayReport(this, pPlayer))
        return;
    if (IWorldHost* pHost = HostOf(this))
        pHost->NotifyObjectShot(this, pPlayer, nWeapon);
}

void CObject::OnTouched(CPlayer* pPlayer)
{
    if (!MayReport(this, pPlayer))
        return;
    if (IWorldHost* pHost = HostOf(this))
        pHost->NotifyObjectTouched(this, pPlayer);
}

void CObject::SendStreamIn(CPlayer* pPlayer)
{
    if (IsMarkedForDelete() || !pPlayer)
        return;
    // Brought up to date first, so a move that has just ended goes as its target and no motion.
    ObjectStreamIn object = {};
    object.vecPosition = GetPosition();
    object.quatRotation = GetRotation();
    const u32 dwNow = GetTickCount();
    object.wId = m_wId;
    object.wModel = m_wModel;
    object.byAlpha = m_byAlpha;
    object.byFlags = m_byFlags;
    if (IsMoving())
    {
        object.byMotion |= OBJECT_MOTION_MOVE;
        object.dwMoveLeftMs = m_dwMoveEnd - dwNow;
        object.vecMoveTo = m_vecMoveTo;
    }
    if (IsRotating())
    {
        object.byMotion |= OBJECT_MOTION_ROTATE;
        object.dwRotateLeftMs = m_dwRotateEnd - dwNow;
        object.quatRotateTo = m_quatRotateTo;
    }
    SendObjectStreamInMessage(object, To(pPlayer));
}

void CObject::SendStreamOut(CPlayer* pPlayer)
{
    if (pPlayer)
        SendObjectStreamOutMessage(m_wId, To(pPlayer));
}

void CObject::SendAlpha(CPlayer* pPlayer, u32 dwFadeMs) const
{
    if (pPlayer)
        SendObjectAlphaMessage(m_wId, m_byAlpha, (u16)dwFadeMs, To(pPlayer));
}

void CObject::SendFlags(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendObjectFlagsMessage(m_wId, m_byFlags, To(pPlayer));
}

// The client gets the low 16 bits of the duration; the server keeps the whole of it.
void CObject::SendRotate(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendObjectRotateMessage(m_wId, (u16)(m_dwRotateEnd - m_dwRotateStart), m_quatRotateFrom, m_quatRotateTo,
                                To(pPlayer));
}

void CObject::SendMove(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendObjectMoveMessage(m_wId, (u16)(m_dwMoveEnd - m_dwMoveStart), m_vecMoveFrom, m_vecMoveTo, To(pPlayer));
}

void CObject::SendRotation(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendObjectRotationMessage(m_wId, m_quatRotation, To(pPlayer));
}

void CObject::SendPosition(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendObjectPositionMessage(m_wId, m_vecPosition, To(pPlayer));
}
