// Applies the built-in rows of the animal, structure, engine, effect,
// projectile and hex-item tables to the object-type table, and defines the
// table's set-up routines for those types in their fixed order.
#include "objects/types/object_definitions.h"

#include <cassert>
#include <span>

#include "objects/object_type_table.h"
#include "objects/types/type_definition_rows.h"
#include "objects/types/type_setup.h"

namespace typedefs {
namespace {

// Writes one optional row value into the matching field of the type record. ApplyTypeRow calls it
// for the values in list order, so if a row names the same field twice, the later value stays. The
// value is converted to what each case needs: fields stored through int8_t can be negative, and
// StepSpeed, Gravity, BounceFactor, StopSpeed and EntranceDistance get it without a cast.
void ApplyValue(ObjectType& t, const FieldValue& v)
{
    // Keeps only the low eight bits, so a row value of 300 would be stored as 44. Values for the
    // byte fields have to stay within 0 to 255.
    const auto u8 = uint8_t(v.value);
    // There is no default case: a Field that is not listed here leaves the record as it was, so a
    // new Field needs its own case before rows can use it.
    switch (v.field) {
    case Field::CorpseType: t.CorpseType = u8; break;
    case Field::SkeletonType: t.SkeletonType = u8; break;
    case Field::EggItem: t.EggItem = u8; break;
    case Field::StepSpeed: t.StepSpeed = v.value; break;
    case Field::FootstepFrame0: t.FootstepFrames[0] = int8_t(v.value); break;
    case Field::FootstepFrame1: t.FootstepFrames[1] = int8_t(v.value); break;
    case Field::FoodNeeded: t.FoodNeeded = u8; break;
    case Field::FlightStoreys: t.FlightStoreys = u8; break;
    case Field::Gravity: t.Gravity = v.value; break;
    case Field::BounceFactor: t.BounceFactor = v.value; break;
    case Field::ContactFlag: t.ContactFlag = u8; break;
    case Field::FlightMode: t.FlightMode = u8; break;
    case Field::TerrainBounce: t.TerrainBounce = u8; break;
    case Field::StopSpeed: t.StopSpeed = v.value; break;
    case Field::Capacity: t.Capacity = u8; break;
    case Field::Ageing: t.Ageing = u8; break;
    case Field::SiteIconFrame: t.SiteIconFrame = int8_t(v.value); break;
    case Field::LoopStartFrame: t.LoopStartFrame = u8; break;
    case Field::LoopLength: t.LoopLength = u8; break;
    // Every entrance of these structures is on the level (level step 0).
    case Field::EntranceDirection: SetEntrance(t, int8_t(v.value), 0, t.EntranceDistance); break;
    // Only stores the distance. The direction case above hands SetEntrance whatever distance the
    // record holds at that moment, so the order of the two values in a row decides which distance
    // that call receives.
    case Field::EntranceDistance: t.EntranceDistance = v.value; break;
    case Field::WoodNeeded: t.WoodNeeded = u8; break;
    case Field::StoneNeeded: t.StoneNeeded = u8; break;
    case Field::BoneNeeded: t.BoneNeeded = u8; break;
    case Field::FoodProduced: t.FoodProduced = u8; break;
    }
}

// Picks the sprite art for one type and passes it to one of two helpers, depending on which paths
// are present. path8 decides first: when it is null the type counts as having no art, even if
// path16 is filled in.
void ApplyArt(ObjectType& t, const TypeRow& row, bool art8, bool snow)
{
    // A local copy, so that the snow replacement below lasts for this call only and the constant
    // row stays unchanged.
    ArtRow art = row.art;
    // Snow art replaces both paths and the 8-bit stride; the 16-bit stride, ticks, mirroring and
    // flags still come from the normal art. Because path16 is replaced even by null, snow art with
    // one path turns a type with two art files into one with shared art.
    if (snow && row.snowArt.path8) {
        art.path8 = row.snowArt.path8;
        art.path16 = row.snowArt.path16;
        art.stride8 = row.snowArt.stride8;
    }
    if (!art.path8) {
        // No art: only the stride is written.
        t.FrameStride = art8 ? art.stride8 : art.stride16;
    } else if (!art.path16) {
        // One file serves both art sets, so neither art8 nor stride16 is consulted here. The
        // arrow, for example, passes its single path and a stride of 1.
        SetSharedArt(t, art.path8, art.stride8);
    } else {
        // Both files exist, so art8 goes along for the choice between them. The catapult's strides
        // are 7 for the 8-bit file and 13 for the 16-bit one, and its ticks8 of 8 makes
        // keepFrameTicks false.
        SetArt(t, art8, art.path8, art.path16, art.stride8, art.stride16, art.mirror8,
               /*keepFrameTicks=*/art.ticks8 != 8);
    }
    // Runs for all three cases above, including a type without art. Both flags are passed every
    // time, so a bit missing from artFlags is handed over as false.
    SetArtFlags(t, (art.artFlags & kHasExtraSet) != 0, (art.artFlags & kNeedsFinalize) != 0);
}

}  // namespace

// Fills one type record from its row. The order matters: the general helpers come first, the row's
// single values follow and win over anything those helpers put in the same field, and finalising
// and the fix-up come last because they work on the filled record. Fields that neither the row nor
// the helpers write keep what the record held before.
void ApplyTypeRow(ObjectTypeTable& table, const TypeRow& row, bool art8, bool snow)
{
    ObjectType& t = table.Type(row.type);
    ApplyArt(t, row, art8, snow);
    // Projectile rows have a null name, which is passed on as an empty string.
    SetIdentity(t, row.name ? row.name : "", row.category, row.strength, row.speed, row.smarts,
                row.spirit, row.armor, row.movement, row.footprint, row.height);
    SetTypeFlags(t, row.flammability, row.construction, row.corpse, /*sex=*/0, row.colourSet, row.door,
                 row.turnsInstantly);
    for (const FieldValue& v : row.values) ApplyValue(t, v);
    for (const ItemRow& item : row.items) {
        // Created anew for each item, so that nothing carries over from the item before it.
        ItemKindRecord record;
        record.Ranged = item.ranged;
        record.AddStrength = item.addStrength;
        record.MinDamage = item.minDamage;
        record.MaxDamage = item.maxDamage;
        record.StructureRule = item.structureRule;
        record.CarryPose = item.carryPose;
        record.HitFraction = item.hitFraction;
        SetItemKind(t, item.kind, record, /*practiceTime=*/0, item.projectile);
        // The launch offset is left alone when both numbers are zero. The catapult (0, 0) makes no
        // call, while the rock idol (0, 24) does, because one non-zero number is enough.
        if (item.launchDistance != 0 || item.launchHeight != 0)
            SetLaunchOffset(t, item.kind, item.launchDistance, item.launchHeight);
    }
    for (const AnimRow& a : row.anims)
        SetAnimation(t, a.state, a.frames, a.facings, a.stepTime, /*itemMask=*/0, a.stepMode, 0, a.offset);
    // The slot is used directly as the array index, so a row must name a slot that exists in
    // SoundIds. Slots the row leaves out are not touched here.
    for (const SoundSlot& s : row.sounds) t.SoundIds[s.slot] = ToUnderlying(s.id);
    // A row can turn this off, as projectile 116 does. It comes after the art, values and
    // animations, so that FinalizeType sees them all.
    if (row.finalize) table.FinalizeType(row.type);
    // Runs after FinalizeType, so what a fix-up changes is the last word on the record.
    // CatapultFixUp also reads the Strike animation's Duration and therefore needs the animations
    // in place.
    if (row.fixUp) row.fixUp(table, t);
}

// Copies a whole hex-item row into its record. Both the normal and the snow sprite path are
// stored, which is why this function, unlike ApplyTypeRow, takes no snow argument.
void ApplyHexItemRow(ObjectTypeTable& table, const HexItemRow& row)
{
    HexItemRecord& h = table.HexItem(row.item);
    // A null text in the row is stored as an empty string, here and in the two lines below, so
    // CopyFixedText is not given a null pointer.
    CopyFixedText(h.SpritePath, row.path ? row.path : "");
    CopyFixedText(h.SnowSpritePath, row.snowPath ? row.snowPath : "");
    CopyFixedText(h.ItemName, row.name ? row.name : "");
    h.ItemClass = row.itemClass;
    h.Toughness = row.toughness;
    h.ItemRadius = row.radius;
    h.ItemStoreys = row.storeys;
    h.ItemSpread = row.spread;
    // Packs two row fields into one: the mask drops any flammability bits outside its own range,
    // so a value that is too large cannot set other flags, and the choppable bit is then added.
    h.ItemFlags = (row.flammability & kHexItemFlammabilityMask) | (row.choppable ? kHexItemChoppable : 0);
    h.UseFlagA = row.useA;
    h.UseFlagB = row.useB;
    h.UseFlagC = row.useC;
    h.UseAmount = row.useAmount;
    h.FullAmount = row.fullAmount;
    for (int i = 0; i < 6; ++i) h.ItemFigures[i] = row.figures[i];
    h.ItemVariant = row.variant;
    h.ItemFrames = row.frames;
    h.ItemMark = row.mark;
}

// Searches the six row groups in turn and returns the first match, so a type listed in two groups
// would use the earlier one. Null means that the type has no row; RunTypeSetup then only finalises
// it.
const TypeRow* FindTypeRow(uint8_t type)
{
    // The list holds spans, which refer to the rows without copying them. The address returned
    // below therefore stays usable after the list itself is gone.
    for (auto rows : {AnimalRows(), AnimalRemainsRows(), BuildingRows(), ReligiousAndEngineRows(),
                      EffectRows(), ProjectileRows()}) {
        for (const TypeRow& row : rows)
            if (row.type == type) return &row;
    }
    return nullptr;
}

// Hex items are numbered separately from types: 40 is the bamboo here, but the Neanderthal hut in
// FindTypeRow.
const HexItemRow* FindHexItemRow(uint8_t item)
{
    for (const HexItemRow& row : HexItemRows())
        if (row.item == item) return &row;
    return nullptr;
}

// One set-up: the rows of its types in order; a type without a row is only
// finalised (which leaves a default record unchanged).
void RunTypeSetup(ObjectTypeTable& table, std::initializer_list<uint8_t> types, bool art8, bool snow)
{
    for (uint8_t type : types) {
        if (const TypeRow* row = FindTypeRow(type)) ApplyTypeRow(table, *row, art8, snow);
        else table.FinalizeType(type);
    }
}

void RunHexItemSetup(ObjectTypeTable& table, std::initializer_list<uint8_t> items)
{
    for (uint8_t item : items) {
        const HexItemRow* row = FindHexItemRow(item);
        // Unlike a type, a hex item must have a row. Debug builds stop here; with NDEBUG the test
        // below skips the item and the rest still run.
        assert(row);
        if (row) ApplyHexItemRow(table, *row);
    }
}

}  // namespace typedefs

