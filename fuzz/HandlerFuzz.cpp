// Client messages through the server's real handler table, registered on a network layer that is
// never started. The first byte puts the sender (slot: byte / 3 % 100) in a state (byte % 3: none,
// connecting, joined with a player); then come messages, each an id byte (147 + byte: every client
// id up to 344 but 256, which only the network layer raises), a length byte and that many payload
// bytes (a length past the end takes what is left). After each message the sender's state and
// player agree: a player exactly when it has joined. Key binds 0 to 9 are registered (the odd ones
// with release), so key-bind reports reach both the registered and the unregistered path.
#include "FuzzServer.h"

#include "core/handlers/ConnectionHandlers.h"
#include "network/MessageCatalogue.h"
#include "network/Network.h"
#include "world/KeyBinds.h"
#include "world/Player.h"

#include <memory>
#include <vector>

namespace
{
constexpr i32 FIRST_CLIENT_ID = 147;

/// True when the slot's state and its player agree.
bool StateAgrees(CFuzzServer& server, i32 nSlot)
{
    u8 byState = server.Core().GetConnectionState(nSlot);
    bool bHasPlayer = server.Pool().Get((u32)nSlot) != nullptr;
    if (byState == CONNECTION_JOINED)
        return bHasPlayer;
    return !bHasPlayer && (byState == CONNECTION_NONE || byState == CONNECTION_CONNECTING);
}

void PrepareSender(CFuzzServer& server, i32 nSlot, u8 byState)
{
    if (byState == CONNECTION_JOINED)
    {
        if (!server.Join(nSlot, "Sender"))
            __builtin_trap();
    }
    else if (byState == CONNECTION_CONNECTING)
        server.Core().StartJoinDeadline(nSlot);
}

constexpr u32 FUZZ_KEY_BINDS = 10;

/// The key-bind table outlives the server object, so every input starts from the same binds.
void RegisterKeyBinds()
{
    ClearAllKeyBinds();
    for (u32 i = 0; i < FUZZ_KEY_BINDS; ++i)
        SetKeyBind(i, (u8)(i % 2), (i32)(0x41 + i), 0, 0);
    g_KeyBindsChanged = 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceServerConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    CFuzzServer server;
    server.Core().SetRunning(1);
    std::unique_ptr<CNetwork> pNetwork(new CNetwork());
    RegisterConnectionHandlers(pNetwork.get());
    RegisterKeyBinds();
    i32 nSlot = (pData[0] / 3) % PLAYER_POOL_SLOTS;
    PrepareSender(server, nSlot, pData[0] % 3);
    ++pData;
    --nSize;

    while (nSize >= 2)
    {
        i32 nId = FIRST_CLIENT_ID + pData[0];
        size_t nLength = pData[1] < nSize - 2 ? pData[1] : nSize - 2;
        pData += 2;
        nSize -= 2;
        if (nId <= LAST_HANDLER_ID && nId != ID_NET_FILE_PUSHES_COMPLETE)
        {
            std::vector<u8> payload(pData, pData + nLength); // exactly sized
            pNetwork->CallHandler(nId, nSlot, nId, payload.data(), (u32)payload.size());
            if (!StateAgrees(server, nSlot))
                __builtin_trap();
        }
        pData += nLength;
        nSize -= nLength;
    }
    return 0;
}
