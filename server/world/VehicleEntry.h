// The codes and timings of entering a vehicle (PlayerVehicleEntry.cpp): a client's request names the
// approach with two codes and a seat selector, which are matched against the vehicle's kind.
#pragma once

#include "platform/Types.h"

/// The result of an entry request, sent in 163 (except 80).
enum VehicleEnterError : u8
{
    VEHICLE_ENTER_ACCEPTED = 0,
    VEHICLE_ENTER_NOT_SPAWNED = 1,
    VEHICLE_ENTER_NO_VEHICLE = 2,
    VEHICLE_ENTER_DOORS_BAD_SELECTOR = 3,
    VEHICLE_ENTER_DOORS_BAD_DRIVER_CODE = 4,
    VEHICLE_ENTER_DOORS_BAD_PASSENGER_CODE = 5,
    VEHICLE_ENTER_DOORS_CODE_MISMATCH = 6,
    VEHICLE_ENTER_DOORS_SEAT0_TAKEN = 7,
    VEHICLE_ENTER_DOORS_DRIVER_DOOR_TAKEN = 8,
    VEHICLE_ENTER_DOORS_DRIVER_TAKEN = 9,
    VEHICLE_ENTER_DOORS_PASSENGER_DOOR_TAKEN = 10,
    VEHICLE_ENTER_DOORS_SEAT_TAKEN = 11,
    VEHICLE_ENTER_OPEN_BAD_SELECTOR = 12,
    VEHICLE_ENTER_OPEN_BAD_DRIVER_CODE_B = 13,
    VEHICLE_ENTER_OPEN_BAD_DRIVER_CODE_A = 14,
    VEHICLE_ENTER_OPEN_DRIVER_TAKEN = 15,
    VEHICLE_ENTER_OPEN_BAD_PASSENGER_CODE_B = 16,
    VEHICLE_ENTER_OPEN_BAD_PASSENGER_CODE_A = 17,
    VEHICLE_ENTER_OPEN_SEAT0_TAKEN = 18,
    VEHICLE_ENTER_SINGLE_BAD_CODES = 19,
    VEHICLE_ENTER_SINGLE_DRIVER_TAKEN = 20,
    VEHICLE_ENTER_LOCKED = 50,
    VEHICLE_ENTER_REFUSED_BY_PLUGIN = 70,
    VEHICLE_ENTER_PLAYER_MARKED = 80,
};

/// The player's in-vehicle status.
enum InVehicleStatus : u8
{
    IN_VEHICLE_NONE = 0,
    IN_VEHICLE_ENTERING = 1,
    IN_VEHICLE_INSIDE = 3,
};

/// The seat selectors of a request.
constexpr u8 ENTRY_SELECTOR_DRIVER = 18;
constexpr u8 ENTRY_SELECTOR_PASSENGER = 17;
/// The entry door of an entry without a door, and of none.
constexpr u8 ENTRY_DOOR_NONE = 100;
constexpr u8 ENTRY_NO_DOOR = 255;
/// How long an accepted request holds the player's on-foot sync back.
constexpr u32 ENTERING_HOLD_MS = 2000;

/// The time an entry may take, in ms, added to the frame tick: 2000 for the direct form, 7000 into
/// model 167, 5000 for the driver through door 2, 6000 for a passenger through door 1 or 3 of a few
/// models, else 4000.
u32 GetVehicleEntryTime(i32 nModel, i32 nDoor, bool bDriver, bool bDirect);

/// What a request's codes ask for, before the vehicle's doors, seats and lock are looked at.
struct VehicleEntryPlan
{
    u8 byError;          // not 0: the codes are refused with it, the rest is unset
    bool bDriver;
    u8 byDoor;           // 0 to 3, or ENTRY_DOOR_NONE
    u8 bySeat;           // the passenger seat; ENTRY_NO_SEAT for the driver
    u32 dwTime;          // ms until the deadline
    u8 byDoorTakenError; // when the door is not free (a plan with a door)
    u8 bySeatTakenError; // when the driver seat or the passenger seat is not free
    bool bLockApplies;   // a locked vehicle refuses with VEHICLE_ENTER_LOCKED
};

/// The entry seat of a driver reservation (and of none).
constexpr u8 ENTRY_NO_SEAT = 255;

/// Matches the codes against the rules of the model type; seat 0's state matters only to a driver
/// entering through door 2. Called by the request after the vehicle was found.
VehicleEntryPlan PlanVehicleEntry(u32 dwModelType, i32 nModel, u8 bySeat0State, u8 byCodeA, u8 byCodeB,
                                  u8 bySelector, bool bForced);

/// The request a plugin's direct entry makes for seat 0 (driver) or 1 to 3 (passenger seats 0 to 2);
/// false when the model type has no such seat to ask for.
bool GetDirectEntryRequest(u32 dwModelType, i32 nSeat, bool bDirect, u8* pbyCodeA, u8* pbyCodeB, u8* pbySelector);
