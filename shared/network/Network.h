// CNetwork: the one network layer over the networking library. Server mode hosts the game
// socket; client mode (never used by the server) connects to a server and receives content.
#pragma once

#include "network/ConnectionId.h"
#include "network/MessageCatalogue.h"
#include "network/BurstWatch.h"
#include "network/FloodGuard.h"
#include "platform/Types.h"

#include "BitStream.h"
#include "IncrementalReadInterface.h"
#include "PacketPriority.h"
#include "RakNetTypes.h"

#include <mutex>
#include <vector>

namespace RakNet
{
class RakPeerInterface;
class FileListTransfer;
class RakNetSocket2;
struct RNS2RecvStruct;
} // namespace RakNet

class CNetTransferList;

/// A message handler: the sender's slot (0 to 99; -1 in client mode), the id that arrived (for the
/// connection pseudo messages the library's own id), and the payload behind the id bytes. The
/// payload belongs to the library and is valid only during the call.
typedef void (*MessageHandler)(i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);

/// Offered every datagram of the game socket before the library parses it (the sender's IPv4
/// address in network byte order, its port in host byte order). Returns 1 when it consumed the
/// datagram. Runs on the library's receive thread.
typedef int (*DatagramFilter)(RakNet::RakNetSocket2* pSocket, u32 dwAddress, u16 wPort, const u8* pData,
                              u32 nLength);

/// Slots the library is started with, whatever the player limit.
constexpr i32 NETWORK_SLOT_COUNT = 100;
/// The largest part of a content file read and sent at once.
constexpr u32 CONTENT_PART_BYTES = 1048576;

class CNetwork
{
public:
    CNetwork();
    /// Shuts the library down; no handler runs during or after it.
    ~CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    /// Starts the game socket on the port and bind host (empty: every local address). False when
    /// the library cannot start, the host does not fit the library's field or the port is not a
    /// UDP port.
    bool StartServer(i32 nMaxPlayers, i32 nPort, const char* szPassword, const char* szBindHost);
    /// Client mode: starts a one-connection peer and begins connecting. szLocalHost binds the
    /// client to one local address (null: any). The outcome arrives as 146 or 145.
    bool StartClient(const char* szHost, i32 nPort, const char* szPassword, const char* szLocalHost = nullptr);
    /// Client mode: lets one file set arrive from the server; its set id, or 0 without a peer.
    u16 SetupFileReceive();

    /// The filter every datagram of a server socket is offered first (the query responder). Set it
    /// before StartServer; it stays for the process.
    static void SetDatagramFilter(DatagramFilter pfnFilter);
    /// Sends one datagram on a library socket (the filter's answers).
    static void SendDatagram(RakNet::RakNetSocket2* pSocket, u32 dwAddress, u16 wPort, const u8* pData,
                             u32 nLength);

    // Message ids.
    /// The wire value of an id: the id below 256, else the page byte and the low byte.
    static u32 EncodeMessageId(i32 nId);
    /// Writes the id in its wire form; nothing when the layer does not exist (g_pNetwork null).
    static void WriteMessageId(RakNet::BitStream* pStream, i32 nId);
    /// Writes the id in its wire form whether or not a layer exists. Ids outside 0 to 3071 write
    /// nothing and give false.
    static bool WriteMessageIdAlways(RakNet::BitStream* pStream, i32 nId);
    /// Reads the id of a packet; the payload behind it goes to data and length.
    static bool ParseMessageId(const RakNet::Packet* pPacket, i32* pnId, const u8** ppData, u32* pnLength);
    static bool ParseMessageId(const u8* pBytes, u32 nBytes, i32* pnId, const u8** ppData, u32* pnLength);

    // Handlers.
    /// Stores the handler of an id from 145 to 344; false for any other id.
    bool RegisterHandler(i32 nId, MessageHandler pfnHandler);
    void CallHandler(i32 nHandlerId, i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength);
    /// Receives and dispatches every waiting packet, then raises 256 for each finished transfer.
    void Process();
    /// Once per frame with the frame tick, server mode: after a burst of reliable sends or of received
    /// messages has passed, gives the memory its queues left free back to the operating system.
    void ReleaseMemoryAfterBurst(u32 dwNow);
    /// The dispatch rules of the mode. Always true. A slot closing with a notice raises only its
    /// connection events; its other packets are dropped.
    bool DispatchPacket(i32 nSlot, i32 nId, const u8* pData, u32 nLength);
    /// Parses one received packet, finds its slot and dispatches it.
    void HandlePacket(const RakNet::Packet* pPacket);

    // Sending: the stream starts with the message id; its used bytes are sent. In client mode
    // slot -1 reaches the server.
    void Send(i32 nSlot, RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability,
              i32 nChannel);
    void SendToAll(RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability, i32 nChannel);
    void SendRawToAll(const u8* pData, u32 nLength, PacketPriority ePriority, PacketReliability eReliability,
                      i32 nChannel);
    void SendToAllExcept(i32 nSlot, RakNet::BitStream* pStream, PacketPriority ePriority,
                         PacketReliability eReliability, i32 nChannel);
    /// Server mode: queues the list's files for the slot's connection under the client's set id,
    /// on the content channel in parts of CONTENT_PART_BYTES. The library reads each file when its
    /// turn comes, so the list may be deleted on return; an empty list completes at once. The
    /// first call starts the library's file-read worker. One list at a time per connection: while
    /// the completion of the last one has not been delivered, nothing is sent and the result is
    /// false (every list queues a first part at once, so repeated requests would pile up parts).
    bool SendFileList(u16 wSetId, i32 nSlot, CNetTransferList* pList);

