// Content as a game client sees it: the content list of the join welcome (175), the content
// request (184) and the files that arrive for it (257 to 259).
//
//   std::vector<ContentEntry> entries;
//   ASSERT_TRUE(ReadJoinContent(accepted.payload, &entries));
//   ContentRequest request = RequestContent(client, {entries[0].digest});
//   std::vector<ReceivedFile> files;
//   ASSERT_TRUE(WaitForDownload(client, request, 10000, &files));
#pragma once

#include "netclient/TestClient.h"

#include <array>
#include <string>
#include <vector>

typedef std::array<u8, 20> ContentDigest;

/// One entry of the join welcome's content list.
struct ContentEntry
{
    ContentDigest digest{};
    std::string strName;
};

/// A file that arrived whole (258).
struct ReceivedFile
{
    std::string strName;
    std::vector<u8> data;
};

/// The content list at the end of a 175 payload. False unless the payload holds the fixed fields
/// and a list that ends exactly where the payload does.
bool ReadJoinContent(const std::vector<u8>& accepted, std::vector<ContentEntry>* pEntries);

/// 184's payload: the count (the digests' number when nCount is negative), the set id big-endian
/// and the digests.
std::vector<u8> BuildFileRequest(u16 wSetId, const std::vector<ContentDigest>& digests, int nCount = -1);

/// Where a request's answer starts among the client's messages.
struct ContentRequest
{
    u16 wSetId = 0;
    size_t nFirstMessage = 0;
};

/// Lets one file set arrive from the server and asks for the digests under its set id.
ContentRequest RequestContent(CTestClient& client, const std::vector<ContentDigest>& digests, int nCount = -1);
/// Waits until the set has ended (259 after the request); the files that arrived for it, in order.
/// False on time-out.
bool WaitForDownload(CTestClient& client, const ContentRequest& request, int nTimeoutMs,
                     std::vector<ReceivedFile>* pFiles = nullptr);
/// The progress records (257) of one file since the request, in order: thousandths received.
std::vector<u32> FileProgress(const CTestClient& client, const ContentRequest& request, const std::string& strName);
