/*
 * Stores positions and worlds in a table indexed by id, ignoring ids out of range; a reserved
 * world number marks an unknown place.
 */
#include "world/StreamPlaces.h"

void CStreamPlaces::Init(i32 nIdLimit)
{
    m_nIdLimit = nIdLimit > 0 ? nIdLimit : 0;
    m_pPlaces.reset(new StreamPlace[(size_t)m_nIdLimit]);
    // The new array is uninitialized, so each entry needs its unknown mark before Find reads it.
    for (i32 i = 0; i < m_nIdLimit; ++i)
        Forget(i);
}

void CStreamPlaces::Set(i32 nId, const CVector& vecPosition, i32 nWorld)
{
    if (nId >= 0 && nId < m_nIdLimit)
        m_pPlaces[nId] = StreamPlace{vecPosition.x, vecPosition.y, vecPosition.z, nWorld};
}

void CStreamPlaces::Forget(i32 nId)
{
    if (nId >= 0 && nId < m_nIdLimit)
        m_pPlaces[nId] = StreamPlace{0.0f, 0.0f, 0.0f, UNKNOWN_WORLD};
}
