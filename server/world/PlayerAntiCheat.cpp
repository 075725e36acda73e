// The anti-cheat checks of the sync intake: health and armour may only fall by sync, and a weapon or
// its ammunition may only come from the server. A finding is logged and kicks the player in the
// pool's pass of the same frame, before its sync would be relayed.
#include "world/CustomWeapons.h"
#include "world/Player.h"
#include "world/WorldHost.h"

#include <cstdio>

// The melee slot keeps its weapon whatever its ammunition says.
static constexpr u32 WEAPON_SLOT_MELEE = 0;
static constexpr u32 WEAPON_SLOT_LAST = 9;
// The client reports this weapon's ammunition in a way no server set could follow.
static constexpr u8 WEAPON_UNCHECKED = 34;

void CPlayer::ReportCheat(const char* szLine)
{
    if (IWorldHost* pHost = GetHost())
        pHost->LogTableMessage(szLine);
    SetPendingAction(PENDING_KICK);
}

void CPlayer::TakeReportedLevel(u32 nKind, u8& byStored, u8 byReported)
{
    static const char* const s_aszRiseLines[] = {
        "Kicking player '%s' (%d), health increased from %d to %d.",
        "Kicking player '%s' (%d), armour increased from %d to %d.",
    };
    if (nKind > SET_KIND_ARMOUR || !IsSetAcknowledged(nKind))
        return;
    if (byReported <= byStored)
    {
        byStored = byReported;
        return;
    }
    IWorldHost* pHost = GetHost();
    if (!pHost || pHost->IsAntiCheatDisabled())
        return;
    char szLine[160];
    snprintf(szLine, sizeof(szLine), s_aszRiseLines[nKind], m_szName, (i32)m_bySlot, (i32)byStored, (i32)byReported);
    ReportCheat(szLine);
}

void CPlayer::CheckWeapons()
{
    for (u32 i = WEAPON_SLOT_MELEE + 1; i <= WEAPON_SLOT_LAST; ++i)
    {
        if (m_wAmmos[i] == 0)
            m_byWeapons[i] = 0;
    }
    // A byte from the client: only GetWeaponSlot may look at it before the range test.
    i32 nSlot = ::GetWeaponSlot(m_byWeapon);
    if (nSlot < 0 || nSlot > (i32)WEAPON_SLOT_LAST)
    {
        SelectFists();
        return;
    }
    m_byWeaponSlot = (u8)nSlot;
    if (m_byWeapon != WEAPON_UNCHECKED)
    {
        char szLine[160];
        if (!IsSetAcknowledged(SET_KIND_WEAPONS))
        {
            m_byWeapon = m_byWeapons[nSlot];
            m_wAmmo = m_wAmmos[nSlot];
        }
        else if (m_byWeapon != m_byWeapons[nSlot])
        {
            if (m_wAmmo != 0)
            {
                snprintf(szLine, sizeof(szLine), "Kicking player '%s' (%d), acquired weapon %d.", m_szName,
                         (i32)m_bySlot, (i32)m_byWeapon);
                ReportCheat(szLine);
            }
            SelectFists();
            return;
        }
        else if (nSlot != (i32)WEAPON_SLOT_MELEE && m_wAmmo > m_wAmmos[nSlot])
        {
            snprintf(szLine, sizeof(szLine), "Kicking player '%s' (%d), weapon %d ammo increased from %d to %d.",
                     m_szName, (i32)m_bySlot, (i32)m_byWeapon, (i32)m_wAmmos[nSlot], (i32)m_wAmmo);
            ReportCheat(szLine);
            m_wAmmo = m_wAmmos[nSlot];
        }
    }
    m_byWeapons[nSlot] = m_byWeapon;
    m_wAmmos[nSlot] = m_wAmmo;
}
