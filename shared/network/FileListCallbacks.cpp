/*
 * Passes what the file-transfer library reports on to the network layer. On the sending side a
 * finished push is only queued with the attached layer, and CNetwork::Process later finds the slot
 * and calls the handler. On the receiving side each callback calls its handler directly; the
 * progress and file records live on the stack, so a handler must not keep a pointer to one.
 */
#include "FileListCallbacks.h"

#include "network/Network.h"

ServerFileListCB g_ServerFileListCB;
ClientFileListCB g_ClientFileListCB;

void ServerFileListCB::OnFilePush(const char*, unsigned int, unsigned int, unsigned int, bool,
                                  RakNet::SystemAddress, unsigned short)
{
}

// The pointer is loaded once into a local, so a Detach between the test and the call cannot turn
// it null.
void ServerFileListCB::OnFilePushesComplete(RakNet::SystemAddress recipient, unsigned short)
{
    // The library's tables are not to be read from this thread: the main thread finds the slot.
    if (CNetwork* pNetwork = m_pNetwork.load())
        pNetwork->QueuePushCompletion(recipient);
}

void ServerFileListCB::OnSendAborted(RakNet::SystemAddress)
{
}

u16 FileProgressThousandths(u64 qwReceived, u64 qwLength)
{
    if (qwLength == 0)
        return 1000;
    // Multiplying first keeps the fraction: 1536 of 2048 bytes gives 1536000 / 2048 = 750, where
    // dividing first would give 0.
    u64 qwPart = qwReceived * 1000 / qwLength;
    return (u16)(qwPart > 1000 ? 1000 : qwPart);
}

namespace
{
// The library counts parts from 0, except that a file arriving whole in one message is reported
// as part 1 of 1.
bool IsFirstPart(const RakNet::FileListTransferCBInterface::FileProgressStruct* pProgress)
{
    return pProgress->partCount == 0 || pProgress->partTotal == 1;
}
} // namespace

bool ClientFileListCB::OnFile(OnFileStruct* pFile)
{
    // With no layer to take the data, true tells the library to free it; the false below leaves it
    // to the handler.
    if (!g_pNetwork)
        return true;
    FileReceivedRecord record{(u8)pFile->fileIndex, (u8)pFile->numberOfFilesInThisSet, pFile->fileName,
                              pFile->fileData, (u32)pFile->byteLengthOfThisFile};
    g_pNetwork->CallHandler(ID_NET_FILE_RECEIVED, 0, ID_NET_FILE_RECEIVED, (const u8*)&record, sizeof(record));
    return false;
}

void ClientFileListCB::OnFileProgress(FileProgressStruct* pProgress)
{
    if (!g_pNetwork)
        return;
    OnFileStruct* pFile = pProgress->onFileStruct;
    FileProgressRecord record{(u8)pFile->fileIndex,
                              (u8)pFile->numberOfFilesInThisSet,
                              pFile->fileName,
                              FileProgressThousandths(pFile->bytesDownloadedForThisFile, pFile->byteLengthOfThisFile),
                              (u8)(IsFirstPart(pProgress) ? 1 : 0),
                              (u32)pFile->byteLengthOfThisFile};
    g_pNetwork->CallHandler(ID_NET_FILE_PROGRESS, 0, ID_NET_FILE_PROGRESS, (const u8*)&record, sizeof(record));
}

bool ClientFileListCB::OnDownloadComplete(DownloadCompleteStruct*)
{
    if (g_pNetwork)
        g_pNetwork->CallHandler(ID_NET_DOWNLOAD_COMPLETE, 0, ID_NET_DOWNLOAD_COMPLETE, nullptr, 0);
    // False tells the library that this receive set is finished; true would keep the callback for
    // another one.
    return false;
}
