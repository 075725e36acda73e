// Event dispatch with fake entities: load order, vetoes, and plugins that delete entities mid-walk.
#include "ProbeFixture.h"

#include "core/Globals.h"
#include "refcounter/EntityPool.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One log shared by the plugin callbacks and the destructors of the fake entities, so a test can
// compare calls and destructions as a single sequence. Entries look like "p1 OnPlayerDeath 0 1 3
// 4" or "destroyed player 0".
std::vector<std::string> g_Events;
// What a plugin does in a callback: gets the plugin id and the event name, returns its answer.
std::function<u8(int, const std::string&)> g_fnReact;

// The event is logged before the reaction runs, so events that the reaction sets off appear after
// the one that caused them. Without a reaction the answer is 1, which allows. Callbacks that
// return nothing drop the answer.
u8 Hear(int nPlugin, const std::string& strEvent, const std::string& strArgs)
{
    g_Events.push_back("p" + std::to_string(nPlugin) + " " + strEvent + strArgs);
    return g_fnReact ? g_fnReact(nPlugin, strEvent) : 1;
}

// Puts a blank before each value, so the result can be appended straight to an event name: 0 and 5
// give " 0 5".
std::string Args(std::initializer_list<long long> values)
{
    std::string str;
    for (long long v : values)
        str += " " + std::to_string(v);
    return str;
}

// Fake entities, each in a real pool; their destructors raise what the real ones raise.
class CFakePlayer;
class CFakeThing;
typedef CEntityPool<CFakePlayer, 100> CFakePlayerPool;
// The first thing created gets id 1 while the first player gets id 0, which keeps the two apart in
// the expected logs.
typedef CEntityPool<CFakeThing, 10, 1> CFakeThingPool;
// The fake entities are constructed with nothing but an id and find their pools through these
// pointers. The pools belong to the fixture, so the pointers hold only from SetUp to TearDown.
CFakePlayerPool* g_pPlayers = nullptr;
CFakeThingPool* g_pThings = nullptr;

class CFakePlayer : public IRefCounter
{
public:
    explicit CFakePlayer(i32 nId) : m_nId(nId) { g_pPlayers->LinkNode(this, &m_Link); }
    // The disconnect is raised first, while the player is still linked and owns its slot. Then it
    // leaves the list, gives the id back and logs last, so "destroyed player" comes after the
    // disconnect has reached the plugins.
    ~CFakePlayer() override
    {
        g_pPluginManager->NotifyPlayerDisconnect(this, 1);
        g_pPlayers->UnlinkNode(&m_Link);
        g_pPlayers->ReleaseSlot(m_nId);
        g_Events.push_back("destroyed player " + std::to_string(m_nId));
    }
    i32 GetPoolId() const { return m_nId; }

private:
    i32 m_nId;
    CListLink m_Link;
};

// A vehicle or pickup: its destructor takes its occupant out, then raises the pool-change notice.
class CFakeThing : public IRefCounter
{
public:
    explicit CFakeThing(i32 nId) : m_nId(nId) { g_pThings->LinkNode(this, &m_Link); }
    ~CFakeThing() override
    {
        // The occupant is kept as an id and looked up again here, so a player destroyed earlier is
        // simply not found instead of leaving a dangling pointer.
        if (CFakePlayer* pOccupant = g_pPlayers->Get(m_nOccupant))
            g_pPluginManager->NotifyPlayerExitVehicle(pOccupant, this);
        // Raised through the pool while the slot is still held, so the id in the notice is not yet
        // free for another thing. The true arrives at plugins as the last argument, 1.
        g_pThings->NotifyChange(m_nId, true);
        g_pThings->UnlinkNode(&m_Link);
        g_pThings->ReleaseSlot(m_nId);
        g_Events.push_back("destroyed thing " + std::to_string(m_nId));
    }
    i32 GetPoolId() const { return m_nId; }
    // Public so that a test can seat a player by hand; -1 means nobody.
    i32 m_nOccupant = -1;

private:
    i32 m_nId;
    CListLink m_Link;
};

