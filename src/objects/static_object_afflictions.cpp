// Fire, poison, plague, medicine and the spell hold, each on its cadence:
// burning objects lose hit points and structures may put their fire out,
// aflame creatures light what they touch, the plague passes on, poison drains
// down to the last hit point, medicine heals, and fire is caught.
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"

#include "core/game_random.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "world/gamestate.h"

namespace ststep {

void TarFire(StaticObject& o)
{
    if (o.LiquidKind != LiquidType::Tar || o.LiquidDepth == 0 || !(o.IsBurning() || o.IsEnraged()) || !EveryTicks(o, 8)) return;
    const HexCell* cell = CellOf(o);
    Gamestate* state = GetGamestate();
    if (!cell || !state) return;
    WorldPos at = HexCentre(o.HexPosition.col, o.HexPosition.row, 0);
    at.z = cell->LiquidLevel() * kWorldLevel;
    state->CreateObject(IdIndex(ObjectTypeId::Fire), -1, at, false);
}

void SpellHold(StaticObject& o)
{
    if (o.GetVehicle()) {
        o.AddDamage(kMaxDamage);
        o.SetObjectFlag(kObjShatters, true);
    } else if ((o.IsAnimateObject() && o.IsFlyingClass()) || o.IsInFlight()) {
        if (EveryTicks(o, 2)) o.AddDamage(1);
    }
}

void Burn(StaticObject& o)
{
    const bool structure = IsStructure(o);
    if (!structure && !o.IsEnraged()) {
        o.AddDamage(1);
        return;
    }
    if (!EveryTicks(o, 4)) return;
    o.AddDamage(1);
    if (!structure) return;
    // Carvers put their fire out ten times as easily.
    const int32_t roll = o.GetCategory() == ObjectCategory::Carver ? GameRandom(1, 50) : GameRandom(1, 500);
    if (roll <= int32_t(o.GetArmour(false))) o.SetBurning(false);
}

void Aflame(StaticObject& o)
{
    if (EveryTicks(o, 4)) o.AddDamage(1);
    const int8_t own = o.GetLastOwner();
    ForEachNearby(o, [&](BaseObject* other) {
        if (other == &o || other->GetLastOwner() == own || o.DistanceTo3D(other) > 1) return;
        const ObjectType* type = other->TypeRecord();
        if (type && type->TypeFlags.Flammability != 0) other->SetBurning(true);
    });
}

void Plague(StaticObject& o)
{
    const uint32_t tick = objctx::GameTick();
    ForEachNearby(o, [&](BaseObject* other) {
        if (other == &o || o.DistanceTo3D(other) > 1 || other->IsPoisoned() || !other->CanBePoisoned()) return;
        other->ClearEffects();
        other->SetEffectStart(int32_t(tick));
        other->TakeDamage(1, nullptr, 0, 1);
        other->SetPoisoned(true);
    });
}

void Poison(StaticObject& o)
{
    const uint32_t period = o.PoisonLevel >= 64 ? 1u : 64u / o.PoisonLevel;
    if ((uint32_t(o.Id) + objctx::GameTick()) % period != 0) return;
    // Poison alone stops one hit point short of death.
    if (o.GetDamage() + 1 < int32_t(o.GetStrength(false)) * 10) o.AddDamage(1);
}

void Medicine(StaticObject& o)
{
    if ((o.Damage == 0 && o.PoisonLevel == 0) || IsStructure(o) || !EveryTicks(o, 2)) return;
    const int32_t medicine = o.GetMedicineNearby();
    if (medicine != 0 && o.Damage != 0) o.HealDamage(1);
    if (medicine >= 2 && o.PoisonLevel != 0) o.CurePoison(1);
}

void CatchFire(StaticObject& o)
{
    if (o.IsBurning()) return;
    if (EveryTicks(o, IsStructure(o) ? 32 : 8) && o.CatchesFire()) o.SetBurning(true);
}

}  // namespace ststep
