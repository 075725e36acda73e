// CRawUdpSocket: a plain UDP socket on one loopback address, for sending hand-made datagrams to
// the server's port and reading what comes back. Loopback only: every address is 127.x.x.x.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

class CRawUdpSocket
{
public:
    CRawUdpSocket() = default;
    ~CRawUdpSocket();
    CRawUdpSocket(const CRawUdpSocket&) = delete;
    CRawUdpSocket& operator=(const CRawUdpSocket&) = delete;

    /// Binds to the local loopback address (for example "127.0.0.2") and port (0: any free one).
    /// False when the address is no loopback address or the bind fails.
    bool Open(const char* szLocalHost, u16 wLocalPort = 0);
    void Close();
    bool IsOpen() const { return m_nFd >= 0; }

    /// Sends one datagram to the port on 127.0.0.1.
    bool SendTo(u16 wPort, const u8* pData, size_t nLength);
    bool SendTo(u16 wPort, const std::vector<u8>& bytes) { return SendTo(wPort, bytes.data(), bytes.size()); }
    /// One datagram from anyone, waiting up to the time-out; false when none came.
    bool Receive(std::vector<u8>& out, int nTimeoutMs);

    u16 LocalPort() const { return m_wLocalPort; }
    /// The bound address in network byte order.
    u32 LocalAddress() const { return m_dwLocalAddress; }

private:
    int m_nFd = -1;
    u16 m_wLocalPort = 0;
    u32 m_dwLocalAddress = 0;
};

/// The library's marker of a datagram outside any connection, and its protocol number.
extern const u8 RAW_OFFLINE_MAGIC[16];
constexpr u8 RAW_LIBRARY_PROTOCOL = 6;

/// Appends the low nBytes of the value, most significant first (the library's numbers).
void PutBe(std::vector<u8>& out, u64 qwValue, int nBytes);
/// Appends a 24-bit number least significant first (datagram, reliable and ordering numbers).
void PutLe24(std::vector<u8>& out, u32 dwValue);

/// A data datagram holding one part of an unreliable split message: the datagram number, the
/// part count, the split id and the part's index, then the payload, as a peer puts it on the wire.
std::vector<u8> SplitPartDatagram(u32 dwDatagram, u32 dwCount, u16 wId, u32 dwIndex, const std::vector<u8>& payload);

/// The bytes of a hex text ("84 00 01 ..."); spaces are ignored.
std::vector<u8> HexBytes(const char* szHex);
