// A plugin drives the player setters through the function table: the player concerned, and the player
// that streams it, receive the setters' messages byte for byte and nothing else; the getters return
// what was set. Player A sends every command about itself; B streams A.
#include "SettersE2E.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace setters_e2e;

namespace
{
/// The line the plugin logs after a weapon call: the current weapon, its ammunition and slot, then
/// weapon/ammunition of the ten slots.
std::string WeaponsLine(const std::string& strName, int nCode, int nWeapon, int nAmmo, int nSlot,
                        const std::vector<std::pair<int, int>>& slots)
{
    std::string str = "[setters] " + strName + " " + std::to_string(nCode) + " current " + std::to_string(nWeapon) +
                      " " + std::to_string(nAmmo) + " slot " + std::to_string(nSlot) + ":";
    for (const auto& slot : slots)
        str += " " + std::to_string(slot.first) + "/" + std::to_string(slot.second);
    return str;
}

/// Ten empty slots with the given ones filled.
std::vector<std::pair<int, int>> Slots(const std::vector<std::pair<int, std::pair<int, int>>>& filled)
{
    std::vector<std::pair<int, int>> slots(10, {0, 0});
    for (const auto& one : filled)
        slots[(size_t)one.first] = one.second;
    return slots;
}
} // namespace

// Money, score, health, armour, position, speed, heading, status and flag bytes, options and the
// camera: messages to the player alone.
TEST_F(SettersE2E, PlayerOnlySetters)
{
    const std::string p = Slot(m_A);
    Step("money " + p + " 500", "[setters] money 0 500", {{184, U32Bytes(500)}});
    Step("givemoney " + p + " 2147483647", "[setters] givemoney 0 -2147483149",
         {{184, U32Bytes((u32)-2147483149)}}); // the sum wraps
    Step("score " + p + " 7", "[setters] score 0 7", {}); // the record only: no 165 to anyone

    // Truncated toward zero, the low byte kept; no integer form gives 0.
    Step("health " + p + " 150.7", "[setters] health 0 150.0", {{180, AnyCounter() + ByteVec{150}, 4}});
    Step("health " + p + " 256", "[setters] health 0 0.0", {{180, AnyCounter() + ByteVec{0}, 4}});
    Step("armour " + p + " -1", "[setters] armour 0 255.0", {{181, AnyCounter() + ByteVec{255}, 4}});
    Step("armour " + p + " nan", "[setters] armour 0 0.0", {{181, AnyCounter() + ByteVec{0}, 4}});

    Step("pos " + p + " -650 760 12", "[setters] pos 0 -650.000 760.000 12.000 0",
         {{185, VectorBytes(-650.0f, 760.0f, 12.0f)}});
    Step("speed " + p + " 1 2 3", "[setters] speed 0 1.000 2.000 3.000 0", {{186, VectorBytes(1.0f, 2.0f, 3.0f)}});
    Step("addspeed " + p + " 0.5 0.25 -1", "[setters] addspeed 0 1.500 2.250 2.000 0",
         {{187, VectorBytes(0.5f, 0.25f, -1.0f)}}); // the added vector, not the sum
    Step("heading " + p + " 1.5", "[setters] heading 0 1.500", {{188, FloatBytes(1.5f)}});

    Step("status " + p + " 300", "[setters] status 0 44", {{189, {44}}});
    // 194: all sixteen option bits (0x1063 after the join, chat bit clear) and the flag byte.
    Step("flag " + p + " 258", "[setters] flag 0 2", {{194, {0x10, 0x63, 0x02}}});
    Step("option " + p + " 9 1", "[setters] option 0 1", {{194, {0x10, 0xE3, 0x02}}});
    Step("option " + p + " 8 1", "[setters] option 0 1", {}); // on means the chat bit clear: it is
    Step("option " + p + " 8 0", "[setters] option 0 0", {{194, {0x11, 0xE3, 0x02}}});
    Step("option " + p + " 10 1", "[setters] option 4 0", {});

    Step("camera " + p + " 1 2 3 4 5 6", "[setters] camera 0 1",
         {{195, VectorBytes(1.0f, 2.0f, 3.0f) + VectorBytes(4.0f, 5.0f, 6.0f)}});
    Step("restore " + p, "[setters] restore 0 0", {{196, {}}});
    ExpectAllReceived();
}

