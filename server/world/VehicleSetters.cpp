// The vehicle setters plugins use: each stores the value and sends what the clients concerned must see.
// Three audiences: the players streaming the vehicle (what everybody sees), its sync source (speeds and
// damage, which the syncing client applies and reports back) and its occupants (the radio).
#include "world/Vehicle.h"

#include "math/SpatialGrid.h"
#include "math/WorldBox.h"
#include "messages/VehicleMessages.h"
#include "messages/VehicleSetterMessages.h"
#include "refcounter/EntityLock.h"
#include "world/Player.h"
#include "world/Streamer.h"
#include "world/ViewerSend.h"
#include "world/VehiclePool.h"
#include "world/WorldHost.h"

namespace
{
// SetRadio lowers anything above this to it, so a request for station 200 is stored as 30.
constexpr u8 VEHICLE_LAST_RADIO_STATION = 30;

/// How a speed setter combines the given vector with the stored one.
enum MotionChange : u8
{
    // Each mode must go with the message id for the same operation, since the client repeats on
    // its side what ChangeMotion does to the stored vector.
    MOTION_SET = 0,
    MOTION_ADD = 1,
    MOTION_ADD_TURNED = 2, // the vector is turned by the vehicle's rotation before it is added
};

// The vehicle goes in twice: as the streamed entity to look up, and as the untyped context.
// SendToViewer casts that context straight back to CVehicle, so it has to be the CVehicle pointer
// itself, not one converted to an interface. A vehicle without a pool or streamer has no viewers
// to tell.
void ForEachViewer(CVehicle* pVehicle, StreamerEntityCallback pfnAdapter)
{
    CStreamer* pStreamer = pVehicle->GetPool() ? pVehicle->GetPool()->GetStreamer() : nullptr;
    if (pStreamer)
        pStreamer->ForEachPlayerStreamingVehicle(static_cast<IStreamedVehicle*>(pVehicle), pfnAdapter, pVehicle);
}

void NotifyUpdate(CVehicle* pVehicle, VehicleUpdateType eType)
{
    if (IWorldHost* pHost = pVehicle->GetPool() ? pVehicle->GetPool()->GetHost() : nullptr)
        pHost->NotifyVehicleUpdate(pVehicle, eType);
}

// May be null when no player holds the source slot; the callers then keep the stored value and
// send nothing.
CPlayer* FindSyncSource(const CVehicle* pVehicle)
{
    return pVehicle->GetPlayerAt(pVehicle->GetSyncSource());
}

/// Stores the change into the vector and, with notify, tells the sync source what was given.
void ChangeMotion(CVehicle* pVehicle, CVector& vecStored, const CVector& vecGiven, MotionChange eHow, bool bNotify,
                  ServerMsg eId)
{
    if (pVehicle->IsMarkedForDelete())
        return;
    if (eHow == MOTION_SET)
        vecStored = vecGiven;
    else
    {
        // The turn is done on a copy because the given vector is still needed unturned for the
        // message.
        CVector vecDelta = vecGiven;
        if (eHow == MOTION_ADD_TURNED)
            pVehicle->GetRotation()->RotateInPlace(vecDelta);
        // With (1, 0, 0) stored and (0, 2, 0) given, a plain addition stores (1, 2, 0), while the
        // source is sent (0, 2, 0) and adds it to its own value.
        vecStored += vecDelta;
    }
    // The client turns a relative addition itself, so it gets the vector as given.
    CPlayer* pSource = bNotify ? FindSyncSource(pVehicle) : nullptr;
    if (pSource)
        SendVehicleVectorMessage(eId, pVehicle->GetId(), vecGiven, MessageRecipient::One(pSource->GetSlot()));
}

/// Damage state n of 2 bits at the shift (taken modulo 32) becomes state & 3.
u32 WithDamageState(u32 dwDamage, u32 nShift, i32 nState)
{
    // Shifting a 32-bit word by 32 or more is undefined, hence the modulo. The callers here pass
    // even shifts, so both bits of a state stay inside the word.
    nShift &= 31u;
    // Clears the two old bits, then puts in the new ones. Damage 0xF with shift 2 and state 1
    // gives 0x3 | 0x4 = 0x7; a state of -1 is stored as 3.
    return (dwDamage & ~(3u << nShift)) | (((u32)nState & 3u) << nShift);
}
} // namespace

