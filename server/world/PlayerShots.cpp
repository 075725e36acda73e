// What a player fires and what reaches it from around: projectiles and where they explode, rifle
// bullets, explosions and sounds at a point, the kick notice and the redirection to another server.
// Positions a client reports are kept in the world box, and no other float it reports reaches another
// client as a NaN or an infinity.
#include "world/Player.h"

#include "math/Quaternion.h"
#include "math/WorldBox.h"
#include "messages/EffectMessages.h"
#include "messages/PlayerMessages.h"
#include "messages/ShotMessages.h"
#include "util/Timer.h"
#include "world/CustomWeapons.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

namespace
{
constexpr u32 BULLET_INTERVAL = 500;
constexpr f32 PROJECTILE_MAX_START_DISTANCE_SQUARED = 100.0f;
// The only vehicle that fires rockets whatever its driver holds.
constexpr i32 ROCKET_VEHICLE_MODEL = 155;
constexpr i32 BASE_GRENADE = 16;
constexpr i32 BASE_ROCKET = 30;
constexpr i32 BASE_MOLOTOV = 15;

/// How long a projectile of each throwable base weapon stays live, in ms.
struct ProjectileLifetime
{
    i32 nBaseWeapon;
    u32 dwLifetime;
};
constexpr ProjectileLifetime PROJECTILE_LIFETIMES[] = {
    {12, 6000}, {13, 12000}, {14, 5000}, {BASE_MOLOTOV, 7000}, {BASE_GRENADE, 6000}, {BASE_ROCKET, 6000},
};

u32 LifetimeOfBase(i32 nBaseWeapon)
{
    for (const ProjectileLifetime& entry : PROJECTILE_LIFETIMES)
        if (entry.nBaseWeapon == nBaseWeapon)
            return entry.dwLifetime;
    return 0;
}

/// The explosion a projectile of the base weapon ends in.
u8 ExplosionTypeOfBase(i32 nBaseWeapon)
{
    if (nBaseWeapon == BASE_GRENADE || nBaseWeapon == BASE_ROCKET)
        return 2;
    return nBaseWeapon == BASE_MOLOTOV ? 1 : 0;
}

constexpr u32 LongestLifetime()
{
    u32 dwLongest = 0;
    for (const ProjectileLifetime& entry : PROJECTILE_LIFETIMES)
        dwLongest = entry.dwLifetime > dwLongest ? entry.dwLifetime : dwLongest;
    return dwLongest;
}

/// A slot's expiry of 0 is a free slot; any other is live while it lies no further ahead of the tick
/// than a projectile can live, so the test holds across a wrap of the tick and an old expiry stays
/// past however long ago it was.
bool IsProjectileLive(u32 dwExpiry, u32 dwTick)
{
    return dwExpiry != 0 && (u32)(dwExpiry - dwTick) <= LongestLifetime();
}

/// One fired shot's message, written to each receiver in turn.
struct FiredShot
{
    bool bProjectile;
    ProjectileMessage projectile; // bProjectile
    u8 byWeapon;                  // a bullet
    CVector vecFirst;
    CVector vecSecond;
};

void SendShot(CPlayer* pReceiver, const CPlayer* pShooter, const FiredShot& shot)
{
    if (shot.bProjectile)
    {
        const ProjectileMessage& p = shot.projectile;
        pShooter->SendProjectile(pReceiver, p.byWeapon, p.wProjectileKey, p.vecPosition, p.vecVector,
                                 p.quatRotation);
    }
    else
        pShooter->SendBullet(pReceiver, shot.byWeapon, shot.vecFirst, shot.vecSecond);
}

/// Every player that streams the shooter, then the shooter itself.
void RelayShot(CPlayer* pShooter, FiredShot& shot)
{
    pShooter->SendToViewersThenSelf(
        [](CPlayer* pReceiver, CPlayer* pSubject, void* pContext) {
            SendShot(pReceiver, pSubject, *static_cast<const FiredShot*>(pContext));
        },
        &shot);
}
} // namespace

void CPlayer::FireProjectile(u8 byWeapon, CVector* pPosition, CVector* pVector, CQuaternion* pRotation)
{
    if (!m_bSpawned || !pPosition || !pVector || !pRotation)
        return;
    const u32 dwTick = GetTickCount();
    i32 nSlot = -1;
    for (i32 i = 0; i < (i32)PLAYER_PROJECTILE_SLOTS; ++i)
    {
        if (IsProjectileLive(m_dwProjectileExpiry[i], dwTick))
            continue;
        // Cleared, so an old expiry never reads as live again once the tick has come round.
        m_dwProjectileExpiry[i] = 0;
        nSlot = i;
    }
    if (nSlot < 0)
        return;
    ClampToWorldBox(*pPosition);
    if (CStreamer::DistanceSquared(*pPosition, m_vecPosition) > PROJECTILE_MAX_START_DISTANCE_SQUARED)
        return;
    const i32 nBase = GetBaseWeapon(byWeapon);
    const bool bOnFootHolding = m_wOccupiedVehicle == 0 && m_byWeapon == byWeapon;
    if (nBase == BASE_GRENADE || nBase == BASE_ROCKET)
    {
        IWorldHost* pHost = GetHost();
        bool bRocketVehicle =
            m_wOccupiedVehicle != 0 && pHost && pHost->GetVehicleModel(m_wOccupiedVehicle) == ROCKET_VEHICLE_MODEL;
        if (!bOnFootHolding && !bRocketVehicle)
            return;
    }
    else if (!bOnFootHolding)
        return;
    const u32 dwLifetime = LifetimeOfBase(nBase);
    if (dwLifetime == 0)
        return;
    // 0 would mean free: an expiry that lands on it lasts 1 ms longer instead.
    const u32 dwExpiry = dwTick + dwLifetime;
    m_dwProjectileExpiry[nSlot] = dwExpiry != 0 ? dwExpiry : 1;
    m_byProjectileWeapon[nSlot] = byWeapon;
    m_wProjectileKey[nSlot] = m_wNextProjectileKey++;

    FiredShot shot{};
    shot.bProjectile = true;
    shot.projectile = {m_dwKey, byWeapon, m_wProjectileKey[nSlot], *pPosition, FiniteOrZero(*pVector),
                       FiniteOrZero(*pRotation)};
    RelayShot(this, shot);
}

