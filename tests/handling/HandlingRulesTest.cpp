// The handling rules of the pool as real clients over loopback receive them: the viewer and the subject
// stream vehicle 1, the far player does not, until it walks up to it.
#include "../setters/SetterFixture.h"

#include "refcounter/EntityLock.h"
#include "world/VehiclePool.h"

#include <algorithm>

namespace
{
constexpr i32 HANDLING_RULES = 222;
constexpr i32 VEHICLE_STREAM_IN = 233;
// The key field is shared between models and vehicles. Records for vehicle 1 carry 10001 there,
// well clear of the model numbers the pool accepts, 130 to 236.
constexpr u16 VEHICLE_1_KEY = 10001;

// One override as it travels: seven bytes in this field order, high byte first. The value is the
// raw 32-bit word, so float rules appear here as their bit pattern.
struct Record
{
    u16 wKey;
    u8 byRule;
    u32 dwValue;
};

/// Message 222 as a client receives it: the count, then each record.
NetMessage Rules(std::initializer_list<Record> records)
{
    NetMessage message;
    message.nId = HANDLING_RULES;
    // The count is a single byte, so a list must stay below 256 records. One record {130, 1,
    // 0x449A5000} gives 01, then 00 82 01 44 9A 50 00.
    message.payload.push_back((u8)records.size());
    for (const Record& r : records)
    {
        const u8 bytes[] = {(u8)(r.wKey >> 8), (u8)r.wKey,           r.byRule,           (u8)(r.dwValue >> 24),
                            (u8)(r.dwValue >> 16), (u8)(r.dwValue >> 8), (u8)r.dwValue};
        message.payload.insert(message.payload.end(), std::begin(bytes), std::end(bytes));
    }
    return message;
}

/// Only the handling messages of a list, as (id, payload) pairs for comparisons.
std::vector<std::vector<u8>> HandlingOf(const ReceivedList& list)
{
    // Other messages are dropped and the order of the rest is kept, so stream traffic between two
    // rule messages does not disturb a comparison.
    std::vector<std::vector<u8>> out;
    for (const NetMessage& message : list)
        if (message.nId == HANDLING_RULES)
            out.push_back(message.payload);
    return out;
}

// Brings expected messages into the shape HandlingOf returns, so that the two can be compared
// directly.
std::vector<std::vector<u8>> Payloads(std::initializer_list<NetMessage> messages)
{
    std::vector<std::vector<u8>> out;
    for (const NetMessage& message : messages)
        out.push_back(message.payload);
    return out;
}

// This word in place of a value tells the client to drop overrides. The key and rule set the
// scope: {130, 9} is one rule, {130, 0} the whole model, {0, 0} everything.
constexpr u32 RESET = HANDLING_RESET_VALUE;
const NetMessage RESET_EVERYTHING = Rules({{0, 0, RESET}});

// Starts each test with vehicle 1, of model 131, streamed in for the viewer and the subject but
// not for the far player. Tests change rules through the pool, then collect what each client
// received. Collecting also empties the lists, so a call with an unused result discards the
// messages of the preparation.
class HandlingRules : public SetterFixture
{
protected:
    void SetUp() override
    {
        SetterFixture::SetUp();
        m_World.CreateVehiclePool();
        m_nVehicle = Vehicles().Create(131, 1, 11.0f, 10.0f, 3.0f, 0.0f, 1, 2);
        // The id has to be 1 because VEHICLE_1_KEY is fixed to it.
        ASSERT_EQ(m_nVehicle, 1);
        // The viewer tests depend on this split: two players see the vehicle and one does not.
        // Checking it here keeps a wrong distance from looking like a handling failure.
        ASSERT_TRUE(Streamer().IsVehicleStreamedIn(Player(VIEWER), m_nVehicle));
        ASSERT_TRUE(Streamer().IsVehicleStreamedIn(Subject(), m_nVehicle));
        ASSERT_FALSE(Streamer().IsVehicleStreamedIn(Player(FAR), m_nVehicle));
        Collect();
    }

    CVehiclePool& Vehicles() { return *m_World.GetVehiclePool(); }
    // Looked up anew at each call, so it gives null once the vehicle is destroyed and the new
    // vehicle when the id is used again.
    CVehicle* Vehicle() { return Vehicles().Get(m_nVehicle); }

