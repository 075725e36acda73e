// Every server message writer, byte for byte as a connected client receives it.
#include "LoopbackFixture.h"

#include "core/Core.h"
#include "messages/EffectMessages.h"
#include "messages/ServerMessages.h"
#include "messages/WorldMessages.h"

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Pairs one connected client with a server object holding its defaults. The network layer has to
// be running before AddClient, so the base SetUp comes first.
class MessageWriters : public LoopbackFixture
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        m_pClient = AddClient();
        ASSERT_NE(m_pClient, nullptr);
    }

    // Successive calls with the same id give successive messages, so each send in a test is
    // matched by one Next in the same order.
    std::vector<u8> Next(i32 nId) { return Receive(m_pClient, nId); }

    CTestClient* m_pClient = nullptr;
    CCore m_Core{CCore::DefaultsOnly{}};
};
} // namespace

TEST_F(MessageWriters, WorldBlocksWithTheirDefaults)
{
    m_Core.SendWorldSettings(nullptr);
    // One setting byte, then four big-endian floats and the 32-bit option flags: 461C4000 is
    // 10000, 40C00000 is 6, 3F800000 is 1, 3C03126F is 0.008, and the flags are 0x2620. That makes
    // 1 + 16 + 4 = 21 bytes.
    EXPECT_EQ(Next(170), Bytes({0x00, 0x46, 0x1C, 0x40, 0x00, 0x40, 0xC0, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x3C,
                                0x03, 0x12, 0x6F, 0x00, 0x00, 0x26, 0x20}));
    m_Core.SendWorldTime(nullptr);
    EXPECT_EQ(Next(171), Bytes({0x00, 0x00, 0x00, 0x0C, 0x00}));
    m_Core.SendFadeSettings(nullptr);
    // The fields of FadeSettingsData go out last to first: 0x7D0 is the seventh value, 2000, and
    // the closing 0x1000 is the first, 4096.
    EXPECT_EQ(Next(172), Bytes({0x00, 0x00, 0x07, 0xD0, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0xC8, 0xC8, 0xC8, 0x40, 0x40,
                                0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00}));
}

TEST_F(MessageWriters, SettersSendTheChangedBlockToAll)
{
    m_Core.SetWorldByteSetting(7);
    EXPECT_EQ(Next(170)[0], 7);
    m_Core.SetTimeRate(0x12345); // the block carries the low 16 bits; the clock keeps the whole rate
    EXPECT_EQ(Next(171), Bytes({0x23, 0x45, 0x00, 0x0C, 0x00}));
    EXPECT_EQ(m_Core.GetTimeRate(), 0x12345u);
    m_Core.SetHour(30); // stored as given
    EXPECT_EQ(Next(171), Bytes({0x23, 0x45, 0x00, 0x1E, 0x00}));
    FadeSettingsData fade = {1, 2, 1.0f, -2.0f, 0xAABBCC, 6, 7};
    m_Core.SetFadeSettings(fade);
    EXPECT_EQ(Next(172), Bytes({0, 0, 0, 7, 0, 0, 0, 6, 0x00, 0xAA, 0xBB, 0xCC, 0xC0, 0x00, 0x00, 0x00, 0x3F, 0x80,
                                0x00, 0x00, 0, 0, 0, 2, 0, 0, 0, 1}));
    m_Core.SetOption11(true); // option 11 is bit 0x4000 of the option flags
    std::vector<u8> settings = Next(170);
    ASSERT_EQ(settings.size(), 21u);
    // The flags are the last four bytes, so 0x2620 with 0x4000 added gives 0x6620 and only byte 19
    // changes, from 0x26 to 0x66.
    EXPECT_EQ(settings[19], 0x66);
    EXPECT_EQ(settings[20], 0x20);
}

