// The per-tick work every object shares: the state that selects its
// animation, tribe statistics, delayed launches, leaving the map, tar and
// fire, liquid contact, the bounding box, effect and smoke spawning and the
// technology-level queries. Runs on the game thread inside the turn; every
// draw that affects the game uses GameRandom.
#include "map/liquid_type.h"
#include "map/hex_item_id.h"
#include "objects/activity_id.h"
#include "objects/base_object.h"

#include <algorithm>
#include <cstdlib>

#include "core/log.h"
#include "core/game_random.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "world/session_effects.h"
#include "map/hex_geometry.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "world/object_list.h"
#include "world/sound_id.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/display_link.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {

// This is more than any strength can withstand: strength is a uint8_t, so the wreck limit of
// strength * 10 is at most 2550.
constexpr int32_t kFullDamage = 2560;
// It is used with both signs, as the start values of a minimum and a maximum search, and still
// fits in an int32_t.
constexpr int32_t kMissingHeight = 1000000000;

bool OnScreen(BaseObject* object) { return object->IsOnScreen(); }

// Medium smoke over `count` hexes around the hex, as the effects level allows.
void SpawnSmokeAround(int32_t col, int32_t row, int32_t level, int32_t count)
{
    if (Gamestate* state = GetGamestate()) state->SpawnSmoke(col, row, level, count);
}

// A missing game state, a missing technology table and a negative level all give 0, so callers can
// use the result as a plain bonus step. A stored level of -1, for example, comes back as 0.
int32_t TechLevel(TechnologyId tech, int32_t player)
{
    const Gamestate* state = GetGamestate();
    if (!state || !state->technology) return 0;
    const int32_t level = state->technology->GetLevel(ToUnderlying(tech), player);
    return level < 0 ? 0 : level;
}

void TraceStats(BaseObject* o)
{
    // Returning here keeps the getters below from being called while tracing is off. Relaxed order
    // is enough because the flag guards no other data.
    if (!SyncTraceEnabled.load(std::memory_order_relaxed)) return;
    sync_trace_detail::FormatAndSink("STR:%i/%i SPD: %i INT: %i SPR: %i", int(o->GetHitPoints()),
                                     int(o->GetStrength(false)), int(o->GetSpeed()), int(o->GetSmarts(false)),
                                     int(o->GetSpirit()));
}

void CountForTribe(BaseObject* o, int32_t player)
{
    Gamestate* state = GetGamestate();
    // Owners 0 and -1 are not counted for a tribe; counting starts with player 1.
    if (!state || player <= 0) return;
    if (Tribe* tribe = state->GetTribe(player)) tribe->CountObject(o);
}

// Highest and lowest ground height of a planned road or trench footprint;
// a hex off the map counts as 1,000,000,000.
void FootprintHeights(BaseObject* o, int32_t& highest, int32_t& lowest)
{
    HexMap* map = GetHexMap();
    const ObjectType* build = objctx::TypeOf(o->GetBuildType());
    const int32_t radius = build ? build->FootprintRadius : 0;
    HexCoord site = o->GetBuildSite();
    // A site off the map is replaced by (-1, -1), and the loop below then looks around that point.
    if (!map || !map->ContainsCoord(site.col, site.row)) site = HexCoord{-1, -1};
    const int32_t count = HexesWithinRadius(radius);
    // The limits start crossed over so that the first hex sets both: a height of 12 is above
    // -1,000,000,000 and below 1,000,000,000. The two tests in the loop must stay independent for
    // this to work.
    highest = -kMissingHeight;
    lowest = kMissingHeight;
    for (int32_t i = 0; i < count; ++i) {
        const HexPos at = map ? map->GetSpiralHex(site.col, site.row, 0, i) : HexPos(-1, -1, -1);
        const HexCell* cell = map ? map->GetCell(at.col, at.row) : nullptr;
        const int32_t h = cell ? cell->Height() : kMissingHeight;
        if (h > highest) highest = h;
        if (h < lowest) lowest = h;
    }
}

