// What the streamer and the sync intake need of the entities besides players. The pools of vehicles,
// pickups, objects and checkpoints implement these; a kind whose pool does not exist answers null.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "platform/Types.h"

class CPlayer;

constexpr u32 STREAMED_VEHICLE_PASSENGER_SEATS = 8;
constexpr u8 STREAMED_NO_SLOT = 255; // an empty seat, no sync source

/// One streamed entity as a viewer's client knows it. Main thread only.
class IStreamedEntity
{
public:
    virtual ~IStreamedEntity() = default;
    /// The id the streamer indexes it by (vehicles 1 to 1000, pickups 0 to 1999, objects 0 to 2999,
    /// checkpoints 0 to 1999).
    virtual i32 GetStreamId() const = 0;
    /// Where it is now (a moving object's current position).
    virtual CVector GetStreamPosition() = 0;
    virtual i32 GetStreamWorld() const = 0;
    /// Its stream-in and stream-out messages to one viewer.
    virtual void SendStreamIn(CPlayer* pViewer) = 0;
    virtual void SendStreamOut(CPlayer* pViewer) = 0;
};

/// A vehicle: its seats and its sync source.
class IStreamedVehicle : public IStreamedEntity
{
public:
    virtual CQuaternion GetStreamRotation() const = 0;
    /// The driver's slot, or 255.
    virtual u8 GetDriverSlot() const = 0;
    /// The slot in passenger seat 0 to 7, or 255.
    virtual u8 GetPassengerSlot(u32 nSeat) const = 0;
    /// The sync source's slot, or 255.
    virtual u8 GetSyncSource() const = 0;
    /// 0 none, 1 driver, 3 passenger, 4 a nearby player (the unoccupied search changes only 0 and 4).
    virtual u32 GetSyncType() const = 0;
    virtual void ElectSyncSource() = 0;
    virtual void ClearSyncSource() = 0;
    /// Offers the nearest player that streams it (255 at distance 100 for none); true when the source
    /// was replaced.
    virtual bool ConsiderUnoccupiedSyncSource(i32 nCandidate, f32 fDistance) = 0;
};

/// An object: what a surfing player stands on.
class IStreamedObject : public IStreamedEntity
{
public:
    /// The current rotation (follows a rotation in progress).
    virtual CQuaternion GetStreamRotation() = 0;
};

/// A checkpoint: it may belong to one player.
class IStreamedCheckpoint : public IStreamedEntity
{
public:
    /// The owner's slot while the owner is the same player it was made for; -1 for none (shown to
    /// everybody), any other value no viewer has once the owner is gone (shown to nobody).
    virtual i32 GetOwnerSlot() const = 0;
};

/// A pool of one kind, as the streamer walks it.
template <class TEntity>
class IStreamedSource
{
public:
    virtual ~IStreamedSource() = default;
    /// The live entity of the id; null for none or an id outside the kind's range.
    virtual TEntity* GetStreamed(i32 nId) const = 0;
    /// Every live entity, newest first (the vehicle pool's order for sync-source re-elections).
    virtual void ForEachStreamed(void (*pfnVisit)(TEntity* pEntity, void* pContext), void* pContext) = 0;
    /// How many entities hold an id, those marked for deletion included (a viewer can have no other id
    /// streamed in); -1 when unknown.
    virtual i32 CountHeld() const { return -1; }
};

typedef IStreamedSource<IStreamedVehicle> IStreamedVehicleSource;
typedef IStreamedSource<IStreamedEntity> IStreamedPickupSource;
typedef IStreamedSource<IStreamedObject> IStreamedObjectSource;
typedef IStreamedSource<IStreamedCheckpoint> IStreamedCheckpointSource;
