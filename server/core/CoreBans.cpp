// CCore's address bans: the library's ban list and the ban list file kept in step.
#include "Core.h"

#include "core/BanList.h"

static void BanEntryInLibrary(const char* /*szEntry*/, void* /*pContext*/)
{
    // network layer: ban szEntry without expiry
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
    // network layer: ban szAddress without expiry
    CBanList banList;
    // When the file cannot be written the ban holds in the library until the server stops.
    banList.Append(szAddress);
    return true;
}

bool CCore::UnbanAddress(const char* szAddress)
{
    // network layer: lift the ban on szAddress
    CBanList banList;
    return banList.Remove(szAddress);
}

// network layer: IsIPBanned(szAddress), the library's ban test, joins these once the network exists
