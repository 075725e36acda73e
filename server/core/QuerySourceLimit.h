// CQuerySourceLimit: how many query answers each source address may get. A query's answer is far
// larger than the query, so a flood with a forged source would turn the server into an amplifier
// aimed at that address. Each source has a small token bucket, generous enough for any browser
// (a handful of queries per server and refresh); the buckets live in a fixed table, so memory
// stays the same however many addresses send.
#pragma once

#include "platform/Types.h"

#include <mutex>

/// Answers a source may get at once.
constexpr u32 QUERY_SOURCE_BURST = 32;
/// Then one more every this many milliseconds: 8 per second.
constexpr u32 QUERY_SOURCE_REFILL_MS = 125;

class CQuerySourceLimit
{
public:
    /// dwKey varies the table's hashing, so forged sources cannot be picked to collide.
    explicit CQuerySourceLimit(u32 dwKey);

    /// Any thread: true when the source (IPv4, network byte order) may be answered at dwNowMs (a
    /// millisecond clock that may wrap); the answer is taken from its budget.
    bool Admit(u32 dwAddress, u32 dwNowMs);

private:
    static constexpr u32 SET_BITS = 7;
    static constexpr u32 SET_COUNT = 1u << SET_BITS; // 128 sets of 4: 512 sources at once
    static constexpr u32 WAYS = 4;

    struct Bucket
    {
        u32 dwAddress;
        u32 dwRefillMs; // the time up to which tokens were added
        u32 dwLastUse;  // the table's query count at its last query
        u16 wTokens;
        u8 bUsed;
    };

    Bucket& FindOrReplace(u32 dwAddress, u32 dwNowMs);
    /// Queries to the table since the bucket's last one.
    u32 Age(const Bucket& bucket) const;
    static void Refill(Bucket& bucket, u32 dwNowMs);

    std::mutex m_Mutex;
    u32 m_dwKey;
    u32 m_dwUseCount; // counts every query, so recency never ties as clock times do
    Bucket m_Buckets[SET_COUNT][WAYS]; // under the mutex
};
