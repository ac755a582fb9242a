// The built-in records of animals, structures, engines, effects, projectiles
// and hex items after a Reset, sampled per category from the design tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "map/hex_item_id.h"
#include "objects/object_type_table.h"
#include "objects/types/object_definitions.h"

namespace {

// Builds a table for one art set and climate. The tests read records as soon as this returns, so
// both answers have to be in the services before the table is constructed. The lambdas capture the
// flags by value because the table outlives this call's parameters.
std::unique_ptr<ObjectTypeTable> MakeTable(bool art16, bool snow)
{
    ObjectTypeServices services;
    services.UseArt16 = [art16] { return art16; };
    services.IsSnowMap = [snow] { return snow; };
    // The services are moved into the table, which leaves the local copy without its callbacks, so
    // nothing may use it after this.
    return std::make_unique<ObjectTypeTable>(std::move(services));
}

// ---- Identity, statistics and size.

struct IdentityCase {
    int type;
    const char* name;
    // The order here is the column order of the rows below. The TRex row reads as category 6,
    // strength 30, speed 8, smarts 1, spirit 0, armor 5, movement 8, footprint 2 and height 3, so
    // swapping two members would silently change what each row checks.
    int category, strength, speed, smarts, spirit, armor, movement, footprint, height;
};

// An empty name means that the type is expected to have no TypeName. A row can't tell a default
// from a set-up that writes the same number: type 136 differs from the two default rows at the end
// only in its name and its category, 6 instead of 0.
const IdentityCase kIdentity[] = {
    {15, "Raptor", 6, 5, 10, 1, 0, 1, 7, 1, 1},
    {16, "Pterodactyl", 6, 1, 5, 1, 0, 0, 16, 1, 1},
    {17, "TRex", 6, 30, 8, 1, 0, 5, 8, 2, 3},
    {18, "Bee Swarm", 5, 1, 1, 1, 0, 100, 15, 1, 1},
    {20, "Shark", 5, 10, 6, 8, 0, 0, 14, 2, 1},
    {136, "Decaying Raptor", 6, 2, 2, 2, 0, 0, 7, 1, 1},
    {139, "T-Rex Skeleton", 6, 2, 2, 2, 0, 0, 7, 2, 1},
    {40, "Neanderthal Hut", 11, 16, 0, 2, 0, 6, 3, 2, 2},
    {42, "Dinosaur Nest", 14, 16, 0, 2, 0, 4, 3, 2, 1},
    {45, "Saurian Carver", 12, 8, 1, 2, 0, 2, 3, 2, 2},
    {47, "CroMagnon Armory", 15, 30, 0, 2, 0, 8, 4, 3, 2},
    {52, "Bee Hive", 13, 4, 0, 0, 0, 1, 2, 1, 1},
    {56, "Medicine Cistern", 16, 10, 0, 2, 0, 4, 3, 1, 1},
    {33, "Tower", 22, 30, 0, 2, 0, 12, 3, 2, 2},
    {34, "Wall", 23, 0, 0, 0, 0, 0, 1, 1, 2},
    {100, "Road", 23, 1, 2, 2, 0, 0, 9, 2, 0},
    {101, "Trench", 23, 1, 0, 2, 0, 0, 1, 2, 1},
    {102, "", 25, 1, 1, 0, 0, 0, 1, 1, 0},
    {104, "Wood Field", 25, 1, 0, 2, 0, 0, 1, 1, 0},
    {62, "Death Totem Pole", 21, 20, 0, 2, 0, 2, 2, 1, 2},
    {67, "Sky Altar", 20, 20, 0, 2, 0, 5, 2, 1, 2},
    {69, "Earth Temple", 19, 50, 0, 1, 0, 5, 5, 4, 3},
    {80, "Rock Shrine", 18, 10, 0, 2, 0, 6, 0, 1, 1},
    {81, "Rock Idol", 17, 20, 5, 5, 0, 8, 3, 2, 2},
    {82, "Golem", 9, 25, 3, 1, 0, 8, 8, 2, 2},
    {30, "Raft", 8, 8, 3, 0, 0, 2, 13, 2, 0},
    {31, "Javelin Thrower", 9, 15, 3, 1, 0, 4, 9, 2, 2},
    {32, "Catapult", 9, 30, 3, 1, 0, 6, 9, 2, 2},
    {21, "Tornado", 7, 10, 2, 1, 0, 100, 7, 1, 2},
    {120, "", 25, 0, 0, 0, 0, 0, 7, 1, 1},
    {122, "", 25, 10, 0, 2, 0, 2, 6, 0, 0},
    {125, "", 25, 1, 0, 0, 0, 0, 6, 0, 0},
    {126, "", 25, 10, 8, 1, 0, 0, 10, 0, 0},
    {148, "", 25, 0, 0, 0, 0, 0, 6, 0, 0},
    {160, "", 25, 1, 0, 2, 0, 0, 7, 0, 0},
    {177, "", 24, 2, 2, 2, 0, 0, 7, 0, 0},
    {110, "", 24, 1, 3, 1, 0, 0, 6, 0, 0},
    {116, "", 24, 1, 3, 1, 0, 0, 6, 0, 0},
    // No set-up: the defaults.
    {6, "", 0, 2, 2, 2, 0, 0, 7, 1, 1},
    {151, "", 0, 2, 2, 2, 0, 0, 7, 1, 1},
};

TEST(ObjectDefsTypes, IdentityStatisticsAndSize)
{
    // One table serves all rows, since the loop only reads from it. The expected figures are
    // checked for art set 16 without snow.
    auto table = MakeTable(true, false);
    for (const IdentityCase& c : kIdentity) {
        // All rows share the same expectations below, so the type number in the trace is what
        // tells which row failed.
        SCOPED_TRACE("type " + std::to_string(c.type));
        const ObjectType& t = table->Type(c.type);
        // Compares the characters. EXPECT_EQ on two C strings would compare their addresses and
        // fail even for equal names.
        EXPECT_STREQ(t.TypeName, c.name);
        EXPECT_EQ(t.Category, c.category);
        EXPECT_EQ(t.BaseStrength, c.strength);
        EXPECT_EQ(t.BaseSpeed, c.speed);
        EXPECT_EQ(t.BaseSmarts, c.smarts);
        EXPECT_EQ(t.BaseSpirit, c.spirit);
        EXPECT_EQ(t.BaseArmor, c.armor);
        EXPECT_EQ(t.MovementClass, c.movement);
        EXPECT_EQ(t.FootprintRadius, c.footprint);
        EXPECT_EQ(t.HeightStoreys, c.height);
    }
}

// ---- Flags and the scattered values: one expected value per row.

struct ValueCase {
    int type;
    // The text of the field expression, printed in the trace so that a failure names the field as
    // well as the type.
    const char* what;
    // Each row reads its own field through this function. The result is widened to long long so
    // that flags, small counts and values such as 20000000 all fit one comparison. Widening keeps
    // the sign, so ColourSet can be expected as -1 for type 137 while LoopStartFrame is expected
    // as 255 for type 40.
    std::function<long long(const ObjectType&)> get;
    long long expected;
};

// Uses the expression twice, once as text and once as the body of a lambda whose parameter is
// named t, which is why the rows write "t.". V(15, t.StepSpeed, 170) becomes type 15, the text
// "t.StepSpeed", a function returning that field, and 170. An expression with a comma outside
// parentheses would be split into two macro arguments.
#define V(type, expr, expected) {type, #expr, [](const ObjectType& t) -> long long { return (expr); }, expected}

// Several rows only make sense together. Type 15 names 136 and 137 as its corpse and skeleton, and
// type 17 names 138 and 139, so renumbering the remains means changing these links too. Type 50
// has a loop of 8 frames from frame 0, while type 40 has no loop: length 0 with start 255.
const ValueCase kValues[] = {
    // Animals.
    V(15, t.TypeFlags.IsConstruction, 0), V(15, t.TypeFlags.LeavesCorpse, 1), V(15, t.CorpseType, 136), V(15, t.SkeletonType, 137),
    V(15, t.EggItem, 29), V(15, t.StepSpeed, 170), V(15, t.FootstepFrames[0], 1),
    V(15, t.FootstepFrames[1], -1), V(15, t.FoodNeeded, 1), V(15, t.TypeFlags.ColourSet, 2),
    V(16, t.TypeFlags.TurnsInstantly, 0), V(16, t.StepSpeed, 0), V(16, t.EggItem, 28),
    V(16, t.TypeFlags.LeavesCorpse, 0), V(16, t.SoundIds[19], 86), V(16, t.SoundIds[9], 37),
    V(17, t.FootstepFrames[0], 3), V(17, t.FootstepFrames[1], 7), V(17, t.FoodNeeded, 2),
    V(17, t.CorpseType, 138), V(17, t.SkeletonType, 139), V(17, t.SoundIds[16], 95),
    V(17, t.BodyHeight, 72),
    V(18, t.TypeFlags.Flammability, 3), V(18, t.FlightStoreys, 0), V(18, t.SoundIds[2], -2),
    V(20, t.TypeFlags.Flammability, 0), V(20, t.BounceFactor, 0), V(20, t.ContactFlag, 0),
    V(20, t.FlightMode, 2), V(20, t.StepSpeed, 400), V(20, t.TypeFlags.TurnsInstantly, 0),
    V(136, t.TypeFlags.ColourSet, 0), V(137, t.TypeFlags.ColourSet, -1), V(137, t.TypeFlags.LeavesCorpse, 1),
    // Buildings.
    V(40, t.TypeFlags.IsConstruction, 1), V(40, t.TypeFlags.HasDoor, 1), V(40, t.Capacity, 3),
    V(40, t.SiteIconFrame, 4), V(40, t.EntranceDirection.dir, 3), V(40, t.EntranceDirection.levelStep, 0),
    V(40, t.EntranceDirection.valid, 1), V(40, t.EntranceDistance, 2), V(40, t.WoodNeeded, 6),
    V(40, t.StoneNeeded, 10), V(40, t.SoundIds[2], 109), V(40, t.SoundIds[9], 48),
    V(41, t.TypeFlags.Flammability, 2), V(42, t.TypeFlags.HasDoor, 0), V(42, t.SiteIconFrame, 21),
    V(43, t.EntranceDistance, 0), V(44, t.WoodNeeded, 5), V(44, t.StoneNeeded, 3),
    V(46, t.Capacity, 12), V(46, t.EntranceDirection.dir, 2), V(46, t.EntranceDistance, 3),
    V(46, t.Animations[0].Offset, -7), V(46, t.Animations[25].Facings, 7), V(48, t.WoodNeeded, 15),
    V(50, t.TypeFlags.Flammability, 0), V(50, t.LoopStartFrame, 0), V(50, t.LoopLength, 8),
    V(50, t.Capacity, 12), V(40, t.LoopLength, 0), V(40, t.LoopStartFrame, 255),
    V(51, t.FoodProduced, 4), V(51, t.SoundIds[2], 120), V(51, t.SoundIds[9], 49),
    V(51, t.Animations[22].StepTime, 256), V(51, t.Animations[22].StepMode, 4),
    V(52, t.TypeFlags.Flammability, 3), V(52, t.EntranceDistance, 1), V(52, t.FoodProduced, 2),
    V(52, t.SoundIds[9], 50), V(53, t.SoundIds[9], 51), V(53, t.Animations[22].StepTime, 32),
    V(54, t.SiteIconFrame, 24), V(55, t.SiteIconFrame, 25), V(57, t.SiteIconFrame, 27),
    V(56, t.TypeFlags.Flammability, 1), V(57, t.TypeFlags.Flammability, 3), V(57, t.StoneNeeded, 8),
    V(33, t.Capacity, 6), V(33, t.StoneNeeded, 25), V(33, t.Animations[24].Offset, 15),
    V(33, t.BodyHeight, 24), V(34, t.SiteIconFrame, 6), V(34, t.WoodNeeded, 1),
    V(34, t.TypeFlags.Flammability, 2), V(100, t.StoneNeeded, 250), V(100, t.SiteIconFrame, 20),
    V(101, t.SiteIconFrame, 5), V(104, t.SiteIconFrame, 1), V(102, t.TypeFlags.Flammability, 0),
    V(102, t.Animations[0].Frames, 2), V(103, t.Animations[0].Frames, 2),
    // Religious structures, engines, raft, golem.
    V(61, t.Capacity, 6), V(61, t.StoneNeeded, 6), V(61, t.TypeFlags.Flammability, 0),
    V(65, t.StoneNeeded, 12), V(65, t.SiteIconFrame, 14), V(66, t.Animations[24].Offset, 1),
    V(69, t.BoneNeeded, 1), V(69, t.WoodNeeded, 1), V(69, t.StoneNeeded, 1), V(69, t.SiteIconFrame, -1),
    V(69, t.EntranceDistance, 4), V(69, t.LoopLength, 0), V(71, t.LoopStartFrame, 32),
    V(71, t.LoopLength, 8), V(70, t.Animations[25].Offset, -1), V(69, t.SoundIds[9], 52),
    V(69, t.BodyHeight, 36), V(80, t.SoundIds[9], 53), V(81, t.SoundIds[8], 55),
    V(82, t.TypeFlags.IsConstruction, 0), V(82, t.TypeFlags.LeavesCorpse, 1), V(82, t.CorpseType, 130),
    V(82, t.Ageing, 3), V(82, t.StoneNeeded, 30), V(82, t.StepSpeed, 320), V(82, t.FootstepFrames[1], 5),
    V(82, t.SoundIds[18], 105), V(30, t.Capacity, 7), V(30, t.StepSpeed, 0), V(30, t.SoundIds[2], 58),
    V(31, t.Capacity, 0), V(32, t.Capacity, 1), V(32, t.SoundIds[11], 108), V(32, t.WoodNeeded, 20),
    // Effects.
    V(21, t.FlightStoreys, 0), V(21, t.StepSpeed, 0), V(21, t.FoodNeeded, 0), V(21, t.TypeFlags.LeavesCorpse, 0),
    V(120, t.TypeFlags.Flammability, 1), V(122, t.FrameStride, 0), V(125, t.FrameStride, 0),
    V(125, t.Animations[0].Offset, 15), V(125, t.TypeFlags.Flammability, 0),
    V(140, t.Gravity, 10), V(140, t.BounceFactor, 600), V(140, t.TerrainBounce, 0),
    V(141, t.Gravity, 20), V(141, t.TerrainBounce, 1), V(144, t.Gravity, 20), V(144, t.BounceFactor, 768),
    V(144, t.StopSpeed, 15000000), V(146, t.Gravity, -5), V(146, t.FlightMode, 0), V(145, t.FlightMode, 2),
    V(156, t.Gravity, 1), V(156, t.Animations[0].Frames, 8), V(157, t.Gravity, -5),
    V(158, t.Animations[0].Frames, 16), V(161, t.TypeFlags.Flammability, 1), V(165, t.Gravity, 10),
    V(165, t.BounceFactor, 0), V(170, t.TypeFlags.ColourSet, 0), V(176, t.TypeFlags.ColourSet, 2),
    V(179, t.TypeFlags.ColourSet, 2), V(163, t.Animations[28].Frames, 6), V(148, t.Animations[0].Facings, 0),
    // Projectiles.
    V(113, t.BounceFactor, 0), V(113, t.ContactFlag, 0), V(112, t.BounceFactor, 768),
    V(114, t.StopSpeed, 20000000), V(115, t.StopSpeed, 0), V(116, t.StopSpeed, 20000000),
    V(116, t.StepSpeed, 1500), V(116, t.FrameStride, 0), V(110, t.Animations[0].Facings, 12),
    V(110, t.Animations[0].Frames, 3), V(111, t.Animations[0].Facings, 6), V(112, t.Animations[0].Facings, 12),
    V(113, t.Animations[0].Frames, 1), V(115, t.Animations[0].Frames, 16), V(115, t.Animations[0].Offset, 15),
};

#undef V

TEST(ObjectDefsTypes, FlagsCostsAndOtherValues)
{
    // Some fields depend on the art set, for example FrameStride, which is 4 or 11 for type 15 in
    // the art rows further down. The numbers in kValues therefore hold for this combination, art
    // set 16 without snow, and would need checking before the table is built any other way.
    auto table = MakeTable(true, false);
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ": " + c.what);
        // The getter runs on the live record, so a row fails on the value after set-up and
        // finalising, not on what a set-up first wrote.
        EXPECT_EQ(c.get(table->Type(c.type)), c.expected);
    }
}

