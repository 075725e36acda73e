// The pickup functions of the plugin table against the real server: what they store and read back,
// the codes of a missing pickup and a full pool, the pool notices, and the messages the players
// near receive from each setter.
#include "PickupsE2E.h"

namespace pickups_e2e
{
// Far from both players, so nothing is streamed.
TEST_F(PickupsE2E, TheFunctionsStoreClampAndReadBack)
{
    // Creation keeps the low byte of the alpha, 300 - 256 = 44, and turns the non-zero auto value
    // 7 into 1.
    Step("create 408 1 5 0 0 0 300 7", "[pickups] create 0 0", {});
    Step("info 0",
         "[pickups] info model 408 0 quantity 5 0 world 1 0 alpha 44 0 auto 1 0 timer 0 0 pos 0.00 0.00 0.00 0", {});
    // Unlike creation, the setter clamps: 300 becomes 255 here, not 44, and -20 becomes 0. In
    // these answers the error code comes first and the value read back second.
    Step("alpha 0 300", "[pickups] alpha 0 255", {});
    Step("alpha 0 -20", "[pickups] alpha 0 0", {});
    Step("auto 0 0", "[pickups] auto 0 0", {});
    Step("auto 0 7", "[pickups] auto 0 1", {});
    Step("timer 0 5000", "[pickups] timer 0 5000", {});
    Step("timer 0 0", "[pickups] timer 0 0", {});
    // The world keeps 16 bits: 70000 - 65536 = 4464, and -1 becomes 65535.
    Step("world 0 70000", "[pickups] world 0 4464", {});
    Step("world 0 -1", "[pickups] world 0 65535", {});
    // A position set later is clamped as well: y comes back as 1950 instead of 3000.
    Step("pos 0 0 3000 0", "[pickups] pos 0 0.00 1950.00 0.00 0", {});
    Step("streamed 0 0", "[pickups] streamed 0 0", {});
    // Error 1 covers both ways to miss: no player 5 on this line, no pickup 1 on the next.
    Step("streamed 0 5", "[pickups] streamed 1 0", {});
    Step("streamed 1 0", "[pickups] streamed 1 0", {});
    Step("delete 0", "[pickups] delete 0", {});
    // The second number is 0 for a creation and 1 for a deletion. The setters in between raise no
    // event.
    ExpectEvents({"pool 0 0", "pool 0 1"});
}

TEST_F(PickupsE2E, AMissingPickupIsErrorOneWithItsFailureValues)
{
    // 0 and 1999 are slots of the pool with nothing in them, 2000 and -1 lie outside it; the
    // answers are the same for both kinds.
    for (const char* szId : {"0", "1999", "2000", "-1"})
    {
        const std::string strId = szId;
        SCOPED_TRACE(strId);
        Step("info " + strId, std::string("[pickups] info ") + kMissingInfo, {});
        Step("delete " + strId, "[pickups] delete 1", {});
        Step("refresh " + strId, "[pickups] refresh 1", {});
        Step("pos " + strId + " 1 2 3", "[pickups] pos 1 0.00 0.00 0.00 1", {});
        Step("alpha " + strId + " 5", "[pickups] alpha 1 0", {});
        Step("world " + strId + " 5", "[pickups] world 1 0", {});
        Step("auto " + strId + " 1", "[pickups] auto 1 0", {});
        Step("timer " + strId + " 5", "[pickups] timer 1 0", {});
        Step("streamed " + strId + " 0", "[pickups] streamed 1 0", {});
    }
    ExpectEvents({});
}

TEST_F(PickupsE2E, AFullPoolRefusesWithErrorSixAndAFreedSlotIsTakenAgain)
{
    // The fill makes 2000 pickups, then logs the refused creation: id -1 and error 6.
    Step("fill 1500 1900 10", "[pickups] fill 2000 -1 6", {});
    Step("create 1 1 0 1500 1900 10 255 0", "[pickups] create -1 6", {});
    // One line is counted instead of listing the events, as the fill alone raises one for each of
    // its 2000 creations. Slot 1999 is the last to be taken.
    EXPECT_EQ(m_Server.CountLines("[pickup-event] pool 1999 0"), 1);
    // Slot 1500 is freed before slot 7, yet 7 is taken first below: the lowest free slot wins, not
    // the one freed earliest.
    Step("delete 1500", "[pickups] delete 0", {});
    Step("delete 7", "[pickups] delete 0", {});
    Step("create 1 1 0 1500 1900 10 255 0", "[pickups] create 7 0", {});
    Step("create 1 1 0 1500 1900 10 255 0", "[pickups] create 1500 0", {});
    Step("create 1 1 0 1500 1900 10 255 0", "[pickups] create -1 6", {});
}

TEST_F(PickupsE2E, EachSetterReachesThePlayersThatHoldIt)
{
    const ByteVec key = KeyBytes(2048);
    Step(std::string("create 1240 0 3 ") + kAt + " 100 0", "[pickups] create 0 0",
         {{kStreamIn, StreamInBytes(2048, 1240, 3, kAtX, kAtY, kAtZ, 100)}});
    // The message carries the clamped value, not the 300 that was asked for.
    Step("alpha 0 300", "[pickups] alpha 0 255", {{kAlpha, key + ByteVec{255}}});
    Step("pos 0 -656 763 12", "[pickups] pos 0 -656.00 763.00 12.00 0",
         {{kPosition, key + FloatBytes(-656.0f) + FloatBytes(763.0f) + FloatBytes(12.0f)}});
    Step("refresh 0", "[pickups] refresh 0", {{kRefresh, KeyBytes(4096)}});
    // From here on every message must name the refreshed key, (2 << 11) | 0 = 4096.
    const ByteVec newKey = KeyBytes(4096);
    Step("world 0 2", "[pickups] world 0 2", {{kStreamOut, newKey}});
    // Nobody holds the pickup while it is in world 2, so no message goes out. The value is stored
    // all the same and arrives in the stream-in below, together with the position set earlier.
    Step("alpha 0 9", "[pickups] alpha 0 9", {});
    Step("world 0 1", "[pickups] world 0 1", {{kStreamIn, StreamInBytes(4096, 1240, 3, -656.0f, 763.0f, 12.0f, 9)}});
    // The automatic flag and the timer are the server's own business, so setting them sends
    // nothing.
    Step("auto 0 1", "[pickups] auto 0 1", {});
    Step("timer 0 100", "[pickups] timer 0 100", {});
    Step("delete 0", "[pickups] delete 0", {{kStreamOut, newKey}});
}
} // namespace pickups_e2e
