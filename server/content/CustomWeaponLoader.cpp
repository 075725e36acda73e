/*
 * Fills the custom weapon table from file names in the store. LoadCustomWeapons collects the keys
 * and passes them to LoadCustomWeaponKeys, which empties the table and then parses, checks and
 * registers one key at a time. A rejected key costs one log line and the loop goes on.
 */
#include "content/CustomWeaponLoader.h"

#include "content/StoreNameGrammar.h"
#include "plugin/TableLog.h"
#include "store/ServerFileList.h"
#include "util/Log.h"
#include "util/StringUtil.h"
#include "world/CustomWeapons.h"

#include <climits>

namespace
{
constexpr const char* WEAPON_KEY_PREFIX = "weapons/";
constexpr const char* WEAPON_FILE_SUFFIX = ".7z";

void LogThroughTable(const char* szLine)
{
    // The line goes in as an argument, not as the format, because it quotes a file name that may
    // contain '%'.
    TableLogMessage("%s", szLine);
}

// Registers the weapon a ".7z" key names, or logs why it cannot.
void LoadWeaponKey(const char* szKey, CustomWeaponLogFn pfnLog)
{
    i32 nId = 0, nSlot = 0, nBase = 0;
    char szLine[512];
    if (!ParseCustomWeaponFileName(szKey, &nId, &nSlot, &nBase))
    {
        SafeSnprintf(szLine, sizeof(szLine), "[WEAPONS] Filename '%s' not in valid format for a custom weapon file.",
                     szKey);
        pfnLog(szLine);
        return;
    }
    // A later key for an id already registered leaves the first registration as it is.
    if (GetWeaponSlot(nId) != WEAPON_NO_SLOT)
    {
        SafeSnprintf(szLine, sizeof(szLine), "[WEAPONS] Error loading '%s' as weapon - slot already in use.", szKey);
        pfnLog(szLine);
        return;
    }
    RegisterCustomWeapon(nId, nSlot, nBase);
}
} // namespace

bool ParseCustomWeaponFileName(const char* szName, i32* pnId, i32* pnSlot, i32* pnBase)
{
    if (!szName)
        return false;
    const char* szFile = GetFileNameFromPath(szName);
    const char* szCursor = szFile ? szFile : szName;
    i32 nBase = WEAPON_NO_BASE;
    if (!ExpectNameText(&szCursor, "w") ||
        !ReadNameNumber(&szCursor, CUSTOM_WEAPON_FIRST, CUSTOM_WEAPON_LAST, pnId))
        return false;
    if (!ExpectNameText(&szCursor, "_s") || !ReadNameNumber(&szCursor, 0, WEAPON_NO_SLOT - 1, pnSlot))
        return false;
    // The valid bases have gaps, so the number is read with the full 32-bit range and
    // IsCustomWeaponBase decides. It stays in a local until then, so a refused base never reaches
    // the caller.
    if (!ExpectNameText(&szCursor, "_l") || !ReadNameNumber(&szCursor, INT_MIN, INT_MAX, &nBase) ||
        !IsCustomWeaponBase(nBase))
        return false;
    if (pnBase)
        *pnBase = nBase;
    // For "weapons/w100_s2_l24_x.7z" the cursor now stands on the '_' before "x", giving 100, 2
    // and 24; "w100_s2_l24.7z" stops on '.' and fails.
    return *szCursor == '_';
}

void LoadCustomWeaponKeys(const std::vector<const char*>& keys, CustomWeaponLogFn pfnLog)
{
    // Cleared before the empty check, so a call without keys also drops earlier registrations.
    ClearCustomWeapons();
    if (keys.empty())
    {
        pfnLog("[WEAPONS] No custom weapons to load.");
        return;
    }
    for (const char* szKey : keys)
    {
        if (!szKey || !StrEndsWithNoCase(szKey, WEAPON_FILE_SUFFIX))
            continue;
        LoadWeaponKey(szKey, pfnLog);
    }
}

void LoadCustomWeapons(CServerFileList* pFileList)
{
    std::vector<const char*> keys;
    if (pFileList)
        pFileList->FindFilesByPrefix(keys, WEAPON_KEY_PREFIX);
    LoadCustomWeaponKeys(keys, LogThroughTable);
}