// Weapons: ammunition clamped, slots 0 and 1 hold one round, the same weapon adds up, slot 10 is
// accepted and changes nothing, weapons without a valid id are refused.
TEST_F(SettersE2E, WeaponSetters)
{
    const std::string p = Slot(m_A);
    // 192: the set counter, the weapon, the stored ammunition and the flag.
    auto setWeapon = [](u8 byWeapon, u16 wAmmo) {
        return Expected{192, AnyCounter() + ByteVec{byWeapon} + U16Bytes(wAmmo) + ByteVec{1}, 4};
    };
    Step("removeall " + p, WeaponsLine("removeall", 0, 0, 0, 0, Slots({})), {{190, AnyCounter(), 4}});
    Step("weapon " + p + " 24 100", WeaponsLine("weapon", 0, 0, 0, 0, Slots({{5, {24, 100}}})), {setWeapon(24, 100)});
    Step("give " + p + " 24 30", WeaponsLine("give", 0, 0, 0, 0, Slots({{5, {24, 130}}})), {setWeapon(24, 130)});
    Step("give " + p + " 5 50", WeaponsLine("give", 0, 0, 0, 0, Slots({{1, {5, 1}}, {5, {24, 130}}})),
         {setWeapon(5, 1)});
    Step("slot " + p + " 5", WeaponsLine("slot", 0, 24, 130, 5, Slots({{1, {5, 1}}, {5, {24, 130}}})), {{191, {5}}});
    Step("slot " + p + " 10", WeaponsLine("slot", 0, 24, 130, 5, Slots({{1, {5, 1}}, {5, {24, 130}}})), {});
    Step("slot " + p + " 11", WeaponsLine("slot", 4, 24, 130, 5, Slots({{1, {5, 1}}, {5, {24, 130}}})), {});
    Step("give " + p + " 35 1", WeaponsLine("give", 4, 24, 130, 5, Slots({{1, {5, 1}}, {5, {24, 130}}})), {});
    Step("give " + p + " 150 1", WeaponsLine("give", 4, 24, 130, 5, Slots({{1, {5, 1}}, {5, {24, 130}}})), {});
    Step("weapon " + p + " 24 60000", WeaponsLine("weapon", 0, 24, 50000, 5, Slots({{1, {5, 1}}, {5, {24, 50000}}})),
         {setWeapon(24, 50000)});
    // Removing the current weapon goes back to the fists; 193 goes out whether or not the slot held it.
    Step("remove " + p + " 24", WeaponsLine("remove", 0, 0, 0, 0, Slots({{1, {5, 1}}})),
         {{193, AnyCounter() + ByteVec{24}, 4}});
    Step("remove " + p + " 24", WeaponsLine("remove", 0, 0, 0, 0, Slots({{1, {5, 1}}})),
         {{193, AnyCounter() + ByteVec{24}, 4}});
    Step("remove " + p + " 36", WeaponsLine("remove", 0, 0, 0, 0, Slots({{1, {5, 1}}})), {}); // no slot of its own
    Step("removeall " + p, WeaponsLine("removeall", 0, 0, 0, 0, Slots({})), {{190, AnyCounter(), 4}});
    ExpectAllReceived();
}

