// Where each entity of a kind stands, as the entity last told the streamer: one flat array per kind,
// so the walk over what a viewer has streamed in reads a few bytes per entity instead of the entity.
#pragma once

#include "math/Vector.h"
#include "platform/Types.h"

#include <memory>

struct StreamPlace
{
    f32 x, y, z;
    i32 nWorld;
};
static_assert(sizeof(StreamPlace) == 16, "four places share a cache line");

/// Ids 0 to the limit - 1; each place is unknown until its entity tells it, and again once the entity
/// forgets it (it starts to move, or goes). An unknown place is asked of the entity itself.
class CStreamPlaces
{
public:
    void Init(i32 nIdLimit);
    void Set(i32 nId, const CVector& vecPosition, i32 nWorld);
    void Forget(i32 nId);
    /// The place, or null while it is unknown (or the id is out of range).
    const StreamPlace* Find(i32 nId) const
    {
        return nId >= 0 && nId < m_nIdLimit && m_pPlaces[nId].nWorld != UNKNOWN_WORLD ? &m_pPlaces[nId] : nullptr;
    }

private:
    // No entity's world: worlds are 16-bit.
    static constexpr i32 UNKNOWN_WORLD = -0x7fffffff - 1;

    i32 m_nIdLimit = 0;
    std::unique_ptr<StreamPlace[]> m_pPlaces;
};
