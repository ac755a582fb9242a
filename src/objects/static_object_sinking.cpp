// Sinking out of sight and rising out of the ground, and the counters that
// turn a long stay in tar into sinking and a stay in swamp into poison. The
// display draws the object lowered by SequenceOffset.
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"

#include "map/hex_geometry.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

namespace {

// Lowers objects into the ground and raises them out of it, four height units per call, by working
// out SequenceOffset and SequenceFrame from ConditionTimer. The same byte counter times a stay in
// tar or swamp: at 100, tar sets condition 3 and swamp adds poison. A SequenceLength of -1 means
// that no sequence is running, so Sink spends its first call setting one up, while Emerge takes it
// as the sign to finish.
constexpr uint8_t kCounterLimit = 100;

// The hex item a lying item carries in its copy of a map cell.
int32_t LyingItemOf(const BaseObject& o) { return int32_t((o.ItemCell[1] >> 14) & 0x7fu); }

// Null without a type table or for an item number past the table; Sink then counts its frames and
// height as 0. The 7-bit mask rules out negative numbers, so only the upper bound is tested.
const HexItemRecord* LyingItemRecord(const BaseObject& o)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    const int32_t item = LyingItemOf(o);
    return table && item < kHexItemCount ? &table->HexItem(item) : nullptr;
}

void EndEmerging(StaticObject& o)
{
    o.SequenceLength = -1;
    o.SequenceFrame = -1;
    o.SetEmerging(false);
    o.SequenceOffset = 0;
}

}  // namespace

namespace ststep {

void Sink(StaticObject& o)
{
    // A walker sinks only at a hex centre; a destroyed object sinks wherever
    // it lies.
    const WorldPos centre = HexCentre(o.HexPosition.col, o.HexPosition.row, 0);
    const bool atCentre = o.WorldPosition.x == centre.x && o.WorldPosition.y == centre.y;
    if (!atCentre && IsAlive(o)) return;

    o.ResetSpriteFrame();
    const ObjectType* type = o.TypeRecord();
    const bool lying = o.Type == ObjectTypeId::LyingItem;
    const HexItemRecord* item = lying ? LyingItemRecord(o) : nullptr;

    // The first call only prepares the sequence and leaves ConditionTimer alone. Shark fills the
    // same three fields itself, so its remains skip this block and its pain sound.
    if (o.SequenceLength == -1) {
        if (!lying) {
            o.SequenceLength = type ? type->FrameStride : 1;
            if (type && !o.IsZombie() && OnScreen(o) && type->SoundIds[kSoundPain] != SoundId::NotSet)
                GetSoundLink().PlaySound(type->SoundIds[kSoundPain]);
        } else {
            o.SequenceLength = item ? item->ItemFrames : 0;
            if (HexCell* cell = CellOf(o)) {
                cell->SetItemObject(true);
                cell->SetNeedsRedraw(true);
            }
        }
        o.SequenceFrame = 0;
        o.SequenceOffset = 0;
        return;
    }

    const int32_t storeys = lying ? (item ? item->ItemStoreys : 0) : (type ? type->HeightStoreys : 0);
    const int32_t fullDepth = storeys * kStoreyHeight;
    int32_t depth = int32_t(o.ConditionTimer) * 4;
    if (lying && o.ConditionTimer == 0) depth = int32_t(objctx::GameTick() - uint32_t(o.CreationTick)) * 4;

    // Full depth itself is still drawn; the object is destroyed on the next step. With a full
    // depth of 40, timer 10 gives 40 and stays, timer 11 gives 44 and ends it.
    if (depth <= fullDepth) {
        const int32_t frameTicks = lying ? (item ? item->ItemFrameTicks : 0) : (type ? type->FrameTicks : 0);
        o.SequenceOffset = depth;
        o.SequenceFrame = frameTicks != 0 ? depth / frameTicks : 0;
        if (OnScreen(o) && type && o.SequenceFrame == (type->BodyHeight >> 2) &&
            (o.HasCondition3() || o.HasCondition1()))
            GetSoundLink().PlayVoice(ToUnderlying(SoundId::TarSuck), &o);
    } else {
        o.ReportDestroyed(o.GetOwner(), 0);
        o.SetDamage(kMaxDamage);
        o.SetObjectFlag(kObjNoRemains | kObjVanishing, true);
    }
    o.ConditionTimer = uint8_t(o.ConditionTimer + 1);
}

void Emerge(StaticObject& o)
{
    o.ResetSpriteFrame();
    if (o.SequenceLength == -1) {
        EndEmerging(o);
        return;
    }
    const ObjectType* type = o.TypeRecord();
    // Runs opposite to Sink: the offset starts at the full height and shrinks by 4 a call. Without
    // a type the height is 0, so the object is up at once.
    const int32_t rest = (type ? type->HeightStoreys : 0) * kStoreyHeight - int32_t(o.ConditionTimer) * 4;
    if (rest > 0) {
        o.SequenceOffset = rest;
        o.SequenceFrame = type && type->FrameTicks != 0 ? rest / type->FrameTicks : 0;
    } else {
        EndEmerging(o);
    }
    o.ConditionTimer = uint8_t(o.ConditionTimer + 1);
}

void TarAndSwampCounters(StaticObject& o)
{
    const HexCell* cell = CellOf(o);
    if (cell && cell->LiquidLevel() >= o.HexPosition.level && cell->Liquid() == LiquidType::Tar) {
        o.ConditionTimer = uint8_t(o.ConditionTimer + 1);
        if (o.ConditionTimer == kCounterLimit && !o.HasCondition3()) o.SetCondition3(true);
        return;
    }
    if (o.LiquidKind == LiquidType::Swamp && o.LiquidDepth != 0 && o.GetCategory() <= ObjectCategory::Tornado) {
        o.ConditionTimer = uint8_t(o.ConditionTimer + 1);
        // Poison comes once per 100 ticks in the swamp, because the counter restarts here. Under a
        // condition it is not reset, since Sink takes its depth from the same counter.
        if (o.ConditionTimer == kCounterLimit) {
            o.AddPoison(1);
            if (!o.HasCondition()) o.ConditionTimer = 0;
        }
        return;
    }
    if (!o.HasCondition() && !o.IsEmerging()) o.ConditionTimer = 0;
}

}  // namespace ststep
