/*
 * Builds known store contents and takes a test client from joining to its request, so that a test
 * can compare what it put into the store with what arrived. Files given to AddStore go into the
 * options before the server starts; their digests, computed here from the same bytes, are what the
 * client then asks for. Both NamedBytes overloads produce one common form, so expected and
 * received files compare with a single equality check, order included.
 */
#include "ContentE2e.h"

#include "netclient/JoinClient.h"
#include "util/Sha1.h"

ContentDigest DigestOf(const std::string& strData)
{
    ContentDigest digest{};
    ComputeSHA1(digest.data(), (const u8*)strData.data(), (u32)strData.size());
    return digest;
}

std::vector<u8> BytesOf(const std::string& strData)
{
    return std::vector<u8>(strData.begin(), strData.end());
}

std::string PatternBytes(size_t nSize, u32 dwSeed)
{
    std::string strData(nSize, '\0');
    u32 dwState = dwSeed;
    for (size_t i = 0; i < nSize; ++i)
    {
        // The top byte is used because the low bits of such a generator repeat quickly: with an
        // odd factor and an odd addend the lowest one merely alternates.
        dwState = dwState * 1664525u + 1013904223u;
        strData[i] = (char)(dwState >> 24);
    }
    return strData;
}

ContentDigest UnknownDigest(u8 byFill)
{
    ContentDigest digest;
    digest.fill(byFill);
    return digest;
}

void AddStore(ServerOptions& opts, const std::vector<StoreFile>& files)
{
    for (const StoreFile& file : files)
        opts.files.emplace_back("store/" + file.strName, file.strData);
}

bool JoinServer(CTestClient& client, const CServerProcess& server, const std::string& strName, NetMessage* pAccepted)
{
    return Join(client, server.Port(), strName, pAccepted);
}

bool JoinAndRequest(CTestClient& client, const CServerProcess& server, const std::string& strName,
                    const std::vector<ContentDigest>& digests, ContentRequest* pRequest)
{
    // When the join fails, nothing is requested and *pRequest stays as it was.
    if (!JoinServer(client, server, strName))
        return false;
    *pRequest = RequestContent(client, digests);
    return true;
}

std::vector<std::pair<std::string, std::vector<u8>>> NamedBytes(const std::vector<ReceivedFile>& files)
{
    std::vector<std::pair<std::string, std::vector<u8>>> named;
    for (const ReceivedFile& file : files)
        named.emplace_back(file.strName, file.data);
    return named;
}

std::vector<std::pair<std::string, std::vector<u8>>> NamedBytes(const std::vector<StoreFile>& files)
{
    std::vector<std::pair<std::string, std::vector<u8>>> named;
    for (const StoreFile& file : files)
        named.emplace_back(file.strName, BytesOf(file.strData));
    return named;
}
