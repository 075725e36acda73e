/*
 * Takes a connection from its first notice to a joined player and back to an empty slot. A new
 * connection gets a deadline for joining; its join request is then checked field by field, and
 * either refused with a reason byte and a kick, or turned into a player whose slot is marked
 * joined. The connection state kept by the core ties the steps together: the two guards compare it
 * with the state a message needs, a successful join sets it, and a disconnect clears it along with
 * the deadline.
 */
#include "core/handlers/ConnectionHandlers.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "plugin/TableLog.h"
#include "core/handlers/ClientHandlerTable.h"
#include "core/handlers/ContentHandlers.h"
#include "messages/PlayerMessages.h"
#include "network/MessageReader.h"
#include "network/Network.h"
#include "plugin/PluginManager.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include "MessageIdentifiers.h"

#include <cstdarg>
#include <cstdio>

// Buffers of the texts read from a join request; each holds its cap and a terminator.
constexpr u32 JOIN_NAME_SIZE = 24;
constexpr u32 JOIN_PASSWORD_CAP = 63;
constexpr u32 JOIN_UNIQUE_ID_CAP = 41;

// The reason byte sent to the client with a refused join, so the numbers are part of the protocol
// and must not be reordered.
enum JoinRefusal : u8
{
    REFUSE_WRONG_CODE = 1,
    REFUSE_OLDER_VERSION = 2,
    REFUSE_NEWER_VERSION = 3,
    REFUSE_BAD_NICKNAME = 4,
    REFUSE_NAME_IN_USE = 5,
    REFUSE_SLOT_OR_ERROR = 6,
    REFUSE_PLUGIN = 7,
    REFUSE_NO_UNIQUE_ID = 8,
};

/// Refusal 176 with its reason, the reason's log line, and a kick that tells the client.
static void RefuseJoin(i32 nSlot, u8 byReason, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));
static void RefuseJoin(i32 nSlot, u8 byReason, const char* szFormat, ...)
{
    // Goes out before the kick below, while the slot still has its connection.
    SendJoinRejectedMessage(byReason, MessageRecipient::One(nSlot));

    char szWhy[256];
    va_list args;
    va_start(args, szFormat);
    // A reason longer than 255 characters is cut, and the text is terminated in either case.
    vsnprintf(szWhy, sizeof(szWhy), szFormat, args);
    va_end(args);
    TableLogMessage("Kicking connecting player at ID %d, %s", nSlot, szWhy);
    g_pCore->KickPlayer(nSlot, false);
}

/// The guard shared by both: false when the slot is in the wanted state; otherwise the line for an
/// unknown slot or for one in the other state, and a silent kick.
static bool KickUnlessState(i32 nSlot, u8 byWanted, const char* szNoRecordLine, const char* szWrongStateLine)
{
    u8 byState = g_pCore->GetConnectionState(nSlot);
    if (byState == byWanted)
        return false;
    // Both lines are used as the format, so each must hold exactly one %d, for the slot.
    TableLogMessage(byState == CONNECTION_NONE ? szNoRecordLine : szWrongStateLine, nSlot);
    g_pCore->KickPlayer(nSlot, true);
    return true;
}

bool KickUnlessConnecting(i32 nSlot)
{
    return KickUnlessState(nSlot, CONNECTION_CONNECTING,
                           "Kicking player ID %d, no record of such connection ID exists (when processing join packet).",
                           "Kicking player ID %d, tried to send join packet when already joined.");
}

bool KickUnlessJoined(i32 nSlot)
{
    return KickUnlessState(nSlot, CONNECTION_JOINED, "Kicking player ID %d, no record of such connection ID exists.",
                           "Kicking player ID %d, tried to send a non-join packet when not yet joined.");
}

void HandleConnected(i32 nSlot, i32 /*nMessageId*/, const u8* /*pData*/, u32 /*nLength*/)
{
    // The deadline set here is cleared by HandleDisconnected.
    g_pCore->StartJoinDeadline(nSlot);
}

void HandleDisconnected(i32 nSlot, i32 nMessageId, const u8* /*pData*/, u32 /*nLength*/)
{
    // The library also reports the server's own closes here, so this must stay idempotent.
    if (CPlayerPool* pPool = g_pCore->GetPlayerPool())
        pPool->Delete(nSlot, nMessageId == ID_DISCONNECTION_NOTIFICATION ? DISCONNECT_QUIT : DISCONNECT_TIMEOUT);
    // With the state back at none, both guards kick whatever the slot still sends, using their
    // line for an unknown connection.
    g_pCore->SetConnectionState(nSlot, CONNECTION_NONE);
    g_pCore->SetConnectDeadline(nSlot, 0);
}

/// A u8 length and at most nCap of the bytes it announces, terminated after the bytes read.
static void ReadCappedText(CMessageReader& reader, char* szBuffer, u32 nCap, const char* szField)
{
    u8 byLength = 0;
    reader.ReadU8(byLength, szField);
    // The buffer must hold nCap + 1 bytes: an announced length of 200 with a cap of 63 reads 63
    // bytes and puts the terminator at index 63, the last of 64.
    u32 nLength = byLength < nCap ? byLength : nCap;
    // Bytes that are not all there give an empty text, not a partial one; for a unique id that
    // means a refusal later on.
    if (!reader.ReadBytes(szBuffer, nLength, szField))
        nLength = 0;
    szBuffer[nLength] = '\0';
}

// The texts start out empty, so a unique id the client marks as absent still reads as empty when
// HandleJoinRequest tests it.
struct JoinRequest
{
    u32 dwCode = 0;
    u32 dwVersion = 0;
    char szName[JOIN_NAME_SIZE] = {};
    char szPassword[JOIN_PASSWORD_CAP + 1] = {};
    char szUniqueId[JOIN_UNIQUE_ID_CAP + 1] = {};
    char szUniqueId2[JOIN_UNIQUE_ID_CAP + 1] = {};
};