// Skin, team, alpha, sequence and the public option bit reach the players that stream the player too;
// the colour reaches every player.
TEST_F(SettersE2E, SettersOthersSee)
{
    const std::string p = Slot(m_A);
    const u8 a = m_A.GetSlot();
    auto both = [this](const std::string& strCommand, const std::string& strLine, const Expected& message) {
        Step(strCommand, strLine, {message}, {message});
    };
    both("skin " + p + " 5", "[setters] skin 0 5", {158, {a, 5}});
    Step("skin " + p + " 300", "[setters] skin 4 5", {});
    both("team " + p + " 3", "[setters] team 0 3", {159, {a, 3}});
    Step("team " + p + " -1", "[setters] team 4 3", {});
    both("colour " + p + " 2853249587", "[setters] colour 0 00112233", /* 0xAA112233: the top byte goes */
         {160, {a, 0x00, 0x11, 0x22, 0x33}});

    // The fade time held to 50000 ms, from a u32 beyond the i32 range too.
    both("alpha " + p + " 300 4294967295", "[setters] alpha 0 255", {161, {a, 255, 0xC3, 0x50}});
    both("alpha " + p + " -5 2147483648", "[setters] alpha 0 0", {161, {a, 0, 0xC3, 0x50}});
    both("alpha " + p + " 128 1500", "[setters] alpha 0 128", {161, {a, 128, 0x05, 0xDC}});
    both("sequence " + p + " 258 3", "[setters] sequence 0", {167, U32Bytes(m_A.dwKey) + ByteVec{2, 3}});

    // Option 7 is a public bit: the player gets all its bits, the streaming player the public ones.
    Step("option " + p + " 7 0", "[setters] option 0 0", {{194, {0x00, 0x63, 0x00}}}, {{166, {a, 0x00, 0x00}}});
    Step("option " + p + " 7 0", "[setters] option 0 0", {});
    Step("option " + p + " 7 1", "[setters] option 0 1", {{194, {0x10, 0x63, 0x00}}}, {{166, {a, 0x10, 0x00}}});
    Step("score " + p + " 9", "[setters] score 0 9", {});
    ExpectAllReceived();
}

// A world change takes the player out of the other's view and back.
TEST_F(SettersE2E, WorldChangeStreamsOutAndIn)
{
    const std::string p = Slot(m_A);
    EXPECT_EQ(Command(m_A, "world " + p + " 2"), "[setters] world 0 2");
    NetMessage out;
    ASSERT_TRUE(m_B.client.WaitFor(157, kWaitMs, &out));
    EXPECT_EQ(out.payload, U32Bytes(m_A.dwKey));
    EXPECT_EQ(Command(m_A, "world " + p + " 0"), "[setters] world 0 1"); // below 1 is world 1
    NetMessage in;
    ASSERT_TRUE(m_B.client.WaitFor(156, kWaitMs, &in));
    ASSERT_GE(in.payload.size(), 4u);
    EXPECT_EQ(ByteVec(in.payload.begin(), in.payload.begin() + 4), U32Bytes(m_A.dwKey));
    ExpectAllReceived();
}

// Spectating, the redirect and everyone back to class selection.
TEST_F(SettersE2E, SpectateRedirectAndSelectAll)
{
    const std::string p = Slot(m_A);
    Step("spectate " + p + " " + Slot(m_B), "[setters] spectate 0 " + Slot(m_B), {{177, U32Bytes(m_B.dwKey)}});
    Step("spectate " + p + " 99", "[setters] spectate 1 " + Slot(m_B), {}); // no such player: unchanged
    Step("spectate " + p + " -1", "[setters] spectate 0 -1", {{177, U32Bytes(0xFFFFFFFFu)}});

    // The port as its low 16 bits; a NULL text goes as an empty one.
    const ByteVec texts = ByteVec{3} + TextBytes("one") + ByteVec{0} + ByteVec{5} + TextBytes("three");
    const ByteVec host = ByteVec{9} + TextBytes("127.0.0.1");
    Step("redirect " + p + " 7777", "[setters] redirect 0", {{251, host + U16Bytes(7777) + texts}});
    Step("redirect " + p + " 70000", "[setters] redirect 0", {{251, host + U16Bytes(70000 & 0xFFFF) + texts}});

    Step("selectall 0", "[setters] selectall 0", {{183, {}}}, {{183, {}}});
    ExpectAllReceived();
}

// The ping is the connection's, as the networking library last measured it.
TEST_F(SettersE2E, PingIsTheConnections)
{
    const std::string strPrefix = "[setters] ping 0 ";
    const std::string strLine = Command(m_A, "ping " + Slot(m_A));
    ASSERT_EQ(strLine.compare(0, strPrefix.size(), strPrefix), 0) << strLine;
    const long nPing = std::stol(strLine.substr(strPrefix.size()));
    EXPECT_GE(nPing, 0);
    EXPECT_LT(nPing, 60000);
    EXPECT_EQ(Command(m_A, "ping 99"), "[setters] ping 1 0");
}
