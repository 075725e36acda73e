// The start the message targets share: a plugin manager as the server has, the steered tick back at
// its start, a fresh server, and a network whose real handler table the input's messages go through.
#pragma once

#include "FuzzMessages.h"
#include "FuzzServer.h"

#include "core/Core.h"
#include "core/handlers/ConnectionHandlers.h"
#include "network/Network.h"

#include <memory>

/// The body of a message target's LLVMFuzzerInitialize: a plugin manager as the server has, a quiet
/// console and the steered tick.
inline int InitMessageFuzzTarget()
{
    CreateFuzzPluginManager();
    SilenceServerConsole();
    CCore::SetTickSource(FuzzTick);
    return 0;
}

/// One input's run; members are made in order, so the tick is reset before the server reads it.
struct CFuzzMessageRun
{
    struct CTickReset
    {
        CTickReset() { FuzzTickNow() = 1000000; }
    };

    CFuzzMessageRun() : pNetwork(new CNetwork())
    {
        server.Core().UpdateTickCount();
        RegisterConnectionHandlers(pNetwork.get());
    }

    CTickReset tickReset;
    CFuzzServer server;
    std::unique_ptr<CNetwork> pNetwork;
};