// Without broadcast this only stores the clamped position and moves the grid entry;
// bRemoveOccupants is then ignored. ProcessSync relies on that to take a reported position without
// emptying the vehicle or echoing it to viewers.
void CVehicle::SetPosition(f32 x, f32 y, f32 z, bool bRemoveOccupants, bool bBroadcast)
{
    if (IsMarkedForDelete())
        return;
    m_vecPosition = CVector(x, y, z);
    ClampToWorldBox(m_vecPosition);
    // The grid gets the clamped coordinates, so its entry and the stored position cannot disagree.
    if (m_pGrid)
        m_pGrid->Move(static_cast<IStreamedVehicle*>(this), &m_GridLink, m_vecPosition.x, m_vecPosition.y);
    if (!bBroadcast)
        return;
    // The exit notices and the streamer's pass may delete the vehicle: held until the end.
    CEntityLock lock(this);
    for (u32 nOccupant = 0; bRemoveOccupants && nOccupant < VEHICLE_OCCUPANT_SLOTS; ++nOccupant)
    {
        CPlayer* pOccupant = GetPlayerAt(GetOccupantSlot(nOccupant));
        if (!pOccupant)
            continue;
        // Moving the player may delete it, so this second lock decides whether the pointer may
        // still be used for the exit.
        CEntityLock occupantLock(pOccupant);
        pOccupant->SetPositionVec(pOccupant->GetPosition(), true);
        if (!occupantLock.IsGone())
            pOccupant->RemoveFromVehicle(true);
        // Tested after each occupant, because the next round reads the vehicle's own seats.
        if (lock.IsGone())
            return;
    }
    // The streamer's pass comes before the position messages, so the walk below covers the players
    // who stream the vehicle at its new place rather than at the old one.
    if (CStreamer* pStreamer = m_pPool ? m_pPool->GetStreamer() : nullptr)
        pStreamer->UpdateVehicle(this);
    if (lock.IsGone())
        return;
    ForEachViewer(this, &SendToViewer<&CVehicle::SendPosition>);
    NotifyUpdate(this, VEHICLE_UPDATE_POSITION);
}

// A null position changes nothing.
void CVehicle::SetPositionVec(const CVector* pPosition, bool bRemoveOccupants, bool bBroadcast)
{
    if (pPosition)
        SetPosition(pPosition->x, pPosition->y, pPosition->z, bRemoveOccupants, bBroadcast);
}

// The four components are stored as given, without normalising them. With broadcast off, neither
// the viewers nor the host hear of the change.
void CVehicle::SetRotation(f32 x, f32 y, f32 z, f32 w, bool bBroadcast)
{
    if (IsMarkedForDelete())
        return;
    m_quatRotation = CQuaternion(x, y, z, w);
    if (!bBroadcast)
        return;
    ForEachViewer(this, &SendToViewer<&CVehicle::SendRotation>);
    NotifyUpdate(this, VEHICLE_UPDATE_ROTATION);
}

void CVehicle::SetRotationQuat(const CQuaternion& quat, bool bBroadcast)
{
    SetRotation(quat.x, quat.y, quat.z, quat.w, bBroadcast);
}

// Only the z angle is kept: x and y are set to zero, so a tilted or overturned vehicle ends up
// level.
void CVehicle::SetRotationEuler(f32 fAngle)
{
    CQuaternion quat;
    quat.FromEuler(0.0f, 0.0f, fAngle);
    SetRotationQuat(quat, true);
}

// Changes only the stored spawn point, clamped like the live position. The vehicle stays where it
// is and nothing is sent.
void CVehicle::SetSpawnPosition(f32 x, f32 y, f32 z)
{
    if (IsMarkedForDelete())
        return;
    m_vecSpawnPosition = CVector(x, y, z);
    ClampToWorldBox(m_vecSpawnPosition);
}

void CVehicle::SetSpawnRotation(const CQuaternion& quat)
{
    if (!IsMarkedForDelete())
        m_quatSpawnRotation = quat;
}

// No minimum: world 0 is stored too, and then nobody sees the vehicle.
void CVehicle::SetWorld(u16 wWorld)
{
    // An unchanged world returns early and spares the streamer a pass.
    if (IsMarkedForDelete() || wWorld == m_wWorld)
        return;
    m_wWorld = wWorld;
    if (CStreamer* pStreamer = m_pPool ? m_pPool->GetStreamer() : nullptr)
        pStreamer->UpdateVehicle(this);
}

