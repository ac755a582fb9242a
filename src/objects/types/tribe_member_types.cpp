// The people of the three tribes (types 0-5, 10, 11) and what is left of them
// when they die (types 130-133).
#include "objects/object_type_table.h"
#include "objects/types/type_setup.h"
#include "world/sound_id.h"

namespace {

// Bare hands: every tribe member's item kind 0.
constexpr ItemKindRecord kBareHands{.AddStrength = true, .MinDamage = 1, .MaxDamage = 2, .StructureRule = 1};
// The shamans' fetish.
constexpr ItemKindRecord kFetish{.Ranged = true, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5};
// What every tribe member carries as material: wood, stone, bone, bucket.
const uint32_t kCarriedMaterials = ItemMask({13, 17, 20, 25});

// Values every tribe member shares: art, identity, flags, bare hands and
// the bodily constants.
void SetTribeMember(ObjectType& t, bool art8, const char* stem, uint8_t stride8, uint8_t stride16,
                    const char* name, uint8_t category, uint8_t strength, uint8_t speed,
                    uint8_t smarts, uint8_t spirit, uint8_t armor, uint8_t flammability,
                    uint8_t sex, int8_t colourSet, int8_t footstepFrame)
{
    // Both paths are built, but SetArt copies just the one that art8 selects: "NeanderthalMale"
    // becomes "Art8//Object//cmpNeanderthalMale.sprt" with stride 18, or
    // "Art16//Object//NeanderthalMale.sprt" with stride 36. The final true mirrors facings in the
    // 8-bit set alone, because the other branch clears the flag.
    SetArt(t, art8, ObjectArtPath(true, stem), ObjectArtPath(false, stem), stride8, stride16, true);
    SetArtFlags(t, true, true);
    SetIdentity(t, name, category, strength, speed, smarts, spirit, armor, 7, 1, 1);
    // Tribe members leave a corpse and turn instantly. Flammability and sex must lie within 0 to 3
    // and the colour set within -8 to 7, or SetTypeFlags asserts.
    SetTypeFlags(t, flammability, false, true, sex, colourSet, false, true);
    t.Ageing = 3;
    t.BounceFactor = 0;
    t.StepSpeed = 308;
    t.FootstepFrames[0] = footstepFrame;
    t.FoodNeeded = 1;
    // Kind 0 is filled before the caller adds its own kinds. SetItemKind replaces a whole record,
    // so a later call for kind 0 would drop the bare hands.
    SetItemKind(t, 0, kBareHands, 0, 112);
}

// The animations of a worker: standing, walking, working, attacking and
// dying, with the image sets of what it holds in its hands (`hands`), what
// it carries (`carried`) and what it attacks with (`attack`).
void SetWorkerAnimations(ObjectType& t, uint32_t hands, uint32_t carried, uint32_t attack,
                         uint8_t dyingFrames)
{
    // States 0 and 1, and likewise 2 and 3, have the same timing and differ only in the mask: one
    // for what is in the hands, one for a carried load.
    SetAnimation(t, 0, 1, 6, 0, hands, 0);
    SetAnimation(t, 1, 1, 6, 0, carried, 0);
    SetAnimation(t, 2, 8, 6, 0, hands, 0);
    SetAnimation(t, 3, 8, 6, 0, carried, 0);
    // The mask for kind 0 alone is 1, not 0: bit 0 stands for bare hands, while a mask of 0 would
    // name no kind at all.
    SetAnimation(t, 6, 8, 6, 4, ItemMask({0}), 1);
    SetAnimation(t, 8, 8, 6, 8, attack, 3);
    SetAnimation(t, 12, 5, 6, 8, carried, 3);
    SetAnimation(t, 13, 1, 6, 0, hands, 0);
    SetAnimation(t, 14, 0, 1, 8, hands, 1);
    SetAnimation(t, 15, 8, 6, 8, ItemMask({0}), 3);
    // The dying length is the only frame count that differs between workers: 5 for the
    // Cro-Magnons, 8 for the others.
    SetAnimation(t, 17, dyingFrames, 6, 8, ItemMask({0}), 3);
}

// The shaman's fetish, launched from 8 ahead at height 24.
void SetShamanItems(ObjectType& t)
{
    // Kind 12 must match the bit used in SetShamanAnimations, which ties the shaman's images to
    // this record.
    SetItemKind(t, 12, kFetish, 0, 112);
    // This has to come before FinalizeType, which turns the plain distance of 8 into an offset for
    // each facing.
    SetLaunchOffset(t, 12, 8, 24);
}

// Shaman animations: standing, walking, casting and attacking with the fetish.
void SetShamanAnimations(ObjectType& t)
{
    // Bit 12 alone gives 4096. Kind 0 is left out even though SetTribeMember gives shamans bare
    // hands.
    const uint32_t fetish = ItemMask({12});
    SetAnimation(t, 0, 1, 6, 0, fetish, 0);
    SetAnimation(t, 2, 8, 6, 0, fetish, 0);
    // Casting and attacking differ only in step mode. The shaman set-ups copy this record into
    // state 13 once it is finalised, so a change here changes the idle pose too.
    SetAnimation(t, 7, 8, 6, 8, fetish, 1);
    SetAnimation(t, 8, 8, 6, 8, fetish, 3);
}

// Remains: name, flags, one shared path and the lying animation.
void SetRemains(ObjectType& t, const char* name, uint8_t category, int8_t colourSet,
                const char* stem, uint8_t stride, uint8_t frames)
{
    // One path serves both art sets, which is why the callers ignore art8. SetSharedArt leaves
    // FrameTicks and MirrorFacings as they were.
    SetSharedArt(t, SharedArtPath("Object", stem), stride);
    SetArtFlags(t, true, true);
    // Strength, speed, movement class and size keep the record's defaults, because SetIdentity is
    // not called for remains.
    SetTypeName(t, name);
    t.Category = category;
    SetTypeFlags(t, 1, false, true, 0, colourSet, false, true);
    SetAnimation(t, 0, frames, 6, 0, 0, 0);
}

}  // namespace

