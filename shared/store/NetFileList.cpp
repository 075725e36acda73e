#include "NetFileList.h"

#include "FileData.h"
#include "util/DirectoryIterator.h"
#include "util/StringUtil.h"

#include <cstdlib>
#include <cstring>

namespace
{
/// Index key of a name: lower-cased, cut to the instance name length.
std::string IndexKey(const char* szName)
{
    char szKey[CNetFileSlotInstance::MAX_NAME_LENGTH + 1];
    StrCopyLower(szKey, szName, sizeof(szKey));
    return szKey;
}
} // namespace

CNetFileList::CNetFileList(const char* szFolder)
{
    SafeStrCopy(m_szBasePath, szFolder ? szFolder : "", sizeof(m_szBasePath));
    size_t nLength = strlen(m_szBasePath);
    while (nLength > 0 && (m_szBasePath[nLength - 1] == '/' || m_szBasePath[nLength - 1] == '\\'))
        m_szBasePath[--nLength] = '\0';
}

CNetFileList::~CNetFileList()
{
    // Slots that others may still refer to while being torn down go last, both runs in digest order.
    std::vector<CNetFileSlot*> last;
    for (CNetFileSlot* pSlot : m_Slots)
    {
        if (pSlot->IsDeletedLast())
            last.push_back(pSlot);
        else
            delete pSlot;
    }
    for (CNetFileSlot* pSlot : last)
        delete pSlot;
    m_NameIndex.clear();
    m_Slots.clear();
}

void CNetFileList::Scan()
{
    if (m_bScanned)
        return;
    ScanFolder(std::string(), m_szBasePath);
    m_bScanned = 1;
}

void CNetFileList::ScanFolder(const std::string& strPrefix, const std::string& strFolder)
{
    // The iterator gives entries in byte order and refuses folder paths beyond its limit, which
    // also bounds the depth of this recursion. Links to folders are never followed.
    CDirectoryIterator iterator(strFolder.c_str());
    while (iterator.Next())
    {
        std::string strEntry = iterator.GetName();
        if (iterator.IsDirectory())
            ScanFolder(strPrefix + strEntry + "/", strFolder + "/" + strEntry);
        else if (iterator.IsRegularFile())
            AddFileFromDisk(strPrefix + strEntry, strFolder + "/" + strEntry);
    }
}

void CNetFileList::AddFileFromDisk(const std::string& strName, const std::string& strPath)
{
    u8 digest[SHA1_DIGEST_SIZE];
    u32 nSize = 0;
    PlatformFileStamp stamp;
    void* pData = nullptr;
    if (m_bKeepFileData)
    {
        pData = ReadWholeFile(strPath.c_str(), &nSize, &stamp);
        if (!pData)
            return;
        ComputeSHA1(digest, static_cast<const u8*>(pData), nSize);
    }
    // Streamed in chunks. A file that grows or is rewritten while it is read fails the digest
    // and is left out, as is one that cannot be read; nothing is logged for either.
    else if (!ComputeFileSHA1(digest, strPath.c_str(), &nSize, &stamp))
        return;
    AddFile(digest, strName.c_str(), pData, nSize, &stamp);
}

CNetFileSlot* CNetFileList::AddFile(const u8 digest[SHA1_DIGEST_SIZE], const char* szName, void* pData, u32 nSize,
                                    const PlatformFileStamp* pStamp)
{
    CNetFileSlot* pSlot = nullptr;
    auto it = m_Slots.find(digest);
    if (it != m_Slots.end())
    {
        // Equal content: the slot keeps its own bytes and size.
        pSlot = *it;
        if (pData && pData != pSlot->GetData())
            free(pData);
    }
    else
    {
        pSlot = CreateSlot(digest);
        pSlot->SetData(pData, nSize);
        m_Slots.insert(pSlot);
    }
    CNetFileSlotInstance* pInstance = CreateSlotInstance(szName);
    if (pStamp)
        pInstance->SetStamp(*pStamp);
    pSlot->GetInstances().push_back(pInstance);
    return pSlot;
}

void CNetFileList::BuildNameIndex(bool bRemoveDuplicates)
{
    for (auto itSlot = m_Slots.begin(); itSlot != m_Slots.end();)
    {
        CNetFileSlot* pSlot = *itSlot;
        std::vector<CNetFileSlotInstance*>& instances = pSlot->GetInstances();
        for (size_t i = 0; i < instances.size();)
        {
            bool bInserted = m_NameIndex.emplace(IndexKey(instances[i]->GetName()), pSlot).second;
            if (bInserted || !bRemoveDuplicates)
            {
                ++i;
                continue;
            }
            OnDuplicateName(instances[i]->GetName());
            delete instances[i];
            instances.erase(instances.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (bRemoveDuplicates && instances.empty())
        {
            itSlot = m_Slots.erase(itSlot);
            delete pSlot;
        }
        else
            ++itSlot;
    }
}

void CNetFileList::FindFilesByPrefix(std::vector<const char*>& out, const char* szPrefix) const
{
    if (!szPrefix)
        szPrefix = "";
    for (auto it = m_NameIndex.lower_bound(szPrefix); it != m_NameIndex.end(); ++it)
    {
        if (!StrStartsWithNoCase(it->first.c_str(), szPrefix))
            break;
        out.push_back(it->first.c_str());
    }
}

const CNetFileSlot* CNetFileList::FindSlot(const u8 digest[SHA1_DIGEST_SIZE]) const
{
    auto it = m_Slots.find(digest);
    return it == m_Slots.end() ? nullptr : *it;
}

CNetFileSlot* CNetFileList::CreateSlot(const u8 digest[SHA1_DIGEST_SIZE])
{
    return new CNetFileSlot(digest);
}

CNetFileSlotInstance* CNetFileList::CreateSlotInstance(const char* szName)
{
    return new CNetFileSlotInstance(szName);
}

void CNetFileList::OnDuplicateName(const char* szName)
{
}
