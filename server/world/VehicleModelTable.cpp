/*
 * Answers whether a vehicle model id is usable and which type it has, from fixed lists for the
 * built-in models and a table of slots for custom ones. Add fills a free slot, Get finds a used
 * one, and the validity and type queries build on Get. A slot counts only while its used flag is
 * set.
 */
#include "world/VehicleModelTable.h"

#include "util/StringUtil.h"

#include <cstring>

// The built-in ids vehicles cannot use, and the built-in models of types 2 and 1.
static const i32 s_anUnusableBuiltIns[] = {165, 180, 181};
static const i32 s_anDriverOnlyModels[] = {136, 160, 176, 182, 183, 184, 190, 202, 203, 214, 223};
static const i32 s_anOpenModels[] = {166, 178, 191, 192, 193, 198};

template <size_t N>
static bool Contains(const i32 (&anIds)[N], i32 nId)
{
    for (i32 nListed : anIds)
    {
        if (nListed == nId)
            return true;
    }
    return false;
}

CVehicleModelTable::CVehicleModelTable()
{
    memset(m_Models, 0, sizeof(m_Models));
}

void CVehicleModelTable::Clear()
{
    // Dropping the flag is enough: the other fields stay until Add overwrites them, but Get no
    // longer returns the slot.
    for (CustomVehicleModel& model : m_Models)
        model.used = 0;
}

// Unsigned arithmetic: any id, INT_MIN too, wraps to an index the bound check refuses.
static u32 CustomIndex(i32 nModelId)
{
    return (u32)nModelId - (u32)VEHICLE_MODEL_FIRST_CUSTOM;
}

const CustomVehicleModel* CVehicleModelTable::Get(i32 nModelId) const
{
    u32 nIndex = CustomIndex(nModelId);
    if (nIndex >= (u32)VEHICLE_MODEL_CUSTOM_COUNT || !m_Models[nIndex].used)
        return nullptr;
    return &m_Models[nIndex];
}

bool CVehicleModelTable::IsValidModel(i32 nModelId) const
{
    if (nModelId >= VEHICLE_MODEL_FIRST_BUILTIN && nModelId <= VEHICLE_MODEL_LAST_BUILTIN)
        return !Contains(s_anUnusableBuiltIns, nModelId);
    return Get(nModelId) != nullptr;
}

// Does not validate: an unknown id is reported as a model with doors, so use IsValidModel first
// where that matters.
u32 CVehicleModelTable::GetModelType(i32 nModelId) const
{
    if (const CustomVehicleModel* pModel = Get(nModelId))
        return (u32)pModel->type;
    if (Contains(s_anDriverOnlyModels, nModelId))
        return VEHICLE_MODEL_TYPE_DRIVER_ONLY;
    if (Contains(s_anOpenModels, nModelId))
        return VEHICLE_MODEL_TYPE_OPEN;
    return VEHICLE_MODEL_TYPE_DOORS;
}

bool CVehicleModelTable::Add(i32 nModelId, i32 nType, i32 nPassengers, const char* szFileName)
{
    // A used slot is refused, not replaced. The unsigned casts also catch negatives: -1 passengers
    // becomes 4294967295, above 8.
    u32 nIndex = CustomIndex(nModelId);
    if (nIndex >= (u32)VEHICLE_MODEL_CUSTOM_COUNT || m_Models[nIndex].used || (u32)nType > 2u ||
        (u32)nPassengers > 8u)
        return false;
    CustomVehicleModel& model = m_Models[nIndex];
    model.type = nType;
    model.passengers = nPassengers;
    model.used = 1;
    model.modelId = nModelId;
    SafeStrCopy(model.fileName, szFileName ? szFileName : "", sizeof(model.fileName));
    return true;
}
