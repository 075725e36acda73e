// The server's content store: the index of the store folder, read once at start-up.
#pragma once

#include "NetFileList.h"

#include <vector>

/// One name of a content in the store; both pointers are owned by the store and live as long as it.
struct ContentFileRef
{
    const u8* pDigest;
    const char* szName;
};

/// The store folder's index with every name unique without regard to case.
class CServerFileList : public CNetFileList
{
public:
    /// Scans the folder and builds the index with duplicates removed. Created once at start-up.
    explicit CServerFileList(const char* szFolder);

    /// Finds the content of a digest: writes "<base path>/<full relative name>" of its first name
    /// into the buffer, the name cut to 127 characters (owned by the store) to *pszName, its size
    /// and the stamp taken when it was hashed. False when the digest is unknown or the path does
    /// not fit the buffer; the outputs are then untouched. Null outputs are passed over.
    bool FindFileByHash(const u8 digest[SHA1_DIGEST_SIZE], char* szPath, u32 nPathSize, const char** pszName,
                        u32* pnSize, PlatformFileStamp* pStamp = nullptr) const;
    /// Appends one pair per name: contents in digest order, each content's names in order.
    void ListFiles(std::vector<ContentFileRef>& out) const;
};
