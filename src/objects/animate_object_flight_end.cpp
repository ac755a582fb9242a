// The end of every flight: the object is put down and its flight state
// cleared, then its type or its flight spell decides the rest: debris turns
// into hex items or scorched ground, rocks leave their load, a javelin
// strikes where it sticks, a spell carrier applies its ritual to its target
// and a thrown creature settles on the map and takes fall damage.
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/movement_cost.h"
#include "map/placement_result_id.h"
#include "objects/animate_object.h"
#include "objects/flight_steps.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_map_edits.h"
#include "objects/object_record.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"

namespace {

// Brings a flight to its close and hands the object on to whatever follows. EndFlight is the
// entry: it fixes the final position, clears the flight bits and then branches, first by type and
// then by flight spell, to LeaveLoad, DeliverSpell or Settle. Whether the last jump struck
// something travels along as `hit` and suppresses what a clean landing would leave behind.
// DeliverSpell works on AttackTarget or on the hexes up to Destination, with Dispel and Petrify
// doing the two longest rituals, and its result decides whether the carrier is destroyed.
constexpr int32_t kImpassable = 1000000000;

// Only the lower bound is tested: (3, 0) gives 0 and (-1, 5) gives -1, while the far edge of the
// map plays no part.
int32_t ItemLevel(int32_t col, int32_t row) { return (col < 0 || row < 0) ? -1 : 0; }

// A hex item placed where the map allows it; skipped silently otherwise.
void LeaveItem(HexMap& map, int32_t col, int32_t row, int32_t item)
{
    if (map.CanPlaceItem(item, col, row)) objmap::SetItem(map, col, row, ItemLevel(col, row), item, -1);
}

// Saturating byte arithmetic for the statistics a spell changes.
uint8_t ByteFloor(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Dispel calls this after it has taken the item and lowered the statistics, so the job is tested
// against the reduced unit. A job it can no longer do becomes 11 under computer control and 12
// otherwise.
void JobCheck(BaseObject& t)
{
    if (!t.CanDoJob(t.GetJob())) t.SetJob(t.IsComputerControlled() ? 11 : 12);
}

// The first matching state decides: stone, fetish item, shield weapon item, zombie, then anything
// else. A unit that is both petrified and carrying an item is therefore only shattered.
void Dispel(BaseObject& t)
{
    if (t.IsPetrified()) {
        t.AddDamage(kMaxDamage);
        t.SetObjectFlag(kObjShatters, true);
        return;
    }
    // Read once before the branches, because they reset the item to 0.
    const uint8_t item = t.GetItem();
    if (IsFetishItem(item)) {
        BaseObject* task = t.GetTarget();
        // A fetish holder inside the temple it is targeting is left wholly unchanged; even its
        // task and rage stay.
        if (task && task->GetCategory() == ObjectCategory::Temple && t.IsInside()) return;
        t.ClearEffects();
        t.SetEffectStart(0);
        t.SetItem(0);
        // Integer halving rounds down, so a spirit of 7 becomes 3.
        t.SetSpirit(uint8_t(t.GetSpirit() / 2));
        JobCheck(t);
        t.SetAgeless(false);
    } else if (IsShieldWeaponItem(item)) {
        t.ClearEffects();
        t.SetEffectStart(0);
        t.SetItem(0);
        // Undoing the promotion stops at 0 instead of wrapping.
        t.SetStrength(ByteFloor(int32_t(t.GetStrength(true)) - int32_t(t.GetSpirit())));
        // Takes 2 points through the same clamp: 5 becomes 3, and 1 becomes 0 instead of wrapping
        // to 255.
        t.SetArmour(ByteFloor(int32_t(t.GetArmour(true)) - 2));
        JobCheck(t);
        t.SetAgeless(false);
    } else if (t.IsZombie()) {
        t.ClearEffects();
        t.SetEffectStart(0);
        t.TakeDamage(kMaxDamage, nullptr, 0, 0);
    } else {
        t.ClearEffects();
        t.SetEffectStart(0);
    }
    // The two early returns above skip this. Every other branch gets here, the zombie that has
    // just taken full damage included.
    t.SetEnraged(false);
    t.ClearTask(false, 0, true, true);
}

// Turns `t` to stone for player `caster`. Stone belongs to the wild and
// never comes back to its tribe, so the tribe has lost it there and then:
// booked as a loss (and a kill of the caster's), and told as an attack.
void Petrify(HexMap& map, BaseObject& t, int32_t caster)
{
    if (!t.CanBePetrified()) return;
    t.CountDestruction(t.GetLastOwner(), caster);
    t.NoticeAttack(caster);
    t.ClearEffects();
    t.SetPetrified(true);
    t.Deselect();
    t.SetEffectStart(0);
    t.ClearTask(false, 0, true, true);
    t.Unlink();
    if (IsStructureCategory(t.GetCategory())) t.SetItem(0);
    // An object in the air turns to stone but marks no hex: the blockers and the stone ground
    // below are for objects that stand on the map.
    if (t.IsFlyingClass() || t.IsInFlight()) return;
    // An object with a vehicle is shattered at once and leaves neither blockers nor stone ground.
    if (t.GetVehicle()) {
        t.AddDamage(kMaxDamage);
        t.SetObjectFlag(kObjShatters, true);
        return;
    }
    // Structures keep no station: their footprint lies around their hex.
    HexPos p = t.GetStation();
    if (!map.ContainsCoord(p.col, p.row)) p = t.HexPosition;
    const int32_t r = t.GetFootprintRadius();
    // Only movement classes above 6 leave blockers: one on the centre hex and, with a radius above
    // 1, one on each of the six neighbours that accepts it. The stone ground below is laid for the
    // lower classes too.
    if (t.GetMovementClass() > 6) {
        LeaveItem(map, p.col, p.row, ToUnderlying(HexItemId::Blocker));
        if (r > 1)
            for (int dir = 0; dir < 6; ++dir) {
                const HexCoord n = NeighbourOf(p.col, p.row, dir);
                LeaveItem(map, n.col, n.row, ToUnderlying(HexItemId::Blocker));
            }
    }
    for (int32_t i = 0; i < HexesWithinRadius(r); ++i) {
        const HexPos h = HexMap::ComputeSpiralHex(p.col, p.row, 0, i);
        // Tested hex by hex, so a footprint that hangs over the map's edge still turns the part on
        // the map to stone.
        if (map.ContainsCoord(h.col, h.row)) map.SetTerrain(h.col, h.row, ToUnderlying(GroundType::Stone));
    }
}

}  // namespace

// True when the carrier stays with its target (a raised zombie).
bool AnimateObject::DeliverSpell()
{
    BaseObject* t = AttackTarget;
    HexMap* map = GetHexMap();
    const uint32_t tick = objctx::GameTick();
    // Includes the null test on the target, which is why the bonus cases below can call through
    // `t` after checking only this. Those bonuses reach only units of the caster's own side.
    const bool owned = t && t->GetOwner() == LastOwner;
    // Visits the hexes from the destination to where the carrier ended. Without a map it visits
    // nothing, so the visitors may use `map` unchecked.
    auto walk = [&](auto visit) {
        if (!map) return;
        flight::WalkHexes(HexCoord{Destination.col, Destination.row}, HexCoord{HexPosition.col, HexPosition.row}, visit);
    };
    switch (FlightSpell) {
    case ToUnderlying(RitualId::Shaman):
        if (t && t->BecomeShaman(true)) t->ClearTask(false, 0, true, true);
        break;
    case ToUnderlying(RitualId::Hero):
        if (t && t->BecomeHero(true)) t->ClearTask(false, 0, true, true);
        break;
    case ToUnderlying(RitualId::Dispel):
        if (t) Dispel(*t);
        break;
    case ToUnderlying(RitualId::Stoneskin):
        if (owned && t->CanReceiveArmourBonus()) {
            // The old effects go before the new one is set, here and in the other bonus cases; in
            // the opposite order the clearing could wipe out the bonus just given.
            t->ClearEffects();
            t->SetArmourBonus(true);
            t->SetEffectStart(int32_t(tick));
        }
        break;
    case ToUnderlying(RitualId::HealLand): walk([&](int32_t c, int32_t r, bool) { map->RegrowGround(c, r); }); break;
    case ToUnderlying(RitualId::Petrify):
        if (t && map) Petrify(*map, *t, LastOwner);
        break;
    case ToUnderlying(RitualId::Strength):
        if (owned && t->CanReceiveStrengthBonus()) {
            t->ClearEffects();
            t->SetStrengthBonus(true);
            t->SetEffectStart(int32_t(tick));
            // A unit already hunting keeps its task; only a change of job drops it.
            if (t->GetJob() != JobId::Hunt) {
                t->SetJob(ToUnderlying(JobId::Hunt));
                t->ClearTask(false, 0, true, true);
            }
        }
        break;
    case ToUnderlying(RitualId::Inferno): walk([&](int32_t c, int32_t r, bool first) { flight::FireTrailHex(*map, c, r, first); }); break;
    case ToUnderlying(RitualId::RaiseDead):
        if (t && t->CanBeRaised()) {
            // The carrier is moved to hang over the raised unit, 1024 further along y and 8192
            // higher, and stays there because this case returns true.
            Anchor = WorldPos{t->WorldPosition.x, t->WorldPosition.y + 1024, t->WorldPosition.z + 8192};
            SetWorldPosition(Anchor.x, Anchor.y, Anchor.z);
            t->ClearEffects();
            t->AddPoison(0);
            t->SetZombie(true);
            t->SetEffectStart(int32_t(tick));
            t->SetLastOwner(LastOwner);
            // Doubled strength saturates; speed stays at least 1 so a step
            // time never divides by zero.
            t->SetStrength(ByteFloor(2 * int32_t(t->GetStrength(false))));
            // Halved rounding down: 9 becomes 4, while 1 would become 0 and is held at 1.
            t->SetSpeed(uint8_t(t->GetSpeed() / 2 < 1 ? 1 : t->GetSpeed() / 2));
            t->SetSmarts(1);
            t->SetSpirit(1);
            t->SetJob(ToUnderlying(JobId::Hunt));
            t->ClearTask(true, 0, true, true);
            LaunchTick = int32_t(tick + 1000000);
            return true;
        }
        break;
    case ToUnderlying(RitualId::Plague): walk([&](int32_t c, int32_t r, bool) { map->WearGrass(c, r); }); break;
    case ToUnderlying(RitualId::Smarts):
        if (owned && t->CanReceiveSmartsBonus()) {
            t->ClearEffects();
            t->SetSmartsBonus(true);
            t->SetEffectStart(int32_t(tick));
        }
        break;
    case ToUnderlying(RitualId::WaterWalking):
        if (owned && t->CanWalkOnWater()) {
            t->ClearEffects();
            t->SetWaterWalking(true);
            t->SetEffectStart(int32_t(tick));
        }
        break;
    default: break;
    }
    return false;
}

void AnimateObject::EndFlight()
{
    HexMap* map = GetHexMap();
    const uint32_t tick = objctx::GameTick();

    // Becomes true only for a homing object whose final jump moved it and struck something. After
    // any other flight it stays false, so the load is left and the javelin does its damage.
    bool hit = false;
    if (HasFlightFlag(kFlHoming)) {
        Station = Destination;
        // A destination far off the map is reached no further than where an
        // object may stand.
        const WorldPos centre = flight::CellCentre(Destination.col, Destination.row, Destination.level);
        const WorldPos p = ClampToLoadableWorld(centre.x, centre.y, centre.z);
        // Objects are tested only when the jump leads to another place; if the last step already
        // ended there, that place is not tested a second time.
        const bool moved = flight::IsOtherPlace(WorldPosition, p);
        SetWorldPosition(p.x, p.y, p.z);
        if (moved) hit = HitObjects(true);
    }

    // Taken after the jump above, so the anchor matches the place where the object comes to rest.
    Anchor = WorldPosition;
    SetAnimationStart(objctx::DisplayClock());
    LegStart = int32_t(tick);
    SetStepping(false);
    // Must follow the homing test above, which still needs its bit. Clearing all four together
    // keeps a stale landing or course from leaking into a later flight.
    SetFlightFlag(kFlInFlight | kFlLandingPending | kFlHoming | kFlCourseSet, false);

    const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
    flight::Splash(*this, cell, false);

    // Copied out first, since the embers case destroys the object and only then scorches the
    // ground at its hex.
    const int32_t col = HexPosition.col, row = HexPosition.row;
    bool settle = false;
    switch (Type) {
    case ToUnderlying(ObjectTypeId::ExplodingRock):
    case ToUnderlying(ObjectTypeId::ArtlessProjectile): LeaveLoad(hit); return;
    case ToUnderlying(ObjectTypeId::LavaRock):
        if (hit) return;
        if (map) LeaveItem(*map, col, row, ToUnderlying(HexItemId::LavaStone));
        flight::Destroy(*this, this);
        return;
    case ToUnderlying(ObjectTypeId::LargeEmbers):
        flight::Destroy(*this, this);
        if (map) map->ScorchGround(col, row, 2, 0, true);
        return;
    case ToUnderlying(ObjectTypeId::ThrownBucket):
        if (!hit) SpillCarriedItem();
        return;
    default: break;
    }
    if (Type == ObjectTypeId::WaterDroplet || IsSmokeEffectType(Type)) {
        flight::Destroy(*this, nullptr);
        settle = true;
    } else if (Type >= ObjectTypeId::CromagnonParts170 && Type <= ObjectTypeId::SaurianParts179) {
        flight::Destroy(*this, nullptr);
        return;
    } else if (FlightSpell != RitualId::None) {
        // RaiseDead on a target that can be raised is the one case that returns true and spares
        // the carrier.
        if (!DeliverSpell()) flight::Destroy(*this, this);
        return;
    }
    (void)settle;
    Settle(hit);
}

void AnimateObject::Settle(bool hit)
{
    // A corpse keeps its action and frame; anything else is reset to the start of the None state.
    if (GetCorpseAge() == 0) {
        SetActionState(ToUnderlying(ObjectState::None));
        SetAction(ToUnderlying(ObjectState::None));
        Frame = 0;
    }
    if (Type == ObjectTypeId::Javelin) {
        // A javelin that already struck something on its last jump does no area damage. It is
        // destroyed either way, before the map is needed.
        if (!hit) DamageArea(HexPosition.col, HexPosition.row, HexPosition.level, GameRandom(7, 12), 1);
        flight::Destroy(*this, this);
        return;
    }
    HexMap* map = GetHexMap();
    if (!map) return;
    const uint8_t moveClass = GetMovementClass();
    // The object's own hex is given as both start and goal, so the cost tells whether it could
    // stand there at all. This comes before the corpse test, so corpses on impassable ground take
    // the damage too.
    if (GetMoveCost(*map, HexPosition, moveClass, Type, HexPosition, false, GetMoveCostFlag(), GetOwner(), false, false,
                    false) >= kImpassable) {
        TakeDamage(kMaxDamage, nullptr, 0, 0);
        return;
    }
    // Corpses stop here: they claim no footprint and take no fall damage.
    if (GetCorpseAge() != 0) return;
    if (objmap::CanPlaceObject(*map, HexPosition.col, HexPosition.row, HexPosition.level, Type, 0, 0, 1) == PlacementResultId::Refused) {
        // A refused place never gets a footprint; the object is marked as inside and takes full
        // damage instead.
        SetInside(true);
        TakeDamage(kMaxDamage, nullptr, 0, 0);
        return;
    }
    SetInside(false);
    PlaceFootprint(true, false);
    // The fall hurts by twice the raw strength.
    TakeDamage(2 * int32_t(GetStrength(true)), nullptr, 0, 0);
    ExploreAround(false);
}

void AnimateObject::LeaveLoad(bool hit)
{
    if (hit) return;
    HexMap* map = GetHexMap();
    const int32_t col = HexPosition.col, row = HexPosition.row;
    if (map) {
        if (CarriedItem == ItemKind::None) {
            LeaveItem(*map, col, row, ToUnderlying(HexItemId::StoreStone));
        } else {
            // The load goes to the object's own hex if that is empty, else to the first neighbour
            // without an item, in direction order. With all six occupied the target stays the own
            // hex, and CanPlaceItem has the last word.
            HexCoord target{col, row};
            const HexCell* own = map->GetCell(col, row);
            if (own && own->Item() != HexItemId::None) {
                for (int dir = 0; dir < 6; ++dir) {
                    const HexCoord n = NeighbourOf(col, row, dir);
                    const HexCell* ncell = map->GetCell(n.col, n.row);
                    // A neighbour off the map counts as empty and ends the search; the placement
                    // test below then decides about it.
                    if (!ncell || ncell->Item() == HexItemId::None) {
                        target = n;
                        break;
                    }
                }
            }
            if (map->CanPlaceItem(CarriedItem, target.col, target.row))
                objmap::SetItem(*map, target.col, target.row, ItemLevel(target.col, target.row), CarriedItem, -1);
            if (HexCell* tcell = map->GetCell(target.col, target.row)) tcell->SetItemVariant(0);
        }
    }
    // Comes last because the code above still reads the carried item, and runs without a map too.
    flight::Destroy(*this, this);
}
