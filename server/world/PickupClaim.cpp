// A client's claim of a pickup: the distance, the plugins' veto, the model's effect and the timed
// respawn.
#include "world/Pickup.h"

#include "refcounter/EntityLock.h"
#include "world/PickupPool.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

namespace
{
constexpr f32 PICKUP_REACH_SQUARED = 100.0f; // 10 units
constexpr i64 PICKUP_FULL_LIFE = 100;        // health and armour are topped up to this at most

typedef void (*PickupEffectFn)(CPlayer* pPlayer, i32 nWeapon, i32 nQuantity);

void SetOneRound(CPlayer* pPlayer, i32 nWeapon, i32 /*nQuantity*/)
{
    pPlayer->SetWeapon(nWeapon, 1, true);
}

void GiveRounds(CPlayer* pPlayer, i32 nWeapon, i32 nQuantity)
{
    pPlayer->GiveWeapon(nWeapon, nQuantity, true);
}

void AddMoney(CPlayer* pPlayer, i32 /*nWeapon*/, i32 nQuantity)
{
    // Wraps in 32 bits rather than overflowing.
    pPlayer->SetMoney((i32)((u32)pPlayer->GetMoney() + (u32)nQuantity), true);
}

/// Raises the value by the quantity up to full, and only ever raises it.
template <u8 (CPlayer::*pfnGet)() const, void (CPlayer::*pfnSet)(u8, bool)>
void TopUp(CPlayer* pPlayer, i32 /*nWeapon*/, i32 nQuantity)
{
    const i64 nCurrent = (pPlayer->*pfnGet)();
    i64 nTarget = nCurrent + nQuantity;
    if (nTarget > PICKUP_FULL_LIFE)
        nTarget = PICKUP_FULL_LIFE;
    if (nCurrent < nTarget)
        (pPlayer->*pfnSet)((u8)nTarget, true);
}

/// Models nFirst to nLast give weapons nWeapon onwards, in the same order (or no weapon).
struct PickupEffect
{
    i32 nFirst;
    i32 nLast;
    i32 nWeapon;
    PickupEffectFn pfnApply;
};

// What an automatic pickup gives, by model; weapon 13 has no pickup model.
const PickupEffect s_aEffects[] = {
    {259, 269, 1, &SetOneRound},
    {270, 270, 12, &GiveRounds},
    {271, 275, 14, &GiveRounds},
    {276, 276, 27, &GiveRounds},
    {277, 279, 19, &GiveRounds},
    {280, 280, 26, &GiveRounds},
    {281, 284, 22, &GiveRounds},
    {285, 290, 28, &GiveRounds},
    {337, 337, 0, &AddMoney},
    {366, 366, 0, &TopUp<&CPlayer::GetHealth, &CPlayer::SetHealth>},
    {368, 368, 0, &TopUp<&CPlayer::GetArmour, &CPlayer::SetArmour>},
};

void ApplyEffect(CPlayer* pPlayer, i32 nModel, i32 nQuantity)
{
    for (const PickupEffect& effect : s_aEffects)
    {
        if (nModel >= effect.nFirst && nModel <= effect.nLast)
        {
            effect.pfnApply(pPlayer, effect.nWeapon + (nModel - effect.nFirst), nQuantity);
            return;
        }
    }
}
} // namespace

bool CPickup::PickUp(CPlayer* pPlayer)
{
    if (IsMarkedForDelete() || !pPlayer)
        return false;
    if (CStreamer::DistanceSquared(m_vecPosition, pPlayer->GetPosition()) > PICKUP_REACH_SQUARED)
        return false;
    // The plugins may delete the pickup in either notice: it stays readable until this returns.
    CEntityLock lock(this);
    IWorldHost* pHost = m_pPool ? m_pPool->GetHost() : nullptr;
    CEntityLock playerLock(pPlayer);
    const bool bAllowed = !pHost || pHost->NotifyPickupPickAttempt(this, pPlayer);
    if (playerLock.ReleaseAndTestGone() || !bAllowed)
        return false;
    // A pickup deleted during the attempt but not refused is still picked; only its respawn is lost.
    if (m_byAutomatic)
        ApplyEffect(pPlayer, m_nModel, m_nQuantity);
    if (pHost)
        pHost->NotifyPickupPicked(this, pPlayer);
    if (m_bHasTimer && !lock.IsGone())
    {
        Refresh();
        SetAlpha(0);
        m_dwPickedAt = m_pPool ? m_pPool->GetTickCount() : 0;
        const u32 dwDue = m_dwPickedAt + m_dwTimer;
        // 0 means nothing pending: a due tick that wraps onto it waits one more millisecond.
        m_dwRespawnDue = dwDue != 0 ? dwDue : 1;
        if (m_pPool)
            m_pPool->SetHasWork(m_nSlot, true);
    }
    return true;
}
