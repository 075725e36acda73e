// The rules of an entry request: which combinations of the approach codes and the seat selector each
// model type takes, the door and seat they reserve, and how long the entry may take.
#include "world/VehicleEntry.h"

#include "world/Vehicle.h"
#include "world/VehicleModelTable.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr u8 CODE_DIRECT = 255; // code b of the direct form

constexpr u32 ENTRY_TIME_DIRECT = 2000;
constexpr u32 ENTRY_TIME_SLOW_MODEL = 7000;
constexpr u32 ENTRY_TIME_DRIVER_FAR_DOOR = 5000;
constexpr u32 ENTRY_TIME_PASSENGER_FAR_DOOR = 6000;
constexpr u32 ENTRY_TIME_DEFAULT = 4000;
constexpr u32 ENTRY_TIME_OPEN = 2500;
constexpr u32 ENTRY_TIME_DRIVER_ONLY = 2000;

constexpr i32 SLOW_ENTRY_MODEL = 167;
// Passengers of these models enter through doors 1 and 3 more slowly.
constexpr i32 SLOW_REAR_DOOR_MODELS[] = {143, 146, 157, 158, 170, 179, 189, 212};
// Models whose driver may also enter with code a 15 and code b 3.
constexpr i32 ALTERNATE_DRIVER_MODELS[] = {155, 171, 215};

template <size_t N>
bool Contains(const i32 (&anList)[N], i32 nValue)
{
    return std::find(std::begin(anList), std::end(anList), nValue) != std::end(anList);
}

bool IsOneOf(u8 byValue, u8 byFirst, u8 bySecond, u8 byThird)
{
    return byValue == byFirst || byValue == bySecond || byValue == byThird;
}

// The plan is value-initialised, so everything but the error reads as 0 or false. Door 0 and seat
// 0 are real numbers too, which is why byError has to be tested before any other field is used.
VehicleEntryPlan Refuse(u8 byError)
{
    VehicleEntryPlan plan{};
    plan.byError = byError;
    return plan;
}

// The initialiser is positional, so its order must follow the fields of VehicleEntryPlan. Plans
// without a door pass 0 as the door error, since no door can be taken.
VehicleEntryPlan Reserve(bool bDriver, u8 byDoor, u8 bySeat, u32 dwTime, u8 byDoorTaken, u8 bySeatTaken,
                         bool bLockApplies)
{
    return VehicleEntryPlan{VEHICLE_ENTER_ACCEPTED, bDriver, byDoor,      bySeat,
                            dwTime,                 byDoorTaken, bySeatTaken, bLockApplies};
}

// Gives both driver doors the same pair of taken errors and the lock rule. The door and the direct
// flag only change the time: door 0 gives 4000 ms, door 2 gives 5000 and the direct form 2000,
// while model 167 takes 7000 unless direct.
VehicleEntryPlan DoorsDriverReservation(i32 nModel, u8 byDoor, bool bDirect)
{
    return Reserve(true, byDoor, ENTRY_NO_SEAT, GetVehicleEntryTime(nModel, byDoor, true, bDirect),
                   VEHICLE_ENTER_DOORS_DRIVER_DOOR_TAKEN, VEHICLE_ENTER_DOORS_DRIVER_TAKEN, true);
}

// Code a picks the approach and code b must then fit it. A known code a with the wrong code b is a
// mismatch, an unknown code a is a bad driver code. For example 15 with 3 reserves door 0 for
// model 155 but is a mismatch for model 156, while 15 with 1 works for both.
VehicleEntryPlan PlanDoorsDriver(i32 nModel, u8 bySeat0State, u8 byCodeA, u8 byCodeB)
{
    if (byCodeA == 0 && byCodeB == CODE_DIRECT)
        return DoorsDriverReservation(nModel, 0, true);
    if (byCodeA == 15)
    {
        if (byCodeB == 1 || (byCodeB == 3 && Contains(ALTERNATE_DRIVER_MODELS, nModel)))
            return DoorsDriverReservation(nModel, 0, false);
        return Refuse(VEHICLE_ENTER_DOORS_CODE_MISMATCH);
    }
    if (byCodeA == 11)
    {
        // The codes are judged before the seat, so a wrong code b is reported as a mismatch even
        // when seat 0 is taken.
        if (byCodeB != 4)
            return Refuse(VEHICLE_ENTER_DOORS_CODE_MISMATCH);
        // Through the far door the driver climbs over passenger seat 0.
        if (bySeat0State != SEAT_FREE)
            return Refuse(VEHICLE_ENTER_DOORS_SEAT0_TAKEN);
        return DoorsDriverReservation(nModel, 2, false);
    }
    return Refuse(VEHICLE_ENTER_DOORS_BAD_DRIVER_CODE);
}

struct PassengerRow
{
    u8 byCodeA;
    u8 byCodeB;
    u8 byDoor;
    u8 bySeat;
    bool bDirect; // only when forced
};