// ---- Art per art set and climate.

struct ArtCase {
    int type;
    // This flag and the next choose the table for the row. The same type can appear up to four
    // times, once for each combination, as type 47 does.
    bool art16;
    bool snow;
    // An empty path means that the type has no sprite of its own. Paths under Art8 or Art16 belong
    // to one art set, while a path under plain Art is shared: type 47 gets the same file for both
    // sets and changes only with snow.
    const char* path;
    int stride;
    // In these rows the Art8 sprites run at 8 ticks a frame and all others at 4. Type 18 is the
    // exception and keeps 4 in both sets.
    int ticks;
    // True only for rows with an Art8 sprite, but not for all of them: types 32 and 138 have one
    // and expect false.
    bool mirror;
    bool extraSet;
    // Having a sprite doesn't imply finalising: type 148 has a path and still expects false. The
    // rows without a path all expect false.
    bool finalize;
};

// Snow changes the art of some buildings only. Types 33, 40, 47 and 51 move to the BuildingSnow
// folder, while 50, 54 and 63 keep their ordinary path on a snow map. A change of art can also
// change the layout: type 51 in art set 8 has a stride of 2 normally and 3 on snow.
const ArtCase kArt[] = {
    {15, false, false, "Art8//Object//cmpRaptor.sprt", 4, 8, true, true, true},
    {15, true, false, "Art16//Object//Raptor.sprt", 11, 4, false, true, true},
    {16, false, false, "Art//Object//Pterodactyl.sprt", 10, 4, false, true, true},
    {17, false, true, "Art8//Object//cmpTrex.sprt", 7, 8, true, true, true},
    {18, false, false, "Art8//Object//cmpBeeSwarm.sprt", 1, 4, true, true, true},
    {18, true, false, "Art16//Object//BeeSwarm.sprt", 1, 4, false, true, true},
    {20, false, false, "Art8//Object//cmpshark.sprt", 4, 8, true, true, true},
    {136, false, false, "Art8//Object//cmpRaptor-Decay.sprt", 1, 8, true, true, true},
    {138, false, false, "Art8//Object//cmpTRex-Decay.sprt", 4, 8, false, true, true},
    {40, false, true, "Art8//BuildingSnow//cmpSnowNHut.sprt", 6, 8, false, true, true},
    {40, true, true, "Art16//BuildingSnow//NHut.sprt", 17, 4, false, true, true},
    {40, true, false, "Art16//Building//NHut.sprt", 17, 4, false, true, true},
    {51, false, true, "Art8//BuildingSnow//cmpSnowCorral.sprt", 3, 8, false, true, true},
    {51, false, false, "Art8//Building//cmpCorral.sprt", 2, 8, false, true, true},
    {51, true, true, "Art16//BuildingSnow//Corral.sprt", 6, 4, false, true, true},
    {47, false, false, "Art//Building//CSmith.sprt", 17, 4, false, true, true},
    {47, true, false, "Art//Building//CSmith.sprt", 17, 4, false, true, true},
    {47, false, true, "Art//BuildingSnow//CSmith.sprt", 17, 4, false, true, true},
    {47, true, true, "Art//BuildingSnow//CSmith.sprt", 17, 4, false, true, true},
    {33, false, true, "Art8//BuildingSnow//cmpSnowTower.sprt", 7, 8, false, true, true},
    {50, false, true, "Art//Building//CampFire.sprt", 3, 4, false, true, true},
    {54, true, true, "Art16//Building//Cauldron.sprt", 4, 4, false, true, true},
    {57, false, false, "Art8//Building//cmpCauldron.sprt", 2, 8, false, true, true},
    {102, false, false, "Art8//Object//cmpSignpost.sprt", 5, 8, false, true, true},
    {103, true, false, "Art16//Object//Signpost.sprt", 9, 4, false, true, true},
    {34, false, false, "", 1, 4, false, false, false},
    {104, true, false, "", 1, 4, false, false, false},
    {63, false, true, "Art8//Building//cmpStormTotem.sprt", 6, 8, false, true, true},
    {71, true, false, "Art16//Building//StormTemple.sprt", 16, 4, false, true, true},
    {67, false, false, "Art//Building//StormAltar.sprt", 8, 4, false, true, true},
    {81, false, false, "Art//Building//FireIdol.sprt", 16, 4, false, true, true},
    {82, false, false, "Art8//Object//cmpGolem.sprt", 7, 8, true, true, true},
    {82, true, false, "Art16//Object//Golem.sprt", 14, 4, false, true, true},
    {31, false, false, "Art8//Object//cmpJavelinThrower.sprt", 5, 8, true, true, true},
    {32, false, false, "Art8//Object//cmpCatapult.sprt", 7, 8, false, true, true},
    {32, true, false, "Art16//Object//Catapult.sprt", 13, 4, false, true, true},
    {30, false, false, "Art//Object//LargeRaft.sprt", 4, 4, false, true, true},
    {21, false, false, "Art//Object//WhirlWind.sprt", 1, 4, false, false, true},
    {126, false, false, "Art//Effects//Fire.sprt", 1, 4, false, false, true},
    {143, false, false, "Art//Effects//LargeEmbers.sprt", 2, 4, false, false, true},
    {148, true, false, "Art//Object//sawdust.sprt", 6, 4, false, false, false},
    {161, false, false, "Art//Effects//SPLASH.sprt", 7, 4, false, true, true},
    {178, true, false, "Art//Effects//SaurianParts3.sprt", 5, 4, false, true, true},
    {125, false, false, "", 0, 4, false, false, false},
    {115, false, false, "Art//HexItems//bucket.sprt", 5, 4, false, true, true},
    {110, true, false, "Art//Object//ThrownAxe.sprt", 3, 4, false, true, true},
    {116, false, false, "", 0, 4, false, false, false},
};

