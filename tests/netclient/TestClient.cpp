/*
 * Wraps a client-mode network layer so that a test can send messages and examine what comes back.
 * Pump runs the layer, whose handler calls reach the static OnMessage; that finds the client
 * through t_pPumping, and Record appends the message to m_Messages. The waits and silence checks
 * are loops around Pump over that list, and m_nWaitCursor marks how far WaitFor has read. Nothing
 * is received between calls, so a test has to keep pumping for the connection to make progress.
 */
#include "TestClient.h"

#include "network/FileListCallbacks.h"

#include "MessageIdentifiers.h"
#include "RakMemoryOverride.h"
#include "RakPeerInterface.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// Handlers are plain functions: the client being pumped receives them.
thread_local CTestClient* t_pPumping = nullptr;

constexpr int PUMP_INTERVAL_MS = 2;
constexpr unsigned int DISCONNECT_FLUSH_MS = 200;

using Clock = std::chrono::steady_clock;

// The handler a layer id went to: connection events carry the library's own id.
i32 HandlerIdOf(i32 nMessageId)
{
    if (nMessageId == ID_CONNECTION_REQUEST_ACCEPTED)
        return ID_NET_CONNECTED;
    if (nMessageId < FIRST_HANDLER_ID)
        return ID_NET_DISCONNECTED;
    return nMessageId;
}
} // namespace

CTestClient::CTestClient() : m_pNetwork(new CNetwork())
{
    for (i32 nId = FIRST_HANDLER_ID; nId <= LAST_HANDLER_ID; ++nId)
        m_pNetwork->RegisterHandler(nId, OnMessage);
}

CTestClient::~CTestClient()
{
    // Cleared only when it points to this client's layer, so a server layer set as the global
    // stays in place.
    if (g_pNetwork == m_pNetwork.get())
        g_pNetwork = nullptr;
    m_pNetwork.reset();
}

bool CTestClient::StartConnect(u16 wPort, const std::string& strPassword, const char* szHost, const char* szLocalHost)
{
    return m_pNetwork->StartClient(szHost, wPort, strPassword.c_str(), szLocalHost);
}

bool CTestClient::Connect(u16 wPort, const std::string& strPassword, int nTimeoutMs)
{
    return StartConnect(wPort, strPassword) && WaitForConnectResult(nTimeoutMs) == ID_CONNECTION_REQUEST_ACCEPTED;
}

i32 CTestClient::WaitForConnectResult(int nTimeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // An event recorded before the call answers at once, without pumping.
    while (m_nLastConnectionEvent == 0 && Clock::now() < deadline)
        PumpFor(PUMP_INTERVAL_MS);
    return m_nLastConnectionEvent;
}

void CTestClient::SendRaw(const std::vector<u8>& bytes, PacketReliability eReliability, PacketPriority ePriority,
                          i32 nChannel)
{
    if (bytes.empty())
        return;
    // The stream wraps the caller's bytes without copying them, hence the const_cast; it is only
    // read from, and the bytes must stay alive until Send returns.
    RakNet::BitStream stream(const_cast<u8*>(bytes.data()), (unsigned int)bytes.size(), false);
    m_pNetwork->Send(-1, &stream, ePriority, eReliability, nChannel);
}

void CTestClient::SendMessage(i32 nId, const std::vector<u8>& payload, PacketReliability eReliability,
                              PacketPriority ePriority, i32 nChannel)
{
    RakNet::BitStream stream;
    // An id that cannot be written sends nothing, and the caller is not told.
    if (!CNetwork::WriteMessageIdAlways(&stream, nId))
        return;
    if (!payload.empty())
        stream.Write((const char*)payload.data(), (unsigned int)payload.size());
    m_pNetwork->Send(-1, &stream, ePriority, eReliability, nChannel);
}

void CTestClient::Disconnect()
{
    RakNet::RakPeerInterface* pPeer = m_pNetwork->GetPeer();
    if (!pPeer || !m_bConnected)
        return;
    pPeer->CloseConnection(m_pNetwork->GetServerAddress(), true, 0, IMMEDIATE_PRIORITY);
    // The notice goes out on the library's thread; give it time before the peer can go away.
    PumpFor((int)DISCONNECT_FLUSH_MS);
    // Set here rather than left to an event, so IsConnected is false as soon as this returns.
    m_bConnected = false;
}

void CTestClient::Pump()
{
    // Both globals are saved and put back, so a pump started inside another pump returns to the
    // outer client, and an in-process server gets g_pNetwork back afterwards.
    CTestClient* pOuter = t_pPumping;
    CNetwork* pPreviousNetwork = g_pNetwork;
    t_pPumping = this;
    g_pNetwork = m_pNetwork.get(); // the content callbacks raise through the global layer
    m_pNetwork->Process();
    g_pNetwork = pPreviousNetwork;
    t_pPumping = pOuter;
}