TEST_F(MessageWriters, BroadcastsStampTheirTimeAndSendsToOnePlayerDoNot)
{
    m_Core.UpdateTickCount();
    m_Core.ProcessClock(); // the tick message carries the frame tick
    u32 dwTick = m_Core.GetServerTick();
    m_Core.SendServerTick(nullptr);
    EXPECT_EQ(Next(173), Bytes({(int)(dwTick >> 24), (int)((dwTick >> 16) & 0xFF), (int)((dwTick >> 8) & 0xFF),
                                (int)(dwTick & 0xFF)}));
    EXPECT_EQ(m_Core.GetLastTickSend(), m_Core.GetTickCount());
    // The two stamps are separate: sending the tick leaves the time stamp at 0 until the world
    // time itself is broadcast.
    EXPECT_EQ(m_Core.GetLastTimeSend(), 0u);
    m_Core.SendWorldTime(nullptr);
    EXPECT_EQ(m_Core.GetLastTimeSend(), m_Core.GetTickCount());
}

TEST_F(MessageWriters, ServerNameCarriesTheNameAfterTheSuffix)
{
    m_Core.SetServerName("X");
    EXPECT_EQ(Next(174), Bytes({0x01, 'X'}));
    const char* argv[] = {"drux-server", "-appendname", "_Y"};
    // A second server object writes through the same g_pNetwork, so its name message reaches the
    // same client.
    auto pCore = std::make_unique<CCore>(CCore::DefaultsOnly{});
    pCore->ParseCommandLine(3, const_cast<char**>(argv));
    pCore->SetServerName("X");
    // The length byte counts name and suffix together: 1 + 2 = 3.
    EXPECT_EQ(Next(174), Bytes({0x03, 'X', '_', 'Y'}));
    // The server object deletes the network layer with itself; this one belongs to the fixture.
    g_pNetwork = nullptr;
    pCore.reset();
    g_pNetwork = m_Loopback.GetServer();
}

TEST_F(MessageWriters, ShortTextsAreCutTo255Bytes)
{
    std::string strLong(300, 'n');
    SendShortTextMessage(ServerMsg::ID_SERVER_NAME, strLong.c_str(), SEND_TO_ALL);
    std::vector<u8> message = Next(174);
    // One length byte can count to 255, so the 300 characters are cut to 255 and the message is 1
    // + 255 bytes, with index 255 the last character.
    ASSERT_EQ(message.size(), 256u);
    EXPECT_EQ(message[0], 255);
    EXPECT_EQ(message[255], 'n');
    SendShortTextMessage(ServerMsg::ID_SERVER_NAME, "", SEND_TO_ALL);
    EXPECT_EQ(Next(174), Bytes({0x00}));
}

TEST_F(MessageWriters, ClientMessageGameMessageAndClientData)
{
    m_Core.SendClientMessage(nullptr, SERVER_NOTICE_COLOUR, "*> Name connected. <*");
    // A 32-bit colour and a 32-bit length come before the text; 0x15 is 21, the number of
    // characters in the notice, and no terminator is sent.
    std::vector<u8> expected = Bytes({0xB0, 0xB0, 0xB0, 0xFF, 0x00, 0x00, 0x00, 0x15});
    std::vector<u8> text = TextBytes("*> Name connected. <*");
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(Next(203), expected);

    m_Core.SendGameMessage(nullptr, -2, "hi");
    EXPECT_EQ(Next(204), Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 2, 'h', 'i'}));

    // Long texts keep their whole length: the length field is 32 bits.
    std::string strLong(1000, 't');
    m_Core.SendGameMessage(nullptr, 3, strLong.c_str());
    std::vector<u8> game = Next(204);
    // 4 bytes of value, 4 of length and 1000 of text; the length 0x03E8 ends in bytes 6 and 7.
    ASSERT_EQ(game.size(), 1008u);
    EXPECT_EQ(game[6], 0x03);
    EXPECT_EQ(game[7], 0xE8);
    // Beyond what a plugin can format, the text is cut and the length follows it.
    m_Core.SendGameMessage(nullptr, 3, std::string(MAX_MESSAGE_TEXT_LENGTH + 100, 'u').c_str());
    std::vector<u8> cut = Next(204);
    ASSERT_EQ(cut.size(), 8u + MAX_MESSAGE_TEXT_LENGTH);
    EXPECT_EQ((cut[6] << 8) | cut[7], (int)MAX_MESSAGE_TEXT_LENGTH);

    m_Core.SendClientData(nullptr, "abc", 3);
    // Client data has no value field in front: just the 32-bit length and the bytes, so an empty
    // block is four zero bytes.
    EXPECT_EQ(Next(207), Bytes({0, 0, 0, 3, 'a', 'b', 'c'}));
    m_Core.SendClientData(nullptr, "", 0);
    EXPECT_EQ(Next(207), Bytes({0, 0, 0, 0}));
}

