/*
 * Expands the message list into two tables indexed by id and answers lookups from them. A null
 * name marks an id the list does not hold. The name lookups check the range of the id, and the
 * send mode and guard lookups go through them before they touch a row.
 */
#include "MessageCatalogue.h"

namespace
{
struct ServerEntry
{
    const char* szName;
    SendMode mode;
};

struct ClientEntry
{
    const char* szName;
    MessageGuard eGuard;
};

// Game ids are single bytes, so one slot per byte value holds both tables.
struct Catalogue
{
    ServerEntry server[256];
    ClientEntry client[256];

    // Both arrays are zeroed first, which gives the unlisted ids their null names.
    Catalogue() : server(), client()
    {
#define MSG_SERVER(Id, Name, Priority, Reliability, Channel) \
    server[Id] = ServerEntry{#Name, SendMode{Priority, Reliability, Channel}};
#define MSG_CLIENT(Id, Name, Guard) client[Id] = ClientEntry{#Name, Guard};
#include "network/MessageList.h"
    }
};

const Catalogue& GetCatalogue()
{
    // Built at the first call, so a lookup from another global's constructor also finds the tables
    // filled.
    static const Catalogue s_catalogue;
    return s_catalogue;
}

bool IsByteId(i32 nId)
{
    return nId >= 0 && nId < 256;
}
} // namespace

bool IsServerMessage(i32 nId)
{
    return GetServerMessageName(nId) != nullptr;
}

SendMode GetSendMode(ServerMsg eId)
{
    i32 nId = static_cast<i32>(eId);
    if (!IsServerMessage(nId))
        return SendMode{HIGH_PRIORITY, RELIABLE_ORDERED, 0};
    return GetCatalogue().server[nId].mode;
}

const char* GetServerMessageName(i32 nId)
{
    return IsByteId(nId) ? GetCatalogue().server[nId].szName : nullptr;
}

const char* GetClientMessageName(i32 nId)
{
    return IsByteId(nId) ? GetCatalogue().client[nId].szName : nullptr;
}

bool IsClientMessage(i32 nId)
{
    return GetClientMessageName(nId) != nullptr;
}

MessageGuard GetClientMessageGuard(i32 nId)
{
    return IsClientMessage(nId) ? GetCatalogue().client[nId].eGuard : GUARD_NONE;
}
