// Reads the custom vehicle models from the names of the store's "vehicles/" files once at start-up.
// The files themselves are never opened here: clients download them as content.
#pragma once

#include "platform/Types.h"

#include <vector>

class CServerFileList;
class CVehicleModelTable;

/// Reads a store key's file name (after its last '/' or '\\'): "v", the model id 6400..6499 as strtol
/// reads it (leading blanks and a sign accepted), "_t" and the model type 0..2, "_p" and the passenger
/// count 0..8, then "_". True when the whole grammar holds; each out-value is written once its number
/// has been read and found in range.
bool ParseVehicleModelFileName(const char* szName, i32* pnId, i32* pnType, i32* pnPassengers);

/// Receives each finished log line; the line is owned by the caller.
typedef void (*VehicleModelLogFn)(const char* szLine);

/// Clears the table and fills it from the keys, in their order: keys not ending in ".7z" are passed
/// over, malformed names and ids an earlier key took go to pfnLog. No key at all logs that there is
/// nothing to load. LoadCustomVehicleModels hands it the store's keys; tests hand their own.
void LoadVehicleModelKeys(CVehicleModelTable* pTable, const std::vector<const char*>& keys, VehicleModelLogFn pfnLog);

/// Start-up, right after the custom weapons: the store's keys below "vehicles/" through
/// LoadVehicleModelKeys, each line written through the function table's LogMessage. A null store
/// loads nothing.
void LoadCustomVehicleModels(CVehicleModelTable* pTable, CServerFileList* pFileList);
