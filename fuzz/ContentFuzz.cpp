// Content requests (184) and transfer ends (256) through the real handler table, from one joined
// sender, against a small store indexed once: a plain file, a nested one, an empty one, a name
// longer than the list shows, and a file changed after it was indexed. The input is a run of
// operations, each an operation byte:
//   % 3 == 0: a request: a count byte, two set-id bytes, then per digest a selector byte: odd
//             names the store's digest (selector / 2 % contents), even takes the next 20 input
//             bytes (a short rest ends the payload, so counts run past the digests present);
//   % 3 == 1: the end of a transfer (256) for the sender;
//   % 3 == 2: the sender's download starts again.
// After each operation the sender is still joined with its player; a count of 0 and a transfer's
// end leave the download over, any other request leaves it as it was (no transfer runs here).
#include "FuzzServer.h"

#include "core/handlers/ConnectionHandlers.h"
#include "network/MessageCatalogue.h"
#include "network/Network.h"
#include "store/ServerFileList.h"
#include "world/Player.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr i32 SENDER_SLOT = 3;

std::string s_strStore;
std::vector<std::vector<u8>> s_Digests;

void WriteStoreFile(const std::string& strName, const std::string& strData)
{
    std::filesystem::path path = std::filesystem::path(s_strStore) / strName;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << strData;
}

void RemoveStore()
{
    std::error_code error;
    std::filesystem::remove_all(s_strStore, error);
}

/// The store and its index, made once for the whole run; the index lives as long as the process,
/// as the server's does.
void MakeStore()
{
    char szTemplate[] = "/tmp/drux-fuzz-store-XXXXXX";
    if (!mkdtemp(szTemplate))
        __builtin_trap();
    s_strStore = szTemplate;
    atexit(RemoveStore);
    WriteStoreFile("a.txt", "hello");
    WriteStoreFile("maps/deep/level.dat", std::string(3000, 'x'));
    WriteStoreFile("empty.dat", "");
    WriteStoreFile(std::string(150, 'n') + ".bin", "long name");
    WriteStoreFile("changed.txt", "before");
    g_pServerFileList = new CServerFileList(s_strStore.c_str());
    WriteStoreFile("changed.txt", "after!");
    std::vector<ContentFileRef> files;
    g_pServerFileList->ListFiles(files);
    for (const ContentFileRef& file : files)
        s_Digests.emplace_back(file.pDigest, file.pDigest + SHA1_DIGEST_SIZE);
    if (s_Digests.empty())
        __builtin_trap();
}

/// The payload of one request read from the input; the input is consumed as it is read.
std::vector<u8> ReadRequest(const u8*& pData, size_t& nSize)
{
    std::vector<u8> payload;
    size_t nHeader = nSize < 3 ? nSize : 3;
    payload.insert(payload.end(), pData, pData + nHeader);
    pData += nHeader;
    nSize -= nHeader;
    u32 nCount = payload.empty() ? 0 : payload[0];
    for (u32 i = 0; i < nCount && nSize > 0; ++i)
    {
        u8 bySelector = *pData++;
        --nSize;
        if (bySelector & 1)
        {
            const std::vector<u8>& digest = s_Digests[(bySelector / 2) % s_Digests.size()];
            payload.insert(payload.end(), digest.begin(), digest.end());
            continue;
        }
        size_t nTake = nSize < SHA1_DIGEST_SIZE ? nSize : SHA1_DIGEST_SIZE;
        payload.insert(payload.end(), pData, pData + nTake);
        pData += nTake;
        nSize -= nTake;
    }
    return payload;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceServerConsole();
    MakeStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CFuzzServer server;
    std::unique_ptr<CNetwork> pNetwork(new CNetwork()); // never started: no transfer leaves
    RegisterConnectionHandlers(pNetwork.get());
    CPlayer* pPlayer = server.Join(SENDER_SLOT, "Sender");
    if (!pPlayer)
        __builtin_trap();
    pPlayer->SetDownloadPending(1);

    while (nSize > 0)
    {
        u8 byOperation = *pData++;
        --nSize;
        bool bBefore = pPlayer->IsDownloadPending();
        bool bAfter = bBefore;
        if (byOperation % 3 == 0)
        {
            std::vector<u8> payload = ReadRequest(pData, nSize); // exactly sized
            pNetwork->CallHandler((i32)ClientMsg::ID_FILE_REQUEST, SENDER_SLOT, (i32)ClientMsg::ID_FILE_REQUEST, payload.data(),
                                  (u32)payload.size());
            if (payload.size() >= 3 && payload[0] == 0)
                bAfter = false;
        }
        else if (byOperation % 3 == 1)
        {
            pNetwork->CallHandler(ID_NET_FILE_PUSHES_COMPLETE, SENDER_SLOT, ID_NET_FILE_PUSHES_COMPLETE, nullptr, 0);
            bAfter = false;
        }
        else
        {
            pPlayer->SetDownloadPending(1);
            bAfter = true;
        }
        if (server.Pool().Get((u32)SENDER_SLOT) != pPlayer ||
            server.Core().GetConnectionState(SENDER_SLOT) != CONNECTION_JOINED ||
            pPlayer->IsDownloadPending() != bAfter)
            __builtin_trap();
    }
    return 0;
}
