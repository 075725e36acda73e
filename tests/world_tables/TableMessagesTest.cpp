// The tables' messages byte for byte as a connected client receives them: lengths capped by the
// writers, key-bind changes gathered into one record per bind, hidden map objects in batches of ten.
#include "../messages/LoopbackFixture.h"
#include "RecordingHost.h"

#include "core/Core.h"
#include "core/functions/PluginFuncTable.h"
#include "messages/MapTableMessages.h"
#include "world/KeyBinds.h"
#include "world/RadioStreamPool.h"
#include "world/Streamer.h"

#include <string>
#include <vector>

namespace
{
class TableMessages : public LoopbackFixture
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        m_pClient = AddClient();
        ASSERT_NE(m_pClient, nullptr);
        ClearAllKeyBinds();
        g_KeyBindsChanged = 0;
        ASSERT_FALSE(Next(223).empty()); // the clear form of the reset above
    }
    void TearDown() override
    {
        g_pCore = nullptr; // a test's own server object is gone by now
        ClearAllKeyBinds();
        g_KeyBindsChanged = 0;
        LoopbackFixture::TearDown();
    }

    std::vector<u8> Next(i32 nId) { return Receive(m_pClient, nId); }
    /// True when no message with the id arrives for a while.
    bool NoneArrives(i32 nId)
    {
        const int nBefore = m_pClient->Count(nId);
        PumpUntil([] { return false; }, 300);
        return m_pClient->Count(nId) == nBefore;
    }

    CTestClient* m_pClient = nullptr;
};

std::vector<u8> Concat(std::vector<u8> a, const std::vector<u8>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// A key as it goes out: big-endian, so the fourth number first.
std::vector<u8> KeyBytes(u64 qwKey)
{
    std::vector<u8> bytes;
    for (int nShift = 56; nShift >= 0; nShift -= 8)
        bytes.push_back((u8)(qwKey >> nShift));
    return bytes;
}
} // namespace

TEST_F(TableMessages, MarkerShownAndRemoved)
{
    // Scale 300 and sprite 260 reach the client as their low bytes.
    SendMarkerShownMessage(MarkerShownInfo{9, CVector(1.0f, 2.0f, 3.0f), 300, 0x11223344, 260},
                           MessageRecipient::All());
    EXPECT_EQ(Next(225), Bytes({0x09, 0x40, 0x40, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0x2C,
                                0x11, 0x22, 0x33, 0x44, 0x04}));
    SendMarkerRemovedMessage(9, MessageRecipient::All());
    EXPECT_EQ(Next(226), Bytes({0x09}));
}

TEST_F(TableMessages, RadioStreamLengthsAreCapped)
{
    CTableRecordingHost host;
    CRadioStreamPool pool(&host);
    const std::string strUrl(300, 'u');
    const std::string strName = "abcdefghijklmnopqrstuvwxyz0123";
    ASSERT_EQ(strName.size(), 30u);
    pool.SetStream(12, strName.c_str(), strUrl.c_str(), 1);
    ASSERT_NE(pool.GetStream(12), nullptr);
    EXPECT_EQ(std::string(pool.GetStream(12)->szUrl), strUrl); // stored whole
    EXPECT_EQ(std::string(pool.GetStream(12)->szName), strName.substr(0, 23));
    std::vector<u8> expected = Concat(Bytes({12, 255}), std::vector<u8>(255, 'u'));
    expected = Concat(expected, Bytes({23}));
    expected = Concat(expected, TextBytes(strName.substr(0, 23).c_str()));
    expected.push_back(0x80); // the listed bit, then padding
    EXPECT_EQ(Next(227), expected);

    // A removed stream: the id, two zero lengths and a clear bit; a second removal sends nothing.
    EXPECT_TRUE(pool.RemoveStream(12));
    EXPECT_EQ(Next(227), Bytes({12, 0, 0, 0x00}));
    EXPECT_FALSE(pool.RemoveStream(12));
    for (i32 nId : {10, 31, -1})
    {
        pool.SetStream(nId, "n", "u", 1);
        EXPECT_FALSE(pool.RemoveStream(nId));
        EXPECT_FALSE(pool.Exists(nId));
    }
    EXPECT_TRUE(NoneArrives(227));
    const std::vector<std::string> calls = {"pool 4 12 created", "pool 4 12 deleted"};
    EXPECT_EQ(host.m_Calls, calls);
}

TEST_F(TableMessages, RadioStreamRedefinitionAndShortTexts)
{
    CTableRecordingHost host;
    CRadioStreamPool pool(&host);
    pool.SetStream(30, "One", "http://a", 0);
    EXPECT_EQ(Next(227), Bytes({30, 8, 'h', 't', 't', 'p', ':', '/', '/', 'a', 3, 'O', 'n', 'e', 0x00}));
    pool.SetStream(30, "", "", 1); // defined with empty texts: still a stream
    EXPECT_EQ(Next(227), Bytes({30, 0, 0, 0x80}));
    EXPECT_TRUE(pool.Exists(30));
    const std::vector<std::string> calls = {"pool 4 30 created", "pool 4 30 created"};
    EXPECT_EQ(host.m_Calls, calls);
}

