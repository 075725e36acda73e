// The player's worlds: what it sees changes with them, so each change resends the markers and
// re-evaluates what is streamed.
#include "world/Player.h"

#include "refcounter/EntityLock.h"
#include "world/MapMarkers.h"
#include "world/Streamer.h"

// World 0 is every world: a player always stands in a world of its own number.
static u16 ToPlayerWorld(i32 nWorld)
{
    u16 wWorld = (u16)(nWorld < 1 ? 1 : nWorld);
    return wWorld == 0 ? 1 : wWorld;
}

void CPlayer::SetWorld(i32 nWorld)
{
    if (IsMarkedForDelete())
        return;
    u16 wWorld = ToPlayerWorld(nWorld);
    if (wWorld == m_wWorld)
        return;
    CEntityLock lock(this);
    SendMarkerRemovalsToPlayer(this);
    m_wWorld = wWorld;
    SendMarkersToPlayer(this);
    ReleaseSpectatorsInOtherWorlds();
    if (lock.IsGone())
        return;
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->RefreshPlayer(this);
    if (lock.IsGone())
        return;
    m_bForceFarPlayers = 1;
}

void CPlayer::SetSecondaryWorld(i32 nWorld)
{
    if (IsMarkedForDelete() || (u16)nWorld == m_wSecondaryWorld)
        return;
    CEntityLock lock(this);
    SendMarkerRemovalsToPlayer(this);
    m_wSecondaryWorld = (u16)nWorld;
    SendMarkersToPlayer(this);
    if (CStreamer* pStreamer = GetStreamer())
        pStreamer->RefreshPlayer(this);
}