// The callbacks capture nothing, so the plugin index cannot be carried in as a variable. As a
// template parameter it is fixed in each set of lambdas, and every log entry can name its plugin.
template <int N>
void InstallRecorders(PluginCallbacks* p)
{
    p->OnServerInitialise = []() -> uint8_t { return Hear(N, "OnServerInitialise", ""); };
    p->OnIncomingConnection = [](char* szName, uint32_t nSize, const char* szPassword, const char* szAddress) -> uint8_t {
        // The read is bounded by nSize, so even a name without a terminator could be logged
        // without running past the buffer.
        std::string strArgs = " " + std::string(szName, strnlen(szName, nSize)) + " " + std::to_string(nSize) + " " +
                              szPassword + " " + szAddress;
        u8 byAnswer = Hear(N, "OnIncomingConnection", strArgs);
        // Happens after logging, so the entry of plugin 0 still shows the name it received. Only
        // the plugins after it, and the caller, can see the overwritten buffer.
        if (N == 0)
            memset(szName, 'X', nSize); // unterminated on purpose
        return byAnswer;
    };
    // Only the length is logged; the data bytes are not compared.
    p->OnClientData = [](int32_t nPlayer, const uint8_t*, uint32_t nLength) { Hear(N, "OnClientData", Args({nPlayer, nLength})); };
    p->OnPlayerDisconnect = [](int32_t nPlayer, uint8_t byReason) { Hear(N, "OnPlayerDisconnect", Args({nPlayer, byReason})); };
    p->OnPlayerRequestSpawn = [](int32_t nPlayer) -> uint8_t { return Hear(N, "OnPlayerRequestSpawn", Args({nPlayer})); };
    p->OnPlayerDeath = [](int32_t nPlayer, int32_t nKiller, int32_t nReason, int32_t nBodyPart) {
        Hear(N, "OnPlayerDeath", Args({nPlayer, nKiller, nReason, nBodyPart}));
    };
    p->OnPlayerRequestEnterVehicle = [](int32_t nPlayer, int32_t nVehicle, int32_t nSeat) -> uint8_t {
        return Hear(N, "OnPlayerRequestEnterVehicle", Args({nPlayer, nVehicle, nSeat}));
    };
    p->OnPlayerEnterVehicle = [](int32_t nPlayer, int32_t nVehicle, int32_t nSeat) {
        Hear(N, "OnPlayerEnterVehicle", Args({nPlayer, nVehicle, nSeat}));
    };
    p->OnPlayerExitVehicle = [](int32_t nPlayer, int32_t nVehicle) { Hear(N, "OnPlayerExitVehicle", Args({nPlayer, nVehicle})); };
    p->OnPlayerSyncBit0Change = [](int32_t nPlayer, uint8_t byValue) { Hear(N, "OnPlayerSyncBit0Change", Args({nPlayer, byValue})); };
    p->OnPlayerAwayChange = [](int32_t nPlayer, uint8_t byAway) { Hear(N, "OnPlayerAwayChange", Args({nPlayer, byAway})); };
    p->OnPlayerMessage = [](int32_t nPlayer, const char* szText) -> uint8_t {
        return Hear(N, "OnPlayerMessage", Args({nPlayer}) + " " + szText);
    };
    p->OnPlayerPrivateMessage = [](int32_t nPlayer, int32_t nRecipient, const char* szText) -> uint8_t {
        return Hear(N, "OnPlayerPrivateMessage", Args({nPlayer, nRecipient}) + " " + szText);
    };
    p->OnPlayerSpectate = [](int32_t nPlayer, int32_t nTarget) { Hear(N, "OnPlayerSpectate", Args({nPlayer, nTarget})); };
    p->OnPickupPickAttempt = [](int32_t nPickup, int32_t nPlayer) -> uint8_t {
        return Hear(N, "OnPickupPickAttempt", Args({nPickup, nPlayer}));
    };
    p->OnCheckpointEntered = [](int32_t nCheckpoint, int32_t nPlayer) { Hear(N, "OnCheckpointEntered", Args({nCheckpoint, nPlayer})); };
    p->OnEntityPoolChange = [](int32_t nType, int32_t nId, uint8_t byDeleted) {
        Hear(N, "OnEntityPoolChange", Args({nType, nId, byDeleted}));
    };
}

