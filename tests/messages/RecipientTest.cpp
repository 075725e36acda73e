// Who a writer's message reaches, for every kind of recipient, as three connected clients see it.
#include "LoopbackFixture.h"

#include "messages/Recipient.h"
#include "messages/ServerMessages.h"

#include <vector>

namespace
{
// Case values are small row indexes, so none can equal this mark or share its 0xFF top byte.
constexpr u32 END_MARK = 0xFFFFFFFFu;

class Recipients : public LoopbackFixture
{
protected:
    /// The 203 values the client received before the end mark, in order.
    static std::vector<u32> ValuesBeforeEnd(const CTestClient& client)
    {
        std::vector<u32> values;
        for (const NetMessage& message : client.Messages())
        {
            // The size test keeps p[3] in range below; a shorter 203 is skipped, not counted as a
            // value.
            if (message.nId != 203 || message.payload.size() < 4)
                continue;
            const std::vector<u8>& p = message.payload;
            // Big-endian: bytes 0, 0, 0, 9 give 9. The cast comes before the shift because a plain
            // u8 promotes to int, where 0xFF << 24 would not fit.
            u32 dwValue = ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3];
            if (dwValue == END_MARK)
                break;
            values.push_back(dwValue);
        }
        return values;
    }
};

TEST_F(Recipients, EachKindReachesExactlyItsSlots)
{
    // Slots are handed out in connection order: client i has slot i.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(AddClient(), nullptr);
    static const i32 kFirstAndLast[] = {0, 2};
    static const i32 kTwiceTheSame[] = {2, 2};
    static const i32 kOutOfRange[] = {-5, 100};
    // The broadcast value inside a list is expected to reach nobody, unlike the same value given
    // to the one-argument constructor.
    static const i32 kAllSlotValue[] = {SEND_TO_ALL};
    const struct
    {
        MessageRecipient to;
        std::vector<int> receivers; // a slot listed twice receives twice
    } kCases[] = {
        {MessageRecipient::One(1), {1}},
        {MessageRecipient::One(SEND_TO_ALL), {}}, // one slot never means everybody
        {MessageRecipient::One(-5), {}},
        {MessageRecipient(1), {1}},
        {MessageRecipient(SEND_TO_ALL), {0, 1, 2}},
        {MessageRecipient::All(), {0, 1, 2}},
        {MessageRecipient::AllBut(1), {0, 2}},
        {MessageRecipient::AllBut(-1), {0, 1, 2}},
        {MessageRecipient::Set(kFirstAndLast, 2), {0, 2}},
        {MessageRecipient::Set(kTwiceTheSame, 2), {2, 2}},
        {MessageRecipient::Set(kFirstAndLast, 0), {}},
        {MessageRecipient::Set(nullptr, 5), {}},
        {MessageRecipient::Set(kOutOfRange, 2), {}},
        {MessageRecipient::Set(kAllSlotValue, 1), {}},
    };
    // One list per slot, filled in case order, because the final comparison checks order and
    // repeats as well as membership.
    std::vector<std::vector<u32>> expected(3);
    for (u32 i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i)
    {
        // The row index travels as the value, so a mismatch names the row that went wrong.
        SendValueTextMessage(ServerMsg::ID_CLIENT_MESSAGE, i, "", kCases[i].to);
        // Row 9, the {2, 2} set, pushes 9 twice for slot 2, which ends up expecting 4, 5, 6, 7, 8,
        // 9, 9.
        for (int nSlot : kCases[i].receivers)
            expected[nSlot].push_back(i);
    }
    // Sent after every case and to everybody, so even a client that few rows reach has a last
    // value to wait for.
    SendValueTextMessage(ServerMsg::ID_CLIENT_MESSAGE, END_MARK, "", MessageRecipient::All());
    for (int i = 0; i < 3; ++i)
    {
        CTestClient* pClient = &m_Loopback.Client(i);
        // The wait must succeed before the comparison: without the mark, ValuesBeforeEnd would
        // return whatever had arrived so far.
        ASSERT_TRUE(PumpUntil([&] {
            for (const NetMessage& message : pClient->Messages())
                if (message.nId == 203 && message.payload.size() >= 4 && message.payload[0] == 0xFF)
                    return true;
            return false;
        })) << "client " << i;
        EXPECT_EQ(ValuesBeforeEnd(*pClient), expected[i]) << "client " << i;
    }
}
} // namespace