void CPlayer::ExplodeProjectile(u16 wKey, f32 x, f32 y, f32 z, i32 nVehicleId)
{
    if (!m_bSpawned)
        return;
    const i32 nSlot = FindProjectile(wKey);
    if (nSlot < 0)
        return;
    const u8 byType = ExplosionTypeOfBase(GetBaseWeapon(m_byProjectileWeapon[nSlot]));
    m_dwProjectileExpiry[nSlot] = 0;
    IWorldHost* pHost = GetHost();
    if (!pHost)
        return;
    x = FiniteOrZero(x);
    y = FiniteOrZero(y);
    z = FiniteOrZero(z);
    if (nVehicleId <= 0)
    {
        pHost->CreateExplosion(m_wWorld, byType, x, y, z, this, 0);
        return;
    }
    CStreamer* pStreamer = GetStreamer();
    if (pStreamer && pStreamer->FindVehicle(nVehicleId) && pStreamer->IsVehicleStreamedIn(this, nVehicleId))
        pHost->CreateExplosionOnVehicle(nVehicleId, byType, x, y, z, this);
}

i32 CPlayer::FindProjectile(u16 wKey) const
{
    const u32 dwTick = GetTickCount();
    for (i32 i = 0; i < (i32)PLAYER_PROJECTILE_SLOTS; ++i)
        if (m_wProjectileKey[i] == wKey && IsProjectileLive(m_dwProjectileExpiry[i], dwTick))
            return i;
    return -1;
}

// Whether the player holds the weapon is not tested: the rifle's bullets are relayed as reported.
void CPlayer::FireBullet(u8 byWeapon, CVector* pFirst, CVector* pSecond)
{
    if (!m_bSpawned || !pFirst || !pSecond)
        return;
    const u32 dwTick = GetTickCount();
    if (!IntervalPassed(dwTick, m_dwLastBulletTime, BULLET_INTERVAL) || !IsSniperWeapon(byWeapon))
        return;
    m_dwLastBulletTime = dwTick;
    ClampToWorldBox(*pFirst);

    FiredShot shot{};
    shot.bProjectile = false;
    shot.byWeapon = byWeapon;
    shot.vecFirst = *pFirst;
    shot.vecSecond = FiniteOrZero(*pSecond);
    RelayShot(this, shot);
}

void CPlayer::SendProjectile(CPlayer* pReceiver, u8 byWeapon, u16 wProjectileKey, const CVector& vecPosition,
                             const CVector& vecVector, const CQuaternion& quatRotation) const
{
    ProjectileMessage projectile = {m_dwKey, byWeapon, wProjectileKey, vecPosition, vecVector, quatRotation};
    SendPlayerProjectileMessage(projectile, MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SendBullet(CPlayer* pReceiver, u8 byWeapon, const CVector& vecFirst, const CVector& vecSecond) const
{
    SendPlayerBulletMessage(m_dwKey, byWeapon, vecFirst, vecSecond, MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SendExplosion(u8 byType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag, u16 wVehicleId)
{
    if (IsMarkedForDelete())
        return;
    ExplosionMessage explosion = {byType, x, y, z, pResponsible ? (i32)pResponsible->GetKey() : -1, byFlag, wVehicleId};
    SendExplosionMessage(explosion, MessageRecipient::One(m_bySlot));
}

void CPlayer::PlaySound(u16 wSound, f32 x, f32 y, f32 z)
{
    if (IsMarkedForDelete())
        return;
    SendSoundMessage(wSound, x, y, z, MessageRecipient::One(m_bySlot));
}

void CPlayer::SendKickNotice(u8 byKind)
{
    SendKickNoticeMessage(byKind, MessageRecipient::One(m_bySlot));
}

bool CPlayer::RedirectToServer(const char* szHost, u32 dwPort, const char* szText1, const char* szText2,
                               const char* szText3)
{
    if (!szHost)
        return false;
    SendRedirectMessage(szHost, dwPort, szText1, szText2, szText3, MessageRecipient::One(m_bySlot));
    return true;
}