uint8_t StructureState(BaseObject* o, const ObjectType* type, uint8_t category)
{
    // The order of the tests decides the result. A shrine is finished before its damage is looked
    // at, and a wreck is a wreck even if material is still owed.
    if (IsShrineCategory(category)) return ToUnderlying(ObjectState::Finished);
    // A building of strength 20 is wrecked from 200 points of damage on.
    if (o->GetDamage() >= int32_t(o->GetStrength(false)) * 10) return ToUnderlying(ObjectState::Wrecked);
    if (o->Type == ObjectTypeId::Trench || o->Type == ObjectTypeId::Road) {
        int32_t highest = 0;
        int32_t lowest = 0;
        FootprintHeights(o, highest, lowest);
        // For these two types build progress is a ground height to be reached. With a target of 6
        // and ground from 5 to 7, both are under construction because 7 > 6. Once the top is dug
        // down to 6 the trench is finished, but the road also needs its lowest hex raised from 5
        // to 6.
        const int32_t target = o->GetBuildProgress();
        if (highest > target) return ToUnderlying(ObjectState::UnderConstruction);
        if (o->Type == ObjectTypeId::Road && lowest < target) return ToUnderlying(ObjectState::UnderConstruction);
        return ToUnderlying(ObjectState::Finished);
    }
    // One missing material is enough to keep the building under construction. Without a type
    // record there are no needs to compare, and the test is passed over.
    if (type && (o->GetDeliveredStone() < type->StoneNeeded || o->GetDeliveredWood() < type->WoodNeeded)) return ToUnderlying(ObjectState::UnderConstruction);
    const uint8_t movement = o->GetMovementClass();
    // Movement classes above 6 never reach the damage test below: 9 and 13 give Walking, and a
    // class such as 8 gives None.
    if (movement > 6) return (movement == 9 || movement == 13) ? ToUnderlying(ObjectState::Walking) : ToUnderlying(ObjectState::None);
    // A rock idol reads as finished until it is wrecked, however much damage it has taken.
    return (o->GetDamage() != 0 && category != ObjectCategory::RockIdol) ? ToUnderlying(ObjectState::Damaged) : ToUnderlying(ObjectState::Finished);
}

// Sets up a spawned effect at a point as the spawners do.
void PlaceSpawned(BaseObject* spawned, const WorldPos& at)
{
    const HexPos hex = at.ToHexPos();
    // Destination and station get the same hex, so the object starts with no leg to travel.
    spawned->SetDestination(hex.col, hex.row, hex.level);
    spawned->SetStation(hex.col, hex.row, hex.level);
    spawned->SetWorldPosition(at.x, at.y, at.z);
    spawned->SetLegTime(0);
    // The anchor copies the position just set, so this line has to stay after SetWorldPosition();
    // before it, the old position would be copied.
    spawned->Anchor = spawned->WorldPosition;
    // The two start times use different clocks: the animation follows the display clock, the leg
    // the game tick.
    spawned->AnimationStart = objctx::DisplayClock();
    spawned->SetLegStart(int32_t(objctx::GameTick()));
}

}  // namespace

// ---- state ----

uint8_t BaseObject::ComputeState()
{
    // The state is worked out in stages and returned, not stored. Structures without an action and
    // turning objects are settled first; otherwise the action is the starting point and the later
    // steps may replace it. Each step sees what the one before it chose, so their order matters.
    const ObjectType* type = TypeRecord();
    const uint8_t category = type ? type->Category : 0;
    if (IsStructureCategory(category) && GetAction() == ObjectState::None) return StructureState(this, type, category);

    // The comparison relies on the order of ObjectState: from CorpseTurning upward, the turn state
    // no longer decides.
    if (GetTurnState() == 5 && GetActionState() < ObjectState::CorpseTurning) return ToUnderlying(ObjectState::TurningNegative);
    if (GetTurnState() == 4 && GetActionState() < ObjectState::CorpseTurning) return ToUnderlying(ObjectState::TurningPositive);

    uint8_t s = GetAction();
    if (category == ObjectCategory::Effect || category == ObjectCategory::Other) return s;

    const uint8_t item = GetItem();
    // An owned, otherwise idle object that practises, works or attacks shows its item raised,
    // provided the item has a carry pose. The item range and the type pointer are tested before
    // ItemKinds is indexed, and that order must be kept.
    if (GetOwner() >= 0 && s == ObjectState::None && GetActionState() == ObjectState::None &&
        (IsPractising() || GetWorkCountdown() != 0 || GetAttackTarget() || GetActivity() == ActivityId::AttackCell) && item <= ItemKind::WaterBucket && type &&
        type->ItemKinds[item].CarryPose != 0)
        s = Type == ObjectTypeId::TRex ? ToUnderlying(ObjectState::TRexArmed) : ToUnderlying(ObjectState::Strike);

    // The variant for an object holding something is the next number in ObjectState, so the
    // numbering is part of the behaviour. Inserting a value below Strike would send this step to
    // the wrong state.
    if (category <= ObjectCategory::Saurian && item > ItemKind::Fetish && s < ObjectState::Strike) s = uint8_t(s + 1);

    if (item == ItemKind::Fetish && s < ObjectState::Striking && IsGarrisoned()) {
        BaseObject* target = GetTarget();
        if (target && target->GetCategory() == ObjectCategory::Temple) return ToUnderlying(ObjectState::FetishBearer);
    }

    // This comes after the steps above so that a Strike chosen by them can still become Striking
    // in the same call.
    if (HasObjectFlag(kObjStruck) && s == ObjectState::Strike) s = ToUnderlying(ObjectState::Striking);

    // A tribe member that is not computer controlled stands still while its route is awaited. One
    // that carries a fetish, material, an egg, a bucket or a magic stone keeps the state found so
    // far.
    if (IsTribeMemberCategory(category) && !IsComputerControlled() && item != ItemKind::Fetish &&
        (IsWaitingForRoute() || IsRouteRequestPending()) && !IsMaterialItem(item) && !IsEggItem(item) && !IsBucketItem(item) &&
        item != ItemKind::MagicStone) {
        HexMap* map = GetHexMap();
        // Without a map the hex counts as not submerged, so the object stays; a submerged one
        // keeps its state.
        if (!(map && objmap::IsSubmerged(*map, HexPosition.col, HexPosition.row))) s = ToUnderlying(ObjectState::Staying);
    }
    return s;
}

