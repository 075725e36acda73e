/*
 * Fills a vehicle model table from file names in the store. LoadCustomVehicleModels collects the
 * keys and LoadVehicleModelKeys clears the table, then hands each archive key to LoadModelKey,
 * which parses it and adds the model if its id is still free. Keys are handled in list order, and
 * that order settles which of two files with the same id wins.
 */
#include "content/VehicleModelLoader.h"

#include "content/StoreNameGrammar.h"
#include "plugin/TableLog.h"
#include "store/ServerFileList.h"
#include "util/Log.h"
#include "util/StringUtil.h"
#include "world/VehicleModelTable.h"

namespace
{
constexpr const char* VEHICLE_KEY_PREFIX = "vehicles/";
constexpr const char* VEHICLE_FILE_SUFFIX = ".7z";
// The range check includes both ends, hence the minus one.
constexpr long VEHICLE_MODEL_LAST_CUSTOM = VEHICLE_MODEL_FIRST_CUSTOM + VEHICLE_MODEL_CUSTOM_COUNT - 1;
constexpr long VEHICLE_MODEL_LAST_TYPE = VEHICLE_MODEL_TYPE_DRIVER_ONLY;
constexpr long VEHICLE_MODEL_MAX_PASSENGERS = 8;

void LogThroughTable(const char* szLine)
{
    TableLogMessage("%s", szLine);
}

// Fills the entry a ".7z" key names, or logs why it cannot.
void LoadModelKey(CVehicleModelTable* pTable, const char* szKey, VehicleModelLogFn pfnLog)
{
    i32 nId = 0, nType = 0, nPassengers = 0;
    char szLine[512];
    if (!ParseVehicleModelFileName(szKey, &nId, &nType, &nPassengers))
    {
        SafeSnprintf(szLine, sizeof(szLine), "[VEHICLEMODELS] Filename '%s' not in valid format for ZPK vehicle file.",
                     szKey);
        pfnLog(szLine);
        return;
    }
    // The first key in key order keeps the id.
    if (pTable->Get(nId))
    {
        SafeSnprintf(szLine, sizeof(szLine),
                     "[VEHICLEMODELS] Error loading '%s' as ZPK vehicle model - slot already in use.", szKey);
        pfnLog(szLine);
        return;
    }
    pTable->Add(nId, nType, nPassengers, szKey);
}
} // namespace

bool ParseVehicleModelFileName(const char* szName, i32* pnId, i32* pnType, i32* pnPassengers)
{
    if (!szName)
        return false;
    const char* szFile = GetFileNameFromPath(szName);
    const char* szCursor = szFile ? szFile : szName;
    // Each successful read leaves the cursor where the next piece must begin, so the order of
    // these checks is the order of the name. The letters must match in case, unlike the file
    // suffix.
    if (!ExpectNameText(&szCursor, "v") ||
        !ReadNameNumber(&szCursor, VEHICLE_MODEL_FIRST_CUSTOM, VEHICLE_MODEL_LAST_CUSTOM, pnId))
        return false;
    if (!ExpectNameText(&szCursor, "_t") || !ReadNameNumber(&szCursor, 0, VEHICLE_MODEL_LAST_TYPE, pnType))
        return false;
    if (!ExpectNameText(&szCursor, "_p") || !ReadNameNumber(&szCursor, 0, VEHICLE_MODEL_MAX_PASSENGERS, pnPassengers))
        return false;
    // After "_p4" only '_' may follow: "_p4_x.7z" passes, while "_p4.7z" and "_p4x_" fail although
    // all three numbers were read and stored.
    return *szCursor == '_';
}

void LoadVehicleModelKeys(CVehicleModelTable* pTable, const std::vector<const char*>& keys, VehicleModelLogFn pfnLog)
{
    // Without a table nothing is logged either.
    if (!pTable)
        return;
    pTable->Clear();
    if (keys.empty())
    {
        pfnLog("[VEHICLEMODELS] No custom vehicle models to load.");
        return;
    }
    for (const char* szKey : keys)
    {
        // Skipped keys leave no log line, so a list holding only other file types ends silently
        // with an empty table.
        if (!szKey || !StrEndsWithNoCase(szKey, VEHICLE_FILE_SUFFIX))
            continue;
        LoadModelKey(pTable, szKey, pfnLog);
    }
}

void LoadCustomVehicleModels(CVehicleModelTable* pTable, CServerFileList* pFileList)
{
    std::vector<const char*> keys;
    // A null store leaves the list empty, which still clears the table and logs that there is
    // nothing to load.
    if (pFileList)
        pFileList->FindFilesByPrefix(keys, VEHICLE_KEY_PREFIX);
    LoadVehicleModelKeys(pTable, keys, LogThroughTable);
}
