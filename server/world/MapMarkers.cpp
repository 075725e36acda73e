/*
 * Keeps the marker table and tells both the players and the world's host about its changes.
 * AddMarker and RemoveMarker change an entry and send it through ForEachViewer, which filters the
 * player list by the marker's world. The per-player functions walk the table instead, for one
 * player whose view changes. The table is shared by the process, while the world passed in decides
 * which players and host are told.
 */
#include "world/MapMarkers.h"

#include "math/ListLink.h"
#include "messages/MapTableMessages.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/World.h"
#include "world/WorldHost.h"

CMarker g_Markers[MAX_MARKERS];

namespace
{
bool SeesMarker(const CPlayer* pPlayer, const CMarker& marker)
{
    return pPlayer && pPlayer->IsWorldCompatible(marker.nWorld);
}

i32 FindFreeMarker()
{
    for (u32 i = 0; i < MAX_MARKERS; ++i)
    {
        if (!g_Markers[i].bUsed)
            return (i32)i;
    }
    // A full table yields 100, which AddMarker's range check then turns into -1.
    return (i32)MAX_MARKERS;
}

/// Calls fn(player) for every player of the world that sees the marker, newest first.
template <class Fn>
void ForEachViewer(CWorld& world, const CMarker& marker, Fn&& fn)
{
    CPlayerPool* pPool = world.GetPlayerPool();
    if (!pPool)
        return;
    WalkList<CPlayer>(pPool->GetList(), [&](CPlayer* pPlayer) {
        if (SeesMarker(pPlayer, marker))
            fn(pPlayer);
    });
}

void NotifyMarkerChange(CWorld& world, u32 nIndex, u8 bDeleted)
{
    if (IWorldHost* pHost = world.GetHost())
        pHost->NotifyEntityPoolChange(WORLD_POOL_MARKER, (i32)nIndex, bDeleted);
}
} // namespace

i32 AddMarker(CWorld& world, i32 nIndex, i32 nWorld, const CVector& vecPosition, i32 nScale, u32 dwColour,
              i32 nSprite)
{
    if (nIndex == MARKER_FIRST_FREE)
        nIndex = FindFreeMarker();
    // The cast makes negative indexes huge, so one comparison rejects both ends: -5 becomes
    // 4294967291.
    if ((u32)nIndex >= MAX_MARKERS)
        return -1;
    // Removing first sends the removal by the old marker's world, which may have other viewers
    // than the new one. For a free index it does nothing.
    RemoveMarker(world, nIndex);
    CMarker& marker = g_Markers[nIndex];
    marker.bUsed = 1;
    marker.nWorld = nWorld;
    marker.vecPosition = vecPosition;
    marker.nScale = nScale;
    marker.dwColour = dwColour;
    marker.nSprite = nSprite;
    SendMarkerToWorld(world, (u32)nIndex, marker);
    NotifyMarkerChange(world, (u32)nIndex, 0);
    return nIndex;
}

bool RemoveMarker(CWorld& world, i32 nIndex)
{
    if ((u32)nIndex >= MAX_MARKERS || !g_Markers[nIndex].bUsed)
        return false;
    // The viewers are found through the entry's nWorld, so this uses the entry while it still
    // describes the marker.
    SendMarkerRemovalToWorld(world, (u32)nIndex, g_Markers[nIndex]);
    // Clearing bUsed is what frees the index; the other fields keep their values until the next
    // AddMarker. GetMarker already returns null for it when the host is notified.
    g_Markers[nIndex].bUsed = 0;
    NotifyMarkerChange(world, (u32)nIndex, 1);
    return true;
}

const CMarker* GetMarker(u32 nIndex)
{
    return nIndex < MAX_MARKERS && g_Markers[nIndex].bUsed ? &g_Markers[nIndex] : nullptr;
}

void SendMarkerToPlayer(u32 nIndex, const CMarker& marker, CPlayer* pPlayer)
{
    if (!pPlayer || nIndex >= MAX_MARKERS)
        return;
    // The index fits the byte because it was checked to be below 100.
    MarkerShownInfo info{(u8)nIndex, marker.vecPosition, marker.nScale, marker.dwColour, marker.nSprite};
    SendMarkerShownMessage(info, MessageRecipient::One(pPlayer->GetSlot()));
}

void SendMarkerToWorld(CWorld& world, u32 nIndex, const CMarker& marker)
{
    ForEachViewer(world, marker, [&](CPlayer* pPlayer) { SendMarkerToPlayer(nIndex, marker, pPlayer); });
}

void SendMarkersToPlayer(CPlayer* pPlayer)
{
    for (u32 i = 0; i < MAX_MARKERS; ++i)
    {
        if (g_Markers[i].bUsed && SeesMarker(pPlayer, g_Markers[i]))
            SendMarkerToPlayer(i, g_Markers[i], pPlayer);
    }
}

void SendMarkerRemovalToPlayer(u32 nIndex, CPlayer* pPlayer)
{
    if (pPlayer && nIndex < MAX_MARKERS)
        SendMarkerRemovedMessage((u8)nIndex, MessageRecipient::One(pPlayer->GetSlot()));
}

void SendMarkerRemovalToWorld(CWorld& world, u32 nIndex, const CMarker& marker)
{
    ForEachViewer(world, marker, [&](CPlayer* pPlayer) { SendMarkerRemovalToPlayer(nIndex, pPlayer); });
}

void SendMarkerRemovalsToPlayer(CPlayer* pPlayer)
{
    for (u32 i = 0; i < MAX_MARKERS; ++i)
    {
        // The test uses the player's world at the time of the call, so after a world change it
        // would pick the new world's markers and leave the old ones on the map.
        if (g_Markers[i].bUsed && SeesMarker(pPlayer, g_Markers[i]))
            SendMarkerRemovalToPlayer(i, pPlayer);
    }
}