// ---- the tick ----

bool BaseObject::Update(bool fullUpdate)
{
    // The tick runs as a chain of steps, several of which return early and so skip everything
    // below them. Bookkeeping comes first, then a delayed launch, the map edge, tar and fire, the
    // frame action, homing effects and last the work of single types.
    SyncTracePoint("OB UpdateStart {%i} %i, Rand %u", int(Id), int(Type));
    TraceStats(this);

    GetState(true);
    const uint32_t tick = objctx::GameTick();

    // Both sides are widened because the tag is signed and the tick unsigned: compared directly,
    // -1 would turn into 4,294,967,295. This runs before the count below, so an object whose time
    // is up counts for its owner in the same tick.
    if (IsLost(false) && GetScenarioTag() != 0 && int64_t(GetScenarioTag()) <= int64_t(tick)) SetLost(false);

    if (!IsLost(false)) CountForTribe(this, GetOwner());
    else CountForTribe(this, GetLastOwner());

    // A handle of -1 means that no loop is playing. The steps below start one only in that case,
    // so the handle must be reset here or the sound would not return when the object is seen
    // again.
    if (!OnScreen(this) && SoundHandle != -1) {
        GetSoundLink().StopSound(SoundHandle);
        SoundHandle = -1;
    }

    // A delayed launch waits for its tick.
    if (GetLaunchTick() != 0) {
        // The target is checked on each tick of the wait, not only when the launch is due. If it
        // is gone or has a corpse age of 0, the launch is cancelled and the object ends.
        if (GetFlightSpell() == RitualId::RaiseDead) {
            BaseObject* target = GetAttackTarget();
            if (!target || target->GetCorpseAge() == 0) {
                SetLaunchTick(0);
                TakeDamage(kFullDamage, nullptr, 0, 0);
                SetObjectFlag(kObjVanishing, true);
                return true;
            }
        }
        // With a launch tick of 1200 the object returns here up to tick 1199 and starts at 1200.
        // The launch tick is cleared before Launch(), so the launch happens once.
        if (int64_t(tick) < int64_t(GetLaunchTick())) return false;
        SetLaunchTick(0);
        SetObjectFlag(kObjRemoved, false);
        Launch();
    }

    LastUpdateClock = int32_t(objctx::DisplayClock());
    FollowGround();

    // Leaving the map destroys the object at once.
    HexMap* map = GetHexMap();
    if (map && !map->ContainsCoord(HexPosition.col, HexPosition.row)) {
        Deselect();
        // The owner must be reported before SetOwner(-1) below wipes it.
        ReportDestroyed(GetOwner(), 0);
        SetDamage(kFullDamage);
        PlaceFootprint(false, true);
        map->UnlinkObject(this);
        SetOwner(-1);
        // This age is far beyond the limit of 255 after which a corpse stops burning.
        SetCorpseAge(100000);
        SetObjectFlag(kObjDeleted | kObjRemoved, true);
        Unlink();
        ClearTask(false, 0, true, true);
        return true;
    }

    const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
    // An object without a cell is treated as standing on dry ground with a liquid level of 0.
    const LiquidType kind = cell ? cell->Liquid() : LiquidType::None;
    const int32_t liquidLevel = cell ? cell->LiquidLevel() : 0;
    const uint8_t category = GetCategory();
    const bool structure = IsStructureCategory(category);

    // The liquid has to stand above the object: at level 10 a liquid level of 11 washes, one of 10
    // does not. Fire goes out along with the tar.
    if (IsTarred() && HexPosition.level < liquidLevel && kind != LiquidType::Tar) {
        // Liquid washes the tar off.
        SetTarred(false);
        SetTarSoaked(false);
        SetTarCoated(false);
        SetBurning(false);
    }

    if (IsBurning()) {
        // Burning uses up the tar marks, and they are cleared again on each tick that the fire
        // lasts.
        SetTarred(false);
        SetTarSoaked(false);
        SetTarCoated(false);
        if (!GetShowsDamage()) SetShowsDamage(true);
        if (OnScreen(this) && SoundHandle == -1) SoundHandle = GetSoundLink().PlayLoopedSound(structure ? ToUnderlying(SoundId::BurningWood) : ToUnderlying(SoundId::BurningMan));
        const ObjectType* type = TypeRecord();
        const int32_t r = type ? type->FootprintRadius : 0;
        // A structure stops burning as soon as it has a corpse age. Others burn on as corpses: at
        // 255 the fire still holds, at 256 it ends in smoke over the footprint.
        if ((structure && GetCorpseAge() != 0) || GetCorpseAge() > 255) {
            SetBurning(false);
            SpawnSmokeAround(HexPosition.col, HexPosition.row, HexPosition.level, HexesWithinRadius(r));
        }
        if (liquidLevel > HexPosition.level && (kind == LiquidType::Sea || kind == LiquidType::Swamp)) {
            SetBurning(false);
            // The hiss is a live creature's or a building's, not a corpse's.
            if (OnScreen(this) && (GetCorpseAge() <= 255 || structure))
                GetSoundLink().PlayVoice(ToUnderlying(SoundId::Extinguish), this);
            SpawnSmokeAround(HexPosition.col, HexPosition.row, HexPosition.level, HexesWithinRadius(r));
        }
    }

    if (OnScreen(this) && SoundHandle == -1 && (Type == ObjectTypeId::Tornado || Type == ObjectTypeId::LavaGeyser))
        SoundHandle = GetSoundLink().PlayLoopedSound(Type == ObjectTypeId::Tornado ? ToUnderlying(SoundId::RitualTornado) : ToUnderlying(SoundId::RitualVolcano));

    // When the frame action reports true the tick ends here, so homing and the work of single
    // types are skipped.
    if (PerformFrameAction()) {
        if (Type == ObjectTypeId::Geyser) SetObjectFlag(kObjNoRemains | kObjVanishing, true);
        return false;
    }

    if (category == ObjectCategory::Effect && !IsInFlight() && !IsCarried() && GetActionState() != ObjectState::Dying) {
        // A thrown axe or boomerang whirs for as long as it is seen flying.
        if ((Type == ObjectTypeId::ThrownAxe || Type == ObjectTypeId::Boomerang) && OnScreen(this) && SoundHandle == -1)
            SoundHandle = GetSoundLink().PlayLoopedSound(ToUnderlying(SoundId::WhufWhuf));
        // The action state is read again after homing because homing may have ended the effect;
        // true is returned only in that case.
        HomeOnTarget();
        return GetActionState() == ObjectState::Dying;
    }

    switch (Type) {
    case ToUnderlying(ObjectTypeId::Campfire): EmitCampfireSmoke(fullUpdate); break;
    case ToUnderlying(ObjectTypeId::WaterCistern): DispatchFireFighters(); break;
    case ToUnderlying(ObjectTypeId::Signpost):
    case ToUnderlying(ObjectTypeId::MarkerPost): UpdatePlanMarker(); break;
    case ToUnderlying(ObjectTypeId::Lightning):
        // Lightning lasts one tick.
        if (int64_t(tick) > int64_t(CreationTick) + 1) SetObjectFlag(kObjDeleted | kObjVanishing, true);
        break;
    default: break;
    }

    SyncTracePoint("OB UpdateEnd {%i} %i, Rand %u", int(Id), int(Type));
    TraceStats(this);
    return true;
}

