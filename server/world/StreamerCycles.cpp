// The streamer's share of each frame: one player re-evaluated and one unoccupied vehicle offered a
// sync source, each cycle over all slots and then waiting for its interval.
#include "world/Streamer.h"

#include "util/Timer.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/StreamerRules.h"
#include "world/WorldHost.h"

#include <cmath>

namespace
{
// Spreads the streamer's upkeep over frames, with one player update and one vehicle election at
// most per call of Process. Two cursors hold the state: at its first value a cursor waits for the
// interval, and anywhere else its cycle is under way and takes a step each frame. An election
// searches the player grid around the vehicle, and the callback narrows the candidates down to the
// nearest player that has the vehicle streamed in.
constexpr u32 PROFILE_SLOT_STREAMING = 0;
constexpr u32 PROFILE_SLOT_VEHICLE_PROXIMITY = 1;
constexpr f32 SYNC_SOURCE_SEARCH_RADIUS = 100.0f;

// Carries the search through the grid query's void pointer. The initialiser in
// ElectUnoccupiedSyncSource fills it by position, so the order of the fields matters.
struct SyncSourceSearch
{
    const CStreamer* pStreamer;
    i32 nVehicleId;
    CVector vecVehicle;
    // Starts at the squared radius, 10000, and so serves as both the limit and the best so far.
    f32 fBestSquared;
    CPlayer* pBest;
};

// Casts the owner to CPlayer, so it fits the player grid only.
bool SyncSourceCandidateCB(void* pOwner, void* pContext)
{
    SyncSourceSearch& search = *static_cast<SyncSourceSearch*>(pContext);
    CPlayer* pCandidate = static_cast<CPlayer*>(pOwner);
    if (!search.pStreamer->IsVehicleStreamedIn(pCandidate, search.nVehicleId))
        return true;
    // Height counts here, though the query gets only x and y. A player 60 away on the ground and
    // 90 above gives 3600 + 8100 = 11700, over 10000, and is passed over.
    f32 fSquared = CStreamer::DistanceSquared(search.vecVehicle, pCandidate->GetPosition());
    // Strictly nearer only: among equals the first found stays.
    if (fSquared < search.fBestSquared)
    {
        search.fBestSquared = fSquared;
        search.pBest = pCandidate;
    }
    return true;
}
} // namespace

void CStreamer::Process()
{
    u32 dwTick = m_pHost ? m_pHost->GetTickCount() : 0;
    if (m_nNextPlayer != 0 || DurationElapsed(dwTick, m_dwPlayerCycleStart, m_dwPlayerCycleInterval))
    {
        // Stamped when a cycle begins, so the interval runs from start to start. A cycle that
        // outlasts it is followed by the next without a pause.
        if (m_nNextPlayer == 0)
            m_dwPlayerCycleStart = dwTick;
        u64 qwStart = m_pHost ? m_pHost->GetMicroseconds() : 0;
        ProcessNextPlayer();
        if (m_pHost)
            m_pHost->AddProfileTime(PROFILE_SLOT_STREAMING, m_pHost->GetMicroseconds() - qwStart);
    }
    if (m_nNextVehicle != STREAMER_FIRST_VEHICLE ||
        DurationElapsed(dwTick, m_dwVehicleCycleStart, m_dwVehicleCycleInterval))
    {
        if (m_nNextVehicle == STREAMER_FIRST_VEHICLE)
            m_dwVehicleCycleStart = dwTick;
        u64 qwStart = m_pHost ? m_pHost->GetMicroseconds() : 0;
        ProcessNextVehicle();
        if (m_pHost)
            m_pHost->AddProfileTime(PROFILE_SLOT_VEHICLE_PROXIMITY, m_pHost->GetMicroseconds() - qwStart);
    }
}

// Skips empty slots within one call. With players in slots 0 and 1, two calls update them, and a
// third finds nobody and ends the cycle.
void CStreamer::ProcessNextPlayer()
{
    for (i32 nSlot = m_nNextPlayer; nSlot < STREAMER_PLAYER_SLOTS; ++nSlot)
    {
        CPlayer* pPlayer = m_pPlayerPool ? m_pPlayerPool->Get((u32)nSlot) : nullptr;
        if (!pPlayer)
            continue;
        // Moved on before the update runs. Slot 41 leaves 42, and the last slot leaves 0, which
        // ends the cycle.
        m_nNextPlayer = nSlot + 1 < STREAMER_PLAYER_SLOTS ? nSlot + 1 : 0;
        UpdatePlayer(pPlayer);
        return;
    }
    m_nNextPlayer = 0;
}

// Works like the player step, but ids start at STREAMER_FIRST_VEHICLE and the last id is included.
void CStreamer::ProcessNextVehicle()
{
    for (i32 nId = m_nNextVehicle; nId <= STREAMER_LAST_VEHICLE; ++nId)
    {
        IStreamedVehicle* pVehicle = FindVehicle(nId);
        if (!pVehicle)
            continue;
        m_nNextVehicle = nId < STREAMER_LAST_VEHICLE ? nId + 1 : STREAMER_FIRST_VEHICLE;
        ElectUnoccupiedSyncSource(pVehicle);
        return;
    }
    m_nNextVehicle = STREAMER_FIRST_VEHICLE;
}

void CStreamer::ElectUnoccupiedSyncSource(IStreamedVehicle* pVehicle)
{
    // Only a vehicle without a source or with a nearby player's may change hands here.
    if (!pVehicle || (pVehicle->GetSyncType() != 0 && pVehicle->GetSyncType() != 4))
        return;
    SyncSourceSearch search{this, pVehicle->GetStreamId(), pVehicle->GetStreamPosition(),
                            SYNC_SOURCE_SEARCH_RADIUS * SYNC_SOURCE_SEARCH_RADIUS, nullptr};
    GetPlayerGrid()->Query(search.vecVehicle.x, search.vecVehicle.y, SYNC_SOURCE_SEARCH_RADIUS,
                           &SyncSourceCandidateCB, &search);
    // The vehicle is told even when nobody was found, with no slot and the full radius as
    // distance.
    if (!search.pBest)
        pVehicle->ConsiderUnoccupiedSyncSource(STREAMED_NO_SLOT, SYNC_SOURCE_SEARCH_RADIUS);
    else
        pVehicle->ConsiderUnoccupiedSyncSource(search.pBest->GetSlot(), (f32)sqrt((f64)search.fBestSquared));
}
