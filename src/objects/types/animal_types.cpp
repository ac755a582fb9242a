// Wild animals (raptor, pterodactyl, T-rex, bee swarm, shark) and the remains
// of the raptor and the T-rex.
#include "objects/types/type_definition_rows.h"
#include "objects/object_type_table.h"
#include "objects/types/type_setup.h"
#include "world/sound_id.h"

namespace typedefs {
namespace {

using F = Field;

// The pterodactyl attacks with its flight animation.
void PterodactylFixUp(ObjectTypeTable&, ObjectType& t)
{
    // The pterodactyl's row lists no entry for state 8, though the other four animals each have
    // one, so this fills it from state 0, whose entry is {0, 14, 6, 8, 1}. The copy reads what the
    // row has already put into the type, so it has to run after the row's animations are filled
    // in. A later change to the flight entry carries over to the attack, and an entry for 8 added
    // to the row would be replaced here.
    CopyAnimation(t, 8, 0, /*keepOffset=*/true);
}

// Numbers tie these rows to other tables. EggItem 29 is the Raptor Egg hex item, whose use amount
// 15 is the raptor's type again; likewise 30 leads back to 17 and 28 to 16. The raptor's and
// T-rex's CorpseType and SkeletonType name rows of kRemainsRows, so renumbering a type means
// changing both ends. An art row with two paths gives each its own stride, 4 and 11 for the
// raptor, while the pterodactyl's single path repeats 10. An entry with kPrevious depends on the
// one listed before it, so the order of animations matters.
constexpr TypeRow kRows[] = {
    {15, "Raptor", 6, 5, 10, 1, 0, 1, 7, 1, 1, 1, false, true, 2, false, true,
     {"Art8//Object//cmpRaptor.sprt", "Art16//Object//Raptor.sprt", 4, 11, 8, kArt, true},
     {{F::CorpseType, 136}, {F::SkeletonType, 137}, {F::EggItem, 29}, {F::StepSpeed, 170},
      {F::FootstepFrame0, 1}, {F::FoodNeeded, 1}},
     {{0, false, true, 1, 6, 1, 0, 0, 112, 0, 0}},
     {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::RapOuch}, {kSoundDeath, SoundId::RapDeath},
      {kSoundRefusal, SoundId::RapNo}, {kSoundSecondOuch, SoundId::RapOuch}, {kSoundPain, SoundId::RapOuch},
      {kSoundAcknowledge, SoundId::RapYes}, {kSoundStepSwampOrSea, SoundId::SmallSplash},
      {kSoundStepTar, SoundId::SmallGlop}},
     {{0, 1, 6, 0, 0}, {2, 8, 6, 0, 0}, {8, 8, 6, 3, 3}, {15, 8, 6, 8, 3}, {28, 4, 1, 0, 0}}},
    {17, "TRex", 6, 30, 8, 1, 0, 5, 8, 2, 3, 1, false, true, 2, false, true,
     {"Art8//Object//cmpTrex.sprt", "Art16//Object//Trex.sprt", 7, 20, 8, kArt, true},
     {{F::CorpseType, 138}, {F::SkeletonType, 139}, {F::EggItem, 30}, {F::StepSpeed, 170},
      {F::FootstepFrame0, 3}, {F::FootstepFrame1, 7}, {F::FoodNeeded, 2}},
     {{0, false, true, 1, 10, 1, 1, 0, 112, 0, 0}},
     {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::RexOuch}, {kSoundDeath, SoundId::RexDeath},
      {kSoundRefusal, SoundId::RexNo}, {kSoundSecondOuch, SoundId::RexOuch}, {kSoundPain, SoundId::RexOuch},
      {kSoundAcknowledge, SoundId::RexYes}, {kSoundThump, SoundId::LargeThump}, {kSoundStepDry, SoundId::LargeThump},
      {kSoundStepSwampOrSea, SoundId::LargeSplash}, {kSoundStepTar, SoundId::LargeGlop},
      {kSoundSecondThump, SoundId::MediumThump}, {kSoundStepIntoTar, SoundId::MediumSplash},
      {kSoundStepIntoSwampOrSea, SoundId::MediumGlop}},
     {{0, 1, 6, 0, 0}, {2, 8, 6, 0, 0}, {8, 7, 6, 8, 3}, {9, 15, 6, 8, 3}, {10, 6, 6, 12, 5},
      {15, 8, 1, 8, 3}, {28, 4, 1, 0, 0}}},
    {16, "Pterodactyl", 6, 1, 5, 1, 0, 0, 16, 1, 1, 1, false, false, 2, false, false,
     {"Art//Object//Pterodactyl.sprt", nullptr, 10, 10, 4, kArt},
     {{F::EggItem, 28}, {F::StepSpeed, 0}, {F::FootstepFrame0, 4}, {F::FoodNeeded, 1}},
     {{0, false, true, 1, 2, 0, 0, 0, 112, 0, 0}},
     {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::PteOuch}, {kSoundDeath, SoundId::PteDeath},
      {kSoundRefusal, SoundId::PteNo}, {kSoundSecondOuch, SoundId::PteOuch}, {kSoundPain, SoundId::PteOuch},
      {kSoundAcknowledge, SoundId::PteYes}, {kSoundSelect, SoundId::PteYes}, {kSoundFlyerFootstep, SoundId::Flap}},
     {{0, 14, 6, 8, 1}, {2, 1, 6, 0, 1}, {4, 1, 6, 3, 3}, {5, 1, 6, 3, 3}, {15, 14, 6, 8, 3},
      {28, 4, 1, 0, 0}},
     {}, PterodactylFixUp},
    {20, "Shark", 5, 10, 6, 8, 0, 0, 14, 2, 1, 0, false, false, -1, false, false,
     {"Art8//Object//cmpshark.sprt", "Art16//Object//shark.sprt", 4, 10, 8, kArt, true},
     {{F::BounceFactor, 0}, {F::ContactFlag, 0}, {F::FlightMode, 2}, {F::StepSpeed, 400}},
     {{0, false, false, 10, 50, 1, 0, 5, 112, 0, 0}},
     {},
     {{0, 8, 6, 16, 1}, {2, kPrevious, 6, 0, 0}, {8, 8, 6, 8, 3}, {15, 8, 6, 4, 3}}},
    {18, "Bee Swarm", 5, 1, 1, 1, 0, 100, 15, 1, 1, 3, false, false, -1, false, true,
     {"Art8//Object//cmpBeeSwarm.sprt", "Art16//Object//BeeSwarm.sprt", 1, 1, 4, kArt, true},
     {{F::FlightStoreys, 0}},
     {{0, false, false, 1, 1, 0, 0, 0, 112, 0, 0}},
     {},
     {{0, 16, 1, 3, 1}, {2, kPrevious, 6, 0, 0}, {8, kPrevious, 6, 8, 3}}},
};

