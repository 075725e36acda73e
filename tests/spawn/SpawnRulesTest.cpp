// Class selection, spawning, death and spectating on the world alone, with a recording host: which
// class a request selects, when a spawn is pending and when it happens, which death reports count, the
// spectate target's rules, and a plugin deleting the player inside each event.
#include "SpawnHost.h"

#include "world/Streamer.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{
// Drives players directly through CPlayer and the pool, then compares the strings the host
// recorded with an exact expected list, so a missing, extra or reordered event fails. A recorded
// string is the event's name, the player's slot and its values, as in "death 1 -1 70 0". Switches
// on the host decide whether classes are used or found and whether a spawn is allowed, and its
// m_fnOnEvent hook runs test code in the middle of an event. The helpers that make players empty
// the record before they return, so a test sees what happened after its last such call.
typedef std::vector<std::string> Calls;

class SpawnRules : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture, so no player, class or recorded call carries over.
    // The pool must exist before Make can be used.
    void SetUp() override
    {
        m_World.CreateStreamer(1000, 1000);
        m_World.CreatePlayerPool();
    }
    // Returns null when the pool does not create the player. The record is emptied so that calls
    // made by the creation do not show up in a test's expected list.
    CPlayer* Make(u32 nSlot)
    {
        char szName[16];
        snprintf(szName, sizeof(szName), "P%u", nSlot);
        CPlayer* p = Pool().Create(nSlot, szName, "u", "v") ? Pool().Get(nSlot) : nullptr;
        m_Host.m_Calls.clear();
        return p;
    }
    /// Three classes with different looks; the second holds a weapon.
    void AddThreeClasses()
    {
        // The values follow the class index n: team n + 1, skin 11 * (n + 1), x 100 * (n + 1),
        // heading 90 * (n + 1). Class 1 is therefore team 2, skin 22, x 200, heading 180, and
        // tests can work out the expected look from the index.
        m_Host.AddClass(1, 11, 0xFF000001, CVector(100.0f, 0.0f, 5.0f), 90.0f);
        m_Host.AddClass(2, 22, 0xFF000002, CVector(200.0f, 0.0f, 5.0f), 180.0f, 24, 70);
        m_Host.AddClass(3, 33, 0xFF000003, CVector(300.0f, 0.0f, 5.0f), 270.0f);
    }
    // The request comes first because Spawn does nothing unless one is pending, and the host must
    // be allowing spawns at that moment. The result of Make is used unchecked, so the slot has to
    // be one it can fill.
    CPlayer* MakeSpawned(u32 nSlot)
    {
        CPlayer* p = Make(nSlot);
        p->RequestSpawn();
        p->Spawn();
        m_Host.m_Calls.clear();
        return p;
    }
    std::string Slot(const CPlayer* p) const { return std::to_string(p->GetSlot()); }

public:
    // Public because the lambdas in the deletion test reach it through a SpawnRules reference,
    // which protected access from a derived test class does not permit.
    CPlayerPool& Pool() { return *m_World.GetPlayerPool(); }

protected:

    // Declared before the world, which keeps a pointer to it: the host is built first and
    // destroyed last, so the world never outlives it.
    CSpawnHost m_Host;
    CWorld m_World{&m_Host};
};

TEST_F(SpawnRules, ClassRequestStepsFromTheCurrentClassAndTakesItsLook)
{
    AddThreeClasses();
    struct Case
    {
        i32 nDirection;
        u8 byClass;
    };
    // Each case takes a new player, who starts at class 0. Of the three classes, -1 wraps round to
    // 2, 1 steps to 1 and 0 stays.
    const Case cases[] = {{-1, 2}, {1, 1}, {0, 0}};
    u32 nSlot = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nDirection);
        CPlayer* p = Make(nSlot++);
        p->RequestClass(c.nDirection);
        EXPECT_EQ(p->GetClass(), c.byClass);
        EXPECT_EQ(p->GetSkin(), 11 * (c.byClass + 1));
        EXPECT_EQ(p->GetTeam(), c.byClass + 1);
        EXPECT_EQ(p->GetColour(), (u32)c.byClass + 1); // the top byte never stays
        // The place for browsing, the same for each class. The class's own position, x 200 for
        // class 1, is not used before the spawn.
        EXPECT_TRUE(SameVector(p->GetPosition(), CVector(10.0f, 20.0f, 30.0f)));
        EXPECT_TRUE(p->IsCameraLocked());
        EXPECT_FALSE(p->IsSpawned());
        EXPECT_EQ(p->GetState(), PLAYER_STATE_ON_FOOT); // browsing puts the player on foot
        EXPECT_EQ(p->GetPendingRelay(), SYNC_RELAY_ON_FOOT);
        EXPECT_EQ(p->GetWeaponAtSlot(5), c.byClass == 1 ? 24 : 0);
        EXPECT_EQ(p->GetAmmoAtSlot(5), c.byClass == 1 ? 70 : 0);
        EXPECT_EQ(p->GetWeapon(), 0); // a class weapon is set, not selected
        // The class event comes last, after the state and update notices.
        EXPECT_EQ(m_Host.m_Calls, (Calls{"state " + Slot(p) + " 8 1", "update " + Slot(p) + " 0",
                                         "requestclass " + Slot(p) + " " + std::to_string(c.byClass)}));
    }
}

