// The pickups one bot has streamed in, as its client would keep them: by slot (the key's low bits),
// with the key the server gave last, the place and whether it is shown. Belongs to the bot's thread.
#pragma once

#include "RelayBotsWire.h"

#include "platform/Types.h"

#include <vector>

class CSoakPickups
{
public:
    // As a client sees them: a key's low 11 bits stay the same through its refreshes.
    static constexpr u32 SLOTS = 2000;
    static constexpr u32 SLOT_MASK = 0x7FF;
    // 216: key (4), model (2), quantity (4), the position block (12), alpha (1).
    static constexpr u32 STREAM_IN_POSITION = 10;
    static constexpr u32 STREAM_IN_ALPHA = 22;
    static constexpr u32 STREAM_IN_BYTES = 23;

    CSoakPickups() : m_Pickups(SLOTS) {}

    /// Forgets everything: a new connection starts without pickups.
    void Clear()
    {
        for (SPickup& pickup : m_Pickups)
            pickup.bPresent = false;
    }

    /// 216: key, model, quantity, the position block, alpha. False when it does not parse.
    bool StreamIn(const u8* pData, u32 nLength)
    {
        if (nLength < STREAM_IN_BYTES)
            return false;
        SPickup* pPickup = Slot(ReadI32(pData));
        if (!pPickup)
            return false;
        f32 afPosition[3];
        Reverse(reinterpret_cast<u8*>(afPosition), pData + STREAM_IN_POSITION, sizeof(afPosition));
        pPickup->bPresent = true;
        pPickup->nKey = ReadI32(pData);
        pPickup->fX = afPosition[0];
        pPickup->fY = afPosition[1];
        pPickup->byAlpha = pData[STREAM_IN_ALPHA];
        return true;
    }

    /// 217: key.
    void StreamOut(const u8* pData, u32 nLength)
    {
        if (SPickup* pPickup = nLength >= 4 ? Slot(ReadI32(pData)) : nullptr)
            pPickup->bPresent = false;
    }

    /// 218: key, alpha. A claim is made only for a shown pickup.
    void Alpha(const u8* pData, u32 nLength)
    {
        SPickup* pPickup = nLength >= 5 ? Slot(ReadI32(pData)) : nullptr;
        if (pPickup && pPickup->bPresent && pPickup->nKey == ReadI32(pData))
            pPickup->byAlpha = pData[4];
    }

    /// 220: the new key, found by its slot.
    void Refresh(const u8* pData, u32 nLength)
    {
        SPickup* pPickup = nLength >= 4 ? Slot(ReadI32(pData)) : nullptr;
        if (pPickup && pPickup->bPresent)
            pPickup->nKey = ReadI32(pData);
    }

    /// The key of the nearest shown pickup within fReach of (x, y), or -1.
    i32 Nearest(f32 fX, f32 fY, f32 fReach) const
    {
        i32 nBest = -1;
        f32 fBest = fReach * fReach;
        for (const SPickup& pickup : m_Pickups)
        {
            if (!pickup.bPresent || pickup.byAlpha == 0)
                continue;
            const f32 fDistance = (pickup.fX - fX) * (pickup.fX - fX) + (pickup.fY - fY) * (pickup.fY - fY);
            if (fDistance <= fBest)
            {
                fBest = fDistance;
                nBest = pickup.nKey;
            }
        }
        return nBest;
    }

private:
    struct SPickup
    {
        bool bPresent = false;
        i32 nKey = 0;
        f32 fX = 0.0f;
        f32 fY = 0.0f;
        u8 byAlpha = 0;
    };

    static i32 ReadI32(const u8* p) { return (i32)ReadU32(p); }

    SPickup* Slot(i32 nKey)
    {
        const u32 nSlot = (u32)nKey & SLOT_MASK;
        return nSlot < SLOTS ? &m_Pickups[nSlot] : nullptr;
    }

    std::vector<SPickup> m_Pickups;
};
