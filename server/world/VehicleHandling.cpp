// Handling rules: overrides by model for every player and by vehicle for its viewers, over the
// built-in table, each value kept as the 32-bit word the clients receive.
#include "world/VehiclePool.h"

#include "messages/HandlingMessages.h"
#include "world/Player.h"
#include "world/RuleValue.h"
#include "world/Streamer.h"
#include "world/VehicleModelTable.h"
#include "world/World.h"

#include <climits>
#include <vector>

static_assert(HANDLING_RECORDS_PER_MESSAGE == HANDLING_RULES_IN_MESSAGE, "one batch size for message 222");

namespace
{
// The rule must be 0 to 31, as a shift by 32 or more is undefined for a 32-bit word.
// IsIntegerHandlingRule tests the range before it calls this.
constexpr u32 IntegerRuleBit(i32 nRule)
{
    return 1u << nRule;
}
constexpr u32 INTEGER_RULES = IntegerRuleBit(12) | IntegerRuleBit(15) | IntegerRuleBit(16) | IntegerRuleBit(28) |
                              IntegerRuleBit(29) | IntegerRuleBit(30);

/// The rules past the table that read a server option bit: 1.0 while it is on.
struct OptionRule
{
    i32 nRule;
    u32 dwOptionBit;
};
constexpr OptionRule s_OptionRules[] = {
    {31, 0x80},  // option 7
    {32, 0x100}, // option 8
    {33, 0x8},   // option 3
};

bool IsBuiltInModel(i32 nModel)
{
    return nModel >= VEHICLE_MODEL_FIRST_BUILTIN && nModel <= VEHICLE_MODEL_LAST_BUILTIN;
}

// The key under which a vehicle's own rules are stored and sent. Model rules use the bare model id
// in the same field, and the base is what sets vehicle keys apart from it.
i32 VehicleKey(const CVehicle* pVehicle)
{
    return (i32)pVehicle->GetId() + VEHICLE_HANDLING_KEY_BASE;
}

// Null means every player, so a caller with one receiver in mind must rule out null first.
MessageRecipient RecipientOf(const CPlayer* pPlayer)
{
    return pPlayer ? MessageRecipient::One(pPlayer->GetSlot()) : MessageRecipient::All();
}

/// What each player streaming the vehicle gets: one record of the vehicle's key.
struct StreamedRecord
{
    const CVehiclePool* pPool;
    u8 byRule;
    u32 dwValue;
};

void SendVehicleHandlingToPlayerCB(CPlayer* pReceiver, IStreamedEntity* pVehicle, void* pContext)
{
    const StreamedRecord* pRecord = static_cast<const StreamedRecord*>(pContext);
    pRecord->pPool->SendHandlingRule(pReceiver, (u16)(pVehicle->GetStreamId() + VEHICLE_HANDLING_KEY_BASE),
                                     pRecord->byRule, pRecord->dwValue);
}

/// The record to every player that has the vehicle streamed in at this moment.
void SendToStreamers(const CVehiclePool* pPool, CVehicle* pVehicle, u8 byRule, u32 dwValue)
{
    // Without a streamer nobody is told, but the caller's change to the vehicle's map still
    // stands.
    CStreamer* pStreamer = pPool->GetStreamer();
    if (!pStreamer)
        return;
    StreamedRecord record{pPool, byRule, dwValue};
    pStreamer->ForEachPlayerStreamingVehicle(pVehicle, SendVehicleHandlingToPlayerCB, &record);
}
} // namespace

// Rules 32 and 33 lie beyond the mask and count as not integer. The range test comes first so that
// they never reach the shift.
bool IsIntegerHandlingRule(i32 nRule)
{
    return nRule > 0 && nRule < 32 && (INTEGER_RULES & IntegerRuleBit(nRule)) != 0;
}

// Encoding and decoding share the same integer test, so a stored word is read back in the form it
// was written. A change to INTEGER_RULES changes both at once. An f64 may come back rounded, since
// only 32 bits are kept.
u32 EncodeHandlingValue(i32 nRule, f64 dValue)
{
    return EncodeRuleValue(IsIntegerHandlingRule(nRule), dValue);
}

