#include "core/handlers/ContentHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "network/MessageReader.h"
#include "network/Network.h"
#include "network/TransferList.h"
#include "store/ServerFileList.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstdio>

namespace
{
/// Adds the file of one digest when the store knows it and it is still as indexed. A file that
/// changed or went would never finish reading, and the download with it.
void AddRequestedFile(CNetTransferList& list, const u8 digest[SHA1_DIGEST_SIZE])
{
    if (!g_pServerFileList)
        return;
    char szPath[CONTENT_PATH_SIZE];
    const char* szName = nullptr;
    u32 nSize = 0;
    PlatformFileStamp stamp{};
    if (!g_pServerFileList->FindFileByHash(digest, szPath, sizeof(szPath), &szName, &nSize, &stamp))
        return;
    if (!IsStoreFileUnchanged(szPath, stamp))
        return;
    list.AddFileReference(szPath, szName, nSize);
}
} // namespace

bool IsStoreFileUnchanged(const char* szPath, const PlatformFileStamp& indexed)
{
    // The stat first: opening a FIFO put in a file's place would block.
    PlatformFileStamp current{};
    if (!szPath || !GetFileStamp(szPath, &current) || current != indexed)
        return false;
    FILE* pFile = fopen(szPath, "rb");
    if (!pFile)
        return false;
    PlatformFileStamp opened{};
    bool bSame = GetOpenFileStamp(pFile, &opened) && opened == indexed;
    fclose(pFile);
    return bSame;
}

void HandleFileRequest(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byCount = 0;
    u16 wSetId = 0;
    reader.ReadU8(byCount, "count");
    reader.ReadU16(wSetId, "transfer set id");
    if (reader.Failed())
        return;
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    if (!pPlayer)
        return;
    if (byCount == 0)
    {
        pPlayer->SetDownloadPending(0);
        return;
    }
    CNetTransferList list;
    // A count beyond the digests present ends at the first short one; what was found still goes.
    for (u32 i = 0; i < byCount; ++i)
    {
        u8 digest[SHA1_DIGEST_SIZE];
        if (!reader.ReadBytes(digest, sizeof(digest), "digest"))
            break;
        AddRequestedFile(list, digest);
    }
    // A request while the connection's last list is still going sends nothing.
    if (g_pNetwork)
        g_pNetwork->SendFileList(wSetId, nSlot, &list);
}

void HandleFilePushesComplete(i32 nSlot, i32 /*nMessageId*/, const u8* /*pData*/, u32 /*nLength*/)
{
    if (CPlayer* pPlayer = FindSlotPlayer(nSlot))
        pPlayer->SetDownloadPending(0);
}
