// The vehicle functions of the plugin table, called through the real table against a server object
// with players and vehicles and no network: the checks in their order, their codes and failure
// values, and what the getters read back.
#include "PlayerFixture.h"
#include "SlotCalls.h"

#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"
#include "world/VehiclePool.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace
{
// Gives each test a world with an empty vehicle pool and the function table. Tests act through the
// table as a plugin does, and reach into the pool only to prepare or inspect what they do not take
// from the table.
class VehicleFuncs : public PlayerFixture
{
protected:
    void SetUp() override
    {
        // Has to run first: the pool is created in the world of the g_pCore used on the next line.
        PlayerFixture::SetUp();
        g_pCore->GetWorld().CreateVehiclePool();
        f = GetFilledPluginFuncs();
    }
    // Dereferences g_pCore and its pool, so it is usable only after SetUp and while g_pCore is
    // set.
    CVehiclePool& Vehicles() { return *g_pCore->GetVehiclePool(); }
    /// A vehicle of model 130 in world 1 at (x, 0, 10); its id.
    int32_t Create(float x = 0.0f) { return f->CreateVehicle(130, 1, x, 0.0f, 10.0f, 0.0f, 1, 1); }

    const PluginFuncs* f = nullptr;
};

// Every vehicle slot without outputs, with arguments that would otherwise be accepted.
const SlotCall kVehicleCalls[] = {
    SLOT_CODE(DeleteVehicle),
    SLOT_CODE(SetVehicleOption, 1, 1),
    SLOT_RESULT(GetVehicleOption, 1),
    SLOT_RESULT(GetVehicleSyncSource),
    SLOT_RESULT(GetVehicleSyncType),
    SLOT_RESULT(IsVehicleStreamedForPlayer, 0),
    SLOT_CODE(SetVehicleWorld, 2),
    SLOT_RESULT(GetVehicleWorld),
    SLOT_RESULT(GetVehicleModel),
    SLOT_RESULT(GetVehicleOccupant, 0),
    SLOT_CODE(RespawnVehicle),
    SLOT_CODE(SetVehicleFlagByte, 3),
    SLOT_RESULT(GetVehicleFlagByte),
    SLOT_CODE(ExplodeVehicle),
    SLOT_RESULT(IsVehicleWrecked),
    SLOT_CODE(SetVehiclePosition, 1, 2, 3, 1),
    SLOT_CODE(SetVehicleRotation, 0, 0, 0, 1),
    SLOT_CODE(SetVehicleRotationEuler, 0, 0, 1),
    SLOT_CODE(SetVehicleSpeed, 1, 2, 3, 0, 0),
    SLOT_CODE(SetVehicleSpeed, 1, 2, 3, 1, 1),
    SLOT_CODE(SetVehicleTurnSpeed, 1, 2, 3, 0, 1),
    SLOT_CODE(SetVehicleTurnSpeed, 1, 2, 3, 1, 0),
    SLOT_CODE(SetVehicleSpawnPosition, 1, 2, 3),
    SLOT_CODE(SetVehicleSpawnRotation, 0, 0, 0, 1),
    SLOT_CODE(SetVehicleSpawnRotationEuler, 0, 0, 1),
    SLOT_CODE(SetVehicleIdleRespawnTimer, 5000),
    SLOT_RESULT(GetVehicleIdleRespawnTimer),
    SLOT_CODE(SetVehicleHealth, 500.0f),
    SLOT_RESULT(GetVehicleHealth),
    SLOT_CODE(SetVehicleColour, 3, 4),
    SLOT_CODE(SetVehiclePartStatus, 2, 1),
    SLOT_RESULT(GetVehiclePartStatus, 2),
    SLOT_CODE(SetVehicleTyreStatus, 1, 1),
    SLOT_RESULT(GetVehicleTyreStatus, 1),
    SLOT_CODE(SetVehicleDamageData, 0x30),
    SLOT_RESULT(GetVehicleDamageData),
    SLOT_CODE(SetVehicleRadio, 5),
    SLOT_RESULT(GetVehicleRadio),
};

/// The slots that fill float outputs, each called with four outputs (the unused ones are not passed).
struct OutputCall
{
    // Names the slot in failure messages.
    const char* szName;
    // One signature for getters with two, three or four outputs, so that a single loop can call
    // them all; each lambda drops the pointers its slot does not take.
    std::function<PluginError(const PluginFuncs*, int32_t, float*, float*, float*, float*)> call;
    // How many of the four outputs the slot writes, counted from the first; the rest must stay
    // untouched.
    int nOutputs;
};
// Extra arguments go after the outputs: OUT3(GetVehicleSpeed, 1) calls p->GetVehicleSpeed(id, x,
// y, z, 1). The ## drops the comma before them when there are none, as for GetVehiclePosition.
#define OUT3(name, ...)                                                                       \
    {#name,                                                                                   \
     [](const PluginFuncs* p, int32_t id, float* x, float* y, float* z, float*) {             \
         return p->name(id, x, y, z, ##__VA_ARGS__);                                          \
     },                                                                                       \
     3}
// For the rotations given as a quaternion, where the fourth output is w.
#define OUT4(name)                                                                                             \
    {#name, [](const PluginFuncs* p, int32_t id, float* x, float* y, float* z, float* w) { return p->name(id, x, y, z, w); }, \
     4}
// The speed getters appear twice, with the relative flag off and on, so that both ways of reading
// are shown to fail alike.
const OutputCall kOutputCalls[] = {
    OUT3(GetVehiclePosition),
    OUT4(GetVehicleRotation),
    OUT3(GetVehicleRotationEuler),
    OUT3(GetVehicleSpeed, 0),
    OUT3(GetVehicleSpeed, 1),
    OUT3(GetVehicleTurnSpeed, 0),
    OUT3(GetVehicleTurnSpeed, 1),
    OUT3(GetVehicleSpawnPosition),
    OUT4(GetVehicleSpawnRotation),
    OUT3(GetVehicleSpawnRotationEuler),
    {"GetVehicleSyncAngles",
     [](const PluginFuncs* p, int32_t id, float* h, float* v, float*, float*) { return p->GetVehicleSyncAngles(id, h, v); },
     2},
};
#undef OUT3
#undef OUT4

/// Every vehicle slot, for the id, fails with the code and its failure value; the float getters
/// zero every output they are given.
void ExpectEveryVehicleSlotFails(const PluginFuncs* f, int32_t nId, u32 dwCode)
{
    ExpectEveryCallFails(kVehicleCalls, f, nId, dwCode);
    for (const OutputCall& c : kOutputCalls)
    {
        // 7 is a marker: a slot that fails has to overwrite it with 0, and an output it was not
        // given has to keep it.
        float aOut[4] = {7.0f, 7.0f, 7.0f, 7.0f};
        // 99 is none of the codes expected here, so the call itself must have written the error
        // that is read afterwards.
        g_PluginLastError = 99;
        EXPECT_EQ((u32)c.call(f, nId, &aOut[0], &aOut[1], &aOut[2], &aOut[3]), dwCode) << c.szName << " id " << nId;
        EXPECT_EQ(g_PluginLastError, dwCode) << c.szName << " id " << nId;
        // For GetVehicleSyncAngles, with two outputs, the array must end as 0, 0, 7, 7.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(aOut[i], i < c.nOutputs ? 0.0f : 7.0f) << c.szName << " output " << i;
        // The outputs are mixed, one given among missing ones, so each pointer has to be tested by
        // itself before it is zeroed.
        EXPECT_EQ((u32)c.call(f, nId, nullptr, &aOut[1], nullptr, nullptr), dwCode) << c.szName << ": outputs may be NULL";
    }
    // The colour getter is tested apart from the table because its outputs are integers and both
    // are required. With both given, a failed lookup zeroes them.
    int32_t nColour1 = 7, nColour2 = 7;
    EXPECT_EQ((u32)f->GetVehicleColour(nId, &nColour1, &nColour2), dwCode) << nId;
    EXPECT_EQ(nColour1, 0);
    EXPECT_EQ(nColour2, 0);
}
} // namespace

TEST_F(VehicleFuncs, NoVehicleIsErrorOneForEverySlot)
{
    // Player 0 exists, so that the streamed-for-player slot can fail only because of the vehicle.
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    ASSERT_EQ(Create(), 1); // another id taken: only the named one counts
    // 2 is the next free id; the others are zero, negative, large or at the ends of the integer
    // range, and none may be cut down to the live vehicle 1.
    for (int32_t nId : {2, 0, -1, 1001, INT32_MIN, INT32_MAX})
        ExpectEveryVehicleSlotFails(f, nId, (u32)PluginError::NoSuchEntity);
    // The lookup comes before the other arguments' checks.
    EXPECT_EQ(f->SetVehicleOption(2, 6, 1), PluginError::NoSuchEntity);
    // The getter's failure value 0 is also a normal reading, so the last error is what tells the
    // two apart. On a live vehicle option -1 would be 4; here the missing vehicle wins with 1.
    EXPECT_EQ(f->GetVehicleOption(2, -1), 0);
    EXPECT_EQ(g_PluginLastError, 1u);
    // Seat 9 is out of range too, and again the vehicle is looked up first.
    EXPECT_EQ(f->GetVehicleOccupant(2, 9), 0);
    EXPECT_EQ(g_PluginLastError, 1u);
    EXPECT_EQ(f->SetVehiclePartStatus(2, 16, 1), PluginError::NoSuchEntity);
    EXPECT_EQ(f->GetVehicleTyreStatus(2, 5), 0);
    EXPECT_EQ(g_PluginLastError, 1u);
    EXPECT_EQ(f->IsVehicleStreamedForPlayer(2, 5), 0);
    EXPECT_EQ(g_PluginLastError, 1u);
}

TEST_F(VehicleFuncs, BeforeTheServerObjectEverySlotIsDenied)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    // The vehicle and the player exist, so the denial below can come only from the missing server
    // object.
    ASSERT_EQ(Create(), 1);
    CCore* pCore = g_pCore;
    // Has to be put back before the test ends, as the fixture still needs it. The checks up to
    // that point are EXPECT ones, which carry on after a failure; an ASSERT here would return
    // early and leave the pointer null.
    g_pCore = nullptr;
    ExpectEveryVehicleSlotFails(f, 1, (u32)PluginError::RequestDenied);
    // Creation fails with -1 and not 0, unlike the integer getters.
    EXPECT_EQ(f->CreateVehicle(130, 1, 0, 0, 0, 0, 1, 1), -1);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::RequestDenied);
    g_pCore = pCore;
    // Vehicle 1 is still there: the denied calls, DeleteVehicle among them, did not reach it.
    EXPECT_EQ(f->GetVehicleModel(1), 130);
}

