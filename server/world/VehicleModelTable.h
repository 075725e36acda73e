// CVehicleModelTable: which vehicle model ids exist and what kind of vehicle each is. Built-in models
// are fixed; up to 100 custom models (ids 6400 to 6499) are named by store files at start-up.
#pragma once

#include "platform/Types.h"

constexpr i32 VEHICLE_MODEL_FIRST_BUILTIN = 130;
constexpr i32 VEHICLE_MODEL_LAST_BUILTIN = 236;
constexpr i32 VEHICLE_MODEL_FIRST_CUSTOM = 6400;
constexpr i32 VEHICLE_MODEL_CUSTOM_COUNT = 100;
constexpr u32 VEHICLE_MODEL_FILE_NAME_SIZE = 64;

/// How a vehicle is entered.
enum VehicleModelType : u32
{
    VEHICLE_MODEL_TYPE_DOORS = 0,     // doors 0 to 3, a driver seat and passenger seats
    VEHICLE_MODEL_TYPE_OPEN = 1,      // no doors, a driver seat and passenger seat 0
    VEHICLE_MODEL_TYPE_DRIVER_ONLY = 2,
};

/// One custom model; entry i is model id 6400 + i.
struct CustomVehicleModel
{
    u8 used;
    i32 modelId;
    char fileName[VEHICLE_MODEL_FILE_NAME_SIZE]; // the store key, cut to 63 characters; stored only
    i32 type;       // 0, 1 or 2
    i32 passengers; // 0 to 8; stored only
};

/// Filled once at start-up, read-only afterwards. Main thread only.
class CVehicleModelTable
{
public:
    /// Every entry free.
    CVehicleModelTable();

    /// Marks every entry free (their other fields stay).
    void Clear();
    /// The entry of a custom id 6400..6499 in use; null otherwise.
    const CustomVehicleModel* Get(i32 nModelId) const;
    /// A built-in model (130..236 except 165, 180 and 181) or a custom id in use.
    bool IsValidModel(i32 nModelId) const;
    /// The custom entry's type for a custom id in use, else the built-in type (0 for any id not listed).
    u32 GetModelType(i32 nModelId) const;
    /// Fills the entry of the id (6400..6499, type 0..2, passengers 0..8). False, nothing stored, when the
    /// id is outside the range or its entry is in use. The loader calls it.
    bool Add(i32 nModelId, i32 nType, i32 nPassengers, const char* szFileName);

private:
    CustomVehicleModel m_Models[VEHICLE_MODEL_CUSTOM_COUNT];
};
