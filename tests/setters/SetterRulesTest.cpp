// The setters on the world alone: the named options against their bits, and what a player stands on
// as the streamer resolves the surf id.
#include "../sync/SyncFixture.h"

#include <string>

namespace
{
using SetterRules = SyncFixture;

using OptionGetter = bool (CPlayer::*)() const;
using OptionSetter = void (CPlayer::*)(bool);

// Each named option reads and writes its own bit and no other.
TEST_F(SetterRules, EachNamedOptionIsItsBit)
{
    struct OptionCase
    {
        OptionGetter pfnGet;
        OptionSetter pfnSet;
        u16 wBit;
        bool bAtJoin;
    };
    const OptionCase cases[] = {
        {&CPlayer::GetOption0, &CPlayer::SetOption0, 0x0001, true},
        {&CPlayer::GetOption1, &CPlayer::SetOption1, 0x0002, true},
        {&CPlayer::GetOption2, &CPlayer::SetOption2, 0x0004, false},
        {&CPlayer::GetOption3, &CPlayer::SetOption3, 0x0008, false},
        {&CPlayer::GetOption4, &CPlayer::SetOption4, 0x0010, false},
        {&CPlayer::GetOption5, &CPlayer::SetOption5, 0x0020, true},
        {&CPlayer::GetOption6, &CPlayer::SetOption6, 0x0040, true},
        {&CPlayer::GetOption7, &CPlayer::SetOption7, 0x1000, true},
    };
    CPlayer* p = Make(3, "Options");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetOptionFlags(), PLAYER_OPTIONS_AT_JOIN); // the host's default chat flag is off
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const OptionCase& c = cases[i];
        SCOPED_TRACE("option " + std::to_string(i));
        EXPECT_EQ(PLAYER_OPTION_BITS[i], c.wBit);
        EXPECT_EQ((p->*c.pfnGet)(), c.bAtJoin);
        const u16 wBefore = p->GetOptionFlags();
        (p->*c.pfnSet)(!c.bAtJoin);
        EXPECT_EQ((p->*c.pfnGet)(), !c.bAtJoin);
        EXPECT_EQ(p->GetOptionFlags(), (u16)(wBefore ^ c.wBit));
        (p->*c.pfnSet)(c.bAtJoin);
        EXPECT_EQ(p->GetOptionFlags(), wBefore);
    }
}

// Surf ids 1 to 1000 name a vehicle by its id, 1001 to 4000 an object by its id + 1001.
TEST_F(SetterRules, StandingOnResolvesTheSurfIdThroughTheStreamer)
{
    CFakeSource<IStreamedVehicle> vehicles;
    CFakeSource<IStreamedObject> objects;
    CFakeVehicle vehicle1(1, CVector(10.0f, 0.0f, 0.0f), CQuaternion());
    CFakeVehicle vehicle1000(1000, CVector(20.0f, 0.0f, 0.0f), CQuaternion());
    CFakeObject object0(0, CVector(30.0f, 0.0f, 0.0f), CQuaternion());
    CFakeObject object2999(2999, CVector(40.0f, 0.0f, 0.0f), CQuaternion());
    CFakeObject object3000(3000, CVector(50.0f, 0.0f, 0.0f), CQuaternion());
    vehicles.m_Entities = {{1, &vehicle1}, {1000, &vehicle1000}};
    objects.m_Entities = {{0, &object0}, {2999, &object2999}, {3000, &object3000}};
    Streamer().SetVehicleSource(&vehicles);
    Streamer().SetObjectSource(&objects);

    struct SurfCase
    {
        u16 wSurfId;
        IStreamedVehicle* pVehicle;
        IStreamedObject* pObject;
    };
    const SurfCase cases[] = {
        {0, nullptr, nullptr},        {1, &vehicle1, nullptr},  {1000, &vehicle1000, nullptr},
        {1001, nullptr, &object0},    {4000, nullptr, &object2999},
        {4001, nullptr, nullptr}, // past the object range, though object 3000 exists
        {2, nullptr, nullptr},        // no such vehicle
    };
    CPlayer* p = MakeSpawned(4, "Surfer");
    ASSERT_NE(p, nullptr);
    for (const SurfCase& c : cases)
    {
        SCOPED_TRACE(c.wSurfId);
        OnFootSyncData data = OnFoot(1.0f, 0.0f, 0.0f);
        data.wSurfId = c.wSurfId;
        p->OnFootSync(&data, false);
        EXPECT_EQ(p->GetStandingOnVehicle(), c.pVehicle);
        EXPECT_EQ(p->GetStandingOnObject(), c.pObject);
    }

    OnFootSyncData data = OnFoot(1.0f, 0.0f, 0.0f);
    data.wSurfId = 1000;
    p->OnFootSync(&data, false);
    vehicles.m_Entities.erase(1000); // gone since the sync: looked up afresh
    EXPECT_EQ(p->GetStandingOnVehicle(), nullptr);
    Streamer().SetVehicleSource(nullptr);
    Streamer().SetObjectSource(nullptr);
}
} // namespace