// Models the table refuses are 4; the lowest free id is taken; a full pool is 6.
TEST_F(VehicleFuncs, CreateAndDeleteCodes)
{
    // 129 and 237 lie just outside the accepted 130 and 236 used below, while 165, 180 and 181 lie
    // between them, so a plain range test would not be enough.
    for (int32_t nModel : {165, 180, 181, 129, 237, 6400, -1, 0})
    {
        EXPECT_EQ(f->CreateVehicle(nModel, 1, 0, 0, 10, 0, 1, 1), -1) << nModel;
        EXPECT_EQ(g_PluginLastError, (u32)PluginError::ArgumentOutOfRange) << nModel;
    }
    // Id 1 also shows that the refused creations above used up no id.
    EXPECT_EQ(f->CreateVehicle(130, 1, 0, 0, 10, 0, 1, 1), 1);
    EXPECT_EQ(g_PluginLastError, 0u);
    EXPECT_EQ(f->CreateVehicle(236, 0, 0, 0, 10, 0, 1, 1), 2);
    EXPECT_EQ(f->GetVehicleWorld(2), 1) << "a world below 1 is 1";
    EXPECT_EQ(f->GetVehicleModel(2), 236);
    // Fills the pool to its last id. It asserts, because the steps after it mean something only
    // when the pool is full and each id is known.
    for (int32_t nId = 3; nId <= VEHICLE_LAST_ID; ++nId)
        ASSERT_EQ(Create(1000.0f), nId);
    EXPECT_EQ(Create(), -1);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::PoolFull);
    // Both failures apply here, a refused model and a full pool, and the answer is 4 and not 6.
    EXPECT_EQ(f->CreateVehicle(165, 1, 0, 0, 10, 0, 1, 1), -1) << "the model is tested before the pool";
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::ArgumentOutOfRange);

    EXPECT_EQ(f->DeleteVehicle(7), PluginError::None);
    // The first deletion freed the id, so the second finds no vehicle.
    EXPECT_EQ(f->DeleteVehicle(7), PluginError::NoSuchEntity);
    EXPECT_EQ(g_PluginLastError, 1u);
    // 7 is the only gap in a pool that is otherwise full, so the new vehicle has to take it.
    EXPECT_EQ(Create(), 7);
}

