// What real clients over loopback receive of pickups: the five pickup messages byte for byte, who
// receives them, the timed pick and its respawn, and the effect of every automatic model on the
// player who picks it.
#include "PickupFixture.h"

#include "../sync/LoopbackWorldFixture.h"

#include <climits>
#include <functional>

namespace
{
constexpr i32 STREAM_IN = 216;
constexpr i32 STREAM_OUT = 217;
constexpr i32 ALPHA = 218;
constexpr i32 POSITION = 219;
constexpr i32 REFRESH = 220;
constexpr i32 SET_HEALTH = 180;
constexpr i32 SET_ARMOUR = 181;
constexpr i32 SET_MONEY = 184;
constexpr i32 SET_WEAPON = 192;
constexpr u32 START = 100000;

// Slot i of the world and client i belong together. VIEWER and NEAR stand close enough to hold a
// pickup placed at the viewer; FAR does not and serves as the check that nothing leaks to others.
class PickupMessages : public LoopbackWorldFixture<PickupFixture>
{
protected:
    static constexpr int NEAR = 1;

    void SetUp() override
    {
        PickupFixture::SetUp();
        // A fatal failure inside StartClients returns from that function only; this macro carries
        // it on, so the players are not added without clients.
        ASSERT_NO_FATAL_FAILURE(StartClients());
        for (int i = 0; i < PLAYERS; ++i)
        {
            m_pPlayers[i] = AddPlayer((u32)i, PlayerPosition(i));
            ASSERT_NE(m_pPlayers[i], nullptr);
        }
        // Discards what the joins sent, so a test's first Collect starts with its own messages.
        Collect(); // the joins
    }
    /// A pickup where the viewer stands, streamed in for the viewer and its neighbour.
    CPickup* AddNearPickup(i32 nModel, i32 nQuantity, u8 byAutomatic = 1)
    {
        return AddPickup(PlayerPosition(VIEWER), nModel, nQuantity, byAutomatic);
    }
    /// The same message to the viewer and its neighbour, nothing to the far player.
    void ExpectToHolders(const std::vector<ReceivedList>& received, const std::vector<i32>& ids,
                         const std::vector<std::vector<u8>>& payloads)
    {
        for (int i : {VIEWER, NEAR})
        {
            // The ids are compared first, and a mismatch leaves this helper before received[i][n]
            // could run past the end. payloads may be shorter than ids: with an empty list just
            // the ids and their order are checked.
            ASSERT_EQ(Ids(received[i]), ids) << "client " << i;
            for (size_t n = 0; n < payloads.size(); ++n)
                EXPECT_EQ(received[i][n].payload, payloads[n]) << "client " << i << " message " << n;
        }
        EXPECT_TRUE(received[FAR].empty()) << "the far player holds no pickup";
    }
};
} // namespace

TEST_F(PickupMessages, StreamInCarriesKeyModelQuantityPositionBlockAndAlpha)
{
    ASSERT_EQ(Pickups().Create(366, 1, 30, 1.0f, 2.0f, 3.0f, 255, 1), 0);
    // Only the low 16 bits of the model go out.
    ASSERT_EQ(Pickups().Create(0x11170, 0, -2, 12.0f, 10.0f, 3.0f, 44, 0), 1);
    // Stream-in layout, high byte first: key (4), model (2), quantity (4), position as z, y, x
    // (12), alpha (1), 23 bytes in all. Key 0x801 is counter 1 shifted left by 11 plus id 1; model
    // 0x11170 goes out as 0x1170 and quantity -2 as 0xFFFFFFFE.
    ExpectToHolders(Collect(), {STREAM_IN, STREAM_IN},
                    {Bytes({0x00, 0x00, 0x08, 0x00, 0x01, 0x6E, 0x00, 0x00, 0x00, 0x1E, 0x40, 0x40, 0x00, 0x00, 0x40,
                            0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0xFF}),
                     Bytes({0x00, 0x00, 0x08, 0x01, 0x11, 0x70, 0xFF, 0xFF, 0xFF, 0xFE, 0x40, 0x40, 0x00, 0x00, 0x41,
                            0x20, 0x00, 0x00, 0x41, 0x40, 0x00, 0x00, 0x2C})});
}