TEST_F(SpawnRules, ClassesOffPassTheDirectionOnAndChangeNothing)
{
    AddThreeClasses();
    m_Host.m_bUseClasses = false;
    CPlayer* p = Make(3);
    // The event carries the direction as given, -1 included, where it would otherwise carry the
    // selected class index.
    for (i32 nDirection : {1, -1, 0})
    {
        m_Host.m_Calls.clear();
        p->RequestClass(nDirection);
        EXPECT_EQ(m_Host.m_Calls, (Calls{"requestclass 3 " + std::to_string(nDirection)}));
    }
    EXPECT_EQ(p->GetClass(), 0);
    EXPECT_EQ(p->GetSkin(), 0);
    EXPECT_EQ(p->GetState(), PLAYER_STATE_NOT_SPAWNED);
    EXPECT_EQ(m_Host.m_nCountQueries, 0);
}

TEST_F(SpawnRules, SpawnHappensOnlyAfterAnAllowedRequest)
{
    AddThreeClasses();
    CPlayer* p = Make(1);
    p->Spawn(); // nothing pending
    EXPECT_FALSE(p->IsSpawned());
    EXPECT_TRUE(m_Host.m_Calls.empty());

    m_Host.m_bAllowSpawn = false;
    p->RequestSpawn();
    EXPECT_FALSE(p->IsSpawnPending());
    p->Spawn();
    EXPECT_FALSE(p->IsSpawned());
    // Neither Spawn call recorded anything; the refused request still asked the host once.
    EXPECT_EQ(m_Host.m_Calls, (Calls{"requestspawn 1"}));

    m_Host.m_bAllowSpawn = true;
    p->RequestClass(1);
    // Values other than 100 and 0, so that the reset made by the allowed request shows in the
    // checks below.
    p->SetHealth(40, false);
    p->SetArmour(60, false);
    p->RequestSpawn();
    EXPECT_TRUE(p->IsSpawnPending());
    EXPECT_EQ(p->GetHealth(), 100);
    EXPECT_EQ(p->GetArmour(), 0);
    EXPECT_EQ(p->GetWeaponAtSlot(5), 24); // kept until the spawn itself
    m_Host.m_Calls.clear();
    p->Spawn();
    EXPECT_TRUE(p->IsSpawned());
    EXPECT_FALSE(p->IsSpawnPending());
    EXPECT_FALSE(p->IsCameraLocked());
    EXPECT_TRUE(SameVector(p->GetPosition(), CVector(200.0f, 0.0f, 5.0f)));
    EXPECT_EQ(p->GetHeading(), 180.0f);
    EXPECT_EQ(p->GetAmmoAtSlot(5), 70); // removed, then given again: not added to the old rounds
    EXPECT_TRUE(p->GetGridLink()->IsLinked());
    // The state notice is raised although browsing had already put the player on foot, hence the
    // same value twice.
    EXPECT_EQ(m_Host.m_Calls, (Calls{"state 1 1 1", "update 1 0", "spawn 1"}));
}

TEST_F(SpawnRules, RequestWhileDownloadingOrSpawnedAsksButChangesNothing)
{
    CPlayer* pDownloading = Make(2);
    pDownloading->SetDownloadPending(1);
    pDownloading->RequestSpawn();
    EXPECT_FALSE(pDownloading->IsSpawnPending());

    CPlayer* pSpawned = MakeSpawned(3);
    pSpawned->SetHealth(10, false);
    // An allowed request from an unspawned player would set health to 100, so the 10 shows that
    // this one stopped before the reset.
    pSpawned->RequestSpawn();
    EXPECT_FALSE(pSpawned->IsSpawnPending());
    EXPECT_EQ(pSpawned->GetHealth(), 10);
    // MakeSpawned emptied the record, so the earlier request from slot 2 is not in it.
    EXPECT_EQ(m_Host.m_Calls, (Calls{"requestspawn 3"}));
}