// A fresh vehicle as plugins read it.
TEST_F(VehicleFuncs, FreshVehicle)
{
    ASSERT_NE(Make(0, "Alpha"), nullptr);
    // The values differ from the usual ones of Create, so that a getter returning a default would
    // show. The first colour is too wide on purpose: 257 is 0x101, and its low 8 bits are 1.
    const int32_t nId = f->CreateVehicle(131, 3, 12.0f, -4.0f, 8.0f, 0.0f, 257, 3);
    ASSERT_EQ(nId, 1);
    EXPECT_EQ(f->GetVehicleModel(nId), 131);
    EXPECT_EQ(f->GetVehicleWorld(nId), 3);
    EXPECT_EQ(f->GetVehicleHealth(nId), 1000.0f);
    EXPECT_EQ(f->GetVehicleSyncSource(nId), 255);
    EXPECT_EQ(f->GetVehicleSyncType(nId), 0);
    EXPECT_EQ(f->IsVehicleWrecked(nId), 0);
    EXPECT_EQ(f->GetVehicleFlagByte(nId), 0);
    EXPECT_EQ(f->GetVehicleDamageData(nId), 0u);
    EXPECT_EQ(f->GetVehicleIdleRespawnTimer(nId), 0u);
    // Only 9 is ruled out; the test does not rely on any particular station.
    EXPECT_NE(f->GetVehicleRadio(nId), 9);
    EXPECT_EQ(f->IsVehicleStreamedForPlayer(nId, 0), 0) << "never streamed: no connection behind the player";
    // The 0 before it is therefore an answer and not a failure.
    EXPECT_EQ(g_PluginLastError, 0u);
    int32_t nColour1 = 0, nColour2 = 0;
    EXPECT_EQ(f->GetVehicleColour(nId, &nColour1, &nColour2), PluginError::None);
    EXPECT_EQ(nColour1, 1) << "the creation keeps the low 8 bits";
    EXPECT_EQ(nColour2, 3);
    float x = 0, y = 0, z = 0, w = 0;
    EXPECT_EQ(f->GetVehiclePosition(nId, &x, &y, &z), PluginError::None);
    EXPECT_EQ(x, 12.0f);
    EXPECT_EQ(y, -4.0f);
    EXPECT_EQ(z, 8.0f);
    // The creation heading is 0, so the spawn rotation is no turn at all, with w at 1. The call
    // also overwrites x, y and z, which is why the position is checked before it.
    EXPECT_EQ(f->GetVehicleSpawnRotation(nId, &x, &y, &z, &w), PluginError::None);
    EXPECT_EQ(w, 1.0f);
    // Start at 7, so that the zeros below must have been written by the call.
    float h = 7.0f, v = 7.0f;
    EXPECT_EQ(f->GetVehicleSyncAngles(nId, &h, &v), PluginError::None);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(v, 0.0f);
    // An option that is off reads 0, the same as a failure, so the error is checked for each of
    // them.
    for (int32_t nOption = 0; nOption <= 5; ++nOption)
    {
        EXPECT_EQ(f->GetVehicleOption(nId, nOption), 0) << nOption;
        EXPECT_EQ(g_PluginLastError, 0u) << nOption;
    }
}

