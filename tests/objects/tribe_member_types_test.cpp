/*
 * Pins the values that a newly built object type table holds for the tribe members, shamans and
 * remains: statistics, flags, art, animations, item kinds and sounds. Each test builds its own
 * tables through MakeTable, which fixes the art set and the climate, so the tests share no state
 * and can run in any order. Expected values stand in literal rows keyed by type number, and a loop
 * compares each row with the table's entry. Some values are derived from others, such as first
 * image numbers, durations, hit times and launch offsets, so changing one input can fail checks in
 * several tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "objects/object_type_table.h"
#include "objects/types/type_setup.h"

namespace {

// Builds a table whose two environment questions have fixed answers, so a test picks the art set
// and the climate without any game running. The caller owns the table and must keep it alive while
// using references taken from Type().
std::unique_ptr<ObjectTypeTable> MakeTable(bool art16, bool snow = false)
{
    ObjectTypeServices s;
    // The answers are captured by value because the callbacks move into the table and may be asked
    // after this function's parameters are gone.
    s.UseArt16 = [art16] { return art16; };
    s.IsSnowMap = [snow] { return snow; };
    return std::make_unique<ObjectTypeTable>(std::move(s));
}

// Only the climate test walks this list. The other tests carry their own rows, so a type added
// here gets no check of its values until rows are added there too.
constexpr int kTribeAndRemains[] = {0, 1, 2, 3, 4, 5, 10, 11, 130, 131, 132, 133};

}  // namespace

// The 29 animation records of the Neanderthal male after Reset, in both art sets.
TEST(TribeMemberTypes, NeanderthalMaleAnimationsAfterReset)
{
    // Both art sets share every column but the last two: first8 and first16 are the first image
    // numbers in the 8-bit and the 16-bit set.
    struct Row {
        int frames, facings, stepTime, duration;
        uint32_t mask;
        int stepMode, setCount;
        uint32_t first8, first16;
    };
    // The number of kinds in a mask decides SetCount: these four give 4 image sets, the six kinds
    // of state 8 give 6, and an empty mask still counts as 1.
    const uint32_t hands = ItemMask({0, 3, 8, 9});
    const uint32_t carried = ItemMask({13, 17, 20, 25});
    // The index is the animation state, so the order of rows matters. A first image is the
    // previous one plus frames x facings x sets x (stride + 1), with the strides 18 and 36 from
    // the art test. State 0 takes 1 x 6 x 4 x 19 = 456 images in 8-bit art and 1 x 6 x 4 x 37 =
    // 888 in 16-bit, where state 1 begins. A state with 0 frames takes no images, so the next one
    // starts at the same number. Duration is frames x step time / 16, rounded up: 5 x 8 / 16 = 2.5
    // gives 3.
    const Row rows[kAnimationCount] = {
        {1, 6, 0, 0, hands, 0, 4, 0, 0},
        {1, 6, 0, 0, carried, 0, 4, 456, 888},
        {8, 6, 0, 0, hands, 0, 4, 912, 1776},
        {8, 6, 0, 0, carried, 0, 4, 4560, 8880},
        {0, 6, 3, 0, 0, 3, 1, 8208, 15984},
        {0, 6, 3, 0, 0, 3, 1, 8208, 15984},
        {8, 6, 4, 2, ItemMask({0}), 1, 1, 8208, 15984},
        {0, 6, 8, 0, 0, 1, 1, 9120, 17760},
        {8, 6, 8, 4, ItemMask({0, 2, 3, 8, 9, 13}), 3, 6, 9120, 17760},
        {0, 6, 8, 0, 0, 3, 1, 14592, 28416},
        {0, 6, 12, 0, 0, 5, 1, 14592, 28416},
        {0, 0, 0, 0, 0, 0, 1, 14592, 28416},
        {5, 6, 8, 3, carried, 3, 4, 14592, 28416},
        {1, 6, 0, 0, hands, 0, 4, 16872, 32856},
        {0, 1, 8, 0, hands, 1, 4, 17328, 33744},
        {8, 6, 8, 4, ItemMask({0}), 3, 1, 17328, 33744},
        {0, 6, 4, 0, 0, 3, 1, 18240, 35520},
        {8, 6, 8, 4, ItemMask({0}), 3, 1, 18240, 35520},
        {0, 1, 4, 0, 0, 3, 1, 19152, 37296},
        {0, 6, 8, 0, 0, 3, 1, 19152, 37296},
        {0, 1, 0, 0, 0, 3, 1, 19152, 37296},
        {0, 1, 0, 0, 0, 0, 1, 19152, 37296},
        {0, 1, 4, 0, 0, 0, 1, 19152, 37296},
        {0, 1, 4, 0, 0, 4, 1, 19152, 37296},
        {0, 0, 0, 0, 0, 0, 1, 19152, 37296},
        {0, 0, 0, 0, 0, 0, 1, 19152, 37296},
        {0, 1, 0, 0, 0, 0, 1, 19152, 37296},
        {0, 1, 0, 0, 0, 0, 1, 19152, 37296},
        {0, 1, 0, 0, 0, 0, 1, 19152, 37296},
    };
    for (bool art16 : {false, true}) {
        auto table = MakeTable(art16);
        const ObjectType& t = table->Type(0);
        for (int s = 0; s < kAnimationCount; ++s) {
            const AnimationRecord& a = t.Animations[s];
            const Row& r = rows[s];
            SCOPED_TRACE("state " + std::to_string(s) + (art16 ? " 16-bit" : " 8-bit"));
            EXPECT_EQ(a.Frames, r.frames);
            EXPECT_EQ(a.Facings, r.facings);
            EXPECT_EQ(a.StepTime, r.stepTime);
            EXPECT_EQ(a.Duration, r.duration);
            EXPECT_EQ(a.ItemMask, r.mask);
            EXPECT_EQ(a.StepMode, r.stepMode);
            EXPECT_EQ(a.SetCount, r.setCount);
            // The only expectation that depends on the art set; a change in any earlier state's
            // frames, facings or mask shifts this number for all states after it.
            EXPECT_EQ(a.FirstImage, art16 ? r.first16 : r.first8);
            EXPECT_EQ(a.ExtraMode, 0);
            EXPECT_EQ(a.Offset, 0);
        }
        EXPECT_EQ(t.BodyHeight, 24);
        // Kind 9 has hit fraction 4 and the attack lasts 4 ticks, so its hit time is (4 x 4 + 15)
        // / 16 = 1.
        EXPECT_EQ(t.ItemKinds[9].HitTime, 1);
        EXPECT_EQ(t.ItemKinds[12].HitTime, 2);
    }
}

// In the living members strength, speed, smarts and spirit add up to 20, as in 5 + 5 + 4 + 6, 4 +
// 6 + 6 + 4 and 6 + 4 + 5 + 5; armour comes on top for the two Saurian types. The remains have 2,
// 2, 2 and 0 instead.
TEST(TribeMemberTypes, IdentityAndStatistics)
{
    struct Row {
        int type;
        const char* name;
        int category, strength, speed, smarts, spirit, armor, movement, footprint, height;
    } rows[] = {
        {0, "Neanderthal Male", 1, 5, 5, 4, 6, 0, 7, 1, 1},
        {1, "Neanderthal Female", 1, 5, 5, 4, 6, 0, 7, 1, 1},
        {2, "Neanderthal Shaman", 1, 5, 5, 4, 6, 0, 7, 1, 1},
        {3, "Cromagnon Male", 2, 4, 6, 6, 4, 0, 7, 1, 1},
        {4, "Cromagnon Female", 2, 4, 6, 6, 4, 0, 7, 1, 1},
        {5, "Cromagnon Shaman", 2, 4, 6, 6, 4, 0, 7, 1, 1},
        {10, "Saurian", 3, 6, 4, 5, 5, 1, 7, 1, 1},
        {11, "Saurian Shaman", 3, 6, 4, 5, 5, 1, 7, 1, 1},
        {130, "Decaying", 0, 2, 2, 2, 0, 0, 7, 1, 1},
        {131, "Skeleton", 0, 2, 2, 2, 0, 0, 7, 1, 1},
        {132, "Decaying Saurian", 3, 2, 2, 2, 0, 0, 7, 1, 1},
        {133, "Saurian Skeleton", 3, 2, 2, 2, 0, 0, 7, 1, 1},
    };
    auto table = MakeTable(true);
    for (const Row& r : rows) {
        const ObjectType& t = table->Type(r.type);
        SCOPED_TRACE(r.type);
        // Compares the characters; EXPECT_EQ would compare addresses.
        EXPECT_STREQ(t.TypeName, r.name);
        EXPECT_EQ(t.Category, r.category);
        EXPECT_EQ(t.BaseStrength, r.strength);
        EXPECT_EQ(t.BaseSpeed, r.speed);
        EXPECT_EQ(t.BaseSmarts, r.smarts);
        EXPECT_EQ(t.BaseSpirit, r.spirit);
        EXPECT_EQ(t.BaseArmor, r.armor);
        EXPECT_EQ(t.MovementClass, r.movement);
        EXPECT_EQ(t.FootprintRadius, r.footprint);
        EXPECT_EQ(t.HeightStoreys, r.height);
        EXPECT_EQ(t.BodyHeight, 24);
    }
}

// Types 10 and 11 leave the Saurian remains 132 and 133, but those two types themselves name 130
// and 131, like the other remains. Only type 10 has an egg item, and the types that never ask for
// food are the four remains.
TEST(TribeMemberTypes, FlagsAndOtherValues)
{
    struct Row {
        int type, flammability, leavesCorpse, sex, colourSet;
        int ageing, corpse, skeleton, egg, bounce, stepSpeed, footstep, food;
    } rows[] = {
        {0, 1, 1, 1, 0, 3, 130, 131, 0, 0, 308, 2, 1},
        {1, 1, 1, 2, 0, 3, 130, 131, 0, 0, 308, 2, 1},
        {2, 0, 1, 2, 0, 3, 130, 131, 0, 0, 308, 2, 1},
        {3, 1, 1, 1, 0, 3, 130, 131, 0, 0, 308, 3, 1},
        {4, 1, 1, 2, 0, 3, 130, 131, 0, 0, 308, 3, 1},
        {5, 0, 1, 2, 0, 3, 130, 131, 0, 0, 308, 3, 1},
        {10, 1, 1, 0, 2, 3, 132, 133, 27, 0, 308, 3, 1},
        {11, 0, 1, 0, 2, 3, 132, 133, 0, 0, 308, 3, 1},
        {130, 1, 1, 0, 0, 0, 130, 131, 0, 768, 1500, -1, 0},
        {131, 1, 1, 0, -1, 0, 130, 131, 0, 768, 1500, -1, 0},
        {132, 1, 1, 0, 2, 0, 130, 131, 0, 768, 1500, -1, 0},
        {133, 1, 1, 0, -1, 0, 130, 131, 0, 768, 1500, -1, 0},
    };
    auto table = MakeTable(false);
    for (const Row& r : rows) {
        const ObjectType& t = table->Type(r.type);
        SCOPED_TRACE(r.type);
        EXPECT_EQ(t.TypeFlags.Flammability, r.flammability);
        // Construction, door and instant turning have no column because one answer holds for every
        // row.
        EXPECT_FALSE(t.TypeFlags.IsConstruction);
        EXPECT_EQ(t.TypeFlags.LeavesCorpse, r.leavesCorpse != 0);
        EXPECT_EQ(t.TypeFlags.Sex, r.sex);
        EXPECT_EQ(t.TypeFlags.ColourSet, r.colourSet);
        EXPECT_FALSE(t.TypeFlags.HasDoor);
        EXPECT_TRUE(t.TypeFlags.TurnsInstantly);
        EXPECT_EQ(t.Ageing, r.ageing);
        EXPECT_EQ(t.CorpseType, r.corpse);
        EXPECT_EQ(t.SkeletonType, r.skeleton);
        EXPECT_EQ(t.EggItem, r.egg);
        EXPECT_EQ(t.BounceFactor, r.bounce);
        EXPECT_EQ(t.StepSpeed, r.stepSpeed);
        EXPECT_EQ(t.FootstepFrames[0], r.footstep);
        // The second footstep frame is -1 for every type; the remains have -1 in the first as
        // well.
        EXPECT_EQ(t.FootstepFrames[1], -1);
        EXPECT_EQ(t.FoodNeeded, r.food);
    }
}

// The members have a sheet for each art set, while the remains use one sheet for both and so keep
// the same stride. The 8-bit stride is not always half of the 16-bit one: type 4 has 6 against 11,
// which is why both are listed.
TEST(TribeMemberTypes, ArtInBothSets)
{
    struct Row {
        int type;
        const char* path8;
        const char* path16;
        int stride8, stride16, ticks8;
        bool mirror8;
    } rows[] = {
        {0, "Art8//Object//cmpNeanderthalMale.sprt", "Art16//Object//NeanderthalMale.sprt", 18, 36, 8, true},
        {1, "Art8//Object//cmpNeanderthalFemale.sprt", "Art16//Object//NeanderthalFemale.sprt", 18, 36, 8, true},
        {2, "Art8//Object//cmpNeanderthalShaman.sprt", "Art16//Object//NeanderthalShaman.sprt", 5, 10, 8, true},
        {3, "Art8//Object//cmpCromagnonMale.sprt", "Art16//Object//CromagnonMale.sprt", 6, 12, 8, true},
        {4, "Art8//Object//cmpCromagnonFemale.sprt", "Art16//Object//CromagnonFemale.sprt", 6, 11, 8, true},
        {5, "Art8//Object//cmpCromagnonShaman.sprt", "Art16//Object//CromagnonShaman.sprt", 5, 10, 8, true},
        {10, "Art8//Object//cmpSaurian.sprt", "Art16//Object//Saurian.sprt", 7, 14, 8, true},
        {11, "Art8//Object//cmpSaurianShaman.sprt", "Art16//Object//SaurianShaman.sprt", 5, 10, 8, true},
        {130, "Art//Object//Decaying.sprt", "Art//Object//Decaying.sprt", 3, 3, 4, false},
        {131, "Art//Object//Skeleton.sprt", "Art//Object//Skeleton.sprt", 2, 2, 4, false},
        {132, "Art//Object//Saur-Decay.sprt", "Art//Object//Saur-Decay.sprt", 3, 3, 4, false},
        {133, "Art//Object//Saur-Skel.sprt", "Art//Object//Saur-Skel.sprt", 3, 3, 4, false},
    };
    // Paths, strides and flags must come out the same on snow maps, so the same rows serve both
    // passes.
    for (bool snow : {false, true}) {
        auto t8 = MakeTable(false, snow);
        auto t16 = MakeTable(true, snow);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.type);
            const ObjectType& a = t8->Type(r.type);
            const ObjectType& b = t16->Type(r.type);
            // The doubled slashes are part of the expected text, since the comparison goes
            // character by character.
            EXPECT_STREQ(a.SpritePath, r.path8);
            EXPECT_STREQ(b.SpritePath, r.path16);
            EXPECT_EQ(a.FrameStride, r.stride8);
            EXPECT_EQ(b.FrameStride, r.stride16);
            EXPECT_EQ(a.FrameTicks, r.ticks8);
            // All types take 4 ticks a frame in 16-bit art; in 8-bit art the living members take 8
            // and the remains stay at 4.
            EXPECT_EQ(b.FrameTicks, 4);
            // The whole flag set is compared, so a flag that is set but not named here fails too.
            // Mirrored facings occur only for the living members in 8-bit art.
            EXPECT_EQ(a.ArtFlags, (ArtFlagBits{.HasExtraSet = true, .NeedsFinalize = true, .MirrorFacings = r.mirror8}));
            EXPECT_EQ(b.ArtFlags, (ArtFlagBits{.HasExtraSet = true, .NeedsFinalize = true}));
        }
    }
}

// In these rows distance 8 and height 24 go with the ranged kinds and 0 with the rest. The
// projectile is 112 unless a row says otherwise, even for kinds that are not ranged.
TEST(TribeMemberTypes, ItemKinds)
{
    // Kind 0 of all eight living members. Fields left out of the initialiser keep their defaults
    // and are compared as well.
    const ItemKindRecord bare{.AddStrength = true, .MinDamage = 1, .MaxDamage = 2, .StructureRule = 1};
    // Kind 12 of the three shaman types; it neither adds strength nor names a damage range.
    const ItemKindRecord fetish{.Ranged = true, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5};
    struct Row {
        int type, kind;
        ItemKindRecord record;
        int practice, projectile, distance, height;
    } rows[] = {
        {0, 0, bare, 0, 112, 0, 0},
        {0, 8, {.AddStrength = true, .MinDamage = 2, .MaxDamage = 12, .StructureRule = 1, .CarryPose = 1}, 5, 112, 0, 0},
        {0, 9, {.AddStrength = true, .MinDamage = 2, .MaxDamage = 12, .StructureRule = 1, .HitFraction = 4}, 5, 112, 0, 0},
        {1, 0, bare, 0, 112, 0, 0},
        {1, 7, {.Ranged = true, .AddStrength = true, .MinDamage = 1, .MaxDamage = 8, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 5, 110, 8, 24},
        {2, 0, bare, 0, 112, 0, 0},
        {2, 12, fetish, 0, 112, 8, 24},
        {3, 0, bare, 0, 112, 0, 0},
        {3, 1, {.AddStrength = true, .MinDamage = 1, .MaxDamage = 4, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 0, 112, 0, 0},
        {3, 2, {.StructureRule = 1, .HitFraction = 6}, 0, 112, 0, 0},
        {3, 3, {.MinDamage = 1, .MaxDamage = 6, .ArmourRule = 2, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 0, 112, 0, 0},
        {3, 5, {.Ranged = true, .AddStrength = true, .MinDamage = 1, .MaxDamage = 8, .Flag18 = true, .ArmourRule = 1, .StructureRule = 1, .CarryPose = 2, .HitFraction = 5}, 5, 112, 8, 24},
        {3, 6, {.AddStrength = true, .MinDamage = 2, .MaxDamage = 12, .StructureRule = 1, .CarryPose = 1}, 5, 112, 0, 0},
        {4, 0, bare, 0, 112, 0, 0},
        {4, 4, {.Ranged = true, .AddStrength = true, .MinDamage = 1, .MaxDamage = 6, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 5, 111, 8, 24},
        {5, 0, bare, 0, 112, 0, 0},
        {5, 12, fetish, 0, 112, 8, 24},
        {10, 0, bare, 0, 112, 0, 0},
        {10, 1, {.AddStrength = true, .MinDamage = 1, .MaxDamage = 4, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 0, 112, 0, 0},
        {10, 2, {.StructureRule = 1, .CarryPose = 1, .HitFraction = 6}, 0, 112, 0, 0},
        {10, 3, {.MinDamage = 1, .MaxDamage = 6, .ArmourRule = 2, .StructureRule = 1, .CarryPose = 1, .HitFraction = 6}, 0, 112, 0, 0},
        {10, 10, {.Ranged = true, .AddStrength = true, .MinDamage = 1, .MaxDamage = 8, .Flag18 = true, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 5, 113, 8, 24},
        {10, 11, {.AddStrength = true, .MinDamage = 2, .MaxDamage = 12, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 5, 112, 0, 0},
        {11, 0, bare, 0, 112, 0, 0},
        {11, 12, fetish, 0, 112, 8, 24},
    };
    auto table = MakeTable(true);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + " kind " + std::to_string(r.kind));
        const ObjectType& t = table->Type(r.type);
        // A copy, so that the derived hit time can be cleared before the whole record is compared;
        // the rows leave that field at its default.
        ItemKindRecord got = t.ItemKinds[r.kind];
        got.HitTime = 0;   // derived; checked below
        EXPECT_EQ(got, r.record);
        EXPECT_EQ(t.PracticeTime[r.kind], r.practice);
        EXPECT_EQ(t.ProjectileTypes[r.kind], r.projectile);
        // The distance becomes six facing offsets; the height stays in all six.
        int32_t b = r.distance, c = int32_t(b * 0.866025403), h = b / 2;
        // Indexed by facing, with facing f + 3 the exact opposite of facing f. The sideways part
        // is the distance times the cosine of 30 degrees, cut to a whole number, and the
        // lengthwise part is half the distance.
        const int32_t xs[6] = {0, c, c, 0, -c, -c};
        const int32_t ys[6] = {-b, -h, h, b, h, -h};
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(t.LaunchOffsetX[r.kind][f], xs[f]);
            EXPECT_EQ(t.LaunchOffsetY[r.kind][f], ys[f]);
            EXPECT_EQ(t.LaunchOffsetZ[r.kind][f], r.height);
        }
        // Hit time from the attack's duration (8 frames x 8 / 16 = 4 ticks).
        EXPECT_EQ(t.Animations[8].Duration, 4);
        // Rounds up to whole ticks: fraction 5 gives (20 + 15) / 16 = 2, fraction 4 gives 1, and
        // fraction 0 stays 0. The 4 is the attack duration checked just above, so both must change
        // together.
        EXPECT_EQ(t.ItemKinds[r.kind].HitTime, (r.record.HitFraction * 4 + 15) / 16);
    }
    // The launch offsets of a distance of 8 in full.
    const ObjectType& female = table->Type(1);
    // Here 8 x 0.866 = 6.93 becomes 6; rounding to the nearest would give 7 and fail.
    const int32_t xs[6] = {0, 6, 6, 0, -6, -6};
    const int32_t ys[6] = {-8, -4, 4, 8, 4, -4};
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(female.LaunchOffsetX[7][f], xs[f]);
        EXPECT_EQ(female.LaunchOffsetY[7][f], ys[f]);
    }
}

TEST(TribeMemberTypes, Sounds)
{
    // The position in ids is the sound slot. If kSoundRoleCount grew, entries missing from a row
    // would be filled with 0, not with the -2 that most slots hold, so every row would need
    // extending.
    struct Row {
        int type;
        int32_t ids[kSoundRoleCount];
    } rows[] = {
        {0, {0, 14, 12, -2, 21, 13, 14, 14, 15, -2, -2, -2, 96, 95, -2, -2, -2, -2, -2, -2}},
        {1, {0, 19, 17, -2, 21, 18, 19, 19, 20, -2, -2, -2, 96, 95, -2, -2, -2, -2, -2, -2}},
        {2, {0, 19, 17, -2, 21, 18, 19, 19, 20, -2, -2, -2, 96, 95, -2, -2, -2, -2, -2, -2}},
        {3, {0, 8, 6, -2, 10, 7, 8, 8, 9, -2, -2, -2, 96, 95, -2, -2, -2, -2, -2, -2}},
        {4, {0, 3, 1, -2, 10, 2, 3, 3, 4, -2, -2, -2, 96, 95, -2, -2, -2, -2, -2, -2}},
        {5, {0, 3, 1, -2, 10, 2, 3, 3, 4, -2, -2, -2, 96, 95, -2, -2, -2, -2, -2, -2}},
        {10, {0, 25, 23, -2, 26, 24, 25, 25, 27, -2, -2, -2, 96, 95, -2, -2, -2, -2, -2, -2}},
        {11, {0, 25, 23, -2, -2, 24, 25, 25, 27, -2, -2, -2, 96, 95, -2, -2, -2, -2, -2, -2}},
        {130, {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2}},
        {133, {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2}},
    };
    // Types 10 and 11 differ in slot 4 alone, where the shaman has -2, and the remains hold -2 in
    // every slot.
    auto table = MakeTable(true);
    for (const Row& r : rows)
        for (int i = 0; i < kSoundRoleCount; ++i)
            EXPECT_EQ(table->Type(r.type).SoundIds[i], r.ids[i]) << "type " << r.type << " slot " << i;
}

TEST(TribeMemberTypes, AnimationsOfTheOtherMembers)
{
    // (type, state) -> frames, facings, step time, mask, step mode before
    // finalising; spot checks of the rows that differ between the members.
    struct Row {
        // State 17 has 5 frames for types 3 and 4 but 8 for types 1 and 10. The carrying masks of
        // type 10 also include 27, the same number as its egg item.
        int type, state, frames, facings, stepTime;
        uint32_t mask;
        int stepMode;
    } rows[] = {
        {1, 0, 1, 6, 0, ItemMask({0, 3, 7}), 0},
        {1, 7, 0, 6, 8, ItemMask({12}), 1},
        {1, 8, 8, 6, 8, ItemMask({0, 2, 3, 7, 13}), 3},
        {1, 17, 8, 6, 8, ItemMask({0}), 3},
        {2, 0, 1, 6, 0, ItemMask({12}), 0},
        {2, 2, 8, 6, 0, ItemMask({12}), 0},
        {2, 8, 8, 6, 8, ItemMask({12}), 3},
        {2, 14, 0, 1, 8, ItemMask({12}), 1},
        {2, 1, 0, 6, 0, 0, 0},
        {3, 2, 8, 6, 0, ItemMask({0, 3, 5, 6}), 0},
        {3, 7, 0, 6, 8, 0, 1},
        {3, 8, 8, 6, 8, ItemMask({0, 2, 3, 5, 6, 13}), 3},
        {3, 17, 5, 6, 8, ItemMask({0}), 3},
        {4, 14, 0, 1, 8, ItemMask({0, 3, 4}), 1},
        {4, 7, 0, 6, 8, ItemMask({12}), 1},
        {4, 17, 5, 6, 8, ItemMask({0}), 3},
        {5, 14, 0, 1, 8, 0, 1},
        {10, 1, 1, 6, 0, ItemMask({13, 17, 20, 25, 27}), 0},
        {10, 12, 5, 6, 8, ItemMask({13, 17, 20, 25, 27}), 3},
        {10, 28, 4, 1, 0, 0, 0},
        {10, 17, 8, 6, 8, ItemMask({0}), 3},
        {11, 7, 8, 6, 8, ItemMask({12}), 1},
        {130, 0, 2, 6, 0, 0, 0},
        {131, 0, 3, 6, 0, 0, 0},
        {132, 0, 2, 6, 0, 0, 0},
        {133, 0, 3, 6, 0, 0, 0},
        {133, 1, 0, 6, 0, 0, 0},
    };
    auto table = MakeTable(true);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + " state " + std::to_string(r.state));
        const AnimationRecord& a = table->Type(r.type).Animations[r.state];
        EXPECT_EQ(a.Frames, r.frames);
        EXPECT_EQ(a.Facings, r.facings);
        EXPECT_EQ(a.StepTime, r.stepTime);
        EXPECT_EQ(a.ItemMask, r.mask);
        EXPECT_EQ(a.StepMode, r.stepMode);
    }
}

// State 13 of a shaman type must equal state 7 in every compared field, including the first image,
// so both states draw the same pictures.
TEST(TribeMemberTypes, ShamansIdleWithTheCastingAnimation)
{
    for (bool art16 : {false, true}) {
        auto table = MakeTable(art16);
        for (int type : {2, 5, 11}) {
            const ObjectType& t = table->Type(type);
            EXPECT_EQ(t.Animations[13], t.Animations[7]) << type;
            // The equality above would also hold if both first images were 0, so this makes sure
            // that state 7 has a real place after the images of earlier states.
            EXPECT_NE(t.Animations[7].FirstImage, 0u) << type;
            EXPECT_EQ(t.Animations[13].Frames, 8);
        }
    }
}

// Compares whole type entries, so it also covers fields that no row in the other tests lists. Both
// art sets are tried, because a climate dependence could sit in just one of them.
TEST(TribeMemberTypes, NoValueDependsOnTheClimate)
{
    for (bool art16 : {false, true}) {
        auto plain = MakeTable(art16, false);
        auto snow = MakeTable(art16, true);
        for (int type : kTribeAndRemains) EXPECT_EQ(plain->Type(type), snow->Type(type)) << type;
    }
}
