// What a test expects a client to receive, message by message.
#pragma once

#include "platform/Types.h"

#include <vector>

/// One message a client should receive: its id and payload.
struct ExpectedMessage
{
    i32 nId;
    std::vector<u8> payload;
};
