// Launches and the flight step of mobile objects: the integer ballistic
// solution and its refusals, the four flight modes, the ground estimate and
// the entry into liquids, on the game's own object types.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game_random.h"
#include "core/lookup_tables.h"
#include "flight_fixture.h"

namespace {

using namespace flighttest;

int32_t flight_len(const AnimateObject* o)
{
    const double x = o->VelocityX, y = o->VelocityY, z = o->VelocityZ;
    return int32_t(std::sqrt(x * x + y * y + z * z));
}
constexpr int32_t flight_none() { return 1000; }


TEST_F(FlightTest, LaunchAtSolvesTheArcOrRefuses)
{
    const int32_t g = 20;
    const int32_t s45 = 10 * int32_t(std::sqrt(double(g << 10)));  // 10 x isqrt(g << 10)
    struct Case {
        int elevation;
        int32_t awayX;    // map units west of the target centre
        int32_t climb;    // target level above the projectile
        bool launched;
        int32_t vx, vz;   // -1: not checked
    } cases[] = {
        {45, 10, 10, false, 0, 0},                                     // t = 0
        {45, 10, 11, false, 0, 0},                                     // above the 45-degree reach
        {45, 10, 9, true, SinDeg(45) * s45 / 64, SinDeg(45) * s45 / 64},  // m = 1
        {270, 10, 0, false, 0, 0},                                     // straight down cannot travel
        {-90, 10, -5, false, 0, 0},
        {270, 0, -5, true, 0, 0},                                      // own column: a plain fall
        {15, 10, 30, false, 0, 0},                                     // too steep for the angle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "elevation " << c.elevation << " away " << c.awayX << " climb " << c.climb);
        const HexPos target(40, 40, 50);
        AnimateObject* p = Projectile(kRock, HexPos(40, 40, 50 - c.climb));
        ASSERT_NE(p, nullptr);
        const WorldPos centre = HexToWorld(target);
        p->SetWorldPosition(centre.x - c.awayX * 1024, centre.y, (50 - c.climb) * 1024);
        p->SetVelocityX(7);
        EXPECT_EQ(p->LaunchAt(target.col, target.row, target.level, c.elevation), c.launched);
        EXPECT_EQ(p->IsInFlight(), c.launched);
        if (!c.launched) {
            EXPECT_EQ(p->GetVelocityX(), 7);  // a refusal changes nothing
            continue;
        }
        EXPECT_EQ(p->GetVelocityX(), c.vx);
        EXPECT_EQ(p->GetVelocityY(), 0);
        EXPECT_EQ(p->GetVelocityZ(), c.vz);
        EXPECT_EQ(p->GetStation(), p->GetDestination());
    }
}

TEST_F(FlightTest, BallisticArcsComeDownOnTheirTargetHex)
{
    // Flat ground: every arc marks its impact at the aimed hex.
    for (int elevation : {45, 30, 15}) {
        const int32_t ground = Cell(40, 40).Height();
        for (HexPos target : {HexPos(50, 40, ground), HexPos(41, 47, ground), HexPos(33, 36, ground),
                              HexPos(40, 52, ground)}) {
            SCOPED_TRACE(testing::Message() << elevation << " to " << target.col << "," << target.row);
            AnimateObject* p = Projectile(kRock, HexPos(40, 40, 0));
            ASSERT_NE(p, nullptr);
            p->SetWorldPosition(p->WorldPosition.x, p->WorldPosition.y, (ground + 36) * 1024);
            ASSERT_TRUE(p->LaunchAt(target.col, target.row, target.level, elevation));
            int ticks = 0;
            while (!p->IsLandingPending() && ticks < 300) {
                ++ticks;
                p->UpdateFlight(false);
            }
            ASSERT_TRUE(p->IsLandingPending());
            const int32_t t = p->GetTimeToImpact();
            const WorldPoint impact{p->WorldPosition.x + p->GetVelocityX() * t,
                                    p->WorldPosition.y + p->GetVelocityY() * t};
            const HexCoord hex = impact.ToHexCoord();
            // The truncated square roots make the integer solution carry a
            // little long; it still comes down by the aimed hex.
            EXPECT_LE(HexDistance(hex.col, hex.row, target.col, target.row), 2);
            EXPECT_LT(p->GetVelocityZ(), 0);
        }
    }
}

TEST_F(FlightTest, LaunchWithAnglesAndTheCarrier)
{
    AnimateObject* raft = Projectile(kRock, HexPos(30, 30, 0));
    raft->SetVelocityX(301);
    raft->SetVelocityY(-120);
    AnimateObject* p = Projectile(kRock, HexPos(40, 40, 0));
    p->SetWorldPosition(p->WorldPosition.x, p->WorldPosition.y, 100 * 1024);
    ASSERT_TRUE(p->LaunchWithAngles(30, 0, 0, raft));
    EXPECT_EQ(p->GetVelocityX(), 150);
    EXPECT_EQ(p->GetVelocityY(), -60);
    EXPECT_EQ(p->GetVelocityZ(), 0);  // the first step applies no gravity

    // Heading 0 points up the map, 90 toward increasing x; the launch's own
    // step moves nothing.
    struct Case { int heading; int sx, sy; } cases[] = {{0, 0, -1}, {90, 1, 0}, {180, 0, 1}, {270, -1, 0}};
    for (const Case& c : cases) {
        AnimateObject* q = Projectile(kRock, HexPos(60, 60, 0));
        q->SetWorldPosition(q->WorldPosition.x, q->WorldPosition.y, 100 * 1024);
        const WorldPos before = q->WorldPosition;
        ASSERT_TRUE(q->LaunchWithAngles(0, c.heading, 1000, nullptr));
        EXPECT_EQ(q->WorldPosition, before);
        EXPECT_EQ(q->GetVelocityX() > 0 ? 1 : q->GetVelocityX() < 0 ? -1 : 0, c.sx) << c.heading;
        EXPECT_EQ(q->GetVelocityY() > 0 ? 1 : q->GetVelocityY() < 0 ? -1 : 0, c.sy) << c.heading;
        q->UpdateFlight(false);
        EXPECT_EQ(q->WorldPosition.x, before.x + 16 * q->GetVelocityX());
        EXPECT_EQ(q->GetVelocityZ(), -16 * 20);
    }
}

TEST_F(FlightTest, ADelayedLaunchWaitsAndACorpseKeepsItsFrame)
{
    AnimateObject* p = Projectile(kRock, HexPos(40, 40, 0));
    p->SetLaunchTick(500);
    ASSERT_TRUE(p->LaunchWithAngles(45, 90, 800, nullptr));
    EXPECT_FALSE(p->IsInFlight());
    EXPECT_NE(p->GetVelocityX(), 0);  // stored for the launch to come
    p->SetLaunchTick(0);
    p->Launch();
    EXPECT_TRUE(p->IsInFlight());
    EXPECT_TRUE(p->IsStepping());

    AnimateObject* body = Projectile(kRock, HexPos(44, 40, 0));
    body->SetCorpseAge(5);
    body->Frame = 3;
    ASSERT_TRUE(body->DropAt(44, 40, 0, -100));
    EXPECT_EQ(body->Frame, 3);
    EXPECT_TRUE(body->IsGuidedFall());
}

TEST_F(FlightTest, FlightModes)
{
    // Homing: a slow flight is raised to speed 100 toward the hex centre.
    AnimateObject* h = Projectile(kRock, HexPos(40, 40, 0));
    h->SetWorldPosition(h->WorldPosition.x, h->WorldPosition.y, 10 * 1024);
    h->SetDestination(44, 40, 0);
    h->FlightFlags |= kFlHoming | kFlInFlight;
    h->SetVelocityX(3);
    h->UpdateFlight(false);
    EXPECT_GE(flight_len(h), 99);  // 100, less the truncation of each axis
    EXPECT_LE(flight_len(h), 100);
    EXPECT_GT(h->GetVelocityX(), 0);
    EXPECT_TRUE(h->FlightFlags & kFlCourseSet);
    // Already on its centre: it stops and lands next tick.
    AnimateObject* at = Projectile(kRock, HexPos(50, 40, 0));
    at->SetDestination(50, 40, 0);
    const WorldPos centre = HexToWorld(at->GetDestination());
    at->SetWorldPosition(centre.x, centre.y, centre.z);
    at->FlightFlags |= kFlHoming | kFlInFlight;
    at->SetVelocityX(400);
    at->UpdateFlight(true);
    EXPECT_EQ(at->GetVelocityX(), 0);
    EXPECT_EQ(at->GetTimeToImpact(), 0);
    EXPECT_TRUE(at->IsLandingPending());

    // Guided fall: steers at the target's body and gains speed every tick.
    AnimateObject* target = Make<AnimateObject>(testtypes::kMan, 1, HexPos(60, 60, 0));
    ASSERT_NE(target, nullptr);
    AnimateObject* f = Projectile(kRock, HexPos(58, 60, 0));
    f->SetWorldPosition(f->WorldPosition.x, f->WorldPosition.y, 200 * 1024);
    ASSERT_TRUE(f->DropOn(target, 0));
    int32_t last = 0;
    for (int i = 0; i < 5; ++i) {
        f->UpdateFlight(false);
        const int32_t speed = flight_len(f);
        EXPECT_GT(speed, last);
        last = speed;
    }
    EXPECT_GT(f->GetVelocityX(), 0);
    EXPECT_LT(f->GetVelocityZ(), 0);

    // Glide: keeps 18 levels above the ground ahead, rising over a hill.
    const int32_t ground = Cell(66, 60).Height();
    Cell(71, 60).SetHeight(ground + 40);
    Cell(72, 60).SetHeight(ground + 40);
    AnimateObject* gl = Projectile(kRock, HexPos(66, 60, 0));
    gl->SetWorldPosition(gl->WorldPosition.x, gl->WorldPosition.y, (ground + 5) * 1024);
    gl->SetGravity(0);
    ASSERT_TRUE(gl->GlideTo(80, 60, ground, 600));
    gl->UpdateFlight(false);
    EXPECT_NEAR(gl->WorldPosition.z, (ground + 18) * 1024, 16);
    bool overHill = false;
    for (int i = 0; i < 60 && !gl->IsLandingPending(); ++i) {
        gl->UpdateFlight(false);
        if (gl->HexPosition.col == 71 || gl->HexPosition.col == 72) {
            overHill = true;
            EXPECT_NEAR(gl->WorldPosition.z, (ground + 58) * 1024, 16);
        }
    }
    EXPECT_TRUE(overHill);
    EXPECT_TRUE(gl->IsLandingPending());
}

TEST_F(FlightTest, EstimateImpactFindsTheGroundWithinTheTick)
{
    AnimateObject* p = Projectile(kRock, HexPos(40, 40, 0));
    const int32_t ground = Cell(40, 40).Height();
    p->SetWorldPosition(p->WorldPosition.x, p->WorldPosition.y, (ground + 100) * 1024);
    // 100 levels above flat ground; a point exactly on the ground is clear.
    struct Case { int32_t vz; int32_t expected; } cases[] = {
        {-100, flight_none()}, {-6400, flight_none()}, {-6500, 15}, {-12800, 8}, {-102400, 1}};
    for (const Case& c : cases) {
        p->SetVelocityZ(c.vz);
        EXPECT_EQ(p->EstimateImpact(), c.expected) << c.vz;
    }
    // Off the low edge of the map the point has a negative coordinate.
    p->SetWorldPosition(500, p->WorldPosition.y, (ground + 100) * 1024);
    p->SetVelocityX(-100);
    p->SetVelocityZ(0);
    EXPECT_EQ(p->EstimateImpact(), 5);
    // A spell carrier with a deadline flies on.
    p->SetFlightSpell(17);
    p->SetFlightDeadline(50);
    p->SetVelocityZ(-102400);
    EXPECT_EQ(p->EstimateImpact(), 1000);
}

TEST_F(FlightTest, LavaRocksDieInLiquidsAndLightTar)
{
    for (LiquidType liquid : {LiquidType::Sea, LiquidType::Tar}) {
        SCOPED_TRACE(IdIndex(liquid));
        const HexPos at(liquid == LiquidType::Sea ? 40 : 60, 40, 0);
        HexCell& c = Cell(at.col, at.row);
        c.SetLiquid(liquid);
        c.SetLiquidLevel(c.Height() + 10);
        AnimateObject* rock = Projectile(kLavaRock, at);
        ASSERT_NE(rock, nullptr);
        rock->SetWorldPosition(rock->WorldPosition.x, rock->WorldPosition.y, (c.Height() + 12) * 1024);
        const int fires = CountType(kFire);
        ASSERT_TRUE(rock->LaunchWithAngles(-90, 0, 200, nullptr));
        rock->UpdateFlight(false);
        EXPECT_GE(rock->GetDamage(), kMaxDamage);
        EXPECT_TRUE(rock->HasObjectFlag(kObjVanishing));
        EXPECT_EQ(CountType(kFire), fires + (liquid == LiquidType::Tar ? 1 : 0));
    }
}

TEST_F(FlightTest, TheSameLaunchesFlyTheSamePaths)
{
    auto run = [&] {
        FreeGameRandomTable();
        BuildGameRandomTable();
        std::vector<int32_t> out;
        std::vector<AnimateObject*> shots;
        for (int i = 0; i < 6; ++i) {
            AnimateObject* p = Projectile(i % 2 ? kRock : kJavelin, HexPos(40 + 2 * i, 40, 0));
            p->SetWorldPosition(p->WorldPosition.x, p->WorldPosition.y, 36 * 1024);
            const int32_t col = 40 + GameRandom(0, 20), row = 30 + GameRandom(0, 20);
            p->LaunchAt(col, row, 0, i % 3 == 0 ? 45 : 30);
            shots.push_back(p);
        }
        for (int t = 0; t < 40; ++t)
            for (AnimateObject* p : shots)
                if (p->IsInFlight()) p->UpdateFlight(false);
        for (AnimateObject* p : shots) {
            out.push_back(p->WorldPosition.x);
            out.push_back(p->WorldPosition.y);
            out.push_back(p->WorldPosition.z);
            out.push_back(p->GetVelocityZ());
        }
        return out;
    };
    const std::vector<int32_t> first = run();
    EXPECT_EQ(run(), first);
}

}  // namespace
