// Shared pieces of the text and report tests: the server with the chat plugin, three joined players,
// the payloads clients send and the layouts the server sends back.
#pragma once

#include "harness/ServerProcess.h"
#include "netclient/JoinClient.h"
#include "netclient/LoopbackPump.h" // PollUntil

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

typedef std::vector<u8> ByteVec;

/// Generous for an AddressSanitizer build on a loaded machine.
constexpr int kWaitMs = 8000;

/// A joined test client with its key.
struct ChatPlayer
{
    CTestClient client;
    u32 dwKey = 0;
    u8 GetSlot() const { return (u8)(dwKey & 0xFF); }
    size_t Mark() const { return client.Messages().size(); }
    /// The messages with the id from index nFrom on, after receiving what has arrived.
    std::vector<NetMessage> Since(size_t nFrom, i32 nId);
    /// Waits until a message with the id arrived at or after nFrom; false on time-out.
    bool WaitFrom(size_t nFrom, i32 nId) { return WaitCount(nFrom, nId, 1); }
    /// Waits until nCount messages with the id arrived at or after nFrom; false on time-out.
    bool WaitCount(size_t nFrom, i32 nId, size_t nCount);
};

/// The server with the chat plugin and players A, B and C joined, in that order.
class ChatE2E : public ::testing::Test
{
protected:
    void SetUp() override;

    /// Waits until at least nCount console lines contain the text.
    bool WaitForLines(const std::string& strText, int nCount = 1);
    /// The plugin's log line prefix for a callback of the player: "[chat] NAME SLOT ".
    static std::string Line(const char* szCallback, const ChatPlayer& player);

    CServerProcess m_Server;
    ChatPlayer m_A, m_B, m_C;
};

ByteVec U16Bytes(u16 w);
ByteVec U32Bytes(u32 dw);
ByteVec operator+(ByteVec a, const ByteVec& b);
ByteVec TextBytes(const std::string& str);
/// u16 length and the text, as a client sends chat, commands and text reports.
ByteVec SizedText(const std::string& str);
/// A text of the length whose bytes tell their position ('a' + i % 26).
std::string PatternText(size_t nLength);
/// The sum of the text's bytes, as the plugin logs it.
unsigned ByteSum(const std::string& str);
/// 205 and 206 behind the id: key, one bit, u16 length, text, packed bit by bit and padded with zeros.
ByteVec PlayerTextPayload(u32 dwKey, bool bBit, const std::string& strText);
