// CCore's area effects: explosions and sounds go to the players near the point, found through the
// streamer's player grid (only players standing in the grid, that is spawned ones, are reached).
#include "Core.h"

#include "math/ListLink.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/Vehicle.h"

#include <cmath>

namespace
{
constexpr f32 EXPLOSION_REACH = 150.0f;
constexpr f32 SOUND_REACH = 200.0f;

struct AreaVisit
{
    i32 nWorld;
    CCore::PlayerVisitFn pfnVisit;
    void* pContext;
};

// Grid and pool walks read the next link first, so a visit may delete the player it is given.
void VisitIfReached(CPlayer* pPlayer, const AreaVisit& visit)
{
    if (!pPlayer->IsMarkedForDelete() && pPlayer->IsWorldCompatible(visit.nWorld))
        visit.pfnVisit(pPlayer, visit.pContext);
}

bool VisitGridOwner(void* pOwner, void* pContext)
{
    VisitIfReached(static_cast<CPlayer*>(pOwner), *static_cast<const AreaVisit*>(pContext));
    return true;
}

struct ExplosionAt
{
    u8 byType;
    f32 fX;
    f32 fY;
    f32 fZ;
    CPlayer* pResponsible;
    u8 byFlag;
};

void SendExplosion(CPlayer* pPlayer, void* pContext)
{
    const ExplosionAt* pExplosion = static_cast<const ExplosionAt*>(pContext);
    pPlayer->SendExplosion(pExplosion->byType, pExplosion->fX, pExplosion->fY, pExplosion->fZ,
                           pExplosion->pResponsible, pExplosion->byFlag, 0);
}

struct ExplosionOnVehicle
{
    u8 byType;
    CVector vecOffset;
    CVector vecPoint;
    CPlayer* pResponsible;
    i32 nVehicleId;
    const CStreamer* pStreamer;
};

// A client that has the vehicle places the explosion on it; any other only sees where it went off.
void SendExplosionOnVehicle(CPlayer* pPlayer, void* pContext)
{
    const ExplosionOnVehicle* pExplosion = static_cast<const ExplosionOnVehicle*>(pContext);
    if (pExplosion->pStreamer->IsVehicleStreamedIn(pPlayer, pExplosion->nVehicleId))
    {
        const CVector& vecAt = pExplosion->vecOffset;
        pPlayer->SendExplosion(pExplosion->byType, vecAt.x, vecAt.y, vecAt.z, pExplosion->pResponsible, 0,
                               (u16)pExplosion->nVehicleId);
        return;
    }
    const CVector& vecAt = pExplosion->vecPoint;
    pPlayer->SendExplosion(pExplosion->byType, vecAt.x, vecAt.y, vecAt.z, pExplosion->pResponsible, 0, 0);
}

struct SoundAt
{
    u16 wSound;
    f32 fX;
    f32 fY;
    f32 fZ;
};

void SendSound(CPlayer* pPlayer, void* pContext)
{
    const SoundAt* pSound = static_cast<const SoundAt*>(pContext);
    pPlayer->PlaySound(pSound->wSound, pSound->fX, pSound->fY, pSound->fZ);
}
} // namespace

void CCore::ForEachPlayerInArea(i32 nWorld, f32 x, f32 y, f32 fRadius, PlayerVisitFn pfnVisit, void* pContext)
{
    if (!GetStreamer())
        return;
    AreaVisit visit = {nWorld, pfnVisit, pContext};
    GetStreamer()->GetPlayerGrid()->Query(x, y, fRadius, &VisitGridOwner, &visit);
}

void CCore::CreateExplosion(i32 nWorld, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag)
{
    ExplosionAt explosion = {(u8)nType, x, y, z, pResponsible, byFlag};
    ForEachPlayerInArea(nWorld, x, y, EXPLOSION_REACH, &SendExplosion, &explosion);
}

void CCore::CreateExplosionOnVehicle(CVehicle* pVehicle, i32 nType, f32 fOffsetX, f32 fOffsetY, f32 fOffsetZ,
                                     CPlayer* pResponsible)
{
    if (!pVehicle || !GetStreamer())
        return;
    ExplosionOnVehicle explosion = {(u8)nType, CVector(fOffsetX, fOffsetY, fOffsetZ), CVector(), pResponsible,
                                    pVehicle->GetId(), GetStreamer()};
    CVector vecTurned = explosion.vecOffset;
    pVehicle->GetRotation()->RotateInPlace(vecTurned);
    explosion.vecPoint = *pVehicle->GetPosition() + vecTurned;
    ForEachPlayerInArea(pVehicle->GetWorld(), explosion.vecPoint.x, explosion.vecPoint.y, EXPLOSION_REACH,
                        &SendExplosionOnVehicle, &explosion);
}

void CCore::PlaySound(i32 nWorld, i32 nSound, f32 x, f32 y, f32 z)
{
    SoundAt sound = {(u16)nSound, x, y, z};
    // A sound without a place is heard by every player of a compatible world, wherever they are.
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
    {
        if (!GetPlayerPool())
            return;
        AreaVisit visit = {nWorld, &SendSound, &sound};
        WalkList<CPlayer>(GetPlayerPool()->GetList(), [&visit](CPlayer* pPlayer) { VisitIfReached(pPlayer, visit); });
        return;
    }
    ForEachPlayerInArea(nWorld, x, y, SOUND_REACH, &SendSound, &sound);
}