// Pumps at least twice, even for 0 ms; the last Pump picks up what arrived during the final sleep.
void CTestClient::PumpFor(int nMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(nMs);
    do
    {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(PUMP_INTERVAL_MS));
    } while (Clock::now() < deadline);
    Pump();
}

void CTestClient::OnMessage(i32, i32 nMessageId, const u8* pData, u32 nLength)
{
    // The handler signature carries no client, so a message delivered while no client is pumping
    // is dropped.
    if (t_pPumping)
        t_pPumping->Record(HandlerIdOf(nMessageId), nMessageId, pData, nLength);
}

void CTestClient::Record(i32 nHandlerId, i32 nMessageId, const u8* pData, u32 nLength)
{
    NetMessage message;
    message.nId = nHandlerId;
    message.nLibraryId = nMessageId;
    // Content events hand over a record struct in memory, not wire bytes. The length is checked
    // before the copy; a record of another size falls through and is kept as raw bytes.
    if (nHandlerId == ID_NET_FILE_PROGRESS && nLength == sizeof(FileProgressRecord))
    {
        FileProgressRecord record;
        memcpy(&record, pData, sizeof(record));
        message.strFileName = record.szFileName ? record.szFileName : "";
        message.dwValue = record.wThousandths;
        message.bFirstPart = record.bFirstPart != 0;
    }
    else if (nHandlerId == ID_NET_FILE_RECEIVED && nLength == sizeof(FileReceivedRecord))
    {
        FileReceivedRecord record;
        memcpy(&record, pData, sizeof(record));
        message.strFileName = record.szFileName ? record.szFileName : "";
        message.dwValue = record.dwFileLength;
        // The bytes are copied before the buffer is released, and the release must happen exactly
        // once. Without data the payload stays empty, though dwValue still holds the reported
        // length.
        if (record.pFileData)
        {
            message.payload.assign(record.pFileData, record.pFileData + record.dwFileLength);
            rakFree_Ex(record.pFileData, __FILE__, __LINE__); // the receiver owns the file's memory
        }
    }
    else if (nLength > 0)
    {
        message.payload.assign(pData, pData + nLength);
    }
    if (nHandlerId == ID_NET_CONNECTED || nHandlerId == ID_NET_DISCONNECTED)
    {
        // Keeps the library's id rather than the handler id, so WaitForConnectResult can tell a
        // wrong password from a full server.
        m_nLastConnectionEvent = nMessageId;
        m_bConnected = nHandlerId == ID_NET_CONNECTED;
    }
    m_Messages.push_back(std::move(message));
}

bool CTestClient::WaitFor(i32 nId, int nTimeoutMs, NetMessage* pOut)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        // Pumping before the deadline check means a time-out of 0 still finds what has already
        // arrived.
        Pump();
        for (size_t i = m_nWaitCursor; i < m_Messages.size(); ++i)
        {
            if (m_Messages[i].nId != nId)
                continue;
            if (pOut)
                *pOut = m_Messages[i];
            // Messages skipped on the way are passed for good: with 175, 203, 182 recorded,
            // waiting for 182 moves the cursor to 3, and a later wait for 203 needs a new one.
            // Messages() and Count() still see them all.
            m_nWaitCursor = i + 1;
            return true;
        }
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(PUMP_INTERVAL_MS));
    }
}

bool CTestClient::ExpectSilence(int nMs)
{
    // Only recorded messages count as earlier, so one that had arrived but was not yet pumped
    // breaks the silence.
    size_t nBefore = m_Messages.size();
    PumpFor(nMs);
    return m_Messages.size() == nBefore;
}

bool CTestClient::ExpectSilence(int nMs, i32 nId)
{
    int nBefore = Count(nId);
    PumpFor(nMs);
    return Count(nId) == nBefore;
}

std::vector<i32> CTestClient::ReceivedIds() const
{
    std::vector<i32> ids;
    ids.reserve(m_Messages.size());
    for (const NetMessage& message : m_Messages)
        ids.push_back(message.nId);
    return ids;
}

int CTestClient::Count(i32 nId) const
{
    int nCount = 0;
    for (const NetMessage& message : m_Messages)
        nCount += message.nId == nId ? 1 : 0;
    return nCount;
}

void CTestClient::ClearMessages()
{
    m_Messages.clear();
    // The cursor is an index into the list, so it must go back to 0 with it; otherwise WaitFor
    // would skip new messages.
    m_nWaitCursor = 0;
}

u16 CTestClient::SetupFileReceive()
{
    return m_pNetwork->SetupFileReceive();
}
