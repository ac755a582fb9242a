// Shared pieces of the per-type set-up routines: art paths, names, statistics,
// flags, item-kind records, animation records and sounds. A set-up writes its
// values over the defaults of its record, in this order: art, name, constants
// (statistics, flags, items, costs, animations, sounds), FinalizeType, then
// any change that needs the finalised record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "objects/object_type.h"
#include "world/sound_id.h"

// ---- Art paths. Every path is a folder, a stem and ".sprt" with doubled
// forward slashes; the stem is the art's own name, not the type name.

// Creatures, engines, posts and remains with per-set art:
// "Art8//Object//cmp<stem>.sprt" or "Art16//Object//<stem>.sprt".
std::string ObjectArtPath(bool art8, std::string_view stem);
// Buildings with per-set art, on a snow map from the snow folder:
// "Art8//Building//cmp<stem>.sprt", "Art16//Building//<stem>.sprt",
// "Art8//BuildingSnow//cmpSnow<stem>.sprt", "Art16//BuildingSnow//<stem>.sprt".
std::string BuildingArtPath(bool art8, bool snow, std::string_view stem);
// Art shared by both sets: "Art//<folder>//<stem>.sprt", folder "Object",
// "Building", "BuildingSnow", "Effects" or "HexItems".
std::string SharedArtPath(std::string_view folder, std::string_view stem);

// Copies text into a fixed char field, cut to size-1 characters, rest zeros.
void CopyFixedText(char* field, size_t size, std::string_view text);
template <size_t N>
void CopyFixedText(char (&field)[N], std::string_view text) { CopyFixedText(field, N, text); }

// Art block of a type whose art differs between the sets. With art8:
// path8, stride8, FrameTicks 8 (unless keepFrameTicks: the bee swarm) and
// MirrorFacings = mirror8. Without: path16, stride16, FrameTicks untouched,
// MirrorFacings cleared.
void SetArt(ObjectType& t, bool art8, std::string_view path8, std::string_view path16,
            uint8_t stride8, uint8_t stride16, bool mirror8, bool keepFrameTicks = false);
// Art block of a type whose art is the same in both sets: one path, one stride.
void SetSharedArt(ObjectType& t, std::string_view path, uint8_t stride);
// The two ArtFlags bits a set-up writes besides MirrorFacings.
void SetArtFlags(ObjectType& t, bool hasExtraSet, bool needsFinalize);

// ---- Identity, statistics and size, in the columns of the set-up tables.
void SetTypeName(ObjectType& t, std::string_view name);
void SetIdentity(ObjectType& t, std::string_view name, uint8_t category, uint8_t strength,
                 uint8_t speed, uint8_t smarts, uint8_t spirit, uint8_t armor,
                 uint8_t movementClass, uint8_t footprintRadius, uint8_t heightStoreys);

// Type flags, in the columns of the set-up tables.
void SetTypeFlags(ObjectType& t, uint8_t flammability, bool isConstruction, bool leavesCorpse,
                  uint8_t sex, int8_t colourSet, bool hasDoor, bool turnsInstantly);

// Entrance of a structure: direction 0..5 with a level step, and the distance.
void SetEntrance(ObjectType& t, int8_t dir, int8_t levelStep, int32_t distance);

// ---- Item kinds. `record` replaces the kind's whole record (set flags and
// fields named, everything else clear).
void SetItemKind(ObjectType& t, int kind, const ItemKindRecord& record, uint8_t practiceTime,
                 uint8_t projectileType);
// Writes the launch distance into all six facings of LaunchOffsetX and
// LaunchOffsetY and the height into all six of LaunchOffsetZ; FinalizeType
// turns the distance into the six facing offsets.
void SetLaunchOffset(ObjectType& t, int kind, int32_t distance, int32_t height);

// ---- Animation records.
// Bit mask of the given item kinds (0..30).
uint32_t ItemMask(std::initializer_list<int> kinds);
// Writes animation record `state`: frames (kFramesAsPrevious for "previous"),
// facings, step time, item mask, step mode, extra mode, offset. First image,
// duration and set count are left for FinalizeType.
void SetAnimation(ObjectType& t, int state, uint8_t frames, uint8_t facings, uint16_t stepTime,
                  uint32_t itemMask, uint8_t stepMode, uint8_t extraMode = 0, int16_t offset = 0);
// Copies finalised record `from` into `to`; with keepOffset the target keeps
// its own offset.
void CopyAnimation(ObjectType& t, int to, int from, bool keepOffset = false);

// ---- Sounds: (slot, sound id) pairs written over the -2 defaults.
void SetSounds(ObjectType& t, std::initializer_list<std::pair<SoundRole, SoundId>> slots);
