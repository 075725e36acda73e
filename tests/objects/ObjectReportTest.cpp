// A client's report that its player shot or touched an object: the plugins hear of it only from a
// player that has the object streamed in, and a plugin may delete the object inside the notice.
#include "ObjectFixture.h"

#include "refcounter/EntityLock.h"

namespace
{
using ObjectReports = ObjectFixture;

struct ReportCase
{
    const char* szName;
    int nPlayer; // -1: no player
    bool bShot;
    std::vector<std::string> notices;
};

TEST_F(ObjectReports, OnlyAPlayerThatStreamsTheObjectIsHeard)
{
    ASSERT_EQ(CreateNear(), 0);
    Collect();
    m_Host.m_Calls.clear();
    const ReportCase cases[] = {
        {"the viewer shoots", VIEWER, true, {"shot 0 0 31"}},
        {"the near player touches", NEAR, false, {"touch 0 1"}},
        {"the far player shoots", FAR, true, {}},
        {"the far player touches", FAR, false, {}},
        {"no player", -1, true, {}},
    };
    for (const ReportCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CPlayer* pPlayer = c.nPlayer < 0 ? nullptr : Player(c.nPlayer);
        CObject* pObject = Objects().Get(0);
        if (c.bShot)
            pObject->OnShot(pPlayer, 31);
        else
            pObject->OnTouched(pPlayer);
        EXPECT_EQ(m_Host.m_Calls, c.notices);
        m_Host.m_Calls.clear();
    }
    // Streamed out by a world change, the viewer is no longer heard either.
    Objects().Get(0)->SetWorld(5);
    Objects().Get(0)->OnShot(Player(VIEWER), 31);
    Objects().Get(0)->OnTouched(Player(VIEWER));
    EXPECT_TRUE(m_Host.Calls("shot").empty());
    EXPECT_TRUE(m_Host.Calls("touch").empty());
}

// As the report handlers hold them: the object, then the player. The deletion waits for the object's
// lock, and the players see it go once the handler lets go.
TEST_F(ObjectReports, APluginDeletingTheObjectInsideTheNoticeIsDeferredToTheLastUnlock)
{
    for (bool bShot : {true, false})
    {
        SCOPED_TRACE(bShot ? "shot" : "touched");
        ASSERT_EQ(CreateNear(), 0);
        Collect();
        m_Host.m_Calls.clear();
        bool bDeletedAtOnce = true;
        m_Host.m_fnOnReport = [&](CObject* pObject) { bDeletedAtOnce = Objects().Delete(pObject->GetId()); };
        CObject* pObject = Objects().Get(0);
        {
            CEntityLock objectLock(pObject);
            CEntityLock playerLock(Player(VIEWER));
            if (bShot)
                pObject->OnShot(Player(VIEWER), 24);
            else
                pObject->OnTouched(Player(VIEWER));
            EXPECT_FALSE(bDeletedAtOnce);
            EXPECT_EQ(Objects().Get(0), pObject);
        }
        m_Host.m_fnOnReport = nullptr;
        EXPECT_EQ(Objects().Get(0), nullptr);
        EXPECT_EQ(m_Host.Calls("pool "), std::vector<std::string>{"pool 2 0 1"});
        std::vector<ReceivedList> got = Collect();
        ExpectReceived(got[VIEWER], {{209, U16Bytes(0)}}, "viewer");
        ExpectReceived(got[NEAR], {{209, U16Bytes(0)}}, "near");
    }
}
} // namespace
