// A server browser's side of the query protocol: queries over a CRawUdpSocket on one loopback
// address, to the server's game port.
#pragma once

#include "rawudp/RawUdp.h"

#include <vector>

/// A query with the opcode and any bytes behind it, naming 127.0.0.1:8080 as the queried server.
std::vector<u8> QueryRequest(u8 byOpcode, const std::vector<u8>& extra = {});

class CQueryBrowser
{
public:
    /// Binds the browser to the loopback address; IsOpen tells whether that worked.
    explicit CQueryBrowser(u16 wServerPort, const char* szLocalHost = "127.0.0.1");

    bool IsOpen() const { return m_Socket.IsOpen(); }
    void Send(const std::vector<u8>& request) { m_Socket.SendTo(m_wServerPort, request); }
    /// The next datagram within the time-out; false when none came.
    bool Receive(std::vector<u8>& reply, int nTimeoutMs) { return m_Socket.Receive(reply, nTimeoutMs); }
    /// The request's answer, empty when none came within the time-out.
    std::vector<u8> Ask(const std::vector<u8>& request, int nTimeoutMs = 2000);
    /// Every datagram arriving until none came for the quiet time.
    int CountUntilQuiet(int nQuietMs);

private:
    CRawUdpSocket m_Socket;
    u16 m_wServerPort;
};

/// One query from a fresh browser on 127.0.0.1 and its answer (empty when none came).
std::vector<u8> AskQuery(u16 wServerPort, u8 byOpcode, int nTimeoutMs = 2000);
