// Entering and leaving vehicles against the real server: the answers to the clients' requests, the
// reservation a second client finds, the deadline, the completion by the first sync, leaving by
// on-foot sync, and the plugins' direct entry with its eject.
#include "EntryE2E.h"

#include "netclient/LoopbackPump.h"

#include <chrono>
#include <functional>

namespace entry_e2e
{
namespace
{
constexpr u8 kDriver = 18;
constexpr u8 kPassenger = 17;
const CVector kAtCar(kSpawn.x + 4.0f, kSpawn.y, kSpawn.z);

ByteVec Head(const EntryPlayer& who, u16 wVehicleId, u8 byCodeA, u8 byCodeB, u8 bySelector)
{
    return U32Bytes(who.dwKey) + U16Bytes(wVehicleId) + ByteVec{byCodeA, byCodeB, bySelector};
}

class EntryE2ETest : public EntryE2E
{
protected:
    /// Sends again and again (sync travels unreliably) until the condition holds; false on time-out.
    bool RepeatUntil(const std::function<void()>& fnSend, const std::function<bool()>& fnDone)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < end)
        {
            fnSend();
            if (PollUntil(100, fnDone, {&m_A.client, &m_B.client}))
                return true;
        }
        return false;
    }
    bool RepeatUntilLine(const std::function<void()>& fnSend, const std::string& strLine)
    {
        int nBefore = CountLines(strLine);
        return RepeatUntil(fnSend, [&] { return CountLines(strLine) > nBefore; });
    }
    /// A enters vehicle 1 as its driver with the first driver sync.
    void SeatADriving()
    {
        ASSERT_EQ(RequestEntry(m_A, kCar, 15, 1, kDriver).nId, 162);
        ASSERT_TRUE(RepeatUntilLine([&] { SendDriverSync(m_A, kCar, kAtCar); }, "enter 0 1 0"));
    }
    std::string StateLine(const EntryPlayer& who, const std::string& strRest)
    {
        return "state " + Slot(who) + " " + strRest;
    }
};

TEST_F(EntryE2ETest, ARequestIsAnsweredToThePlayerAndItsViewersAndReservesTheSeat)
{
    int nRequests = CountLines("request 0 1 0");
    NetMessage answer = RequestEntry(m_A, kCar, 15, 1, kDriver);
    ASSERT_EQ(answer.nId, 162);
    const ByteVec head = Head(m_A, kCar, 15, 1, kDriver);
    // Its own copy carries the radio station (never 9) and a clear lock bit.
    ASSERT_EQ(answer.payload.size(), head.size() + 2);
    EXPECT_EQ(ByteVec(answer.payload.begin(), answer.payload.begin() + (long)head.size()), head);
    EXPECT_LE(answer.payload[9], 10);
    EXPECT_NE(answer.payload[9], 9);
    EXPECT_EQ(answer.payload[10], 0x00);
    NetMessage seen;
    ASSERT_TRUE(m_B.client.WaitFor(162, kWaitMs, &seen));
    EXPECT_EQ(seen.payload, head);
    EXPECT_EQ(NextLine("request 0 1 0", nRequests), "request 0 1 0");
    EXPECT_EQ(State(m_A), StateLine(m_A, "1 0 1"));

    // The second client finds the door, then the seat taken; a passenger seat is still free.
    NetMessage refused = RequestEntry(m_B, kCar, 15, 1, kDriver);
    EXPECT_EQ(refused.nId, 163);
    EXPECT_EQ(refused.payload, Head(m_B, kCar, 15, 1, kDriver) + ByteVec{8});
    refused = RequestEntry(m_B, kCar, 11, 4, kDriver);
    EXPECT_EQ(refused.payload, Head(m_B, kCar, 11, 4, kDriver) + ByteVec{9});
    refused = RequestEntry(m_B, 999, 15, 1, kDriver);
    EXPECT_EQ(refused.payload, Head(m_B, 999, 15, 1, kDriver) + ByteVec{2});
    EXPECT_EQ(State(m_B), StateLine(m_B, "0 -1 0"));
    EXPECT_EQ(RequestEntry(m_B, kCar, 16, 2, kPassenger).nId, 162);
    EXPECT_EQ(State(m_B), StateLine(m_B, "1 2 1"));
    EXPECT_EQ(CountLines("exit"), 0);
}

TEST_F(EntryE2ETest, AnEntryNeverCompletedEndsAtItsDeadlineWithoutAnExit)
{
    ASSERT_EQ(RequestEntry(m_A, kCar, 15, 1, kDriver).nId, 162); // 4000 ms
    EXPECT_EQ(State(m_A), StateLine(m_A, "1 0 1"));
    bool bEnded = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(4000 + kWaitMs);
    while (!bEnded && std::chrono::steady_clock::now() < end)
    {
        Quiet(250);
        bEnded = State(m_A) == StateLine(m_A, "0 -1 0");
    }
    EXPECT_TRUE(bEnded);
    EXPECT_EQ(CountLines("exit"), 0);
    EXPECT_EQ(CountLines("enter"), 0);
    // The seat is free again for the other client.
    EXPECT_EQ(RequestEntry(m_B, kCar, 15, 1, kDriver).nId, 162);
}

