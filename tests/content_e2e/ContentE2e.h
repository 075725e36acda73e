// Shared pieces of the content tests: a store of known files, their digests and a joined client.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/ContentClient.h"

#include <string>
#include <vector>

/// One file of a test store, by its name below the store folder.
struct StoreFile
{
    std::string strName;
    std::string strData;
};

/// The SHA-1 digest of the bytes.
ContentDigest DigestOf(const std::string& strData);
/// The bytes as a vector, for comparing with what arrived.
std::vector<u8> BytesOf(const std::string& strData);
/// Deterministic bytes that repeat no short pattern.
std::string PatternBytes(size_t nSize, u32 dwSeed);
/// A digest no store file has.
ContentDigest UnknownDigest(u8 byFill);

/// Puts the files below "store/" of the server's folder; the server is not started.
void AddStore(ServerOptions& opts, const std::vector<StoreFile>& files);
/// Joins under the name; the join welcome's payload goes to pAccepted.
bool JoinServer(CTestClient& client, const CServerProcess& server, const std::string& strName,
                NetMessage* pAccepted = nullptr);
/// Joins and requests the digests; false when the join failed.
bool JoinAndRequest(CTestClient& client, const CServerProcess& server, const std::string& strName,
                    const std::vector<ContentDigest>& digests, ContentRequest* pRequest);
/// Names and bytes of the files, in order, for one comparison of everything that arrived.
std::vector<std::pair<std::string, std::vector<u8>>> NamedBytes(const std::vector<ReceivedFile>& files);
std::vector<std::pair<std::string, std::vector<u8>>> NamedBytes(const std::vector<StoreFile>& files);
