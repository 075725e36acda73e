// The setters class selection and spawning use: health, armour, heading, position, look, weapons and
// the camera. Each changes nothing while the player is marked, since its client is about to go.
#include "world/Player.h"

#include "math/WorldBox.h"
#include "messages/PlayerEventMessages.h"
#include "messages/PlayerSetterMessages.h"
#include "refcounter/EntityLock.h"
#include "world/CustomWeapons.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

// Most rounds a weapon slot holds.
static constexpr i32 PLAYER_MAX_AMMO = 50000;

namespace
{
/// The subject's skin or team to one player that streams it.
void SendSkinToStreamer(CPlayer* pReceiver, CPlayer* pSubject, void* /*pContext*/)
{
    pSubject->SendSkin(pReceiver);
}

void SendTeamToStreamer(CPlayer* pReceiver, CPlayer* pSubject, void* /*pContext*/)
{
    pSubject->SendTeam(pReceiver);
}

u16 ClampAmmo(i64 nAmmo)
{
    return (u16)(nAmmo < 0 ? 0 : nAmmo > PLAYER_MAX_AMMO ? PLAYER_MAX_AMMO : nAmmo);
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
    m_fHeading = IsFiniteFloat(fHeading) ? fHeading : 0.0f;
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
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->ForEachPlayerStreamingPlayer(this, &SendSkinToStreamer, nullptr);
    SendSkin(this);
}

void CPlayer::SetTeam(u8 byTeam, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_byTeam = byTeam;
    if (!bNotify)
        return;
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->ForEachPlayerStreamingPlayer(this, &SendTeamToStreamer, nullptr);
    SendTeam(this);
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

// Negative rounds would wrap past the cap in 16 bits, so they count as none.
void CPlayer::SetWeapon(i32 nWeapon, i32 nAmmo, bool bFlag)
{
    i32 nSlot = ::GetWeaponSlot(nWeapon);
    if (IsMarkedForDelete() || nSlot < 0 || nSlot >= (i32)PLAYER_WEAPON_SLOTS)
        return;
    m_byWeapons[nSlot] = (u8)nWeapon;
    m_wAmmos[nSlot] = ClampAmmo(nAmmo);
    SendSetWeaponMessage(NextSetCounter(SET_KIND_WEAPONS), m_byWeapons[nSlot], m_wAmmos[nSlot], bFlag ? 1 : 0,
                         MessageRecipient::One(m_bySlot));
}

// Slots 0 and 1 hold hand weapons, which have one round; a weapon held already gets the rounds added.
void CPlayer::GiveWeapon(i32 nWeapon, i32 nAmmo, bool bFlag)
{
    i32 nSlot = ::GetWeaponSlot(nWeapon);
    if (IsMarkedForDelete() || nSlot < 0 || nSlot >= (i32)PLAYER_WEAPON_SLOTS)
        return;
    if (nSlot <= 1)
        SetWeapon(nWeapon, 1, bFlag);
    else if (m_byWeapons[nSlot] == nWeapon)
        SetWeapon(nWeapon, ClampAmmo((i64)m_wAmmos[nSlot] + nAmmo), bFlag);
    else
        SetWeapon(nWeapon, nAmmo, bFlag);
}

// Also while marked, like the plugins' removal expects.
void CPlayer::RemoveWeapon(i32 nWeapon, bool bNotify)
{
    i32 nSlot = ::GetWeaponSlot(nWeapon);
    if (nSlot < 0 || nSlot >= (i32)PLAYER_WEAPON_SLOTS)
        return;
    if (m_byWeapons[nSlot] == nWeapon)
    {
        m_byWeapons[nSlot] = 0;
        m_wAmmos[nSlot] = 0;
        if (m_byWeaponSlot == nSlot)
            SelectFists();
    }
    if (bNotify)
        SendRemoveWeaponMessage(NextSetCounter(SET_KIND_WEAPONS), (u8)nWeapon, MessageRecipient::One(m_bySlot));
}

void CPlayer::RemoveAllWeaponsNotify(bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    RemoveAllWeapons();
    if (bNotify)
        SendRemoveAllWeaponsMessage(NextSetCounter(SET_KIND_WEAPONS), MessageRecipient::One(m_bySlot));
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