TEST_F(PickupMessages, TheSettersReachEveryHolderAndOnlyThem)
{
    CPickup* pPickup = AddNearPickup(300, 1);
    ASSERT_NE(pPickup, nullptr);
    Collect();

    pPickup->SetAlpha(255); // unchanged, still sent
    pPickup->SetAlpha(7);
    ExpectToHolders(Collect(), {ALPHA, ALPHA},
                    {Bytes({0x00, 0x00, 0x08, 0x00, 0xFF}), Bytes({0x00, 0x00, 0x08, 0x00, 0x07})});

    pPickup->SetPosition(11.0f, 12.0f, 13.0f);
    // This message carries x, y, z: 0x41300000 is 11, 0x41400000 is 12, 0x41500000 is 13. The
    // stream-in message has them the other way round.
    ExpectToHolders(Collect(), {POSITION},
                    {Bytes({0x00, 0x00, 0x08, 0x00, 0x41, 0x30, 0x00, 0x00, 0x41, 0x40, 0x00, 0x00, 0x41, 0x50,
                            0x00, 0x00})});

    pPickup->Refresh();
    // Refresh raises the key's counter from 1 to 2, so 0x0800 becomes 0x1000. The message is the
    // new key alone.
    ExpectToHolders(Collect(), {REFRESH}, {Bytes({0x00, 0x00, 0x10, 0x00})});

    // The automatic flag and the timer stay on the server, and setting the world it is already in
    // restreams nothing.
    pPickup->SetAutomatic(0);
    pPickup->SetAutoTimer(10);
    pPickup->SetWorld(1); // unchanged
    ExpectToHolders(Collect(), {}, {});
}

TEST_F(PickupMessages, MovingOrChangingWorldStreamsItOutAndIn)
{
    CPickup* pPickup = AddNearPickup(300, 1);
    ASSERT_NE(pPickup, nullptr);
    Collect();
    const std::vector<u8> key = Bytes({0x00, 0x00, 0x08, 0x00});

    pPickup->SetWorld(2);
    ExpectToHolders(Collect(), {STREAM_OUT}, {key});
    EXPECT_FALSE(Streamer().IsPickupStreamedIn(Player(VIEWER), 0));
    pPickup->SetWorld(0); // shown in every world
    ExpectToHolders(Collect(), {STREAM_IN}, {});

    // Out of everybody's reach: streamed out, and nobody is left to hear the position.
    pPickup->SetPosition(800.0f, 800.0f, 3.0f);
    ExpectToHolders(Collect(), {STREAM_OUT}, {key});

    ASSERT_TRUE(Pickups().Delete(0));
    ExpectToHolders(Collect(), {}, {});
}

TEST_F(PickupMessages, DeletionStreamsItOutForEveryHolder)
{
    ASSERT_NE(AddNearPickup(300, 1), nullptr);
    Collect();
    ASSERT_TRUE(Pickups().Delete(0));
    ExpectToHolders(Collect(), {STREAM_OUT}, {Bytes({0x00, 0x00, 0x08, 0x00})});
}

TEST_F(PickupMessages, ATimedPickSendsTheNewKeyAndHidesItThenShowsItOnceWhenDue)
{
    CPickup* pPickup = AddNearPickup(300, 1);
    ASSERT_NE(pPickup, nullptr);
    pPickup->SetAlpha(90);
    pPickup->SetAutoTimer(5000);
    Collect();

    m_Host.m_dwTick = START;
    ASSERT_TRUE(pPickup->PickUp(Player(VIEWER)));
    // The order matters: the refresh comes first, so the alpha message already names the pickup by
    // its new key 0x1000.
    ExpectToHolders(Collect(), {REFRESH, ALPHA},
                    {Bytes({0x00, 0x00, 0x10, 0x00}), Bytes({0x00, 0x00, 0x10, 0x00, 0x00})});

    FrameAt(START + 5000);
    ExpectToHolders(Collect(), {}, {});
    FrameAt(START + 5001);
    ExpectToHolders(Collect(), {ALPHA}, {Bytes({0x00, 0x00, 0x10, 0x00, 0xFF})});
    // The due tick was cleared when the pickup was shown, so later frames send nothing more.
    FrameAt(START + 9000);
    ExpectToHolders(Collect(), {}, {});
}

