// Ritual casting: the 26 rituals a tribe's shamans call down, each checked
// against the tribe's religion, knowledge and mana, performed, charged and
// heard. Runs on the game thread at the cast command's turn on every machine
// alike, so every random value comes from GameRandom in a fixed order.
#include "core/game_random.h"
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/session_effects.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/timed_event.h"
#include "world/tribe.h"

#include <algorithm>

namespace {

// ---- what the rituals ask of their targets

// Offered: any of the object's sinking marks is set; an offering sets its own
// mark, so the object sinks away and can never be offered twice.
bool IsOffered(BaseObject& o) { return o.HasCondition(); }
void SetOffered(BaseObject& o) { o.SetCondition2(true); }
// Garrisoned in a hut, tower or temple, held by the building.
bool IsHeld(BaseObject& o) { return o.IsGarrisoned(); }
// Inside a building: its footprint is lifted from the map.
bool IsInsideBuilding(BaseObject& o) { return o.IsInside(); }
// Ritual 16 sets the unit aflame with rage until it dies: no timed end.
void EnterRitual16State(BaseObject& o)
{
    // Cleared first, so that the clearing cannot take away the rage set next.
    o.ClearEffects();
    o.SetEnraged(true);
    o.SetEffectStart(0);
}

// Ritual 11 turns to stone what may be petrified: owned tribe members,
// animals and structures, never the special types.
bool IsRitualTarget11(BaseObject& o) { return o.CanBePetrified(); }

// Both halves must hold: a unit still on its way to a temple is not sheltered, nor is one inside a
// building while its target is something else.
bool IsSheltered(BaseObject& o)
{
    BaseObject* task = o.GetTarget();
    return task && task->GetCategory() == ObjectCategory::Temple && IsInsideBuilding(o);
}

// The sound of a ritual's record; the built-in records while no type table
// is loaded.
int32_t CastSoundOf(int32_t ritual)
{
    // The position in this list is the ritual number, so the order matters: entry 11, for example,
    // is the petrify sound.
    static constexpr SoundId kDefaults[kRitualCount] = {
        SoundId::None, SoundId::Transformation, SoundId::Transformation, SoundId::SpellDisenchant,
        SoundId::Transformation, SoundId::Transformation, SoundId::MagicRising, SoundId::MagicRising,
        SoundId::MagicRising, SoundId::RitualStoneskin, SoundId::RitualHealLand, SoundId::RitualPetrify,
        SoundId::RitualEarthquake, SoundId::RitualEarthquake, SoundId::RitualEarthquake, SoundId::Transformation,
        SoundId::Transformation, SoundId::RitualInferno, SoundId::RitualEarthquake, SoundId::RitualRaiseDead,
        SoundId::RitualPlague, SoundId::Transformation, SoundId::Transformation, SoundId::RitualLightningBolt,
        SoundId::RitualMeteor, SoundId::RitualGeyser, SoundId::RitualTornado
    };
    // The number indexes the loaded table as well as the defaults, so it is checked before either
    // is touched.
    if (ritual < 0 || ritual >= kRitualCount) return ToUnderlying(SoundId::None);
    if (const ObjectTypeTable* table = GetObjectTypeTable()) return table->Rituals[ritual].CastSound;
    return ToUnderlying(kDefaults[ritual]);
}

int32_t FootprintRadiusOf(int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    return table ? table->Type(type).FootprintRadius : 1;
}

// CastSpell calls this before and after the ritual, so a trace shows what the cast did to its
// target. With tracing off none of the getters run.
void TraceStats(BaseObject* target)
{
    if (!target || !SyncTraceEnabled.load(std::memory_order_relaxed)) return;
    sync_trace_detail::FormatAndSink("STR:%i/%i SPD: %i INT: %i SPR: %i", target->GetHitPoints(),
                                     int32_t(target->GetStrength(false)), int32_t(target->GetSpeed()),
                                     int32_t(target->GetSmarts(false)), int32_t(target->GetSpirit()));
}

// One cast: the caster's tribe, the hexes and what the rituals share.
struct Cast {
    Gamestate& gs;
    // May be null when no map exists; the methods that use it check first.
    HexMap* map;
    Tribe& tribe;
    // Null when the cast names no object; rituals aimed at a hex work without it.
    BaseObject* target;
    // The hex cast upon. CastSpell has already set its level to the ground height where the map
    // has such a cell.
    HexPos a;
    // The second hex, used by LandBridge, Earthquake, TarPit and Geyser alone.
    HexPos b;
    int32_t ritual;
    int32_t caster;
    // How often a building's crystal count is halved, 0 to 2. It is 3 minus the effects level,
    // clamped: level 3 gives 0, level 2 gives 1, and level 1 or lower gives 2, which drops the
    // shower altogether.
    int32_t shift;