// Seats 0 to 8 read the driver and the passengers (255 empty); anything else, unsigned, is 4.
TEST_F(VehicleFuncs, OccupantSeats)
{
    const int32_t nId = Create();
    ASSERT_EQ(nId, 1);
    CVehicle* pVehicle = Vehicles().Get(nId);
    // The driver is seat 0 for plugins. This call takes the player first, while SetSeat takes the
    // seat, the state and then the player.
    pVehicle->SetDriver(4, SEAT_OCCUPIED);
    // Passenger seats count from 0 inside the vehicle, one less than the plugin's number: index 2
    // is read back as seat 3.
    pVehicle->SetSeat(2, SEAT_OCCUPIED, 6);
    // A reserved seat reports its player just as an occupied one does: index 7 is read as seat 8
    // and gives 9.
    pVehicle->SetSeat(7, SEAT_RESERVED, 9);
    struct
    {
        int32_t nSeat;
        // 0 on failure, which could also be the player in slot 0; the code beside it settles
        // which.
        int32_t nResult;
        // 256 shows that the seat is not cut to 8 bits first: that would make it seat 0 and return
        // the driver, 4, with no error. -1 taken as unsigned is far above 8 and fails in the same
        // test.
        u32 dwCode;
    } const cases[] = {{0, 4, 0},  {1, 255, 0}, {3, 6, 0}, {8, 9, 0},         {9, 0, 4},
                       {-1, 0, 4}, {256, 0, 4}, {INT32_MIN, 0, 4}, {INT32_MAX, 0, 4}};
    for (const auto& c : cases)
    {
        // The successful reads have to set the error back to 0 as well, not merely leave it alone.
        g_PluginLastError = 99;
        EXPECT_EQ(f->GetVehicleOccupant(nId, c.nSeat), c.nResult) << c.nSeat;
        EXPECT_EQ(g_PluginLastError, c.dwCode) << c.nSeat;
    }
}