class PluginDispatchTest : public CProbeFixture
{
protected:
    void SetUp() override
    {
        CProbeFixture::SetUp();
        g_Events.clear();
        // Starts each test with every event allowed; a test installs its own reaction when it
        // needs one.
        g_fnReact = nullptr;
        g_pPlayers = &m_Players;
        g_pThings = &m_Things;
    }
    void TearDown() override
    {
        // Must come before the pools are emptied. Destroying entities raises events again, and a
        // reaction may hold references to locals of a test body that has already ended.
        g_fnReact = nullptr;
        // Things go before players because the destructor of a thing looks up its occupant in the
        // player pool. The pointers are cleared only after both, and the base fixture is torn down
        // last, since the destructors still use the plugin manager.
        m_Things.DeleteAll();
        m_Players.DeleteAll();
        g_pPlayers = nullptr;
        g_pThings = nullptr;
        CProbeFixture::TearDown();
    }
    // Recorders exist for the first three plugins only; any beyond that would be loaded without
    // these callbacks. Call it before creating things if their creation notices should be logged.
    void LoadRecorders(int nCount)
    {
        LoadProbes(nCount);
        if (nCount > 0)
            InstallRecorders<0>(Callbacks(0));
        if (nCount > 1)
            InstallRecorders<1>(Callbacks(1));
        if (nCount > 2)
            InstallRecorders<2>(Callbacks(2));
    }
    CFakePlayerPool m_Players{0, nullptr};
    // The first argument is the type number that plugins see: "OnEntityPoolChange 1 1 0" is type
    // 1, id 1, not deleted. The player pool has no notice function, so creating or destroying a
    // player logs no pool change.
    CFakeThingPool m_Things{1, NotifyPluginsOfPoolChange};
};

TEST_F(PluginDispatchTest, WithoutPluginsEveryVetoAllows)
{
    i32 nPlayer = m_Players.Create();
    i32 nThing = m_Things.Create();
    CFakePlayer* pPlayer = m_Players.Get(nPlayer);
    CFakeThing* pThing = m_Things.Get(nThing);
    char szName[24] = "name";
    // An empty walk must answer true; otherwise a server without plugins would refuse every
    // connection, spawn and message.
    EXPECT_TRUE(m_pManager->NotifyServerInitialise());
    EXPECT_TRUE(m_pManager->NotifyIncomingConnection(szName, sizeof(szName), "", "127.0.0.1"));
    EXPECT_TRUE(m_pManager->NotifyPlayerRequestSpawn(pPlayer));
    EXPECT_TRUE(m_pManager->NotifyPlayerMessage(pPlayer, "hi"));
    EXPECT_TRUE(m_pManager->NotifyPlayerRequestEnterVehicle(pPlayer, pThing, 0));
    EXPECT_TRUE(m_pManager->NotifyPickupPickAttempt(pThing, pPlayer));
    EXPECT_TRUE(m_pManager->NotifyPluginCommand(1, "x"));
    EXPECT_TRUE(g_Events.empty());
}