    /// What each client received, the handling messages only.
    std::vector<std::vector<std::vector<u8>>> CollectHandling()
    {
        // The result is indexed by player, as in Collect. Keep it in a variable when checking
        // several players, since a second call would find the messages already taken.
        std::vector<std::vector<std::vector<u8>>> out;
        for (const ReceivedList& list : Collect())
            out.push_back(HandlingOf(list));
        return out;
    }
    /// The far player walks up to the vehicle; what it receives on the way.
    ReceivedList WalkFarPlayerUp()
    {
        // Two units from the vehicle along x. The explicit refresh makes the stream-in happen now,
        // without waiting for a streamer cycle.
        OnFootSyncData data = OnFoot(13.0f, 10.0f, 3.0f);
        Player(FAR)->OnFootSync(&data, false);
        Streamer().RefreshPlayer(Player(FAR));
        EXPECT_TRUE(Streamer().IsVehicleStreamedIn(Player(FAR), m_nVehicle));
        // Returns every kind of message, not just the rules, so callers can check what directly
        // follows the stream-in. The other players' messages are taken out as well.
        return Collect()[FAR];
    }

    i32 m_nVehicle = 0;
};
} // namespace

TEST_F(HandlingRules, AModelOverrideGoesToEveryPlayerAndReadsBackAsStored)
{
    // With no override set, the read falls through to the value built in for the model.
    EXPECT_EQ(Vehicles().GetModelHandling(130, 1), 1700.0);
    ASSERT_TRUE(Vehicles().SetModelHandling(130, 1, 1234.5));
    ASSERT_TRUE(Vehicles().SetModelHandling(130, 9, 0.85));
    ASSERT_TRUE(Vehicles().SetModelHandling(130, 28, -1.0));
    // Each set sends its own message of one record. Rule 28 is an integer rule, so -1.0 travels as
    // 0xFFFFFFFF; the other two travel as floats.
    const auto expected = Payloads({Rules({{130, 1, 0x449A5000}}), Rules({{130, 9, 0x3F59999A}}),
                                    Rules({{130, 28, 0xFFFFFFFF}})});
    for (const auto& received : CollectHandling())
        EXPECT_EQ(received, expected);
    EXPECT_EQ(Vehicles().GetModelHandling(130, 1), 1234.5);
    // The override is kept at float precision, so 0.85 comes back as the nearest float widened to
    // double. Rule 28 likewise comes back unsigned, as 4294967295.
    EXPECT_EQ(Vehicles().GetModelHandling(130, 9), 0.8500000238418579);
    EXPECT_EQ(Vehicles().GetModelHandling(130, 28), 4294967295.0);
    EXPECT_TRUE(Vehicles().HasModelHandling(130, 28));
    EXPECT_FALSE(Vehicles().HasModelHandling(130, 2));
    EXPECT_FALSE(Vehicles().HasModelHandling(131, 1));
}

TEST_F(HandlingRules, RefusedModelOverridesChangeAndSendNothing)
{
    // Models 129 and 237 lie just outside the accepted range, and rule 34 is accepted for single
    // vehicles only. 0x10082 has 130 in its low 16 bits, so it would slip through if the model
    // were narrowed before the range check.
    const std::pair<u32, u32> refused[] = {{130, 34}, {237, 1}, {129, 1}, {130, 0}, {6400, 1}, {0xFFFFFFFF, 1},
                                           {130, 0xFFFFFFFF}, {0x10082, 1}};
    for (const auto& key : refused)
        EXPECT_FALSE(Vehicles().SetModelHandling(key.first, key.second, 2.0)) << key.first << " " << key.second;
    EXPECT_TRUE(Vehicles().GetModelHandlingMap().empty());
    EXPECT_TRUE(Vehicles().SetModelHandling(165, 1, 2.0)); // no vehicle can use it, but it is built in
    // The upper ends of both ranges, model 236 and rule 33, are still accepted.
    EXPECT_TRUE(Vehicles().SetModelHandling(236, 33, 1.0));
    const auto expected = Payloads({Rules({{165, 1, 0x40000000}}), Rules({{236, 33, 0x3F800000}})});
    for (const auto& received : CollectHandling())
        EXPECT_EQ(received, expected);
}

