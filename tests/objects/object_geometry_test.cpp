// Positions and hex geometry of objects: hex distances with footprints and
// levels, world position to hex, directions, moves across sectors, the
// half-hex flag and the draw-order key.
#include "object_world_fixture.h"

#include <map>
#include <utility>
#include "objects/item_kind.h"

using namespace objworld;
using testtypes::kMan;

namespace {

class GeometryTest : public ObjectWorldTest {};

TEST(HexGeometry, DistancesBetweenHexes)
{
    struct Case {
        int c1, r1, c2, r2, d;
    };
    const Case cases[] = {
        {0, 0, 1, -1, 1}, {0, 0, 1, 0, 1}, {0, 0, 1, 1, 2}, {1, 0, 2, 0, 1}, {1, 0, 2, 1, 1},
        {1, 0, 2, -1, 2}, {4, 4, 4, 7, 3}, {4, 4, 8, 4, 4}, {5, 5, 5, 5, 0}, {3, 2, 0, 0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexDistance(c.c1, c.r1, c.c2, c.r2), c.d) << c.c1 << "," << c.r1 << " -> " << c.c2 << "," << c.r2;
        EXPECT_EQ(HexDistance(c.c2, c.r2, c.c1, c.r1), c.d) << "reverse";
    }
}

TEST(HexGeometry, WorldPositionToHex)
{
    // Hex centres, both column parities, with the level from z.
    for (HexPos h : {HexPos(4, 7, 0), HexPos(5, 7, 30), HexPos(0, 0, 2), HexPos(9, 3, 1000)}) {
        const WorldPos c = HexToWorld(h);
        EXPECT_EQ(c.ToHexPos(), h);
    }
    // Points near a centre stay in its hex; a point past the middle of the
    // column gap belongs to the next column.
    const WorldPos c = HexToWorld(HexPos(4, 7, 0));
    EXPECT_EQ((WorldPos{c.x + 5 * 1024, c.y + 5 * 1024, 0}).ToHexPos(), HexPos(4, 7, 0));
    EXPECT_EQ((WorldPos{c.x - 5 * 1024, c.y - 5 * 1024, 0}).ToHexPos(), HexPos(4, 7, 0));
    EXPECT_EQ((WorldPos{c.x + 20 * 1024, c.y + 1024, 0}).ToHexPos(), HexPos(5, 7, 0));
    EXPECT_EQ((WorldPos{c.x, c.y + 13 * 1024, 3 * 1024}).ToHexPos(), HexPos(4, 8, 3));
}

TEST(HexGeometry, DirectionsAndOpposites)
{
    EXPECT_EQ(HexCoord::At(4, 4).DirectionTo(4, 4).Dir(), kNoDirection);
    EXPECT_EQ(HexCoord::At(4, 4).DirectionTo(4, 5).Dir(), 3);
    EXPECT_EQ(HexCoord::At(4, 4).DirectionTo(5, 4).Dir(), 2);
    // Every neighbour of an even and an odd column lies in its own direction.
    for (int col : {4, 5}) {
        for (int d = 0; d < 6; ++d) {
            const HexCoord n = NeighbourOf(col, 6, d);
            const HexDirection dir = HexCoord::At(col, 6).DirectionTo(n.col, n.row);
            EXPECT_EQ(dir.Dir(), d) << "column " << col;
            EXPECT_TRUE(dir.valid);
            EXPECT_EQ(dir.levelStep, 0);
        }
    }
    EXPECT_EQ(HexDirection::Of(4).Opposite().Dir(), 1);
    EXPECT_EQ(HexDirection::Of(0, 1, 1).Opposite(), HexDirection::Of(3, 1, 1));
    EXPECT_EQ(HexDirection::Of(255).Opposite().Dir(), 255);
}

TEST_F(GeometryTest, ObjectDistancesTakeFootprintsAndLevelsOff)
{
    auto* a = Make<StaticProbe>(kBuilding, 1, HexPos(10, 20, 0));
    // The placement test keeps buildings apart; the second is put beside
    // the first unchecked, as the editor may.
    auto* b = Make<StaticProbe>(kBuilding, 1, HexPos(11, 20, 0), true);
    Probe* man = Make(kMan, 1, HexPos(20, 20, 0));
    ASSERT_TRUE(a && b && man);
    // Adjacent footprint-2 buildings touch: 1 - 1 - 1 clamps to 0.
    EXPECT_EQ(a->DistanceTo(b), 0);
    EXPECT_EQ(a->DistanceTo(nullptr), -1);
    EXPECT_EQ(man->DistanceTo(a), HexDistance(20, 20, 10, 20) - 1);
    EXPECT_EQ(a->DistanceToCell(10, 24), 3);
    EXPECT_EQ(man->DistanceToCell(20, 23), 3);

    // Level 0, one storey, a cell at height 108 three hexes away: 3 + 3.
    EXPECT_EQ(man->DistanceToCell3D(20, 23, 108), 6);
    EXPECT_EQ(man->DistanceToCell3D(20, 23, 35), 3);
}

TEST_F(GeometryTest, ThreeDimensionalDistanceBetweenObjects)
{
    types->Table().Type(kBuilding).HeightStoreys = 3;
    auto* tower = Make<StaticProbe>(kBuilding, 1, HexPos(10, 30, 0));
    Probe* low = Make(kMan, 1, HexPos(14, 30, 0));
    ASSERT_TRUE(tower && low);
    const int flat = tower->DistanceTo(low);
    EXPECT_EQ(tower->DistanceTo3D(low), flat);
    // Above the tower's top (storeys 0..2) by two storeys.
    low->HexPosition.level = 5 * 36;
    EXPECT_EQ(tower->DistanceTo3D(low), flat + 3);
    EXPECT_EQ(low->DistanceTo3D(tower), flat + 3);
    EXPECT_EQ(tower->DistanceTo3D(nullptr), -1);
}

TEST_F(GeometryTest, MovingWithinASectorLeavesTheSectorListAlone)
{
    Probe* a = Make(kMan, 1, HexPos(4, 20, 0));
    Probe* b = Make(kMan, 1, HexPos(5, 21, 0));
    ASSERT_TRUE(a && b);
    // Newest first: b then a.
    SectorList* sector = map.GetSector(1, 5);
    ASSERT_EQ(sector->first, b);
    ASSERT_EQ(b->GetSectorNext(), a);

    WorldPos p = HexToWorld(HexPos(7, 23, 0));
    a->SetWorldPosition(p.x, p.y, p.z);
    EXPECT_EQ(sector->first, b);  // untouched: a stays behind b
    EXPECT_EQ(b->GetSectorNext(), a);

    // Crossing the border takes it out of the old list and into the new.
    p = HexToWorld(HexPos(8, 23, 0));
    a->SetWorldPosition(p.x, p.y, p.z);
    EXPECT_EQ(sector->first, b);
    EXPECT_EQ(b->GetSectorNext(), nullptr);
    EXPECT_EQ(map.GetSector(2, 5)->first, a);

    // The same by hex.
    a->SetHexPosition(3, 19, 0);
    EXPECT_EQ(a->WorldPosition, HexToWorld(HexPos(3, 19, 0)));
    EXPECT_TRUE(InSector(a, 3, 19));
    EXPECT_EQ(map.GetSector(2, 5)->first, nullptr);
}

// The minimap's owner dots as a recording grid (shifts 1: two hexes a dot).
struct MinimapDots : InterfaceLink {
    bool MinimapShifts(int32_t& columnShift, int32_t& rowShift) override
    {
        columnShift = rowShift = 1;
        return true;
    }
    void SetMinimapOwner(int32_t x, int32_t y, int32_t owner) override { dots[{x, y}] = owner; }
    void ClearMinimapOwner(int32_t x, int32_t y) override { dots.erase({x, y}); }
    // The owner of a dot, -1 for none.
    int32_t Dot(int32_t x, int32_t y) const
    {
        const auto it = dots.find({x, y});
        return it == dots.end() ? -1 : it->second;
    }
    std::map<std::pair<int32_t, int32_t>, int32_t> dots;
};

TEST_F(GeometryTest, AMovedObjectTakesItsMinimapDotAlongUnlessInsideABuilding)
{
    MinimapDots minimap;
    SetInterfaceLink(&minimap);
    gs->localPlayer = 1;
    for (int col = 10; col < 20; ++col) map.ExploreHex(col, 10, 1, true);
    Probe* walker = Make(kMan, 2, HexPos(10, 10, 0));
    Probe* dweller = Make(kMan, 3, HexPos(10, 12, 0));
    ASSERT_TRUE(walker && dweller);
    dweller->MobileFlags |= kMvInside;
    minimap.dots = {{{5, 5}, 2}, {{5, 6}, 3}};  // the walker's and the building's

    walker->SetHexPosition(11, 10, 0);
    EXPECT_EQ(minimap.Dot(5, 5), 2) << "same dot: nothing to do";
    walker->SetHexPosition(12, 10, 0);
    EXPECT_EQ(minimap.Dot(5, 5), -1) << "the old dot goes";
    EXPECT_EQ(minimap.Dot(6, 5), 2);

    dweller->SetHexPosition(13, 10, 0);
    EXPECT_EQ(minimap.Dot(5, 6), 3) << "an object inside leaves the building's dot";
    EXPECT_EQ(minimap.Dot(6, 5), 3);

    // An unexplored hex gets no dot.
    walker->SetHexPosition(14, 40, 0);
    EXPECT_EQ(minimap.Dot(7, 20), -1);
    SetInterfaceLink(&links.ui);
}

TEST_F(GeometryTest, StructuresKeepTheirAnchorWhenMoved)
{
    auto* hut = Make<StaticProbe>(kBuilding, 1, HexPos(10, 10, 0));
    Probe* man = Make(kMan, 1, HexPos(12, 10, 0));
    ASSERT_TRUE(hut && man);
    const WorldPos manAnchor = man->Anchor;
    const WorldPos p = HexToWorld(HexPos(20, 20, 0));
    hut->SetWorldPosition(p.x, p.y, p.z);
    man->SetWorldPosition(p.x, p.y, p.z);
    EXPECT_EQ(hut->Anchor, p);
    EXPECT_EQ(man->Anchor, manAnchor);
}

TEST_F(GeometryTest, MovementClassOfFlyersAndTorchBearers)
{
    Probe* man = Make(kMan, 1, HexPos(10, 10, 0));
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->GetMovementClass(), 7);
    man->CarriedItem = ToUnderlying(ItemKind::Torch);
    EXPECT_EQ(man->GetMovementClass(), 12);
    man->SetWaterWalking(true);
    EXPECT_EQ(man->GetMovementClass(), 11);
}