// Options outside 0 to 5 (unsigned) are 4 and change nothing.
TEST_F(VehicleFuncs, OptionRange)
{
    const int32_t nId = Create();
    ASSERT_EQ(nId, 1);
    const CVehicle* pVehicle = Vehicles().Get(nId);
    // 6 is the first value past the range; the negative ones become large when taken as unsigned.
    for (int32_t nOption : {6, -1, 255, INT32_MIN, INT32_MAX})
    {
        EXPECT_EQ(f->SetVehicleOption(nId, nOption, 1), PluginError::ArgumentOutOfRange) << nOption;
        EXPECT_EQ(f->GetVehicleOption(nId, nOption), 0) << nOption;
        EXPECT_EQ(g_PluginLastError, (u32)PluginError::ArgumentOutOfRange) << nOption;
    }
    // Read from the vehicle itself, because the getter refuses these options and could not show a
    // stray bit. The two locks are checked beside the flags for the same reason.
    EXPECT_EQ(pVehicle->GetOptionFlags(), 0);
    EXPECT_FALSE(pVehicle->IsLocked());
    EXPECT_FALSE(pVehicle->IsRadioLocked());
}

// Parts 0 to 15 and tyres 0 to 4 only: the others would shift into other bits of the damage word.
TEST_F(VehicleFuncs, PartAndTyreRange)
{
    const int32_t nId = Create();
    ASSERT_EQ(nId, 1);
    // A part has two bits, starting at twice its number: part 15 uses bits 30 and 31, and part 16
    // would start at bit 32, past the end of the word.
    for (int32_t nPart : {16, 32, -1, INT32_MIN})
    {
        EXPECT_EQ(f->SetVehiclePartStatus(nId, nPart, 3), PluginError::ArgumentOutOfRange) << nPart;
        EXPECT_EQ(f->GetVehiclePartStatus(nId, nPart), 0) << nPart;
        EXPECT_EQ(g_PluginLastError, (u32)PluginError::ArgumentOutOfRange) << nPart;
    }
    // Tyres have two bits each as well, starting at bit 22: tyre 4 uses bits 30 and 31, and tyre 5
    // would start at bit 32.
    for (int32_t nTyre : {5, 16, -1, INT32_MAX})
    {
        EXPECT_EQ(f->SetVehicleTyreStatus(nId, nTyre, 3), PluginError::ArgumentOutOfRange) << nTyre;
        EXPECT_EQ(f->GetVehicleTyreStatus(nId, nTyre), 0) << nTyre;
        EXPECT_EQ(g_PluginLastError, (u32)PluginError::ArgumentOutOfRange) << nTyre;
    }
    // The whole word is compared, so a refused call that had touched any other part or tyre would
    // show.
    EXPECT_EQ(f->GetVehicleDamageData(nId), 0u);
    // The highest part and tyre are accepted. Their status is 0, like the failure value, so the
    // error has to confirm it.
    EXPECT_EQ(f->GetVehiclePartStatus(nId, 15), 0);
    EXPECT_EQ(f->GetVehicleTyreStatus(nId, 4), 0);
    EXPECT_EQ(g_PluginLastError, 0u);
}