TEST_F(HandlingRules, ModelResetsTellEveryPlayerOnlyWhatWasThere)
{
    ASSERT_TRUE(Vehicles().SetModelHandling(130, 1, 2.0));
    ASSERT_TRUE(Vehicles().SetModelHandling(130, 9, 2.0));
    ASSERT_TRUE(Vehicles().SetModelHandling(131, 1, 2.0));
    // Leaves model 130 with rules 1 and 33 after rule 9 is reset, so the whole-model reset has
    // several rules to cover with one record.
    ASSERT_TRUE(Vehicles().SetModelHandling(130, 33, 2.0));
    Collect();

    Vehicles().ResetModelHandlingRule(130, 2); // never set
    Vehicles().ResetModelHandlingRule(130, 9);
    Vehicles().ResetModelHandlingRule(130, 9); // gone now
    Vehicles().ResetModelHandling(130);
    Vehicles().ResetModelHandling(130);
    Vehicles().ResetModelHandling(132); // none
    // Six calls give two messages: the first reset of rule 9 and the first reset of model 130. The
    // others find nothing to remove.
    const auto expected = Payloads({Rules({{130, 9, RESET}}), Rules({{130, 0, RESET}})});
    for (const auto& received : CollectHandling())
        EXPECT_EQ(received, expected);
    // Exactly 0.85 again, because the built-in value has not passed through a float as an override
    // does.
    EXPECT_EQ(Vehicles().GetModelHandling(130, 9), 0.85);
    EXPECT_EQ(Vehicles().GetModelHandling(130, 1), 1700.0);
    EXPECT_EQ(Vehicles().GetModelHandlingMap().size(), 1u);
    EXPECT_TRUE(Vehicles().HasModelHandling(131, 1)); // the neighbour stays
}

TEST_F(HandlingRules, AVehicleOverrideGoesOnlyToItsViewersAndWithTheNextStreamIn)
{
    // Rule 34 is refused for a model but accepted for a vehicle, whose rules run from 1 to 34.
    // Rule 35, rule 0 and a null vehicle are refused below.
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 34, 1.0));
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 5, 2.5));
    EXPECT_FALSE(Vehicles().SetVehicleHandling(Vehicle(), 35, 1.0));
    EXPECT_FALSE(Vehicles().SetVehicleHandling(Vehicle(), 0, 1.0));
    EXPECT_FALSE(Vehicles().SetVehicleHandling(nullptr, 5, 1.0));
    const auto expected = Payloads({Rules({{VEHICLE_1_KEY, 34, 0x3F800000}}), Rules({{VEHICLE_1_KEY, 5, 0x40200000}})});
    const auto received = CollectHandling();
    EXPECT_EQ(received[VIEWER], expected);
    EXPECT_EQ(received[SUBJECT], expected);
    EXPECT_TRUE(received[FAR].empty());

    // The whole map, in rule order, right behind the stream-in.
    const ReceivedList walked = WalkFarPlayerUp();
    auto streamIn = std::find_if(walked.begin(), walked.end(),
                                 [](const NetMessage& m) { return m.nId == VEHICLE_STREAM_IN; });
    ASSERT_NE(streamIn, walked.end()) << ::testing::PrintToString(Ids(walked));
    // Makes sure a message follows the stream-in before streamIn[1] is read.
    ASSERT_NE(streamIn + 1, walked.end());
    EXPECT_EQ(streamIn[1].nId, HANDLING_RULES);
    // The rules were set as 34 then 5, yet arrive as 5 then 34 in a single message with count 2.
    EXPECT_EQ(streamIn[1].payload,
              Rules({{VEHICLE_1_KEY, 5, 0x40200000}, {VEHICLE_1_KEY, 34, 0x3F800000}}).payload);
    EXPECT_EQ(HandlingOf(walked).size(), 1u);
}

TEST_F(HandlingRules, AVehicleWithoutOverridesStreamsInAlone)
{
    // Model 131 is the vehicle's own model, so this shows that a stream-in carries only the
    // vehicle's own overrides.
    ASSERT_TRUE(Vehicles().SetModelHandling(131, 1, 2.0)); // model rules went out at the join, not here
    Collect();
    const ReceivedList walked = WalkFarPlayerUp();
    EXPECT_EQ(std::count_if(walked.begin(), walked.end(), [](const NetMessage& m) { return m.nId == VEHICLE_STREAM_IN; }),
              1);
    EXPECT_TRUE(HandlingOf(walked).empty());
}