TEST(ObjectDefsTypes, ArtFollowsArtSetAndClimate)
{
    for (const ArtCase& c : kArt) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.art16 ? " art16" : " art8") +
                     (c.snow ? " snow" : ""));
        // The art set and climate are fixed when a table is built, so each row needs a table of
        // its own.
        auto table = MakeTable(c.art16, c.snow);
        const ObjectType& t = table->Type(c.type);
        EXPECT_STREQ(t.SpritePath, c.path);
        // The stride is tied to the sprite file, not to the type: type 40 has 6 with its compact
        // snow art and 17 with the larger art. Swapping a path without its stride would make this
        // line fail.
        EXPECT_EQ(t.FrameStride, c.stride);
        EXPECT_EQ(t.FrameTicks, c.ticks);
        EXPECT_EQ(t.ArtFlags.MirrorFacings, c.mirror);
        EXPECT_EQ(t.ArtFlags.HasExtraSet, c.extraSet);
        EXPECT_EQ(t.ArtFlags.NeedsFinalize, c.finalize);
    }
}

// Every type with a name has art in both sets, except the wall, road, trench
// and wood field, which are drawn from the map and have none in either.
TEST(ObjectDefsTypes, EveryNamedTypeHasArtInBothSets)
{
    // Covers all four combinations, because a type could have art in one and lack it in another.
    auto art8 = MakeTable(false, false);
    auto art16 = MakeTable(true, false);
    auto snow8 = MakeTable(false, true);
    auto snow16 = MakeTable(true, true);
    int named = 0;
    for (int type = 0; type < kObjectTypeCount; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        // Whether a type counts as named is read from one table only. The comparison on the next
        // line makes that enough, since it requires the same name in the other art set.
        const bool hasName = art8->Type(type).TypeName[0] != '\0';
        // Runs before unnamed types are skipped, so a type that has a name only in art set 16 is
        // caught as well.
        EXPECT_STREQ(art8->Type(type).TypeName, art16->Type(type).TypeName);
        if (!hasName) continue;
        ++named;
        const bool noArt = type == 34 || type == 100 || type == 101 || type == 104;
        // The list holds plain pointers because the elements of an initializer list are copied and
        // a unique_ptr can't be. The four tables above keep ownership and outlive the loop.
        for (const ObjectTypeTable* t : {art8.get(), art16.get(), snow8.get(), snow16.get()}) {
            const char* path = t->Type(type).SpritePath;
            if (noArt) {
                EXPECT_STREQ(path, "");
            } else {
                EXPECT_NE(path[0], '\0');
                // Only asks that the extension occurs in the path. The exact paths are checked row
                // by row in ArtFollowsArtSetAndClimate.
                EXPECT_NE(std::strstr(path, ".sprt"), nullptr) << path;
            }
        }
    }
    // 12 tribe members and human remains, plus the 48 named types set up here.
    EXPECT_EQ(named, 60);
}