TEST_F(GeometryTest, HalfHexFlag)
{
    BaseObject o;
    struct Case {
        int32_t x, y;
        bool flag;
    };
    // r: the band of 2 map units down the column (0..11), u: map units across.
    const Case cases[] = {
        {0, 0, true},                 // r 0, u 0: 0 >= 0
        {20 * 1024, 0, false},        // r 0, u 20: 0 >= 120 fails
        {10 * 1024, 4 * 2048, true},  // r 4, u 10: 84 >= 60
        {10 * 1024, 7 * 2048, false}, // r 7, u 10: 60 < 126 - 147 fails
        {2 * 1024, 7 * 2048, false},  // r 7, u 2: 12 < -21 fails
        {2 * 1024, 5 * 2048, true},   // r 5, u 2: 105 >= 12
    };
    for (const Case& c : cases) {
        o.WorldPosition = WorldPos{c.x, c.y, 0};
        o.UpdateTriangleFlag();
        EXPECT_EQ(o.GetHalfHexFlag(), c.flag) << c.x << "," << c.y;
    }
    // An odd column shifts the bands by half a hex.
    o.WorldPosition = WorldPos{21 * 1024, 0, 0};
    o.UpdateTriangleFlag();  // r = 6, u = 0: 0 < 0 fails
    EXPECT_FALSE(o.GetHalfHexFlag());
    o.WorldPosition = WorldPos{21 * 1024, 6 * 2048, 0};
    o.UpdateTriangleFlag();  // r = 0, u = 0
    EXPECT_TRUE(o.GetHalfHexFlag());
}

