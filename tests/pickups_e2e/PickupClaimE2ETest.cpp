// Claims sent by real clients: the effect, the notices, the new key and the hidden pickup, the respawn
// after its time, stale keys, a veto, and a plugin that deletes the pickup inside its own notices.
#include "PickupsE2E.h"

#include <chrono>

namespace pickups_e2e
{
namespace
{
const std::string kCreateMoney = std::string("create 337 1 500 ") + kAt + " 255 1";
const std::string kCreatePlain = std::string("create 300 1 0 ") + kAt + " 255 1";

ByteVec AlphaBytes(i32 nKey, u8 byAlpha)
{
    return KeyBytes(nKey) + ByteVec{byAlpha};
}
} // namespace

TEST_F(PickupsE2E, ARightClaimGivesTheEffectHidesItAndItRespawnsAfterItsTime)
{
    Step(kCreateMoney, "[pickups] create 0 0", {{kStreamIn, StreamInBytes(2048, 337, 500, kAtX, kAtY, kAtZ, 255)}});
    Step("timer 0 1500", "[pickups] timer 0 1500", {});
    ExpectEvents({"pool 0 0"});

    const auto start = std::chrono::steady_clock::now();
    Claim(m_A, 2048,
          {{kSetMoney, U32Bytes(500)}, {kRefresh, KeyBytes(4096)}, {kAlpha, AlphaBytes(4096, 0)}},
          {{kRefresh, KeyBytes(4096)}, {kAlpha, AlphaBytes(4096, 0)}});
    ExpectEvents({"attempt 0 0", "picked 0 0"});
    Step("money 0", "[pickups] money 500", {});

    // Shown again for both, once, and no plugin hears of it.
    ExpectNext("the respawn", {{kAlpha, AlphaBytes(4096, 255)}}, {{kAlpha, AlphaBytes(4096, 255)}});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500)) << "not before its time";
    ExpectNext("after the respawn", {}, {});
    ExpectEvents({});

    // Its new key claims it again, and the wait starts again.
    Claim(m_B, 4096, {{kRefresh, KeyBytes(6144)}, {kAlpha, AlphaBytes(6144, 0)}},
          {{kSetMoney, U32Bytes(500)}, {kRefresh, KeyBytes(6144)}, {kAlpha, AlphaBytes(6144, 0)}});
    ExpectEvents({"attempt 0 1", "picked 0 1"});
}

TEST_F(PickupsE2E, AStaleKeyOrAKeyOfNoSlotIsIgnoredWithoutAWord)
{
    Step(kCreatePlain, "[pickups] create 0 0", {{kStreamIn, StreamInBytes(2048, 300, 0, kAtX, kAtY, kAtZ, 255)}});
    Step("refresh 0", "[pickups] refresh 0", {{kRefresh, KeyBytes(4096)}});
    ExpectEvents({"pool 0 0"});
    // The key before the refresh; slot 1 without a pickup; slots 2000 to 2047 past the pool.
    for (i32 nKey : {2048, 0, 4096 + 1, (1 << 11) | 2000, (1 << 11) | 2047, -1})
        Claim(m_A, nKey, {}, {});
    ExpectEvents({});

    // A new pickup in the slot has the slot's next serial: the earlier keys name nothing.
    Step("delete 0", "[pickups] delete 0", {{kStreamOut, KeyBytes(4096)}});
    Step(kCreatePlain, "[pickups] create 0 0", {{kStreamIn, StreamInBytes(6144, 300, 0, kAtX, kAtY, kAtZ, 255)}});
    Claim(m_A, 2048, {}, {});
    Claim(m_A, 4096, {}, {});
    ExpectEvents({"pool 0 1", "pool 0 0"});
    // Without a timer a pick changes nothing the clients see, and the key stays.
    Claim(m_A, 6144, {}, {});
    Claim(m_B, 6144, {}, {});
    ExpectEvents({"attempt 0 0", "picked 0 0", "attempt 0 1", "picked 0 1"});
}

TEST_F(PickupsE2E, AVetoedClaimGivesNothingAndKeepsTheKey)
{
    Step(kCreateMoney, "[pickups] create 0 0", {{kStreamIn, StreamInBytes(2048, 337, 500, kAtX, kAtY, kAtZ, 255)}});
    Step("timer 0 1000", "[pickups] timer 0 1000", {});
    Step("veto 1", "[pickups] veto 1", {});
    Claim(m_A, 2048, {}, {});
    ExpectEvents({"pool 0 0", "attempt 0 0"});
    Step("money 0", "[pickups] money 0", {});

    Step("veto 0", "[pickups] veto 0", {});
    Claim(m_A, 2048,
          {{kSetMoney, U32Bytes(500)}, {kRefresh, KeyBytes(4096)}, {kAlpha, AlphaBytes(4096, 0)}},
          {{kRefresh, KeyBytes(4096)}, {kAlpha, AlphaBytes(4096, 0)}});
    ExpectEvents({"attempt 0 0", "picked 0 0"});
}

// The pickup goes when the claim lets it go: the pick still counts, but it is never hidden or
// respawned, and the server stays up.
TEST_F(PickupsE2E, APluginDeletingThePickupInsideItsNoticesEndsItCleanly)
{
    struct Case
    {
        const char* szTrap;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"trap 1", {"pool 0 0", "attempt 0 0", "trapped 1 0", "picked 0 0", "pool 0 1"}},
        {"trap 2", {"pool 0 0", "attempt 0 0", "picked 0 0", "trapped 2 0", "pool 0 1"}},
    };
    i32 nMoney = 0;
    i32 nKey = 2048;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szTrap);
        Step(kCreateMoney, "[pickups] create 0 0", {{kStreamIn, StreamInBytes(nKey, 337, 500, kAtX, kAtY, kAtZ, 255)}});
        Step("timer 0 1000", "[pickups] timer 0 1000", {});
        Step(c.szTrap, std::string("[pickups] ") + c.szTrap, {});
        nMoney += 500;
        Claim(m_A, nKey, {{kSetMoney, U32Bytes((u32)nMoney)}, {kStreamOut, KeyBytes(nKey)}},
              {{kStreamOut, KeyBytes(nKey)}});
        ExpectEvents(c.events);
        Step("info 0", std::string("[pickups] info ") + kMissingInfo, {});
        nKey += 2048;
    }
    Step("money 0", "[pickups] money 1000", {});
}
} // namespace pickups_e2e