    int32_t Cost() const { return tribe.GetRitualCost(ritual); }
    // Perform does not charge on its own. A ritual that turns its target down returns before
    // reaching this call, so a refused cast leaves the mana alone.
    void Pay() const { tribe.TakeMana(uint32_t(Cost())); }
    void Sound(int32_t id) const
    {
        if (id >= 0) GetSoundLink().PlaySound(id);
    }
    void SoundOnScreen() const
    {
        // What is on screen can differ between players, so this test may steer the sound but never
        // the world, which has to change alike on every machine.
        if (target && target->IsOnScreen()) Sound(CastSoundOf(ritual));
    }
    void SoundIfAudible(int32_t level, int32_t range, int32_t id) const
    {
        if (map && map->IsHexAudible(a.col, a.row, level, range)) Sound(id);
    }
    // True also proves that the target is not null; the cases that begin with this test rely on it
    // and dereference the target straight away.
    bool Owned() const { return target && target->GetOwner() == caster; }

    void Perform();
    void Building(int32_t baseType, int32_t lift, int32_t radiusType, int32_t count, int32_t delay);
    void Projectiles();
    void Ring(int32_t type);
    void TimedMapEvent(HexPos second);
    void Lightning();
};

// Raises the variant of a building that belongs to the tribe's religion. Each building has three
// consecutive type numbers, starting at baseType, in the order Earth, Death, Sky.
void Cast::Building(int32_t baseType, int32_t lift, int32_t radiusType, int32_t count, int32_t delay)
{
    const int32_t religion = tribe.GetReligion();
    // The religion is added to the type number, so a value outside 0 to 2 would create some type
    // other than the building's three variants.
    if (IsTribeReligion(religion)) {
        const WorldPos at = HexToWorld(a);
        // Mana and crystals depend on the object really being created; a failed placement costs
        // nothing.
        if (gs.NewObject(baseType + religion, caster, at.x, at.y, at.z, false, true)) {
            Pay();
            // With a count of 230, shift 0 sends 230 crystals and shift 1 sends 115.
            if (shift < 2)
                gs.SpawnShower(caster, a.col, a.row, a.level + lift, ToUnderlying(ObjectTypeId::Crystal147), FootprintRadiusOf(radiusType),
                               count >> shift, delay, ritual);
        }
    }
    SoundIfAudible(a.level, 1, CastSoundOf(ritual));
}

void Cast::Projectiles()
{
    // The return value is the number of targets served, and it sets the price below.
    const int32_t n = gs.LaunchAtSpellTargets(caster, a.col, a.row, a.level + 12, ToUnderlying(ObjectTypeId::Crystal147), 10, ritual);
    if (n <= 0) return;
    // Each target costs a tenth of the ritual's price. Multiplying before dividing keeps the
    // remainder: at cost 25 with 3 targets, 75 / 10 takes 7 mana, where 25 / 10 * 3 would take 6.
    tribe.TakeMana(uint32_t(Cost() * n / 10));
    const int32_t level = ritual == RitualId::RaiseDead ? a.level + 12 : a.level;
    SoundIfAudible(level, 10, ritual == RitualId::Strength ? ToUnderlying(SoundId::Transformation) : CastSoundOf(ritual));
}

void Cast::Ring(int32_t type)
{
    // The full price is due whatever the ring meets, unlike in Projectiles, where it grows with
    // the number of targets.
    Pay();
    gs.SpawnRing(caster, a.col, a.row, a.level + 12, type, 10, ritual);
    SoundIfAudible(a.level + 12, 10, CastSoundOf(ritual));
}

void Cast::TimedMapEvent(HexPos second)
{
    // The ritual number doubles as the kind of event. Nothing is charged when the event cannot be
    // created.
    if (gs.NewTimedEvent(uint32_t(ritual), caster, a, second, 0)) Pay();
}

// Strikes the target object when there is one, otherwise the item lying on hex a. Either way, a
// strike that finds nothing valid returns before mana is taken.
void Cast::Lightning()
{
    if (target) {
        // Ownerless objects, sharks, tornados and units sheltered in a temple cannot be struck.
        if (target->GetOwner() < 0 || target->Type == ObjectTypeId::Shark || target->Type == ObjectTypeId::Tornado || IsSheltered(*target)) return;
        const WorldPos at = target->WorldPosition;
        if (!gs.CreateObject(ToUnderlying(ObjectTypeId::Lightning), -1, at, false)) return;
        // The sparks are decoration: if they cannot be created, the blow still lands and is still
        // paid for.
        if (BaseObject* sparks = gs.CreateObject(ToUnderlying(ObjectTypeId::Sparks), -1, at, false)) {
            const HexCoord nearest = WorldPoint{at.x, at.y}.ToHexCoord();
            sparks->SetDestination(nearest.col, nearest.row, at.z / kWorldLevel);
            sparks->SetStation(nearest.col, nearest.row, at.z / kWorldLevel);
            sparks->SetAnimationStart(gs.animStep);
        }
        const int32_t armour = target->GetArmour(false);
        int32_t damage = 0;
        // Armour is taken off each of the ten draws, not off the sum, and no draw goes below zero.
        // Against armour 8 a draw of 12 adds 4, while a draw of 6 adds 0 rather than -2. All ten
        // draws are made whatever the armour, which keeps the random sequence in step on every
        // machine.
        for (int i = 0; i < 10; ++i) damage += std::max(GameRandom(5, 15) - armour, 0);
        // The bolt is the caster's blow: booked to it, and told to its target.
        target->TakeDamage(damage, nullptr, 0, 0, caster);
        // Due even when armour has swallowed the whole blow.
        Pay();
        SoundOnScreen();
        return;
    }
    const HexCell* cell = map ? map->GetCell(a.col, a.row) : nullptr;
    // Also covers a missing map, which leaves the cell null.
    if (!cell || cell->Item() == HexItemId::None) return;
    if (!gs.CreateObject(ToUnderlying(ObjectTypeId::Lightning), -1, HexToWorld(a), false)) return;
    // Mana is taken only once the item is really destroyed.
    if (!map->DestroyItem(a.col, a.row, true)) return;
    Pay();
    SoundIfAudible(a.level, 1, CastSoundOf(ritual));
}

// Each case tests its own target, since CastSpell has checked only that the tribe may cast the
// ritual. Returning early is how a case refuses, and nothing reports the refusal to the caller.
void Cast::Perform()
{
    switch (ritual) {
    case ToUnderlying(RitualId::Shaman):
    case ToUnderlying(RitualId::Hero): {
        if (!Owned()) return;
        const int32_t t = target->Type;
        // Type 10 can take either ritual; types 1 and 4 fit Shaman alone, types 0 and 3 Hero
        // alone.
        const bool fits = ritual == RitualId::Shaman ? (t == 1 || t == 4 || t == 10) : (t == 0 || t == 3 || t == 10);
        if (!fits) return;
        gs.SpawnDome(caster, target, ToUnderlying(ObjectTypeId::Crystal147), 5, ritual);
        SoundOnScreen();
        return;
    }
    case ToUnderlying(RitualId::Dispel):
        // Ownership is not asked for, so another tribe's object can be dispelled too.
        if (!target || IsSheltered(*target)) return;
        gs.SpawnDome(caster, target, ToUnderlying(ObjectTypeId::Crystal147), 5, ToUnderlying(RitualId::Dispel));
        Pay();
        SoundOnScreen();
        return;
    case ToUnderlying(RitualId::Offering): {
        if (!Owned() || IsOffered(*target) || IsHeld(*target)) return;
        const int32_t spirit = target->GetSpirit();
        const uint8_t c = target->GetCategory();
        // Something without spirit is accepted only when it is an animal, and then earns no mana.
        if (spirit == 0 && !IsAnimalCategory(c)) return;
        SetOffered(*target);
        // A spirit of 7 brings 700 mana.
        if (spirit != 0) tribe.AddMana(uint32_t(spirit) * 100u);
        SoundOnScreen();
        return;
    }
    case ToUnderlying(RitualId::Refund): {
        if (!target || IsOffered(*target)) return;
        // The caster's own objects qualify, and so does anybody's if it has no spirit or is a
        // wreck.
        if (!(target->GetSpirit() == 0 || target->State == ObjectState::Wrecked || Owned())) return;
        SetOffered(*target);
        const uint8_t c = target->GetCategory();
        // Altars, totem poles and temples are raised with mana, so mana comes back: a quarter of
        // what raising one costs the caster's tribe now, not what was once paid. At a cost of 1000
        // that is 250.
        if (c == ObjectCategory::Altar) tribe.AddMana(uint32_t(tribe.GetRitualCost(ToUnderlying(RitualId::RaiseAltar)) / 4));
        else if (c == ObjectCategory::TotemPole) tribe.AddMana(uint32_t(tribe.GetRitualCost(ToUnderlying(RitualId::RaiseTotemPole)) / 4));
        else if (c == ObjectCategory::Temple) tribe.AddMana(uint32_t(tribe.GetRitualCost(ToUnderlying(RitualId::RaiseTemple)) / 4));
        else {
            // Other objects give back a quarter of the material delivered to them, rounded down:
            // 10 wood returns 2, and fewer than 4 returns none.
            tribe.AddWood(target->GetDeliveredWood() / 4);
            tribe.AddStone(target->GetDeliveredStone() / 4);
        }
        SoundOnScreen();
        return;
    }
    // In order: first type number, height of the shower above ground, type whose footprint sets
    // the shower's radius, full crystal count, delay. A Sky tribe gets type 61 + 2 = 63, yet the
    // radius comes from type 62 for all three religions.
    case ToUnderlying(RitualId::RaiseTotemPole): Building(61, 96, 62, 70, 8); return;
    case ToUnderlying(RitualId::RaiseAltar): Building(65, 72, 66, 70, 6); return;
    case ToUnderlying(RitualId::RaiseTemple): Building(69, 120, 70, 230, 6); return;
    case ToUnderlying(RitualId::Stoneskin):
    case ToUnderlying(RitualId::Strength):
    case ToUnderlying(RitualId::RaiseDead):
    case ToUnderlying(RitualId::Smarts): Projectiles(); return;
    case ToUnderlying(RitualId::HealLand):
    case ToUnderlying(RitualId::Plague): Ring(ToUnderlying(ObjectTypeId::Crystal147)); return;
    case ToUnderlying(RitualId::Inferno): Ring(ToUnderlying(ObjectTypeId::Fireball)); return;
    case ToUnderlying(RitualId::Petrify):
        if (!target || !IsRitualTarget11(*target) || IsSheltered(*target)) return;
        Pay();
        gs.SpawnDome(caster, target, ToUnderlying(ObjectTypeId::Crystal147), 5, ToUnderlying(RitualId::Petrify));
        SoundOnScreen();
        return;
    case ToUnderlying(RitualId::LandBridge):
    case ToUnderlying(RitualId::Earthquake):
    case ToUnderlying(RitualId::TarPit):
    case ToUnderlying(RitualId::Geyser): TimedMapEvent(b); return;
    // A volcano has one hex only, so the event gets no second one.
    case ToUnderlying(RitualId::Volcano): TimedMapEvent(HexPos::None()); return;
    case ToUnderlying(RitualId::Rage):
        if (!Owned() || !target->CanBeEnraged() || IsSheltered(*target)) return;
        EnterRitual16State(*target);
        // The old task goes before the job is set, so that clearing it cannot disturb the new Hunt
        // job.
        target->ClearTask(false, 0, true, true);
        target->SetJob(ToUnderlying(JobId::Hunt));
        Pay();
        SoundOnScreen();
        return;
    case ToUnderlying(RitualId::WaterWalking):
        if (!Owned() || !target->CanWalkOnWater()) return;
        gs.SpawnDome(caster, target, ToUnderlying(ObjectTypeId::Crystal147), 5, ToUnderlying(RitualId::WaterWalking));
        Pay();
        SoundIfAudible(a.level, 5, CastSoundOf(ritual));
        return;
    case ToUnderlying(RitualId::LightningBolt): Lightning(); return;
    case ToUnderlying(RitualId::Meteor):
        Pay();
        // The random draw is an argument of the burst and happens on each meteor cast; making it
        // depend on anything local to one machine would put the shared random sequence out of
        // step.
        gs.SpawnBurst(caster, a.col, a.row, a.level + 400, ToUnderlying(ObjectTypeId::LavaRock), GameRandom(0, 100), 1, ToUnderlying(RitualId::Meteor));
        SoundIfAudible(a.level + 400, 3, CastSoundOf(ritual));
        return;
    case ToUnderlying(RitualId::Tornado): {
        const WorldPos at = HexToWorld(a);
        // Passes 0 where Building passes the caster, so the tornado is not created in the caster's
        // name.
        if (gs.NewObject(ToUnderlying(ObjectTypeId::Tornado), 0, at.x, at.y, at.z, false, true)) Pay();
        return;
    }
    // A number without a case does nothing and costs nothing.
    default: return;
    }
}

}  // namespace

