#include "Network.h"

#include "network/FileListCallbacks.h"
#include "network/TransferList.h"
#include "platform/Clock.h"
#include "platform/Heap.h"

#include "FileListTransfer.h"
#include "MessageIdentifiers.h"
#include "RakNetSocket2.h"
#include "RakPeerInterface.h"
#include "ReliabilityLayer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

CNetwork* g_pNetwork = nullptr;

namespace
{
// The library's hook has no context pointer, so the filter is process-wide.
std::atomic<DatagramFilter> s_pfnDatagramFilter{nullptr};

constexpr int LIBRARY_THREAD_PRIORITY = -99999; // the library's default
constexpr unsigned short CLIENT_CONNECT_ATTEMPTS = 12;
constexpr unsigned int CLIENT_CONNECT_INTERVAL_MS = 500;
constexpr unsigned int SHUTDOWN_BLOCK_MS = 100;
// The largest client message is a text report of 15000 bytes; the library refuses larger split
// messages before it buffers them. The bound is the library's, for the whole process.
constexpr unsigned int LARGEST_CLIENT_MESSAGE_BYTES = 64 * 1024;

bool IsSlot(i32 nSlot)
{
    return nSlot >= 0 && nSlot < NETWORK_SLOT_COUNT;
}

bool IsDisconnectEvent(i32 nId)
{
    return nId == ID_DISCONNECTION_NOTIFICATION || nId == ID_CONNECTION_LOST;
}

// The library keeps these until the receiver acknowledges them.
bool IsReliableMode(PacketReliability eReliability)
{
    return eReliability != UNRELIABLE && eReliability != UNRELIABLE_SEQUENCED &&
           eReliability != UNRELIABLE_WITH_ACK_RECEIPT;
}

// The receive records of a socket come from its event handler (the peer).
RakNet::RNS2EventHandler* GetReceivePool(RakNet::RakNetSocket2* pSocket)
{
    if (!pSocket)
        return nullptr;
    if (pSocket->GetEventHandler())
        return pSocket->GetEventHandler();
    if (pSocket->IsBerkleySocket())
        return static_cast<RakNet::RNS2_Berkley*>(pSocket)->GetBindings()->eventHandler;
    return nullptr;
}

// Four decimal numbers 0 to 255 joined by dots: the only host form the library binds as given
// (anything else would become the broadcast address and a socket that hears nothing).
bool IsDottedIPv4(const char* szHost)
{
    int nParts = 0;
    const char* p = szHost;
    while (nParts < 4)
    {
        int nValue = 0;
        int nDigits = 0;
        while (*p >= '0' && *p <= '9' && nDigits < 4)
        {
            nValue = nValue * 10 + (*p - '0');
            ++nDigits;
            ++p;
        }
        if (nDigits == 0 || nDigits > 3 || nValue > 255)
            return false;
        ++nParts;
        if (nParts < 4 && *p++ != '.')
            return false;
    }
    return *p == '\0';
}

// The library copies the host into a fixed field unchecked: one that does not fit is refused.
bool SetDescriptorHost(RakNet::SocketDescriptor& descriptor, const char* szHost)
{
    size_t nLength = strlen(szHost);
    if (nLength >= sizeof(descriptor.hostAddress))
        return false;
    memcpy(descriptor.hostAddress, szHost, nLength + 1);
    return true;
}

// The password with its terminating zero byte, so an empty one is the single byte 0.
int PasswordLength(const char* szPassword)
{
    return (int)strlen(szPassword) + 1;
}
} // namespace

CNetwork::CNetwork()
    : m_bIsServer(0), m_bFileReadWorkerStarted(0), m_pPeer(nullptr), m_pFileTransfer(nullptr), m_Handlers(),
      m_ServerAddress(RakNet::UNASSIGNED_SYSTEM_ADDRESS), m_bClosingWithNotice()
{
    m_PendingPushCompletions.reserve(NETWORK_SLOT_COUNT);
    m_DeliveringPushCompletions.reserve(NETWORK_SLOT_COUNT);
    for (i32 i = 0; i < NETWORK_SLOT_COUNT; ++i)
        ForgetConnection(i);
}