    // Connections, bans, addresses. A slot names the connection that arrived in it until its end
    // has been handled; sends, closes and pings reach that connection only while the library still
    // holds it, never one that has taken the slot since.
    /// Closes the slot's connection at once. A silent close of a slot already closing with a notice
    /// does nothing, so the notice and what was queued before it still reach the client.
    void CloseConnection(i32 nSlot, bool bSilent);
    void BanIP(const char* szAddress);
    void UnbanIP(const char* szAddress);
    bool IsIPBanned(const char* szAddress);
    /// The IPv4 address of the slot's connection, first octet in the lowest byte; it stays readable
    /// until the connection's end has been handled. 0 without a connection.
    u32 GetPlayerIP(i32 nSlot);
    /// The identity of the slot's connection (see GetSlotConnectionId).
    CConnectionId GetConnectionId(i32 nSlot) const;
    /// The last ping of the slot's connection in ms; -1 when it has none.
    i32 GetPlayerPing(i32 nSlot);
    void SetMaxConnections(i32 nMaxConnections);
    i32 GetMaxConnections();
    /// The incoming password: the text and its terminating zero byte.
    void SetPassword(const char* szPassword);

    /// Records on a library thread that the content pushes to a recipient are done. Process raises
    /// 256 for the slot whose connection it is; a recipient that no slot holds by then, or whose
    /// connection's end is handled first, gets nothing.
    void QueuePushCompletion(const RakNet::SystemAddress& recipient);
    /// The slot the library holds for an address, or -1. Main thread only: the library's tables
    /// are not to be read from its own threads.
    i32 GetSlotFromAddress(const RakNet::SystemAddress& address);

    bool IsServer() const { return m_bIsServer != 0; }
    RakNet::RakPeerInterface* GetPeer() const { return m_pPeer; }
    RakNet::FileListTransfer* GetFileTransfer() const { return m_pFileTransfer; }
    RakNet::IncrementalReadInterface* GetIncrementalRead() { return &m_IncrementalRead; }
    const RakNet::SystemAddress& GetServerAddress() const { return m_ServerAddress; }

private:
    /// A slot's connection from its arrival until its end has been handled.
    struct ConnectionRecord
    {
        RakNet::RakNetGUID m_Guid;
        RakNet::SystemAddress m_Address;
        u8 m_bPushInFlight; // a file list went to it and its completion has not been delivered
    };

    void RecordConnection(i32 nSlot, const RakNet::Packet* pPacket);
    bool IsRecordedConnection(i32 nSlot, const RakNet::Packet* pPacket) const;
    void ForgetConnection(i32 nSlot);
    /// True when the packet's connection floods: the first packet over the bound closes it.
    bool DropsFlood(const RakNet::Packet* pPacket);
    RakNet::SystemAddress GetLiveAddress(i32 nSlot);
    i32 FindRecordedSlot(const RakNet::SystemAddress& address) const;
    void SendBytes(const u8* pData, u32 nLength, PacketPriority ePriority, PacketReliability eReliability,
                   i32 nChannel, const RakNet::SystemAddress& target, bool bBroadcast);
    i32 FindPacketSlot(const RakNet::Packet* pPacket, i32 nId);
    bool DispatchServer(i32 nSlot, i32 nId, const u8* pData, u32 nLength);
    bool DispatchClient(i32 nId, const u8* pData, u32 nLength);
    void DeliverPushCompletions();
    void DropPushCompletions(const RakNet::SystemAddress& recipient);
    void StartFileReadWorker();
    void AttachFileTransfer();
    static bool OnIncomingDatagram(RakNet::RNS2RecvStruct* pRecv);

    u8 m_bIsServer;
    u8 m_bFileReadWorkerStarted;
    RakNet::RakPeerInterface* m_pPeer;
    RakNet::FileListTransfer* m_pFileTransfer;
    MessageHandler m_Handlers[HANDLER_COUNT];
    RakNet::SystemAddress m_ServerAddress;
    RakNet::IncrementalReadInterface m_IncrementalRead;
    std::mutex m_PendingPushMutex;
    std::vector<RakNet::SystemAddress> m_PendingPushCompletions;
    std::vector<RakNet::SystemAddress> m_DeliveringPushCompletions; // swapped with the queue; reused each frame
    ConnectionRecord m_Connections[NETWORK_SLOT_COUNT];
    u8 m_bClosingWithNotice[NETWORK_SLOT_COUNT];  // a notified close is draining on the slot
    CBurstWatch m_Burst;
    CFloodGuard m_Flood;
    static_assert(CFloodGuard::SLOTS == NETWORK_SLOT_COUNT, "the flood guard counts every slot");
    u32 m_dwProcessTick = 0; // the tick of the receive loop under way
};

/// The one network layer; null while it does not exist.
extern CNetwork* g_pNetwork;