TEST_F(HandlingRules, VehicleResetsTellItsViewersOnlyWhatWasThere)
{
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 1, 2.0));
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 12, 3.0));
    Collect();

    Vehicles().ResetVehicleHandlingRule(Vehicle(), 7); // never set
    Vehicles().ResetVehicleHandlingRule(Vehicle(), 12);
    Vehicles().ResetVehicleHandlingRule(Vehicle(), 12);
    EXPECT_TRUE(Vehicles().HasVehicleHandling(Vehicle(), 1));
    Vehicles().ResetVehicleHandling(Vehicle());
    Vehicles().ResetVehicleHandling(Vehicle());
    Vehicles().ResetVehicleHandlingRule(nullptr, 1);
    Vehicles().ResetVehicleHandling(nullptr);
    // Resetting rule 12 leaves rule 1, so the first whole reset still has something to remove and
    // sends the rule 0 record. The repeats, the rule never set and the null vehicle send nothing.
    const auto expected = Payloads({Rules({{VEHICLE_1_KEY, 12, RESET}}), Rules({{VEHICLE_1_KEY, 0, RESET}})});
    const auto received = CollectHandling();
    EXPECT_EQ(received[VIEWER], expected);
    EXPECT_EQ(received[SUBJECT], expected);
    EXPECT_TRUE(received[FAR].empty());
    EXPECT_TRUE(Vehicle()->GetHandlingMap().empty());
}

TEST_F(HandlingRules, ResetAllEmptiesEveryMapAndAlwaysTellsEveryone)
{
    Vehicles().ResetAllHandling(); // nothing to reset: still sent
    ASSERT_TRUE(Vehicles().SetModelHandling(130, 1, 2.0));
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 1, 2.0));
    // A second vehicle, far from the first, shows that the reset empties the map of each vehicle
    // and not just one.
    const i32 nSecond = Vehicles().Create(130, 1, 1500.0f, 1900.0f, 3.0f, 0.0f, 1, 2);
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicles().Get(nSecond), 34, 2.0));
    Collect();

    Vehicles().ResetAllHandling();
    // One record with key 0 and rule 0 stands for all three maps; no separate resets are sent for
    // model 130 or the vehicles.
    for (const auto& received : CollectHandling())
        EXPECT_EQ(received, Payloads({RESET_EVERYTHING}));
    EXPECT_TRUE(Vehicles().GetModelHandlingMap().empty());
    EXPECT_TRUE(Vehicle()->GetHandlingMap().empty());
    EXPECT_TRUE(Vehicles().Get(nSecond)->GetHandlingMap().empty());
}

TEST_F(HandlingRules, AVehicleReadsItsOwnThenItsModelsThenTheBuiltInValue)
{
    EXPECT_EQ(Vehicles().GetVehicleHandling(Vehicle(), 1), 1600.0);
    // Rule 34 has no model value to fall back on, so it reads 0 until the vehicle has its own.
    EXPECT_EQ(Vehicles().GetVehicleHandling(Vehicle(), 34), 0.0);
    ASSERT_TRUE(Vehicles().SetModelHandling(131, 1, 2000.0));
    EXPECT_EQ(Vehicles().GetVehicleHandling(Vehicle(), 1), 2000.0);
    EXPECT_FALSE(Vehicles().HasVehicleHandling(Vehicle(), 1)); // the model's override is not the vehicle's
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 1, 3000.0));
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 34, -2.5));
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 29, 2.9));
    EXPECT_TRUE(Vehicles().HasVehicleHandling(Vehicle(), 1));
    EXPECT_EQ(Vehicles().GetVehicleHandling(Vehicle(), 1), 3000.0);
    EXPECT_EQ(Vehicles().GetVehicleHandling(Vehicle(), 34), -2.5);
    // Rule 29 holds whole numbers, so 2.9 is cut to 2 and not rounded to 3.
    EXPECT_EQ(Vehicles().GetVehicleHandling(Vehicle(), 29), 2.0);
    EXPECT_EQ(Vehicles().GetModelHandling(131, 1), 2000.0);
    Vehicles().ResetVehicleHandlingRule(Vehicle(), 1);
    // Removing the vehicle's own 3000 uncovers the model's 2000, not the built-in 1600.
    EXPECT_EQ(Vehicles().GetVehicleHandling(Vehicle(), 1), 2000.0);
    EXPECT_FALSE(Vehicles().HasVehicleHandling(nullptr, 1));
    EXPECT_EQ(Vehicles().GetVehicleHandling(nullptr, 1), 0.0);
}