// A refusal makes the answer false but every later plugin still hears the event.
TEST_F(PluginDispatchTest, VetoesCombineOverEveryPlugin)
{
    LoadRecorders(3);
    CFakePlayer* pPlayer = m_Players.Get(m_Players.Create());
    CFakeThing* pThing = m_Things.Get(m_Things.Create());
    char szName[24] = "nick";
    struct Case
    {
        const char* szEvent;
        std::function<bool()> fnRaise;
    };
    // Each event is wrapped in a lambda so that one loop can check them all. OnServerInitialise is
    // left out because it stops at the first refusal, which has its own test below.
    const Case cases[] = {
        {"OnIncomingConnection", [&] { return m_pManager->NotifyIncomingConnection(szName, 24, "pw", "1.2.3.4"); }},
        {"OnPlayerRequestSpawn", [&] { return m_pManager->NotifyPlayerRequestSpawn(pPlayer); }},
        {"OnPlayerMessage", [&] { return m_pManager->NotifyPlayerMessage(pPlayer, "hi"); }},
        {"OnPlayerPrivateMessage", [&] { return m_pManager->NotifyPlayerPrivateMessage(pPlayer, 5, "psst"); }},
        {"OnPlayerRequestEnterVehicle", [&] { return m_pManager->NotifyPlayerRequestEnterVehicle(pPlayer, pThing, 2); }},
        {"OnPickupPickAttempt", [&] { return m_pManager->NotifyPickupPickAttempt(pThing, pPlayer); }},
    };
    for (const Case& c : cases)
    {
        // -1 stands for no refuser. Plugin 0 shows that later approvals do not undo an early
        // refusal, and plugin 2 that a refusal by the last one still counts.
        for (int nRefuser : {-1, 0, 2})
        {
            SCOPED_TRACE(std::string(c.szEvent) + " refused by " + std::to_string(nRefuser));
            g_Events.clear();
            g_fnReact = [&](int nPlugin, const std::string&) -> u8 { return nPlugin == nRefuser ? 0 : 1; };
            EXPECT_EQ(c.fnRaise(), nRefuser < 0);
            ASSERT_EQ(g_Events.size(), 3u);
            // rfind with position 0 succeeds only if the entry begins with this text. The
            // arguments are not compared, as plugin 0 overwrites szName, so the logged name
            // differs between rounds.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(g_Events[i].rfind("p" + std::to_string(i) + " " + c.szEvent + " ", 0), 0u) << g_Events[i];
        }
    }
    // The dispatcher must have given back whatever locks it took. One left over would turn a later
    // delete into a mere mark and keep the entity alive.
    EXPECT_EQ(pPlayer->GetLockCount(), 0);
    EXPECT_EQ(pThing->GetLockCount(), 0);
}

TEST_F(PluginDispatchTest, InitialiseStopsAtTheFirstRefusal)
{
    LoadRecorders(3);
    g_fnReact = [](int nPlugin, const std::string&) -> u8 { return nPlugin == 1 ? 0 : 1; };
    // Unlike the other vetoes, this walk ends at the refusal, so plugin 2 hears nothing.
    EXPECT_FALSE(m_pManager->NotifyServerInitialise());
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnServerInitialise", "p1 OnServerInitialise"}));
}

TEST_F(PluginDispatchTest, SlotsAreReadAfreshForEveryPlugin)
{
    LoadRecorders(3);
    CFakePlayer* pPlayer = m_Players.Get(m_Players.Create());
    g_fnReact = [&](int nPlugin, const std::string&) -> u8 {
        if (nPlugin == 0)
            Callbacks(1)->OnPlayerMessage = nullptr; // p0 clears p1's slot during the walk
        if (nPlugin == 2)
            Callbacks(2)->OnPlayerMessage = nullptr; // p2 clears its own: heard now, not next time
        return 1;
    };
    m_pManager->NotifyPlayerMessage(pPlayer, "a");
    m_pManager->NotifyPlayerMessage(pPlayer, "b");
    // For "a", p0 empties the slot of p1, which is then skipped, and p2 hears it before clearing
    // its own. For "b" only p0 still has a slot.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnPlayerMessage 0 a", "p2 OnPlayerMessage 0 a",
                                                  "p0 OnPlayerMessage 0 b"}));
}

