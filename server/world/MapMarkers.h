// The map markers: a fixed table of 100 icons on the players' maps, each in a world. A player has
// every marker its world test accepts; markers are not streamed by distance.
#pragma once

#include "math/Vector.h"
#include "platform/Types.h"

class CPlayer;
class CWorld;

constexpr u32 MAX_MARKERS = 100;
/// The index AddMarker takes for "the first free one".
constexpr i32 MARKER_FIRST_FREE = -1;

/// One index of the table; all zero while free.
struct CMarker
{
    u8 bUsed;
    i32 nWorld; // 0 = every world
    CVector vecPosition;
    i32 nScale;   // only its low byte reaches clients
    u32 dwColour;
    i32 nSprite;  // only its low byte reaches clients
};

/// The table, zero at start; it lives for the whole process. Main thread only.
extern CMarker g_Markers[MAX_MARKERS];

/// Puts a marker at the index (MARKER_FIRST_FREE: the lowest free one), removing one already there
/// first; every player of the world that sees it gets 225, then the world's host hears of it.
/// The index used, or -1 (nothing changed) for a full table or an index outside 0 to 99.
i32 AddMarker(CWorld& world, i32 nIndex, i32 nWorld, const CVector& vecPosition, i32 nScale, u32 dwColour,
              i32 nSprite);
/// Frees the index after 226 to the players that saw it; the host hears of it last. False for a
/// free index or one outside 0 to 99.
bool RemoveMarker(CWorld& world, i32 nIndex);
/// The used entry of the index; null for a free index or one above 99. Points into the table.
const CMarker* GetMarker(u32 nIndex);

/// 225 about the marker to the player.
void SendMarkerToPlayer(u32 nIndex, const CMarker& marker, CPlayer* pPlayer);
/// 225 to every player of the world that sees the marker, newest player first, one by one.
void SendMarkerToWorld(CWorld& world, u32 nIndex, const CMarker& marker);
/// 225 for each used index the player sees, ascending: at its join, and after its world changed.
void SendMarkersToPlayer(CPlayer* pPlayer);
/// 226 about the index to the player.
void SendMarkerRemovalToPlayer(u32 nIndex, CPlayer* pPlayer);
/// 226 to every player of the world that sees the marker, newest player first, one by one.
void SendMarkerRemovalToWorld(CWorld& world, u32 nIndex, const CMarker& marker);
/// 226 for each used index the player sees, ascending: before its world changes.
void SendMarkerRemovalsToPlayer(CPlayer* pPlayer);
