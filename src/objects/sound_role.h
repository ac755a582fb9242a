// The roles of a type's sounds: the indexes of ObjectType::SoundIds, each
// holding the sound id played for that role (-2 none). The set-ups also fill
// the alert, ouch and thump slots, which nothing reads; the unnamed slots
// stay unset.
#pragma once

enum SoundRole : int {
    kSoundAlert = 0,
    kSoundOuch = 1,
    kSoundDeath = 2,
    kSoundMating = 4,
    kSoundRefusal = 5,
    kSoundSecondOuch = 6,
    kSoundPain = 7,
    kSoundAcknowledge = 8,
    kSoundSelect = 9,
    kSoundThump = 10,
    kSoundStepDry = 11,
    kSoundStepSwampOrSea = 12,
    kSoundStepTar = 13,
    kSoundSecondThump = 14,
    kSoundStepIntoTar = 15,
    kSoundStepIntoSwampOrSea = 16,
    kSoundEnterSeaOrSwamp = 17,
    kSoundEnterTar = 18,
    kSoundFlyerFootstep = 19,
};

// Slots 0..19 of ObjectType::SoundIds.
constexpr int kSoundRoleCount = 20;