// Deleting the player in a per-call event ends the walk; the dispatcher's unlock destroys it, and its
// disconnect reaches every plugin before the raising operation returns.
TEST_F(PluginDispatchTest, DeletingThePlayerInAPerCallEventEndsTheWalk)
{
    LoadRecorders(3);
    i32 nPlayer = m_Players.Create();
    g_fnReact = [&](int nPlugin, const std::string& strEvent) -> u8 {
        if (strEvent == "OnPlayerRequestSpawn" && nPlugin == 1)
        {
            EXPECT_FALSE(m_Players.Delete(nPlayer)); // held by the dispatcher: only marked
        }
        return 1;
    };
    // True because p0 and p1 both allowed it; p2 was never asked.
    EXPECT_TRUE(m_pManager->NotifyPlayerRequestSpawn(m_Players.Get(nPlayer)));
    // Although p2 missed the spawn request, it does hear the disconnect: the mark that ended the
    // first walk does not stop the one raised from the destructor.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnPlayerRequestSpawn 0", "p1 OnPlayerRequestSpawn 0",
                                                  "p0 OnPlayerDisconnect 0 1", "p1 OnPlayerDisconnect 0 1",
                                                  "p2 OnPlayerDisconnect 0 1", "destroyed player 0"}));
    EXPECT_EQ(m_Players.Get(nPlayer), nullptr);
}

// A raiser that holds its own lock sees the walk stop and destroys the player with its own release.
TEST_F(PluginDispatchTest, RaisersOwnLockDefersTheDestruction)
{
    LoadRecorders(2);
    i32 nPlayer = m_Players.Create();
    g_fnReact = [&](int nPlugin, const std::string& strEvent) -> u8 {
        if (strEvent == "OnPlayerMessage" && nPlugin == 0)
            m_Players.Delete(nPlayer);
        return nPlugin == 0 ? 0 : 1;
    };
    CFakePlayer* pPlayer = m_Players.Get(nPlayer);
    {
        // With this second lock the dispatcher's release is not the last one, so the player
        // outlives the call and pPlayer can still be used afterwards.
        CEntityLock lock(pPlayer);
        // Plugin 0 refused and deleted in the same callback. The walk ends there, but its refusal
        // is kept in the answer.
        EXPECT_FALSE(m_pManager->NotifyPlayerMessage(pPlayer, "bye")); // the answer so far
        EXPECT_TRUE(lock.IsGone());
        EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnPlayerMessage 0 bye"}));
        // True reports that this release destroyed the player, so pPlayer must not be used from
        // here on.
        EXPECT_TRUE(lock.Release());
    }
    EXPECT_EQ(g_Events.back(), "destroyed player 0");
}

TEST_F(PluginDispatchTest, DeletingThePlayerInClientDataLetsEveryPluginHearIt)
{
    LoadRecorders(3);
    i32 nPlayer = m_Players.Create();
    m_Players.Create();
    // The id of the player created second. With id 0 taken by the first, the log shows clearly
    // which player was meant.
    i32 nSecond = 1;
    g_fnReact = [&](int nPlugin, const std::string& strEvent) -> u8 {
        if (strEvent == "OnClientData" && nPlugin == 0)
            m_Players.Delete(nSecond);
        return 1;
    };
    static const u8 s_Data[5] = {1, 2, 3, 4, 5};
    m_pManager->NotifyClientData(m_Players.Get(nSecond), s_Data, sizeof(s_Data));
    // In contrast to the spawn request, the mark does not cut this walk short. The destruction and
    // its disconnects wait until all three plugins have heard the data.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnClientData 1 5", "p1 OnClientData 1 5", "p2 OnClientData 1 5",
                                                  "p0 OnPlayerDisconnect 1 1", "p1 OnPlayerDisconnect 1 1",
                                                  "p2 OnPlayerDisconnect 1 1", "destroyed player 1"}));
    EXPECT_NE(m_Players.Get(nPlayer), nullptr);
}