CNetwork::~CNetwork()
{
    if (m_pPeer)
    {
        // The shutdown stops the file-read worker, the only other thread that reports to us.
        m_pPeer->Shutdown(SHUTDOWN_BLOCK_MS, 0, LOW_PRIORITY);
        RakNet::RakPeerInterface::DestroyInstance(m_pPeer);
        m_pPeer = nullptr;
    }
    g_ServerFileListCB.Detach(this);
    if (m_pFileTransfer)
    {
        RakNet::FileListTransfer::DestroyInstance(m_pFileTransfer);
        m_pFileTransfer = nullptr;
    }
}

bool CNetwork::StartServer(i32 nMaxPlayers, i32 nPort, const char* szPassword, const char* szBindHost)
{
    if (m_pPeer)
        return false;
    const char* szHost = szBindHost ? szBindHost : "";
    RakNet::SocketDescriptor descriptor;
    // The library keeps the port in 16 bits.
    if (nPort < 0 || nPort > 65535 || !SetDescriptorHost(descriptor, szHost))
        return false;
    if (szHost[0] != '\0' && !IsDottedIPv4(szHost))
        return false;
    descriptor.port = (unsigned short)nPort;

    RakNet::ReliabilityLayer::SetMaximumSplitMessageBytes(LARGEST_CLIENT_MESSAGE_BYTES);
    m_pPeer = RakNet::RakPeerInterface::GetInstance();
    // Attached before the socket exists, so no datagram passes the responder by.
    m_pPeer->SetIncomingDatagramEventHandler(OnIncomingDatagram);
    if (m_pPeer->Startup(NETWORK_SLOT_COUNT, &descriptor, 1, LIBRARY_THREAD_PRIORITY) != RakNet::RAKNET_STARTED)
        return false;
    SetMaxConnections(nMaxPlayers);
    m_pPeer->SetOccasionalPing(true);
    SetPassword(szPassword);
    AttachFileTransfer();
    g_ServerFileListCB.Attach(this);
    m_pFileTransfer->AddCallback(&g_ServerFileListCB);
    // No file-read worker here: the library's worker wakes every 30 ms even with nothing to read, a
    // tenth of an idle server's CPU. SendFileList starts it right before the first list goes out.
    m_bIsServer = 1;
    return true;
}

bool CNetwork::StartClient(const char* szHost, i32 nPort, const char* szPassword, const char* szLocalHost)
{
    if (m_pPeer || !szHost || nPort < 0 || nPort > 65535)
        return false;
    RakNet::SocketDescriptor descriptor;
    if (szLocalHost && !SetDescriptorHost(descriptor, szLocalHost))
        return false;
    m_pPeer = RakNet::RakPeerInterface::GetInstance();
    if (m_pPeer->Startup(1, &descriptor, 1, LIBRARY_THREAD_PRIORITY) != RakNet::RAKNET_STARTED)
        return false;
    const char* szPass = szPassword ? szPassword : "";
    if (m_pPeer->Connect(szHost, (unsigned short)nPort, szPass, PasswordLength(szPass), nullptr, 0,
                         CLIENT_CONNECT_ATTEMPTS, CLIENT_CONNECT_INTERVAL_MS, 0) != RakNet::CONNECTION_ATTEMPT_STARTED)
        return false;
    m_pPeer->SetOccasionalPing(true);
    AttachFileTransfer();
    return true;
}

void CNetwork::AttachFileTransfer()
{
    m_pFileTransfer = RakNet::FileListTransfer::GetInstance();
    m_pPeer->AttachPlugin(m_pFileTransfer);
}

u16 CNetwork::SetupFileReceive()
{
    if (!m_pFileTransfer)
        return 0;
    return m_pFileTransfer->SetupReceive(&g_ClientFileListCB, false, m_ServerAddress);
}

void CNetwork::SetDatagramFilter(DatagramFilter pfnFilter)
{
    s_pfnDatagramFilter.store(pfnFilter);
}

bool CNetwork::OnIncomingDatagram(RakNet::RNS2RecvStruct* pRecv)
{
    DatagramFilter pfnFilter = s_pfnDatagramFilter.load();
    if (!pfnFilter || pRecv->bytesRead <= 0)
        return true;
    // The library neither queues nor frees a consumed datagram's record: it goes back to the
    // pool it came from. Without that pool the datagram stays the library's.
    RakNet::RNS2EventHandler* pPool = GetReceivePool(pRecv->socket);
    if (!pPool)
        return true;
    u32 dwAddress = pRecv->systemAddress.address.addr4.sin_addr.s_addr;
    u16 wPort = pRecv->systemAddress.GetPort();
    if (pfnFilter(pRecv->socket, dwAddress, wPort, (const u8*)pRecv->data, (u32)pRecv->bytesRead) != 1)
        return true;
    pPool->DeallocRNS2RecvStruct(pRecv, __FILE__, __LINE__);
    return false;
}