// Set up after the human remains, in this order.
constexpr TypeRow kRemainsRows[] = {
    {137, "Raptor Skeleton", 6, 2, 2, 2, 0, 0, 7, 1, 1, 1, false, true, -1, false, true,
     {"Art//Object//Raptor-Skel.sprt", nullptr, 3, 3, 4, kArt},
     {}, {}, {}, {{0, 1, 6, 0, 0}}},
    {136, "Decaying Raptor", 6, 2, 2, 2, 0, 0, 7, 1, 1, 1, false, true, 0, false, true,
     {"Art8//Object//cmpRaptor-Decay.sprt", "Art16//Object//Raptor-Decay.sprt", 1, 3, 8, kArt, true},
     {}, {}, {}, {{0, 4, 6, 0, 0}}},
    {139, "T-Rex Skeleton", 6, 2, 2, 2, 0, 0, 7, 2, 1, 1, false, true, -1, false, true,
     {"Art8//Object//cmpTRex-Skel.sprt", "Art16//Object//TRex-Skel.sprt", 4, 10, 8, kArt},
     {}, {}, {}, {{0, 1, 1, 0, 0}}},
    {138, "Decaying T-Rex", 6, 2, 2, 2, 0, 0, 7, 2, 1, 1, false, true, 0, false, true,
     {"Art8//Object//cmpTRex-Decay.sprt", "Art16//Object//TRex-Decay.sprt", 4, 10, 8, kArt},
     {}, {}, {}, {{0, 4, 1, 0, 0}}},
};

}  // namespace

// The span points into a constant table that lives as long as the program, so a caller may keep it
// and frees nothing. Its length follows the array, and a new row needs no count changed.
std::span<const TypeRow> AnimalRows() { return kRows; }
// The remains have a list of their own so that they can be set up at a different point from the
// living animals. Types 136 to 139 exist only here, yet the raptor and T-rex rows refer to them,
// so using AnimalRows without this list would leave those numbers without a definition.
std::span<const TypeRow> AnimalRemainsRows() { return kRemainsRows; }

}  // namespace typedefs
