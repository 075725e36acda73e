// CRawConnection: the library's connection handshake and datagram framing, written by hand over a
// CRawUdpSocket, so a test can send crafted reliability-layer datagrams from a real connection
// (or from the unverified slot a bare request leaves) with the datagram numbers the server expects.
//
// The layouts are the library's as we build it: 32-bit time, protocol 6, IPv4, no security. Every
// number is big-endian except the 24-bit datagram, reliable-message and ordering numbers, which
// are little-endian. Messages the server sends split into parts are not reassembled (the
// connection never asks for anything that large).
//
//   CRawConnection conn;
//   ASSERT_TRUE(conn.Open("127.0.0.2", server.Port()));
//   ASSERT_TRUE(conn.Connect("", 5000));                  // the server's password: empty
//   conn.SendDatagram(HexBytes("84 00 00 00 10 00 08 ..."));  // renumbered on the way out
#pragma once

#include "rawudp/RawUdp.h"

#include <string>
#include <vector>

/// Encapsulated message reliabilities the connection sends (the library's values).
enum ERawReliability : u8
{
    RAW_UNRELIABLE = 0,
    RAW_RELIABLE = 2,
    RAW_RELIABLE_ORDERED = 3,
};

class CRawConnection
{
public:
    CRawConnection();

    /// Binds the socket to the local loopback address; the server listens on 127.0.0.1 at the port.
    bool Open(const char* szLocalHost, u16 wServerPort);
    /// The one-byte datagram 07: a second handshake step with every field missing, which the
    /// server answers by keeping an unverified slot for the address.
    bool SendBareRequest2();
    /// Request 1 / reply 1, then request 2 / reply 2: a half-open connection. The id of the
    /// server's last answer (8 when it holds a slot for us, or its refusal), 0 on time-out.
    u8 OpenConnection(int nTimeoutMs);
    /// The two steps one at a time, for many connections at once: request 1, then, once reply 1
    /// came (Pump receives it), request 2 with the MTU it named. False when there is no reply 1.
    bool SendOpenRequest1();
    bool SendOpenRequest2();
    /// The id of the last answer outside the reliability layer, 0 before any.
    u8 LastOfflineId() const { return m_Offline.empty() || m_Offline.back().empty() ? 0 : m_Offline.back()[0]; }
    /// OpenConnection, the connection request carrying the password (its text and terminating zero
    /// byte), the acceptance (16) and the answer 19: a connected system. False on any failure.
    bool Connect(const std::string& strPassword, int nTimeoutMs);
    /// Sends the datagram; a data datagram (first byte 0x80 to 0x9F) gets the next datagram
    /// number in its bytes 1 to 3 first.
    bool SendDatagram(std::vector<u8> datagram);
    /// The message encapsulated with the next reliable and ordering numbers its reliability needs.
    std::vector<u8> Encapsulate(const std::vector<u8>& message, ERawReliability eReliability);
    /// A data datagram holding the encapsulated messages in the body; SendDatagram numbers it.
    static std::vector<u8> DataDatagram(const std::vector<u8>& body);
    /// One message in one data datagram.
    bool SendMessage(const std::vector<u8>& message, ERawReliability eReliability = RAW_RELIABLE_ORDERED);
    /// Sends the disconnection notice (21) and waits a moment for it to go out.
    void Disconnect();

    /// Receives for the time: acks every data datagram, answers pings, records the rest.
    void Pump(int nMs);
    /// The first message with this id not returned yet, waiting up to the time-out.
    bool WaitForMessage(u8 byId, int nTimeoutMs, std::vector<u8>* pOut = nullptr);
    /// Every encapsulated message received so far, in order.
    const std::vector<std::vector<u8>>& Messages() const { return m_Messages; }

    CRawUdpSocket& Socket() { return m_Socket; }
    u16 ServerPort() const { return m_wServerPort; }

private:
    bool ReceiveOne(int nTimeoutMs);
    void HandleDatagram(const std::vector<u8>& datagram);
    void HandleMessages(const std::vector<u8>& datagram, size_t nOffset);
    void HandleMessage(const u8* pData, size_t nLength);
    void SendAck(u32 dwDatagramNumber);
    /// Sends the datagram until an offline answer arrives; its id, 0 on time-out.
    u8 Exchange(const std::vector<u8>& request, int nTimeoutMs, std::vector<u8>* pAnswer);
    void AppendAddress(std::vector<u8>& out, u32 dwAddress, u16 wPort) const;
    std::vector<u8> OpenRequest1() const;
    std::vector<u8> OpenRequest2() const;

    CRawUdpSocket m_Socket;
    u16 m_wServerPort = 0;
    u64 m_qwGuid = 0;
    u16 m_wMtu = 0;
    u32 m_dwNextDatagram = 0;
    u32 m_dwNextReliable = 0;
    u32 m_dwNextOrdering = 0;
    std::vector<std::vector<u8>> m_Offline; // answers outside the reliability layer
    std::vector<std::vector<u8>> m_Messages;
    std::vector<bool> m_Taken; // messages a wait returned already
};