// Both colour outputs are required: one missing is 5 and the other is left as it was.
TEST_F(VehicleFuncs, ColourOutputsAreRequired)
{
    ASSERT_EQ(Create(), 1);
    int32_t nColour = 7;
    // Vehicle 2 does not exist, yet the answer is 5 and not 1: here the outputs are tested before
    // the vehicle is looked up, the reverse of the order for options and seats.
    for (int32_t nId : {1, 2})
    {
        EXPECT_EQ(f->GetVehicleColour(nId, nullptr, &nColour), PluginError::NullArgument) << nId;
        EXPECT_EQ(f->GetVehicleColour(nId, &nColour, nullptr), PluginError::NullArgument) << nId;
        // Still 7 for the missing vehicle too, where a call with both outputs would have zeroed
        // them.
        EXPECT_EQ(nColour, 7);
        EXPECT_EQ(g_PluginLastError, (u32)PluginError::NullArgument);
    }
    EXPECT_EQ(f->GetVehicleColour(1, nullptr, nullptr), PluginError::NullArgument);
}

namespace
{
// Compares the three components one by one; afGot must hold at least three floats. The default
// tolerance leaves room for the rounding of a rotation, and a caller with a less exact value
// passes its own.
void ExpectNear(const float* afGot, const CVector& want, const char* szWhat, float fTolerance = 1e-5f)
{
    EXPECT_NEAR(afGot[0], want.x, fTolerance) << szWhat;
    EXPECT_NEAR(afGot[1], want.y, fTolerance) << szWhat;
    EXPECT_NEAR(afGot[2], want.z, fTolerance) << szWhat;
}
} // namespace

// On a vehicle turned a quarter turn about z, a relative vector is turned into the world and read
// back unchanged; set, add and add-relative each by the table of add and relative.
TEST_F(VehicleFuncs, RelativeSpeedsTurnWithTheVehicle)
{
    const int32_t nId = Create();
    ASSERT_EQ(nId, 1);
    // Half a pi. A quaternion holds the sine and cosine of half the angle, here 45 degrees, so z
    // and w are both about 0.70711.
    const float kQuarter = 1.57079637f;
    ASSERT_EQ(f->SetVehicleRotationEuler(nId, 0.0f, 0.0f, kQuarter), PluginError::None);
    float q[4];
    ASSERT_EQ(f->GetVehicleRotation(nId, &q[0], &q[1], &q[2], &q[3]), PluginError::None);
    EXPECT_NEAR(q[2], 0.70711f, 1e-5f);
    EXPECT_NEAR(q[3], 0.70711f, 1e-5f);
    float e[3];
    ASSERT_EQ(f->GetVehicleRotationEuler(nId, &e[0], &e[1], &e[2]), PluginError::None);
    // The z angle comes back through an arc sine at its steepest: float precision gives ~1e-3 there.
    ExpectNear(e, CVector(0.0f, 0.0f, kQuarter), "euler", 1e-3f);

    // The speed and the turn speed share these signatures, so the same cases can run on both. The
    // last two arguments of the setter are add and relative, and the last one of the getter is
    // relative.
    typedef PluginError (*SetFn)(int32_t, float, float, float, uint8_t, uint8_t);
    typedef PluginError (*GetFn)(int32_t, float*, float*, float*, uint8_t);
    struct
    {
        const char* szName;
        SetFn pfnSet;
        GetFn pfnGet;
    } const kinds[] = {{"speed", f->SetVehicleSpeed, f->GetVehicleSpeed},
                       {"turn speed", f->SetVehicleTurnSpeed, f->GetVehicleTurnSpeed}};
    struct
    {
        u8 byAdd;
        u8 byRelative;
        CVector stored; // after (1, 0, 0) on top of (0, 0, 2)
    } const cases[] = {
        {0, 0, CVector(1.0f, 0.0f, 0.0f)},
        {0, 1, CVector(0.0f, 1.0f, 0.0f)},
        {1, 0, CVector(1.0f, 0.0f, 2.0f)},
        {1, 1, CVector(0.0f, 1.0f, 2.0f)},
    };
    for (const auto& kind : kinds)
        for (const auto& c : cases)
        {
            // Names the kind and the two flags in a failure, since the checks inside the loops are
            // the same for each round.
            SCOPED_TRACE(std::string(kind.szName) + " add " + std::to_string(c.byAdd) + " relative " +
                         std::to_string(c.byRelative));
            // A plain set, neither added nor relative, so that no case starts from the result of
            // the one before. The value lies along z, the axis of the turn, which leaves it as it
            // is.
            ASSERT_EQ(kind.pfnSet(nId, 0.0f, 0.0f, 2.0f, 0, 0), PluginError::None);
            // With both flags on, (1, 0, 0) is first turned to (0, 1, 0) and then added to (0, 0,
            // 2), giving (0, 1, 2). The old value is not turned again.
            EXPECT_EQ(kind.pfnSet(nId, 1.0f, 0.0f, 0.0f, c.byAdd, c.byRelative), PluginError::None);
            float v[3];
            ASSERT_EQ(kind.pfnGet(nId, &v[0], &v[1], &v[2], 0), PluginError::None);
            ExpectNear(v, c.stored, "stored");
            // The flag is 7 to show that the getter takes a value other than 1 as relative too.
            ASSERT_EQ(kind.pfnGet(nId, &v[0], &v[1], &v[2], 7), PluginError::None);
            // The expected value is the stored one turned back: (1, 0, 2) in the world reads as
            // (0, -1, 2) from the vehicle.
            ExpectNear(v, CQuaternion(CVector(0.0f, 0.0f, kQuarter)).InverseRotate(c.stored), "relative");
        }
    // In one line: relative (1, 0, 0) set is (0, 1, 0) stored and (1, 0, 0) read back.
    ASSERT_EQ(f->SetVehicleSpeed(nId, 1.0f, 0.0f, 0.0f, 0, 1), PluginError::None);
    float v[3];
    ASSERT_EQ(f->GetVehicleSpeed(nId, &v[0], &v[1], &v[2], 1), PluginError::None);
    ExpectNear(v, CVector(1.0f, 0.0f, 0.0f), "read relative");
}