// Fills record 0 in the order the people's set-ups share: common values, own item kinds,
// animations, sounds, then FinalizeType with the same number as the Types index. The snow flag is
// unused, since the art path does not depend on it.
void ObjectTypeTable::SetupNeanderthalMale(bool art8, bool /*snow*/)
{
    ObjectType& t = Types[0];
    // After category 1 come strength 5, speed 5, smarts 4, spirit 6, armour 0, flammability 1, sex
    // 1, colour set 0 and footstep frame 2. Among the living, category is 1 for Neanderthals, 2
    // for Cro-Magnons and 3 for Saurians.
    SetTribeMember(t, art8, "NeanderthalMale", 18, 36, "Neanderthal Male", 1, 5, 5, 4, 6, 0, 1, 1, 0, 2);
    // Kinds 8 and 9 share a damage range of 2 to 12 and differ in carry pose and hit fraction. A
    // field not named in the braces takes its default, not an earlier value.
    SetItemKind(t, 8, {.AddStrength = true, .MinDamage = 2, .MaxDamage = 12, .StructureRule = 1, .CarryPose = 1}, 5, 112);
    SetItemKind(t, 9, {.AddStrength = true, .MinDamage = 2, .MaxDamage = 12, .StructureRule = 1, .HitFraction = 4}, 5, 112);
    SetWorkerAnimations(t, ItemMask({0, 3, 8, 9}), kCarriedMaterials, ItemMask({0, 2, 3, 8, 9, 13}), 8);
    SetSounds(t, {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::NmOuch}, {kSoundDeath, SoundId::NmDeath},
                  {kSoundMating, SoundId::NmfLove}, {kSoundRefusal, SoundId::NmNo},
                  {kSoundSecondOuch, SoundId::NmOuch}, {kSoundPain, SoundId::NmOuch},
                  {kSoundAcknowledge, SoundId::NmYes}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
                  {kSoundStepTar, SoundId::MediumGlop}});
    FinalizeType(0);
}

