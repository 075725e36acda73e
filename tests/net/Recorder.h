// Handlers that record their calls, for the dispatch and loopback tests.
#pragma once

#include "network/Network.h"

#include <vector>

struct HandlerCall
{
    i32 nHandlerId;
    i32 nSlot;
    i32 nMessageId;
    std::vector<u8> payload;

    bool operator==(const HandlerCall& other) const
    {
        return nHandlerId == other.nHandlerId && nSlot == other.nSlot && nMessageId == other.nMessageId &&
               payload == other.payload;
    }
};

/// Every call of a recording handler, in order.
std::vector<HandlerCall>& RecordedCalls();

/// Registers a recording handler for every id from 145 to 344 on the layer.
void RegisterRecorders(CNetwork& network);
