// A plugin that deletes the vehicle, or kicks the player, inside a vehicle callback: the server
// finishes what raised the callback without touching the deleted entity (the sanitizer build runs
// these too), the players see the vehicle go, and the server keeps answering.
#include "VehiclesE2E.h"

#include "netclient/LoopbackPump.h"

namespace vehicles_e2e
{
namespace
{
// The plugin's trap numbers and actions.
enum Trap
{
    TRAP_UPDATE = 1,
    TRAP_EXPLODE = 2,
    TRAP_RESPAWN = 3,
    TRAP_REQUEST_ENTER = 4,
};
constexpr int kDelete = 0;
constexpr int kKick = 1;

struct TrapCase
{
    const char* szEvent; // as the plugin logs it
    int nTrap;
    std::string strTrigger; // "%P" stands for B's slot
};
} // namespace

// Each case makes vehicle 1 near both players, arms the trap and fires the callback.
TEST_F(VehiclesE2E, DeletingTheVehicleInsideItsCallbacks)
{
    const TrapCase cases[] = {
        {"update", TRAP_UPDATE, "health 1 500"},         {"update", TRAP_UPDATE, "pos 1 -651 761 11 1"},
        {"update", TRAP_UPDATE, "colour 1 5 6"},         {"update", TRAP_UPDATE, "rot 1 0 0 0 1"},
        {"update", TRAP_UPDATE, "roteuler 1 0 0 1"},     {"explode", TRAP_EXPLODE, "explode 1"},
        {"respawn", TRAP_RESPAWN, "respawn 1"},          {"request", TRAP_REQUEST_ENTER, "put %P 1 0"},
        {"request", TRAP_REQUEST_ENTER, "put %P 1 1"},
    };
    for (const TrapCase& c : cases)
    {
        SCOPED_TRACE(c.strTrigger);
        Step("create 130 1 -650 760 11 0 3 4", "[vehicles] create 1 0",
             {{233, StreamInBytes(1, 0, 130, CVector(-650.0f, 760.0f, 11.0f), CQuaternion(), 3, 4)}});
        const int nTrapped = CountEvents(std::string("trapped ") + c.szEvent);
        const int nDeleted = CountEvents("pool 1 1");
        EXPECT_EQ(Command("trap " + std::to_string(c.nTrap) + " " + std::to_string(kDelete)),
                  std::string("[vehicles] trap ") + c.szEvent + " 0");
        EXPECT_NE(Command(WithSlot(c.strTrigger, Slot(m_B))), "");
        ASSERT_TRUE(WaitForEvents(std::string("trapped ") + c.szEvent, nTrapped + 1));
        ASSERT_TRUE(WaitForEvents("pool 1 1", nDeleted + 1));
        PollUntil(kQuietMs, [] { return false; }, {&m_A.client, &m_B.client});
        EXPECT_EQ(Command("info 1").substr(0, 18), "[vehicles] info 1 ");
        EXPECT_EQ(Command("source 1"), "[vehicles] source 1 0 0");
        EXPECT_EQ(Command("trap 0 0"), "[vehicles] trap none 0");
        // Every viewer saw it go last.
        for (VehiclePlayer* pWho : {&m_A, &m_B})
        {
            const std::vector<NetMessage> got = pWho->VehicleMessages();
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.back().nId, 234);
            EXPECT_EQ(got.back().payload, U16Bytes(1));
        }
        ClearMessages();
        ASSERT_EQ(m_Server.ExitStatus(), -1);
    }
}

// The player B is kicked inside the callbacks that name it or its vehicle, while it is entering
// vehicle 1; the vehicle stays, without its driver, and A can still use it.
TEST_F(VehiclesE2E, KickingThePlayerInsideAVehicleCallback)
{
    Step("create 130 1 -650 760 11 0 3 4", "[vehicles] create 1 0",
         {{233, StreamInBytes(1, 0, 130, CVector(-650.0f, 760.0f, 11.0f), CQuaternion(), 3, 4)}});
    EXPECT_EQ(Command("trap " + std::to_string(TRAP_REQUEST_ENTER) + " " + std::to_string(kKick)),
              "[vehicles] trap request 1");
    EXPECT_NE(Command("put " + Slot(m_B) + " 1 0"), "");
    ASSERT_TRUE(WaitForEvents("trapped request", 1));
    EXPECT_TRUE(PollUntil(kWaitMs, [&] { return !m_B.client.IsConnected(); }, {&m_A.client, &m_B.client}));
    EXPECT_EQ(Command("occupant 1 0"), "[vehicles] occupant 0 255");
    EXPECT_EQ(Command("put " + Slot(m_A) + " 1 0"), "[vehicles] put 0");
    EXPECT_EQ(Command("occupant 1 0"), "[vehicles] occupant 0 " + Slot(m_A));
    // Deleting the vehicle its driver is entering leaves the player on foot.
    EXPECT_EQ(Command("delete 1"), "[vehicles] delete 0");
    EXPECT_EQ(Command("occupant 1 0"), "[vehicles] occupant 1 0");
    EXPECT_EQ(m_Server.ExitStatus(), -1);
}
} // namespace vehicles_e2e