// ---- Item kinds, launch offsets and hit timing.

TEST(ObjectDefsTypes, ItemKindRecords)
{
    // Damage and timing are read from art set 16. Hit times derive from frame counts, so the
    // worked numbers below belong to that art.
    auto table = MakeTable(true, false);
    const ObjectType& shark = table->Type(20);
    EXPECT_FALSE(shark.ItemKinds[0].AddStrength);
    EXPECT_EQ(shark.ItemKinds[0].MinDamage, 10);
    EXPECT_EQ(shark.ItemKinds[0].MaxDamage, 50);
    EXPECT_EQ(shark.ItemKinds[0].StructureRule, 1);
    // The fraction counts in tenths of the attack's duration, so 5 puts the hit halfway through.
    EXPECT_EQ(shark.ItemKinds[0].HitFraction, 5);
    // Attack: 8 frames at step time 8 -> 4 ticks; 5 x 4 = 20 -> 2 ticks.
    EXPECT_EQ(shark.Animations[8].Duration, 4);
    // The 20 in the sum above is in tenths of a tick, and 20 / 10 = 2. The duration itself fits
    // frames times step time divided by 16: 8 x 8 = 64, and 64 / 16 = 4.
    EXPECT_EQ(shark.ItemKinds[0].HitTime, 2);

    const ObjectType& trex = table->Type(17);
    // The counterpart of the shark, whose flag is false, so that a set-up writing the same value
    // for every animal would fail on one of the two.
    EXPECT_TRUE(trex.ItemKinds[0].AddStrength);
    EXPECT_EQ(trex.ItemKinds[0].MaxDamage, 10);
    EXPECT_EQ(trex.ItemKinds[0].CarryPose, 1);
    // Zero differs from the 1 that the shark has and that type 40 keeps as a default, so this
    // value must have been written by the type's own set-up.
    EXPECT_EQ(table->Type(16).ItemKinds[0].StructureRule, 0);
    EXPECT_EQ(table->Type(18).ItemKinds[0].MaxDamage, 1);

    // Golem: 10 frames at step time 9 -> 6 ticks; 6 x 6 = 36 -> 3 ticks.
    const ObjectType& golem = table->Type(82);
    // Shows the rounding in both steps. 10 x 9 = 90, and 90 / 16 = 5.6 is rounded up to a duration
    // of 6 ticks; 36 tenths is 3.6 and is cut down to 3. With ordinary rounding the hit would land
    // at 4.
    EXPECT_EQ(golem.ItemKinds[0].HitTime, 3);

    // The idol hurls lava rock from 24 height units, with no sideways offset.
    const ObjectType& idol = table->Type(81);
    EXPECT_TRUE(idol.ItemKinds[0].Ranged);
    EXPECT_EQ(idol.ItemKinds[0].MinDamage, 20);
    // The index is the item kind, the same one that selects the ItemKinds entry above. The value
    // is the object type launched, here 144.
    EXPECT_EQ(idol.ProjectileTypes[0], 144);
    // The offsets are stored per facing, so each one is checked; a set-up that filled only the
    // first facing would pass a single sample.
    for (int f = 0; f < kFacingCount; ++f) {
        EXPECT_EQ(idol.LaunchOffsetX[0][f], 0);
        EXPECT_EQ(idol.LaunchOffsetY[0][f], 0);
        EXPECT_EQ(idol.LaunchOffsetZ[0][f], 24);
    }
    const ObjectType& catapult = table->Type(32);
    EXPECT_TRUE(catapult.ItemKinds[0].Ranged);
    EXPECT_EQ(catapult.ItemKinds[0].MaxDamage, 100);
    // Type 112 is launched for item kind 0. The default for kind 13, checked below, stays in place
    // beside it because the set-up overwrites single entries and not the whole array.
    EXPECT_EQ(catapult.ProjectileTypes[0], 112);
    EXPECT_EQ(table->Type(31).ItemKinds[0].MinDamage, 7);

    // Item kinds the set-ups leave alone keep their defaults.
    EXPECT_EQ(catapult.ProjectileTypes[13], 115);
    // Only entry 0 is specific to the catapult. Entry 1 must still hold the default of 4, which
    // shows that the 100 above didn't spill into its neighbour.
    EXPECT_EQ(catapult.ItemKinds[1].MaxDamage, 4);
    EXPECT_EQ(table->Type(40).ItemKinds[0].StructureRule, 1);
}

