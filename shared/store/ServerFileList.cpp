/*
 * Answers digest lookups and listings from an index that is complete once the constructor returns.
 * Lookups then read only memory, so the path, size and stamp handed out describe the file as it
 * was scanned, not as it is now.
 */
#include "ServerFileList.h"

#include <cstring>

CServerFileList::CServerFileList(const char* szFolder) : CNetFileList(szFolder)
{
    // BuildNameIndex walks the slots that Scan adds, so Scan must come first.
    Scan();
    BuildNameIndex(true);
}

bool CServerFileList::FindFileByHash(const u8 digest[SHA1_DIGEST_SIZE], char* szPath, u32 nPathSize,
                                     const char** pszName, u32* pnSize, PlatformFileStamp* pStamp) const
{
    const CNetFileSlot* pSlot = FindSlot(digest);
    if (!pSlot || pSlot->GetInstances().empty() || !szPath)
        return false;
    const CNetFileSlotInstance* pInstance = pSlot->GetInstances().front();
    // The full relative name: a cut one could name another file, so a path that does not fit
    // is refused rather than shortened.
    size_t nBase = strlen(GetBasePath());
    size_t nName = strlen(pInstance->GetPath());
    // The 1 is for the separator, and >= leaves room for the terminator: base 10 and name 5 need
    // 17 bytes, so 16 is refused.
    if (nBase + 1 + nName >= nPathSize)
        return false;
    memcpy(szPath, GetBasePath(), nBase);
    szPath[nBase] = '/';
    memcpy(szPath + nBase + 1, pInstance->GetPath(), nName + 1);
    if (pszName)
        *pszName = pInstance->GetName();
    if (pnSize)
        *pnSize = pSlot->GetSize();
    if (pStamp)
        *pStamp = pInstance->GetStamp();
    return true;
}

void CServerFileList::ListFiles(std::vector<ContentFileRef>& out) const
{
    for (const CNetFileSlot* pSlot : GetSlots())
    {
        for (const CNetFileSlotInstance* pInstance : pSlot->GetInstances())
            out.push_back(ContentFileRef{pSlot->GetHash(), pInstance->GetName()});
    }
}