TEST_F(PluginDispatchTest, DeletingTheKillerInPlayerDeathLetsEveryPluginHearIt)
{
    LoadRecorders(2);
    i32 nVictim = m_Players.Create();
    i32 nKiller = m_Players.Create();
    g_fnReact = [&](int nPlugin, const std::string& strEvent) -> u8 {
        if (strEvent == "OnPlayerDeath" && nPlugin == 0)
            m_Players.Delete(nKiller);
        return 1;
    };
    m_pManager->NotifyPlayerDeath(m_Players.Get(nVictim), m_Players.Get(nKiller), 3, 4);
    // Victim 0, killer 1, reason 3, body part 4. The killer stays alive until p1 has heard the
    // death too, and the victim is untouched and used again below.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnPlayerDeath 0 1 3 4", "p1 OnPlayerDeath 0 1 3 4",
                                                  "p0 OnPlayerDisconnect 1 1", "p1 OnPlayerDisconnect 1 1",
                                                  "destroyed player 1"}));

    // No killer and no spectate target reach plugins as -1.
    g_Events.clear();
    g_fnReact = nullptr;
    m_pManager->NotifyPlayerDeath(m_Players.Get(nVictim), nullptr, 0, 0);
    m_pManager->NotifyPlayerSpectate(m_Players.Get(nVictim), nullptr);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnPlayerDeath 0 -1 0 0", "p1 OnPlayerDeath 0 -1 0 0",
                                                  "p0 OnPlayerSpectate 0 -1", "p1 OnPlayerSpectate 0 -1"}));
}

// The player leaves its vehicle from the vehicle's own destruction: the vehicle is marked before the walk,
// and still every plugin hears the exit.
TEST_F(PluginDispatchTest, DeletingTheVehicleInEnterVehicleEndsTheWalk)
{
    LoadRecorders(3);
    i32 nPlayer = m_Players.Create();
    i32 nVehicle = m_Things.Create();
    // Seats the player by hand, so that destroying the vehicle has someone to take out and raises
    // the exit event.
    m_Things.Get(nVehicle)->m_nOccupant = nPlayer;
    // Drops the creation notices of the vehicle, which the recorders have already logged.
    g_Events.clear();
    g_fnReact = [&](int nPlugin, const std::string& strEvent) -> u8 {
        if (strEvent == "OnPlayerEnterVehicle" && nPlugin == 1)
            m_Things.Delete(nVehicle);
        return 1;
    };
    m_pManager->NotifyPlayerEnterVehicle(m_Players.Get(nPlayer), m_Things.Get(nVehicle), 0);
    // Plugin 1 marks the vehicle, so p2 never hears the entry. Releasing the vehicle then runs its
    // destructor, which raises the exit, then the pool change, and logs itself last, with all
    // three plugins hearing both events.
    EXPECT_EQ(g_Events, (std::vector<std::string>{
                            "p0 OnPlayerEnterVehicle 0 1 0", "p1 OnPlayerEnterVehicle 0 1 0",
                            "p0 OnPlayerExitVehicle 0 1", "p1 OnPlayerExitVehicle 0 1", "p2 OnPlayerExitVehicle 0 1",
                            "p0 OnEntityPoolChange 1 1 1", "p1 OnEntityPoolChange 1 1 1",
                            "p2 OnEntityPoolChange 1 1 1", "destroyed thing 1"}));
    // Only the vehicle was deleted: the player must survive, unmarked and with no lock left on it.
    ASSERT_NE(m_Players.Get(nPlayer), nullptr);
    EXPECT_FALSE(m_Players.Get(nPlayer)->IsMarkedForDelete());
    EXPECT_EQ(m_Players.Get(nPlayer)->GetLockCount(), 0);
}

// Deleting both in a pick-up: the walk ends, and the player is released (and destroyed) first.
TEST_F(PluginDispatchTest, PickupEventsReleaseThePlayerFirst)
{
    LoadRecorders(2);
    i32 nPlayer = m_Players.Create();
    i32 nPickup = m_Things.Create();
    g_Events.clear();
    g_fnReact = [&](int nPlugin, const std::string& strEvent) -> u8 {
        if (strEvent == "OnPickupPickAttempt" && nPlugin == 0)
        {
            // The pickup is deleted first, yet the player is destroyed first in the log. Both are
            // only marked here, and it is the order in which the dispatcher releases them that
            // counts.
            m_Things.Delete(nPickup);
            m_Players.Delete(nPlayer);
        }
        return 1;
    };
    // True is the answer of p0 alone, since the walk ends before p1 is asked.
    EXPECT_TRUE(m_pManager->NotifyPickupPickAttempt(m_Things.Get(nPickup), m_Players.Get(nPlayer)));
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnPickupPickAttempt 1 0", "p0 OnPlayerDisconnect 0 1",
                                                  "p1 OnPlayerDisconnect 0 1", "destroyed player 0",
                                                  "p0 OnEntityPoolChange 1 1 1", "p1 OnEntityPoolChange 1 1 1",
                                                  "destroyed thing 1"}));
}

