// Structures of the three religions (totem poles, altars, temples), the rock
// shrine and rock idol, the golem, the javelin thrower, the catapult and the raft.
#include "objects/object_state.h"
#include "objects/types/type_definition_rows.h"
#include "objects/object_type_table.h"
#include "objects/types/type_setup.h"
#include "world/sound_id.h"

namespace typedefs {
namespace {

using F = Field;

// Engines and the raft show their idle picture while under construction.
void IdleWhileBuilt(ObjectTypeTable&, ObjectType& t)
{
    // Copies animation 0 (idle) into 21 (under construction). The javelin thrower and raft rows
    // list no animation 21, so this is where theirs comes from. As a fix-up it runs after the
    // row's animations are set, so it copies the row's own idle animation: for the raft, the one
    // with 4 frames and 1 facing.
    CopyAnimation(t, 21, 0, /*keepOffset=*/true);
}

// Where the catapult's load sits over its five arming frames: a distance d
// and a height h per frame, turned into an offset per facing the way launch
// distances are.
void SetCatapultHeldOffsets(ObjectTypeTable& table)
{
    // The distance grows while the height falls, so the load moves outward and down from frame to
    // frame. Both tables need one entry for each of the five frames, the same number as in the
    // catapult's attack animation (8).
    static constexpr int32_t kDistance[5] = {16384, 33792, 47104, 56320, 61440};
    static constexpr int32_t kHeight[5] = {140288, 122880, 101376, 75776, 46080};
    for (int f = 0; f < 5; ++f) {
        // The table numbers are halved before use: frame 0 gives d = 8192 and h = 70144.
        const int32_t d = kDistance[f] / 2;
        const int32_t h = kHeight[f] / 2;
        // 0.866025403 is the sine of 60 degrees, the sideways share of a distance along a slanting
        // facing. The cast drops the fraction, so for frame 0 c is 7094.
        const int32_t c = int32_t(double(d) * 0.866025403);
        // The six facings lie 60 degrees apart, starting at negative y. For frame 0, facing 0 is
        // (0, -8192), facing 1 is (7094, -4096) and facing 3, the opposite of facing 0, is (0,
        // 8192). All five values of d are even, so d / 2 loses nothing.
        const int32_t x[kFacingCount] = {0, c, c, 0, -c, -c};
        const int32_t y[kFacingCount] = {-d, -d / 2, d / 2, d, d / 2, -d / 2};
        // Only x and y turn with the facing; the height is the same for all six.
        for (int facing = 0; facing < kFacingCount; ++facing) {
            table.HeldObjectOffsets[facing][f][0] = x[facing];
            table.HeldObjectOffsets[facing][f][1] = y[facing];
            table.HeldObjectOffsets[facing][f][2] = h;
        }
    }
}

// The catapult's arming (19) shows the attack images at a quarter of the pace;
// under construction it shows its idle picture.
void CatapultFixUp(ObjectTypeTable& table, ObjectType& t)
{
    // These offsets belong to the table and not to the catapult's own record, which is why this
    // fix-up uses its table argument while the others here ignore theirs.
    SetCatapultHeldOffsets(table);
    // The copy has to come before the two lines below, which then slow down the copied animation;
    // done afterwards, it could put the attack's pace back.
    CopyAnimation(t, 19, 8, /*keepOffset=*/true);
    // Four times the step time of 4 that the row gives the attack animation.
    t.Animations[IdIndex(ObjectState::CatapultArming)].StepTime = 16;
    // Stretched by the same factor as the step time, so that the two stay in proportion. The
    // result must fit 16 bits: a Strike duration above 16383 would wrap round.
    t.Animations[IdIndex(ObjectState::CatapultArming)].Duration = uint16_t(t.Animations[IdIndex(ObjectState::Strike)].Duration * 4);
    // Does the work of IdleWhileBuilt itself, because a row has room for only one fix-up.
    CopyAnimation(t, 21, 0, /*keepOffset=*/true);
}

// The Sky altar's working animation loops at its own pace.
void SkyAltarFixUp(ObjectTypeTable&, ObjectType& t)
{
    // The fix-up runs after the row's animations, so this mode and the step time below replace
    // whatever the row led to for InUse.
    t.Animations[IdIndex(ObjectState::InUse)].StepMode = 1;
    t.Animations[IdIndex(ObjectState::InUse)].StepTime = 12;
}

// Shared by the three totem poles, so a change here alters all of them. The numbers are state,
// frames, facings, step time and step mode: state 21 has 4 frames in 1 facing.
constexpr AnimList kTotemAnims = {{21, 4, 1, 0, 0}, {22, 1, 1, 4, 0}, {27, 1, 1, 0, 0}};

// The rows that use this list refer to the same numbers and hold no copy of them. It lives at
// namespace scope so that the numbers last as long as the rows.
constexpr std::initializer_list<FieldValue> kTotemValues = {{F::Capacity, 6}, {F::SiteIconFrame, 15}, {F::StoneNeeded, 6}};
constexpr std::initializer_list<FieldValue> kAltarValues = {{F::SiteIconFrame, 14}, {F::StoneNeeded, 12}};
// Used by the Earth and Death temples. The Sky temple repeats these values in its own row because
// it adds two loop fields and a shared list cannot be extended, so a change meant for all three
// temples has to be made there too.
constexpr std::initializer_list<FieldValue> kTempleValues = {
    {F::Capacity, 5},        {F::BoneNeeded, 1},  {F::EntranceDirection, 3},
    {F::EntranceDistance, 4}, {F::WoodNeeded, 1}, {F::StoneNeeded, 1}};
// Used by the rock shrine as well as by the altars and totem poles.
constexpr std::initializer_list<SoundSlot> kShrineSounds = {{kSoundSelect, SoundId::AltarTotemSelect}};
constexpr std::initializer_list<SoundSlot> kTempleSounds = {{kSoundSelect, SoundId::TempleSelect}};
constexpr std::initializer_list<SoundSlot> kEngineSounds = {
    {kSoundAcknowledge, SoundId::HeavyWeaponYes}, {kSoundSelect, SoundId::HeavyWeaponSelect},
    {kSoundStepDry, SoundId::SqueakyWheel}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
    {kSoundStepTar, SoundId::MediumGlop}};

// The fields are positional, so an empty {} has to stay wherever a later field follows. The
// catapult reads: type 32, category 9, strength 30, speed 3, smarts 1, spirit 0, armor 6, movement
// 9, footprint 2, height 2, flammability 1. Its item entry is kind 0, ranged, with damage from 50
// to 100 and projectile type 112. The {} before CatapultFixUp is the snow art.
constexpr TypeRow kRows[] = {
    {32, "Catapult", 9, 30, 3, 1, 0, 6, 9, 2, 2, 1, true, false, -1, false, true,
     {"Art8//Object//cmpCatapult.sprt", "Art16//Object//Catapult.sprt", 7, 13, 8, kArt},
     {{F::Capacity, 1}, {F::SiteIconFrame, 18}, {F::StepSpeed, 400}, {F::FootstepFrame0, 4},
      {F::WoodNeeded, 20}, {F::StoneNeeded, 10}},
     {{0, true, false, 50, 100, 1, 0, 0, 112, 0, 0}},
     kEngineSounds,
     {{0, 3, 1, 0, 0}, {2, 7, 6, 0, 0}, {8, 5, 6, 4, 3}, {27, 2, 1, 0, 0}},
     {}, CatapultFixUp},
    {31, "Javelin Thrower", 9, 15, 3, 1, 0, 4, 9, 2, 2, 1, true, false, -1, false, true,
     {"Art8//Object//cmpJavelinThrower.sprt", "Art16//Object//JavelinThrower.sprt", 5, 9, 8, kArt, true},
     {{F::SiteIconFrame, 19}, {F::StepSpeed, 400}, {F::FootstepFrame0, 4}, {F::WoodNeeded, 10},
      {F::StoneNeeded, 5}},
     {{0, true, false, 7, 12, 1, 0, 0, 112, 0, 0}},
     kEngineSounds,
     {{0, 4, 1, 0, 0}, {2, 5, 6, 0, 0}, {8, 5, 6, 8, 3}, {27, 2, 1, 0, 0}},
     {}, IdleWhileBuilt},
    {80, "Rock Shrine", 18, 10, 0, 2, 0, 6, 0, 1, 1, 1, true, false, -1, false, true,
     {"Art//Building//RockShrine.sprt", nullptr, 6, 6, 4, kArt},
     {{F::SiteIconFrame, 22}, {F::StoneNeeded, 10}},
     {}, kShrineSounds,
     {{21, 4, 1, 0, 0}, {22, 1, 1, 4, 0}, {26, 1, 1, 0, 0}, {27, 1, 1, 0, 0}}},
    // The idol hurls lava rock (type 144) from 24 height units above its centre.
    {81, "Rock Idol", 17, 20, 5, 5, 0, 8, 3, 2, 2, 1, true, false, -1, false, true,
     {"Art//Building//FireIdol.sprt", nullptr, 16, 16, 4, kArt},
     {{F::SiteIconFrame, 23}, {F::StoneNeeded, 20}},
     {{0, true, false, 20, 50, 1, 0, 0, 144, 0, 24}},
     {{kSoundAcknowledge, SoundId::IdolYes}, {kSoundSelect, SoundId::IdolSelect}},
     {{8, 4, 6, 8, 3}, {21, 4, 1, 0, 0}, {22, 1, 6, 4, 0}, {25, 1, 1, 0, 0, -1}, {27, 1, 1, 0, 0}}},
    {82, "Golem", 9, 25, 3, 1, 0, 8, 8, 2, 2, 1, false, true, -1, false, true,
     {"Art8//Object//cmpGolem.sprt", "Art16//Object//Golem.sprt", 7, 14, 8, kArt, true},
     {{F::Ageing, 3}, {F::SiteIconFrame, 28}, {F::StepSpeed, 320}, {F::FootstepFrame0, 1},
      {F::FootstepFrame1, 5}, {F::StoneNeeded, 30}},
     {{0, false, true, 1, 10, 1, 0, 6, 112, 0, 0}},
     {{kSoundAcknowledge, SoundId::GolemYes}, {kSoundSelect, SoundId::GolemSelect},
      {kSoundThump, SoundId::MediumThump}, {kSoundStepDry, SoundId::MediumThump},
      {kSoundStepSwampOrSea, SoundId::MediumSplash}, {kSoundStepTar, SoundId::MediumGlop},
      {kSoundSecondThump, SoundId::SmallThump}, {kSoundEnterSeaOrSwamp, SoundId::SmallSplash},
      {kSoundEnterTar, SoundId::SmallGlop}},
     {{0, 1, 6, 0, 0}, {2, 8, 6, 0, 0}, {8, 10, 6, 9, 3}, {21, 4, 1, 0, 0}}},
    {67, "Sky Altar", 20, 20, 0, 2, 0, 5, 2, 1, 2, 0, true, false, -1, false, true,
     {"Art//Building//StormAltar.sprt", nullptr, 8, 8, 4, kArt},
     kAltarValues, {}, kShrineSounds,
     {{21, 4, 1, 0, 0}, {22, 3, 1, 4, 0}, {23, kPrevious, 1, 4, 4}, {27, 1, 1, 0, 0}},
     {}, SkyAltarFixUp},
    // Only the Sky temple has an idle loop.
    {71, "Sky Temple", 19, 50, 0, 1, 0, 5, 5, 4, 3, 0, true, false, -1, false, true,
     {"Art8//Building//cmpStormTemple.sprt", "Art16//Building//StormTemple.sprt", 6, 16, 8, kArt},
     {{F::Capacity, 5}, {F::LoopStartFrame, 32}, {F::LoopLength, 8}, {F::BoneNeeded, 1},
      {F::EntranceDirection, 3}, {F::EntranceDistance, 4}, {F::WoodNeeded, 1}, {F::StoneNeeded, 1}},
     {}, kTempleSounds,
     {{22, 1, 1, 4, 0}, {23, kPrevious, 1, 4, 4}, {24, 1, 1, 0, 0, 1}, {25, 1, 1, 0, 0, 15}}},
    {63, "Sky Totem Pole", 21, 20, 0, 2, 0, 2, 2, 1, 2, 0, true, false, -1, false, true,
     {"Art8//Building//cmpStormTotem.sprt", "Art16//Building//StormTotem.sprt", 6, 18, 8, kArt},
     kTotemValues, {}, kShrineSounds, kTotemAnims},
    {65, "Earth Altar", 20, 20, 0, 2, 0, 5, 2, 1, 2, 0, true, false, -1, false, true,
     {"Art//Building//EarthAltar.sprt", nullptr, 9, 9, 4, kArt},
     kAltarValues, {}, kShrineSounds,
     {{22, 1, 1, 4, 0}, {23, 4, 1, 4, 4}, {27, 1, 1, 0, 0}}},
    {69, "Earth Temple", 19, 50, 0, 1, 0, 5, 5, 4, 3, 0, true, false, -1, false, true,
     {"Art//Building//EarthTemple.sprt", nullptr, 18, 18, 4, kArt},
     kTempleValues, {}, kTempleSounds, {{22, 1, 1, 4, 0}}},
    {61, "Earth Totem Pole", 21, 20, 0, 2, 0, 2, 2, 1, 2, 0, true, false, -1, false, true,
     {"Art//Building//EarthTotem.sprt", nullptr, 13, 13, 4, kArt},
     kTotemValues, {}, kShrineSounds, kTotemAnims},
    {66, "Death Altar", 20, 20, 0, 2, 0, 5, 2, 1, 2, 0, true, false, -1, false, true,
     {"Art//Building//DeathAltar.sprt", nullptr, 7, 7, 4, kArt},
     kAltarValues, {}, kShrineSounds,
     {{22, 1, 1, 4, 0}, {23, kPrevious, 1, 4, 4}, {24, 4, 1, 0, 0, 1}, {27, 1, 1, 0, 0}}},
    {70, "Death Temple", 19, 50, 0, 1, 0, 5, 5, 4, 3, 0, true, false, -1, false, true,
     {"Art//Building//DeathTemple.sprt", nullptr, 16, 16, 4, kArt},
     kTempleValues, {}, kTempleSounds,
     {{22, 1, 1, 4, 0}, {24, 1, 1, 0, 0, 15}, {25, 1, 1, 0, 0, -1}}},
    {62, "Death Totem Pole", 21, 20, 0, 2, 0, 2, 2, 1, 2, 0, true, false, -1, false, true,
     {"Art//Building//DeathTotem.sprt", nullptr, 18, 18, 4, kArt},
     kTotemValues, {}, kShrineSounds, kTotemAnims},
    {30, "Raft", 8, 8, 3, 0, 0, 2, 13, 2, 0, 1, true, false, -1, false, true,
     {"Art//Object//LargeRaft.sprt", nullptr, 4, 4, 4, kArt},
     {{F::Capacity, 7}, {F::SiteIconFrame, 17}, {F::StepSpeed, 0}, {F::WoodNeeded, 8}},
     {}, {{kSoundDeath, SoundId::RaftSink}, {kSoundAcknowledge, SoundId::RaftYes}, {kSoundSelect, SoundId::RaftSelect}},
     {{0, 4, 1, 0, 0}, {2, 4, 6, 32, 2}},
     {}, IdleWhileBuilt},
};

}  // namespace

// The order of the rows does not set the order of the set-ups: FindTypeRow looks them up by type
// number, and kDefinitionSteps decides when each one is applied.
std::span<const TypeRow> ReligiousAndEngineRows() { return kRows; }

}  // namespace typedefs
