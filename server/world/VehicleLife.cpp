// A vehicle's life after construction: the per-frame pass with its respawn rules, the respawn and the
// explosion.
#include "world/Vehicle.h"

#include "world/VehiclePool.h"

void CVehiclePool::Process()
{
}

void CVehicle::Process()
{
}

void CVehicle::Respawn()
{
}

bool CVehicle::Explode(i32 /*nSlot*/, bool /*bForced*/)
{
    return false;
}
