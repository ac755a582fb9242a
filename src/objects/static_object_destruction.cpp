// The destruction sequence: once an object has lost its hit points it lets
// go of what it was tied to, plays its death voice, settles its riders and
// carried creatures, becomes a wreck, a corpse, a death animation, debris or
// nothing, leaves the map where it must, and turns into remains.
#include "objects/static_object_steps.h"

#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_map_edits.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

using ststep::HexCentre;

using ststep::FramesOfState;

namespace {

constexpr int32_t kLastRemains = 100000;

// A splash of bucket liquid: the game state's droplet spawner.
void SpawnDroplets(int32_t player, int32_t kind, const WorldPos& at, int32_t speed)
{
    if (Gamestate* state = GetGamestate()) state->SpawnDroplets(player, kind, at.x, at.y, at.z, speed);
}

// The step toward another object's hex: its direction, with a level step
// only when the level gap is at least a storey per hex of distance.
HexDirection StepToward(const BaseObject& from, const BaseObject& to)
{
    const HexPos a = from.HexPosition;
    const HexPos b = to.HexPosition;
    HexDirection d = WorldPoint{HexCentre(a.col, a.row, 0).x, HexCentre(a.col, a.row, 0).y}.DirectionTo(
        HexCentre(b.col, b.row, 0).x, HexCentre(b.col, b.row, 0).y);
    const int32_t gap = b.level - a.level;
    const int32_t distance = HexDistance(a.col, a.row, b.col, b.row);
    int step = gap > 0 ? 1 : (gap < 0 ? -1 : 0);
    if ((gap < 0 ? -gap : gap) < kStoreyHeight * distance) step = 0;
    d.SetLevelStep(step);
    return d;
}

void ClearStatueMark(HexMap& map, int32_t col, int32_t row)
{
    const HexCell* cell = map.GetCell(col, row);
    if (!cell || cell->Item() != HexItemId::Blocker) return;
    objmap::SetItem(map, col, row, (col < 0 || row < 0) ? -1 : 0, 0, -1);
}

// A spell-held walker leaves the statue mark under it.
void StatueMark(StaticObject& o)
{
    HexMap* map = GetHexMap();
    if (!map || !o.IsPetrified() || o.IsFlyingClass() || o.IsInFlight() || o.GetVehicle() ||
        o.GetMovementClass() <= 6)
        return;
    const HexPos s = o.GetStation();
    if (!map->GetCell(s.col, s.row) || map->GetCell(s.col, s.row)->Item() != HexItemId::Blocker) return;
    ClearStatueMark(*map, s.col, s.row);
    if (o.GetFootprintRadius() < 2) return;
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(s.col, s.row, dir);
        ClearStatueMark(*map, n.col, n.row);
    }
}

void LyingItemEnds(StaticObject& o)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    const int32_t item = int32_t((o.ItemCell[1] >> 14) & 0x7fu);
    const bool fireBit = (o.ItemCell[3] >> 23) & 1u;
    const HexPos at = o.HexPosition;
    if (o.IsBurning()) {
        if (item == HexItemId::TarBucket) {
            objmap::SpillTar(*map, at.col, at.row, at.level);
            objmap::BurstAt(*map, at.col, at.row, at.level, 0);
            SpawnDroplets(-1, ToUnderlying(HexItemId::TarBucket), HexCentre(at.col, at.row, at.level), 500);
            objmap::SetItem(*map, at.col, at.row, 0, 0, -1);
        } else if (fireBit) {
            objmap::SetItem(*map, at.col, at.row, 0, 0, -1);
            objmap::ScorchGround(*map, at.col, at.row, 1, 0, 1);
        } else {
            if (HexCell* cell = map->GetCell(at.col, at.row)) {
                cell->SetItemObject(false);
                cell->SetNeedsRedraw(true);
                cell->SetBurning(false);
            }
            objmap::ScorchGround(*map, at.col, at.row, 1, 0, 1);
        }
    } else if (fireBit) {
        objmap::SetItem(*map, at.col, at.row, 0, 0, -1);
    }
}

void DeathVoice(StaticObject& o)
{
    if (!ststep::OnScreen(o) || ststep::IsStructure(o) || o.IsPetrified()) return;
    const int32_t stage = o.GetAgeStage();
    if (stage < 0 || stage > 3 || o.CarriedItem == ItemKind::Fetish || o.HasObjectFlag(kObjNoRemains)) return;
    const ObjectType* type = o.TypeRecord();
    if (o.IsZombie()) GetSoundLink().PlayVoice(ToUnderlying(SoundId::ZombieDeath), &o);
    else if (type && type->SoundIds[kSoundDeath] != SoundId::NotSet) GetSoundLink().PlayVoice(type->SoundIds[kSoundDeath], &o);
}

