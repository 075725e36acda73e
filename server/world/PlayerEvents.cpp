// The player's small events: the relays of its client's events to the players that stream it, and the
// scoreboard it asks for.
#include "messages/PlayerEventMessages.h"
#include "world/Player.h"
#include "world/PlayerPool.h"
#include "world/Streamer.h"
#include "world/WorldHost.h"

namespace
{
/// One event's bytes, written to each receiver in turn.
struct RelayedEvent
{
    ServerMsg eId;
    // Only event 169 carries this value; the other two relays leave it at 0.
    u32 dwValue;
    // Filled from the front. The two-byte events leave the third byte 0, and their senders never
    // read it.
    u8 abyBytes[3];
};

// Matches the streamer's callback signature. The context is the RelayedEvent of the running relay,
// and its id picks the sender: 168 and 169 are tested by name, and any other id goes out as the
// three-byte event.
void SendEventToReceiver(CPlayer* pReceiver, CPlayer* pSubject, void* pContext)
{
    // The subject is skipped because the event came from its own client.
    if (!pReceiver || pReceiver == pSubject)
        return;
    const RelayedEvent& event = *static_cast<const RelayedEvent*>(pContext);
    const u8* b = event.abyBytes;
    if (event.eId == ServerMsg::ID_PLAYER_EVENT_168)
        pSubject->SendEvent168(pReceiver, b[0], b[1]);
    else if (event.eId == ServerMsg::ID_PLAYER_EVENT_169)
        pSubject->SendEvent169(pReceiver, event.dwValue, b[0], b[1]);
    else
        pSubject->SendEvent164(pReceiver, b[0], b[1], b[2]);
}
} // namespace

// Without a streamer the event is dropped. The event is a temporary of the calling method, so the
// pointer handed on is valid only during this call. The const_cast just fits the void pointer
// context; the callback reads the event as const again.
static void RelayEvent(CPlayer* pSubject, const RelayedEvent& event)
{
    if (CStreamer* pStreamer = pSubject->GetStreamer())
        pStreamer->ForEachPlayerStreamingPlayer(pSubject, SendEventToReceiver, const_cast<RelayedEvent*>(&event));
}

void CPlayer::RelayEvent168(u8 byFirst, u8 bySecond)
{
    if (IsMarkedForDelete())
        return;
    RelayEvent(this, RelayedEvent{ServerMsg::ID_PLAYER_EVENT_168, 0, {byFirst, bySecond, 0}});
}

void CPlayer::RelayEvent169(u32 dwValue, u8 byFirst, u8 bySecond)
{
    if (IsMarkedForDelete())
        return;
    RelayEvent(this, RelayedEvent{ServerMsg::ID_PLAYER_EVENT_169, dwValue, {byFirst, bySecond, 0}});
}

// Relayed even while this player is marked.
void CPlayer::RelayEvent164(u8 byFirst, u8 bySecond, u8 byThird)
{
    RelayEvent(this, RelayedEvent{ServerMsg::ID_PLAYER_EVENT_172, 0, {byFirst, bySecond, byThird}});
}

// The receiver is dereferenced without a test here and in the two senders below;
// SendEventToReceiver has already turned null away.
void CPlayer::SendEvent168(CPlayer* pReceiver, u8 byFirst, u8 bySecond) const
{
    SendPlayerEvent168Message(m_dwKey, byFirst, bySecond, MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SendEvent169(CPlayer* pReceiver, u32 dwValue, u8 byFirst, u8 bySecond) const
{
    SendPlayerEvent169Message(m_dwKey, dwValue, byFirst, bySecond, MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SendEvent164(CPlayer* pReceiver, u8 byFirst, u8 bySecond, u8 byThird) const
{
    SendPlayerEvent172Message(m_dwKey, byFirst, bySecond, byThird, MessageRecipient::One(pReceiver->GetSlot()));
}

void CPlayer::SendScoreboard()
{
    if (!m_pPool)
        return;
    IWorldHost* pHost = GetHost();
    // One entry for each slot, so the loop below cannot run past the end.
    ScoreboardEntry aEntries[PLAYER_POOL_SLOTS];
    u32 nEntries = 0;
    for (i32 nSlot = 0; nSlot < PLAYER_POOL_SLOTS; ++nSlot)
    {
        CPlayer* pPlayer = m_pPool->Get((u32)nSlot);
        if (!pPlayer)
            continue;
        // Entries are packed while bySlot keeps the real slot: players in slots 0, 4 and 7 fill
        // entries 0, 1 and 2.
        ScoreboardEntry& entry = aEntries[nEntries++];
        entry.bySlot = (u8)nSlot;
        entry.nScore = pPlayer->GetScore();
        // With no host the ping is sent as 0xFFFFFFFF and the address as 0, so the player is still
        // listed.
        entry.dwPing = pHost ? (u32)pHost->GetPlayerPing(nSlot) : (u32)-1;
        entry.dwAddress = pHost ? pHost->GetPlayerAddress(nSlot) : 0;
    }
    SendScoreboardMessage((u8)m_pPool->GetCount(), IsAdmin(), aEntries, nEntries, MessageRecipient::One(m_bySlot));
}
