// Stand-ins for the vehicles, pickups, objects and checkpoints the streamer shows: each files itself in
// the streamer's grid of its kind and records every stream-in and stream-out it is asked to send.
#pragma once

#include "math/SpatialGrid.h"
#include "world/Player.h"
#include "world/StreamedEntities.h"
#include "world/Streamer.h"

#include <functional>
#include <vector>

/// One stream call: the viewer's slot and whether it was a stream-in.
struct StreamCall
{
    i32 nViewer;
    bool bIn;
    bool operator==(const StreamCall& other) const { return nViewer == other.nViewer && bIn == other.bIn; }
};

template <class TBase>
class CFakeStreamed : public TBase
{
public:
    CFakeStreamed(i32 nId, const CVector& vecPosition, i32 nWorld = 1) : m_nId(nId), m_vecPosition(vecPosition), m_nWorld(nWorld) {}
    ~CFakeStreamed() override
    {
        if (m_pGrid)
            m_pGrid->Remove(&m_GridLink);
    }

    /// Files the entity in the grid at its position (the pool would at creation).
    void File(CSpatialGrid* pGrid)
    {
        m_pGrid = pGrid;
        m_pGrid->Insert(static_cast<TBase*>(this), &m_GridLink, m_vecPosition.x, m_vecPosition.y);
    }
    void MoveTo(const CVector& vecPosition)
    {
        m_vecPosition = vecPosition;
        if (m_pGrid)
            m_pGrid->Move(static_cast<TBase*>(this), &m_GridLink, vecPosition.x, vecPosition.y);
    }

    i32 GetStreamId() const override { return m_nId; }
    CVector GetStreamPosition() override { return m_vecPosition; }
    i32 GetStreamWorld() const override { return m_nWorld; }
    void SendStreamIn(CPlayer* pViewer) override { Note(pViewer, true); }
    void SendStreamOut(CPlayer* pViewer) override { Note(pViewer, false); }

    /// How many stream-outs (or stream-ins) the viewer got.
    int Count(i32 nViewer, bool bIn) const
    {
        int n = 0;
        for (const StreamCall& call : m_Calls)
            n += call.nViewer == nViewer && call.bIn == bIn;
        return n;
    }

    i32 m_nId;
    CVector m_vecPosition;
    i32 m_nWorld;
    std::vector<StreamCall> m_Calls;
    /// Run after each recorded call (a plugin reacting to the message).
    std::function<void(const StreamCall&)> m_fnAfterCall;

private:
    void Note(CPlayer* pViewer, bool bIn)
    {
        StreamCall call{pViewer->GetSlot(), bIn};
        m_Calls.push_back(call);
        if (m_fnAfterCall)
            m_fnAfterCall(call);
    }

    CSpatialGrid* m_pGrid = nullptr;
    CListLink m_GridLink;
};

typedef CFakeStreamed<IStreamedEntity> CFakePickup;

class CFakeObject : public CFakeStreamed<IStreamedObject>
{
public:
    using CFakeStreamed::CFakeStreamed;
    CQuaternion GetStreamRotation() override { return CQuaternion(); }
};

class CFakeCheckpoint : public CFakeStreamed<IStreamedCheckpoint>
{
public:
    using CFakeStreamed::CFakeStreamed;
    i32 GetOwnerSlot() const override { return m_nOwner; }
    i32 m_nOwner = -1;
};

class CFakeVehicle : public CFakeStreamed<IStreamedVehicle>
{
public:
    using CFakeStreamed::CFakeStreamed;
    CQuaternion GetStreamRotation() const override { return CQuaternion(); }
    u8 GetDriverSlot() const override { return m_byDriver; }
    u8 GetPassengerSlot(u32 nSeat) const override { return nSeat < 8 ? m_bySeats[nSeat] : STREAMED_NO_SLOT; }
    u8 GetSyncSource() const override { return m_bySource; }
    u32 GetSyncType() const override { return m_bySyncType; }
    void ElectSyncSource() override
    {
        ++m_nElections;
        if (m_fnOnElect)
            m_fnOnElect();
    }
    void ClearSyncSource() override { m_bySource = STREAMED_NO_SLOT; }
    bool ConsiderUnoccupiedSyncSource(i32 nSlot, f32 fDistance) override
    {
        m_Offers.push_back({(u8)nSlot, fDistance});
        return false;
    }

    u8 m_byDriver = STREAMED_NO_SLOT;
    u8 m_bySeats[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    u8 m_bySource = STREAMED_NO_SLOT;
    u8 m_bySyncType = 0;
    int m_nElections = 0;
    std::function<void()> m_fnOnElect;
    std::vector<std::pair<u8, f32>> m_Offers;
};

/// A pool of one kind: ids to entities, walked newest first.
template <class TEntity>
class CFakeSource : public IStreamedSource<TEntity>
{
public:
    TEntity* GetStreamed(i32 nId) const override
    {
        return nId >= 0 && nId < (i32)m_Slots.size() ? m_Slots[(size_t)nId] : nullptr;
    }
    void ForEachStreamed(void (*pfnVisit)(TEntity* pEntity, void* pContext), void* pContext) override
    {
        std::vector<i32> order = m_Order;
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (TEntity* pEntity = GetStreamed(*it))
                pfnVisit(pEntity, pContext);
    }
    /// Ids 0 to 2999, like the pools of the kinds.
    void Add(TEntity* pEntity)
    {
        m_Slots[(size_t)pEntity->GetStreamId()] = pEntity;
        m_Order.push_back(pEntity->GetStreamId());
    }
    void Forget(i32 nId)
    {
        if (nId >= 0 && nId < (i32)m_Slots.size())
            m_Slots[(size_t)nId] = nullptr;
    }
    void Clear()
    {
        m_Slots.assign(m_Slots.size(), nullptr);
        m_Order.clear();
    }

private:
    std::vector<TEntity*> m_Slots = std::vector<TEntity*>(3000, nullptr);
    std::vector<i32> m_Order;
};
