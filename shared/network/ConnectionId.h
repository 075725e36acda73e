// CConnectionId: who a connection is, as the networking library names it: the remote peer's GUID
// and its address. A plain value, free of library types, so the world can keep a copy.
#pragma once

#include "platform/Types.h"

/// The GUID of no connection (the library's unassigned GUID).
constexpr u64 CONNECTION_NO_GUID = ~(u64)0;

class CConnectionId
{
public:
    /// No connection: address 0.0.0.0, port 0.
    CConnectionId() = default;
    /// dwAddress: IPv4 in network byte order (first octet in the lowest byte); wPort in host order.
    CConnectionId(u64 qwGuid, u32 dwAddress, u16 wPort) : m_qwGuid(qwGuid), m_dwAddress(dwAddress), m_wPort(wPort) {}

    /// False for no connection.
    bool IsSet() const { return m_qwGuid != CONNECTION_NO_GUID; }
    u64 GetGuid() const { return m_qwGuid; }
    /// IPv4, first octet in the lowest byte; 0 for no connection.
    u32 GetAddress() const { return m_dwAddress; }
    u16 GetPort() const { return m_wPort; }
    /// The address as "a.b.c.d", cut to the buffer and terminated; true when it fitted whole. A
    /// size of 0 leaves the buffer untouched.
    bool FormatAddress(char* szBuffer, u32 nSize) const;

    bool operator==(const CConnectionId& other) const
    {
        return m_qwGuid == other.m_qwGuid && m_dwAddress == other.m_dwAddress && m_wPort == other.m_wPort;
    }
    bool operator!=(const CConnectionId& other) const { return !(*this == other); }

private:
    u64 m_qwGuid = CONNECTION_NO_GUID;
    u32 m_dwAddress = 0;
    u16 m_wPort = 0;
};

/// The identity the network layer holds for the slot: from the connection's arrival until its end
/// has been handled. No connection when the layer does not exist or the slot is outside 0 to 99.
/// Main thread only.
CConnectionId GetSlotConnectionId(i32 nSlot);
