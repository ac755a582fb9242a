/*
 * Writes the fields of an object type record, one group per helper, over whatever the record
 * already holds. The path builders return strings that SetArt or SetSharedArt then cuts to fit the
 * record's fixed sprite path field. The remaining setters store statistics, flags, item kinds,
 * launch offsets, animations and sounds, and bad indexes are caught only by assert. No state is
 * kept between calls, so a field that no helper writes keeps its earlier value. CopyAnimation is
 * meant for records that are already finalised, while the other setters run before that step.
 */
#include "objects/types/type_setup.h"

#include <cassert>
#include <cstring>

#include "objects/item_kind.h"

std::string ObjectArtPath(bool art8, std::string_view stem)
{
    std::string path = art8 ? "Art8//Object//cmp" : "Art16//Object//";
    path += stem;
    path += ".sprt";
    return path;
}

std::string BuildingArtPath(bool art8, bool snow, std::string_view stem)
{
    std::string path;
    if (art8) path = snow ? "Art8//BuildingSnow//cmpSnow" : "Art8//Building//cmp";
    else path = snow ? "Art16//BuildingSnow//" : "Art16//Building//";
    path += stem;
    path += ".sprt";
    return path;
}

std::string SharedArtPath(std::string_view folder, std::string_view stem)
{
    std::string path = "Art//";
    path += folder;
    path += "//";
    path += stem;
    path += ".sprt";
    return path;
}

void CopyFixedText(char* field, size_t size, std::string_view text)
{
    if (size == 0) return;
    // Keeps one byte for the terminator: a field of 4 bytes takes 3 characters, so "Bison" would
    // be stored as "Bis".
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    // Zeroing the whole field first supplies the terminator and clears the tail of any longer text
    // stored before.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), n);
}

void SetArt(ObjectType& t, bool art8, std::string_view path8, std::string_view path16,
            uint8_t stride8, uint8_t stride16, bool mirror8, bool keepFrameTicks)
{
    if (art8) {
        CopyFixedText(t.SpritePath, path8);
        t.FrameStride = stride8;
        if (!keepFrameTicks) t.FrameTicks = 8;
        t.ArtFlags.MirrorFacings = mirror8;
    } else {
        CopyFixedText(t.SpritePath, path16);
        t.FrameStride = stride16;
        // Cleared whatever mirror8 says, so the caller's choice counts for the 8-bit set alone.
        t.ArtFlags.MirrorFacings = false;
    }
}

void SetSharedArt(ObjectType& t, std::string_view path, uint8_t stride)
{
    CopyFixedText(t.SpritePath, path);
    t.FrameStride = stride;
}

void SetArtFlags(ObjectType& t, bool hasExtraSet, bool needsFinalize)
{
    // Just these two bits change, so the call may come before or after SetArt, which writes
    // MirrorFacings.
    t.ArtFlags.HasExtraSet = hasExtraSet;
    t.ArtFlags.NeedsFinalize = needsFinalize;
}

void SetTypeName(ObjectType& t, std::string_view name) { CopyFixedText(t.TypeName, name); }

void SetIdentity(ObjectType& t, std::string_view name, uint8_t category, uint8_t strength,
                 uint8_t speed, uint8_t smarts, uint8_t spirit, uint8_t armor,
                 uint8_t movementClass, uint8_t footprintRadius, uint8_t heightStoreys)
{
    SetTypeName(t, name);
    t.Category = category;
    t.BaseStrength = strength;
    t.BaseSpeed = speed;
    t.BaseSmarts = smarts;
    t.BaseSpirit = spirit;
    t.BaseArmor = armor;
    t.MovementClass = movementClass;
    t.FootprintRadius = footprintRadius;
    t.HeightStoreys = heightStoreys;
}

void SetTypeFlags(ObjectType& t, uint8_t flammability, bool isConstruction, bool leavesCorpse,
                  uint8_t sex, int8_t colourSet, bool hasDoor, bool turnsInstantly)
{
    assert(flammability <= 3 && sex <= 3 && colourSet >= -8 && colourSet <= 7);
    t.TypeFlags.Flammability = flammability;
    t.TypeFlags.IsConstruction = isConstruction;
    t.TypeFlags.LeavesCorpse = leavesCorpse;
    t.TypeFlags.Sex = sex;
    t.TypeFlags.ColourSet = colourSet;
    t.TypeFlags.HasDoor = hasDoor;
    t.TypeFlags.TurnsInstantly = turnsInstantly;
}

void SetEntrance(ObjectType& t, int8_t dir, int8_t levelStep, int32_t distance)
{
    t.EntranceDirection = HexDirection::Of(dir, levelStep, 1);
    t.EntranceDistance = distance;
}

void SetItemKind(ObjectType& t, int kind, const ItemKindRecord& record, uint8_t practiceTime,
                 uint8_t projectileType)
{
    assert(kind >= 0 && kind < kItemKindCount);
    t.ItemKinds[kind] = record;
    t.PracticeTime[kind] = practiceTime;
    t.ProjectileTypes[kind] = projectileType;
}

void SetLaunchOffset(ObjectType& t, int kind, int32_t distance, int32_t height)
{
    assert(kind >= 0 && kind < kItemKindCount);
    // X and Y both receive the bare distance in every facing: a distance of 8 leaves 8 in all
    // twelve entries until FinalizeType works out the direction.
    for (int f = 0; f < kFacingCount; ++f) {
        t.LaunchOffsetX[kind][f] = distance;
        t.LaunchOffsetY[kind][f] = distance;
        t.LaunchOffsetZ[kind][f] = height;
    }
}

uint32_t ItemMask(std::initializer_list<int> kinds)
{
    // Kinds 13, 17, 20 and 25 give 8192 + 131072 + 1048576 + 33554432 = 34742272. A repeated kind
    // changes nothing, and an empty list gives 0.
    uint32_t mask = 0;
    for (int k : kinds) {
        assert(k >= 0 && k <= kLastItemKind);
        mask |= uint32_t(1) << k;
    }
    return mask;
}

void SetAnimation(ObjectType& t, int state, uint8_t frames, uint8_t facings, uint16_t stepTime,
                  uint32_t itemMask, uint8_t stepMode, uint8_t extraMode, int16_t offset)
{
    assert(state >= 0 && state < kAnimationCount);
    AnimationRecord& a = t.Animations[state];
    a.Frames = frames;
    a.Facings = facings;
    a.StepTime = stepTime;
    a.ItemMask = itemMask;
    a.StepMode = stepMode;
    a.ExtraMode = extraMode;
    a.Offset = offset;
}

void CopyAnimation(ObjectType& t, int to, int from, bool keepOffset)
{
    assert(to >= 0 && to < kAnimationCount && from >= 0 && from < kAnimationCount);
    // Read before the next line overwrites the whole target record, otherwise keepOffset would
    // restore the source's offset.
    int16_t offset = t.Animations[to].Offset;
    t.Animations[to] = t.Animations[from];
    if (keepOffset) t.Animations[to].Offset = offset;
}

void SetSounds(ObjectType& t, std::initializer_list<std::pair<SoundRole, SoundId>> slots)
{
    // Pairs are applied in list order, so if a role appears twice the later sound stays.
    for (const auto& [slot, id] : slots) {
        assert(slot >= 0 && slot < kSoundRoleCount);
        t.SoundIds[slot] = ToUnderlying(id);
    }
}
