// The setters of what a player is and how it looks: health, armour, heading, position, skin, team,
// colour, alpha, sequences and the camera. Each changes nothing while the player is marked, since its
// client is about to go.
#include "world/Player.h"

#include "math/WorldBox.h"
#include "messages/PlayerLifeMessages.h"
#include "messages/PlayerSetterMessages.h"
#include "refcounter/EntityLock.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

namespace
{
/// The subject's skin or team to one receiver: a player that streams it, or itself.
void SendSkinToStreamer(CPlayer* pReceiver, CPlayer* pSubject, void* /*pContext*/)
{
    pSubject->SendSkin(pReceiver);
}

void SendTeamToStreamer(CPlayer* pReceiver, CPlayer* pSubject, void* /*pContext*/)
{
    pSubject->SendTeam(pReceiver);
}

/// The context is the fade time.
void SendAlphaToStreamer(CPlayer* pReceiver, CPlayer* pSubject, void* pContext)
{
    pSubject->SendAlpha(pReceiver, *static_cast<const u16*>(pContext));
}

/// The context is the group and the sequence.
void SendSequenceToStreamer(CPlayer* pReceiver, CPlayer* pSubject, void* pContext)
{
    const u8* pbySequence = static_cast<const u8*>(pContext);
    pSubject->SendSequence(pReceiver, pbySequence[0], pbySequence[1]);
}

// Alpha and fade come signed from plugins; the wire holds a byte and a u16.
constexpr i32 PLAYER_ALPHA_MAX = 255;
constexpr i32 PLAYER_FADE_MAX = 50000;

i32 ClampInt(i32 nValue, i32 nMax)
{
    return nValue < 0 ? 0 : nValue > nMax ? nMax : nValue;
}
} // namespace

void CPlayer::SetHealth(u8 byHealth, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_byHealth = byHealth;
    if (bNotify)
        SendSetByteMessage(ServerMsg::ID_SET_HEALTH, NextSetCounter(SET_KIND_HEALTH), m_byHealth,
                           MessageRecipient::One(m_bySlot));
}

void CPlayer::SetArmour(u8 byArmour, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_byArmour = byArmour;
    if (bNotify)
        SendSetByteMessage(ServerMsg::ID_SET_ARMOUR, NextSetCounter(SET_KIND_ARMOUR), m_byArmour,
                           MessageRecipient::One(m_bySlot));
}

// A heading is relayed to other players, so a non-finite one is never stored.
void CPlayer::SetHeading(f32 fHeading, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_fHeading = FiniteOrZero(fHeading);
    if (bNotify)
        SendSetHeadingMessage(m_fHeading, MessageRecipient::One(m_bySlot));
}

// The streamer, a vehicle exit and the return on foot all call out: each may end the player.
void CPlayer::SetPosition(f32 x, f32 y, f32 z, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    UpdatePosition(x, y, z);
    if (!bNotify)
        return;
    CEntityLock lock(this);
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->RefreshPlayer(this);
    if (lock.IsGone())
        return;
    if (m_byInVehicleStatus != 0)
    {
        RemoveFromVehicle(true);
        if (lock.IsGone())
            return;
    }
    SendSetPositionMessage(m_vecPosition, MessageRecipient::One(m_bySlot));
    ResetToOnFoot(0.0f);
}

void CPlayer::ResetToOnFoot(f32 fHeightOffset)
{
    if (IsMarkedForDelete())
        return;
    CEntityLock lock(this);
    RemoveFromVehicle(true);
    if (lock.IsGone())
        return;
    m_byAction = 0;
    SelectFists();
    m_vecSpeed = CVector();
    UpdatePosition(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + fHeightOffset);
    SetPendingRelay(SYNC_RELAY_ON_FOOT);
    SetState(PLAYER_STATE_ON_FOOT);
    if (lock.IsGone())
        return;
    if (IWorldHost* pHost = GetHost())
        pHost->NotifyPlayerUpdate(this, 0);
}

void CPlayer::SetSkin(u8 bySkin, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_bySkin = bySkin;
    if (!bNotify)
        return;
    SendToViewersThenSelf(&SendSkinToStreamer, nullptr);
}

void CPlayer::SetTeam(u8 byTeam, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_byTeam = byTeam;
    if (!bNotify)
        return;
    SendToViewersThenSelf(&SendTeamToStreamer, nullptr);
}

void CPlayer::SendSkin(CPlayer* pReceiver) const
{
    if (pReceiver)
        SendPlayerByteMessage(ServerMsg::ID_PLAYER_SKIN, m_bySlot, m_bySkin,
                              MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SendTeam(CPlayer* pReceiver) const
{
    if (pReceiver)
        SendPlayerByteMessage(ServerMsg::ID_PLAYER_TEAM, m_bySlot, m_byTeam,
                              MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SetColour(u32 dwColour, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_dwColour = dwColour & 0xFFFFFF;
    if (bNotify)
        SendPlayerColourMessage(m_bySlot, m_dwColour, MessageRecipient::All());
}

void CPlayer::SetCameraPosition(const CVector& vecPosition, const CVector& vecLookAt)
{
    if (IsMarkedForDelete())
        return;
    m_bCameraLocked = 1;
    CVector vecCamera = vecPosition;
    ClampToWorldBox(vecCamera);
    SendSetCameraMessage(vecCamera, vecLookAt, MessageRecipient::One(m_bySlot));
}

void CPlayer::RestoreCamera()
{
    if (IsMarkedForDelete())
        return;
    m_bCameraLocked = 0;
    SendEmptyMessage(ServerMsg::ID_RESTORE_CAMERA, MessageRecipient::One(m_bySlot));
}

void CPlayer::SetAlpha(i32 nAlpha, i32 nFadeTime)
{
    if (IsMarkedForDelete())
        return;
    m_byAlpha = (u8)ClampInt(nAlpha, PLAYER_ALPHA_MAX);
    u16 wFadeTime = (u16)ClampInt(nFadeTime, PLAYER_FADE_MAX);
    SendToViewersThenSelf(&SendAlphaToStreamer, &wFadeTime);
}

void CPlayer::SendAlpha(CPlayer* pReceiver, u16 wFadeTime) const
{
    if (pReceiver)
        SendPlayerAlphaMessage(m_bySlot, m_byAlpha, wFadeTime, MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SetSequence(u8 byGroup, u8 bySequence)
{
    if (IsMarkedForDelete())
        return;
    u8 abySequence[2] = {byGroup, bySequence};
    SendToViewersThenSelf(&SendSequenceToStreamer, abySequence);
}

void CPlayer::SendSequence(CPlayer* pReceiver, u8 byGroup, u8 bySequence) const
{
    if (pReceiver)
        SendPlayerSequenceMessage(m_dwKey, byGroup, bySequence, MessageRecipient::One(pReceiver->GetSlot()));
}