// What the setters store, as the getters read it: the values the function cuts or the setter keeps.
TEST_F(VehicleFuncs, SettersStoreWhatTheGettersRead)
{
    const int32_t nId = Create();
    ASSERT_EQ(nId, 1);
    float q[4];
    // A w of 2 is no unit quaternion; it also marks the current rotation for the check after the
    // spawn rotation is set.
    EXPECT_EQ(f->SetVehicleRotation(nId, 0.0f, 0.0f, 0.0f, 2.0f), PluginError::None);
    ASSERT_EQ(f->GetVehicleRotation(nId, &q[0], &q[1], &q[2], &q[3]), PluginError::None);
    EXPECT_EQ(q[3], 2.0f) << "not normalised";
    EXPECT_EQ(f->SetVehicleSpawnRotationEuler(nId, 0.0f, 0.0f, 1.0f), PluginError::None);
    ASSERT_EQ(f->GetVehicleSpawnRotation(nId, &q[0], &q[1], &q[2], &q[3]), PluginError::None);
    const CQuaternion spawn(CVector(0.0f, 0.0f, 1.0f));
    // Compared exactly: the stored value has to equal what CQuaternion makes of the same angles.
    EXPECT_EQ(q[2], spawn.z);
    EXPECT_EQ(q[3], spawn.w);
    EXPECT_EQ(f->GetVehicleRotation(nId, &q[0], &q[1], &q[2], &q[3]), PluginError::None);
    EXPECT_EQ(q[3], 2.0f) << "the spawn rotation is only stored";

    int32_t nColour1 = 0, nColour2 = 0;
    // 257 keeps its low 8 bits, 1, as it does at creation.
    EXPECT_EQ(f->SetVehicleColour(nId, 257, 3), PluginError::None);
    EXPECT_EQ(f->GetVehicleColour(nId, &nColour1, &nColour2), PluginError::None);
    EXPECT_EQ(nColour1, 1);
    EXPECT_EQ(nColour2, 3);
    // 0x1FF is cut to 0xFF, which reads back as 255 and not as a negative number.
    EXPECT_EQ(f->SetVehicleFlagByte(nId, 0x1FF), PluginError::None);
    EXPECT_EQ(f->GetVehicleFlagByte(nId), 255);
    // 45 fits in 8 bits and is then limited to 30.
    EXPECT_EQ(f->SetVehicleRadio(nId, 45), PluginError::None);
    EXPECT_EQ(f->GetVehicleRadio(nId), 30);
    // 258 is cut to 2 before the limit applies; limiting first would have given 30.
    EXPECT_EQ(f->SetVehicleRadio(nId, 258), PluginError::None);
    EXPECT_EQ(f->GetVehicleRadio(nId), 2) << "the low 8 bits, then at most 30";

    // Part 2 starts at bit 4, so the state 3 becomes 0x30 in the damage word.
    EXPECT_EQ(f->SetVehiclePartStatus(nId, 2, 3), PluginError::None);
    EXPECT_EQ(f->GetVehiclePartStatus(nId, 2), 3);
    EXPECT_EQ(f->GetVehicleDamageData(nId), 0x30u);
    // 5 is 101 in binary and its low two bits are 1. Placed at bit 22 for tyre 0 this is
    // 0x00400000, and the part set before it stays in the word.
    EXPECT_EQ(f->SetVehicleTyreStatus(nId, 0, 5), PluginError::None);
    EXPECT_EQ(f->GetVehicleTyreStatus(nId, 0), 1) << "the state keeps its 2 bits";
    EXPECT_EQ(f->GetVehicleDamageData(nId), 0x00400030u);
    // 3 at bit 30 is 0xC0000000, the top of the word; the earlier bits are kept again.
    EXPECT_EQ(f->SetVehicleTyreStatus(nId, 4, 3), PluginError::None);
    EXPECT_EQ(f->GetVehicleDamageData(nId), 0xC0400030u);

    EXPECT_EQ(f->SetVehicleWorld(nId, 0), PluginError::None);
    EXPECT_EQ(f->GetVehicleWorld(nId), 0) << "no minimum here, unlike the creation";
    // The world keeps its low 16 bits: 65545 becomes 9.
    EXPECT_EQ(f->SetVehicleWorld(nId, 65536 + 9), PluginError::None);
    EXPECT_EQ(f->GetVehicleWorld(nId), 9);

    for (int32_t nOption = 0; nOption <= 5; ++nOption)
    {
        // The value 7 is stored as plain on, and reads back as 1.
        EXPECT_EQ(f->SetVehicleOption(nId, nOption, 7), PluginError::None) << nOption;
        EXPECT_EQ(f->GetVehicleOption(nId, nOption), 1) << nOption;
    }
    // Six options are on but only four bits are set, so two of the options are kept outside these
    // flags.
    EXPECT_EQ(Vehicles().Get(nId)->GetOptionFlags(), 0x0F);
    EXPECT_EQ(f->SetVehicleOption(nId, 2, 0), PluginError::None);
    EXPECT_EQ(f->GetVehicleOption(nId, 2), 0);
    // Turning off option 2 clears bit 0, so the number of an option is not the number of its bit.
    EXPECT_EQ(Vehicles().Get(nId)->GetOptionFlags(), 0x0E);
}

