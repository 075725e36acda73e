/*
 * Implements the ownership and ordering behind the index: a slot owns its instances and its
 * malloc'd bytes and releases both when destroyed. The comparisons use only the digest copied at
 * construction, so a slot keeps its place in a sorted set while its names and data change.
 */
#include "NetFileList.h"

#include "util/StringUtil.h"

#include <cstdlib>
#include <cstring>

CNetFileSlotInstance::CNetFileSlotInstance(const char* szName)
{
    SetName(szName);
}

CNetFileSlotInstance::~CNetFileSlotInstance() = default;

void CNetFileSlotInstance::SetName(const char* szName)
{
    if (!szName)
        szName = "";
    // A 130-character name leaves 127 characters in m_szName, while m_strPath keeps all 130.
    SafeStrCopy(m_szName, szName, sizeof(m_szName));
    m_strPath = szName;
}

CNetFileSlot::CNetFileSlot(const u8 digest[SHA1_DIGEST_SIZE])
{
    memcpy(m_Hash, digest, SHA1_DIGEST_SIZE);
}

CNetFileSlot::~CNetFileSlot()
{
    for (CNetFileSlotInstance* pInstance : m_Instances)
        delete pInstance;
    FreeData();
}

bool CNetFileSlot::IsDeletedLast() const
{
    return false;
}

void CNetFileSlot::SetData(void* pData, u32 nSize)
{
    m_pData = pData;
    m_nSize = nSize;
}

void CNetFileSlot::FreeData()
{
    free(m_pData);
    // Nulling the pointer makes a repeated call harmless, such as the destructor's after an
    // earlier release.
    m_pData = nullptr;
}

bool CNetFileSlotHashLess::operator()(const CNetFileSlot* pA, const CNetFileSlot* pB) const
{
    return memcmp(pA->GetHash(), pB->GetHash(), SHA1_DIGEST_SIZE) < 0;
}

bool CNetFileSlotHashLess::operator()(const CNetFileSlot* pA, const u8* pDigest) const
{
    return memcmp(pA->GetHash(), pDigest, SHA1_DIGEST_SIZE) < 0;
}

bool CNetFileSlotHashLess::operator()(const u8* pDigest, const CNetFileSlot* pB) const
{
    return memcmp(pDigest, pB->GetHash(), SHA1_DIGEST_SIZE) < 0;
}
