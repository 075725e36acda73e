/*
 * Picks the suffix of a disconnect notice and composes the line that announces a death. A death
 * without a killer gets a whole phrase chosen by its reason; one with a killer is built from the
 * weapon name and, where the reason allows it, the body part.
 */
#include "messages/NoticeText.h"

#include "messages/NameTables.h"
#include "util/Log.h"

const char* GetDisconnectSuffix(u8 byReason)
{
    static const char* const s_szSuffixes[] = {" (timeout)", "", " (kicked)", " (crashed)", " (probable cheating)"};
    // The bound follows the array, so a suffix appended there is reachable at once; its position
    // must equal the reason's number.
    return byReason < sizeof(s_szSuffixes) / sizeof(s_szSuffixes[0]) ? s_szSuffixes[byReason] : "";
}

namespace
{
/// The wording of a death without a killer: the text after the victim's name.
const char* GetLoneDeathText(i32 nReason, i32 nBodyPart)
{
    switch (nReason)
    {
    case 43: case 50: return "drowned";
    case 70: return "committed suicide";
    case 41: case 51: return "exploded";
    // Body part 7 is "hitting his car" in the body-part table, so it tells a crash from a fall.
    case 39: return nBodyPart == 7 ? "died in a car crash" : "fell to death";
    case 40: case 44: return "fell to death";
    case 31: return "burned to death";
    case 14: return "choked to death";
    default: return "died for some reason";
    }
}
} // namespace

void FormatDeathNotice(char* szBuffer, u32 nSize, const DeathNoticePlayer& victim, const DeathNoticePlayer* pKiller,
                       i32 nReason, i32 nBodyPart)
{
    if (!pKiller)
    {
        // %06X pads to six digits but does not cut, so a colour above 0xFFFFFF would lengthen the
        // tag.
        SafeSnprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] %s. <*", victim.dwColour, victim.szName,
                     GetLoneDeathText(nReason, nBodyPart));
        return;
    }
    const char* szWeapon = GetWeaponName((u32)nReason);
    // Reason 17 with body part 6 ends "with a Colt 45 to head."; reason 39 ends "with a car."
    // whatever the body part.
    if (DeathReasonHasBodyPart(nReason))
        SafeSnprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] killed [#%06X]%s[$FF] with %s %s. <*", pKiller->dwColour,
                     pKiller->szName, victim.dwColour, victim.szName, szWeapon, GetBodyPartName(nBodyPart));
    else
        SafeSnprintf(szBuffer, nSize, "*> [#%06X]%s[$FF] killed [#%06X]%s[$FF] with %s. <*", pKiller->dwColour,
                     pKiller->szName, victim.dwColour, victim.szName, szWeapon);
}