// Each passenger seat has one door, whichever form asks for it: seat 0 uses door 2, seat 1 door 1
// and seat 2 door 3. The direct rows differ in their codes, their time and the need for bForced.
constexpr PassengerRow DOORS_PASSENGER_ROWS[] = {
    {1, CODE_DIRECT, 2, 0, true}, {2, CODE_DIRECT, 1, 1, true}, {3, CODE_DIRECT, 3, 2, true},
    {11, 4, 2, 0, false},         {16, 2, 1, 1, false},         {12, 8, 3, 2, false},
};

// Looks for the row with both codes. 16 with 2 gives door 1 and seat 1, in 4000 ms for most models
// and 6000 for model 143. A direct row is skipped unless forced, and its code a of 1 to 3 then
// ends as a bad passenger code.
VehicleEntryPlan PlanDoorsPassenger(i32 nModel, u8 byCodeA, u8 byCodeB, bool bForced)
{
    for (const PassengerRow& row : DOORS_PASSENGER_ROWS)
    {
        if (row.byCodeA != byCodeA || row.byCodeB != byCodeB || (row.bDirect && !bForced))
            continue;
        return Reserve(false, row.byDoor, row.bySeat, GetVehicleEntryTime(nModel, row.byDoor, false, row.bDirect),
                       VEHICLE_ENTER_DOORS_PASSENGER_DOOR_TAKEN, VEHICLE_ENTER_DOORS_SEAT_TAKEN, true);
    }
    // These are the code a values of the rows that are not direct, so here only code b was wrong.
    // A new such row needs its code a added to this list, or its mismatches are reported as a bad
    // passenger code.
    if (IsOneOf(byCodeA, 11, 16, 12))
        return Refuse(VEHICLE_ENTER_DOORS_CODE_MISMATCH);
    return Refuse(VEHICLE_ENTER_DOORS_BAD_PASSENGER_CODE);
}

// Open models reserve a seat but no door, and their lock is not consulted. The error depends on
// code b: for a driver, 12 with 5 is refused for code a, 11 with 4 for code b.
VehicleEntryPlan PlanOpen(u8 byCodeA, u8 byCodeB, u8 bySelector, bool bForced)
{
    if (bySelector == ENTRY_SELECTOR_DRIVER)
    {
        bool bMatches = (byCodeB == CODE_DIRECT && byCodeA == 0) || (byCodeB == 5 && IsOneOf(byCodeA, 11, 15, 19));
        if (bMatches)
            return Reserve(true, ENTRY_DOOR_NONE, ENTRY_NO_SEAT, ENTRY_TIME_OPEN, 0, VEHICLE_ENTER_OPEN_DRIVER_TAKEN,
                           false);
        return Refuse(byCodeB == 5 ? VEHICLE_ENTER_OPEN_BAD_DRIVER_CODE_A : VEHICLE_ENTER_OPEN_BAD_DRIVER_CODE_B);
    }
    if (bySelector == ENTRY_SELECTOR_PASSENGER)
    {
        // An unforced direct request fails here and is reported as a bad code b, because 255 is
        // not 10.
        bool bMatches = (byCodeB == CODE_DIRECT && byCodeA == 1 && bForced) ||
                      (byCodeB == 10 && (byCodeA == 12 || byCodeA == 16));
        if (bMatches)
            return Reserve(false, ENTRY_DOOR_NONE, 0, ENTRY_TIME_OPEN, 0, VEHICLE_ENTER_OPEN_SEAT0_TAKEN, false);
        return Refuse(byCodeB == 10 ? VEHICLE_ENTER_OPEN_BAD_PASSENGER_CODE_A
                                    : VEHICLE_ENTER_OPEN_BAD_PASSENGER_CODE_B);
    }
    return Refuse(VEHICLE_ENTER_OPEN_BAD_SELECTOR);
}

// There is no approach to choose, so both codes and the selector must be 0. The usual driver
// selector 18 is refused here.
VehicleEntryPlan PlanDriverOnly(u8 byCodeA, u8 byCodeB, u8 bySelector)
{
    if (byCodeA != 0 || byCodeB != 0 || bySelector != 0)
        return Refuse(VEHICLE_ENTER_SINGLE_BAD_CODES);
    return Reserve(true, ENTRY_DOOR_NONE, ENTRY_NO_SEAT, ENTRY_TIME_DRIVER_ONLY, 0,
                   VEHICLE_ENTER_SINGLE_DRIVER_TAKEN, false);
}

/// A direct entry's request, by seat of the direct entry.
struct DirectEntryRow
{
    u32 dwModelType;
    i32 nSeat;
    u8 abyNormal[3]; // code a, code b, selector
    u8 abyDirect[3];
};