TEST_F(GeometryTest, DrawOrderKeys)
{
    types->Table().Type(kMan).Animations[0].Offset = -3;
    Probe* man = Make(kMan, 1, HexPos(10, 10, 40));
    ASSERT_NE(man, nullptr);
    ASSERT_EQ(man->HexPosition.level, 30);  // placed on the ground
    const int32_t y = man->WorldPosition.y;
    EXPECT_EQ(man->GetDrawOrderKey(), (y & ~1023) + 30 - 3 * 2048);
    EXPECT_EQ(man->DrawKey, man->GetDrawOrderKey());

    BaseObject item;
    item.Type = 125;
    item.WorldPosition = WorldPos{0, 5000, 2048};
    EXPECT_EQ(item.GetDrawOrderKey(), (5000 & ~1023) + 1 + 2);

    BaseObject geyser;
    geyser.Type = 162;
    geyser.WorldPosition = WorldPos{0, 5000, 2048};
    geyser.ActionTicks = 2;
    EXPECT_EQ(geyser.GetDrawOrderKey(), (5000 & ~1023) + 2 + 2 * 16384 + 16384);

    // A rider is drawn just in front of its vehicle.
    auto* raft = Make(testtypes::kRaft, 1, HexPos(12, 12, 0));
    ASSERT_NE(raft, nullptr);
    man->SetVehicle(raft, 0);
    EXPECT_EQ(man->GetDrawOrderKey(), raft->DrawKey + ((man->WorldPosition.y - raft->WorldPosition.y) >> 10) + 48);

    // The draw list stays in key order after moves.
    const WorldPos p = HexToWorld(HexPos(2, 2, 0));
    raft->SetWorldPosition(p.x, p.y, p.z);
    int32_t last = INT32_MIN;
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) {
        EXPECT_GE(o->DrawKey, last);
        last = o->DrawKey;
    }
}

}  // namespace
