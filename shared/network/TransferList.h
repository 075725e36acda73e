// CNetTransferList: the files of one outgoing content transfer, held by reference.
#pragma once

#include "platform/Types.h"

namespace RakNet
{
class FileList;
} // namespace RakNet

class CNetTransferList
{
public:
    /// Makes the empty list; the list is null when the library could not make it.
    CNetTransferList();
    ~CNetTransferList();
    CNetTransferList(const CNetTransferList&) = delete;
    CNetTransferList& operator=(const CNetTransferList&) = delete;

    /// Adds a file by reference: the name the client sees, the path the library reads it from
    /// when its turn comes, and its size. No byte is read now. A name the list already holds is
    /// kept once.
    void AddFileReference(const char* szFullPath, const char* szName, u32 nSize);
    /// The library's list; owned by this object, null when making it failed.
    RakNet::FileList* GetFileList() const { return m_pFileList; }

private:
    RakNet::FileList* m_pFileList;
};