namespace {

// Tells RunSteps which numbering a step's records use, since the same number can be both a type
// and a hex item.
enum class Records : uint8_t { Types, HexItems };

// One set-up routine: the records it fills, in the order it fills them.
struct SetupStep {
    const char* name;
    Records kind;
    // An initializer_list only refers to its numbers. These stay alive because the steps are
    // namespace-scope constants initialised in place; a step built from a short-lived list would
    // be left pointing at numbers that are gone.
    std::initializer_list<uint8_t> records;
};

// The set-ups in the table's fixed order, from the raptor to hex item 76.
const SetupStep kDefinitionSteps[] = {
    {"SetupRaptor", Records::Types, {15}},
    {"SetupTRex", Records::Types, {17}},
    {"SetupPterodactyl", Records::Types, {16}},
    {"SetupShark", Records::Types, {20}},
    {"SetupTornado", Records::Types, {21}},
    {"SetupBeeSwarm", Records::Types, {18}},
    {"SetupCatapult", Records::Types, {32}},
    {"SetupJavelinThrower", Records::Types, {31}},
    {"SetupRockShrine", Records::Types, {80}},
    {"SetupRockIdol", Records::Types, {81}},
    {"SetupGolem", Records::Types, {82}},
    {"SetupSkyAltar", Records::Types, {67}},
    {"SetupSkyTemple", Records::Types, {71}},
    {"SetupSkyTotemPole", Records::Types, {63}},
    {"SetupEarthAltar", Records::Types, {65}},
    {"SetupEarthTemple", Records::Types, {69}},
    {"SetupEarthTotemPole", Records::Types, {61}},
    {"SetupDeathAltar", Records::Types, {66}},
    {"SetupDeathTemple", Records::Types, {70}},
    {"SetupDeathTotemPole", Records::Types, {62}},
    {"SetupBeeHive", Records::Types, {52}},
    {"SetupDinosaurNest", Records::Types, {42}},
    {"SetupCampfire", Records::Types, {50}},
    {"SetupWheatField", Records::Types, {53}},
    {"SetupYakCorral", Records::Types, {51}},
    {"SetupNeanderthalCarver", Records::Types, {43}},
    {"SetupCroMagnonCarver", Records::Types, {44}},
    {"SetupSaurianCarver", Records::Types, {45}},
    {"SetupNeanderthalHut", Records::Types, {40}},
    {"SetupCroMagnonHut", Records::Types, {41}},
    {"SetupNeanderthalArmory", Records::Types, {46}},
    {"SetupCroMagnonArmory", Records::Types, {47}},
    {"SetupSaurianArmory", Records::Types, {48}},
    {"SetupCisterns", Records::Types, {54, 55, 56, 57}},
    {"SetupWall", Records::Types, {34}},
    {"SetupTower", Records::Types, {33}},
    {"SetupRaft", Records::Types, {30}},
    {"SetupTrench", Records::Types, {101}},
    {"SetupRoad", Records::Types, {100}},
    {"SetupMarkerPost", Records::Types, {103}},
    {"SetupWoodField", Records::Types, {104}},
    {"SetupSignpost", Records::Types, {102}},
    {"Setup151", Records::Types, {151}},
    {"Setup152", Records::Types, {152}},
    {"SetupSawdust", Records::Types, {148}},
    {"SetupSmallSmoke", Records::Types, {149}},
    {"SetupLyingItem", Records::Types, {125}},
    {"SetupFire", Records::Types, {126}},
    {"SetupArrow", Records::Types, {112}},
    {"SetupBoomerang", Records::Types, {111}},
    {"SetupJavelin", Records::Types, {113}},
    {"SetupThrownAxe", Records::Types, {110}},
    {"SetupExplodingRock", Records::Types, {114}},
    {"SetupThrownBucket", Records::Types, {115}},
    {"Setup116", Records::Types, {116}},
    {"Setup122", Records::Types, {120, 121, 122}},
    {"SetupStoneChips140", Records::Types, {140}},
    {"SetupStoneChips141", Records::Types, {141}},
    {"SetupStoneChips142", Records::Types, {142}},
    {"SetupLargeEmbers", Records::Types, {143}},
    {"SetupLavaRock", Records::Types, {144}},
    {"SetupCrystal", Records::Types, {145}},
    {"SetupMediumSmoke", Records::Types, {146}},
    {"SetupCrystal147", Records::Types, {147}},
    {"SetupLightning", Records::Types, {154}},
    {"SetupFireball", Records::Types, {153}},
    {"SetupSmallSmoke166", Records::Types, {166}},
    {"SetupBallLightning", Records::Types, {155}},
    {"SetupCromagnonParts170", Records::Types, {170}},
    {"SetupCromagnonParts171", Records::Types, {171}},
    {"SetupCromagnonParts172", Records::Types, {172}},
    {"SetupNeanderthalParts173", Records::Types, {173}},
    {"SetupNeanderthalParts174", Records::Types, {174}},
    {"SetupNeanderthalParts175", Records::Types, {175}},
    {"SetupSaurianParts176", Records::Types, {176}},
    {"SetupSaurianParts177", Records::Types, {177}},
    {"SetupSaurianParts178", Records::Types, {178}},
    {"SetupSaurianParts179", Records::Types, {179}},
    {"SetupPuff", Records::Types, {157, 158, 156}},
    {"SetupDustPuff", Records::Types, {164}},
    {"SetupWaterDroplet", Records::Types, {165}},
    {"SetupSplash", Records::Types, {161}},
    {"SetupExplosion", Records::Types, {162}},
    {"SetupLavaGeyser167", Records::Types, {167}},
    {"SetupSparks", Records::Types, {159}},
    {"SetupGeyser", Records::Types, {160}},
    {"SetupLavaGeyser", Records::Types, {163}},
    {"SetupBucketItems", Records::HexItems, {13, 14, 15, 16}},
    {"SetupWoodItems", Records::HexItems, {17, 18, 19}},
    {"SetupStoneItems", Records::HexItems, {20, 21, 22, 23, 24}},
    {"SetupBoneItems", Records::HexItems, {25, 26}},
    {"SetupEggItems", Records::HexItems, {27, 28, 29, 30}},
    {"SetupSwampTree", Records::HexItems, {35}},
    {"SetupEmpty1", Records::HexItems, {}},
    {"SetupLilies", Records::HexItems, {37}},
    {"SetupEmpty2", Records::HexItems, {}},
    {"SetupLucombeana", Records::HexItems, {39}},
    {"SetupBamboo", Records::HexItems, {40}},
    {"SetupPalmTree", Records::HexItems, {41}},
    {"SetupElephantEar", Records::HexItems, {42}},
    {"SetupCenturyPlant", Records::HexItems, {43}},
    {"SetupBromeliad", Records::HexItems, {44}},
    {"SetupGiantLilyPads", Records::HexItems, {45}},
    {"SetupDouglasFir", Records::HexItems, {46}},
    {"SetupSpikyBush", Records::HexItems, {47}},
    {"SetupPepperPlant", Records::HexItems, {48}},
    {"SetupCattails", Records::HexItems, {49}},
    {"SetupFern", Records::HexItems, {50}},
    {"SetupSavannah", Records::HexItems, {51}},
    {"SetupStunted", Records::HexItems, {52}},
    {"SetupTallerSpikyBush", Records::HexItems, {53}},
    {"SetupGreenSpikyBush", Records::HexItems, {55}},
    {"SetupReddishSpikyBush", Records::HexItems, {54}},
    {"SetupOrangeSpikyBush", Records::HexItems, {56}},
    {"SetupSkeletonItem", Records::HexItems, {57}},
    {"SetupWallItem", Records::HexItems, {58}},
    {"SetupItem76", Records::HexItems, {76}},
};

// Kept apart from kDefinitionSteps because the human remains are set up between the two lists.
const SetupStep kAnimalRemainsSteps[] = {
    {"SetupRaptorSkeleton", Records::Types, {137}},
    {"SetupDecayingRaptor", Records::Types, {136}},
    {"SetupTRexSkeleton", Records::Types, {139}},
    {"SetupDecayingTRex", Records::Types, {138}},
};

// Takes a span so that both step lists, which differ in length, can use the same loop. art8 and
// snow reach only the type steps. A step with an empty list, such as SetupEmpty1, changes nothing.
void RunSteps(ObjectTypeTable& table, std::span<const SetupStep> steps, bool art8, bool snow)
{
    for (const SetupStep& step : steps) {
        if (step.kind == Records::Types) typedefs::RunTypeSetup(table, step.records, art8, snow);
        else typedefs::RunHexItemSetup(table, step.records);
    }
}

}  // namespace

// Call this after the table's defaults are set, since the rows leave unnamed fields as they find
// them.
void SetupDefinitionTypes(ObjectTypeTable& table, bool art8, bool snow)
{
    RunSteps(table, kDefinitionSteps, art8, snow);
}

void SetupAnimalRemains(ObjectTypeTable& table, bool art8, bool snow)
{
    RunSteps(table, kAnimalRemainsSteps, art8, snow);
}