TEST_F(HandlingRules, ADeletedVehicleTakesItsOverridesWithItSilently)
{
    ASSERT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 1, 2.0));
    Collect();
    {
        // The lock keeps the entity alive after Delete, so the calls in this block work on a
        // vehicle that is marked but still found by its id.
        CEntityLock lock(Vehicle());
        EXPECT_FALSE(Vehicles().Delete(m_nVehicle)); // marked, destroyed with the lock
        // On its way out it takes no change and tells nobody; the call is still accepted.
        EXPECT_TRUE(Vehicles().SetVehicleHandling(Vehicle(), 5, 1.0));
        // The rule number is still checked on a marked vehicle: 35 is refused, while the valid
        // rule 5 above is accepted and not stored.
        EXPECT_FALSE(Vehicles().SetVehicleHandling(Vehicle(), 35, 1.0));
        Vehicles().ResetVehicleHandlingRule(Vehicle(), 1);
        Vehicles().ResetVehicleHandling(Vehicle());
        EXPECT_FALSE(Vehicles().HasVehicleHandling(Vehicle(), 5));
        // Rule 1 survives both resets above, which shows that a marked vehicle's map is left as it
        // was.
        EXPECT_TRUE(Vehicles().HasVehicleHandling(Vehicle(), 1));
    }
    ASSERT_EQ(Vehicles().Get(m_nVehicle), nullptr);
    for (const auto& received : CollectHandling())
        EXPECT_TRUE(received.empty());
    // The same id again starts without overrides.
    ASSERT_EQ(Vehicles().Create(131, 1, 11.0f, 10.0f, 3.0f, 0.0f, 1, 2), m_nVehicle);
    EXPECT_FALSE(Vehicles().HasVehicleHandling(Vehicle(), 1));
    for (const auto& received : CollectHandling())
        EXPECT_TRUE(received.empty());
}

// A whole map goes in ascending (model, rule) order, 20 records to a message, only to the one player.
TEST_F(HandlingRules, AWholeModelMapGoesInOrderedBatchesOfTwenty)
{
    // The counts sit around the batch size: none, one, a full batch, one over, two full batches,
    // and 45 as 20, 20 and 5.
    for (u32 nCount : {0u, 1u, 20u, 21u, 40u, 45u})
    {
        Vehicles().ResetAllHandling();
        std::vector<Record> records;
        // Rules run 1 to 33 before the model moves on: index 32 is model 130 rule 33, index 33 is
        // model 131 rule 1. The records are therefore already in the order expected on the wire.
        for (u32 i = 0; i < nCount; ++i)
            records.push_back(Record{(u16)(130 + i / 33), (u8)(1 + i % 33), 1000 + i});
        // Set in reverse order.
        for (auto it = records.rbegin(); it != records.rend(); ++it)
        {
            ASSERT_TRUE(Vehicles().SetModelHandling(it->wKey, it->byRule, (f64)it->dwValue));
            // Until here dwValue holds the plain number; now it becomes the word sent. For the
            // first record 1000 turns into 0x447A0000, the float 1000.
            it->dwValue = EncodeHandlingValue(it->byRule, (f64)it->dwValue);
        }
        // Drops the reset and the single messages each set sent to everyone, leaving only the
        // whole map to be collected.
        Collect();

        Vehicles().SendHandlingToPlayer(Player(FAR));
        const auto received = CollectHandling();
        EXPECT_TRUE(received[VIEWER].empty()) << nCount;
        // Rounds up to whole batches: 0 gives no message at all, 20 gives 1, 21 gives 2 and 45
        // gives 3.
        ASSERT_EQ(received[FAR].size(), (nCount + 19) / 20) << nCount;
        for (u32 nMessage = 0; nMessage < received[FAR].size(); ++nMessage)
        {
            NetMessage expected = Rules({});
            // For 45 records the third message covers indexes 40 to 44, so its count byte is 5.
            const u32 nFirst = nMessage * 20, nLast = std::min(nCount, nFirst + 20);
            expected.payload[0] = (u8)(nLast - nFirst);
            for (u32 i = nFirst; i < nLast; ++i)
            {
                const NetMessage one = Rules({records[i]});
                // Skips the count byte of the one-record message, so only its seven record bytes
                // are appended.
                expected.payload.insert(expected.payload.end(), one.payload.begin() + 1, one.payload.end());
            }
            EXPECT_EQ(received[FAR][nMessage], expected.payload) << nCount << " message " << nMessage;
        }
    }
}
