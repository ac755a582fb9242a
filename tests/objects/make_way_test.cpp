// Making way on a small world: a unit asked to make way by something that
// stands on its own hex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_random.h"
#include "object_world_fixture.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_state.h"
#include "objects/task_code_id.h"
#include "world/tribe.h"
#include "objects/make_way_kind_id.h"

using namespace objworld;
using testtypes::kMan;

namespace {

constexpr int kSite = 48;  // a building of footprint 2 that needs 2 wood and 2 stone

class MakeWayTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        FreeGameRandomTable();
        BuildGameRandomTable();
        for (int c = 10; c < 60; ++c)
            for (int r = 10; r < 50; ++r) Cell(c, r).SetExploredMask(0xff);
        ObjectTypeTable& t = types->Table();
        ObjectType& site = t.Type(kSite);
        site.TypeName[0] = 'S';
        site.Category = 12;
        site.MovementClass = 2;
        site.FootprintRadius = 2;
        site.WoodNeeded = 2;
        site.StoneNeeded = 2;
        site.BaseStrength = 10;
        site.TypeFlags.IsConstruction = true;
        site.Animations[21].Frames = 8;
        // A planned site's signpost covers a hex's reach, as the game's does.
        t.Type(kPlannedSite).FootprintRadius = 1;
        t.Type(kMan).Animations[12].Frames = 4;
    }
    void TearDown() override
    {
        FreeGameRandomTable();
        ObjectWorldTest::TearDown();
    }

    // A unit of the tribe; it may stand on a signpost's hex, as one that
    // walked there does.
    AnimateObject* Unit(HexPos at, int job = ToUnderlying(JobId::Build))
    {
        auto* u = Make<AnimateObject>(kMan, 1, at, true);
        EXPECT_NE(u, nullptr);
        if (u) {
            u->Speed = 2;
            u->Strength = 10;
            u->Job = job;
            u->SetKeepsPickaxe(false);
            u->CarriedItem = 0;
            u->Destination = u->HexPosition;
        }
        return u;
    }
    AnimateObject* Signpost(HexPos at, int planned)
    {
        auto* s = Make<AnimateObject>(kPlannedSite, 1, at);
        EXPECT_NE(s, nullptr);
        if (s) s->BuildType = uint8_t(planned);
        return s;
    }
    // Closes the neighbours of `at` in the given directions to walkers.
    void Close(HexPos at, const std::vector<int>& directions)
    {
        for (int d : directions) {
            HexPos n = at;
            n.Step(HexDirection::Of(d, 0, 1));
            Cell(n.col, n.row).SetMoveLimit(7);
        }
    }
    void Tick()
    {
        gs->objectList->UpdateAll(true);
        ++gs->tick;
    }
    static int32_t Distance(HexPos a, HexPos b) { return HexDistance(a.col, a.row, b.col, b.row); }
};

// Standing on the very hex of the object that asks, a unit has no way that
// leads away: it steps onto the first open hex around it, whichever of the
// six that is; with none open the request ends rather than holding it there.
TEST_F(MakeWayTest, AUnitAskedFromItsOwnHexStepsOffOrLetsTheRequestGo)
{
    struct Case {
        const char* what;
        std::vector<int> closed;
        int stepsTo;  // direction of the step taken, -1 none
    };
    // The six directions are tried in the order 5, 0, 4, 1, 3 and 2.
    const Case cases[] = {
        {"all open", {}, 5},
        {"only 3 open", {0, 1, 2, 4, 5}, 3},
        {"only 2 open", {0, 1, 3, 4, 5}, 2},
        {"2 and 3 open", {0, 1, 4, 5}, 3},
        {"all closed", {0, 1, 2, 3, 4, 5}, -1},
    };
    int col = 20;
    for (const Case& c : cases) {
        const HexPos at(col, 20, 0);
        col += 6;
        AnimateObject* sign = Signpost(at, kSite);
        AnimateObject* u = Unit(at);
        ASSERT_TRUE(sign && u);
        Close(at, c.closed);
        u->SetMakeWayKind(ToUnderlying(MakeWayKindId::MakeWay));
        u->SetMakeWayObject(sign);
        const bool stepping = u->KeepsCurrentStation();
        if (c.stepsTo >= 0) {
            HexPos expected = at;
            expected.Step(HexDirection::Of(c.stepsTo, 0, 1));
            EXPECT_TRUE(stepping) << c.what;
            EXPECT_EQ(u->GetStation().col, expected.col) << c.what;
            EXPECT_EQ(u->GetStation().row, expected.row) << c.what;
            EXPECT_EQ(u->GetMakeWayKind(), ToUnderlying(MakeWayKindId::MakeWay)) << c.what;
        } else {
            EXPECT_FALSE(stepping) << c.what;
            EXPECT_EQ(u->GetMakeWayKind(), ToUnderlying(MakeWayKindId::None)) << c.what;
            EXPECT_EQ(u->GetMakeWayObject(), nullptr) << c.what;
        }
    }
}