// ---- Changes made to finalised records.

TEST(ObjectDefsTypes, FinalisedRecordFixUps)
{
    // The changes are made after the image layout is worked out, and that layout differs between
    // the art sets, so each change is checked in both.
    for (bool art16 : {false, true}) {
        SCOPED_TRACE(art16 ? "art16" : "art8");
        auto table = MakeTable(art16, false);

        // The pterodactyl attacks with its flight animation.
        const ObjectType& ptero = table->Type(16);
        // Compared with record 0 and not with a fixed number, because what matters is that both
        // records play the same images wherever the layout puts them.
        EXPECT_EQ(ptero.Animations[8].FirstImage, ptero.Animations[0].FirstImage);
        EXPECT_EQ(ptero.Animations[8].Frames, 14);
        EXPECT_EQ(ptero.Animations[8].StepMode, 1);
        // Sharing the images isn't enough: the duration has to follow too, or the attack would
        // last a different time from the flight it shows.
        EXPECT_EQ(ptero.Animations[8].Duration, ptero.Animations[0].Duration);

        // Catapult arming: record 8's images at step time 16, four times as long.
        const ObjectType& catapult = table->Type(32);
        // A reference into the table's own record, valid as long as the table built for this round
        // of the loop.
        const AnimationRecord& arm = catapult.Animations[19];
        EXPECT_EQ(arm.FirstImage, catapult.Animations[8].FirstImage);
        EXPECT_EQ(arm.Frames, 5);
        EXPECT_EQ(arm.Facings, 6);
        EXPECT_EQ(arm.StepTime, 16);
        EXPECT_EQ(arm.StepMode, 3);
        EXPECT_EQ(catapult.Animations[8].Duration, 2);
        // Record 8 lasts 2 ticks and 2 x 4 = 8. A change to the frames or pace of record 8 can
        // move both numbers, so they have to be updated together.
        EXPECT_EQ(arm.Duration, 8);

        // Engines and the raft: under construction shows the idle record.
        for (int type : {30, 31, 32}) {
            const ObjectType& t = table->Type(type);
            // Compares the whole record, so a copy that missed one field, such as the duration,
            // would fail here.
            EXPECT_EQ(t.Animations[21], t.Animations[0]) << "type " << type;
        }

        // Sky altar: record 23 takes record 22's frames and its own pace.
        const AnimationRecord& altar = table->Type(67).Animations[23];
        // The frame count is borrowed, but step mode 1 and step time 12 are the record's own. They
        // must survive the borrowing, which is why all three are checked.
        EXPECT_EQ(altar.Frames, 3);
        EXPECT_EQ(altar.StepMode, 1);
        EXPECT_EQ(altar.StepTime, 12);

        // Fire starts both records at image 16.
        EXPECT_EQ(table->Type(126).Animations[0].FirstImage, 16u);
        // Records 0 and 2 are changed separately, so correcting only the first would leave this
        // one starting elsewhere.
        EXPECT_EQ(table->Type(126).Animations[2].FirstImage, 16u);

        // Large embers: no extra set, although the layout counted it.
        EXPECT_FALSE(table->Type(143).ArtFlags.HasExtraSet);
        // The look-up must agree with the cleared flag. It answers -1 when a type has no extra
        // set, so a caller has to test for that before using the result as a frame number.
        EXPECT_EQ(table->GetExtraSetFrame(143, 0), -1);

        // Lava geyser: its collapse starts at image 13.
        EXPECT_EQ(table->Type(167).Animations[20].FirstImage, 13u);

        // Exploding rock and thrown bucket: record 20 replays record 0.
        for (int type : {114, 115}) {
            const ObjectType& t = table->Type(type);
            // Taken relative to record 0 because the two types differ in length: type 115 has 16
            // frames there, as kValues states for art set 16.
            EXPECT_EQ(t.Animations[20].Frames, t.Animations[0].Frames) << "type " << type;
            EXPECT_EQ(t.Animations[20].StepMode, 3);
            EXPECT_EQ(t.Animations[20].StepTime, 4);
        }

        // Records written as "previous" take the frames of an earlier record.
        EXPECT_EQ(table->Type(21).Animations[2].Frames, 8);
        // The row checks the frame count taken over, so shortening the earlier record also changes
        // this number.
        EXPECT_EQ(table->Type(18).Animations[8].Frames, 16);
        EXPECT_EQ(table->Type(50).Animations[23].Frames, 1);
    }
}