void CNetwork::SendDatagram(RakNet::RakNetSocket2* pSocket, u32 dwAddress, u16 wPort, const u8* pData, u32 nLength)
{
    if (!pSocket || !pData || nLength == 0)
        return;
    RakNet::RNS2_SendParameters params;
    params.data = (char*)pData;
    params.length = (int)nLength;
    params.systemAddress.address.addr4.sin_family = AF_INET;
    params.systemAddress.address.addr4.sin_addr.s_addr = dwAddress;
    params.systemAddress.SetPortHostOrder(wPort);
    pSocket->Send(&params, __FILE__, __LINE__);
}

bool CNetwork::RegisterHandler(i32 nId, MessageHandler pfnHandler)
{
    if (nId < FIRST_HANDLER_ID || nId > LAST_HANDLER_ID)
        return false;
    m_Handlers[nId - FIRST_HANDLER_ID] = pfnHandler;
    return true;
}

void CNetwork::CallHandler(i32 nHandlerId, i32 nSlot, i32 nMessageId, const u8* pData, u32 nLength)
{
    if (nHandlerId < FIRST_HANDLER_ID || nHandlerId > LAST_HANDLER_ID)
        return;
    MessageHandler pfnHandler = m_Handlers[nHandlerId - FIRST_HANDLER_ID];
    if (pfnHandler)
        pfnHandler(nSlot, nMessageId, pData, nLength);
}

void CNetwork::Process()
{
    if (!m_pPeer)
        return;
    m_dwProcessTick = PlatformGetTickCount();
    for (RakNet::Packet* pPacket = m_pPeer->Receive(); pPacket; pPacket = m_pPeer->Receive())
    {
        m_Burst.OnMessage();
        HandlePacket(pPacket);
        m_pPeer->DeallocatePacket(pPacket);
    }
    DeliverPushCompletions();
}

void CNetwork::ReleaseMemoryAfterBurst(u32 dwNow)
{
    if (m_bIsServer && m_Burst.IsReleaseDue(dwNow))
        PlatformReleaseFreeHeap();
}

void CNetwork::HandlePacket(const RakNet::Packet* pPacket)
{
    i32 nId = 0;
    const u8* pData = nullptr;
    u32 nLength = 0;
    if (m_bIsServer && DropsFlood(pPacket))
        return;
    if (!ParseMessageId(pPacket, &nId, &pData, &nLength))
        return;
    // A client can put any byte behind a time stamp; library events only count as the packet's
    // own first byte, which a remote system cannot forge.
    if (pPacket->data[0] == ID_TIMESTAMP && nId < FIRST_HANDLER_ID)
        return;
    if (!m_bIsServer)
    {
        if (nId == ID_CONNECTION_REQUEST_ACCEPTED)
            m_ServerAddress = pPacket->systemAddress;
        DispatchPacket(-1, nId, pData, nLength);
        return;
    }
    i32 nSlot = FindPacketSlot(pPacket, nId);
    if (nSlot < 0)
        return;
    if (nId == ID_NEW_INCOMING_CONNECTION)
        RecordConnection(nSlot, pPacket);
    bool bEnd = IsDisconnectEvent(nId);
    // The end of a connection the slot no longer holds was handled already; the slot's handlers
    // belong to the connection that came after it.
    if (bEnd && !IsRecordedConnection(nSlot, pPacket))
        return;
    DispatchPacket(nSlot, nId, pData, nLength);
    // Kept through the handler, so whatever the end raises still knows who left. A push the
    // leaver finished is no concern of whoever connects from its address next.
    if (bEnd)
    {
        DropPushCompletions(m_Connections[nSlot].m_Address);
        ForgetConnection(nSlot);
    }
}

bool CNetwork::DropsFlood(const RakNet::Packet* pPacket)
{
    // Every packet of a connection counts, whatever it holds; only the library's own events of the
    // connection's start and end do not, and they are never dropped.
    const i32 nSlot = pPacket->systemAddress.systemIndex;
    if (!IsSlot(nSlot) || pPacket->length == 0 || pPacket->data[0] == ID_NEW_INCOMING_CONNECTION ||
        IsDisconnectEvent(pPacket->data[0]) || !IsRecordedConnection(nSlot, pPacket))
        return false;
    if (m_Flood.IsFlooding(nSlot))
        return true;
    if (!m_Flood.OnMessage(nSlot, m_dwProcessTick))
        return false;
    // At once and without a notice, so the library stops taking its datagrams; the library reports
    // the end behind what the connection sent before it, and that is dropped meanwhile.
    CloseConnection(nSlot, true);
    return true;
}