TEST_F(SpawnRules, MissingClassKeepsTheSpawnPendingAndForcedSelectionKeepsItToo)
{
    CPlayer* p = Make(4);
    // Makes the spawn pending without a request from the player. With no class to be found, Spawn
    // below has to leave it pending, or the later attempt would need a new request.
    p->ForceSpawn();
    m_Host.m_bHideClasses = true;
    p->Spawn();
    EXPECT_FALSE(p->IsSpawned());
    EXPECT_TRUE(p->IsSpawnPending());

    p->ForceSelect();
    EXPECT_TRUE(p->IsSpawnPending());
    m_Host.m_bHideClasses = false;
    // Succeeds on the original forced spawn, with no further request, now that the class can be
    // found again.
    p->Spawn();
    EXPECT_TRUE(p->IsSpawned());
}

TEST_F(SpawnRules, OnlyASpawnedPlayerDies)
{
    // Slot 9 stays clear of slots 0 to 2, which the cases take in turn.
    CPlayer* pKiller = MakeSpawned(9);
    struct Case
    {
        const char* szName;
        bool bSpawn;
        bool bBrowse;
        bool bDies;
    };
    // The browsing case is on foot just like the spawned one, so the state alone cannot decide
    // whether a death counts.
    const Case cases[] = {
        {"fresh", false, false, false},
        {"browsing (on foot, not spawned)", false, true, false},
        {"spawned", true, false, true},
    };
    u32 nSlot = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CPlayer* p = c.bSpawn ? MakeSpawned(nSlot++) : Make(nSlot++);
        if (c.bBrowse)
            p->RequestClass(0);
        // Set after the spawn because the spawn request would put it back to 100.
        p->SetHealth(30, false);
        m_Host.m_Calls.clear();
        p->OnDeath(pKiller->GetSlot(), 22, 6);
        if (!c.bDies)
        {
            EXPECT_TRUE(m_Host.m_Calls.empty());
            continue;
        }
        EXPECT_FALSE(p->IsSpawned());
        EXPECT_EQ(p->GetState(), PLAYER_STATE_NOT_SPAWNED);
        EXPECT_TRUE(p->IsCameraLocked());
        EXPECT_FALSE(p->GetGridLink()->IsLinked());
        EXPECT_EQ(p->GetHealth(), 30); // death keeps it
        // The player has left the on-foot state by the time the death is reported.
        EXPECT_EQ(m_Host.m_Calls, (Calls{"state " + Slot(p) + " 1 8", "death " + Slot(p) + " 9 22 6"}));
        m_Host.m_Calls.clear();
        p->OnDeath(255, 70, 0); // dead already
        EXPECT_TRUE(m_Host.m_Calls.empty());
    }
}

TEST_F(SpawnRules, KillerSlotWithoutAPlayerIsNoKiller)
{
    // None of these slots holds a player, so each is reported as -1 and not as the number the
    // client sent.
    for (u8 byKiller : {(u8)255, (u8)42, (u8)200})
    {
        CPlayer* p = MakeSpawned(1);
        p->OnDeath(byKiller, 70, 0);
        EXPECT_EQ(m_Host.m_Calls.back(), "death 1 -1 70 0");
        // Frees slot 1 for the next round. It comes after the check because that check reads the
        // last recorded call.
        Pool().Delete(1, DISCONNECT_QUIT);
    }
}

TEST_F(SpawnRules, SpectateTargetRules)
{
    CPlayer* a = Make(0);
    CPlayer* b = Make(1);
    a->SetSpectateTarget(a); // itself: none, as it was
    a->SetSpectateTarget(nullptr);
    EXPECT_EQ(a->GetSpectateTarget(), PLAYER_NO_SLOT);
    EXPECT_TRUE(m_Host.m_Calls.empty());

    a->SetSpectateTarget(b);
    a->SetSpectateTarget(b); // the same target: nothing
    EXPECT_EQ(a->GetSpectateTarget(), 1);
    EXPECT_EQ(m_Host.m_Calls, (Calls{"spectate 0 1"}));

    a->SetSpectateTarget(a);
    EXPECT_EQ(a->GetSpectateTarget(), PLAYER_NO_SLOT);
    EXPECT_EQ(m_Host.m_Calls, (Calls{"spectate 0 1", "spectate 0 -1"}));
}

