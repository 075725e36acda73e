// CCore's address bans: the library's ban list and the ban list file kept in step.
#include "Core.h"

#include "core/BanList.h"
#include "core/Globals.h"
#include "network/Network.h"

static void BanEntryInLibrary(const char* szEntry, void* /*pContext*/)
{
    if (g_pNetwork)
        g_pNetwork->BanIP(szEntry);
}

void CCore::LoadBanList()
{
    CBanList banList;
    banList.Load(BanEntryInLibrary, nullptr);
}

bool CCore::BanAddress(const char* szAddress)
{
    if (!CBanList::IsValidAddress(szAddress))
        return false;
    BanEntryInLibrary(szAddress, nullptr);
    CBanList banList;
    // When the file cannot be written the ban holds in the library until the server stops.
    banList.Append(szAddress);
    return true;
}

bool CCore::UnbanAddress(const char* szAddress)
{
    if (!szAddress)
        return false;
    if (g_pNetwork)
        g_pNetwork->UnbanIP(szAddress);
    CBanList banList;
    return banList.Remove(szAddress);
}

bool CCore::IsIPBanned(const char* szAddress) const
{
    return szAddress && g_pNetwork && g_pNetwork->IsIPBanned(szAddress);
}