// ---- liquid contact ----

void BaseObject::UpdateLiquidContact()
{
    // The old kind is saved before the reset because the entry sound further down depends on the
    // change. Off the map the method returns with the kind at None and the depth as it was.
    const LiquidType oldKind = LiquidKind;
    LiquidKind = LiquidType::None;
    HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
    if (!cell) return;

    const ObjectType* type = TypeRecord();
    const uint8_t category = type ? type->Category : 0;
    const LiquidType kind = cell->Liquid();
    const int32_t liquidLevel = cell->LiquidLevel();

    if (category < ObjectCategory::Effect) {
        LiquidKind = kind;
        if (kind != LiquidType::None) {
            // One level is 1024 units of height. At z = 10240 the object is at level 10, and a
            // liquid level of 22 gives a depth of 12. Movement class 13 is measured 3072 units, or
            // three levels, lower, which makes the depth 15.
            int32_t level = WorldPosition.z >> 10;
            if (GetMovementClass() == 13) level = (WorldPosition.z - 3072) >> 10;
            LiquidDepth = liquidLevel - level;
        } else {
            LiquidDepth = 0;
        }
    }

    if (IsTorchItem(GetItem())) {
        const int32_t bodyHeight = type ? type->BodyHeight : 0;
        // Sea or swamp must reach the top of the body to put a torch out, while tar only has to
        // reach the feet. The random draw comes last in its condition, so a number is used up only
        // when tar is there; moving it would shift the later draws.
        if ((kind == LiquidType::Sea || kind == LiquidType::Swamp) && liquidLevel >= HexPosition.level + bodyHeight) {
            SetItem(0);  // the torch goes out
        } else if (kind == LiquidType::Tar && liquidLevel >= HexPosition.level && GameRandom(0, 20) == 0) {
            SetBurning(true);
        }
    }

    // The sound belongs to the moment of entry and is not repeated while the kind stays the same.
    if (kind != oldKind) {
        LiquidKind = kind;
        if (LiquidDepth != 0 && type && OnScreen(this)) {
            const int32_t sound = (kind == LiquidType::Sea || kind == LiquidType::Swamp) ? type->SoundIds[kSoundEnterSeaOrSwamp]
                                  : kind == LiquidType::Tar                         ? type->SoundIds[kSoundEnterTar]
                                                                               : ToUnderlying(SoundId::NotSet);
            if (sound != SoundId::NotSet) GetSoundLink().PlaySound(sound);
        }
    }

    if (kind == LiquidType::Tar) {
        // The limits apply to the full depth, so this has to run before the shift below: a depth
        // of 12 soaks the object, and 36 also coats a structure.
        if (LiquidDepth > 11) SetTarSoaked(true);
        if (LiquidDepth > 35 && IsStructureCategory(category)) SetTarCoated(true);
    }

    // From here on the field holds a quarter of the depth: 12 becomes 3, 3 becomes 0, and a
    // negative depth, above the liquid, also gives 0.
    LiquidDepth = LiquidDepth > 0 ? LiquidDepth >> 2 : 0;

    if (Type == ObjectTypeId::Campfire) {
        // A petrified campfire cannot burn, and liquid standing above its level puts it out too.
        bool lit = !IsPetrified();
        if (kind < LiquidType::WhiteFog && liquidLevel > HexPosition.level) {
            const uint8_t state = GetState(false);
            if ((state == ObjectState::Finished || state == ObjectState::InUse) && kind == LiquidType::Tar) {
                // Tar reaching a built fire explodes.
                objmap::SpillTar(*map, HexPosition.col, HexPosition.row, liquidLevel);
                objmap::BurstAt(*map, HexPosition.col, HexPosition.row, liquidLevel, 1);
                SetObjectFlag(kObjShatters, true);
                ReportDestroyed(GetOwner(), 0);
                SetDamage(kFullDamage);
                if (Gamestate* game = GetGamestate()) {
                    WorldPos centre = HexToWorld(HexPos(HexPosition.col, HexPosition.row, liquidLevel));
                    // The six fires have no owner and start at the level of the liquid, not at
                    // that of the campfire.
                    for (int i = 0; i < 6; ++i) game->CreateObject(IdIndex(ObjectTypeId::Fire), -1, centre, false);
                }
            }
            lit = false;
        }
        // The frame is reset only when the fire changes between lit and unlit. Resetting it on
        // each call would hold the animation at its first frame.
        const uint8_t state = GetState(false);
        if (lit && state == ObjectState::Finished) {
            SetActionState(ToUnderlying(ObjectState::InUse));
            SetAction(ToUnderlying(ObjectState::InUse));
            Frame = 0;
        } else if (!lit && state == ObjectState::InUse) {
            SetActionState(ToUnderlying(ObjectState::None));
            SetAction(ToUnderlying(ObjectState::None));
            Frame = 0;
        }
    }

    // A walker on the magic stone of another player sets it off. Nearly no
    // hex holds one, so the walker's movement class and owner, virtual
    // questions both, are asked only on such a hex.
    if (cell->Item() != HexItemId::MagicStone) return;
    const uint8_t movement = GetMovementClass();
    const int32_t owner = GetOwner();
    // The walker must stand at exactly the ground height of the hex, so one passing above does not
    // trigger the stone. The effect is placed in the name of the stone's owner, not the walker's.
    if (movement >= 7 && movement != 15 && movement != 16 && category <= ObjectCategory::WallRoadTrench && owner >= 0 &&
        owner != cell->ItemOwner() && HexPosition.level == cell->Height())
        objmap::PlaceFeature(*map, HexPosition.col, HexPosition.row, HexPosition.level, cell->ItemOwner());
}