// The value is stored whatever its range. The notify flag covers both the viewers' message and the
// host's notice.
void CVehicle::SetHealth(f32 fHealth, bool bNotify)
{
    if (IsMarkedForDelete())
        return;
    m_fHealth = fHealth;
    if (!bNotify)
        return;
    ForEachViewer(this, &SendToViewer<&CVehicle::SendHealth>);
    NotifyUpdate(this, VEHICLE_UPDATE_HEALTH);
}

// There is no test for equal colours: setting the same pair again still sends the message and the
// notice.
void CVehicle::SetColours(u8 byColour1, u8 byColour2)
{
    if (IsMarkedForDelete())
        return;
    m_byColour1 = byColour1;
    m_byColour2 = byColour2;
    ForEachViewer(this, &SendToViewer<&CVehicle::SendColours>);
    NotifyUpdate(this, VEHICLE_UPDATE_COLOURS);
}

// The message carries the option bits along with this byte, so viewers get both. Unlike a colour
// change, this gives the host no notice.
void CVehicle::SetFlagByte(u8 byFlag)
{
    if (IsMarkedForDelete())
        return;
    m_byFlagByte = byFlag;
    ForEachViewer(this, &SendToViewer<&CVehicle::SendFlags>);
}

void CVehicle::SetDamageData(u32 dwDamage)
{
    // An equal word must stop here, since SendDamage would also restart the grace and hold back
    // the source's reports for nothing.
    if (IsMarkedForDelete() || dwDamage == m_dwDamage)
        return;
    m_dwDamage = dwDamage;
    SendDamage();
}

void CVehicle::SetPartStatus(u32 nPart, i32 nState)
{
    if (IsMarkedForDelete())
        return;
    // Part n owns bits 2n and 2n + 1: part 3 with state 2 puts 0x80 into the word. The result is
    // sent even when the word did not change.
    m_dwDamage = WithDamageState(m_dwDamage, 2u * nPart, nState);
    SendDamage();
}

void CVehicle::SetTyreStatus(u32 nTyre, i32 nState)
{
    if (IsMarkedForDelete())
        return;
    // Tyre states start at bit 22, above those of parts 0 to 10. Tyre 1 uses shift 24, and tyre 4
    // takes the top two bits with shift 30.
    m_dwDamage = WithDamageState(m_dwDamage, 22u + 2u * nTyre, nState);
    SendDamage();
}

// With bNotify false the new speed stays on the server, and the next record from the sync source
// overwrites it.
void CVehicle::SetSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    ChangeMotion(this, m_vecSpeed, CVector(x, y, z), MOTION_SET, bNotify, ServerMsg::ID_VEHICLE_SET_SPEED);
}

void CVehicle::AddSpeed(f32 dx, f32 dy, f32 dz, bool bNotify)
{
    ChangeMotion(this, m_vecSpeed, CVector(dx, dy, dz), MOTION_ADD, bNotify, ServerMsg::ID_VEHICLE_ADD_SPEED);
}

void CVehicle::AddRelSpeed(f32 dx, f32 dy, f32 dz, bool bNotify)
{
    ChangeMotion(this, m_vecSpeed, CVector(dx, dy, dz), MOTION_ADD_TURNED, bNotify,
                 ServerMsg::ID_VEHICLE_ADD_REL_SPEED);
}

void CVehicle::SetTurnSpeed(f32 x, f32 y, f32 z, bool bNotify)
{
    ChangeMotion(this, m_vecTurnSpeed, CVector(x, y, z), MOTION_SET, bNotify,
                 ServerMsg::ID_VEHICLE_SET_TURN_SPEED);
}

void CVehicle::AddTurnSpeed(f32 dx, f32 dy, f32 dz, bool bNotify)
{
    ChangeMotion(this, m_vecTurnSpeed, CVector(dx, dy, dz), MOTION_ADD, bNotify,
                 ServerMsg::ID_VEHICLE_ADD_TURN_SPEED);
}

void CVehicle::AddRelTurnSpeed(f32 dx, f32 dy, f32 dz, bool bNotify)
{
    ChangeMotion(this, m_vecTurnSpeed, CVector(dx, dy, dz), MOTION_ADD_TURNED, bNotify,
                 ServerMsg::ID_VEHICLE_ADD_REL_TURN_SPEED);
}

