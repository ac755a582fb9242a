/*
 * Checks the table of object types, hex items and rituals: its defaults, the step that derives
 * values from raw ones, the look-ups and the rebuild by Reset. Tests build a fresh table from
 * service callbacks that choose the art set and the climate; several then edit a scratch type and
 * compare it with hand-worked numbers. Record edits show at once, but sprite paths in type records
 * follow the callbacks only when Reset runs. FinalizeType must come after SetArtFlags and the raw
 * values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "objects/object_type_table.h"
#include "objects/types/type_setup.h"

namespace {

// Gives 16-bit art and a chosen climate. ShowTypeSetting stays unset, which the sound test uses as
// its first case of having no controller.
ObjectTypeServices Services16(bool snow = false)
{
    ObjectTypeServices s;
    s.UseArt16 = [] { return true; };
    s.IsSnowMap = [snow] { return snow; };
    return s;
}

std::unique_ptr<ObjectTypeTable> MakeTable(ObjectTypeServices s = Services16())
{
    return std::make_unique<ObjectTypeTable>(std::move(s));
}

// A scratch type that no set-up fills, for FinalizeType cases.
constexpr int kScratch = 6;

}  // namespace

TEST(ObjectTypeTable, UnfilledTypeKeepsDefaults)
{
    auto table = MakeTable();
    const ObjectType& t = table->Type(kScratch);
    EXPECT_STREQ(t.TypeName, "");
    EXPECT_STREQ(t.SpritePath, "");
    EXPECT_EQ(t.Category, 0);
    EXPECT_EQ(t.BaseStrength, 2);
    EXPECT_EQ(t.BaseSpeed, 2);
    EXPECT_EQ(t.BaseSmarts, 2);
    EXPECT_EQ(t.BaseSpirit, 0);
    EXPECT_EQ(t.MovementClass, 7);
    // -1 means not yet worked out: finalising replaces it with a height taken from the storeys,
    // while a height already written is kept.
    EXPECT_EQ(t.BodyHeight, -1);
    EXPECT_EQ(t.CorpseType, 130);
    EXPECT_EQ(t.SkeletonType, 131);
    EXPECT_EQ(t.StepSpeed, 1500);
    EXPECT_EQ(t.TypeFlags.Flammability, 1);
    EXPECT_EQ(t.TypeFlags.ColourSet, -1);
    EXPECT_TRUE(t.TypeFlags.TurnsInstantly);
    EXPECT_TRUE(t.EntranceDirection.valid);
    EXPECT_EQ(t.EntranceDirection.dir, 0);
    for (int32_t id : t.SoundIds) EXPECT_EQ(id, -2);
    EXPECT_EQ(t.FootstepFrames[0], -1);
    EXPECT_EQ(t.FootstepFrames[1], -1);
}

TEST(ObjectTypeTable, ItemKindDefaults)
{
    auto table = MakeTable();
    const ObjectType& t = table->Type(kScratch);
    const ItemKindRecord pickaxe{.AddStrength = true, .MinDamage = 1, .MaxDamage = 4, .StructureRule = 1, .CarryPose = 1};
    const ItemKindRecord torch{.MinDamage = 1, .MaxDamage = 6, .ArmourRule = 2, .StructureRule = 1, .CarryPose = 1};
    const ItemKindRecord fetish{.Ranged = true, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5};
    const ItemKindRecord plain{.StructureRule = 1};
    EXPECT_EQ(t.ItemKinds[1], pickaxe);
    EXPECT_EQ(t.ItemKinds[2], (ItemKindRecord{.StructureRule = 1, .CarryPose = 1}));
    EXPECT_EQ(t.ItemKinds[3], torch);
    EXPECT_EQ(t.ItemKinds[12], fetish);
    EXPECT_EQ(t.ItemKinds[15], (ItemKindRecord{.Ranged = true, .Flag18 = true, .StructureRule = 1}));
    EXPECT_EQ(t.ItemKinds[23], (ItemKindRecord{.Ranged = true, .StructureRule = 1}));
    EXPECT_EQ(t.ItemKinds[0], plain);
    EXPECT_EQ(t.ItemKinds[29], plain);
    // Kind 30 (the T-rex egg) can be carried: it has a record like any
    // unlisted kind instead of lying past the end of the array.
    EXPECT_EQ(t.ItemKinds[30], plain);
    EXPECT_EQ(t.ProjectileTypes[30], 112);
    EXPECT_EQ(t.PracticeTime[30], 0);
    for (int k = 0; k < kItemKindCount; ++k) {
        int expected = (k >= 13 && k <= 16) ? 115 : k == 23 ? 114 : 112;
        EXPECT_EQ(t.ProjectileTypes[k], expected) << "kind " << k;
    }
}

TEST(ObjectTypeTable, AnimationDefaults)
{
    auto table = MakeTable();
    const ObjectType& t = table->Type(kScratch);
    // facings, step time, step mode per state.
    const int expected[kAnimationCount][3] = {
        {6, 0, 0}, {6, 0, 0}, {6, 0, 0}, {6, 0, 0}, {6, 3, 3}, {6, 3, 3}, {6, 4, 1}, {6, 8, 1},
        {6, 8, 3}, {6, 8, 3}, {6, 12, 5}, {0, 0, 0}, {6, 8, 3}, {6, 0, 0}, {1, 8, 1}, {6, 4, 3},
        {6, 4, 3}, {6, 8, 3}, {1, 4, 3}, {6, 8, 3}, {1, 0, 3}, {1, 0, 0}, {1, 4, 0}, {1, 4, 4},
        {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    for (int s = 0; s < kAnimationCount; ++s) {
        const AnimationRecord& a = t.Animations[s];
        EXPECT_EQ(a.Facings, expected[s][0]) << "state " << s;
        EXPECT_EQ(a.StepTime, expected[s][1]) << "state " << s;
        EXPECT_EQ(a.StepMode, expected[s][2]) << "state " << s;
        EXPECT_EQ(a.Frames, 0);
        EXPECT_EQ(a.ItemMask, 0u);
        // One set even without an item mask, because the count is a factor in the image total and
        // 0 would wipe out the product.
        EXPECT_EQ(a.SetCount, 1);
    }
}

TEST(ObjectTypeTable, FinalizeSkipsTypesWithoutTheFlag)
{
    auto table = MakeTable();
    ObjectType& t = table->Type(kScratch);
    SetAnimation(t, 0, 4, 6, 8, 0, 0);
    // Copied after the animation is set, so the comparison shows that finalising wrote nothing;
    // otherwise state 0 would have gained a duration of 4 x 8 / 16 = 2.
    ObjectType before = t;
    table->FinalizeType(kScratch);
    EXPECT_EQ(t, before);
    EXPECT_EQ(t.BodyHeight, -1);
}

// The expected starts come from a running image index over the records in order: a record starts
// where the total stands, then adds its own images, unless it is a copy. Record 7 is not set here,
// so its start is just the final total, 18 + 12 + 9 = 39.
TEST(ObjectTypeTable, FinalizeResolvesPreviousFramesAndAdvancesImages)
{
    auto table = MakeTable();
    ObjectType& t = table->Type(kScratch);
    t.FrameStride = 2;
    SetArtFlags(t, true, true);
    // Record 0 "previous" has nothing before it and ends with no frames.
    SetAnimation(t, 0, kFramesAsPrevious, 6, 0, 0, 0);
    SetAnimation(t, 1, 3, 1, 8, ItemMask({0, 5}), 1, 0, 7);
    // Records 2 and 3 have no frames; record 4 takes record 1, the nearest
    // below with frames, and shares its images.
    SetAnimation(t, 4, kFramesAsPrevious, 6, 4, 0, 3);
    SetAnimation(t, 5, 2, 1, 4, 0, 0, 1);   // extra mode 1: one more image set
    SetAnimation(t, 6, 2, 1, 4, 0, 0, 2);   // extra mode 2: one more step
    table->FinalizeType(kScratch);

    EXPECT_EQ(t.Animations[0].Frames, 0);
    EXPECT_EQ(t.Animations[0].FirstImage, 0u);
    // Record 1: (2 + 1) x 2 sets x 3 frames x 1 facing = 18 images.
    EXPECT_EQ(t.Animations[1].FirstImage, 0u);
    EXPECT_EQ(t.Animations[1].SetCount, 2);
    EXPECT_EQ(t.Animations[1].Duration, 2);   // 3 x 8 / 16 = 1.5, rounded up
    // The whole record is taken over, so the 6 facings, step time 4 and step mode 3 given to
    // record 4 are lost.
    EXPECT_EQ(t.Animations[4], t.Animations[1]);
    // Records 2, 3 add nothing; the copy in 4 does not advance the index.
    EXPECT_EQ(t.Animations[5].FirstImage, 18u);
    // Record 5: 3 x (1 + 1) x 2 x 1 = 12.
    EXPECT_EQ(t.Animations[6].FirstImage, 30u);
    // Record 6: 3 x 1 x (2 + 1) x 1 = 9.
    EXPECT_EQ(t.Animations[7].FirstImage, 39u);
}

// Records 1 and 2 are left without frames, so the search downwards finds nothing and falls back to
// record 0, even though that has no frames either.
TEST(ObjectTypeTable, FinalizePreviousWithNoFramesBelowTakesRecordZero)
{
    auto table = MakeTable();
    ObjectType& t = table->Type(kScratch);
    SetArtFlags(t, false, true);
    SetAnimation(t, 0, 0, 6, 3, ItemMask({4}), 2, 0, 11);
    SetAnimation(t, 3, kFramesAsPrevious, 1, 0, 0, 0);
    table->FinalizeType(kScratch);
    EXPECT_EQ(t.Animations[3], t.Animations[0]);
    EXPECT_EQ(t.Animations[3].Offset, 11);
}

// One distance b is spread over six facings. Facing 0 gets y = -b and facing 3 gets y = b; the
// slanted ones get about 0.87 b across and half of b along, cut toward zero. With b = -3, the half
// of 1.5 becomes 1 or -1 and 2.6 becomes 2 or -2, so a negative b flips the signs without changing
// how sizes are cut.
TEST(ObjectTypeTable, FinalizeLaunchOffsets)
{
    struct Case {
        int32_t b;
        int32_t x[6];
        int32_t y[6];
    } cases[] = {
        {10, {0, 8, 8, 0, -8, -8}, {-10, -5, 5, 10, 5, -5}},
        {-3, {0, -2, -2, 0, 2, 2}, {3, 1, -1, -3, -1, 1}},
    };
    for (const Case& c : cases) {
        auto table = MakeTable();
        ObjectType& t = table->Type(kScratch);
        SetArtFlags(t, false, true);
        SetLaunchOffset(t, 5, c.b, 17);
        table->FinalizeType(kScratch);
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(t.LaunchOffsetX[5][f], c.x[f]) << "b " << c.b << " facing " << f;
            EXPECT_EQ(t.LaunchOffsetY[5][f], c.y[f]) << "b " << c.b << " facing " << f;
            EXPECT_EQ(t.LaunchOffsetZ[5][f], 17);
        }
    }
}

// Body height is 24 per storey, or 12 for a construction: 3 storeys give 72 or 36. No storeys give
// 0, so the -1 default is replaced there too.
TEST(ObjectTypeTable, FinalizeHitTimeAndBodyHeight)
{
    struct Case {
        uint8_t storeys;
        bool construction;
        int32_t bodyHeight;
    } cases[] = {{3, false, 72}, {3, true, 36}, {0, false, 0}, {0, true, 0}, {1, true, 12}};
    for (const Case& c : cases) {
        // A new table for each case, because a height worked out once would be kept by the next
        // finalising.
        auto table = MakeTable();
        ObjectType& t = table->Type(kScratch);
        SetArtFlags(t, false, true);
        t.HeightStoreys = c.storeys;
        t.TypeFlags.IsConstruction = c.construction;
        // State 8 is the only one given frames here, so the hit time of kind 4 must come from its
        // duration. That duration has to be worked out before the hit time.
        SetAnimation(t, 8, 5, 6, 64, 0, 3);   // duration 5 x 64 / 16 = 20
        t.ItemKinds[4].HitFraction = 5;
        table->FinalizeType(kScratch);
        EXPECT_EQ(t.BodyHeight, c.bodyHeight) << int(c.storeys) << " " << c.construction;
        EXPECT_EQ(t.Animations[8].Duration, 20);
        EXPECT_EQ(t.ItemKinds[4].HitTime, 7);   // 5 x 20 = 100, / 16 rounded up
    }
    // A body height the set-up wrote stays.
    auto table = MakeTable();
    ObjectType& t = table->Type(kScratch);
    SetArtFlags(t, false, true);
    t.BodyHeight = 50;
    table->FinalizeType(kScratch);
    EXPECT_EQ(t.BodyHeight, 50);
}

// The answer is the record's first image plus frames x facings x 36, here 1776 + 1728 = 3504. A
// record without frames, an unfilled type and a type number past the table give -1.
TEST(ObjectTypeTable, ExtraSetFrame)
{
    auto table = MakeTable();
    // Type 0, 16-bit: record 2 starts at 1776, 8 frames x 6 facings x 36.
    EXPECT_EQ(table->GetExtraSetFrame(0, 2), 1776 + 8 * 6 * 36);
    EXPECT_EQ(table->GetExtraSetFrame(0, 4), -1);   // no frames
    EXPECT_EQ(table->GetExtraSetFrame(kScratch, 0), -1);
    EXPECT_EQ(table->GetExtraSetFrame(0, 29), -1);
    EXPECT_EQ(table->GetExtraSetFrame(200, 0), -1);
}

// The second look-up takes the start of one range and returns the next range, so a caller can
// begin with the first one and pass each start back until both numbers are -1.
TEST(ObjectTypeTable, FacingSetRange)
{
    // 8-bit art mirrors the tribe members' facings 4 and 5.
    ObjectTypeServices s8;
    s8.UseArt16 = [] { return false; };
    auto table = MakeTable(s8);
    // Stride 18: record 0 gives g = 0 + 1 x 18 x 4 = 72, record 1 gives
    // 456 + 72 = 528, record 2 gives 912 + 8 x 72 = 1488.
    EXPECT_EQ(table->GetFirstFacingSetRange(0), std::make_pair(72, 72 + 36));
    EXPECT_EQ(table->GetFacingSetRange(0, 72), std::make_pair(528, 528 + 36));
    // A range covers two facings, 2 x 18 = 36 images per frame, so the 8 frames here end at 1488 +
    // 288 = 1776.
    EXPECT_EQ(table->GetFacingSetRange(0, 528), std::make_pair(1488, 1488 + 8 * 36));
    EXPECT_EQ(table->GetFacingSetRange(0, 100000000), std::make_pair(-1, -1));
    // The 16-bit set does not mirror; an unfilled type has no art.
    auto table16 = MakeTable();
    EXPECT_EQ(table16->GetFirstFacingSetRange(0), std::make_pair(-1, -1));
    EXPECT_EQ(table->GetFirstFacingSetRange(kScratch), std::make_pair(-1, -1));
}

// SetServices swaps the callbacks but keeps the records, so one table serves all the cases; a
// Reset would undo the edits made by setSelect.
TEST(ObjectTypeTable, SoundLookUpsFollowTheShowTypeSetting)
{
    auto table = MakeTable();
    auto setSelect = [&](int type, uint8_t category, uint8_t movement) {
        ObjectType& t = table->Type(type);
        t.Category = category;
        t.MovementClass = movement;
        t.SoundIds[kSoundSelect] = 48;
    };
    setSelect(6, 11, 3);    // a structure that does not move
    setSelect(7, 11, 7);    // a structure of a moving class
    setSelect(8, 1, 3);     // not a structure
    setSelect(18, 5, 7);
    setSelect(81, 17, 3);

    // Without a controller, or with the setting at 1, a select sound is heard for category 11 with
    // movement class 3, and for type 18, which has neither. With the setting at 0, each type here
    // that has a sound is heard.
    struct Case {
        int type;
        int32_t noController;
        int32_t settingZero;
        int32_t settingOne;
    } cases[] = {
        {6, 48, 48, 48}, {7, -2, 48, -2}, {8, -2, 48, -2}, {18, 48, 48, 48}, {81, -2, 48, -2},
        {0, -2, -2, -2},   // type 0 has no select sound
    };
    for (const Case& c : cases) {
        ObjectTypeServices s = Services16();
        table->SetServices(s);
        EXPECT_EQ(table->GetSelectSound(c.type), c.noController) << c.type;
        s.ShowTypeSetting = [] { return -1; };  // the game's answer while no controller exists
        table->SetServices(s);
        EXPECT_EQ(table->GetSelectSound(c.type), c.noController) << c.type;
        s.ShowTypeSetting = [] { return 0; };
        table->SetServices(s);
        EXPECT_EQ(table->GetSelectSound(c.type), c.settingZero) << c.type;
        s.ShowTypeSetting = [] { return 1; };
        table->SetServices(s);
        EXPECT_EQ(table->GetSelectSound(c.type), c.settingOne) << c.type;
    }

    // Refusal and acknowledge sounds only while the setting is non-zero.
    ObjectTypeServices s = Services16();
    // These two look-ups need a controller as well: a setting of -1 counts as none and gives -2,
    // although it is not zero.
    table->SetServices(s);
    EXPECT_EQ(table->GetActionSound(0), -2);
    EXPECT_EQ(table->GetAcknowledgeSound(0), -2);
    s.ShowTypeSetting = [] { return -1; };
    table->SetServices(s);
    EXPECT_EQ(table->GetActionSound(0), -2);
    EXPECT_EQ(table->GetAcknowledgeSound(0), -2);
    s.ShowTypeSetting = [] { return 0; };
    table->SetServices(s);
    EXPECT_EQ(table->GetActionSound(0), -2);
    EXPECT_EQ(table->GetAcknowledgeSound(0), -2);
    s.ShowTypeSetting = [] { return 2; };
    table->SetServices(s);
    EXPECT_EQ(table->GetActionSound(0), 13);
    EXPECT_EQ(table->GetAcknowledgeSound(0), 15);
    EXPECT_EQ(table->GetSelectSound(500), -2);
}

TEST(ObjectTypeTable, ItemKindNames)
{
    auto table = MakeTable();
    // Renamed after the table was built, so a match for kind 21 shows that the name is read from
    // the live record.
    CopyFixedText(table->HexItem(21).ItemName, "Flint");
    struct Case {
        int kind;
        const char* name;
    } cases[] = {{0, "No Item"}, {1, "Pickaxe"}, {2, "No Item"}, {3, "Torch"}, {4, "Boomerang"},
                 {5, "Bow"}, {6, "Spear & Shield"}, {7, "Thrown Axe"}, {8, "Club"},
                 {9, "Axe & Shield"}, {10, "Javelin"}, {11, "Sword & Shield"}, {12, "Fetish"},
                 {21, "Flint"}, {31, "No Item"}, {-1, "No Item"}, {1000, "No Item"}};
    for (const Case& c : cases) EXPECT_EQ(table->ItemKindName(c.kind), c.name) << c.kind;
    // Kinds 13..30 are named by the hex items of the same numbers.
    for (int kind = 13; kind <= 30; ++kind)
        EXPECT_EQ(table->ItemKindName(kind), std::string(table->HexItem(kind).ItemName)) << kind;
}

TEST(ObjectTypeTable, ItemKindNameIsAlwaysTerminated)
{
    auto table = MakeTable();
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    table->GetItemKindName(8, buffer, sizeof buffer);   // shorter: zero padded
    // Compares all 8 bytes, as a string comparison would stop at the first zero and miss the
    // padding.
    EXPECT_EQ(std::memcmp(buffer, "Club\0\0\0\0", 8), 0);

    table->GetItemKindName(6, buffer, 5);               // "Spear & Shield" cut
    EXPECT_STREQ(buffer, "Spea");
    table->GetItemKindName(1, buffer, 7);               // exactly 7 characters long
    EXPECT_STREQ(buffer, "Pickax");
    buffer[0] = 'x';
    table->GetItemKindName(1, buffer, 1);
    EXPECT_EQ(buffer[0], '\0');

    // A hex-item name filling its whole field without a terminator.
    std::memset(table->HexItem(27).ItemName, 'E', sizeof table->HexItem(27).ItemName);
    char wide[64];
    table->GetItemKindName(27, wide, sizeof wide);
    // The field holds no zero, so the copy has to stop at the field's size of 30 bytes instead of
    // running on into what follows.
    EXPECT_EQ(std::string(wide), std::string(30, 'E'));
}

// The path is chosen at each call, so SetServices alone changes the answer, with no Reset. An item
// with an empty snow path falls back to its normal one.
TEST(ObjectTypeTable, ItemSpritePathUsesSnowArtOnSnowMaps)
{
    auto table = MakeTable(Services16(true));
    CopyFixedText(table->HexItem(46).SpritePath, "Art//HexItems//Fir.sprt");
    CopyFixedText(table->HexItem(46).SnowSpritePath, "Art//HexItems//SnowFir.sprt");
    CopyFixedText(table->HexItem(47).SpritePath, "Art//HexItems//Bush.sprt");
    CopyFixedText(table->HexItem(47).SnowSpritePath, "");
    EXPECT_STREQ(table->GetItemSpritePath(46), "Art//HexItems//SnowFir.sprt");
    EXPECT_STREQ(table->GetItemSpritePath(47), "Art//HexItems//Bush.sprt");
    table->SetServices(Services16(false));
    EXPECT_STREQ(table->GetItemSpritePath(46), "Art//HexItems//Fir.sprt");
    EXPECT_STREQ(table->GetItemSpritePath(77), "");
}

// Edits records in each of the three tables, then compares them all with a table that was not
// touched. HeldObjectOffsets lies outside the rebuild and must survive it.
TEST(ObjectTypeTable, ResetRebuildsAndKeepsHeldOffsets)
{
    auto table = MakeTable();
    auto fresh = MakeTable();
    table->Type(0).BaseStrength = 99;
    table->Type(kScratch).Category = 4;
    table->Ritual(3).Cost = 1;
    table->HexItem(20).ItemClass = 9;
    table->HeldObjectOffsets[1][0][2] = 70144;
    table->Reset();
    for (int i = 0; i < kObjectTypeCount; ++i) EXPECT_EQ(table->Type(i), fresh->Type(i)) << i;
    for (int i = 0; i < kHexItemCount; ++i) EXPECT_EQ(table->HexItem(i), fresh->HexItem(i)) << i;
    for (int i = 0; i < kRitualCount; ++i) EXPECT_EQ(table->Ritual(i), fresh->Ritual(i)) << i;
    EXPECT_EQ(table->HeldObjectOffsets[1][0][2], 70144);
    // A second Reset must give the same record, so nothing may add up from one run to the next.
    table->Reset();
    EXPECT_EQ(table->Type(0), fresh->Type(0));
}

TEST(ObjectTypeTable, ArtSetIsReadAtReset)
{
    bool art16 = false;
    ObjectTypeServices s;
    // Captured by reference, so changing the local flag changes what the table reads at its next
    // Reset, without a call to SetServices.
    s.UseArt16 = [&art16] { return art16; };
    auto table = MakeTable(s);
    EXPECT_STREQ(table->Type(0).SpritePath, "Art8//Object//cmpNeanderthalMale.sprt");
    art16 = true;
    // Records keep the art set of the last Reset.
    EXPECT_STREQ(table->Type(0).SpritePath, "Art8//Object//cmpNeanderthalMale.sprt");
    table->Reset();
    EXPECT_STREQ(table->Type(0).SpritePath, "Art16//Object//NeanderthalMale.sprt");
    // Without any display the art-set flag counts as clear.
    auto bare = MakeTable(ObjectTypeServices{});
    EXPECT_STREQ(bare->Type(0).SpritePath, "Art8//Object//cmpNeanderthalMale.sprt");
}

// An out-of-range type reads as a record of defaults, hence the strength of 2 and the sound id of
// -2.
TEST(ObjectTypeTable, OutOfRangeLookUpsAreSafe)
{
    auto table = MakeTable();
    const ObjectTypeTable& c = *table;
    EXPECT_STREQ(c.Type(180).TypeName, "");
    EXPECT_EQ(c.Type(-1).BaseStrength, 2);
    EXPECT_EQ(c.Type(255).SoundIds[9], -2);
    EXPECT_EQ(c.Ritual(27).Cost, -1);
    // The answer is 0, not the 1 that an unfilled type holds, so this look-up treats a number
    // outside the table as a case of its own.
    EXPECT_EQ(c.GetFlammability(300), 0);
    EXPECT_FALSE(c.IsConstructionType(-5));
    EXPECT_EQ(c.GetFlammability(0), 1);
    EXPECT_EQ(c.GetFlammability(2), 0);
}

TEST(ObjectTypeTable, ConsoleLookUps)
{
    auto table = MakeTable();
    table->Type(kScratch).MovementClass = 9;
    std::memset(table->Type(kScratch).TypeName, 'x', sizeof table->Type(kScratch).TypeName); // no terminator
    // The flammability shares ItemFlags with the choppable bit; the look-up must strip that bit to
    // give 2.
    table->HexItem(40).ItemFlags = kHexItemChoppable | 2;
    table->HexItem(40).FullAmount = 200;
    const ObjectTypeTable& c = *table;

    // Out-of-range types give movement class 0 here, not the default 7 of an unfilled type.
    const struct { int type; const char* name; int movementClass; } types[] = {
        {0, "Neanderthal Male", c.Type(0).MovementClass},
        {kScratch, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 9},
        {-1, "", 0}, {180, "", 0}, {1000, "", 0},
    };
    for (auto t : types) {
        EXPECT_EQ(c.GetTypeName(t.type), t.name) << t.type;
        EXPECT_EQ(c.GetMovementClass(t.type), t.movementClass) << t.type;
    }
    const struct { int item; int flammability; int amount; } items[] = {
        {40, 2, 200}, {-1, 0, 0}, {77, 0, 0}, {255, 0, 0},
    };
    for (auto i : items) {
        EXPECT_EQ(c.GetItemFlammability(i.item), i.flammability) << i.item;
        EXPECT_EQ(c.GetItemDefaultAmount(i.item), i.amount) << i.item;
    }
}

// Registering takes a plain pointer and no ownership. The table's end has to clear it, or callers
// would be left with a dangling one. The first check needs earlier tests to have left nothing
// registered.
TEST(ObjectTypeTable, GlobalReference)
{
    EXPECT_EQ(GetObjectTypeTable(), nullptr);
    {
        auto table = MakeTable();
        SetObjectTypeTable(table.get());
        EXPECT_EQ(GetObjectTypeTable(), table.get());
    }
    EXPECT_EQ(GetObjectTypeTable(), nullptr);
}

// The conventions every set-up follows, checked over the whole table.
TEST(ObjectTypeTable, SetupConventionsHoldForEveryType)
{
    ObjectType unfilled;
    unfilled.SetDefaults();
    const int noSetup[] = {6, 7, 8, 9, 12, 13, 14, 19, 22, 23, 24, 25, 26, 27, 28, 29, 35, 36, 37, 38,
                           39, 49, 58, 59, 60, 64, 68, 72, 73, 74, 75, 76, 77, 78, 79, 83, 84, 85, 86,
                           87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 105, 106, 107, 108, 109,
                           117, 118, 119, 123, 124, 127, 128, 129, 134, 135, 150, 168, 169,
                           151, 152};   // the last two are only finalised, which changes nothing
    const std::set<int> mirrored = {0, 1, 2, 3, 4, 5, 10, 11, 15, 17, 18, 20, 31, 82, 136};
    for (bool art16 : {false, true}) {
        for (bool snow : {false, true}) {
            ObjectTypeServices s;
            s.UseArt16 = [art16] { return art16; };
            s.IsSnowMap = [snow] { return snow; };
            auto table = MakeTable(s);
            SCOPED_TRACE(std::string(art16 ? "16-bit" : "8-bit") + (snow ? " snow" : ""));
            for (int type : noSetup) EXPECT_EQ(table->Type(type), unfilled) << type;
            // Unlike the types above, these two are filled in but have no name. The defaults would
            // sum to 2 + 2 + 2 = 6, so 0 shows that the values were written.
            for (int type : {120, 121}) {
                const ObjectType& t = table->Type(type);
                EXPECT_EQ(t.Category, 25) << type;
                EXPECT_EQ(t.BaseStrength + t.BaseSpeed + t.BaseSmarts, 0) << type;
                EXPECT_STREQ(t.TypeName, "") << type;
            }
            for (int type = 0; type < kObjectTypeCount; ++type) {
                const ObjectType& t = table->Type(type);
                std::string path = t.SpritePath;
                if (path.empty()) continue;
                SCOPED_TRACE("type " + std::to_string(type) + " " + path);
                // A path of fewer than 5 characters would make size() - 5 wrap around and substr
                // throw, which also fails the test.
                EXPECT_EQ(path.substr(path.size() - 5), ".sprt");
                if (art16) {
                    EXPECT_EQ(path.rfind("Art8", 0), std::string::npos);
                    EXPECT_FALSE(t.ArtFlags.MirrorFacings);
                    EXPECT_EQ(t.FrameTicks, 4);
                } else {
                    EXPECT_EQ(path.rfind("Art16", 0), std::string::npos);
                    EXPECT_EQ(t.ArtFlags.MirrorFacings, mirrored.count(type) != 0);
                    // The 8 ticks are required just for paths under Art8: shared art is not held
                    // to them, and type 18 is left out. In 16-bit mode each type with art must
                    // have 4.
                    if (path.rfind("Art8", 0) == 0 && type != 18) {
                        EXPECT_EQ(t.FrameTicks, 8);
                    }
                }
            }
        }
    }
}

TEST(ObjectTypeTable, BuildingArtFollowsTheClimate)
{
    ObjectTypeServices s;
    s.UseArt16 = [] { return false; };
    s.IsSnowMap = [] { return true; };
    auto table = MakeTable(s);
    EXPECT_STREQ(table->Type(40).SpritePath, "Art8//BuildingSnow//cmpSnowNHut.sprt");
    EXPECT_STREQ(table->Type(50).SpritePath, "Art//Building//CampFire.sprt");
    EXPECT_STREQ(table->Type(0).SpritePath, "Art8//Object//cmpNeanderthalMale.sprt");
    s.IsSnowMap = [] { return false; };
    // The table holds its own copy of the services, so the changed callback must be handed over
    // first; the path then changes in the Reset that follows.
    table->SetServices(s);
    table->Reset();
    EXPECT_STREQ(table->Type(40).SpritePath, "Art8//Building//cmpNHut.sprt");
}

// The first flag is true for 8-bit art, the opposite sense of UseArt16. In snow, 8-bit names gain
// cmpSnow as well as the BuildingSnow folder, while 16-bit names change the folder alone.
TEST(ObjectTypeTable, ArtPathHelpers)
{
    EXPECT_EQ(ObjectArtPath(true, "Raptor"), "Art8//Object//cmpRaptor.sprt");
    EXPECT_EQ(ObjectArtPath(false, "Raptor"), "Art16//Object//Raptor.sprt");
    EXPECT_EQ(BuildingArtPath(true, false, "NHut"), "Art8//Building//cmpNHut.sprt");
    EXPECT_EQ(BuildingArtPath(false, false, "NHut"), "Art16//Building//NHut.sprt");
    EXPECT_EQ(BuildingArtPath(true, true, "NHut"), "Art8//BuildingSnow//cmpSnowNHut.sprt");
    EXPECT_EQ(BuildingArtPath(false, true, "NHut"), "Art16//BuildingSnow//NHut.sprt");
    EXPECT_EQ(SharedArtPath("Building", "CampFire"), "Art//Building//CampFire.sprt");
    // Names are cut to fit their field and always end in a zero.
    char name[30];
    // No length is passed: the limit comes from the array itself, whose 30 bytes hold 29 letters
    // and the zero.
    CopyFixedText(name, std::string(40, 'n'));
    EXPECT_EQ(std::string(name), std::string(29, 'n'));
}