f64 DecodeHandlingValue(i32 nRule, u32 dwValue)
{
    return DecodeRuleValue(IsIntegerHandlingRule(nRule), dwValue);
}

// The model is checked first, so even an option rule gives 0.0 for a model that is not built in.
// Option rules are read from the world's clock at each call and follow the option as it changes;
// without a world they are 0.0.
f64 CVehiclePool::GetDefaultHandling(i32 nModel, i32 nRule) const
{
    if (!IsBuiltInModel(nModel))
        return 0.0;
    for (const OptionRule& option : s_OptionRules)
        if (option.nRule == nRule)
            return GetWorld() && GetWorld()->GetClock().GetOptionFlag(option.dwOptionBit) ? 1.0 : 0.0;
    return GetBuiltInHandlingValue(nModel, nRule);
}

bool CVehiclePool::HasModelHandling(i32 nModel, i32 nRule) const
{
    return m_ModelHandlingRules.count({nModel, nRule}) != 0;
}

// An override wins over the default. The stored word has to be decoded with the same rule number
// it was encoded with.
f64 CVehiclePool::GetModelHandling(i32 nModel, i32 nRule) const
{
    auto it = m_ModelHandlingRules.find({nModel, nRule});
    if (it == m_ModelHandlingRules.end())
        return GetDefaultHandling(nModel, nRule);
    return DecodeHandlingValue(nRule, (u32)it->second);
}

bool CVehiclePool::SetModelHandling(u32 nModel, u32 nRule, f64 dValue)
{
    // Both arguments are unsigned, so a negative id such as -1 arrives as 4294967295 and fails the
    // upper bound. Custom models are refused as well.
    if (nModel < (u32)VEHICLE_MODEL_FIRST_BUILTIN || nModel > (u32)VEHICLE_MODEL_LAST_BUILTIN || nRule < 1 ||
        nRule > (u32)HANDLING_RULE_LAST_MODEL)
        return false;
    const u32 dwValue = EncodeHandlingValue((i32)nRule, dValue);
    m_ModelHandlingRules[{(i32)nModel, (i32)nRule}] = (i32)dwValue;
    SendHandlingRule(nullptr, (u16)nModel, (u8)nRule, dwValue);
    return true;
}

// A rule without an override is left alone and causes no message.
void CVehiclePool::ResetModelHandlingRule(i32 nModel, i32 nRule)
{
    auto it = m_ModelHandlingRules.find({nModel, nRule});
    if (it == m_ModelHandlingRules.end())
        return;
    SendHandlingRule(nullptr, (u16)nModel, (u8)nRule, HANDLING_RESET_VALUE);
    m_ModelHandlingRules.erase(it);
}

void CVehiclePool::ResetModelHandling(i32 nModel)
{
    // The map is ordered by model, then rule, so these two bounds enclose exactly the entries of
    // one model. With rules 3 and 12 set for model 150, both fall inside and nothing of 149 or 151
    // does.
    auto first = m_ModelHandlingRules.lower_bound({nModel, INT_MIN});
    auto last = m_ModelHandlingRules.upper_bound({nModel, INT_MAX});
    if (first == last)
        return;
    m_ModelHandlingRules.erase(first, last);
    // Rule 0 stands for all rules of the key. The setters refuse rule 0, so it cannot be confused
    // with a real one.
    SendHandlingRule(nullptr, (u16)nModel, 0, HANDLING_RESET_VALUE);
}

// Tells only of the vehicle's own override; one set for its model does not count.
bool CVehiclePool::HasVehicleHandling(const CVehicle* pVehicle, i32 nRule) const
{
    return pVehicle && pVehicle->GetHandlingMap().count({VehicleKey(pVehicle), nRule}) != 0;
}

