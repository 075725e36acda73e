/*
 * Wraps one IPv4 UDP socket bound to a loopback address and supplies the byte helpers used to
 * build datagrams by hand. Open must succeed before SendTo or Receive can do anything; until then,
 * and after Close, both return false. The helpers hold no state and append to or return plain byte
 * vectors.
 */
#include "RawUdp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

const u8 RAW_OFFLINE_MAGIC[16] = {0x00, 0xFF, 0xFF, 0x00, 0xFE, 0xFE, 0xFE, 0xFE,
                                 0xFD, 0xFD, 0xFD, 0xFD, 0x12, 0x34, 0x56, 0x78};

namespace
{
// The largest datagram read back; the server never sends more than its MTU.
constexpr size_t RECEIVE_BUFFER_SIZE = 65536;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

CRawUdpSocket::~CRawUdpSocket()
{
    Close();
}

bool CRawUdpSocket::Open(const char* szLocalHost, u16 wLocalPort)
{
    // Reopening first releases the old descriptor, so a failed Open leaves the socket closed.
    Close();
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(wLocalPort);
    // In host order the top byte is the first part of the address, which must be 127.
    if (!szLocalHost || inet_pton(AF_INET, szLocalHost, &addr.sin_addr) != 1 ||
        (ntohl(addr.sin_addr.s_addr) >> 24) != 127)
        return false;
    m_nFd = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_nFd < 0)
        return false;
    socklen_t nLen = sizeof(addr);
    // With port 0 the system picks one during bind; getsockname then replaces the zero in addr
    // with the real port.
    if (bind(m_nFd, (sockaddr*)&addr, sizeof(addr)) != 0 || getsockname(m_nFd, (sockaddr*)&addr, &nLen) != 0)
    {
        Close();
        return false;
    }
    m_wLocalPort = ntohs(addr.sin_port);
    m_dwLocalAddress = addr.sin_addr.s_addr;
    return true;
}

void CRawUdpSocket::Close()
{
    if (m_nFd >= 0)
        close(m_nFd);
    // Resetting to -1 makes a second Close, as from the destructor, do nothing.
    m_nFd = -1;
    m_wLocalPort = 0;
    m_dwLocalAddress = 0;
}

bool CRawUdpSocket::SendTo(u16 wPort, const u8* pData, size_t nLength)
{
    if (m_nFd < 0)
        return false;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(wPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (;;)
    {
        ssize_t nSent = sendto(m_nFd, pData, nLength, 0, (const sockaddr*)&to, sizeof(to));
        if (nSent >= 0)
            return (size_t)nSent == nLength;
        // A signal can interrupt the call before anything is sent, so only that case is retried.
        if (errno != EINTR)
            return false;
    }
}

bool CRawUdpSocket::Receive(std::vector<u8>& out, int nTimeoutMs)
{
    if (m_nFd < 0)
        return false;
    pollfd pfd = {m_nFd, POLLIN, 0};
    // A negative time-out would make poll wait forever, so it counts as 0. An error is reported
    // like a time-out.
    if (poll(&pfd, 1, nTimeoutMs < 0 ? 0 : nTimeoutMs) <= 0)
        return false;
    // recv cuts off what does not fit, so the buffer is larger than any UDP payload over IPv4.
    out.resize(RECEIVE_BUFFER_SIZE);
    ssize_t nRead = recv(m_nFd, out.data(), out.size(), 0);
    if (nRead < 0)
    {
        out.clear();
        return false;
    }
    // An empty datagram is also a success and leaves out empty, so callers check before reading
    // the first byte.
    out.resize((size_t)nRead);
    return true;
}

// Takes up to 8 bytes; 1492 in 2 bytes becomes 05 D4.
void PutBe(std::vector<u8>& out, u64 qwValue, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i)
        out.push_back((u8)(qwValue >> (8 * i)));
}

void PutLe24(std::vector<u8>& out, u32 dwValue)
{
    out.push_back((u8)dwValue);
    out.push_back((u8)(dwValue >> 8));
    out.push_back((u8)(dwValue >> 16));
}

std::vector<u8> SplitPartDatagram(u32 dwDatagram, u32 dwCount, u16 wId, u32 dwIndex, const std::vector<u8>& payload)
{
    std::vector<u8> out{0x84};
    PutLe24(out, dwDatagram);
    out.push_back(0x10); // unreliable, split
    // The length covers this part's payload alone and is in bits: 1000 bytes give 8000, or 1F 40.
    PutBe(out, (u64)payload.size() * 8, 2);
    PutBe(out, dwCount, 4);
    PutBe(out, wId, 2);
    PutBe(out, dwIndex, 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<u8> HexBytes(const char* szHex)
{
    std::vector<u8> bytes;
    int nHigh = -1;
    for (const char* p = szHex; *p; ++p)
    {
        int nDigit = HexDigit(*p);
        // Other characters are skipped even inside a pair, so "8 4" gives 0x84. A digit left
        // without a partner at the end is dropped.
        if (nDigit < 0)
            continue;
        if (nHigh < 0)
            nHigh = nDigit;
        else
        {
            bytes.push_back((u8)((nHigh << 4) | nDigit));
            nHigh = -1;
        }
    }
    return bytes;
}