TEST_F(PluginDispatchTest, CheckpointEventHoldsThePlayerAroundTheWalk)
{
    LoadRecorders(2);
    i32 nPlayer = m_Players.Create();
    i32 nCheckpoint = m_Things.Create();
    g_Events.clear();
    // The event name is not looked at, so p0 asks for the deletion again from inside the
    // disconnect. The log holds a single destruction, so the repeated request must have no effect.
    g_fnReact = [&](int nPlugin, const std::string&) -> u8 {
        if (nPlugin == 0)
            m_Players.Delete(nPlayer);
        return 1;
    };
    m_pManager->NotifyCheckpointEntered(m_Things.Get(nCheckpoint), m_Players.Get(nPlayer));
    // The walk goes on to p1 although p0 has marked the player; the disconnects follow once the
    // player is released.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnCheckpointEntered 1 0", "p1 OnCheckpointEntered 1 0",
                                                  "p0 OnPlayerDisconnect 0 1", "p1 OnPlayerDisconnect 0 1",
                                                  "destroyed player 0"}));
}

TEST_F(PluginDispatchTest, FlagsReachPluginsAsZeroOrOne)
{
    LoadRecorders(1);
    CFakePlayer* pPlayer = m_Players.Get(m_Players.Create());
    // The values 7, 2 and 0x80 are all non-zero without being 1, so a flag passed on unconverted
    // would show in the log. The type 8 and the id 12 must arrive unchanged.
    m_pManager->NotifyEntityPoolChange(8, 12, 7);
    m_pManager->NotifyEntityPoolChange(8, 12, 0);
    m_pManager->NotifyPlayerSyncBit0Change(pPlayer, 2);
    m_pManager->NotifyPlayerAwayChange(pPlayer, 0x80);
    m_pManager->NotifyPlayerAwayChange(pPlayer, 0);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnEntityPoolChange 8 12 1", "p0 OnEntityPoolChange 8 12 0",
                                                  "p0 OnPlayerSyncBit0Change 0 1", "p0 OnPlayerAwayChange 0 1",
                                                  "p0 OnPlayerAwayChange 0 0"}));
}

TEST_F(PluginDispatchTest, PoolNoticesReachPluginsOnCreateAndDelete)
{
    LoadRecorders(2);
    i32 nId = m_Things.Create();
    // Nothing holds the thing here, so Delete destroys it at once and returns true. Under a lock
    // it would only mark it and return false.
    EXPECT_TRUE(m_Things.Delete(nId));
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnEntityPoolChange 1 1 0", "p1 OnEntityPoolChange 1 1 0",
                                                  "p0 OnEntityPoolChange 1 1 1", "p1 OnEntityPoolChange 1 1 1",
                                                  "destroyed thing 1"}));
}

// A plugin that fills the whole name buffer leaves it unterminated; the next plugin and the caller still
// get a terminated name.
TEST_F(PluginDispatchTest, IncomingConnectionNameIsTerminatedAfterEachPlugin)
{
    LoadRecorders(2);
    char szName[24] = "nick";
    EXPECT_TRUE(m_pManager->NotifyIncomingConnection(szName, sizeof(szName), "pw", "1.2.3.4"));
    // Plugin 0 fills all 24 bytes with X. The last byte must then become the terminator again,
    // which leaves 23 characters.
    const std::string strCut(23, 'X');
    EXPECT_EQ(g_Events, (std::vector<std::string>{"p0 OnIncomingConnection nick 24 pw 1.2.3.4",
                                                  "p1 OnIncomingConnection " + strCut + " 24 pw 1.2.3.4"}));
    // The caller's own buffer is checked too, since the plugins write straight into it.
    EXPECT_EQ(std::string(szName), strCut);
}

} // namespace
