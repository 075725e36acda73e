// Slot 86 of the function table: whether the first player is streamed in for the second.
#include "../join/PlayerFixture.h"

#include "core/functions/PluginFuncTable.h"
#include "plugin/PluginResult.h"
#include "world/Streamer.h"

namespace
{
using StreamedForPlayerFunc = PlayerFixture;
} // namespace

// Before a server core exists, the call returns 0 and leaves RequestDenied as the last error.
TEST(StreamedForPlayerFuncWithoutCore, IsDeniedBeforeTheServerExists)
{
    EXPECT_EQ(GetFilledPluginFuncs()->IsPlayerStreamedForPlayer(0, 1), 0);
    EXPECT_EQ(g_PluginLastError, (u32)PluginError::RequestDenied);
}

TEST_F(StreamedForPlayerFunc, AnswersForTheViewerNamedSecond)
{
    const PluginFuncs* f = GetFilledPluginFuncs();
    CPlayer* pSubject = Make(4, "Subject");
    CPlayer* pViewer = Make(9, "Viewer");
    struct Case
    {
        i32 nStreamed;
        i32 nPlayer;
        u8 byResult;
        PluginError eError;
    };
    // Slots 4 and 9 hold players; 5 is empty, and -1 and 100 lie outside the slots, so those rows
    // give NoSuchEntity whichever argument is wrong. The last row also returns 0, but with None:
    // both players exist and the answer is no. The error is what tells the two zeros apart.
    const Case cases[] = {{4, 5, 0, PluginError::NoSuchEntity}, {5, 9, 0, PluginError::NoSuchEntity},
                            {-1, 9, 0, PluginError::NoSuchEntity}, {4, 100, 0, PluginError::NoSuchEntity},
                            {4, 9, 0, PluginError::None}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nStreamed) + " for " + std::to_string(c.nPlayer));
        EXPECT_EQ(f->IsPlayerStreamedForPlayer(c.nStreamed, c.nPlayer), c.byResult);
        EXPECT_EQ(g_PluginLastError, (u32)c.eError);
    }
    // StreamInPlayer takes the viewer first, while the table function takes it second.
    g_pCore->GetStreamer()->StreamInPlayer(pViewer, pSubject);
    EXPECT_EQ(f->IsPlayerStreamedForPlayer(4, 9), 1);
    EXPECT_EQ(g_PluginLastError, 0u);
    EXPECT_EQ(f->IsPlayerStreamedForPlayer(9, 4), 0); // one way only
}