// ---- bounding box ----

void BaseObject::UpdateBoundingBox()
{
    // In 64 bits: positions and velocities far off the map must not overflow.
    const int64_t sx = int64_t(WorldPosition.x) >> 10;
    // The top edge follows the object's own height, and the bottom edge the ground under it. The
    // box of a flying object therefore stretches down to the ground. The y axis is scaled by 2048
    // units a step, twice as coarse as x and z.
    const int64_t topReference = (int64_t(WorldPosition.y) - WorldPosition.z) >> 11;
    int64_t groundReference = int64_t(WorldPosition.y) >> 11;
    HexMap* map = GetHexMap();
    if (const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr)
        groundReference -= cell->Height();

    int64_t left = 0, top = 0, right = 1, bottom = 1;
    const ObjectType* type = TypeRecord();
    if (type && type->FrameStride != 0) {
        // The sprite's box, widened by its extra-set box; a sprite without
        // data keeps (0, 0, 1, 1).
        DisplayLink& display = GetDisplayLink();
        int32_t box[4];
        if (display.GetSpriteBox(Type, box)) {
            left = box[0], top = box[1], right = box[2], bottom = box[3];
            int32_t extra[4];
            if (type->ArtFlags.HasExtraSet && display.GetSpriteExtraBox(Type, extra)) {
                // The smaller left and top and the larger right and bottom are kept, so the result
                // covers both boxes.
                left = std::min<int64_t>(left, extra[0]);
                top = std::min<int64_t>(top, extra[1]);
                right = std::max<int64_t>(right, extra[2]);
                bottom = std::max<int64_t>(bottom, extra[3]);
            }
        }
    }

    // The box is widened by 32 times the speed, on both sides because the sign is dropped: a
    // velocity of 320 gives 320 * 32 / 1024 = 10.
    const int64_t vx = (std::abs(int64_t(GetVelocityX())) * 32) >> 10;
    const int64_t vy = ((std::abs(int64_t(GetVelocityY())) * 32) >> 11) + ((std::abs(int64_t(GetVelocityZ())) * 32) >> 10);
    left += sx - vx - 24;
    right += sx + vx + 24;
    top += topReference - vy - 40;
    bottom += groundReference + vy + 24;

    // The shifts are undone, so a left edge of 100 is stored as 102400. Multiplying as uint32_t
    // lets a value out of range wrap, where signed overflow would be undefined.
    BoundingBox[0] = int32_t(uint32_t(left) * 1024u);
    BoundingBox[1] = int32_t(uint32_t(top) * 2048u);
    BoundingBox[2] = int32_t(uint32_t(right) * 1024u);
    BoundingBox[3] = int32_t(uint32_t(bottom) * 2048u);
}