// The same unit played tick by tick: once off the asker's hex it walks on
// away from it until it is out of reach, and the request ends there, also
// when the one hex open around it is the last one it tries.
TEST_F(MakeWayTest, AUnitAskedFromItsOwnHexWalksOutOfReach)
{
    struct Case {
        const char* what;
        std::vector<int> closed;
    };
    const Case cases[] = {
        {"all open", {}},
        {"only 2 open", {0, 1, 3, 4, 5}},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) RenewWorld();
        first = false;
        const HexPos at(30, 30, 0);
        AnimateObject* sign = Signpost(at, kSite);
        AnimateObject* u = Unit(at, ToUnderlying(JobId::None));
        ASSERT_TRUE(sign && u) << c.what;
        Close(at, c.closed);
        u->SetMakeWayKind(ToUnderlying(MakeWayKindId::MakeWay));
        u->SetMakeWayObject(sign);
        int ticks = 0;
        while (u->GetMakeWayKind() != MakeWayKindId::None && ticks < 200) {
            Tick();
            ++ticks;
        }
        EXPECT_EQ(u->GetMakeWayKind(), ToUnderlying(MakeWayKindId::None))
            << c.what << ": still asked after " << ticks << " ticks";
        EXPECT_GT(Distance(u->HexPosition, at), 2) << c.what << ": the request ended before the unit left the site";
    }
}

// The members sent to build a site never keep it from being raised: the
// building goes up only with its centre and the hexes round it clear, and
// builders that join a planned site while standing there, with or without
// material in hand, fetch what it needs and raise it, as they do when some
// other member of the tribe stands on the centre. Each case plays in a world
// of its own, once also among many objects, so that each unit updates in
// full only now and then, as in a played game.
TEST_F(MakeWayTest, TheMembersSentToBuildASiteNeverKeepItFromBeingRaised)
{
    struct Case {
        const char* what;
        std::vector<int> builders;  // where each builder stands: -1 the centre, else the direction of a hex round it
        int carried;                // what each builder holds when it joins
        bool idleOnCentre;          // a member with no work stands on the centre
        int others;                 // objects elsewhere in the world
    };
    const int kStone = ToUnderlying(ItemKind::Stone);
    const Case cases[] = {
        {"a builder on the centre", {-1}, 0, false, 0},
        {"a builder on the centre with a stone in hand", {-1}, kStone, false, 0},
        {"an idle member on the centre", {}, 0, true, 0},
        {"builders on the centre and round it", {-1, 0, 2, 4}, 0, false, 0},
        {"a builder on the centre of a crowded world", {-1}, 0, false, 400},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) RenewWorld();
        first = false;
        const HexPos at(30, 30, 0);
        ASSERT_NE(MakeBuilt<StaticObject>(kBuilding, 1, HexPos(30, 20, 0)), nullptr) << c.what;
        for (int i = 0; i < c.others; ++i)
            ASSERT_NE(Make<StaticObject>(kRockIdol, 2, HexPos(12 + i % 8, 46, 0), true), nullptr) << c.what;
        AnimateObject* sign = Signpost(at, kSite);
        ASSERT_NE(sign, nullptr) << c.what;
        gs->GetTribe(1)->AddWood(8);
        gs->GetTribe(1)->AddStone(8);
        AnimateObject* idle = c.idleOnCentre ? Unit(at, ToUnderlying(JobId::None)) : nullptr;
        std::vector<AnimateObject*> builders;
        if (c.builders.empty()) builders.push_back(Unit(HexPos(at.col + 3, at.row, 0)));
        for (int where : c.builders) {
            HexPos p = at;
            if (where >= 0) p.Step(HexDirection::Of(where, 0, 1));
            builders.push_back(Unit(p));
        }
        for (AnimateObject* b : builders) {
            ASSERT_NE(b, nullptr) << c.what;
            b->CarriedItem = uint8_t(c.carried);
            b->JoinPlannedSite(sign);
            ASSERT_EQ(b->GetTaskCode(), ToUnderlying(TaskCodeId::DeliverToConstruction)) << c.what;
        }
        BaseObject* raised = nullptr;
        int ticks = 0;
        for (; ticks < 1500 && !raised; ++ticks) {
            Tick();
            for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
                if (o->Type == kSite && o->HexPosition.col == at.col && o->HexPosition.row == at.row) raised = o;
        }
        AnimateObject* b = builders.front();
        EXPECT_NE(raised, nullptr) << c.what << ": not raised in " << ticks << " ticks; a builder at "
                                   << b->HexPosition.col << "," << b->HexPosition.row << ", task "
                                   << int(b->GetTaskCode()) << ", activity " << int(b->GetActivity())
                                   << ", carrying " << int(b->CarriedItem) << ", make-way "
                                   << int(b->GetMakeWayKind());
        if (raised) {
            EXPECT_EQ(raised->GetState(false), ToUnderlying(ObjectState::UnderConstruction)) << c.what;
            for (AnimateObject* m : builders) EXPECT_EQ(m->GetTarget(), raised) << c.what;
        }
        if (idle) {
            EXPECT_GT(Distance(idle->HexPosition, at), 1) << c.what;
        }
    }
}

}  // namespace
