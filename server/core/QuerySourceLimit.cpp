#include "QuerySourceLimit.h"

CQuerySourceLimit::CQuerySourceLimit(u32 dwKey) : m_Mutex(), m_dwKey(dwKey), m_dwUseCount(0), m_Buckets()
{
}

bool CQuerySourceLimit::Admit(u32 dwAddress, u32 dwNowMs)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_dwUseCount;
    Bucket& bucket = FindOrReplace(dwAddress, dwNowMs);
    Refill(bucket, dwNowMs);
    bucket.dwLastUse = m_dwUseCount;
    if (bucket.wTokens == 0)
        return false;
    --bucket.wTokens;
    return true;
}

// The source's bucket in its set; a new source takes a free way or the one used longest ago,
// which starts over full. A source that keeps sending stays among the most recent of its set:
// pushing it out, to hand it a fresh budget, takes four new sources in that set between two of
// its queries, and the keyed hashing hides which sources those are.
CQuerySourceLimit::Bucket& CQuerySourceLimit::FindOrReplace(u32 dwAddress, u32 dwNowMs)
{
    u32 nSet = ((dwAddress ^ m_dwKey) * 0x9E3779B1u) >> (32 - SET_BITS);
    Bucket* pSet = m_Buckets[nSet];
    Bucket* pOldest = &pSet[0];
    for (u32 i = 0; i < WAYS; ++i)
    {
        Bucket& bucket = pSet[i];
        if (bucket.bUsed && bucket.dwAddress == dwAddress)
            return bucket;
        // A free way wins; among used ones, the longest unused.
        if (pOldest->bUsed && (!bucket.bUsed || Age(bucket) > Age(*pOldest)))
            pOldest = &bucket;
    }
    pOldest->dwAddress = dwAddress;
    pOldest->dwRefillMs = dwNowMs;
    pOldest->wTokens = QUERY_SOURCE_BURST;
    pOldest->bUsed = 1;
    return *pOldest;
}

u32 CQuerySourceLimit::Age(const Bucket& bucket) const
{
    return m_dwUseCount - bucket.dwLastUse;
}

// Whole tokens for the time since the last refill; the remainder is kept for the next one.
void CQuerySourceLimit::Refill(Bucket& bucket, u32 dwNowMs)
{
    u32 nGain = (u32)(dwNowMs - bucket.dwRefillMs) / QUERY_SOURCE_REFILL_MS;
    if (nGain >= QUERY_SOURCE_BURST - bucket.wTokens)
    {
        bucket.wTokens = QUERY_SOURCE_BURST;
        bucket.dwRefillMs = dwNowMs;
        return;
    }
    bucket.wTokens = (u16)(bucket.wTokens + nGain);
    bucket.dwRefillMs += nGain * QUERY_SOURCE_REFILL_MS;
}
