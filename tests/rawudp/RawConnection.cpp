/*
 * Plays the client's side of the connection handshake and then exchanges messages with the server.
 * Outgoing messages pass through Encapsulate and DataDatagram to SendDatagram, which numbers them;
 * incoming datagrams go from ReceiveOne to HandleDatagram, which files them under m_Offline or
 * hands their messages on to m_Messages. Nothing runs in the background, so acks and pongs go out
 * only while a call such as Pump or WaitForMessage is receiving. Open has to succeed before
 * anything can be sent.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr u8 ID_CONNECTED_PING = 0;
constexpr u8 ID_CONNECTED_PONG = 3;
constexpr u8 ID_OPEN_CONNECTION_REQUEST_1 = 5;
constexpr u8 ID_OPEN_CONNECTION_REPLY_1 = 6;
constexpr u8 ID_OPEN_CONNECTION_REQUEST_2 = 7;
constexpr u8 ID_OPEN_CONNECTION_REPLY_2 = 8;
constexpr u8 ID_CONNECTION_REQUEST = 9;
constexpr u8 ID_CONNECTION_REQUEST_ACCEPTED = 16;
constexpr u8 ID_NEW_INCOMING_CONNECTION = 19;
constexpr u8 ID_DISCONNECTION_NOTIFICATION = 21;
constexpr int INTERNAL_ADDRESS_COUNT = 10;
// Request 1 padded to this size makes the server settle on the largest MTU (1492 with the
// 28-byte UDP and IP headers).
constexpr size_t REQUEST_1_SIZE = 1464;
// 1 id byte, 16 marker bytes, 8 and 1 more make 26, so the MTU sits in bytes 26 and 27 and a
// usable reply has at least 28 bytes.
constexpr size_t REPLY_1_MTU_OFFSET = 1 + sizeof(RAW_OFFLINE_MAGIC) + 8 + 1;
constexpr int RESEND_INTERVAL_MS = 500;
constexpr int DISCONNECT_FLUSH_MS = 100;

// Datagram header bits: valid, ack, nak; a data datagram carries its 24-bit number behind.
constexpr u8 DATAGRAM_VALID = 0x80;
constexpr u8 DATAGRAM_ACK = 0x40;
constexpr u8 DATAGRAM_NAK = 0x20;
constexpr u8 DATA_DATAGRAM_HEADER = 0x84; // valid, needs the receive rate, as the library sends
constexpr size_t DATA_HEADER_SIZE = 4;
// Lies just below the three reliability bits of a message's first byte.
constexpr u8 MESSAGE_SPLIT_FLAG = 0x10;

// Shared by all connections in the process, so two objects start with different guids.
u64 g_qwGuidCounter = 0;

// Reads a big-endian number of up to 4 bytes; the caller checks that they exist. The bytes 05 D4
// give 1492.
u32 GetBe(const u8* p, int nBytes)
{
    u32 dwValue = 0;
    for (int i = 0; i < nBytes; ++i)
        dwValue = (dwValue << 8) | p[i];
    return dwValue;
}

// The low 32 bits of a steady clock, which wrap after about 49.7 days, so the value is useful for
// differences and not as a time of day.
u32 NowMs()
{
    return (u32)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// This and the next two tests tell HandleMessages which optional header fields to step over; a
// wrong answer would shift every later message in the datagram.
bool IsReliable(u8 byReliability)
{
    return byReliability == 2 || byReliability == 3 || byReliability == 4;
}

bool IsSequenced(u8 byReliability)
{
    return byReliability == 1 || byReliability == 4;
}

bool IsOrderedOrSequenced(u8 byReliability)
{
    return byReliability == 1 || byReliability == 3 || byReliability == 4;
}

std::vector<u8> OfflineHead(u8 byId)
{
    std::vector<u8> out{byId};
    out.insert(out.end(), RAW_OFFLINE_MAGIC, RAW_OFFLINE_MAGIC + sizeof(RAW_OFFLINE_MAGIC));
    return out;
}
} // namespace

CRawConnection::CRawConnection()
{
    m_qwGuid = 0x5241575544500000ull + (++g_qwGuidCounter);
}

// Mixes the bound address and port into the guid, which is therefore final only after a successful
// Open. The address is shifted above the 16 port bits so the two do not overlap.
bool CRawConnection::Open(const char* szLocalHost, u16 wServerPort)
{
    m_wServerPort = wServerPort;
    if (!m_Socket.Open(szLocalHost))
        return false;
    // Unique per connection: the server refuses a second system with the same guid.
    m_qwGuid ^= ((u64)ntohl(m_Socket.LocalAddress()) << 16) ^ m_Socket.LocalPort();
    return true;
}

bool CRawConnection::SendBareRequest2()
{
    const u8 byRequest = ID_OPEN_CONNECTION_REQUEST_2;
    return m_Socket.SendTo(m_wServerPort, &byRequest, 1);
}

void CRawConnection::AppendAddress(std::vector<u8>& out, u32 dwAddress, u16 wPort) const
{
    // IPv4 marker, the address inverted (in network byte order), the port in network order.
    out.push_back(4);
    u32 dwInverted = ~dwAddress;
    const u8* p = (const u8*)&dwInverted;
    out.insert(out.end(), p, p + 4);
    PutBe(out, wPort, 2);
}

u8 CRawConnection::Exchange(const std::vector<u8>& request, int nTimeoutMs, std::vector<u8>* pAnswer)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (Clock::now() < deadline)
    {
        // Only offline datagrams beyond this count are taken as the answer; earlier ones stay in
        // m_Offline.
        size_t nSeen = m_Offline.size();
        // UDP may lose the request or its reply, so it is sent again every 500 ms: a time-out of
        // 2000 allows about four sends.
        m_Socket.SendTo(m_wServerPort, request);
        auto resendAt = Clock::now() + std::chrono::milliseconds(RESEND_INTERVAL_MS);
        while (Clock::now() < resendAt && Clock::now() < deadline)
        {
            // Short waits let both the resend time and the deadline be noticed promptly.
            ReceiveOne(5);
            if (m_Offline.size() > nSeen)
            {
                *pAnswer = m_Offline.back();
                return pAnswer->empty() ? 0 : (*pAnswer)[0];
            }
        }
    }
    return 0;
}

std::vector<u8> CRawConnection::OpenRequest1() const
{
    std::vector<u8> request = OfflineHead(ID_OPEN_CONNECTION_REQUEST_1);
    request.push_back(RAW_LIBRARY_PROTOCOL);
    request.resize(REQUEST_1_SIZE, 0);
    return request;
}

std::vector<u8> CRawConnection::OpenRequest2() const
{
    // The whole request is 34 bytes: a 17-byte head, a 7-byte address, the 2-byte MTU and the
    // 8-byte guid.
    std::vector<u8> request = OfflineHead(ID_OPEN_CONNECTION_REQUEST_2);
    AppendAddress(request, htonl(INADDR_LOOPBACK), m_wServerPort);
    PutBe(request, m_wMtu, 2);
    PutBe(request, m_qwGuid, 8);
    return request;
}

bool CRawConnection::SendOpenRequest1()
{
    return m_Socket.SendTo(m_wServerPort, OpenRequest1());
}

bool CRawConnection::SendOpenRequest2()
{
    // HandleDatagram sets m_wMtu from reply 1, so zero doubles as the sign that no usable reply
    // has come.
    return m_wMtu != 0 && m_Socket.SendTo(m_wServerPort, OpenRequest2());
}

u8 CRawConnection::OpenConnection(int nTimeoutMs)
{
    std::vector<u8> answer;
    u8 byId = Exchange(OpenRequest1(), nTimeoutMs, &answer);
    if (byId != ID_OPEN_CONNECTION_REPLY_1)
        return byId;
    // A reply 1 that is too short has the right id but sets no MTU; with none known, the result is
    // 0, as on a time-out.
    return m_wMtu == 0 ? 0 : Exchange(OpenRequest2(), nTimeoutMs, &answer);
}

// The time-out applies to each of the three waits separately, so a call can last about three times
// nTimeoutMs.
bool CRawConnection::Connect(const std::string& strPassword, int nTimeoutMs)
{
    if (OpenConnection(nTimeoutMs) != ID_OPEN_CONNECTION_REPLY_2)
        return false;
    std::vector<u8> request{ID_CONNECTION_REQUEST};
    PutBe(request, m_qwGuid, 8);
    PutBe(request, NowMs(), 4);
    request.push_back(0); // no security
    request.insert(request.end(), strPassword.begin(), strPassword.end());
    request.push_back(0);
    SendMessage(request, RAW_RELIABLE);
    std::vector<u8> accepted;
    if (!WaitForMessage(ID_CONNECTION_REQUEST_ACCEPTED, nTimeoutMs, &accepted) || accepted.size() < 4)
        return false;

    std::vector<u8> incoming{ID_NEW_INCOMING_CONNECTION};
    AppendAddress(incoming, htonl(INADDR_LOOPBACK), m_wServerPort);
    // The message has a fixed number of address fields, so the one local address is repeated to
    // fill all of them.
    for (int i = 0; i < INTERNAL_ADDRESS_COUNT; ++i)
        AppendAddress(incoming, m_Socket.LocalAddress(), m_Socket.LocalPort());
    PutBe(incoming, GetBe(&accepted[accepted.size() - 4], 4), 4); // the server's send time
    PutBe(incoming, NowMs(), 4);
    return SendMessage(incoming, RAW_RELIABLE_ORDERED);
}

bool CRawConnection::SendDatagram(std::vector<u8> datagram)
{
    // Acks, naks, offline datagrams and those shorter than a data header go out unchanged and use
    // up no number.
    if (datagram.size() >= DATA_HEADER_SIZE &&
        (datagram[0] & (DATAGRAM_VALID | DATAGRAM_ACK | DATAGRAM_NAK)) == DATAGRAM_VALID)
    {
        // The number is spent even when the send fails. Only its low 24 bits are written: 0x010203
        // goes out as 03 02 01.
        u32 dwNumber = m_dwNextDatagram++;
        datagram[1] = (u8)dwNumber;
        datagram[2] = (u8)(dwNumber >> 8);
        datagram[3] = (u8)(dwNumber >> 16);
    }
    return m_Socket.SendTo(m_wServerPort, datagram);
}

std::vector<u8> CRawConnection::Encapsulate(const std::vector<u8>& message, ERawReliability eReliability)
{
    // The reliability fills the top three bits, so 3 gives 0x60. The length follows in bits: one
    // byte is 00 08, and the 16-bit field can express at most 8191 bytes.
    std::vector<u8> out{(u8)(eReliability << 5)};
    PutBe(out, (u64)message.size() * 8, 2);
    // The field order must match what HandleMessages skips. Both counters advance on each use, so
    // an encapsulated message that is never sent leaves a gap in the numbering.
    if (IsReliable(eReliability))
        PutLe24(out, m_dwNextReliable++);
    if (eReliability == RAW_RELIABLE_ORDERED)
    {
        PutLe24(out, m_dwNextOrdering++);
        out.push_back(0); // channel
    }
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

std::vector<u8> CRawConnection::DataDatagram(const std::vector<u8>& body)
{
    std::vector<u8> datagram{DATA_DATAGRAM_HEADER, 0, 0, 0};
    datagram.insert(datagram.end(), body.begin(), body.end());
    return datagram;
}

bool CRawConnection::SendMessage(const std::vector<u8>& message, ERawReliability eReliability)
{
    return SendDatagram(DataDatagram(Encapsulate(message, eReliability)));
}

void CRawConnection::Disconnect()
{
    SendMessage({ID_DISCONNECTION_NOTIFICATION}, RAW_RELIABLE_ORDERED);
    // Waits a fixed time without looking for a confirmation; datagrams arriving meanwhile are
    // still handled.
    Pump(DISCONNECT_FLUSH_MS);
}

bool CRawConnection::ReceiveOne(int nTimeoutMs)
{
    std::vector<u8> datagram;
    if (!m_Socket.Receive(datagram, nTimeoutMs))
        return false;
    HandleDatagram(datagram);
    return true;
}

void CRawConnection::Pump(int nMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(nMs);
    do
    {
        // Empties the socket's queue without looking at the clock, so Pump(0) still handles what
        // is already waiting.
        while (ReceiveOne(0))
        {
        }
        if (Clock::now() >= deadline)
            break;
        ReceiveOne(2);
    } while (Clock::now() < deadline);
}

bool CRawConnection::WaitForMessage(u8 byId, int nTimeoutMs, std::vector<u8>* pOut)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;)
    {
        // ReceiveOne may have added messages since the last pass; their new flags start as not
        // taken.
        m_Taken.resize(m_Messages.size(), false);
        for (size_t i = 0; i < m_Messages.size(); ++i)
        {
            // Reading the first byte needs no length check, because HandleMessages drops empty
            // messages.
            if (!m_Taken[i] && m_Messages[i][0] == byId)
            {
                if (pOut)
                    *pOut = m_Messages[i];
                m_Taken[i] = true;
                return true;
            }
        }
        // Checked after the search, so a zero time-out still finds a message received earlier.
        if (Clock::now() >= deadline)
            return false;
        ReceiveOne(5);
    }
}

void CRawConnection::HandleDatagram(const std::vector<u8>& datagram)
{
    if (datagram.empty())
        return;
    // Offline ids lie below 0x80, so the top bit alone separates them from the reliability layer.
    if ((datagram[0] & DATAGRAM_VALID) == 0)
    {
        if (datagram[0] == ID_OPEN_CONNECTION_REPLY_1 && datagram.size() >= REPLY_1_MTU_OFFSET + 2)
            m_wMtu = (u16)GetBe(&datagram[REPLY_1_MTU_OFFSET], 2);
        m_Offline.push_back(datagram);
        return;
    }
    if ((datagram[0] & (DATAGRAM_ACK | DATAGRAM_NAK)) != 0 || datagram.size() < DATA_HEADER_SIZE)
        return; // we resend nothing, so acks and naks need no answer
    // Acked before parsing, so a datagram whose messages are split or cut short is acked too.
    SendAck(datagram[1] | ((u32)datagram[2] << 8) | ((u32)datagram[3] << 16));
    HandleMessages(datagram, DATA_HEADER_SIZE);
}

void CRawConnection::HandleMessages(const std::vector<u8>& datagram, size_t nOffset)
{
    // Three bytes are the least a message header takes: the flags and the 16-bit length.
    while (nOffset + 3 <= datagram.size())
    {
        u8 byFlags = datagram[nOffset];
        u8 byReliability = byFlags >> 5;
        // The length is in bits and rounds up to whole bytes: 17 bits take 3 bytes.
        size_t nBytes = (GetBe(&datagram[nOffset + 1], 2) + 7) / 8;
        nOffset += 3;
        nOffset += IsReliable(byReliability) ? 3 : 0;
        nOffset += IsSequenced(byReliability) ? 3 : 0;
        nOffset += IsOrderedOrSequenced(byReliability) ? 4 : 0;
        bool bSplit = (byFlags & MESSAGE_SPLIT_FLAG) != 0;
        // The split fields are a 4-byte count, a 2-byte id and a 4-byte index. Such a part is
        // stepped over, and the messages behind it are still read.
        nOffset += bSplit ? 10 : 0;
        // An empty or overlong message ends the parsing, since the next header can no longer be
        // located; messages recorded before it are kept.
        if (nBytes == 0 || nOffset + nBytes > datagram.size())
            return;
        if (!bSplit)
            HandleMessage(&datagram[nOffset], nBytes);
        nOffset += nBytes;
    }
}

// Needs at least one byte. A ping is recorded like any other message and also answered.
void CRawConnection::HandleMessage(const u8* pData, size_t nLength)
{
    m_Messages.emplace_back(pData, pData + nLength);
    if (pData[0] == ID_CONNECTED_PING && nLength >= 5)
    {
        std::vector<u8> pong{ID_CONNECTED_PONG};
        // Returns the sender's own time unchanged, so it can work out the round trip, followed by
        // our time.
        pong.insert(pong.end(), pData + 1, pData + 5);
        PutBe(pong, NowMs(), 4);
        SendMessage(pong, RAW_UNRELIABLE);
    }
}

// Goes straight to the socket, as an ack carries no datagram number of its own. Datagram 5 is
// acked with C0 00 01 01 05 00 00.
void CRawConnection::SendAck(u32 dwDatagramNumber)
{
    // One range holding one number: count 1, "min equals max", the number.
    std::vector<u8> ack{DATAGRAM_VALID | DATAGRAM_ACK, 0x00, 0x01, 0x01};
    PutLe24(ack, dwDatagramNumber);
    m_Socket.SendTo(m_wServerPort, ack);
}
