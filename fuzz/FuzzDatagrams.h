// Shared by the library targets: an input is a sequence of datagrams, each behind its length as
// two big-endian bytes (a length past the end takes what is left). A crash input then replays
// alone, from a fresh state, and the fuzzer can still build state across the datagrams of one input.
#pragma once

#include "MTUSize.h"
#include "RakNetSocket2.h"

#include <cstddef>
#include <cstdint>

/// Calls fnDatagram(pData, nLength) for every datagram of the input, each at most the library's
/// receive buffer (what a socket read gives it).
template <typename Fn>
void ForEachDatagram(const uint8_t* pData, size_t nSize, Fn fnDatagram)
{
    while (nSize >= 2)
    {
        size_t nLength = ((size_t)pData[0] << 8) | pData[1];
        pData += 2;
        nSize -= 2;
        if (nLength > nSize)
            nLength = nSize;
        if (nLength > MAXIMUM_MTU_SIZE)
            nLength = MAXIMUM_MTU_SIZE;
        if (nLength > 0)
            fnDatagram(pData, nLength);
        pData += nLength;
        nSize -= nLength;
    }
}

/// A library socket that sends nothing: the targets' answers go nowhere, and nothing waits on a
/// real socket. Not a Berkeley socket, so the library asks nothing of it beyond Send.
class CFuzzSocket : public RakNet::RakNetSocket2
{
public:
    explicit CFuzzSocket(const RakNet::SystemAddress& boundAddress)
    {
        this->boundAddress = boundAddress;
        socketType = RakNet::RNS2T_CHROME;
    }
    RakNet::RNS2SendResult Send(RakNet::RNS2_SendParameters* pParameters, const char*, unsigned int) override
    {
        return pParameters->length;
    }
};