// No marked test: the radio still follows while the vehicle is being deleted.
void CVehicle::SetRadio(u8 byStation, CPlayer* pRequester)
{
    // Capped before the comparison, so asking for 31 while 30 is playing counts as no change.
    if (byStation > VEHICLE_LAST_RADIO_STATION)
        byStation = VEHICLE_LAST_RADIO_STATION;
    // A null requester passes IsSyncedBy, which lets server code change the station. A player must
    // sit in this vehicle and be its sync source.
    if (byStation == m_byRadioStation || !IsSyncedBy(pRequester))
        return;
    m_byRadioStation = byStation;
    // The requester's own client changed it already.
    for (u32 nOccupant = 0; nOccupant < VEHICLE_OCCUPANT_SLOTS; ++nOccupant)
    {
        CPlayer* pOccupant = GetPlayerAt(GetOccupantSlot(nOccupant));
        if (pOccupant && pOccupant != pRequester)
            SendRadio(pOccupant);
    }
}

void CVehicle::SetRadioLocked(bool bLocked)
{
    // Reduced to 0 or 1 so that it compares correctly with the stored byte.
    u8 bNew = bLocked ? 1 : 0;
    if (bNew == m_bRadioLocked)
        return;
    m_bRadioLocked = bNew;
    for (u32 nOccupant = 0; nOccupant < VEHICLE_OCCUPANT_SLOTS; ++nOccupant)
    {
        if (CPlayer* pOccupant = GetPlayerAt(GetOccupantSlot(nOccupant)))
            SendRadio(pOccupant);
    }
}

void CVehicle::SetIdleRespawnTimer(u32 dwMs)
{
    if (!IsMarkedForDelete())
        m_dwIdleRespawnMs = dwMs;
}

// The grace keeps the source's older report from undoing the change before its client has applied it.
void CVehicle::SendDamage()
{
    // Set before the source is looked up, so the grace runs even when nobody is told. The sum may
    // wrap past 32 bits; ProcessSync allows for that by testing the unsigned difference.
    m_dwDamageGraceEnd = GetTickCount() + VEHICLE_DAMAGE_GRACE_MS;
    if (CPlayer* pSource = FindSyncSource(this))
        SendVehicleDamageWordMessage(ServerMsg::ID_VEHICLE_DAMAGE, m_wId, m_dwDamage, MessageRecipient::One(pSource->GetSlot()));
}

// SendToViewer accepts only const members that take one CPlayer pointer, so the writers passed to
// it must keep this signature. They read the stored fields, which is why the setters store first
// and send afterwards.
void CVehicle::SendPosition(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendVehicleVectorMessage(ServerMsg::ID_VEHICLE_POSITION, m_wId, m_vecPosition,
                                 MessageRecipient::One(pPlayer->GetSlot()));
}

void CVehicle::SendRotation(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendVehicleRotationMessage(m_wId, m_quatRotation, MessageRecipient::One(pPlayer->GetSlot()));
}

void CVehicle::SendColours(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendVehicleBytePairMessage(ServerMsg::ID_VEHICLE_COLOURS, m_wId, m_byColour1, m_byColour2,
                                   MessageRecipient::One(pPlayer->GetSlot()));
}

void CVehicle::SendHealth(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendVehicleHealthMessage(m_wId, m_fHealth, MessageRecipient::One(pPlayer->GetSlot()));
}

// Only 233 carries the wreck in the option byte; it is never stored there.
void CVehicle::SendFlags(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendVehicleBytePairMessage(ServerMsg::ID_VEHICLE_FLAGS, m_wId, m_byOptionFlags, m_byFlagByte,
                                   MessageRecipient::One(pPlayer->GetSlot()));
}

void CVehicle::SendRadio(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendVehicleRadioMessage(m_wId, m_byRadioStation, m_bRadioLocked != 0,
                                MessageRecipient::One(pPlayer->GetSlot()));
}

// Stored only; no message goes out from here.
void CVehicle::SetLocked(bool bLocked)
{
    if (!IsMarkedForDelete())
        m_bLocked = bLocked ? 1 : 0;
}

void CVehicle::SetOptionBit(u8 byBit, bool bOn)
{
    // Pass a single bit: one set bit of the mask already counts as on. With flags 0x02 and mask
    // 0x06, switching on returns here and 0x04 stays clear.
    if (IsMarkedForDelete() || ((m_byOptionFlags & byBit) != 0) == bOn)
        return;
    m_byOptionFlags = (u8)(bOn ? (m_byOptionFlags | byBit) : (m_byOptionFlags & ~byBit));
    ForEachViewer(this, &SendToViewer<&CVehicle::SendFlags>);
}