// ---- spawning ----

void BaseObject::SpawnEffects(int32_t type, int32_t launchValue, int32_t count, bool withSource)
{
    Gamestate* state = GetGamestate();
    if (!state) return;
    const ObjectType* record = TypeRecord();
    const int32_t storeys = record ? record->HeightStoreys : 0;
    // The effects start at the top of the object: its storeys are turned into world height and
    // added to z.
    const WorldPos at{WorldPosition.x, WorldPosition.y, WorldPosition.z + storeys * kStoreyHeight * kWorldLevel};
    for (int32_t i = 0; i < count; ++i) {
        BaseObject* spawned = state->CreateObject(type, -1, at, false);
        // If one object cannot be created, the remaining ones are not tried.
        if (!spawned) break;
        PlaceSpawned(spawned, at);
        // Elevation is drawn before heading in separate statements, which fixes the order of the
        // draws. As call arguments their order would be left to the compiler. Lava rocks go up
        // almost vertically, at 85 to 90 degrees.
        const int32_t elevation = type == ObjectTypeId::LavaRock ? GameRandom(85, 90) : GameRandom(-90, 90);
        const int32_t heading = GameRandom(0, 359);
        // An effect that fails to launch stays in the game but is hidden.
        if (!spawned->LaunchWithAngles(elevation, heading, launchValue, withSource ? this : nullptr))
            spawned->SetObjectFlag(kObjHidden, true);
    }
}

