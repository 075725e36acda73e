/*
 * Reads the content list out of a join payload, requests files by digest and follows their
 * download. RequestContent marks a place in the client's message list before it sends;
 * WaitForDownload and FileProgress scan from that mark, so messages of earlier downloads stay out
 * of the result.
 */
#include "ContentClient.h"

#include "network/MessageCatalogue.h"

#include <chrono>
#include <thread>

namespace
{
// Key and the four world bounds come before the texts.
constexpr size_t JOIN_FIXED_BYTES = 4 + 4 * 4;

/// Skips a u8-length text; false when it runs past the payload.
bool SkipShortText(const std::vector<u8>& payload, size_t& nOffset)
{
    if (nOffset >= payload.size())
        return false;
    size_t nLength = payload[nOffset];
    // The check above keeps this subtraction from wrapping. With 10 bytes, offset 7 and length 3,
    // 2 bytes remain after the length byte, so the text is refused.
    if (payload.size() - nOffset - 1 < nLength)
        return false;
    nOffset += 1 + nLength;
    return true;
}

bool ReadEntry(const std::vector<u8>& payload, size_t& nOffset, ContentEntry& entry)
{
    // The extra byte is the name's length. The offset is at most the payload size here, so the
    // subtraction cannot wrap.
    if (payload.size() - nOffset < entry.digest.size() + 1)
        return false;
    std::copy(payload.begin() + (long)nOffset, payload.begin() + (long)(nOffset + entry.digest.size()),
              entry.digest.begin());
    nOffset += entry.digest.size();
    // Noted before the skip moves nOffset to the end of the name; the bytes between the two are
    // the name without its length byte.
    size_t nNameAt = nOffset + 1;
    if (!SkipShortText(payload, nOffset))
        return false;
    entry.strName.assign(payload.begin() + (long)nNameAt, payload.begin() + (long)nOffset);
    return true;
}
} // namespace

bool ReadJoinContent(const std::vector<u8>& accepted, std::vector<ContentEntry>* pEntries)
{
    size_t nOffset = JOIN_FIXED_BYTES;
    // Two short texts follow the 20 fixed bytes, and at least the count byte must come after them.
    if (accepted.size() < nOffset || !SkipShortText(accepted, nOffset) || !SkipShortText(accepted, nOffset) ||
        nOffset >= accepted.size())
        return false;
    u32 nCount = accepted[nOffset++];
    std::vector<ContentEntry> entries;
    for (u32 i = 0; i < nCount; ++i)
    {
        ContentEntry entry;
        if (!ReadEntry(accepted, nOffset, entry))
            return false;
        entries.push_back(entry);
    }
    // Bytes left over after the last entry make the whole payload invalid.
    if (nOffset != accepted.size())
        return false;
    // The caller's list changes only on success; a null pointer asks for the check alone.
    if (pEntries)
        *pEntries = entries;
    return true;
}

std::vector<u8> BuildFileRequest(u16 wSetId, const std::vector<ContentDigest>& digests, int nCount)
{
    std::vector<u8> payload;
    // A negative nCount sends the true number of digests; any other value goes out as given, even
    // if it disagrees with the digests that follow.
    payload.push_back((u8)(nCount < 0 ? digests.size() : (size_t)nCount));
    payload.push_back((u8)(wSetId >> 8));
    payload.push_back((u8)wSetId);
    for (const ContentDigest& digest : digests)
        payload.insert(payload.end(), digest.begin(), digest.end());
    return payload;
}

ContentRequest RequestContent(CTestClient& client, const std::vector<ContentDigest>& digests, int nCount)
{
    ContentRequest request;
    // Takes in what has already arrived, so that it falls before the mark.
    client.Pump();
    request.nFirstMessage = client.Messages().size();
    request.wSetId = client.SetupFileReceive();
    client.SendMessage((i32)ClientMsg::ID_FILE_REQUEST, BuildFileRequest(request.wSetId, digests, nCount));
    return request;
}

bool WaitForDownload(CTestClient& client, const ContentRequest& request, int nTimeoutMs,
                     std::vector<ReceivedFile>* pFiles)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        client.Pump();
        const std::vector<NetMessage>& messages = client.Messages();
        // Rebuilt on each round because the scan restarts at the mark; a list kept across rounds
        // would hold files twice.
        std::vector<ReceivedFile> files;
        for (size_t i = request.nFirstMessage; i < messages.size(); ++i)
        {
            if (messages[i].nId == ID_NET_FILE_RECEIVED)
                files.push_back(ReceivedFile{messages[i].strFileName, messages[i].payload});
            if (messages[i].nId != ID_NET_DOWNLOAD_COMPLETE)
                continue;
            if (pFiles)
                *pFiles = files;
            return true;
        }
        // Tested after the scan, so even a zero timeout gets one pump. On failure pFiles is left
        // as it was.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Values come in order of arrival, and messages about other files are passed over.
std::vector<u32> FileProgress(const CTestClient& client, const ContentRequest& request, const std::string& strName)
{
    std::vector<u32> progress;
    const std::vector<NetMessage>& messages = client.Messages();
    for (size_t i = request.nFirstMessage; i < messages.size(); ++i)
    {
        if (messages[i].nId == ID_NET_FILE_PROGRESS && messages[i].strFileName == strName)
            progress.push_back(messages[i].dwValue);
    }
    return progress;
}