void ObjectTypeTable::SetupNeanderthalFemale(bool art8, bool /*snow*/)
{
    ObjectType& t = Types[1];
    SetTribeMember(t, art8, "NeanderthalFemale", 18, 36, "Neanderthal Female", 1, 5, 5, 4, 6, 0, 1, 2, 0, 2);
    // Each ranged kind in these set-ups is paired with a SetLaunchOffset call, so keep the two
    // kind numbers equal.
    SetItemKind(t, 7, {.Ranged = true, .AddStrength = true, .MinDamage = 1, .MaxDamage = 8, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 5, 110);
    SetLaunchOffset(t, 7, 8, 24);
    SetWorkerAnimations(t, ItemMask({0, 3, 7}), kCarriedMaterials, ItemMask({0, 2, 3, 7, 13}), 8);
    SetAnimation(t, 7, 0, 6, 8, ItemMask({12}), 1);
    SetSounds(t, {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::NfOuch}, {kSoundDeath, SoundId::NfDeath},
                  {kSoundMating, SoundId::NmfLove}, {kSoundRefusal, SoundId::NfNo},
                  {kSoundSecondOuch, SoundId::NfOuch}, {kSoundPain, SoundId::NfOuch},
                  {kSoundAcknowledge, SoundId::NfYes}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
                  {kSoundStepTar, SoundId::MediumGlop}});
    FinalizeType(1);
}

// Shamans skip SetWorkerAnimations, so the states with a carried load (1, 3 and 12) and the dying
// state 17 keep their defaults. Their flammability is 0, where the workers have 1.
void ObjectTypeTable::SetupNeanderthalShaman(bool art8, bool /*snow*/)
{
    ObjectType& t = Types[2];
    SetTribeMember(t, art8, "NeanderthalShaman", 5, 10, "Neanderthal Shaman", 1, 5, 5, 4, 6, 0, 0, 2, 0, 2);
    SetShamanItems(t);
    SetShamanAnimations(t);
    SetAnimation(t, 14, 0, 1, 8, ItemMask({12}), 1);
    SetSounds(t, {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::NfOuch}, {kSoundDeath, SoundId::NfDeath},
                  {kSoundMating, SoundId::NmfLove}, {kSoundRefusal, SoundId::NfNo},
                  {kSoundSecondOuch, SoundId::NfOuch}, {kSoundPain, SoundId::NfOuch},
                  {kSoundAcknowledge, SoundId::NfYes}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
                  {kSoundStepTar, SoundId::MediumGlop}});
    FinalizeType(2);
    // The idle pose shows the casting animation, whose images are known only now.
    CopyAnimation(t, 13, 7);
}