TEST(ObjectDefsTypes, TypesThatAreNotFinalised)
{
    auto table = MakeTable(true, false);
    // These types have neither a sprite path nor the finalise flag in the art rows above.
    for (int type : {34, 116, 125}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const ObjectType& t = table->Type(type);
        EXPECT_FALSE(t.ArtFlags.NeedsFinalize);
        // The body height is worked out when a record is finalised, and -1 is what stays when that
        // step is skipped. Finalised types have real heights, such as 72 for type 17.
        EXPECT_EQ(t.BodyHeight, -1);
        // Durations come from the same step, so they stay 0 here. Code that divides by or waits
        // for a duration can't assume it is positive for every type.
        EXPECT_EQ(t.Animations[8].Duration, 0);
    }
    // Finalising without NeedsFinalize changes nothing either.
    EXPECT_EQ(table->Type(100).BodyHeight, -1);
}

// ---- The catapult's held-object offsets.

TEST(ObjectDefsTypes, CatapultHeldObjectOffsets)
{
    auto table = MakeTable(false, false);
    struct Offset {
        // The three components in storage order: two horizontal ones, then the height.
        int facing, frame, x, y, h;
    };
    // Within one frame, the six facings are a single horizontal offset turned in steps of 60
    // degrees. For frame 0 the length is 8192: facing 0 points along negative y, and facing 1 has
    // 8192 x 0.866 = 7094 and 8192 x 0.5 = 4096. From frame 0 to frame 4 the length grows to 30720
    // while the height drops from 70144 to 23040. A changed offset must keep opposite facings,
    // such as 1 and 4, equal with reversed signs.
    const Offset cases[] = {
        {0, 0, 0, -8192, 70144},       {1, 0, 7094, -4096, 70144},   {2, 0, 7094, 4096, 70144},
        {3, 0, 0, 8192, 70144},        {4, 0, -7094, 4096, 70144},   {5, 0, -7094, -4096, 70144},
        {1, 1, 14632, -8448, 61440},   {5, 1, -14632, -8448, 61440}, {2, 2, 20396, 11776, 50688},
        {3, 2, 0, 23552, 50688},       {4, 3, -24387, 14080, 37888}, {0, 4, 0, -30720, 23040},
        {4, 4, -26604, 15360, 23040},  {1, 4, 26604, -15360, 23040},
    };
    for (const Offset& c : cases) {
        SCOPED_TRACE("facing " + std::to_string(c.facing) + " frame " + std::to_string(c.frame));
        // The table is indexed by facing first and frame second. Swapping them would still compile
        // and read another entry.
        EXPECT_EQ(table->HeldObjectOffsets[c.facing][c.frame][0], c.x);
        EXPECT_EQ(table->HeldObjectOffsets[c.facing][c.frame][1], c.y);
        EXPECT_EQ(table->HeldObjectOffsets[c.facing][c.frame][2], c.h);
    }
}

// ---- Hex items.

struct HexItemCase {
    int item;
    const char* name;
    const char* path;
    // Empty when the item has no separate snow art; the path look-up then falls back to the
    // ordinary sprite, as it does for item 37. In these rows a snow path goes together with flags
    // of 6 and a variant other than -1.
    const char* snowPath;
    int itemClass, toughness, radius, storeys, spread;
    uint32_t flags;
    // For eggs, useAmount is the number of an object type: 28 gives 16, 29 gives 15 and 30 gives
    // 17, which are the types with the matching names. Types 15 and 16 point back through EggItem,
    // to 29 and 28, so both directions must change together.
    int useA, useB, useC, useAmount, fullAmount;
    uint8_t figures[6];
    int variant, frames, mark;
};

