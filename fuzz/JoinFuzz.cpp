// The join request through the real handler, as dispatch hands it over: a connecting slot (the
// input's first byte, modulo 100) beside one player already in the game ("Resident", in the next
// slot), the rest of the input as the payload behind the id. Afterwards the slot has either joined
// with a valid, free name, or been refused and left with no player; the resident is untouched.
#include "FuzzServer.h"

#include "core/handlers/ConnectionHandlers.h"
#include "network/MessageCatalogue.h"
#include "util/StringUtil.h"
#include "world/Player.h"

#include <cstring>
#include <vector>

namespace
{
bool IsValidJoinedName(const char* szName)
{
    size_t nLength = strnlen(szName, NICKNAME_MAX_LENGTH + 1);
    return nLength >= NICKNAME_MIN_LENGTH && nLength <= NICKNAME_MAX_LENGTH;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CreateFuzzPluginManager(); // so an accepted join raises its connect notice
    SilenceServerConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    CFuzzServer server;
    i32 nSlot = pData[0] % PLAYER_POOL_SLOTS;
    i32 nResident = (nSlot + 1) % PLAYER_POOL_SLOTS;
    if (!server.Join(nResident, "Resident"))
        __builtin_trap();
    server.Core().StartJoinDeadline(nSlot);

    std::vector<u8> payload(pData + 1, pData + nSize); // exactly sized, so a read past it is caught
    HandleJoinRequest(nSlot, (i32)ClientMsg::ID_JOIN_REQUEST, payload.data(), (u32)payload.size());

    CPlayer* pPlayer = server.Pool().Get((u32)nSlot);
    u8 byState = server.Core().GetConnectionState(nSlot);
    if (byState == CONNECTION_JOINED)
    {
        if (!pPlayer || !IsValidJoinedName(pPlayer->GetName()) ||
            StrCompareNoCase(pPlayer->GetName(), "Resident") == 0)
            __builtin_trap();
    }
    else if (byState != CONNECTION_NONE || pPlayer)
        __builtin_trap();
    CPlayer* pResident = server.Pool().Get((u32)nResident);
    if (!pResident || strcmp(pResident->GetName(), "Resident") != 0 ||
        server.Core().GetConnectionState(nResident) != CONNECTION_JOINED)
        __builtin_trap();
    return 0;
}
