// A vehicle's life after construction: the per-frame pass with its respawn rules, the respawn, the
// explosion and the options.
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

void CVehicle::SetLocked(bool bLocked)
{
    if (!IsMarkedForDelete())
        m_bLocked = bLocked ? 1 : 0;
}

void CVehicle::SetOptionBit(u8 byBit, bool bOn)
{
    (void)byBit;
    (void)bOn;
}