// Entry point of a cast: settles the ground height and crystal reduction, asks the tribe whether
// it may cast, then hands over to Cast::Perform. Returns 0 for a negative caster and 1 otherwise,
// so 1 does not mean that the ritual took effect.
int32_t Gamestate::CastSpell(BaseObject* target, HexPos a, HexPos b, int32_t ritual, int32_t caster)
{
    SyncTracePoint("CastStart{%i} %i, Rand %u", ritual, caster);
    TraceStats(target);
    if (caster < 0) return 0;
    Tribe* tribe = GetTribe(caster);
    HexMap* map = GetHexMap();
    if (map) {
        // A hex outside the map keeps the level it came with; b is never adjusted.
        if (const HexCell* cell = map->GetCell(a.col, a.row)) a.level = cell->Height();
    }
    // Fewer crystals where the effects are turned down.
    const int32_t shift = std::clamp(3 - GetSimulationEffectsLevel(), 0, 2);
    if (tribe) {
        // Read for the trace alone; CanCastRitual makes the decision.
        const int32_t mana = int32_t(tribe->GetMana());
        const bool can = tribe->CanCastRitual(ritual, false);
        SyncTracePoint("Cast1 Can%i Shift%i Mana%i, Rand %u", int32_t(can), shift, mana);
        if (can) {
            SyncTracePoint("Cast2 Can%i Shift%i Mana%i, Rand %u", int32_t(can), shift, mana);
            Cast{*this, map, *tribe, target, a, b, ritual, caster, shift}.Perform();
        }
    }
    SyncTracePoint("CastEnd{%i} %i, Rand %u", ritual, caster);
    TraceStats(target);
    return 1;
}

bool CanBeRitual5Target(BaseObject& object)
{
    // What the offering pays for: an object not offered before that has no
    // spirit, is a wreck or belongs to a player.
    if (IsOffered(object)) return false;
    // No caster is known here, so an object of any owner numbered 1 or higher passes. The Refund
    // case in Cast::Perform is stricter and wants the caster's own.
    return object.GetSpirit() == 0 || object.State == ObjectState::Wrecked || object.GetOwner() >= 1;
}

bool CanBeRitual11Target(BaseObject& object)
{
    // Passing here is not yet enough for a cast: Cast::Perform also refuses a target sheltered in
    // a temple.
    return IsRitualTarget11(object);
}
