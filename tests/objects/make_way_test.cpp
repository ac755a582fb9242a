// Making way on a small world: a unit asked to make way by something that
// stands on its own hex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_random.h"
#include "object_world_fixture.h"
#include "objects/job_id.h"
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
// leads away: it steps onto the first open hex around it; with none open the
// request ends rather than holding it there.
TEST_F(MakeWayTest, AUnitAskedFromItsOwnHexStepsOffOrLetsTheRequestGo)
{
    struct Case {
        const char* what;
        std::vector<int> closed;
        int stepsTo;  // direction of the step taken, -1 none
    };
    // No direction turns as -1 does: directions 5, 0, 4, 1 and 3 are tried.
    const Case cases[] = {
        {"all open", {}, 5},
        {"only one open", {0, 1, 2, 4, 5}, 3},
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
// away from it until it is out of reach, and the request ends there.
TEST_F(MakeWayTest, AUnitAskedFromItsOwnHexWalksOutOfReach)
{
    const HexPos at(30, 30, 0);
    AnimateObject* sign = Signpost(at, kSite);
    AnimateObject* u = Unit(at, ToUnderlying(JobId::None));
    ASSERT_TRUE(sign && u);
    u->SetMakeWayKind(ToUnderlying(MakeWayKindId::MakeWay));
    u->SetMakeWayObject(sign);
    int ticks = 0;
    while (u->GetMakeWayKind() != MakeWayKindId::None && ticks < 200) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(u->GetMakeWayKind(), ToUnderlying(MakeWayKindId::None)) << "still asked after " << ticks << " ticks";
    EXPECT_GT(Distance(u->HexPosition, at), 2) << "the request ended before the unit left the site";
}

}  // namespace