TEST_F(PickupMessages, SendStreamInOfAMarkedPickupSendsNothing)
{
    // Placed out of the viewer's reach, so the viewer does not hold it and its deletion sends no
    // stream-out there; the empty inbox then speaks for SendStreamIn alone.
    CPickup* pPickup = AddPickup(CVector(900.0f, 900.0f, 3.0f), 300, 1);
    ASSERT_NE(pPickup, nullptr);
    Collect();
    {
        CEntityLock lock(pPickup);
        Pickups().Delete(0);
        pPickup->SendStreamIn(Player(VIEWER));
    }
    EXPECT_TRUE(Collect()[VIEWER].empty());
}

namespace
{
/// One pick of an automatic pickup: the player's state before, the message the picker receives
/// (its id and its bytes after the set counter, if any) and the state after.
struct EffectCase
{
    i32 nModel;
    i32 nQuantity;
    u8 byAutomatic;
    u8 byHealth;
    u8 byArmour;
    i32 nMoney;
    std::function<void(CPlayer*)> fnPrepare; // null: nothing held
    std::vector<i32> ids;
    // Compared after the 4-byte counter, or from the first byte for money, which has none.
    std::vector<u8> tail;
    u8 byHealthAfter;
    u8 byArmourAfter;
    i32 nMoneyAfter;
};

/// 192's bytes after its counter: the weapon, the ammunition and the flag, which pickups set.
std::vector<u8> Weapon(u8 byWeapon, u16 wAmmo)
{
    // High byte of the ammunition first: 40 gives 0x00, 0x28.
    return {byWeapon, (u8)(wAmmo >> 8), (u8)wAmmo, 1};
}

void Hold(CPlayer* pPlayer, i32 nWeapon, i32 nAmmo)
{
    pPlayer->SetWeapon(nWeapon, nAmmo, false);
}
} // namespace