void CNetwork::RecordConnection(i32 nSlot, const RakNet::Packet* pPacket)
{
    ConnectionRecord& record = m_Connections[nSlot];
    record.m_Guid = pPacket->guid;
    record.m_Address = pPacket->systemAddress;
    record.m_Address.systemIndex = (RakNet::SystemIndex)nSlot;
    record.m_bPushInFlight = 0;
    m_Flood.Reset(nSlot);
}

bool CNetwork::IsRecordedConnection(i32 nSlot, const RakNet::Packet* pPacket) const
{
    const RakNet::RakNetGUID& recorded = m_Connections[nSlot].m_Guid;
    // A slot that recorded nothing has nobody to confuse; its end is handled as it comes.
    if (recorded == RakNet::UNASSIGNED_RAKNET_GUID || pPacket->guid == RakNet::UNASSIGNED_RAKNET_GUID)
        return true;
    return recorded == pPacket->guid;
}

void CNetwork::ForgetConnection(i32 nSlot)
{
    m_Connections[nSlot].m_Guid = RakNet::UNASSIGNED_RAKNET_GUID;
    m_Connections[nSlot].m_Address = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    m_Connections[nSlot].m_bPushInFlight = 0;
    m_Flood.Reset(nSlot);
}

i32 CNetwork::FindPacketSlot(const RakNet::Packet* pPacket, i32 nId)
{
    // The end of a connection carries the slot it held: by the time the event is read, the slot
    // may already hold a new connection, and the address lookup would miss it.
    if (IsDisconnectEvent(nId))
    {
        i32 nRecorded = pPacket->systemAddress.systemIndex;
        return IsSlot(nRecorded) ? nRecorded : -1;
    }
    i32 nSlot = GetSlotFromAddress(pPacket->systemAddress);
    return IsSlot(nSlot) ? nSlot : -1;
}

bool CNetwork::DispatchPacket(i32 nSlot, i32 nId, const u8* pData, u32 nLength)
{
    if (m_bIsServer)
        DispatchServer(nSlot, nId, pData, nLength);
    else
        DispatchClient(nId, pData, nLength);
    return true;
}

bool CNetwork::DispatchServer(i32 nSlot, i32 nId, const u8* pData, u32 nLength)
{
    switch (nId)
    {
    case ID_NEW_INCOMING_CONNECTION:
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        if (IsSlot(nSlot))
            m_bClosingWithNotice[nSlot] = 0;
        CallHandler(nId == ID_NEW_INCOMING_CONNECTION ? ID_NET_CONNECTED : ID_NET_DISCONNECTED, nSlot, nId, pData,
                    nLength);
        return true;
    case ID_NET_DISCONNECTED:
    case ID_NET_CONNECTED:
    case ID_NET_FILE_PUSHES_COMPLETE:
        return true; // only the layer raises these
    default:
        // A refused or kicked client may keep sending while its notice drains: nothing it says
        // matters any more, and each packet would only raise a guard line.
        if (IsSlot(nSlot) && m_bClosingWithNotice[nSlot])
            return true;
        CallHandler(nId, nSlot, nId, pData, nLength);
        return true;
    }
}

bool CNetwork::DispatchClient(i32 nId, const u8* pData, u32 nLength)
{
    if (nId == ID_CONNECTION_REQUEST_ACCEPTED)
        CallHandler(ID_NET_CONNECTED, -1, nId, pData, nLength);
    else if (nId == ID_CONNECTION_ATTEMPT_FAILED || (nId >= ID_NEW_INCOMING_CONNECTION && nId <= ID_IP_RECENTLY_CONNECTED))
        CallHandler(ID_NET_DISCONNECTED, -1, nId, pData, nLength);
    else if (nId == ID_NET_DISCONNECTED || nId == ID_NET_CONNECTED ||
             (nId >= ID_NET_FILE_PROGRESS && nId <= ID_NET_DOWNLOAD_COMPLETE))
        return true; // only the layer raises these
    else
        CallHandler(nId, -1, nId, pData, nLength);
    return true;
}