void BaseObject::SpawnSmoke()
{
    // The effects level the simulation sees is the session's during a
    // network game, so every machine spawns the same smoke.
    if (GetSimulationEffectsLevel() <= 1 || objctx::TerrainEditorOn()) return;
    Gamestate* state = GetGamestate();
    if (!state) return;
    BaseObject* smoke = state->CreateObject(IdIndex(ObjectTypeId::MediumSmoke), -1, WorldPosition, false);
    if (!smoke) return;
    PlaceSpawned(smoke, WorldPosition);
    // The smoke takes over the object's velocity and drifts along with it; the values are set
    // before Launch() so that they are in place when it starts.
    smoke->SetVelocityX(GetVelocityX());
    smoke->SetVelocityY(GetVelocityY());
    smoke->SetVelocityZ(GetVelocityZ());
    smoke->Launch();
    // The smoke is put back into the list only if it was really taken out, which avoids a double
    // entry. The sort key runs from 1 to 16 by the object's Id: 1 gives 1, 16 gives 16, and 17
    // gives 1 again.
    if (state->objectList && state->objectList->Unlink(smoke))
        state->objectList->InsertSorted(smoke, (Id - 1) % 16 + 1);
}

// ---- technology levels ----

int32_t BaseObject::GetTech10Level()
{
    const ObjectType* type = TypeRecord();
    const uint8_t category = type ? type->Category : 0;
    const uint8_t item = GetItem();
    // The item number is checked against the table size before it is used as an index. An item
    // that can do no damage gives level 0, whatever the tribe has researched.
    if (!IsTribeMemberCategory(category) || item >= kItemKindCount || type->ItemKinds[item].MaxDamage == 0) return 0;
    return TechLevel(TechnologyId::WeaponDamage, GetLastOwner());
}

// The level is that of the last owner, the same player for whom Update() counts a lost object.
int32_t BaseObject::GetTech28Level() { return TechLevel(TechnologyId::MagicBonus, GetLastOwner()); }
int32_t BaseObject::GetTech15Level() { return TechLevel(TechnologyId::RefillRate, GetLastOwner()); }
int32_t BaseObject::GetTech19Level()
{
    // Only a siege engine has this level; other categories get 0 without a look at the table.
    return GetCategory() == ObjectCategory::SiegeEngine ? TechLevel(TechnologyId::HeavyWeaponImprovement, GetLastOwner())
                                                         : 0;
}
int32_t BaseObject::GetTech5Level() { return TechLevel(TechnologyId::WoodCarving, GetLastOwner()); }
int32_t BaseObject::GetTech7Level() { return TechLevel(TechnologyId::StoneCarving, GetLastOwner()); }
int32_t BaseObject::GetTech23Level() { return TechLevel(TechnologyId::GeneticsBonus, GetLastOwner()); }

void BaseObject::ResetShrineFields()
{
    // Objects that are not shrines keep their sequence fields. For a shrine, -1 marks frame and
    // length as not set, since 0 could be a real frame.
    if (!IsShrineCategory(GetCategory())) return;
    SequenceFrame = -1;
    SequenceLength = -1;
    SequenceOffsetX = 0;
    SequenceOffset = 0;
}
