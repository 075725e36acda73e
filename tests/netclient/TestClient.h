// CTestClient: a game client for end-to-end tests, built on the client mode of the network layer.
// It connects with a password, sends messages by id or as raw bytes, records every message it
// receives in order, and waits for ids with time-outs.
//
// The client does its work only while the test calls it: every Wait/Expect/Pump call receives
// what has arrived. Several clients may live in one test; call them from one thread.
//
//   CTestClient client;
//   ASSERT_TRUE(client.Connect(server.Port()));               // empty password
//   client.SendMessage(152, joinPayload);                     // id written in its wire form
//   NetMessage accepted;
//   ASSERT_TRUE(client.WaitFor(175, 2000, &accepted));        // the first 175 not yet waited for
//   EXPECT_TRUE(client.ExpectSilence(300));                   // nothing at all for 300 ms
#pragma once

#include "network/Network.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

/// One message as the client received it.
struct NetMessage
{
    i32 nId = 0;        // the handler id: 146 and 145 for connection events, 257 to 259 for content
    i32 nLibraryId = 0; // the id the layer reported: the library's own id for 145/146, else nId
    std::vector<u8> payload; // the bytes behind the id (258: the file's bytes)
    std::string strFileName; // 257 and 258: the file's name
    u32 dwValue = 0;         // 257: thousandths received; 258: the file's length
    bool bFirstPart = false; // 257: the part is its file's first
};

class CTestClient
{
public:
    CTestClient();
    ~CTestClient();
    CTestClient(const CTestClient&) = delete;
    CTestClient& operator=(const CTestClient&) = delete;

    /// Starts connecting to 127.0.0.1 (or szHost); the outcome arrives as 146 or 145. The
    /// password goes with its terminating zero byte, as the game client sends it. szLocalHost
    /// binds the client to one local address (for example "127.0.0.2"); null binds any.
    bool StartConnect(u16 wPort, const std::string& strPassword = "", const char* szHost = "127.0.0.1",
                      const char* szLocalHost = nullptr);
    /// StartConnect, then waits for the outcome: true when the server accepted the connection.
    bool Connect(u16 wPort, const std::string& strPassword = "", int nTimeoutMs = 5000);
    /// Waits for the outcome of StartConnect; the library id that ended it (16 accepted,
    /// 24 wrong password, 23 banned, 20 server full, 17 no answer), or 0 on time-out.
    i32 WaitForConnectResult(int nTimeoutMs = 5000);
    /// True between the accepted connection and its end.
    bool IsConnected() const { return m_bConnected; }
    /// The library id of the last connection event (16, or the id that ended it); 0 before any.
    i32 LastConnectionEvent() const { return m_nLastConnectionEvent; }

    /// Sends the bytes as they are; they begin with the id. Reliable ordered on channel 0 unless
    /// told otherwise.
    void SendRaw(const std::vector<u8>& bytes, PacketReliability eReliability = RELIABLE_ORDERED,
                 PacketPriority ePriority = HIGH_PRIORITY, i32 nChannel = 0);
    /// Writes the id in its wire form (two bytes from 256 on), then the payload.
    void SendMessage(i32 nId, const std::vector<u8>& payload = {}, PacketReliability eReliability = RELIABLE_ORDERED,
                     PacketPriority ePriority = HIGH_PRIORITY, i32 nChannel = 0);
    /// Closes the connection with a notification to the server, and waits until it went out.
    void Disconnect();

    /// Receives whatever has arrived.
    void Pump();
    /// The first message with this id after the last one a WaitFor returned (or any earlier
    /// message, if none was returned yet), waiting up to the time-out. Later waits start after it.
    bool WaitFor(i32 nId, int nTimeoutMs, NetMessage* pOut = nullptr);
    /// Receives for the whole time; true when no message at all arrived in it.
    bool ExpectSilence(int nMs);
    /// Receives for the whole time; true when no message with this id arrived in it.
    bool ExpectSilence(int nMs, i32 nId);
    /// Every message received so far, in order.
    const std::vector<NetMessage>& Messages() const { return m_Messages; }
    /// The ids of every message received so far, in order.
    std::vector<i32> ReceivedIds() const;
    /// How many messages with this id arrived so far.
    int Count(i32 nId) const;
    /// Forgets the messages received so far.
    void ClearMessages();

    /// Lets one file set arrive from the server (after the connection was accepted); its set id.
    u16 SetupFileReceive();
    /// The client-mode layer underneath, for tests of the layer itself.
    CNetwork& Network() { return *m_pNetwork; }

private:
    static void OnMessage(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
    void Record(i32 nHandlerId, i32 nMessageId, const u8* pData, u32 nLength);
    void PumpFor(int nMs);

    std::unique_ptr<CNetwork> m_pNetwork;
    std::vector<NetMessage> m_Messages;
    size_t m_nWaitCursor = 0;
    bool m_bConnected = false;
    i32 m_nLastConnectionEvent = 0;
};
