// The client's reported value (185): eight big-endian bytes of a double, taken in any connection
// state as long as the slot holds a player; a message too short for them changes nothing.
#include "PlayerFixture.h"

#include "core/handlers/ClientHandlerTable.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr i32 kValueReport = 185;

std::vector<u8> DoubleBytes(f64 dValue)
{
    u64 qwBits = 0;
    memcpy(&qwBits, &dValue, sizeof(qwBits));
    std::vector<u8> bytes;
    for (int nShift = 56; nShift >= 0; nShift -= 8)
        bytes.push_back((u8)(qwBits >> nShift));
    return bytes;
}

void Dispatch(u32 nSlot, const std::vector<u8>& bytes)
{
    DispatchClientMessage((i32)nSlot, kValueReport, bytes.data(), (u32)bytes.size());
}

using ClientValueReport = PlayerFixture;
} // namespace

TEST_F(ClientValueReport, StoresTheValueInEveryConnectionState)
{
    CPlayer* p = Make(3, "Reporter");
    ASSERT_NE(p, nullptr);
    // The slot's connection is not joined here: the report has no guard.
    ASSERT_NE(g_pCore->GetConnectionState(3), CONNECTION_JOINED);
    const f64 values[] = {1.5, -2.25, 1e300, -0.0, std::numeric_limits<f64>::denorm_min(), 123456789.125};
    for (f64 dValue : values)
    {
        SCOPED_TRACE(dValue);
        Dispatch(3, DoubleBytes(dValue));
        const f64 dStored = p->GetReportedValue();
        EXPECT_EQ(memcmp(&dValue, &dStored, sizeof(dValue)), 0) << dStored; // -0.0 and 0.0 differ here
    }
}

TEST_F(ClientValueReport, ShortMessageOrEmptySlotChangesNothing)
{
    CPlayer* p = Make(3, "Reporter");
    ASSERT_NE(p, nullptr);
    Dispatch(3, DoubleBytes(7.0));
    std::vector<u8> shortBytes = DoubleBytes(9.0);
    shortBytes.pop_back();
    Dispatch(3, shortBytes);
    Dispatch(3, {});
    EXPECT_EQ(p->GetReportedValue(), 7.0);
    Dispatch(4, DoubleBytes(5.0)); // nobody in slot 4
    Dispatch(200, DoubleBytes(5.0)); // beyond the pool
    EXPECT_EQ(p->GetReportedValue(), 7.0);
}
