/*
 * Keeps the stream table and passes each definition or removal on in a fixed order: the slot
 * changes first, then the clients get the message, then the host is told. The URL pointer alone
 * decides whether a slot is defined. SendStream reads the slot afresh to choose the full or the
 * empty message, so changes and joining players share one path.
 */
#include "world/RadioStreamPool.h"

#include "messages/MapTableMessages.h"
#include "util/StringUtil.h"
#include "world/Player.h"
#include "world/WorldHost.h"

#include <cstdlib>
#include <cstring>

static_assert(RADIO_STREAM_NAME_SIZE == RADIO_STREAM_NAME_MAX + 1, "the stored name is what 227 can carry");

CRadioStreamPool::CRadioStreamPool(IWorldHost* pHost) : m_pHost(pHost)
{
    // Zeroed slots have a null URL, which Exists reads as undefined and free accepts.
    memset(m_Streams, 0, sizeof(m_Streams));
}

CRadioStreamPool::~CRadioStreamPool()
{
    for (RadioStream& stream : m_Streams)
    {
        free(stream.szUrl);
        stream.szUrl = nullptr;
    }
}

void CRadioStreamPool::SetStream(i32 nStreamId, const char* szName, const char* szUrl, u8 bListed)
{
    if (!IsValidId(nStreamId) || !szName || !szUrl)
        return;
    // Copied before the old URL is freed, so szUrl may even be this slot's own string, as
    // GetStream hands it out.
    char* szCopy = strdup(szUrl);
    if (!szCopy)
        return;
    RadioStream& stream = Slot(nStreamId);
    free(stream.szUrl);
    stream.szUrl = szCopy;
    SafeStrCopy(stream.szName, szName, sizeof(stream.szName));
    stream.bListed = bListed;
    SendStream(nullptr, nStreamId);
    Notify(nStreamId, 0);
}

bool CRadioStreamPool::RemoveStream(i32 nStreamId)
{
    if (!Exists(nStreamId))
        return false;
    RadioStream& stream = Slot(nStreamId);
    free(stream.szUrl);
    // Must be null before SendStream, which would otherwise find the stream still defined and send
    // it with a freed URL.
    stream.szUrl = nullptr;
    SendStream(nullptr, nStreamId);
    Notify(nStreamId, 1);
    return true;
}

bool CRadioStreamPool::Exists(i32 nStreamId) const
{
    return IsValidId(nStreamId) && Slot(nStreamId).szUrl != nullptr;
}

const RadioStream* CRadioStreamPool::GetStream(i32 nStreamId) const
{
    return Exists(nStreamId) ? &Slot(nStreamId) : nullptr;
}

void CRadioStreamPool::SendStream(CPlayer* pPlayer, i32 nStreamId) const
{
    if (!IsValidId(nStreamId))
        return;
    const MessageRecipient to = pPlayer ? MessageRecipient::One(pPlayer->GetSlot()) : MessageRecipient::All();
    const RadioStream* pStream = GetStream(nStreamId);
    if (pStream)
        SendRadioStreamMessage((u8)nStreamId, pStream->szUrl, pStream->szName, pStream->bListed != 0, to);
    else
        SendRadioStreamMessage((u8)nStreamId, nullptr, nullptr, false, to);
}

void CRadioStreamPool::SendAllToPlayer(CPlayer* pPlayer) const
{
    if (!pPlayer)
        return;
    for (i32 nId = RADIO_STREAM_FIRST_ID; nId <= RADIO_STREAM_LAST_ID; ++nId)
    {
        if (Exists(nId))
            SendStream(pPlayer, nId);
    }
}

// The notice carries the stream id 11 to 30, the number every plugin function and 227 use.
void CRadioStreamPool::Notify(i32 nStreamId, u8 bDeleted) const
{
    if (m_pHost)
        m_pHost->NotifyEntityPoolChange(WORLD_POOL_RADIO_STREAM, nStreamId, bDeleted);
}