// The rows without a path, 57 and 76, expect all figures, the frame count and the mark to be 0.
// The rows with one have at least 2 frames and a mark of 1.
const HexItemCase kHexItems[] = {
    {13, "Water Bucket", "Art//HexItems//bucket.sprt", "", 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {16, "Tar Bucket", "Art//HexItems//bucket.sprt", "", 3, 0, 1, 0, 0, 3, 0, 0, 0, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {18, "Wood", "Art//HexItems//wood.sprt", "", 2, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {21, "Stone", "Art//HexItems//stone.sprt", "", 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {22, "Gold", "Art//HexItems//stone.sprt", "", 2, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {23, "Magic Stone", "Art//HexItems//stone.sprt", "", 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {26, "Bone", "Art//HexItems//bone.sprt", "", 2, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 2, 1},
    {27, "Saurian Egg", "Art//HexItems//egg.sprt", "", 4, 0, 1, 0, 0, 0, 0, 0, 0, 10, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {28, "Ptero Egg", "Art//HexItems//egg.sprt", "", 4, 0, 1, 0, 0, 0, 0, 0, 0, 16, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {29, "Raptor Egg", "Art//HexItems//egg.sprt", "", 4, 0, 1, 0, 0, 0, 0, 0, 0, 15, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {30, "TRex Egg", "Art//HexItems//egg.sprt", "", 4, 0, 1, 0, 0, 0, 0, 0, 0, 17, 0, {0, 1, 4, 0, 0, 0}, -1, 3, 1},
    {35, "Swamp Tree", "Art//HexItems//LiveOak.sprt", "Art//HexItems//SnowLiveOak.sprt", 5, 2, 2, 3, 2, 6, 6, 0, 0, 0, 4, {4, 1, 4, 0, 1, 1}, 5, 18, 1},
    {37, "Lilies", "Art//HexItems//Lilies.sprt", "", 5, 2, 1, 0, 0, 2, 0, 0, 0, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 5, 1},
    {40, "Bamboo", "Art//HexItems//Bamboo.sprt", "Art//HexItems//SnowBamboo.sprt", 5, 1, 1, 3, 0, 6, 1, 0, 0, 0, 2, {4, 1, 4, 0, 1, 1}, 7, 11, 1},
    {44, "Bromeliad", "Art//HexItems//Bromeliads.sprt", "", 5, 2, 1, 0, 0, 2, 0, 0, 0, 0, 4, {1, 1, 4, 0, 0, 1}, -1, 2, 1},
    {45, "Giant Lily Pads", "Art//HexItems//GiantLillyPads.sprt", "", 5, 2, 1, 0, 0, 2, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 2, 1},
    {52, "Stunted", "Art//HexItems//Stunted.sprt", "Art//HexItems//SnowStunted.sprt", 5, 2, 2, 2, 0, 6, 6, 0, 0, 0, 4, {4, 1, 4, 0, 1, 1}, 3, 14, 1},
    {54, "Spiky Bush", "Art//HexItems//ReddishSpikyBush.sprt", "", 5, 2, 1, 0, 0, 2, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 9, 1},
    {55, "Spiky Bush", "Art//HexItems//GreenSpikyBush.sprt", "", 5, 2, 1, 0, 0, 2, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 7, 1},
    {57, "Skeleton", "", "", 2, 1, 2, 3, 0, 0, 0, 0, 1, 0, 0, {0, 0, 0, 0, 0, 0}, -1, 0, 0},
    {58, "Wall", "Art//HexItems//Wall.sprt", "", 2, 5, 1, 2, 0, 2, 1, 0, 0, 0, 0, {4, 3, 4, 0, 0, 0}, -1, 11, 1},
    {76, "", "", "", 5, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, {0, 0, 0, 0, 0, 0}, -1, 0, 0},
};

TEST(ObjectDefsHexItems, RecordsAfterReset)
{
    // Built for a snow map, yet SpritePath still expects the ordinary file: a record holds both
    // paths, and the climate only decides which one is looked up.
    auto table = MakeTable(false, true);
    for (const HexItemCase& c : kHexItems) {
        SCOPED_TRACE("hex item " + std::to_string(c.item));
        const HexItemRecord& h = table->HexItem(c.item);
        EXPECT_STREQ(h.ItemName, c.name);
        EXPECT_STREQ(h.SpritePath, c.path);
        EXPECT_STREQ(h.SnowSpritePath, c.snowPath);
        EXPECT_EQ(h.ItemClass, c.itemClass);
        EXPECT_EQ(h.Toughness, c.toughness);
        EXPECT_EQ(h.ItemRadius, c.radius);
        EXPECT_EQ(h.ItemStoreys, c.storeys);
        EXPECT_EQ(h.ItemSpread, c.spread);
        EXPECT_EQ(h.ItemFlags, c.flags);
        EXPECT_EQ(h.UseFlagA, c.useA);
        EXPECT_EQ(h.UseFlagB, c.useB);
        EXPECT_EQ(h.UseFlagC, c.useC);
        EXPECT_EQ(h.UseAmount, c.useAmount);
        EXPECT_EQ(h.FullAmount, c.fullAmount);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(h.ItemFigures[i], c.figures[i]) << "figure " << i;
        EXPECT_EQ(h.ItemVariant, c.variant);
        EXPECT_EQ(h.ItemFrames, c.frames);
        // This and the two draw offsets are the same for every sampled item, so they are fixed
        // here instead of taking a column in each row.
        EXPECT_EQ(h.ItemFrameTicks, 4);
        EXPECT_EQ(h.ItemMark, c.mark);
        EXPECT_EQ(h.ItemDrawX, 0);
        EXPECT_EQ(h.ItemDrawY, 0);
    }
    // Items without a set-up keep the defaults in full.
    for (int item : {0, 12, 31, 34, 36, 38, 59, 75})
        EXPECT_EQ(table->HexItem(item), HexItemRecord{}) << "hex item " << item;
}

// Each named hex item is the record of its name, and the named sets of items
// agree with what the records say of every item.
TEST(ObjectDefsHexItems, NamedItemsMatchTheirRecords)
{
    // The climate has no effect on the names. It could matter only for the path checked below, and
    // that item has no snow art.
    auto table = MakeTable(false, true);
    using enum HexItemId;
    const struct {
        HexItemId item;
        const char* name;
    } kNamed[] = {
        {WaterBucket, "Water Bucket"}, {MedicineBucket, "Medicine Bucket"}, {PoisonBucket, "Poison Bucket"},
        {TarBucket, "Tar Bucket"}, {Wood, "Wood"}, {BambooWood, "Wood"}, {StoreWood, "Wood"}, {Stone, "Stone"},
        {LavaStone, "Stone"}, {Gold, "Gold"}, {MagicStone, "Magic Stone"}, {StoreStone, "Stone"}, {Bone, "Bone"},
        {StoreBone, "Bone"}, {SaurianEgg, "Saurian Egg"}, {PteroEgg, "Ptero Egg"}, {RaptorEgg, "Raptor Egg"},
        {TRexEgg, "TRex Egg"}, {SwampTree, "Swamp Tree"}, {Lilies, "Lilies"}, {Lucombeana, "Lucombeana"},
        {Bamboo, "Bamboo"}, {PalmTree, "Palm Tree"}, {ElephantEar, "ElephantEar"}, {CenturyPlant, "Century Plant"},
        {Bromeliad, "Bromeliad"}, {GiantLilyPads, "Giant Lily Pads"}, {DouglasFir, "Douglas Fir"},
        {SpikyBush, "Spiky Bush"}, {PepperPlant, "Pepper Plant"}, {Cattails, "Cattails"}, {Fern, "Fern"},
        {Savannah, "Savannah"}, {Stunted, "Stunted"}, {TallerSpikyBush, "Spiky Bush"},
        {ReddishSpikyBush, "Spiky Bush"}, {GreenSpikyBush, "Spiky Bush"}, {OrangeSpikyBush, "Spiky Bush"},
        {Skeleton, "Skeleton"}, {Wall, "Wall"},
    };
    for (const auto& c : kNamed) EXPECT_STREQ(table->HexItem(IdIndex(c.item)).ItemName, c.name) << IdIndex(c.item);
    // Four of the bushes share one name, so a name alone can't show that an identifier points at
    // the right record. The sprite path can.
    EXPECT_STREQ(table->GetItemSpritePath(IdIndex(ReddishSpikyBush)), "Art//HexItems//ReddishSpikyBush.sprt");

    for (int item = 0; item < kHexItemCount; ++item) {
        const HexItemRecord& h = table->HexItem(item);
        // Class 5 marks plants, but Blocker is left out whatever class its record has, so neither
        // plant predicate may accept it.
        const bool plantRecord = h.ItemClass == 5 && item != Blocker;
        EXPECT_EQ(IsTreeItem(item), (h.ItemFlags & kHexItemChoppable) != 0) << "hex item " << item;
        // Together with the next check this splits the plant records in two: each one is either a
        // tree or a non-tree plant, and nothing else may be either.
        EXPECT_EQ(IsTreeItem(item) || IsNonTreePlantItem(item), plantRecord) << "hex item " << item;
        EXPECT_FALSE(IsTreeItem(item) && IsNonTreePlantItem(item)) << "hex item " << item;
        // Works in one direction only. Each plant record must satisfy IsPlantItem, but the
        // predicate may also accept items that aren't plant records.
        EXPECT_TRUE(!plantRecord || IsPlantItem(item)) << "hex item " << item;
        // Classes 2 to 4 cover materials, buckets and eggs. The class alone isn't enough, because
        // the skeleton and the wall also have class 2; the bound on the item number shuts them
        // out.
        EXPECT_EQ(IsCarriableItem(item), h.ItemClass >= 2 && h.ItemClass <= 4 && item < Skeleton) << "hex item " << item;
    }
}

TEST(ObjectDefsHexItems, ChoppablePlantsAndSnowArt)
{
    // Two tables that differ only in climate, so that any difference between them comes from the
    // snow setting.
    auto snowTable = MakeTable(false, true);
    auto plainTable = MakeTable(false, false);
    int choppable = 0;
    for (int item = 0; item < kHexItemCount; ++item) {
        const HexItemRecord& h = snowTable->HexItem(item);
        if (h.ItemFlags & kHexItemChoppable) {
            ++choppable;
            // Among the choppable items, bamboo, item 40, is the odd one with 1; every other one
            // has 6.
            EXPECT_EQ(h.UseFlagA, item == 40 ? 1 : 6) << "hex item " << item;
        }
        // The records do not depend on the climate; only the path look-up does.
        EXPECT_EQ(h, plainTable->HexItem(item)) << "hex item " << item;
    }
    // Without this count the check inside the loop would pass even if no item carried the flag.
    EXPECT_EQ(choppable, 7);
    EXPECT_STREQ(snowTable->GetItemSpritePath(35), "Art//HexItems//SnowLiveOak.sprt");
    EXPECT_STREQ(plainTable->GetItemSpritePath(35), "Art//HexItems//LiveOak.sprt");
    // Item 37 has no snow path, so even on a snow map the look-up returns the ordinary one and not
    // an empty string.
    EXPECT_STREQ(snowTable->GetItemSpritePath(37), "Art//HexItems//Lilies.sprt");
    EXPECT_STREQ(snowTable->ItemKindName(29).c_str(), "Raptor Egg");
}

// ---- Rebuilding.

TEST(ObjectDefsTypes, ResetIsRepeatableAndOrderFree)
{
    // The reference for both halves of the test: built once and never reset or changed afterwards.
    auto fresh = MakeTable(false, true);
    auto again = MakeTable(false, true);
    // Runs on a table that is already filled, so anything that adds to or depends on earlier
    // values, instead of starting from the defaults, shows as a difference.
    again->Reset();
    for (int type = 0; type < kObjectTypeCount; ++type)
        EXPECT_EQ(again->Type(type), fresh->Type(type)) << "type " << type;

    // Each set-up writes only its own records over the defaults, so running
    // the animal remains first, and nothing of the tribe members at all,
    // gives the same records.
    auto reordered = MakeTable(false, true);
    // Throws away what construction filled in. Without this the comparisons below could pass on
    // old records even if a set-up wrote nothing.
    reordered->SetDefaults();
    // Cleared by hand for the same reason: the match at the end then proves that the set-ups wrote
    // the offsets again. The array is a member, so sizeof gives its full size and not that of a
    // pointer.
    std::memset(reordered->HeldObjectOffsets, 0, sizeof reordered->HeldObjectOffsets);
    SetupAnimalRemains(*reordered, true, true);
    // No separate finalising call follows, so the set-ups themselves must leave their records
    // complete, computed durations and heights included, to equal the reference.
    SetupDefinitionTypes(*reordered, true, true);
    for (int type = 0; type < kObjectTypeCount; ++type) {
        // No set-up for the tribe members ran on this table, so types 0 to 11 and 130 to 133 can't
        // be expected to match. A new type belonging to that group must be added to this
        // condition.
        const bool tribeOrRemains = type <= 11 || (type >= 130 && type <= 133);
        if (tribeOrRemains) continue;
        EXPECT_EQ(reordered->Type(type), fresh->Type(type)) << "type " << type;
    }
    // Hex items have no exceptions: all of them must come out the same, as none depends on the
    // set-ups left out.
    for (int item = 0; item < kHexItemCount; ++item)
        EXPECT_EQ(reordered->HexItem(item), fresh->HexItem(item)) << "hex item " << item;
    // Compares the entire array byte for byte, including the facings and frames that
    // CatapultHeldObjectOffsets doesn't sample.
    EXPECT_EQ(0, std::memcmp(reordered->HeldObjectOffsets, fresh->HeldObjectOffsets,
                             sizeof fresh->HeldObjectOffsets));
}

}  // namespace
