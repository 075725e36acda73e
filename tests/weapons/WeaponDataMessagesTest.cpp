// Message 224 as a connected client receives it: the record of each change and reset, and the
// batches of a whole map.
#include "LoopbackFixture.h"

#include "messages/WeaponDataMessages.h"
#include "world/WeaponDataRules.h"

#include <vector>

namespace
{
// Changes weapon-data rules on a loopback server and compares the bytes of message 224 that reach
// one connected client. A payload is a count byte followed by six bytes for each record. Tests
// read messages one by one with Next, then use CountUpToTheResetAll to prove that no further
// message was sent. The rule map is global, so it is cleared around each test.
class WeaponDataMessages : public LoopbackFixture
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        g_WeaponDataRules.clear();
        m_pClient = AddClient();
        ASSERT_NE(m_pClient, nullptr);
    }
    void TearDown() override
    {
        g_WeaponDataRules.clear();
        LoopbackFixture::TearDown();
    }

    std::vector<u8> Next() { return Receive(m_pClient, 224); }

    /// The reset-everything record always goes out: once it has arrived, every 224 sent before it
    /// has arrived too. The count of 224 received since the previous call, this one's own left out.
    int CountUpToTheResetAll()
    {
        // This works with an empty map too, so a test that expects silence still gets an end
        // marker instead of waiting for nothing.
        ResetAllWeaponDataRules();
        while (true)
        {
            std::vector<u8> payload = Next();
            // An empty payload means that nothing arrived, and the loop has to end there as well
            // or it would never stop.
            if (payload.empty() || payload == Bytes({1, 255, 0, 0xFF, 0xFF, 0xFF, 0xFF}))
                break;
        }
        // Count is a running total that includes messages already taken by Next. If 1 was counted
        // before and the total is now 3, then 3 - 1 - 1 leaves one message from the test itself.
        const int nCount = m_pClient->Count(224) - m_nCounted - 1;
        m_nCounted = m_pClient->Count(224);
        return nCount;
    }

    CTestClient* m_pClient = nullptr;
    int m_nCounted = 0;
};

std::vector<u8> Record(u8 byWeapon, u8 byField, u32 dwValue)
{
    // The value goes out with its highest byte first: 0x420E0000 becomes 42 0E 00 00.
    return {byWeapon, byField, (u8)(dwValue >> 24), (u8)(dwValue >> 16), (u8)(dwValue >> 8), (u8)dwValue};
}
} // namespace

TEST_F(WeaponDataMessages, EachChangeAndResetSendsItsRecord)
{
    // A set carries the encoded value: float bits for field 2, the truncated integer 35 for field
    // 3. Resetting one field sends the field number with its top bit set, 2 becoming 0x82. Field 0
    // stands for the whole weapon and weapon 255 for all of them, each with the value 0xFFFFFFFF.
    ASSERT_TRUE(SetWeaponDataRule(17, 2, 35.5));
    EXPECT_EQ(Next(), Bytes({1, 17, 2, 0x42, 0x0E, 0x00, 0x00}));
    ASSERT_TRUE(SetWeaponDataRule(17, 3, 35.9));
    EXPECT_EQ(Next(), Bytes({1, 17, 3, 0, 0, 0, 35}));
    EXPECT_TRUE(ResetWeaponDataRule(17, 2));
    EXPECT_EQ(Next(), Bytes({1, 17, 0x82, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Field 3 is still overridden here. Without it the weapon reset would have nothing to remove
    // and would send no record.
    EXPECT_TRUE(ResetWeaponDataRules(17));
    EXPECT_EQ(Next(), Bytes({1, 17, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    ResetAllWeaponDataRules();
    EXPECT_EQ(Next(), Bytes({1, 255, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(WeaponDataMessages, RefusalsAndResetsOfNothingSendNothing)
{
    EXPECT_FALSE(SetWeaponDataRule(34, 1, 1.0));
    EXPECT_FALSE(SetWeaponDataRule(0, 26, 1.0));
    EXPECT_TRUE(ResetWeaponDataRule(17, 2));
    EXPECT_TRUE(ResetWeaponDataRules(17));
    ASSERT_TRUE(SetWeaponDataRule(16, 1, 1.0));
    EXPECT_TRUE(ResetWeaponDataRules(17)); // an override of another weapon is not one of 17's
    EXPECT_EQ(CountUpToTheResetAll(), 1);  // the one set
}

TEST_F(WeaponDataMessages, AMapGoesInKeyOrderInMessagesOfTwentyRecords)
{
    // 45 overrides inserted in reverse: weapons 5, 3, 1, fields 15 down to 1.
    WeaponDataRuleMap rules;
    // The value holds the weapon in its top byte and the field in its lowest, as in 0x0500000F for
    // weapon 5 field 15, so bytes in the wrong order would show.
    for (i32 nWeapon = 5; nWeapon >= 1; nWeapon -= 2)
        for (i32 nField = 15; nField >= 1; --nField)
            rules[{nWeapon, nField}] = (u32)(nWeapon * 0x01000000 + nField);
    SendWeaponDataRules(nullptr, rules);

    std::vector<u8> expected[3];
    u32 nRecord = 0;
    for (const auto& rule : rules)
    {
        // Messages are cut by count, not by weapon: record 20 is weapon 3 field 6, and it opens
        // the second message.
        std::vector<u8>& message = expected[nRecord / 20];
        if (message.empty())
            message.push_back(nRecord < 40 ? 20 : 5);
        const std::vector<u8> record = Record((u8)rule.first.first, (u8)rule.first.second, rule.second);
        message.insert(message.end(), record.begin(), record.end());
        ++nRecord;
    }
    ASSERT_EQ(expected[0][1], 1); // first record: weapon 1, field 1
    ASSERT_EQ(expected[0][2], 1);
    for (const std::vector<u8>& message : expected)
        EXPECT_EQ(Next(), message);
    EXPECT_EQ(CountUpToTheResetAll(), 3);
}

TEST_F(WeaponDataMessages, RecordCountsSplitIntoFullMessagesAndARest)
{
    struct Case
    {
        u32 nRecords;
        std::vector<u8> counts;
    };
    // The edges are zero records, which send no message, and exact multiples of 20, which must not
    // be followed by an empty one.
    const Case cases[] = {{0, {}}, {1, {1}}, {20, {20}}, {21, {20, 1}}, {40, {20, 20}}, {45, {20, 20, 5}}};
    for (const Case& c : cases)
    {
        std::vector<WeaponDataRecord> records(c.nRecords, WeaponDataRecord{3, 4, 5});
        SendWeaponDataMessages(records.data(), c.nRecords, MessageRecipient::All());
        for (u8 byCount : c.counts)
        {
            const std::vector<u8> payload = Next();
            // Twenty records make 121 bytes. The assertion also stops the test before payload[0]
            // is read from an empty payload.
            ASSERT_EQ(payload.size(), 1u + 6u * byCount) << c.nRecords;
            EXPECT_EQ(payload[0], byCount) << c.nRecords;
        }
        EXPECT_EQ(CountUpToTheResetAll(), (int)c.counts.size()) << c.nRecords;
    }
}