void SettleRider(StaticObject& o)
{
    BaseObject* vehicle = o.GetVehicle();
    if (!vehicle) return;
    o.SetObjectFlag(kObjDestroyedWithCarrier, true);
    if (vehicle->Type == ObjectTypeId::Pterodactyl) return;
    o.SetStep(StepToward(o, *vehicle).Packed());
    if (!o.IsBetweenSteps()) vehicle->SetMovingRiders(uint8_t(vehicle->GetMovingRiders() - 1));
    if (o.GetFootprintRadius() > 1) {
        // A large rider sinks its raft with it.
        vehicle->ReportDestroyed(o.GetOwner(), 0);
        vehicle->SetDamage(kMaxDamage);
        o.SetObjectFlag(kObjShatters, true);
    }
}

void DropPrey(StaticObject& o)
{
    BaseObject* prey = o.LinkedObject;
    if (!prey) return;
    prey->SetVehicle(nullptr, 0);
    HexMap* map = GetHexMap();
    const HexPos at = prey->HexPosition;
    const HexPos ground =
        map ? objmap::GetStandLevel(*map, at.col, at.row, at.level, prey->GetMovementClass(), prey->Type, NoPosition())
            : NoPosition();
    // The launch takes (column, row, level, elevation): 270 is straight down.
    if (!prey->LaunchAt(ground.col, ground.row, ground.level, 270)) prey->TakeDamage(kMaxDamage, nullptr, 0, 0);
    o.LinkedObject = nullptr;
}

void ResetAnimation(StaticObject& o)
{
    o.SetStepping(false);
    o.SetVelocityX(0);
    o.SetVelocityY(0);
    o.SetVelocityZ(0);
    o.SetLegDirection(NoStepDirection().Packed());
    o.SetLegTime(0);
    o.Anchor = o.WorldPosition;
    o.AnimationStart = objctx::DisplayClock();
}

void StartAction(StaticObject& o, uint8_t state)
{
    o.SetActionState(state);
    o.SetAction(state);
}

void SpillCistern(StaticObject& o)
{
    if (o.GetCategory() != ObjectCategory::Cistern || o.HasObjectFlag(kObjNoRemains)) return;
    int32_t kind = 0;
    switch (o.Type) {
    case ToUnderlying(ObjectTypeId::WaterCistern): o.SpillWaterHere(); kind = ToUnderlying(ItemKind::WaterBucket); break;
    case ToUnderlying(ObjectTypeId::PoisonCistern): o.SpillPoisonHere(); kind = ToUnderlying(ItemKind::PoisonBucket); break;
    case ToUnderlying(ObjectTypeId::MedicineCistern): o.SpillMedicineHere(); kind = ToUnderlying(ItemKind::MedicineBucket); break;
    case ToUnderlying(ObjectTypeId::TarCistern): o.SpillTarHere(); kind = ToUnderlying(ItemKind::TarBucket); break;
    default: return;
    }
    SpawnDroplets(o.GetLastOwner(), kind, o.WorldPosition, 500);
    if (o.Type == ObjectTypeId::TarCistern && o.IsBurning())
        if (HexMap* map = GetHexMap()) objmap::BurstAt(*map, o.HexPosition.col, o.HexPosition.row, o.HexPosition.level, 0);
}

// Chooses the remains; false when the object leaves none.
bool ChooseRemains(StaticObject& o)
{
    BaseObject* post = o.GetTarget();
    if (o.IsGarrisoned() && post && (post->GetCategory() == ObjectCategory::Temple || post->Type == ObjectTypeId::Tower)) {
        o.SetStep(StepToward(o, *post).Packed());
        o.SetObjectFlag(kObjDestroyedWithCarrier, true);
        return true;
    }
    const int32_t deliveries = int32_t(o.DeliveredWood) + int32_t(o.DeliveredStone) + int32_t(o.DeliveredBone);
    if (ststep::IsStructure(o) && FramesOfState(o, IdIndex(ObjectState::Wrecked)) != 0 && deliveries != 0) {
        o.SetOwner(0);
        SpillCistern(o);
        StartAction(o, ToUnderlying(ObjectState::Wrecked));
        o.Frame = o.GetShowsDamage() ? 1 : 0;
        o.FrameStep = 0;
        ResetAnimation(o);
        return true;
    }
    const uint8_t death = FramesOfState(o, IdIndex(ObjectState::DeathAnimation)) != 0
                              ? ToUnderlying(ObjectState::DeathAnimation)
                              : (FramesOfState(o, IdIndex(ObjectState::Dying)) != 0 && o.State != ObjectState::Dying
                                     ? ToUnderlying(ObjectState::Dying)
                                     : ToUnderlying(ObjectState::None));
    if (death != ObjectState::None) {
        StartAction(o, death);
        o.Frame = 0;
        o.FrameStep = 1;
        ResetAnimation(o);
        return true;
    }
    return false;
}

