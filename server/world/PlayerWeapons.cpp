// The weapon setters: what each of the ten slots holds, which slot is current, and the server sets
// (192, 193, 190, each with its weapons set counter) and slot change (191) the client applies.
#include "world/Player.h"

#include "messages/PlayerEventMessages.h"
#include "messages/PlayerSetterMessages.h"
#include "world/CustomWeapons.h"

// Most rounds a weapon slot holds.
static constexpr i32 PLAYER_MAX_AMMO = 50000;

static u16 ClampAmmo(i64 nAmmo)
{
    return (u16)(nAmmo < 0 ? 0 : nAmmo > PLAYER_MAX_AMMO ? PLAYER_MAX_AMMO : nAmmo);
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

void CPlayer::RemoveAllWeapons(bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    ClearWeapons();
    if (bNotify)
        SendRemoveAllWeaponsMessage(NextSetCounter(SET_KIND_WEAPONS), MessageRecipient::One(m_bySlot));
}

void CPlayer::SetWeaponSlot(i32 nSlot)
{
    if (IsMarkedForDelete() || nSlot < 0 || nSlot >= (i32)PLAYER_WEAPON_SLOTS)
        return;
    m_byWeaponSlot = (u8)nSlot;
    m_byWeapon = m_byWeapons[nSlot];
    m_wAmmo = m_wAmmos[nSlot];
    SendSingleByteMessage(ServerMsg::ID_SET_WEAPON_SLOT, m_byWeaponSlot, MessageRecipient::One(m_bySlot));
}
