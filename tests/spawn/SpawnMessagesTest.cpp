// The writers of class selection, spawning, death, spectating and the setters they use, byte for byte
// as a connected client receives them.
#include "../messages/LoopbackFixture.h"

#include "messages/PlayerLifeMessages.h"
#include "messages/PlayerSetterMessages.h"

#include <functional>
#include <string>

namespace
{
using SpawnMessages = LoopbackFixture;

// Pairs a call to a message writer with the id and payload the client must receive for it. The
// single test runs its rows one after another against one connected client: send, pump until the
// message arrives, compare it, then empty the client's list. That last step matters because the
// wait looks an id up in the list, and a message left from an earlier row could satisfy it.
struct WriterCase
{
    const char* szName;
    std::function<void()> fnSend;
    // Given as a plain number in the rows, so changing an enum value the writers use fails the
    // test.
    i32 nId;
    std::vector<u8> expected;
};

TEST_F(SpawnMessages, EachWriterSendsItsFieldsInOrder)
{
    CTestClient* pClient = AddClient();
    ASSERT_NE(pClient, nullptr);
    const MessageRecipient all = MessageRecipient::All();
    // Numbers go high byte first: ammunition 50000 is 0xC350 and travels as C3 50, and colour
    // 0xAA5500 takes four bytes, 0 AA 55 0. Vectors go Z, Y, X: position (1550, 0, 20000) starts
    // with 46 9C 40 00, which is 20000.0f, and ends with 44 C1 C0 00, which is 1550.0f.
    const WriterCase cases[] = {
        {"death", [&] { SendPlayerDeathMessage(0x01020304, 22, 7, 6, all); }, 155, Bytes({1, 2, 3, 4, 22, 7, 6})},
        {"spectate target", [&] { SendSpectateTargetMessage(0x0A0B0C0D, all); }, 177, Bytes({10, 11, 12, 13})},
        {"spectate none", [&] { SendSpectateTargetMessage(-1, all); }, 177, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"request done", [&] { SendEmptyMessage(ServerMsg::ID_REQUEST_DONE, all); }, 178, {}},
        {"spawn allowed", [&] { SendEmptyMessage(ServerMsg::ID_SPAWN_ALLOWED, all); }, 182, {}},
        {"forced selection", [&] { SendEmptyMessage(ServerMsg::ID_FORCE_SELECT, all); }, 183, {}},
        {"skin", [&] { SendPlayerByteMessage(ServerMsg::ID_PLAYER_SKIN, 5, 200, all); }, 158, Bytes({5, 200})},
        {"team", [&] { SendPlayerByteMessage(ServerMsg::ID_PLAYER_TEAM, 5, 3, all); }, 159, Bytes({5, 3})},
        {"colour", [&] { SendPlayerColourMessage(5, 0xAA5500, all); }, 160, Bytes({5, 0, 0xAA, 0x55, 0})},
        {"health", [&] { SendSetByteMessage(ServerMsg::ID_SET_HEALTH, 0x11223344, 50, all); }, 180,
         Bytes({0x11, 0x22, 0x33, 0x44, 50})},
        {"armour", [&] { SendSetByteMessage(ServerMsg::ID_SET_ARMOUR, 9, 75, all); }, 181, Bytes({0, 0, 0, 9, 75})},
        {"position", [&] { SendSetPositionMessage(CVector(1550.0f, 0.0f, 20000.0f), all); }, 185,
         Bytes({0x46, 0x9C, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0xC1, 0xC0, 0x00})},
        {"heading", [&] { SendSetHeadingMessage(180.0f, all); }, 188, Bytes({0x43, 0x34, 0x00, 0x00})},
        {"remove all weapons", [&] { SendRemoveAllWeaponsMessage(0x01000002, all); }, 190, Bytes({1, 0, 0, 2})},
        {"weapon", [&] { SendSetWeaponMessage(3, 22, 50000, 1, all); }, 192, Bytes({0, 0, 0, 3, 22, 0xC3, 0x50, 1})},
        {"camera", [&] { SendSetCameraMessage(CVector(1.0f, 2.0f, 3.0f), CVector(-1.0f, 0.0f, 0.5f), all); }, 195,
         Bytes({0x40, 0x40, 0, 0, 0x40, 0, 0, 0, 0x3F, 0x80, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xBF, 0x80, 0, 0})},
    };
    for (const WriterCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        c.fnSend();
        size_t nBefore = pClient->Messages().size();
        // The id must be present and the list must have grown, so back() below has an element to
        // read. A timeout ends the whole test, later rows included.
        ASSERT_TRUE(PumpUntil([&] { return pClient->Count(c.nId) > 0 && pClient->Messages().size() > nBefore; }));
        EXPECT_EQ(pClient->Messages().back().nId, c.nId);
        EXPECT_EQ(pClient->Messages().back().payload, c.expected);
        pClient->ClearMessages();
    }
}
} // namespace