// Falls back in steps: the vehicle's own rule, then its model's override, then the default.
f64 CVehiclePool::GetVehicleHandling(const CVehicle* pVehicle, i32 nRule) const
{
    if (!pVehicle)
        return 0.0;
    const HandlingRuleMap& rules = pVehicle->GetHandlingMap();
    auto it = rules.find({VehicleKey(pVehicle), nRule});
    if (it == rules.end())
        return GetModelHandling(pVehicle->GetModel(), nRule);
    return DecodeHandlingValue(nRule, (u32)it->second);
}

// A vehicle on its way out takes no change and tells nobody, like its setters; the call still counts
// as accepted.
bool CVehiclePool::SetVehicleHandling(CVehicle* pVehicle, u32 nRule, f64 dValue)
{
    if (!pVehicle || nRule < 1 || nRule > (u32)HANDLING_RULE_LAST_VEHICLE)
        return false;
    if (pVehicle->IsMarkedForDelete())
        return true;
    const u32 dwValue = EncodeHandlingValue((i32)nRule, dValue);
    // The entry carries the vehicle key, not the model id, so SendVehicleHandlingToPlayer can send
    // the map as it is.
    pVehicle->GetHandlingMap()[{VehicleKey(pVehicle), (i32)nRule}] = (i32)dwValue;
    SendToStreamers(this, pVehicle, (u8)nRule, dwValue);
    return true;
}

void CVehiclePool::ResetVehicleHandlingRule(CVehicle* pVehicle, i32 nRule)
{
    if (!pVehicle || pVehicle->IsMarkedForDelete())
        return;
    HandlingRuleMap& rules = pVehicle->GetHandlingMap();
    auto it = rules.find({VehicleKey(pVehicle), nRule});
    if (it == rules.end())
        return;
    SendToStreamers(this, pVehicle, (u8)nRule, HANDLING_RESET_VALUE);
    rules.erase(it);
}

void CVehiclePool::ResetVehicleHandling(CVehicle* pVehicle)
{
    // With no rules of its own the vehicle has nothing to undo on the clients, so no record goes
    // out.
    if (!pVehicle || pVehicle->IsMarkedForDelete() || pVehicle->GetHandlingMap().empty())
        return;
    pVehicle->GetHandlingMap().clear();
    SendToStreamers(this, pVehicle, 0, HANDLING_RESET_VALUE);
}

// The one record resets everything on every client, so the vehicles' own maps go without a message.
void CVehiclePool::ResetAllHandling()
{
    m_ModelHandlingRules.clear();
    ForEach([](CVehicle* pVehicle) { pVehicle->GetHandlingMap().clear(); });
    // Key 0 together with rule 0 widens the reset from one key to all models and vehicles.
    SendHandlingRule(nullptr, 0, 0, HANDLING_RESET_VALUE);
}

void CVehiclePool::SendHandlingRule(CPlayer* pPlayer, u16 wKey, u8 byRule, u32 dwValue) const
{
    const HandlingRuleRecord record{wKey, byRule, dwValue};
    SendHandlingRuleMessages(&record, 1, RecipientOf(pPlayer));
}

// Sends a whole map to one receiver in a single call, for model and vehicle rules alike. The
// values are already encoded and go out unchanged.
void CVehiclePool::SendHandlingRules(CPlayer* pPlayer, const HandlingRuleMap& rules) const
{
    if (rules.empty())
        return;
    std::vector<HandlingRuleRecord> records;
    records.reserve(rules.size());
    for (const auto& rule : rules)
        records.push_back(HandlingRuleRecord{(u16)rule.first.first, (u8)rule.first.second, (u32)rule.second});
    SendHandlingRuleMessages(records.data(), (u32)records.size(), RecipientOf(pPlayer));
}

void CVehiclePool::SendHandlingToPlayer(CPlayer* pPlayer) const
{
    // The null test matters: further down, a null player would address everyone.
    if (pPlayer)
        SendHandlingRules(pPlayer, m_ModelHandlingRules);
}

void CVehiclePool::SendVehicleHandlingToPlayer(CPlayer* pPlayer, const CVehicle* pVehicle) const
{
    if (pPlayer && pVehicle)
        SendHandlingRules(pPlayer, pVehicle->GetHandlingMap());
}