// Takes the object off the map where it must go; true when its footprint
// was lifted.
bool LeaveMap(StaticObject& o)
{
    HexMap* map = GetHexMap();
    const bool structure = ststep::IsStructure(o);
    if (structure && o.GetCorpseAge() == 0 && o.Type != ObjectTypeId::Raft) {
        if (!o.HasObjectFlag(kObjNoRemains)) {
            o.FoodOutput = 0;  // a wreck that stays
            return false;
        }
        o.PlaceFootprint(false, true);
        if (map) map->UnlinkObject(&o);
        o.SetOwner(-1);
        o.FoodOutput = 0;
        o.SetObjectFlag(kObjDeleted, true);
        ststep::StructureDebris(o);
        return true;
    }
    bool lifted = false;
    // A TRex corpse keeps its footprint unless it shattered or was flagged.
    if (!(o.CreationType == ObjectTypeId::TRex && !o.HasObjectFlag(kObjNoRemains) && !o.HasObjectFlag(kObjDestroyedWithCarrier))) {
        o.PlaceFootprint(false, true);
        lifted = true;
    }
    if (map) map->UnlinkObject(&o);
    o.SetOwner(-1);
    if (structure) o.SetObjectFlag(kObjDeleted, true);
    return lifted;
}

void SettleRemains(StaticObject& o, bool lifted)
{
    if (o.HasObjectFlag(kObjNoRemains)) {
        o.SetCorpseAge(kLastRemains);
        return;
    }
    if (o.IsGarrisoned()) {
        BaseObject* post = o.GetTarget();
        if (!post || (ststep::IsStructure(*post) && post->GetState(false) == ObjectState::Wrecked)) o.SetCorpseAge(kLastRemains);
        return;
    }
    if (o.GetMovementClass() <= 6 || o.GetCategory() > ObjectCategory::WallRoadTrench || o.HasObjectFlag(kObjShatters)) return;
    HexMap* map = GetHexMap();
    const HexPos s = o.GetStation();
    const HexCell* cell = map ? map->GetCell(s.col, s.row) : nullptr;
    if (!cell) return;
    const HexPos ground(s.col, s.row, cell->Height());
    if (o.GetFootprintRadius() <= 1 && ground.level < s.level) {
        // The remains fall to the ground: -90 is straight down.
        o.SetDestination(ground.col, ground.row, ground.level);
        o.LaunchAt(ground.col, ground.row, ground.level, -90);
        if (!o.IsInFlight()) {
            o.SetDestination(ground.col, ground.row, ground.level);
            o.SetStation(ground.col, ground.row, ground.level);
            o.SetHexPosition(ground.col, ground.row, ground.level);
        }
        return;
    }
    if (!lifted) o.PlaceFootprint(false, true);
    o.SetDestination(ground.col, ground.row, ground.level);
    o.SetStation(ground.col, ground.row, ground.level);
    o.SetHexPosition(ground.col, ground.row, ground.level);
    if (!lifted) o.PlaceFootprint(true, false);
}

}  // namespace

namespace ststep {

bool Destroy(StaticObject& o)
{
    o.SetWaterWalking(false);
    StatueMark(o);
    if (o.IsZombie() || o.CarriedItem == ItemKind::Fetish ||
        (o.IsPetrified() && (o.IsFlyingClass() || o.IsInFlight())))
        o.SetObjectFlag(kObjShatters, true);
    if (o.Type == ObjectTypeId::LyingItem) LyingItemEnds(o);

    if (BaseObject* target = o.GetTarget()) {
        target->RemoveOccupant(&o);
        if (o.GetActionState() == ObjectState::Staying) {
            o.Frame = 0;
            StartAction(o, ToUnderlying(ObjectState::None));
        }
    }
    if (BaseObject* second = o.GetSecondTarget()) second->RemoveOccupant(&o);

    if (o.Type == ObjectTypeId::ArmoryCompanion && o.LinkedObject) {
        // A held removal marker lives on whatever it took.
        o.SetDamage(0);
        return true;
    }
    if (o.SoundHandle != -1) {
        GetSoundLink().StopSound(o.SoundHandle);
        o.SoundHandle = -1;
    }
    DeathVoice(o);
    if (!objctx::TerrainEditorOn() && o.CarriedItem == ItemKind::MagicStone)
        if (HexMap* map = GetHexMap())
            objmap::PlaceFeature(*map, o.HexPosition.col, o.HexPosition.row, o.HexPosition.level, o.GetLastOwner());
    if (o.CarriedItem != ItemKind::Fetish) o.SetItem(0);
    SettleRider(o);
    if (o.Type == ObjectTypeId::Geyser || o.Type == ObjectTypeId::LavaGeyser) o.SetObjectFlag(kObjDestroyedWithCarrier, true);
    if (o.Type == ObjectTypeId::Pterodactyl) {
        o.SetObjectFlag(kObjDestroyedWithCarrier, true);
        DropPrey(o);
    }

    if (!o.IsConcealed() && !o.HasObjectFlag(kObjNoRemains) && o.HasObjectFlag(kObjShatters)) {
        o.SetObjectFlag(kObjNoRemains | kObjVanishing, true);
        ShatterDebris(o);
    } else if (!ChooseRemains(o)) {
        o.SetObjectFlag(kObjNoRemains | kObjVanishing, true);
    }

    const bool lifted = LeaveMap(o);
    o.Deselect();
    o.SetCorpseAge(1);
    SettleRemains(o, lifted);

    o.SetZombie(false);
    o.SetWorkCountdown(0);
    o.BaseObject::Unlink();
    o.ClearTask(false, 0, true, true);
    return false;
}

}  // namespace ststep
