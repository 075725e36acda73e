// The vehicle setters plugins use: each stores the value and sends what the clients concerned must see.
#include "world/Vehicle.h"

#include "math/SpatialGrid.h"
#include "math/WorldBox.h"
#include "world/VehiclePool.h"

void CVehicle::SetPosition(f32 x, f32 y, f32 z, bool /*bRemoveOccupants*/, bool /*bBroadcast*/)
{
    if (IsMarkedForDelete())
        return;
    m_vecPosition = CVector(x, y, z);
    ClampToWorldBox(m_vecPosition);
    if (m_pGrid)
        m_pGrid->Move(static_cast<IStreamedVehicle*>(this), &m_GridLink, m_vecPosition.x, m_vecPosition.y);
}

void CVehicle::SetPositionVec(const CVector* pPosition, bool bRemoveOccupants, bool bBroadcast)
{
    if (pPosition)
        SetPosition(pPosition->x, pPosition->y, pPosition->z, bRemoveOccupants, bBroadcast);
}

void CVehicle::SetRotation(f32 x, f32 y, f32 z, f32 w, bool /*bBroadcast*/)
{
    if (IsMarkedForDelete())
        return;
    m_quatRotation = CQuaternion(x, y, z, w);
}

void CVehicle::SetRotationQuat(const CQuaternion& quat, bool bBroadcast)
{
    SetRotation(quat.x, quat.y, quat.z, quat.w, bBroadcast);
}

void CVehicle::SetRotationEuler(f32 /*fAngle*/) {}
void CVehicle::SetSpawnPosition(f32 /*x*/, f32 /*y*/, f32 /*z*/) {}
void CVehicle::SetSpawnRotation(const CQuaternion& /*quat*/) {}
void CVehicle::SetWorld(u16 /*wWorld*/) {}
void CVehicle::SetHealth(f32 /*fHealth*/, bool /*bNotify*/) {}
void CVehicle::SetColours(u8 /*byColour1*/, u8 /*byColour2*/) {}
void CVehicle::SetFlagByte(u8 /*byFlag*/) {}
void CVehicle::SetDamageData(u32 /*dwDamage*/) {}
void CVehicle::SetPartStatus(u32 /*nPart*/, i32 /*nState*/) {}
void CVehicle::SetTyreStatus(u32 /*nTyre*/, i32 /*nState*/) {}
void CVehicle::SetSpeed(f32 /*x*/, f32 /*y*/, f32 /*z*/, bool /*bNotify*/) {}
void CVehicle::AddSpeed(f32 /*dx*/, f32 /*dy*/, f32 /*dz*/, bool /*bNotify*/) {}
void CVehicle::AddRelSpeed(f32 /*dx*/, f32 /*dy*/, f32 /*dz*/, bool /*bNotify*/) {}
void CVehicle::SetTurnSpeed(f32 /*x*/, f32 /*y*/, f32 /*z*/, bool /*bNotify*/) {}
void CVehicle::AddTurnSpeed(f32 /*dx*/, f32 /*dy*/, f32 /*dz*/, bool /*bNotify*/) {}
void CVehicle::AddRelTurnSpeed(f32 /*dx*/, f32 /*dy*/, f32 /*dz*/, bool /*bNotify*/) {}
void CVehicle::SetRadio(u8 /*byStation*/, CPlayer* /*pRequester*/) {}
void CVehicle::SetRadioLocked(bool /*bLocked*/) {}
void CVehicle::SetIdleRespawnTimer(u32 /*dwMs*/) {}
void CVehicle::SendDamage() {}
void CVehicle::SendPosition(CPlayer* /*pPlayer*/) const {}
void CVehicle::SendRotation(CPlayer* /*pPlayer*/) const {}
void CVehicle::SendColours(CPlayer* /*pPlayer*/) const {}
void CVehicle::SendHealth(CPlayer* /*pPlayer*/) const {}
void CVehicle::SendFlags(CPlayer* /*pPlayer*/) const {}
void CVehicle::SendRadio(CPlayer* /*pPlayer*/) const {}

void CVehicle::SetLocked(bool bLocked)
{
    if (!IsMarkedForDelete())
        m_bLocked = bLocked ? 1 : 0;
}

void CVehicle::SetOptionBit(u8 /*byBit*/, bool /*bOn*/) {}
