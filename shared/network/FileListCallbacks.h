// The file-list transfer callbacks of both modes. Each exists once for the whole process.
#pragma once

#include "platform/Types.h"

#include "FileList.h"
#include "FileListTransferCBInterface.h"

#include <atomic>

/// Data of 257 (client mode): a part of a file arrived.
struct FileProgressRecord
{
    u8 byFileIndex;
    u8 byFileCount;
    const char* szFileName;
    u16 wThousandths; // bytes received * 1000 / file length; 1000 for an empty file
    u8 bFirstPart;
    u32 dwFileLength;
};

/// Data of 258 (client mode): a whole file arrived. The receiver owns the data and frees it with
/// rakFree_Ex.
struct FileReceivedRecord
{
    u8 byFileIndex;
    u8 byFileCount;
    const char* szFileName;
    char* pFileData;
    u32 dwFileLength;
};

class CNetwork;

/// Send side: hands the recipient of every transfer whose files have all been pushed to the main
/// thread. Runs on the library's file-transfer worker (or inside the send call for an empty list).
class ServerFileListCB : public RakNet::FileListProgress
{
public:
    /// Called by CNetwork::StartServer: completions go to that layer from then on. The worker
    /// reads it while the main thread may point g_pNetwork elsewhere (a test's clients do).
    void Attach(CNetwork* pNetwork) { m_pNetwork.store(pNetwork); }
    /// Called by the layer's destructor once the worker has stopped; another layer stays attached.
    void Detach(CNetwork* pNetwork) { m_pNetwork.compare_exchange_strong(pNetwork, nullptr); }

    void OnFilePush(const char* szFileName, unsigned int nFileLength, unsigned int nOffset, unsigned int nBytes,
                    bool bDone, RakNet::SystemAddress target, unsigned short wSetId) override;
    void OnFilePushesComplete(RakNet::SystemAddress recipient, unsigned short wSetId) override;
    void OnSendAborted(RakNet::SystemAddress recipient) override;

private:
    std::atomic<CNetwork*> m_pNetwork{nullptr};
};

/// Receive side (client mode): raises 257, 258 and 259 through the layer's handlers.
class ClientFileListCB : public RakNet::FileListTransferCBInterface
{
public:
    bool OnFile(OnFileStruct* pFile) override;
    void OnFileProgress(FileProgressStruct* pProgress) override;
    bool OnDownloadComplete(DownloadCompleteStruct* pComplete) override;
};

extern ServerFileListCB g_ServerFileListCB;
extern ClientFileListCB g_ClientFileListCB;

/// Thousandths of a file received, computed without overflow and at most 1000.
u16 FileProgressThousandths(u64 qwReceived, u64 qwLength);
