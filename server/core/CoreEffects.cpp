// CCore's area effects: explosions and sounds go to the players near the point, found through the
// streamer's player grid (only players standing in the grid, that is spawned ones, are reached).
#include "Core.h"

#include "core/ServerMessages.h"
#include "refcounter/ListLink.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"

#include <cmath>

namespace
{
constexpr f32 EXPLOSION_REACH = 150.0f;
constexpr f32 SOUND_REACH = 200.0f;

struct ExplosionFanOut
{
    i32 nWorld;
    ExplosionMessage message;
};

bool SendExplosionToPlayer(void* pOwner, void* pContext)
{
    CPlayer* pPlayer = static_cast<CPlayer*>(pOwner);
    const ExplosionFanOut* pFanOut = static_cast<const ExplosionFanOut*>(pContext);
    if (!pPlayer->IsMarkedForDelete() && pPlayer->IsWorldCompatible(pFanOut->nWorld))
        SendExplosionMessage(pFanOut->message, pPlayer->GetSlot());
    return true;
}

struct SoundFanOut
{
    i32 nWorld;
    u16 wSound;
    f32 fX;
    f32 fY;
    f32 fZ;
};

bool SendSoundToPlayer(void* pOwner, void* pContext)
{
    CPlayer* pPlayer = static_cast<CPlayer*>(pOwner);
    const SoundFanOut* pFanOut = static_cast<const SoundFanOut*>(pContext);
    if (!pPlayer->IsMarkedForDelete() && pPlayer->IsWorldCompatible(pFanOut->nWorld))
        SendSoundMessage(pFanOut->wSound, pFanOut->fX, pFanOut->fY, pFanOut->fZ, pPlayer->GetSlot());
    return true;
}
} // namespace

void CCore::CreateExplosion(i32 nWorld, i32 nType, f32 x, f32 y, f32 z, CPlayer* pResponsible, u8 byFlag)
{
    if (!m_pStreamer)
        return;
    ExplosionFanOut fanOut = {nWorld, {(u8)nType, x, y, z, pResponsible ? (i32)pResponsible->GetKey() : -1, byFlag, 0}};
    m_pStreamer->GetPlayerGrid()->Query(x, y, EXPLOSION_REACH, &SendExplosionToPlayer, &fanOut);
}

void CCore::PlaySound(i32 nWorld, i32 nSound, f32 x, f32 y, f32 z)
{
    SoundFanOut fanOut = {nWorld, (u16)nSound, x, y, z};
    // A sound without a place is heard by every player of a compatible world, wherever they are.
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
    {
        if (m_pPlayerPool)
            WalkList<CPlayer>(m_pPlayerPool->GetList(),
                              [&fanOut](CPlayer* pPlayer) { SendSoundToPlayer(pPlayer, &fanOut); });
        return;
    }
    if (m_pStreamer)
        m_pStreamer->GetPlayerGrid()->Query(x, y, SOUND_REACH, &SendSoundToPlayer, &fanOut);
}