TEST_F(MessageWriters, ExplosionAndSoundLayouts)
{
    ExplosionMessage explosion = {11, 1.0f, -2.0f, 0.5f, 257, 1, 0x1234};
    SendExplosionMessage(explosion, SEND_TO_ALL);
    // The type 11 shrinks to one byte, followed by three floats, the 32-bit key 257 as 00 00 01 01
    // in bytes 13 to 16, one flag byte and 0x1234 in two bytes: 20 in all.
    EXPECT_EQ(Next(201), Bytes({0x0B, 0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x01, 0x01, 0x01, 0x12, 0x34}));
    explosion.nResponsibleKey = -1;
    SendExplosionMessage(explosion, SEND_TO_ALL);
    std::vector<u8> none = Next(201);
    ASSERT_EQ(none.size(), 20u);
    // A key of -1 fills all four key bytes with 0xFF; the first and last of them are checked.
    EXPECT_EQ(none[13], 0xFF);
    EXPECT_EQ(none[16], 0xFF);

    SendSoundMessage(50000, 2.0f, 0.0f, -1.0f, SEND_TO_ALL);
    // The sound id takes two bytes, 50000 being 0xC350, so ids above 65535 would not fit this
    // field.
    EXPECT_EQ(Next(202), Bytes({0xC3, 0x50, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBF, 0x80, 0x00, 0x00}));
}

TEST_F(MessageWriters, OneSlotReachesOnlyThatConnection)
{
    CTestClient* pSecond = AddClient();
    ASSERT_NE(pSecond, nullptr);
    // Slots are handed out in connection order.
    SendValueTextMessage(ServerMsg::ID_CLIENT_MESSAGE, 1, "only", 1);
    // 4 bytes of colour, 4 of length and the 4 characters of "only"; "all" below gives 11.
    EXPECT_EQ(Receive(pSecond, 203).size(), 12u);
    // The condition never holds, so this pumps for the full 300 ms and gives a stray copy time to
    // reach the first client before its count is checked.
    EXPECT_TRUE(PumpUntil([] { return false; }, 300) == false);
    EXPECT_EQ(m_pClient->Count(203), 0);
    SendValueTextMessage(ServerMsg::ID_CLIENT_MESSAGE, 1, "all", SEND_TO_ALL);
    EXPECT_EQ(Receive(pSecond, 203).size(), 11u);
    EXPECT_EQ(Next(203).size(), 11u);
}

TEST_F(MessageWriters, NothingIsWrittenWithoutTheNetwork)
{
    g_pNetwork = nullptr;
    m_Core.SendWorldSettings(nullptr); // must not crash; nothing goes out
    SendDataMessage(ServerMsg::ID_SERVER_DATA, nullptr, 100, SEND_TO_ALL);
    g_pNetwork = m_Loopback.GetServer();
    SendDataMessage(ServerMsg::ID_SERVER_DATA, nullptr, 100, SEND_TO_ALL); // no data: an empty block
    // The claimed size of 100 is not written when the pointer is null; the length field says 0, in
    // step with the missing data.
    EXPECT_EQ(Next(207), Bytes({0, 0, 0, 0}));
    EXPECT_EQ(m_pClient->Count(170), 0);
}