void ObjectTypeTable::SetupCromagnonMale(bool art8, bool /*snow*/)
{
    ObjectType& t = Types[3];
    SetTribeMember(t, art8, "CromagnonMale", 6, 12, "Cromagnon Male", 2, 4, 6, 6, 4, 0, 1, 1, 0, 3);
    SetItemKind(t, 1, {.AddStrength = true, .MinDamage = 1, .MaxDamage = 4, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 0, 112);
    // No damage fields are named, so kind 2 has the default damage range. Kind 3 below has a range
    // of 1 to 6 but does not set AddStrength.
    SetItemKind(t, 2, {.StructureRule = 1, .HitFraction = 6}, 0, 112);
    SetItemKind(t, 3, {.MinDamage = 1, .MaxDamage = 6, .ArmourRule = 2, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 0, 112);
    SetItemKind(t, 5, {.Ranged = true, .AddStrength = true, .MinDamage = 1, .MaxDamage = 8, .Flag18 = true, .ArmourRule = 1, .StructureRule = 1, .CarryPose = 2, .HitFraction = 5}, 5, 112);
    SetLaunchOffset(t, 5, 8, 24);
    SetItemKind(t, 6, {.AddStrength = true, .MinDamage = 2, .MaxDamage = 12, .StructureRule = 1, .CarryPose = 1}, 5, 112);
    SetWorkerAnimations(t, ItemMask({0, 3, 5, 6}), kCarriedMaterials, ItemMask({0, 2, 3, 5, 6, 13}), 5);
    SetSounds(t, {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::CmOuch}, {kSoundDeath, SoundId::CmDeath},
                  {kSoundMating, SoundId::CmfLove}, {kSoundRefusal, SoundId::CmNo},
                  {kSoundSecondOuch, SoundId::CmOuch}, {kSoundPain, SoundId::CmOuch},
                  {kSoundAcknowledge, SoundId::CmYes}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
                  {kSoundStepTar, SoundId::MediumGlop}});
    FinalizeType(3);
}

void ObjectTypeTable::SetupCromagnonFemale(bool art8, bool /*snow*/)
{
    ObjectType& t = Types[4];
    SetTribeMember(t, art8, "CromagnonFemale", 6, 11, "Cromagnon Female", 2, 4, 6, 6, 4, 0, 1, 2, 0, 3);
    // The last argument is the projectile type: 111 here, 110 for Neanderthal kind 7 and 113 for
    // Saurian kind 10. The remaining kinds, melee ones included, are given 112.
    SetItemKind(t, 4, {.Ranged = true, .AddStrength = true, .MinDamage = 1, .MaxDamage = 6, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 5, 111);
    SetLaunchOffset(t, 4, 8, 24);
    SetWorkerAnimations(t, ItemMask({0, 3, 4}), kCarriedMaterials, ItemMask({0, 2, 3, 4, 13}), 5);
    SetAnimation(t, 7, 0, 6, 8, ItemMask({12}), 1);
    SetSounds(t, {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::CfOuch}, {kSoundDeath, SoundId::CfDeath},
                  {kSoundMating, SoundId::CmfLove}, {kSoundRefusal, SoundId::CfNo},
                  {kSoundSecondOuch, SoundId::CfOuch}, {kSoundPain, SoundId::CfOuch},
                  {kSoundAcknowledge, SoundId::CfYes}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
                  {kSoundStepTar, SoundId::MediumGlop}});
    FinalizeType(4);
}

void ObjectTypeTable::SetupCromagnonShaman(bool art8, bool /*snow*/)
{
    ObjectType& t = Types[5];
    SetTribeMember(t, art8, "CromagnonShaman", 5, 10, "Cromagnon Shaman", 2, 4, 6, 6, 4, 0, 0, 2, 0, 3);
    SetShamanItems(t);
    SetShamanAnimations(t);
    SetSounds(t, {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::CfOuch}, {kSoundDeath, SoundId::CfDeath},
                  {kSoundMating, SoundId::CmfLove}, {kSoundRefusal, SoundId::CfNo},
                  {kSoundSecondOuch, SoundId::CfOuch}, {kSoundPain, SoundId::CfOuch},
                  {kSoundAcknowledge, SoundId::CfYes}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
                  {kSoundStepTar, SoundId::MediumGlop}});
    FinalizeType(5);
    // Replaces record 13 whole, its offset included, because keepOffset is left false. Copied
    // before FinalizeType, it would lack the first image and duration.
    CopyAnimation(t, 13, 7);
}