TEST_F(EntryE2ETest, TheFirstSyncCompletesTheEntryAndOnFootSyncLeaves)
{
    SeatADriving();
    EXPECT_EQ(State(m_A), StateLine(m_A, "3 0 1"));
    ASSERT_EQ(RequestEntry(m_B, kCar, 16, 2, kPassenger).nId, 162);
    ASSERT_TRUE(RepeatUntilLine([&] { SendPassengerSync(m_B, kCar, 2); }, "enter 1 1 2"));
    EXPECT_EQ(State(m_B), StateLine(m_B, "3 2 1"));
    EXPECT_EQ(CountLines("enter"), 2) << "a seated player's later syncs raise no notice";

    // Once the client says the entry is done, its on-foot sync takes it out.
    m_A.client.SendMessage(171);
    ASSERT_TRUE(RepeatUntilLine([&] { SendOnFootSync(m_A, kSpawn); }, "exit 0 1"));
    EXPECT_EQ(State(m_A), StateLine(m_A, "0 -1 0"));
    EXPECT_EQ(State(m_B), StateLine(m_B, "3 2 1"));
}

TEST_F(EntryE2ETest, ADriverSyncNamingAnotherVehicleWaitsOutTheHoldThenResetsTheDriverHigher)
{
    ASSERT_EQ(RequestEntry(m_A, kCar, 15, 1, kDriver).nId, 162);
    const CVector vecReported(kAtCar.x, kAtCar.y, kAtCar.z + 0.5f);
    SendDriverSync(m_A, kOtherCar, vecReported);
    Quiet();
    EXPECT_EQ(m_A.client.Count(185), 0) << "ignored during the entering hold";
    EXPECT_EQ(State(m_A), StateLine(m_A, "1 0 1"));

    m_A.client.SendMessage(171);
    ASSERT_TRUE(RepeatUntil([&] { SendDriverSync(m_A, kOtherCar, vecReported); },
                            [&] { return m_A.client.Count(185) > 0; }));
    NetMessage position;
    ASSERT_TRUE(m_A.client.WaitFor(185, kWaitMs, &position));
    // Back on foot once one unit up, and the position sent another unit up.
    f32 fZ = vecReported.z + 1.0f;
    fZ = fZ + 1.0f;
    EXPECT_EQ(position.payload, FloatBytes(fZ) + FloatBytes(vecReported.y) + FloatBytes(vecReported.x));
    EXPECT_EQ(State(m_A), StateLine(m_A, "0 -1 0"));
    EXPECT_EQ(CountLines("enter"), 0);
    EXPECT_EQ(CountLines("exit"), 0);
}

TEST_F(EntryE2ETest, APluginsRefusalAnswers70AndLeavesThePlayerOnFoot)
{
    ASSERT_EQ(Command("veto 1", "veto "), "veto 1");
    int nRequests = CountLines("request 0 1 0");
    NetMessage answer = RequestEntry(m_A, kCar, 0, 255, kDriver);
    EXPECT_EQ(answer.nId, 163);
    EXPECT_EQ(answer.payload, Head(m_A, kCar, 0, 255, kDriver) + ByteVec{70});
    EXPECT_EQ(NextLine("request 0 1 0", nRequests), "request 0 1 0");
    EXPECT_EQ(State(m_A), StateLine(m_A, "0 -1 0"));
    Quiet();
    EXPECT_EQ(m_B.client.Count(162), 0);
    EXPECT_EQ(CountLines("exit"), 0);
}

TEST_F(EntryE2ETest, PutPlayerInVehicleEjectsTheDriverOnlyWhenAskedTo)
{
    SeatADriving();
    m_B.client.ClearMessages();
    EXPECT_EQ(Command("put 1 1 0 0 0", "put "), "put 8");
    EXPECT_EQ(State(m_B), StateLine(m_B, "0 -1 0"));
    EXPECT_EQ(State(m_A), StateLine(m_A, "3 0 1"));

    int nExits = CountLines("exit 0 1");
    int nRequests = CountLines("request 1 1 0");
    EXPECT_EQ(Command("put 1 1 0 1 0", "put "), "put 0");
    EXPECT_EQ(CountLines("exit 0 1"), nExits + 1);
    EXPECT_EQ(CountLines("request 1 1 0"), nRequests + 1);
    EXPECT_EQ(State(m_A), StateLine(m_A, "0 -1 0"));
    EXPECT_EQ(State(m_B), StateLine(m_B, "1 0 1"));
    NetMessage own;
    ASSERT_TRUE(m_B.client.WaitFor(162, kWaitMs, &own));
    EXPECT_EQ(own.payload.size(), 11u);
    EXPECT_EQ(ByteVec(own.payload.begin(), own.payload.begin() + 9), Head(m_B, kCar, 15, 1, kDriver));

    // Seats the vehicle has no request for, seats beyond 8 and missing vehicles.
    EXPECT_EQ(Command("put 0 3 2 0 0", "put "), "put 8");
    EXPECT_EQ(Command("put 0 1 9 0 0", "put "), "put 4");
    EXPECT_EQ(Command("put 0 99 0 0 0", "put "), "put 1");
    EXPECT_EQ(Command("put 0 3 1 0 1", "put "), "put 0"); // the open vehicle's seat, directly
    EXPECT_EQ(State(m_A), StateLine(m_A, "1 1 3"));

    m_B.client.ClearMessages();
    EXPECT_EQ(Command("remove 1", "remove "), "remove 0");
    EXPECT_EQ(State(m_B), StateLine(m_B, "0 -1 0"));
    EXPECT_TRUE(m_B.client.WaitFor(185, kWaitMs));
    EXPECT_EQ(Command("remove 1", "remove "), "remove 0"); // on foot already: nothing to do
    EXPECT_EQ(Command("remove 42", "remove "), "remove 1");
}
} // namespace
} // namespace entry_e2e
