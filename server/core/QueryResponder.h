// The server-browser query responder. Browsers send small datagrams to the game port; the
// network layer offers every datagram to ProcessQueryPacket before it parses it, on the library's
// receive thread. The main thread publishes the server's state; the answers are formatted at
// publication, so a query costs a copy and one send, and never allocates.
#pragma once

#include "platform/Types.h"

#include <mutex>

namespace RakNet
{
class RakNetSocket2;
}

constexpr u32 QUERY_HEAD_SIZE = 11;      // magic, four and two echoed bytes, opcode
constexpr u32 QUERY_PING_SIZE = 15;      // a 'p' request and its answer
constexpr u32 QUERY_INFO_MAX = 293;      // the longest 'i' answer
constexpr u32 QUERY_CLIENTS_MAX = 2413;  // the longest 'c' answer: 100 names of 23 characters
constexpr u32 QUERY_SLOT_COUNT = 100;
constexpr u32 QUERY_NAME_SIZE = 24;

/// The server's state as browsers see it, filled by the main thread.
struct QuerySnapshot
{
    char szVersion[12];
    u8 bPassworded;
    u16 wMaxPlayers;
    char szServerName[128];
    char szGameMode[64];
    char szMapName[64];
    u8 abPlayerPresent[QUERY_SLOT_COUNT];
    char szPlayerNames[QUERY_SLOT_COUNT][QUERY_NAME_SIZE];
};

class CQueryResponder
{
public:
    CQueryResponder();

    /// Main thread: formats the answers of the snapshot and makes them current. Nothing is locked
    /// when they did not change.
    void Publish(const QuerySnapshot& snapshot);
    /// Any thread: the answer to a datagram into pOut (room for QUERY_CLIENTS_MAX bytes), from one
    /// publication. 0 when the datagram is no query this server answers.
    u32 BuildReply(const u8* pRequest, u32 nLength, u8* pOut);

private:
    struct Answers
    {
        u32 nInfoLength; // the parts behind the head
        u32 nClientsLength;
        u8 abyInfo[QUERY_INFO_MAX - QUERY_HEAD_SIZE];
        u8 abyClients[QUERY_CLIENTS_MAX - QUERY_HEAD_SIZE];
    };

    static void Format(const QuerySnapshot& snapshot, Answers& answers);

    std::mutex m_Mutex;
    u8 m_bPublished;  // under the mutex
    Answers m_Current; // under the mutex
    Answers m_Staging; // main thread only
};

/// The process's responder. It outlives the network library's threads: nothing of it needs
/// tearing down.
extern CQueryResponder g_QueryResponder;

/// The network layer's datagram filter: answers a query on the receiving socket (unless its
/// source is over its budget, CQuerySourceLimit) and returns 1, or returns 0 and leaves the
/// datagram to the library.
int ProcessQueryPacket(RakNet::RakNetSocket2* pSocket, u32 dwAddress, u16 wPort, const u8* pData, u32 nLength);