void ObjectTypeTable::SetupSaurian(bool art8, bool /*snow*/)
{
    ObjectType& t = Types[10];
    SetTribeMember(t, art8, "Saurian", 7, 14, "Saurian", 3, 6, 4, 5, 5, 1, 1, 0, 2, 3);
    // These numbers must match the records filled by SetupDecayingSaurian and
    // SetupSaurianSkeleton. The other tribes do not write the two fields and keep the defaults.
    t.CorpseType = 132;
    t.SkeletonType = 133;
    // The same 27 is added to the carried mask below, next to the four shared materials, so change
    // both together.
    t.EggItem = 27;
    SetItemKind(t, 1, {.AddStrength = true, .MinDamage = 1, .MaxDamage = 4, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 0, 112);
    SetItemKind(t, 2, {.StructureRule = 1, .CarryPose = 1, .HitFraction = 6}, 0, 112);
    SetItemKind(t, 3, {.MinDamage = 1, .MaxDamage = 6, .ArmourRule = 2, .StructureRule = 1, .CarryPose = 1, .HitFraction = 6}, 0, 112);
    SetItemKind(t, 10, {.Ranged = true, .AddStrength = true, .MinDamage = 1, .MaxDamage = 8, .Flag18 = true, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 5, 113);
    SetLaunchOffset(t, 10, 8, 24);
    SetItemKind(t, 11, {.AddStrength = true, .MinDamage = 2, .MaxDamage = 12, .StructureRule = 1, .CarryPose = 1, .HitFraction = 5}, 5, 112);
    SetWorkerAnimations(t, ItemMask({0, 3, 10, 11}), ItemMask({13, 17, 20, 25, 27}), ItemMask({0, 2, 3, 10, 11, 13}), 8);
    SetAnimation(t, 7, 0, 6, 8, ItemMask({12}), 1);
    SetAnimation(t, 28, 4, 1, 0, 0, 0);
    SetSounds(t, {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::SfOuch}, {kSoundDeath, SoundId::SfDeath},
                  {kSoundMating, SoundId::SfLove}, {kSoundRefusal, SoundId::SfNo},
                  {kSoundSecondOuch, SoundId::SfOuch}, {kSoundPain, SoundId::SfOuch},
                  {kSoundAcknowledge, SoundId::SfYes}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
                  {kSoundStepTar, SoundId::MediumGlop}});
    FinalizeType(10);
}

void ObjectTypeTable::SetupSaurianShaman(bool art8, bool /*snow*/)
{
    ObjectType& t = Types[11];
    SetTribeMember(t, art8, "SaurianShaman", 5, 10, "Saurian Shaman", 3, 6, 4, 5, 5, 1, 0, 0, 2, 3);
    t.CorpseType = 132;
    t.SkeletonType = 133;
    SetShamanItems(t);
    SetShamanAnimations(t);
    // No mating sound is given, unlike in the other people's set-ups, so that role keeps its
    // default.
    SetSounds(t, {{kSoundAlert, SoundId::CfAlert}, {kSoundOuch, SoundId::SfOuch}, {kSoundDeath, SoundId::SfDeath},
                  {kSoundRefusal, SoundId::SfNo}, {kSoundSecondOuch, SoundId::SfOuch}, {kSoundPain, SoundId::SfOuch},
                  {kSoundAcknowledge, SoundId::SfYes}, {kSoundStepSwampOrSea, SoundId::MediumSplash},
                  {kSoundStepTar, SoundId::MediumGlop}});
    FinalizeType(11);
    CopyAnimation(t, 13, 7);
}

void ObjectTypeTable::SetupSkeleton(bool /*art8*/, bool /*snow*/)
{
    // Skeletons use colour set -1, while decaying bodies use 0 or 2, the colour sets of the living
    // types.
    SetRemains(Types[131], "Skeleton", 0, -1, "Skeleton", 2, 3);
    FinalizeType(131);
}

void ObjectTypeTable::SetupDecaying(bool /*art8*/, bool /*snow*/)
{
    SetRemains(Types[130], "Decaying", 0, 0, "Decaying", 3, 2);
    FinalizeType(130);
}

void ObjectTypeTable::SetupSaurianSkeleton(bool /*art8*/, bool /*snow*/)
{
    SetRemains(Types[133], "Saurian Skeleton", 3, -1, "Saur-Skel", 3, 3);
    FinalizeType(133);
}

void ObjectTypeTable::SetupDecayingSaurian(bool /*art8*/, bool /*snow*/)
{
    SetRemains(Types[132], "Decaying Saurian", 3, 2, "Saur-Decay", 3, 2);
    FinalizeType(132);
}