TEST_F(PickupMessages, EachAutomaticModelGivesItsEffectToThePicker)
{
    const std::vector<i32> none;
    const std::vector<i32> weapon = {SET_WEAPON};
    // Health and armour add the quantity and stop at 100: 80 + 30 gives 100, 60 + 30 gives 90.
    // Health already at 150, or a quantity of -10, changes nothing, and INT_MAX must not overflow
    // the sum. Money has no such cap: -500 takes 500 away, and INT_MAX + 1 wraps to INT_MIN.
    // Weapons 1 and 11 get ammunition 1 for a quantity of 99; the other weapons here get the
    // quantity, added to what is held, as in 10 + 40 = 50.
    const EffectCase cases[] = {
        {366, 30, 1, 80, 0, 0, nullptr, {SET_HEALTH}, {100}, 100, 0, 0},
        {366, 30, 1, 60, 0, 0, nullptr, {SET_HEALTH}, {90}, 90, 0, 0},
        {366, 30, 1, 100, 0, 0, nullptr, none, {}, 100, 0, 0},
        {366, 30, 1, 150, 0, 0, nullptr, none, {}, 150, 0, 0},
        {366, -10, 1, 60, 0, 0, nullptr, none, {}, 60, 0, 0},
        {366, INT_MAX, 1, 1, 0, 0, nullptr, {SET_HEALTH}, {100}, 100, 0, 0},
        {366, 30, 0, 60, 0, 0, nullptr, none, {}, 60, 0, 0}, // not automatic
        {368, 30, 1, 100, 80, 0, nullptr, {SET_ARMOUR}, {100}, 100, 100, 0},
        {368, 5, 1, 100, 0, 0, nullptr, {SET_ARMOUR}, {5}, 100, 5, 0},
        {368, 30, 1, 100, 100, 0, nullptr, none, {}, 100, 100, 0},
        {337, -500, 1, 100, 0, 1000, nullptr, {SET_MONEY}, {0x00, 0x00, 0x01, 0xF4}, 100, 0, 500},
        {337, 1, 1, 100, 0, INT_MAX, nullptr, {SET_MONEY}, {0x80, 0x00, 0x00, 0x00}, 100, 0, INT_MIN},
        {337, 500, 0, 100, 0, 7, nullptr, none, {}, 100, 0, 7},
        {259, 99, 1, 100, 0, 0, nullptr, weapon, Weapon(1, 1), 100, 0, 0},
        {269, 99, 1, 100, 0, 0, nullptr, weapon, Weapon(11, 1), 100, 0, 0},
        {270, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(12, 40), 100, 0, 0},
        {271, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(14, 40), 100, 0, 0},
        {275, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(18, 40), 100, 0, 0},
        {276, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(27, 40), 100, 0, 0},
        {276, 40, 1, 100, 0, 0, [](CPlayer* p) { Hold(p, 27, 10); }, weapon, Weapon(27, 50), 100, 0, 0},
        {277, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(19, 40), 100, 0, 0},
        {279, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(21, 40), 100, 0, 0},
        {280, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(26, 40), 100, 0, 0},
        {281, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(22, 40), 100, 0, 0},
        {284, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(25, 40), 100, 0, 0},
        {285, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(28, 40), 100, 0, 0},
        {290, 40, 1, 100, 0, 0, nullptr, weapon, Weapon(33, 40), 100, 0, 0},
        {271, 40, 0, 100, 0, 0, nullptr, none, {}, 100, 0, 0}, // not automatic
        // Next to the table's rows: no effect.
        {258, 40, 1, 100, 0, 0, nullptr, none, {}, 100, 0, 0},
        {291, 40, 1, 100, 0, 0, nullptr, none, {}, 100, 0, 0},
        {300, 40, 1, 100, 0, 0, nullptr, none, {}, 100, 0, 0},
        {336, 40, 1, 100, 0, 0, nullptr, none, {}, 100, 0, 0},
        {338, 40, 1, 100, 0, 7, nullptr, none, {}, 100, 0, 7},
        {367, 40, 1, 50, 0, 0, nullptr, none, {}, 50, 0, 0},
        {369, 40, 1, 100, 50, 0, nullptr, none, {}, 100, 50, 0},
        {0x10000 + 366, 30, 1, 60, 0, 0, nullptr, none, {}, 60, 0, 0}, // the full model counts
    };
    CPlayer* pPicker = Player(VIEWER);
    for (const EffectCase& c : cases)
    {
        SCOPED_TRACE("model " + std::to_string(c.nModel) + " quantity " + std::to_string(c.nQuantity));
        // The same player picks in every case, so weapons, health, armour and money are set anew;
        // ammunition left from an earlier case would be added to the next.
        pPicker->RemoveAllWeapons(false);
        pPicker->SetHealth(c.byHealth, false);
        pPicker->SetArmour(c.byArmour, false);
        pPicker->SetMoney(c.nMoney, false);
        if (c.fnPrepare)
            c.fnPrepare(pPicker);
        CPickup* pPickup = AddNearPickup(c.nModel, c.nQuantity, c.byAutomatic);
        ASSERT_NE(pPickup, nullptr);
        // Takes the stream-in out of the way, and clearing the calls drops the pickup's creation
        // notice, so what follows belongs to the pick.
        Collect();
        m_Host.m_Calls.clear();

        // A pick that gives nothing still succeeds and raises both notices.
        EXPECT_TRUE(pPickup->PickUp(pPicker));
        const std::vector<ReceivedList> received = Collect();
        ASSERT_EQ(Ids(received[VIEWER]), c.ids);
        if (!c.ids.empty())
        {
            const std::vector<u8>& payload = received[VIEWER][0].payload;
            // Money arrives as its 4 value bytes alone; health, armour and weapon have a 4-byte
            // counter in front, which is skipped rather than compared.
            const size_t nCounter = c.ids[0] == SET_MONEY ? 0 : 4;
            ASSERT_EQ(payload.size(), nCounter + c.tail.size());
            EXPECT_EQ(std::vector<u8>(payload.begin() + (long)nCounter, payload.end()), c.tail);
        }
        // The neighbour holds the pickup too, but without a timer a pick sends no refresh or
        // alpha.
        EXPECT_TRUE(received[NEAR].empty()) << "the effect is the picker's alone";
        EXPECT_EQ(pPicker->GetHealth(), c.byHealthAfter);
        EXPECT_EQ(pPicker->GetArmour(), c.byArmourAfter);
        EXPECT_EQ(pPicker->GetMoney(), c.nMoneyAfter);
        EXPECT_EQ(PickNotices(), (std::vector<std::string>{"attempt 0 0", "picked 0 0"}));
        // Frees id 0 for the next case, whose notices are expected as "0 0"; the Collect after it
        // drops the stream-out.
        ASSERT_TRUE(Pickups().Delete(0));
        Collect();
    }
}