/// The version check: the last digit may differ from the server's.
static bool CheckVersion(i32 nSlot, u32 dwVersion)
{
    // Dropping the last digit groups versions by ten: were the server at 124, then 120 to 129
    // would pass, 130 would be refused as newer and 119 as older.
    u32 dwMajor = dwVersion / 10;
    if (dwMajor == PROTOCOL_VERSION / 10)
        return true;
    bool bNewer = dwMajor > PROTOCOL_VERSION / 10;
    RefuseJoin(nSlot, bNewer ? REFUSE_NEWER_VERSION : REFUSE_OLDER_VERSION,
               "version is %d (current %d), using %s version.", (i32)dwVersion, (i32)PROTOCOL_VERSION,
               bNewer ? "newer" : "older");
    return false;
}

/// Reads and checks the name; false when the join was refused.
static bool ReadAndCheckName(i32 nSlot, CMessageReader& reader, char* szName)
{
    u8 byLength = 0;
    reader.ReadU8(byLength, "name length");
    // A long name is refused, not cut as the other texts are; 23 bytes is the most that fits
    // beside the terminator.
    if (byLength >= JOIN_NAME_SIZE)
    {
        RefuseJoin(nSlot, REFUSE_BAD_NICKNAME, "nickname too long.");
        return false;
    }
    if (!reader.ReadBytes(szName, byLength, "name"))
        byLength = 0;
    szName[byLength] = '\0';
    if (!ValidateNickname(szName))
    {
        RefuseJoin(nSlot, REFUSE_BAD_NICKNAME, "invalid nickname.");
        return false;
    }
    CPlayerPool* pPool = g_pCore->GetPlayerPool();
    // Without a pool this test is skipped, but the join still fails when HandleJoinRequest comes
    // to create the player.
    if (pPool && !pPool->IsNameFree(szName))
    {
        RefuseJoin(nSlot, REFUSE_NAME_IN_USE, "name already in use.");
        return false;
    }
    return true;
}

// The second id's flag is read only after a first id, as the message carries it only then.
static void ReadUniqueIds(CMessageReader& reader, JoinRequest& request)
{
    bool bHasId = false;
    reader.ReadBit(bHasId, "has unique id");
    if (!bHasId)
        return;
    ReadCappedText(reader, request.szUniqueId, JOIN_UNIQUE_ID_CAP, "unique id");
    bool bHasId2 = false;
    reader.ReadBit(bHasId2, "has second unique id");
    if (bHasId2)
        ReadCappedText(reader, request.szUniqueId2, JOIN_UNIQUE_ID_CAP, "second unique id");
}

void HandleJoinRequest(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    JoinRequest request;
    CMessageReader reader(pData, nLength);
    reader.ReadU32(request.dwCode, "identifying code");
    reader.ReadU32(request.dwVersion, "version");
    // Comes before anything that relies on the slot, such as the cast to unsigned when the player
    // is created.
    if (nSlot < 0 || nSlot >= PLAYER_POOL_SLOTS)
        return RefuseJoin(nSlot, REFUSE_SLOT_OR_ERROR, "ID is out of range.");
    // Tested before the code, so a client that has both wrong is told about its version.
    if (!CheckVersion(nSlot, request.dwVersion))
        return;
    if (request.dwCode != JOIN_IDENTIFYING_CODE)
        return RefuseJoin(nSlot, REFUSE_WRONG_CODE, "wrong magic code.");
    // The reader moves forward only, so name, password and unique ids must be read in this order.
    if (!ReadAndCheckName(nSlot, reader, request.szName))
        return;
    ReadCappedText(reader, request.szPassword, JOIN_PASSWORD_CAP, "password");
    ReadUniqueIds(reader, request);
    if (request.szUniqueId[0] == '\0')
        return RefuseJoin(nSlot, REFUSE_NO_UNIQUE_ID, "no unique id (v1).");
    if (request.szUniqueId2[0] == '\0')
        return RefuseJoin(nSlot, REFUSE_NO_UNIQUE_ID, "no unique id (v2).");

    char szAddress[24];
    FormatConnectionAddress(nSlot, szAddress, sizeof(szAddress));
    // Plugins are asked last, about requests that passed every check above and before a player
    // exists; with no plugin manager the join goes on.
    if (g_pPluginManager &&
        !g_pPluginManager->NotifyIncomingConnection(request.szName, JOIN_NAME_SIZE, request.szPassword, szAddress))
        return RefuseJoin(nSlot, REFUSE_PLUGIN, "user '%s' login failed.", request.szName);

    CPlayerPool* pPool = g_pCore->GetPlayerPool();
    if (!pPool || !pPool->Create((u32)nSlot, request.szName, request.szUniqueId, request.szUniqueId2))
        return RefuseJoin(nSlot, REFUSE_SLOT_OR_ERROR, "unknown error.");
    // Set only once the player exists. From here KickUnlessJoined lets the slot's messages
    // through, and a second join request gets it kicked.
    g_pCore->SetConnectionState(nSlot, CONNECTION_JOINED);
}

void RegisterConnectionHandlers(CNetwork* pNetwork)
{
    if (!pNetwork)
        return;
    RegisterClientHandlers(pNetwork);
    // These three are registered directly and do not pass through DispatchClientMessage, so no
    // guard runs before them.
    pNetwork->RegisterHandler(ID_NET_DISCONNECTED, HandleDisconnected);
    pNetwork->RegisterHandler(ID_NET_CONNECTED, HandleConnected);
    pNetwork->RegisterHandler(ID_NET_FILE_PUSHES_COMPLETE, HandleFilePushesComplete);
}