TEST_F(SpawnRules, LeavingTargetReleasesEverySpectator)
{
    CPlayer* pTarget = Make(5);
    CPlayer* a = Make(1);
    CPlayer* b = Make(2);
    CPlayer* pOther = Make(3);
    a->SetSpectateTarget(pTarget);
    b->SetSpectateTarget(pTarget);
    // Watches a spectator and not the target, so the deletion must leave this link alone.
    pOther->SetSpectateTarget(a);
    m_Host.m_Calls.clear();
    Pool().Delete(5, DISCONNECT_QUIT);
    EXPECT_EQ(a->GetSpectateTarget(), PLAYER_NO_SLOT);
    EXPECT_EQ(b->GetSpectateTarget(), PLAYER_NO_SLOT);
    EXPECT_EQ(pOther->GetSpectateTarget(), 1);
    Calls released;
    // Keeps the calls that begin with "spectate", so other notices from the deletion do not affect
    // the order check.
    for (const std::string& strCall : m_Host.m_Calls)
        if (strCall.rfind("spectate", 0) == 0)
            released.push_back(strCall);
    EXPECT_EQ(released, (Calls{"spectate 2 -1", "spectate 1 -1"})); // newest first
}

// A plugin deletes the player inside an event: the server stops at once (the sanitizer build sees any
// use after the destruction) and nothing after that event is raised.
TEST_F(SpawnRules, DeletionInsideAnEventEndsTheStep)
{
    struct Case
    {
        const char* szEvent;
        std::function<void(SpawnRules&, CPlayer*)> fnRun;
        Calls expected;
    };
    // Each expected list ends with the event that deletes the player. That event must fall inside
    // the last call of fnRun, because p dangles afterwards: in the death case the spawn events
    // pass untouched and OnDeath is the final use. No classes are added, so RequestClass(1)
    // selects class 0.
    const Case cases[] = {
        {"state", [](SpawnRules&, CPlayer* p) { p->RequestClass(1); }, {"state 0 8 1"}},
        {"update", [](SpawnRules&, CPlayer* p) { p->RequestClass(1); }, {"state 0 8 1", "update 0 0"}},
        {"requestclass", [](SpawnRules&, CPlayer* p) { p->RequestClass(1); },
         {"state 0 8 1", "update 0 0", "requestclass 0 0"}},
        {"requestspawn", [](SpawnRules&, CPlayer* p) { p->RequestSpawn(); }, {"requestspawn 0"}},
        {"spawn", [](SpawnRules&, CPlayer* p) {
             p->ForceSpawn();
             p->Spawn();
         },
         {"state 0 8 1", "update 0 0", "spawn 0"}},
        {"death", [](SpawnRules&, CPlayer* p) {
             p->ForceSpawn();
             p->Spawn();
             p->OnDeath(255, 1, 2);
         },
         {"state 0 8 1", "update 0 0", "spawn 0", "state 0 1 8", "death 0 -1 1 2"}},
        {"spectate", [](SpawnRules& t, CPlayer* p) { p->SetSpectateTarget(t.Pool().Get(1)); }, {"spectate 0 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szEvent);
        CPlayer* p = Make(0);
        // Gives the spectate case its target. Both players exist before the hook is set, so
        // creating them cannot trigger it.
        Make(1);
        const std::string strEvent = c.szEvent;
        m_Host.m_fnOnEvent = [this, strEvent](const std::string& strName, CPlayer* pPlayer) {
            // The slot check keeps an event of player 1 from deleting player 0.
            if (strName == strEvent && pPlayer->GetSlot() == 0)
                Pool().Delete(0, DISCONNECT_KICKED);
        };
        c.fnRun(*this, p);
        // Removed before the clean-up below, so deleting player 1 runs no test code.
        m_Host.m_fnOnEvent = nullptr;
        EXPECT_EQ(Pool().Get(0), nullptr);
        Calls mine;
        // Keeps calls whose first number starts with 0, which here means slot 0. In "update 0 0"
        // the first space is also the first " 0", so it stays; in "spectate 1 0" the two positions
        // differ and it is dropped.
        for (const std::string& strCall : m_Host.m_Calls)
            if (strCall.find(' ') == strCall.find(" 0"))
                mine.push_back(strCall);
        EXPECT_EQ(mine, c.expected);
        Pool().Delete(1, DISCONNECT_QUIT);
        m_Host.m_Calls.clear();
    }
}

// A forced selection from a plugin deleting the player in the state notice stops before the rest.
TEST_F(SpawnRules, ForcedSelectionStopsWhenTheStateNoticeDeletesThePlayer)
{
    // Has to be spawned, so that forcing the selection changes the state and raises the notice
    // that deletes the player.
    CPlayer* p = MakeSpawned(0);
    m_Host.m_fnOnEvent = [this](const std::string& strName, CPlayer*) {
        if (strName == "state")
            Pool().Delete(0, DISCONNECT_KICKED);
    };
    p->ForceSelect();
    m_Host.m_fnOnEvent = nullptr;
    EXPECT_EQ(Pool().Get(0), nullptr);
    EXPECT_EQ(m_Host.m_Calls, (Calls{"state 0 1 8"}));
}

// Releasing one spectator may delete another; the walk skips it.
TEST_F(SpawnRules, ReleaseSurvivesASpectatorDeletedByAnotherRelease)
{
    CPlayer* pTarget = Make(5);
    Make(1)->SetSpectateTarget(pTarget);
    Make(2)->SetSpectateTarget(pTarget);
    // Releases run newest first, so slot 2 is told while slot 1 is still waiting for its turn.
    // Deleting slot 1 here removes the next spectator in the walk.
    m_Host.m_fnOnEvent = [this](const std::string& strName, CPlayer* pPlayer) {
        if (strName == "spectate" && pPlayer->GetSlot() == 2)
            Pool().Delete(1, DISCONNECT_KICKED);
    };
    Pool().Delete(5, DISCONNECT_QUIT);
    m_Host.m_fnOnEvent = nullptr;
    EXPECT_EQ(Pool().Get(1), nullptr);
    // Ends the test on null, since the next line dereferences the player.
    ASSERT_NE(Pool().Get(2), nullptr);
    EXPECT_EQ(Pool().Get(2)->GetSpectateTarget(), PLAYER_NO_SLOT);
}
} // namespace

TEST_F(SpawnRules, WorldValuesKeepSixteenBitsAndNeverZero)
{
    CPlayer* p = Make(0);
    // Both setters keep the low 16 bits, so 70000 becomes 70000 - 65536 = 4464. The main world
    // turns a zero result into 1, as with 65536, and also takes 1 for the negative -3, where the
    // secondary world wraps to 65533 and may be 0.
    struct Case
    {
        i32 nWorld;
        u16 wWorld;
        u16 wSecondary;
    } cases[] = {
        {7, 7, 7}, {0, 1, 0}, {-3, 1, 65533}, {65536, 1, 0}, {65537, 1, 1}, {70000, 4464, 4464},
    };
    for (const Case& c : cases)
    {
        p->SetWorld(c.nWorld);
        p->SetSecondaryWorld(c.nWorld);
        EXPECT_EQ(p->GetWorld(), c.wWorld) << c.nWorld;
        EXPECT_EQ(p->GetSecondaryWorld(), c.wSecondary) << c.nWorld;
    }
}

TEST_F(SpawnRules, TargetChangingWorldReleasesOnlyItsSpectators)
{
    CPlayer* pTarget = Make(5);
    CPlayer* a = Make(1);
    CPlayer* b = Make(2);
    a->SetSpectateTarget(pTarget);
    b->SetWorld(3);
    b->SetSpectateTarget(pTarget); // another world: none
    EXPECT_EQ(b->GetSpectateTarget(), PLAYER_NO_SLOT);
    // Leaves out what was recorded while setting up, so the final list covers the target's moves
    // and the last link.
    m_Host.m_Calls.clear();
    pTarget->SetWorld(1); // unchanged: nothing
    EXPECT_EQ(a->GetSpectateTarget(), 5);
    // Player a stays in world 1 and loses the target; b has been in world 3 since before and can
    // now take it.
    pTarget->SetWorld(3);
    EXPECT_EQ(a->GetSpectateTarget(), PLAYER_NO_SLOT);
    b->SetSpectateTarget(pTarget); // now the same world
    EXPECT_EQ(b->GetSpectateTarget(), 5);
    EXPECT_EQ(m_Host.m_Calls, (Calls{"spectate 1 -1", "spectate 2 5"}));
}
