/*
 * Drives a real server process and its spawn plugin for the end-to-end tests. The server is
 * observed in two ways: through console lines, which the plugin writes and the tests count, and
 * through the messages each client collects in a growing list. A test marks the end of that list,
 * sends something and then searches from the mark, so earlier messages are not mistaken for
 * answers. Byte helpers build expected payloads in wire order.
 */
#include "SpawnE2E.h"

#include "harness/PluginCommand.h"
#include "netclient/LoopbackPump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

bool StartSpawnServer(CServerProcess& server, const std::string& strConfig, const std::string& strStoreFile)
{
    ServerOptions opts = PluginOptions("spawn", DRUX_SPAWN_PLUGIN);
    opts.files.emplace_back("spawn.cfg", strConfig);
    if (!strStoreFile.empty())
        opts.files.emplace_back("store/" + strStoreFile, "content");
    return server.StartAndWait(opts);
}

bool WaitForLineCount(CServerProcess& server, const std::string& strText, int nCount, int nTimeoutMs)
{
    // Passes on more than nCount lines too, so a test that needs an exact number has to count
    // again afterwards.
    return PollUntil(nTimeoutMs, [&] { return server.CountLines(strText) >= nCount; });
}

bool RunPluginCommands(CServerProcess& server, const std::string& strCommands)
{
    // Counted before the file is dropped, since earlier batches have left the same line on the
    // console.
    const int nDone = server.CountLines("[spawn] commands done");
    if (!DropCommandFile(server, "spawn", strCommands))
        return false;
    return WaitForLineCount(server, "[spawn] commands done", nDone + 1, kWaitMs);
}

bool SpawnPlayer::Join(u16 wPort, const std::string& strName)
{
    return JoinForKey(client, wPort, strName, dwKey);
}

int SpawnPlayer::WaitFrom(size_t nFrom, i32 nId, int nTimeoutMs)
{
    // Looks at the list before and during the wait, so a message that arrived between the mark and
    // this call is found as well. With several matches the earliest one wins.
    int nFound = -1;
    PollUntil(
        nTimeoutMs,
        [&] {
            const std::vector<NetMessage>& messages = client.Messages();
            for (size_t i = nFrom; i < messages.size(); ++i)
                if (messages[i].nId == nId)
                {
                    nFound = (int)i;
                    return true;
                }
            return false;
        },
        &client);
    // Still -1 when the time ran out, because the index is set only on a match.
    return nFound;
}

bool SpawnPlayer::WaitCount(size_t nFrom, i32 nId, int nCount, int nTimeoutMs)
{
    return PollUntil(
        nTimeoutMs,
        [&] {
            // Counts afresh from nFrom in each poll, so no message is counted twice.
            int nSeen = 0;
            const std::vector<NetMessage>& messages = client.Messages();
            for (size_t i = nFrom; i < messages.size(); ++i)
                nSeen += messages[i].nId == nId ? 1 : 0;
            return nSeen >= nCount;
        },
        &client);
}

int SpawnPlayer::SendAndWait(i32 nId, const ByteVec& payload, i32 nAnswer, int nTimeoutMs)
{
    // The mark must come before the send, or a quick answer could lie in front of it.
    size_t nFrom = Mark();
    client.SendMessage(nId, payload);
    return WaitFrom(nFrom, nAnswer, nTimeoutMs);
}

bool SpawnPlayer::SpawnThroughClasses(CServerProcess& server, int nWeapons)
{
    // Walks one full round and gives up at the first missing answer. A player can go through it
    // repeatedly, since each step looks at new messages and new console lines.
    if (SendAndWait(164, {1}, 178) < 0)
        return false;
    size_t nFrom = Mark();
    client.SendMessage(165);
    // Both answers are searched from the same mark, so they may come in either order.
    if (WaitFrom(nFrom, 182) < 0 || WaitFrom(nFrom, 178) < 0)
        return false;
    const std::string strSpawned = "[spawn] OnPlayerSpawn " + std::to_string(GetSlot());
    // Read before the 166 goes out, so that a spawn from an earlier round does not satisfy the
    // wait.
    const int nSpawns = server.CountLines(strSpawned);
    nFrom = Mark();
    client.SendMessage(166);
    // The class's weapons are the spawn's last messages to the player.
    return WaitForLineCount(server, strSpawned, nSpawns + 1, kWaitMs) && WaitCount(nFrom, 192, nWeapons);
}

std::vector<NetMessage> SpawnPlayer::Since(size_t nFrom, const std::set<i32>& ids, int nEnd) const
{
    std::vector<NetMessage> out;
    const std::vector<NetMessage>& messages = client.Messages();
    // nEnd itself is left out: with nFrom 3 and nEnd 5, messages 3 and 4 are looked at. An nEnd
    // beyond the list is held back by the second loop condition.
    size_t nStop = nEnd < 0 ? messages.size() : (size_t)nEnd;
    for (size_t i = nFrom; i < nStop && i < messages.size(); ++i)
        if (ids.count(messages[i].nId))
            out.push_back(messages[i]);
    return out;
}

ByteVec U32Bytes(u32 dw)
{
    // Most significant byte first: 0x01020304 gives 01 02 03 04.
    return {(u8)(dw >> 24), (u8)(dw >> 16), (u8)(dw >> 8), (u8)dw};
}

ByteVec FloatBytes(float f)
{
    // Copies the bits instead of converting the value, so 1.0f becomes 0x3F800000 and then 3F 80
    // 00 00.
    u32 dw;
    memcpy(&dw, &f, sizeof(dw));
    return U32Bytes(dw);
}

ByteVec VectorBytes(float x, float y, float z)
{
    return FloatBytes(z) + FloatBytes(y) + FloatBytes(x);
}

// The left side is taken by value and extended, so the caller's vector stays as it was.
ByteVec operator+(ByteVec a, const ByteVec& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string NoticeText(const NetMessage& message)
{
    // Skips the eight bytes of colour and length. A payload too short for them gives an empty
    // text; the length field is not compared with the text.
    return message.payload.size() < 8 ? std::string() : std::string(message.payload.begin() + 8, message.payload.end());
}

void ExpectSequence(const std::vector<NetMessage>& got, const std::vector<ExpectedMessage>& expected,
                    const std::string& strWho)
{
    std::string strGot;
    for (const NetMessage& message : got)
        strGot += std::to_string(message.nId) + " ";
    // Ends this function when the sizes differ, which keeps expected[i] in range below. The
    // calling test goes on after such a failure.
    ASSERT_EQ(got.size(), expected.size()) << strWho << ": got " << strGot;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].nId, expected[i].nId) << strWho << " message " << i << "; got " << strGot;
        // An empty payload with a skip is still compared: with nSkip 4 the message must be exactly
        // four bytes long.
        if (expected[i].payload.empty() && expected[i].nSkip == 0)
            continue;
        ASSERT_GE(got[i].payload.size(), expected[i].nSkip) << strWho << " message " << i;
        ByteVec tail(got[i].payload.begin() + (long)expected[i].nSkip, got[i].payload.end());
        EXPECT_EQ(tail, expected[i].payload) << strWho << " message " << i << " id " << got[i].nId;
    }
}
