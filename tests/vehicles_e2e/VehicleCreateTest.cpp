// Creating and deleting vehicles from a plugin: the ids, the codes of a refused model and a full
// pool, the pool notices, and the stream-in and stream-out messages of the players near.
#include "VehiclesE2E.h"

namespace vehicles_e2e
{
TEST_F(VehiclesE2E, CreateStreamsInAndDeleteStreamsOut)
{
    for (const char* szModel : {"165", "129", "237", "6400", "-1"})
        Step(std::string("create ") + szModel + " 1 -650 760 11 0 1 1", "[vehicles] create -1 4", {});

    Step("create 130 1 -650 760 11 0 3 4", "[vehicles] create 1 0",
         {{233, StreamInBytes(1, 0, 130, CVector(-650.0f, 760.0f, 11.0f), CQuaternion(), 3, 4)}});
    // A world below 1 is 1; the colours keep their low 8 bits; the angle turns about z.
    CQuaternion quat;
    quat.FromEuler(0.0f, 0.0f, 1.5f);
    Step("create 131 0 -655 765 12 1.5 257 -1", "[vehicles] create 2 0",
         {{233, StreamInBytes(2, 0, 131, CVector(-655.0f, 765.0f, 12.0f), quat, 1, 255)}});
    Step("info 2",
         "[vehicles] info 0 model 131 world 1 health 1000.0 wrecked 0 driver 255 flag 0 idle 0 damage 00000000 "
         "colours 1 255 0 angles 0.0 0.0 0",
         {});

    Step("delete 1", "[vehicles] delete 0", {{234, U16Bytes(1)}});
    Step("delete 1", "[vehicles] delete 1", {});
    Step("info 1",
         "[vehicles] info 1 model 0 world 0 health 0.0 wrecked 0 driver 0 flag 0 idle 0 damage 00000000 "
         "colours 0 0 1 angles 0.0 0.0 1",
         {});
    EXPECT_EQ(CountEvents("pool 1 0"), 1);
    EXPECT_EQ(CountEvents("pool 2 0"), 1);
    EXPECT_EQ(CountEvents("pool 1 1"), 1);
}

// Far from both players: nothing is streamed, the pool fills up at 1000 and the lowest free id
// comes back.
TEST_F(VehiclesE2E, FullPoolRefusesAndAFreedIdIsTakenAgain)
{
    Step("fill 130 1500 1900 10", "[vehicles] fill 1000 -1 6", {});
    Step("create 130 1 1500 1900 10 0 1 1", "[vehicles] create -1 6", {});
    Step("create 165 1 1500 1900 10 0 1 1", "[vehicles] create -1 4", {});
    EXPECT_EQ(CountEvents("pool 1000 0"), 1);
    Step("delete 500", "[vehicles] delete 0", {});
    Step("delete 7", "[vehicles] delete 0", {});
    Step("create 130 1 1500 1900 10 0 1 1", "[vehicles] create 7 0", {});
    Step("create 130 1 1500 1900 10 0 1 1", "[vehicles] create 500 0", {});
    Step("create 130 1 1500 1900 10 0 1 1", "[vehicles] create -1 6", {});
}
} // namespace vehicles_e2e
