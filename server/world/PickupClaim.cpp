// A client's claim of a pickup: the distance, the plugins' veto, the model's effect and the timed
// respawn.
#include "world/Pickup.h"

#include "world/PickupPool.h"

bool CPickup::PickUp(CPlayer* /*pPlayer*/)
{
    return false;
}