// Each triple has to be one that PlanVehicleEntry accepts for the same model type, so a change to
// the rules above must be carried over here. The direct passenger triples pass only with bForced.
// A driver-only model has the same triple in both columns.
constexpr DirectEntryRow DIRECT_ENTRY_ROWS[] = {
    {VEHICLE_MODEL_TYPE_DOORS, 0, {15, 1, ENTRY_SELECTOR_DRIVER}, {0, CODE_DIRECT, ENTRY_SELECTOR_DRIVER}},
    {VEHICLE_MODEL_TYPE_DOORS, 1, {11, 4, ENTRY_SELECTOR_PASSENGER}, {1, CODE_DIRECT, ENTRY_SELECTOR_PASSENGER}},
    {VEHICLE_MODEL_TYPE_DOORS, 2, {16, 2, ENTRY_SELECTOR_PASSENGER}, {2, CODE_DIRECT, ENTRY_SELECTOR_PASSENGER}},
    {VEHICLE_MODEL_TYPE_DOORS, 3, {12, 8, ENTRY_SELECTOR_PASSENGER}, {3, CODE_DIRECT, ENTRY_SELECTOR_PASSENGER}},
    {VEHICLE_MODEL_TYPE_OPEN, 0, {11, 5, ENTRY_SELECTOR_DRIVER}, {0, CODE_DIRECT, ENTRY_SELECTOR_DRIVER}},
    {VEHICLE_MODEL_TYPE_OPEN, 1, {12, 10, ENTRY_SELECTOR_PASSENGER}, {1, CODE_DIRECT, ENTRY_SELECTOR_PASSENGER}},
    {VEHICLE_MODEL_TYPE_DRIVER_ONLY, 0, {0, 0, 0}, {0, 0, 0}},
};
} // namespace

// The order of the tests decides: the direct form takes 2000 ms even into model 167, and model 167
// takes 7000 through any door, so its driver at door 2 does not get 5000.
u32 GetVehicleEntryTime(i32 nModel, i32 nDoor, bool bDriver, bool bDirect)
{
    if (bDirect)
        return ENTRY_TIME_DIRECT;
    if (nModel == SLOW_ENTRY_MODEL)
        return ENTRY_TIME_SLOW_MODEL;
    if (bDriver)
        return nDoor == 2 ? ENTRY_TIME_DRIVER_FAR_DOOR : ENTRY_TIME_DEFAULT;
    if ((nDoor == 1 || nDoor == 3) && Contains(SLOW_REAR_DOOR_MODELS, nModel))
        return ENTRY_TIME_PASSENGER_FAR_DOOR;
    return ENTRY_TIME_DEFAULT;
}

// Any type other than open and driver-only follows the door rules. The model and the state of seat
// 0 matter only there.
VehicleEntryPlan PlanVehicleEntry(u32 dwModelType, i32 nModel, u8 bySeat0State, u8 byCodeA, u8 byCodeB,
                                  u8 bySelector, bool bForced)
{
    switch (dwModelType)
    {
    case VEHICLE_MODEL_TYPE_OPEN:
        return PlanOpen(byCodeA, byCodeB, bySelector, bForced);
    case VEHICLE_MODEL_TYPE_DRIVER_ONLY:
        return PlanDriverOnly(byCodeA, byCodeB, bySelector);
    default:
        break;
    }
    if (bySelector == ENTRY_SELECTOR_DRIVER)
        return PlanDoorsDriver(nModel, bySeat0State, byCodeA, byCodeB);
    if (bySelector == ENTRY_SELECTOR_PASSENGER)
        return PlanDoorsPassenger(nModel, byCodeA, byCodeB, bForced);
    return Refuse(VEHICLE_ENTER_DOORS_BAD_SELECTOR);
}

// The outputs are written only when a row is found. Seat 2 of a model with doors gives 16, 2 and
// selector 17, which PlanVehicleEntry turns into door 1 and passenger seat 1: the direct entry
// counts the driver as seat 0, the plan does not.
bool GetDirectEntryRequest(u32 dwModelType, i32 nSeat, bool bDirect, u8* pbyCodeA, u8* pbyCodeB, u8* pbySelector)
{
    // Model types outside the table enter as vehicles with doors, as their requests do.
    u32 dwType = dwModelType == VEHICLE_MODEL_TYPE_OPEN || dwModelType == VEHICLE_MODEL_TYPE_DRIVER_ONLY
                     ? dwModelType
                     : (u32)VEHICLE_MODEL_TYPE_DOORS;
    for (const DirectEntryRow& row : DIRECT_ENTRY_ROWS)
    {
        if (row.dwModelType != dwType || row.nSeat != nSeat)
            continue;
        const u8* pbyCodes = bDirect ? row.abyDirect : row.abyNormal;
        *pbyCodeA = pbyCodes[0];
        *pbyCodeB = pbyCodes[1];
        *pbySelector = pbyCodes[2];
        return true;
    }
    return false;
}