void CNetwork::QueuePushCompletion(const RakNet::SystemAddress& recipient)
{
    // Only the address is kept here: the slot is resolved on the main thread, where the records
    // live, so a recipient that has left by then never ends a newcomer's download.
    std::lock_guard<std::mutex> lock(m_PendingPushMutex);
    m_PendingPushCompletions.push_back(recipient);
}

void CNetwork::DeliverPushCompletions()
{
    {
        std::lock_guard<std::mutex> lock(m_PendingPushMutex);
        if (m_PendingPushCompletions.empty())
            return;
        m_DeliveringPushCompletions.swap(m_PendingPushCompletions);
    }
    // Handlers run unlocked: one may start a transfer that completes at once and records again.
    for (const RakNet::SystemAddress& recipient : m_DeliveringPushCompletions)
    {
        i32 nSlot = FindRecordedSlot(recipient);
        if (nSlot < 0)
            continue;
        m_Connections[nSlot].m_bPushInFlight = 0;
        CallHandler(ID_NET_FILE_PUSHES_COMPLETE, nSlot, ID_NET_FILE_PUSHES_COMPLETE, nullptr, 0);
    }
    m_DeliveringPushCompletions.clear();
}

void CNetwork::DropPushCompletions(const RakNet::SystemAddress& recipient)
{
    if (recipient == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return;
    std::lock_guard<std::mutex> lock(m_PendingPushMutex);
    std::vector<RakNet::SystemAddress>& pending = m_PendingPushCompletions;
    pending.erase(std::remove(pending.begin(), pending.end(), recipient), pending.end());
}

i32 CNetwork::FindRecordedSlot(const RakNet::SystemAddress& address) const
{
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return -1;
    for (i32 i = 0; i < NETWORK_SLOT_COUNT; ++i)
    {
        if (m_Connections[i].m_Address == address)
            return i;
    }
    return -1;
}

RakNet::SystemAddress CNetwork::GetLiveAddress(i32 nSlot)
{
    if (!m_pPeer || !IsSlot(nSlot))
        return RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    const ConnectionRecord& record = m_Connections[nSlot];
    // The library names only fully connected systems by index; the address and the GUID there must
    // still be the recorded ones, or the slot has passed to another connection.
    RakNet::SystemAddress current = m_pPeer->GetSystemAddressFromIndex((unsigned int)nSlot);
    if (record.m_Address == RakNet::UNASSIGNED_SYSTEM_ADDRESS || current != record.m_Address ||
        m_pPeer->GetGuidFromSystemAddress(record.m_Address) != record.m_Guid)
        return RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    return record.m_Address;
}

CConnectionId CNetwork::GetConnectionId(i32 nSlot) const
{
    if (!IsSlot(nSlot) || m_Connections[nSlot].m_Guid == RakNet::UNASSIGNED_RAKNET_GUID)
        return CConnectionId();
    const ConnectionRecord& record = m_Connections[nSlot];
    return CConnectionId(record.m_Guid.g, record.m_Address.address.addr4.sin_addr.s_addr, record.m_Address.GetPort());
}

CConnectionId GetSlotConnectionId(i32 nSlot)
{
    return g_pNetwork ? g_pNetwork->GetConnectionId(nSlot) : CConnectionId();
}

i32 CNetwork::GetSlotFromAddress(const RakNet::SystemAddress& address)
{
    return m_pPeer ? m_pPeer->GetIndexFromSystemAddress(address) : -1;
}

void CNetwork::SendBytes(const u8* pData, u32 nLength, PacketPriority ePriority, PacketReliability eReliability,
                         i32 nChannel, const RakNet::SystemAddress& target, bool bBroadcast)
{
    if (!m_pPeer || !pData || nLength == 0)
        return;
    if (IsReliableMode(eReliability))
        m_Burst.OnMessage();
    m_pPeer->Send((const char*)pData, (int)nLength, ePriority, eReliability, (char)nChannel, target, bBroadcast, 0);
}

void CNetwork::Send(i32 nSlot, RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability,
                    i32 nChannel)
{
    if (!pStream)
        return;
    bool bAll = nSlot == -1;
    SendBytes(pStream->GetData(), pStream->GetNumberOfBytesUsed(), ePriority, eReliability, nChannel,
              bAll ? RakNet::UNASSIGNED_SYSTEM_ADDRESS : GetLiveAddress(nSlot), bAll);
}

void CNetwork::SendToAll(RakNet::BitStream* pStream, PacketPriority ePriority, PacketReliability eReliability,
                         i32 nChannel)
{
    if (pStream)
        SendRawToAll(pStream->GetData(), pStream->GetNumberOfBytesUsed(), ePriority, eReliability, nChannel);
}

void CNetwork::SendRawToAll(const u8* pData, u32 nLength, PacketPriority ePriority, PacketReliability eReliability,
                            i32 nChannel)
{
    SendBytes(pData, nLength, ePriority, eReliability, nChannel, RakNet::UNASSIGNED_SYSTEM_ADDRESS, true);
}

void CNetwork::SendToAllExcept(i32 nSlot, RakNet::BitStream* pStream, PacketPriority ePriority,
                               PacketReliability eReliability, i32 nChannel)
{
    if (pStream)
        SendBytes(pStream->GetData(), pStream->GetNumberOfBytesUsed(), ePriority, eReliability, nChannel,
                  GetLiveAddress(nSlot), true);
}

bool CNetwork::SendFileList(u16 wSetId, i32 nSlot, CNetTransferList* pList)
{
    if (!m_bIsServer || !m_pFileTransfer || !pList || !pList->GetFileList())
        return false;
    RakNet::SystemAddress recipient = GetLiveAddress(nSlot);
    if (recipient == RakNet::UNASSIGNED_SYSTEM_ADDRESS || m_Connections[nSlot].m_bPushInFlight)
        return false;
    StartFileReadWorker();
    // Set first: an empty list completes inside the send.
    m_Connections[nSlot].m_bPushInFlight = 1;
    m_pFileTransfer->Send(pList->GetFileList(), m_pPeer, recipient, wSetId, HIGH_PRIORITY, (char)CONTENT_CHANNEL,
                          &m_IncrementalRead, CONTENT_PART_BYTES);
    return true;
}

void CNetwork::StartFileReadWorker()
{
    if (m_bFileReadWorkerStarted)
        return;
    m_pFileTransfer->StartIncrementalReadThreads(1, LIBRARY_THREAD_PRIORITY);
    m_bFileReadWorkerStarted = 1;
}

void CNetwork::CloseConnection(i32 nSlot, bool bSilent)
{
    if (!m_pPeer)
        return;
    RakNet::SystemAddress address = GetLiveAddress(nSlot);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return;
    // A silent close resets the connection at once and would throw away a refusal or kick notice
    // that is still being delivered; the notified close already under way ends the connection.
    if (bSilent && m_bClosingWithNotice[nSlot])
        return;
    if (!bSilent)
        m_bClosingWithNotice[nSlot] = 1;
    m_pPeer->CloseConnection(address, !bSilent, 0, IMMEDIATE_PRIORITY);
}

void CNetwork::BanIP(const char* szAddress)
{
    if (m_pPeer && szAddress)
        m_pPeer->AddToBanList(szAddress, 0);
}

void CNetwork::UnbanIP(const char* szAddress)
{
    if (m_pPeer && szAddress)
        m_pPeer->RemoveFromBanList(szAddress);
}

bool CNetwork::IsIPBanned(const char* szAddress)
{
    return m_pPeer && szAddress && m_pPeer->IsBanned(szAddress);
}

u32 CNetwork::GetPlayerIP(i32 nSlot)
{
    return GetConnectionId(nSlot).GetAddress();
}

i32 CNetwork::GetPlayerPing(i32 nSlot)
{
    RakNet::SystemAddress address = GetLiveAddress(nSlot);
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return -1;
    return m_pPeer->GetLastPing(address);
}

void CNetwork::SetMaxConnections(i32 nMaxConnections)
{
    if (!m_pPeer)
        return;
    if (nMaxConnections < 0)
        nMaxConnections = 0;
    if (nMaxConnections > NETWORK_SLOT_COUNT)
        nMaxConnections = NETWORK_SLOT_COUNT;
    m_pPeer->SetMaximumIncomingConnections((unsigned short)nMaxConnections);
}

i32 CNetwork::GetMaxConnections()
{
    return m_pPeer ? (i32)m_pPeer->GetMaximumIncomingConnections() : 0;
}

void CNetwork::SetPassword(const char* szPassword)
{
    if (!m_pPeer)
        return;
    const char* szPass = szPassword ? szPassword : "";
    m_pPeer->SetIncomingPassword(szPass, PasswordLength(szPass));
}
