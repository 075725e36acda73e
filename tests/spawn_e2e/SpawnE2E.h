// Shared pieces of the class selection, spawn, death and spectate tests against the real server with
// the spawn test plugin: the server start, joined players, message sequences and the plugin's commands.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"

#include <set>
#include <string>
#include <vector>

typedef std::vector<u8> ByteVec;

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;
/// How long a message that must not come is waited for.
constexpr int kQuietMs = 1000;

/// The server with the spawn plugin, configured with the lines of spawn.cfg; strStoreFile, when not
/// empty, is one file in the content store.
bool StartSpawnServer(CServerProcess& server, const std::string& strConfig, const std::string& strStoreFile = "");

/// Runs the plugin's commands in one frame and waits until it has logged them done.
bool RunPluginCommands(CServerProcess& server, const std::string& strCommands);
/// Waits until at least nCount console lines contain the text.
bool WaitForLineCount(CServerProcess& server, const std::string& strText, int nCount, int nTimeoutMs);

/// A joined test client with its key.
struct SpawnPlayer
{
    CTestClient client;
    u32 dwKey = 0;
    u8 GetSlot() const { return (u8)(dwKey & 0xFF); }
    /// Joins under the name; true when 175 came.
    bool Join(u16 wPort, const std::string& strName);
    /// Sends the message and waits for the next message with id nAnswer after it; the index of that
    /// answer in Messages(), or -1.
    int SendAndWait(i32 nId, const ByteVec& payload, i32 nAnswer, int nTimeoutMs = kWaitMs);
    /// Waits for a message with the id at or after index nFrom; its index, or -1.
    int WaitFrom(size_t nFrom, i32 nId, int nTimeoutMs = kWaitMs);
    /// Waits until nCount messages with the id arrived from index nFrom on.
    bool WaitCount(size_t nFrom, i32 nId, int nCount, int nTimeoutMs = kWaitMs);
    /// 164 (next class), 165, 166 and their answers, until the plugin has seen the spawn and the
    /// class's nWeapons weapons have arrived (false when something is missing).
    bool SpawnThroughClasses(CServerProcess& server, int nWeapons = 1);
    /// The messages from index nFrom on (to nEnd, -1 for all) with an id of the set, in order.
    std::vector<NetMessage> Since(size_t nFrom, const std::set<i32>& ids, int nEnd = -1) const;
    size_t Mark() const { return client.Messages().size(); }
};

/// A vector on the wire: z, y, x, each a big-endian float.
ByteVec VectorBytes(float x, float y, float z);
ByteVec FloatBytes(float f);
ByteVec U32Bytes(u32 dw);
ByteVec operator+(ByteVec a, const ByteVec& b);
/// The text of a 203 payload (colour, length, text).
std::string NoticeText(const NetMessage& message);

struct ExpectedMessage
{
    i32 nId;
    ByteVec payload;      // compared from nSkip on; empty with nSkip 0: any payload
    size_t nSkip = 0;     // leading bytes not compared (a set counter)
};

/// The messages match the list in order, each id and the payload behind its skipped bytes.
void ExpectSequence(const std::vector<NetMessage>& got, const std::vector<ExpectedMessage>& expected,
                    const std::string& strWho);