// Any number of changes to one bind within a frame reach the clients as one record with its final
// state; a removed bind goes out with keys 0; keys reach clients as their low bytes.
TEST_F(TableMessages, KeyBindChangesGatherPerFrame)
{
    SendChangedKeyBinds(); // nothing changed
    EXPECT_TRUE(NoneArrives(223));

    SetKeyBind(3, 1, 0x141, 0x42, 0);
    SetKeyBind(3, 1, 0x141, 0x42, 0);
    SetKeyBind(3, 0, 0, 0, 0);
    SendChangedKeyBinds();
    EXPECT_EQ(Next(223), Bytes({1, 3, 0, 0, 0, 0}));
    SendChangedKeyBinds(); // the frame after: nothing left
    EXPECT_TRUE(NoneArrives(223));

    SetKeyBind(7, 5, 0x1FF, 0, 2); // a can-release of 5 is sent as 1
    SetKeyBind(3, 0, 0x141, 0x42, 0);
    SendChangedKeyBinds();
    EXPECT_EQ(Next(223), Bytes({2, 3, 0, 0x41, 0x42, 0, 7, 1, 0xFF, 0, 2}));
}

// Removing every bind goes out at once as the single byte 255; changes made before it in the same
// frame are not sent afterwards.
TEST_F(TableMessages, RemovingAllBindsIsTheClearForm)
{
    SetKeyBind(4, 1, 9, 0, 0);
    ClearAllKeyBinds();
    EXPECT_EQ(Next(223), Bytes({255}));
    SendChangedKeyBinds();
    EXPECT_TRUE(NoneArrives(223));
    EXPECT_EQ(FindUnusedKeyBind(), 0);
}

TEST_F(TableMessages, HiddenMapObjectsOneByOneAndInBatches)
{
    CStreamer streamer(1000, 1000);
    streamer.AddHiddenMapObject(1, 2, 3, 4);
    EXPECT_EQ(Next(221), Bytes({0, 1, 0, 4, 0, 3, 0, 2, 0, 1}));
    streamer.AddHiddenMapObject(1, 2, 3, 4); // already hidden
    streamer.RemoveHiddenMapObject(9, 9, 9, 9); // never hidden
    EXPECT_TRUE(NoneArrives(221));
    streamer.RemoveHiddenMapObject(1, 2, 3, 4);
    EXPECT_EQ(Next(221), Bytes({1, 1, 0, 4, 0, 3, 0, 2, 0, 1}));
    streamer.ClearHiddenMapObjects(); // empty set
    EXPECT_TRUE(NoneArrives(221));

    // 25 keys, added in descending order, go out ascending in messages of 10, 10 and 5.
    for (u16 w = 25; w >= 1; --w)
        streamer.AddHiddenMapObject(0, 0, 0, w);
    for (int i = 0; i < 25; ++i)
        ASSERT_FALSE(Next(221).empty());
    auto Batch = [](u8 byAction, u16 wFirst, u16 wCount) {
        std::vector<u8> bytes = {byAction, (u8)wCount};
        for (u16 w = wFirst; w < wFirst + wCount; ++w)
            bytes = Concat(bytes, KeyBytes(MakeHiddenMapObjectKey(0, 0, 0, w)));
        return bytes;
    };
    SendHiddenMapObjectBatches(streamer.GetHiddenMapObjects(), HIDDEN_MAP_OBJECT_HIDE, MessageRecipient::All());
    EXPECT_EQ(Next(221), Batch(0, 1, 10));
    EXPECT_EQ(Next(221), Batch(0, 11, 10));
    EXPECT_EQ(Next(221), Batch(0, 21, 5));
    streamer.ClearHiddenMapObjects();
    EXPECT_EQ(Next(221), Batch(1, 1, 10));
    EXPECT_EQ(Next(221), Batch(1, 11, 10));
    EXPECT_EQ(Next(221), Batch(1, 21, 5));
    EXPECT_TRUE(streamer.GetHiddenMapObjects().empty());
    EXPECT_TRUE(NoneArrives(221));
}

// The plugin functions keep the low 16 bits of each number, so larger numbers meet smaller ones.
TEST_F(TableMessages, HiddenMapObjectNumbersAreCutTo16Bits)
{
    CCore core{CCore::DefaultsOnly{}};
    core.CreateStreamer();
    g_pCore = &core;
    const PluginFuncs* f = GetFilledPluginFuncs();
    EXPECT_EQ(f->HideMapObject(1, 0, 0, 0), PluginError::None);
    EXPECT_EQ(Next(221), Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(f->HideMapObject(65537, 0, 0, 0), PluginError::None); // the same entry
    EXPECT_EQ(f->HideMapObject(-65536, 0x10000, 0, 0), PluginError::None); // 0, 0, 0, 0
    EXPECT_EQ(Next(221), Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f->ShowMapObject(1, 0x20000, 0, (int32_t)0xFFFF0000), PluginError::None); // 1, 0, 0, 0
    EXPECT_EQ(Next(221), Bytes({1, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(f->ShowAllMapObjects(), PluginError::None);
    EXPECT_EQ(Next(221), Bytes({1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(NoneArrives(221));
    g_pCore = nullptr;
}
