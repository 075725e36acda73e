/*
 * Applies each ban twice, to the networking library for the running server and to the list file
 * for the next start. No list is held here: each change opens the file anew.
 */
#include "core/AddressBans.h"

#include "core/BanList.h"
#include "network/Network.h"

static void BanEntryInLibrary(const char* szEntry, void* /*pContext*/)
{
    if (g_pNetwork)
        g_pNetwork->BanIP(szEntry);
}

void CAddressBans::Load()
{
    CBanList banList;
    banList.Load(BanEntryInLibrary, nullptr);
}

bool CAddressBans::Ban(const char* szAddress)
{
    if (!CBanList::IsValidAddress(szAddress))
        return false;
    BanEntryInLibrary(szAddress, nullptr);
    CBanList banList;
    // When the file cannot be written the ban holds in the library until the server stops.
    banList.Append(szAddress);
    return true;
}

bool CAddressBans::Unban(const char* szAddress)
{
    if (!szAddress)
        return false;
    // The library's ban goes first, so it is lifted even when the file step then gives false.
    if (g_pNetwork)
        g_pNetwork->UnbanIP(szAddress);
    CBanList banList;
    return banList.Remove(szAddress);
}

bool CAddressBans::IsBanned(const char* szAddress) const
{
    return szAddress && g_pNetwork && g_pNetwork->IsIPBanned(szAddress);
}
