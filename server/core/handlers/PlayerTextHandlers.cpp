/*
 * Turns the players' text and small report messages into calls on the sender's player or notices
 * to the plugins. Handlers whose message has fields finish reading them before they look up the
 * sender by slot, so bad input never gets as far as a player. Chat, private messages and commands
 * share ReadPlayerText with a stack buffer and make their call under WithLockedSender. The others
 * find the player directly and do nothing when the slot has none.
 */
#include "core/handlers/PlayerTextHandlers.h"

#include "core/handlers/HandlerSender.h"

#include "core/Core.h"
#include "core/Globals.h"
#include "network/MessageReader.h"
#include "plugin/PluginManager.h"
#include "refcounter/EntityLock.h"
#include "util/Log.h"
#include "world/Player.h"
#include "world/PlayerPool.h"

#include <cstring>
#include <memory>
#include <new>

namespace
{
/// A chat-sized text: at most PLAYER_TEXT_MAX bytes, terminated.
struct PlayerText
{
    // The extra byte leaves index 511 free for the terminator when a text is cut to the maximum.
    char szText[PLAYER_TEXT_MAX + 1];
};

/// Reads u16 length and text into the buffer; empty when the length or its bytes are not all there.
void ReadPlayerText(CMessageReader& reader, PlayerText& text)
{
    // Set first, so a return on a bad length leaves a valid empty string for the caller to pass
    // on.
    text.szText[0] = '\0';
    u16 wLength = 0;
    // Tests the length as announced, before any cut: 600 announced with 550 bytes left gives an
    // empty text, not the first 511 bytes.
    if (!reader.ReadU16(wLength, "text length") || wLength > reader.BytesLeft())
        return;
    u32 nRead = wLength > PLAYER_TEXT_MAX ? PLAYER_TEXT_MAX : wLength;
    if (reader.ReadBytes(text.szText, nRead, "text"))
        text.szText[nRead] = '\0';
}

} // namespace

void HandleTextReport(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u16 wLength = 0;
    if (!reader.ReadU16(wLength, "report length") || wLength > TEXT_REPORT_MAX || wLength > reader.BytesLeft())
        return;
    // A failed allocation gives null instead of an exception and the report is dropped. The buffer
    // is freed on return, so the text pointer given to the plugins holds only during the notice.
    std::unique_ptr<char[]> pText(new (std::nothrow) char[wLength + 1u]);
    if (!pText || !reader.ReadBytes(pText.get(), wLength, "report"))
        return;
    pText[wLength] = '\0';
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    if (pPlayer && g_pPluginManager)
        g_pPluginManager->NotifyPlayerTextReport(pPlayer, pText.get());
}

void HandleClientFlagOn(i32 nSlot, i32 /*nMessageId*/, const u8* /*pData*/, u32 /*nLength*/)
{
    if (CPlayer* pPlayer = FindSlotPlayer(nSlot))
        pPlayer->SetClientFlag(true);
}

void HandleClientFlagOff(i32 nSlot, i32 /*nMessageId*/, const u8* /*pData*/, u32 /*nLength*/)
{
    if (CPlayer* pPlayer = FindSlotPlayer(nSlot))
        pPlayer->SetClientFlag(false);
}

void HandleChat(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    PlayerText text;
    ReadPlayerText(reader, text);
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { pPlayer->SendChat(text.szText); });
}

void HandlePrivateMessage(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u8 byRecipient = 0;
    if (!reader.ReadU8(byRecipient, "recipient"))
        return; // names nobody, not even an empty slot
    PlayerText text;
    ReadPlayerText(reader, text);
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { pPlayer->SendPrivateMessage(FindSlotPlayer(byRecipient), text.szText); });
}

void HandleCommand(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    PlayerText text;
    ReadPlayerText(reader, text);
    WithLockedSender(nSlot, [&](CPlayer* pPlayer) { (void)pPlayer->OnCommand(text.szText); });
}

void HandleClientValueReport(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    // Big-endian like every field: the high word first.
    CMessageReader reader(pData, nLength);
    u32 dwHigh = 0;
    u32 dwLow = 0;
    reader.ReadU32(dwHigh, "value");
    reader.ReadU32(dwLow, "value");
    // Covers both reads above, so a message with only the high word sets nothing.
    if (reader.Failed())
        return;
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    if (!pPlayer)
        return;
    // For example, 1.0 arrives as high 0x3FF00000 and low 0; the bits are then copied, not
    // converted, into the double.
    u64 qwBits = ((u64)dwHigh << 32) | dwLow;
    f64 dValue = 0.0;
    memcpy(&dValue, &qwBits, sizeof(dValue));
    pPlayer->SetReportedValue(dValue);
}

void HandleClientData(i32 nSlot, i32 /*nMessageId*/, const u8* pData, u32 nLength)
{
    CMessageReader reader(pData, nLength);
    u32 dwLength = 0;
    if (!reader.ReadU32(dwLength, "data length") || dwLength > reader.BytesLeft())
        return;
    u32 nRead = dwLength > CLIENT_DATA_MAX ? CLIENT_DATA_MAX : dwLength;
    u8 abyData[CLIENT_DATA_MAX + 1];
    if (!reader.ReadBytes(abyData, nRead, "data"))
        return;
    // This zero lies past nRead and is not counted in the length the plugins get.
    abyData[nRead] = 0;
    CPlayer* pPlayer = FindSlotPlayer(nSlot);
    if (!pPlayer)
        return;
    LogPrintf("Received %d bytes of client data from %s.", (int)nRead, pPlayer->GetName());
    if (g_pPluginManager)
        g_pPluginManager->NotifyClientData(pPlayer, abyData, nRead);
}
