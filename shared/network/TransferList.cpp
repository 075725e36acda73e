#include "TransferList.h"

#include "FileList.h"

CNetTransferList::CNetTransferList() : m_pFileList(RakNet::FileList::GetInstance())
{
}

CNetTransferList::~CNetTransferList()
{
    if (m_pFileList)
        RakNet::FileList::DestroyInstance(m_pFileList);
}

void CNetTransferList::AddFileReference(const char* szFullPath, const char* szName, u32 nSize)
{
    if (!m_pFileList || !szFullPath || !szName)
        return;
    // The library's default context leaves its bytes unset, and they go on the wire.
    m_pFileList->AddFile(szName, szFullPath, nullptr, nSize, nSize, FileListNodeContext(0, 0, 0, 0), true);
}
