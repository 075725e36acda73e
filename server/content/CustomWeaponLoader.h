// Reads the custom weapons from the names of the store's "weapons/" files once at start-up. The
// files themselves are never opened here: clients download them as content.
#pragma once

#include "platform/Types.h"

#include <vector>

class CServerFileList;

/// Reads a store key's file name (after its last '/' or '\\'): "w", the id 100..249 as strtol reads
/// it (leading blanks and a sign accepted), "_s" and the slot 0..9, "_l" and the base weapon 0..33,
/// 80 or 81, then "_". True when the whole grammar holds; each out-value is written once its number
/// has been read and found in range.
bool ParseCustomWeaponFileName(const char* szName, i32* pnId, i32* pnSlot, i32* pnBase);

/// Receives each finished log line; the line is owned by the caller.
typedef void (*CustomWeaponLogFn)(const char* szLine);

/// Clears the table and registers the weapons the keys name, in their order: keys not ending in
/// ".7z" are passed over, malformed and repeated ids go to pfnLog. No key at all logs that there
/// is nothing to load. LoadCustomWeapons hands it the store's keys; tests hand their own.
void LoadCustomWeaponKeys(const std::vector<const char*>& keys, CustomWeaponLogFn pfnLog);

/// Start-up: the store's keys below "weapons/" through LoadCustomWeaponKeys, each line written
/// through the function table's LogMessage. A null store loads nothing.
void LoadCustomWeapons(CServerFileList* pFileList);
