#include "world/Streamer.h"

CStreamer::CStreamer(u32 dwPlayerCycleInterval, u32 dwVehicleCycleInterval)
    : m_dwPlayerCycleInterval(dwPlayerCycleInterval), m_dwVehicleCycleInterval(dwVehicleCycleInterval)
{
    for (u32 i = 0; i < STREAMER_GRID_COUNT; ++i)
        m_Grids[i].Init(GRID_DEFAULT_MIN_X, GRID_DEFAULT_MIN_Y, GRID_DEFAULT_MAX_X, GRID_DEFAULT_MAX_Y,
                        STREAMER_GRID_CELLS_PER_SIDE, STREAMER_GRID_CELLS_PER_SIDE);
}

CStreamer::~CStreamer()
{
}

void CStreamer::RemovePlayer(CPlayer* /*pPlayer*/)
{
}

// Until the stream lists exist nobody has anything streamed in.
bool CStreamer::IsPlayerStreamedIn(const CPlayer* /*pViewer*/, const CPlayer* /*pPlayer*/) const
{
    return false;
}

bool CStreamer::IsVehicleStreamedIn(const CPlayer* /*pViewer*/, i32 /*nVehicleId*/) const
{
    return false;
}

bool CStreamer::IsObjectStreamedIn(const CPlayer* /*pViewer*/, i32 /*nObjectId*/) const
{
    return false;
}

void CStreamer::ForEachPlayerStreamingPlayer(CPlayer* /*pPlayer*/, StreamerPlayerCallback /*pfnCallback*/,
                                             void* /*pContext*/)
{
}