// Exploding a wreck succeeds and does nothing; respawning makes it whole again.
TEST_F(VehicleFuncs, ExplodeTwiceAndRespawn)
{
    const int32_t nId = Create();
    ASSERT_EQ(nId, 1);
    // 300 is neither 0 nor the full 1000, so the checks below can tell an untouched health from a
    // reset one.
    EXPECT_EQ(f->SetVehicleHealth(nId, 300.0f), PluginError::None);
    EXPECT_EQ(f->ExplodeVehicle(nId), PluginError::None);
    EXPECT_EQ(f->IsVehicleWrecked(nId), 1);
    // Kept for comparison, so that a second explosion that moved the time of the respawn would be
    // noticed.
    const u32 dwDue = Vehicles().Get(nId)->GetRespawnDue();
    EXPECT_EQ(f->ExplodeVehicle(nId), PluginError::None);
    EXPECT_EQ(Vehicles().Get(nId)->GetRespawnDue(), dwDue) << "the second explosion changes nothing";
    EXPECT_EQ(f->GetVehicleHealth(nId), 300.0f) << "an explosion leaves the health";
    EXPECT_EQ(f->RespawnVehicle(nId), PluginError::None);
    EXPECT_EQ(f->IsVehicleWrecked(nId), 0);
    EXPECT_EQ(f->GetVehicleHealth(nId), 1000.0f);
    // One for the respawn just made: the creation is not counted, and neither are the explosions.
    EXPECT_EQ(Vehicles().Get(nId)->GetRespawnCount(), 1);
}
