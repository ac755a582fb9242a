/*
 * Builds and serves the records that describe object types, hex items and rituals. Reset stores
 * defaults and then runs the set-ups, which fill records for the current art set and climate;
 * FinalizeType derives image indices, durations, launch offsets and heights from what a set-up
 * stored. The query methods read the finished records and answer numbers outside the tables with a
 * neutral value. One table at a time can be published through two shared pointers, which
 * SetObjectTypeTable sets and the destructor clears.
 */
#include "objects/object_category.h"
#include "objects/object_type_table.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/types/object_definitions.h"
#include "world/sound_id.h"

#include <cassert>
#include <cstring>

// Both pointers describe the same table and must change together; neither owns it.
ObjectTypeTable* object_type_table_detail::current = nullptr;
const ObjectType* object_type_table_detail::currentTypes = nullptr;

namespace {

// Facings, step time and step mode of the default animation record of each
// object state.
struct AnimationDefault {
    uint8_t facings;
    uint16_t stepTime;
    uint8_t stepMode;
};
// Indexed by object state: row 6 gives six facings, 4 display units per step and step mode 1. A
// state added without a row would get zeros, and with no facings its record would take up no
// images.
constexpr AnimationDefault kAnimationDefaults[kAnimationCount] = {
    {6, 0, 0},  {6, 0, 0},  {6, 0, 0},  {6, 0, 0},  // 0..3
    {6, 3, 3},  {6, 3, 3},                          // 4, 5
    {6, 4, 1},  {6, 8, 1},                          // 6, 7
    {6, 8, 3},  {6, 8, 3},                          // 8, 9
    {6, 12, 5}, {0, 0, 0},  {6, 8, 3},  {6, 0, 0},  // 10..13
    {1, 8, 1},  {6, 4, 3},  {6, 4, 3},  {6, 8, 3},  // 14..17
    {1, 4, 3},  {6, 8, 3},  {1, 0, 3},  {1, 0, 0},  // 18..21
    {1, 4, 0},  {1, 4, 4},  {0, 0, 0},  {0, 0, 0},  // 22..25
    {1, 0, 0},  {1, 0, 0},  {1, 0, 0},              // 26..28
};

// Names of the carried item kinds below the hex items.
const char* FixedItemKindName(int kind)
{
    // Kind 0, kind 2 and unknown kinds all end in the default. So do 13..30, but GetItemKindName
    // replaces their name with that of the hex item.
    switch (kind) {
    case 1: return "Pickaxe";
    case 3: return "Torch";
    case 4: return "Boomerang";
    case 5: return "Bow";
    case 6: return "Spear & Shield";
    case 7: return "Thrown Axe";
    case 8: return "Club";
    case 9: return "Axe & Shield";
    case 10: return "Javelin";
    case 11: return "Sword & Shield";
    case 12: return "Fetish";
    default: return "No Item";
    }
}

// Number of set bits of an item mask (bits 0..30), at least 1.
uint8_t SetCountOf(uint32_t mask)
{
    // Mask 0 still counts as one set, because a record without item-specific art has its ordinary
    // images; a mask with bits 1 and 3 gives 2.
    int n = 0;
    for (int k = 0; k <= 30; ++k)
        if (mask & (uint32_t(1) << k)) ++n;
    return uint8_t(n == 0 ? 1 : n);
}

// a / b rounded up, for non-negative values.
uint32_t DivRoundUp(uint32_t a, uint32_t b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace

// The member initialisers alone are not the full defaults: per-kind, per-state and sound values
// are laid over a fresh record here, so an ObjectType that was merely constructed differs from an
// unfilled type.
void ObjectType::SetDefaults()
{
    *this = ObjectType{};
    for (int k = 0; k < kItemKindCount; ++k) {
        ItemKindRecord& r = ItemKinds[k];
        r.StructureRule = 1;
        // 112 is the number of ObjectTypeId::Arrow. The bucket and magic stone entries further
        // down replace it, so they must stay after this loop.
        ProjectileTypes[k] = 112;
    }
    using enum ItemKind;
    ItemKinds[IdIndex(Pickaxe)].AddStrength = true;
    ItemKinds[IdIndex(Pickaxe)].MinDamage = 1;
    ItemKinds[IdIndex(Pickaxe)].MaxDamage = 4;
    ItemKinds[IdIndex(Pickaxe)].CarryPose = 1;
    ItemKinds[2].CarryPose = 1;
    ItemKinds[IdIndex(Torch)].MinDamage = 1;
    ItemKinds[IdIndex(Torch)].MaxDamage = 6;
    ItemKinds[IdIndex(Torch)].ArmourRule = 2;
    ItemKinds[IdIndex(Torch)].CarryPose = 1;
    ItemKinds[IdIndex(Fetish)].Ranged = true;
    ItemKinds[IdIndex(Fetish)].CarryPose = 1;
    ItemKinds[IdIndex(Fetish)].HitFraction = 5;
    for (ItemKind k : {WaterBucket, MedicineBucket, PoisonBucket, TarBucket, MagicStone}) ItemKinds[IdIndex(k)].Ranged = true;
    ItemKinds[IdIndex(PoisonBucket)].Flag18 = true;
    // Relies on the bucket kinds having consecutive numbers from WaterBucket to TarBucket; 115 is
    // ThrownBucket.
    for (int k = IdIndex(WaterBucket); k <= IdIndex(TarBucket); ++k) ProjectileTypes[k] = 115;
    ProjectileTypes[IdIndex(MagicStone)] = 114;

    for (int s = 0; s < kAnimationCount; ++s) {
        AnimationRecord& a = Animations[s];
        a = AnimationRecord{};
        // Frames stays 0, so a state has no animation until a set-up gives it frames.
        a.Facings = kAnimationDefaults[s].facings;
        a.StepTime = kAnimationDefaults[s].stepTime;
        a.StepMode = kAnimationDefaults[s].stepMode;
    }
    // Replaces the 0 of the initialiser, so that an unfilled role reads as not set rather than as
    // sound number 0.
    for (int32_t& id : SoundIds) id = ToUnderlying(SoundId::NotSet);
}

// Reset calls the services at once, so the callbacks must already work when the table is
// constructed. The table is not published here; that takes a call to SetObjectTypeTable.
ObjectTypeTable::ObjectTypeTable(ObjectTypeServices services) : services_(std::move(services))
{
    Reset();
}

ObjectTypeTable::~ObjectTypeTable()
{
    SetDefaults();
    // Only the published table clears the pointers, so destroying another table leaves the current
    // one in use.
    if (object_type_table_detail::current == this) {
        object_type_table_detail::current = nullptr;
        object_type_table_detail::currentTypes = nullptr;
    }
}

void ObjectTypeTable::SetDefaults()
{
    for (ObjectType& t : Types) t.SetDefaults();
    for (HexItemRecord& h : HexItems) h = HexItemRecord{};
    for (RitualRecord& r : Rituals) r = RitualRecord{};
}

void ObjectTypeTable::Reset(int /*ignored*/)
{
    // Both flags are read once, so every record matches the art set and the
    // climate current at this Reset.
    bool art8 = !(services_.UseArt16 && services_.UseArt16());
    // A missing service counts as no: without callbacks the set-ups run with art8 true and snow
    // false.
    bool snow = services_.IsSnowMap && services_.IsSnowMap();
    // Must come before the set-ups, so that no value from an earlier load survives in a record.
    SetDefaults();
    RunSetups(art8, snow);
}

void ObjectTypeTable::RunSetups(bool art8, bool snow)
{
    // Tribe members.
    SetupNeanderthalMale(art8, snow);
    SetupNeanderthalFemale(art8, snow);
    SetupNeanderthalShaman(art8, snow);
    SetupCromagnonMale(art8, snow);
    SetupCromagnonFemale(art8, snow);
    SetupCromagnonShaman(art8, snow);
    SetupSaurian(art8, snow);
    SetupSaurianShaman(art8, snow);
    // Animals, engines, religious structures, buildings, effects,
    // projectiles and hex items.
    SetupDefinitionTypes(*this, art8, snow);
    // Remains.
    SetupSkeleton(art8, snow);
    SetupDecaying(art8, snow);
    SetupSaurianSkeleton(art8, snow);
    SetupDecayingSaurian(art8, snow);
    // Animal remains.
    SetupAnimalRemains(*this, art8, snow);
    SetupRituals(art8);
}

// Call it once, after the frames, facings, masks and distances of the record are stored. A second
// run would take records already copied from a predecessor for ones with their own images and
// shift the indices that follow.
void ObjectTypeTable::FinalizeType(int type)
{
    if (!IsValidType(type)) return;
    ObjectType& t = Types[type];
    if (!t.ArtFlags.NeedsFinalize) return;

    // First images, set counts and durations. S is the running image index.
    uint32_t s = 0;
    const uint32_t imagesPerStep = uint32_t(t.FrameStride) + (t.ArtFlags.HasExtraSet ? 1 : 0);
    for (int i = 0; i < kAnimationCount; ++i) {
        AnimationRecord& a = t.Animations[i];
        if (a.Frames == kFramesAsPrevious) {
            if (i == 0) {
                // Record 0 has no predecessor to copy, so the marker becomes "no animation" and
                // the computation goes on.
                a.Frames = 0;
            } else {
                // The nearest record below that has frames, else record 0;
                // a copy shares its images and does not advance S.
                int d = i - 1;
                while (d > 0 && t.Animations[d].Frames == 0) --d;
                // Copies the whole record, timing and mode included. Going upwards through the
                // states ensures that the source is already resolved.
                a = t.Animations[d];
                continue;
            }
        }
        a.FirstImage = s & 0xFFFFF;
        a.SetCount = SetCountOf(a.ItemMask);
        // Display units become game ticks, 16 to a tick, rounded up: 3 frames of 8 units are 24
        // units and last 2 ticks.
        a.Duration = uint16_t(DivRoundUp(uint32_t(a.Frames) * a.StepTime, 16));
        uint32_t sets = a.SetCount + (a.ExtraMode == 1 ? 1 : 0);
        uint32_t steps = a.Frames + (a.ExtraMode == 2 ? 1 : 0);
        // With stride 1, an extra set, one item set, 4 frames and 6 facings this adds 2 x 1 x 4 x
        // 6 = 48 images. Records with no facings add nothing.
        s += imagesPerStep * sets * steps * a.Facings;
    }

    // Launch offsets per facing from the stored distance, and hit times.
    for (int i = 0; i < kItemKindCount; ++i) {
        // A set-up leaves the launch distance in the slot of facing 0. It is read before the loop
        // below overwrites that slot.
        int32_t b = t.LaunchOffsetX[i][0];
        if (b != 0) {
            // The factor is the cosine of 30 degrees, as neighbouring facings lie 60 degrees
            // apart. Distance 100 gives c = 86 and h = 50, so facing 0 is (0, -100), facing 1 (86,
            // -50) and facing 2 (86, 50).
            int32_t c = int32_t(double(b) * 0.866025403);
            int32_t h = b / 2;
            const int32_t xs[kFacingCount] = {0, c, c, 0, -c, -c};
            const int32_t ys[kFacingCount] = {-b, -h, h, b, h, -h};
            for (int f = 0; f < kFacingCount; ++f) {
                t.LaunchOffsetX[i][f] = xs[f];
                t.LaunchOffsetY[i][f] = ys[f];
            }
        }
        uint32_t f = t.ItemKinds[i].HitFraction;
        // Needs the Strike duration from the first loop. Fraction 5 of a 24-tick strike is 120 /
        // 16 = 7.5, rounded up to tick 8.
        if (f != 0) t.ItemKinds[i].HitTime = uint8_t(DivRoundUp(f * t.Animations[IdIndex(ObjectState::Strike)].Duration, 16));
    }

    if (t.BodyHeight == -1) {
        // Each storey counts 24 units, and constructions get half: a one-storey construction ends
        // at 12. A height given by the set-up is kept.
        t.BodyHeight = int32_t(t.HeightStoreys) * 144 / 6;
        if (t.TypeFlags.IsConstruction && t.BodyHeight != 0) {
            t.BodyHeight /= 2;
            if (t.BodyHeight == 0) t.BodyHeight = 1;
        }
    }
}

int32_t ObjectTypeTable::GetExtraSetFrame(int type, int animation) const
{
    if (!IsValidType(type) || animation < 0 || animation >= kAnimationCount) return -1;
    const ObjectType& t = Types[type];
    const AnimationRecord& a = t.Animations[animation];
    if (a.Frames == 0 || !t.ArtFlags.HasExtraSet) return -1;
    // The extra images follow the ordinary ones of the animation: with first image 0, 4 frames, 6
    // facings and stride 1 they begin at 24.
    return int32_t(a.FirstImage + uint32_t(a.Frames) * a.Facings * t.FrameStride);
}

// Steps through the image ranges of facings 4 and 5, which can be drawn as mirrored 2 and 1.
// Passing the start of the last range as "after" gives the next higher one, until {-1, -1} ends
// the walk. Records that share images give the same start and are reported once.
std::pair<int32_t, int32_t> ObjectTypeTable::GetFacingSetRange(int type, int32_t after) const
{
    if (!IsValidType(type)) return {-1, -1};
    const ObjectType& t = Types[type];
    if (t.SpritePath[0] == '\0' || !t.ArtFlags.MirrorFacings) return {-1, -1};
    int32_t best = 100000000;
    int bestRecord = -1;
    for (int i = 0; i < kAnimationCount; ++i) {
        const AnimationRecord& a = t.Animations[i];
        if (a.Facings != 6) continue;
        // Images lie facing by facing, so four facings are skipped: first image 0, 4 frames and
        // stride 1 give the range 16 up to but not including 24.
        int32_t g = int32_t(a.FirstImage) + int32_t(a.Frames) * t.FrameStride * 4;
        if (g > after && g < best) {
            best = g;
            bestRecord = i;
        }
    }
    if (bestRecord < 0) return {-1, -1};
    return {best, best + int32_t(t.Animations[bestRecord].Frames) * t.FrameStride * 2};
}

int32_t ObjectTypeTable::ShowTypeSetting() const
{
    // A missing callback and a negative setting give the same result, so callers need not tell
    // them apart.
    if (!services_.ShowTypeSetting) return kNoController;
    const int32_t v = services_.ShowTypeSetting();
    return v < 0 ? kNoController : v;
}

int32_t ObjectTypeTable::GetActionSound(int type) const
{
    if (!IsValidType(type)) return ToUnderlying(SoundId::NotSet);
    // The sound returned is the one stored in the refusal role, and only while the setting is
    // above 0.
    if (ShowTypeSetting() > 0) return Types[type].SoundIds[kSoundRefusal];
    return ToUnderlying(SoundId::NotSet);
}

int32_t ObjectTypeTable::GetAcknowledgeSound(int type) const
{
    if (!IsValidType(type)) return ToUnderlying(SoundId::NotSet);
    if (ShowTypeSetting() > 0) return Types[type].SoundIds[kSoundAcknowledge];
    return ToUnderlying(SoundId::NotSet);
}

int32_t ObjectTypeTable::GetSelectSound(int type) const
{
    if (!IsValidType(type)) return ToUnderlying(SoundId::NotSet);
    const ObjectType& t = Types[type];
    // At setting 0 every valid type answers with its select sound; the rules below apply to other
    // settings only.
    if (ShowTypeSetting() == 0) return t.SoundIds[kSoundSelect];
    if (type == ObjectTypeId::BeeSwarm || type == ObjectTypeId::Raft || type == ObjectTypeId::Signpost) return t.SoundIds[kSoundSelect];
    // Must precede the structure test, which could otherwise give the idol a sound.
    if (type == ObjectTypeId::RockIdol) return ToUnderlying(SoundId::NotSet);
    if (IsStructureCategory(t.Category) && t.MovementClass <= 6) return t.SoundIds[kSoundSelect];
    return ToUnderlying(SoundId::NotSet);
}

void ObjectTypeTable::GetItemKindName(int itemKind, char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0) return;
    const char* name = FixedItemKindName(itemKind);
    size_t limit = size - 1;
    size_t n;
    // For these kinds the carried item number is also the hex item number, so it indexes HexItems
    // directly.
    if (itemKind >= 13 && itemKind <= 30) {
        name = HexItems[itemKind].ItemName;
        // The length is bounded by the field, since a name that fills all 30 characters has no
        // terminator.
        n = strnlen(name, sizeof(HexItems[itemKind].ItemName));
    } else {
        n = std::strlen(name);
    }
    // Longer names are cut to leave room for the terminator: "Torch" in a 4-byte buffer becomes
    // "Tor".
    if (n > limit) n = limit;
    // Padded with zeros like a bounded copy, but always terminated.
    std::memset(buffer, 0, size);
    std::memcpy(buffer, name, n);
}

std::string ObjectTypeTable::ItemKindName(int itemKind) const
{
    char buffer[32];
    GetItemKindName(itemKind, buffer, sizeof buffer);
    return buffer;
}

// The climate is asked on each call, not remembered from Reset. The pointer leads into the table's
// own record, so it must not outlive the table, and a later Reset rewrites the text behind it.
const char* ObjectTypeTable::GetItemSpritePath(int hexItem) const
{
    if (hexItem < 0 || hexItem >= kHexItemCount) return "";
    const HexItemRecord& h = HexItems[hexItem];
    bool snow = services_.IsSnowMap && services_.IsSnowMap();
    if (snow && h.SnowSpritePath[0] != '\0') return h.SnowSpritePath;
    return h.SpritePath;
}

uint8_t ObjectTypeTable::GetFlammability(int type) const
{
    return IsValidType(type) ? Types[type].TypeFlags.Flammability : 0;
}

bool ObjectTypeTable::IsConstructionType(int type) const
{
    return IsValidType(type) && Types[type].TypeFlags.IsConstruction;
}

std::string ObjectTypeTable::GetTypeName(int type) const
{
    if (!IsValidType(type)) return {};
    const char* name = Types[type].TypeName;
    return std::string(name, strnlen(name, sizeof Types[type].TypeName));
}

uint8_t ObjectTypeTable::GetMovementClass(int type) const
{
    // An invalid type gives 0, not the 7 of an unfilled record.
    return IsValidType(type) ? Types[type].MovementClass : 0;
}

uint8_t ObjectTypeTable::GetItemFlammability(int hexItem) const
{
    return uint8_t(HexItem(hexItem).ItemFlags & kHexItemFlammabilityMask);
}

uint8_t ObjectTypeTable::GetItemDefaultAmount(int hexItem) const
{
    return HexItem(hexItem).FullAmount;
}

bool ObjectTypeTable::ResetAndReadDefinitions()
{
    // Reset has to come first, as it would wipe any records the reading had stored. A false result
    // does not undo it.
    Reset();
    return ReadDefinitions();
}

const ObjectType& ObjectTypeTable::UnfilledType()
{
    // Built on the first call and shared afterwards; SetDefaults is needed because construction
    // alone lacks the per-kind and per-state values.
    static const ObjectType kUnfilled = [] {
        ObjectType t;
        t.SetDefaults();
        return t;
    }();
    return kUnfilled;
}

HexItemRecord& ObjectTypeTable::HexItem(int item)
{
    // Writers must pass a valid index: the assert vanishes in builds with NDEBUG. The const
    // overload instead answers a bad index with a shared empty record.
    assert(item >= 0 && item < kHexItemCount);
    return HexItems[item];
}

const HexItemRecord& ObjectTypeTable::HexItem(int item) const
{
    static const HexItemRecord kEmpty{};
    return item >= 0 && item < kHexItemCount ? HexItems[item] : kEmpty;
}

RitualRecord& ObjectTypeTable::Ritual(int ritual)
{
    assert(ritual >= 0 && ritual < kRitualCount);
    return Rituals[ritual];
}

const RitualRecord& ObjectTypeTable::Ritual(int ritual) const
{
    static const RitualRecord kEmpty{};
    return ritual >= 0 && ritual < kRitualCount ? Rituals[ritual] : kEmpty;
}

// The caller keeps ownership. Null withdraws the current table without destroying it.
void SetObjectTypeTable(ObjectTypeTable* table)
{
    object_type_table_detail::current = table;
    object_type_table_detail::currentTypes = table ? table->Types : nullptr;
}

bool IsSiteOrStructureType(int32_t type, const void*)
{
    // Tested before the table is consulted, so a signpost counts even while no table is published.
    // Other types then give false.
    if (type == ObjectTypeId::Signpost) return true;
    const ObjectTypeTable* table = object_type_table_detail::current;
    return table && ObjectTypeTable::IsValidType(type) && IsStructureCategory(table->Type(type).Category);
}
