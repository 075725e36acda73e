/*
 * Maintains the streamer's set of hidden map objects and tells clients about it. Single additions
 * and removals are broadcast only when the set really changes, while the whole set goes out in
 * batches, to one player or, when cleared, to everyone.
 */
#include "world/HiddenMapObjects.h"

#include "messages/MapTableMessages.h"
#include "world/Player.h"
#include "world/Streamer.h"

void SendHiddenMapObjectBatches(const HiddenMapObjectSet& keys, u8 byAction, const MessageRecipient& to)
{
    u64 qwBatch[HIDDEN_MAP_OBJECTS_PER_MESSAGE];
    u32 nCount = 0;
    for (u64 qwKey : keys)
    {
        qwBatch[nCount++] = qwKey;
        if (nCount == HIDDEN_MAP_OBJECTS_PER_MESSAGE)
        {
            // The full buffer is sent inside the loop, so 23 keys go as 10, 10 and 3, and 20 keys
            // leave nothing for the final send.
            SendHiddenMapObjectsMessage(byAction, qwBatch, nCount, to);
            nCount = 0;
        }
    }
    if (nCount > 0)
        SendHiddenMapObjectsMessage(byAction, qwBatch, nCount, to);
}

void CStreamer::AddHiddenMapObject(u16 wFirst, u16 wSecond, u16 wThird, u16 wFourth)
{
    const u64 qwKey = MakeHiddenMapObjectKey(wFirst, wSecond, wThird, wFourth);
    if (m_HiddenMapObjects.insert(qwKey).second)
        SendHiddenMapObjectsMessage(HIDDEN_MAP_OBJECT_HIDE, &qwKey, 1, MessageRecipient::All());
}

void CStreamer::RemoveHiddenMapObject(u16 wFirst, u16 wSecond, u16 wThird, u16 wFourth)
{
    const u64 qwKey = MakeHiddenMapObjectKey(wFirst, wSecond, wThird, wFourth);
    if (m_HiddenMapObjects.erase(qwKey) != 0)
        SendHiddenMapObjectsMessage(HIDDEN_MAP_OBJECT_SHOW, &qwKey, 1, MessageRecipient::All());
}

void CStreamer::ClearHiddenMapObjects()
{
    // The batches read the keys from the set, so they must go out before it is emptied.
    SendHiddenMapObjectBatches(m_HiddenMapObjects, HIDDEN_MAP_OBJECT_SHOW, MessageRecipient::All());
    m_HiddenMapObjects.clear();
}

void CStreamer::SendHiddenMapObjects(CPlayer* pPlayer) const
{
    if (pPlayer)
        SendHiddenMapObjectBatches(m_HiddenMapObjects, HIDDEN_MAP_OBJECT_HIDE, MessageRecipient::One(pPlayer->GetSlot()));
}
