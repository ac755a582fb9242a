// The per-tick update of every object with statistics: the base object's
// tick, then sinking, status effects, the upkeep of special objects and
// structures, ageing, and, once the hit points are gone, the destruction
// sequence. The order of the steps is part of the behaviour: it fixes the
// GameRandom stream that every machine of a game must share.
#include "objects/static_object_steps.h"

#include "core/log.h"
#include "map/hex_geometry.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"

namespace ststep {

bool IsStructure(BaseObject& o) { return IsStructureCategory(o.GetCategory()); }

bool IsAlive(BaseObject& o) { return o.GetDamage() < int32_t(o.GetStrength(false)) * 10; }

bool EveryTicks(const BaseObject& o, uint32_t n)
{
    return ((uint32_t(o.Id) + objctx::GameTick()) & (n - 1)) == 0;
}

HexCell* CellOf(BaseObject& o)
{
    HexMap* map = GetHexMap();
    return map ? map->GetCell(o.HexPosition.col, o.HexPosition.row) : nullptr;
}

WorldPos HexCentre(int32_t col, int32_t row, int32_t level) { return HexToWorld(HexPos(col, row, level)); }

Tribe* TribeOf(int32_t player)
{
    Gamestate* state = GetGamestate();
    return state && player >= 0 && player < kPlayerSlots ? state->GetTribe(player) : nullptr;
}

bool IsHumanSlot(int32_t player)
{
    const Gamestate* state = GetGamestate();
    return state && player >= 0 && player < kPlayerSlots && state->humanPlayer[player] != 0;
}

uint8_t FramesOfState(const BaseObject& o, int state)
{
    const ObjectType* type = o.TypeRecord();
    return type ? type->Animations[state].Frames : 0;
}

bool OnScreen(BaseObject& o) { return o.IsOnScreen(); }

}  // namespace ststep

namespace {

// The first tests of the steps that every object runs every tick and that
// return at once for nearly all of them: asked here, where they cost no call.
// Each is implied by the step's own first test, which stays, and reads only
// the object and the tick, so skipping a step they refuse changes nothing.
bool MayTarFire(const StaticObject& o) { return o.LiquidKind == LiquidType::Tar && o.LiquidDepth != 0; }
bool MayHeal(const StaticObject& o) { return (o.Damage != 0 || o.PoisonLevel != 0) && ststep::EveryTicks(o, 2); }
// Catching fire is tried every 8th tick, or every 32nd for a structure: on
// the ticks of the 8-tick cadence either way.
bool MayCatchFire(const StaticObject& o) { return ststep::EveryTicks(o, 8); }
bool MayEndTimed(const StaticObject& o) { return o.HasObjectFlag(kObjShatters); }

}  // namespace

bool StaticObject::Update(bool fullUpdate)
{
    using namespace ststep;
    if (!BaseObject::Update(fullUpdate)) return false;
    SyncTracePoint("OS UpdateStart {%i} %i, Rand %u", int(Id), int(Type));
    ststep::TraceStats(*this);

    if (HasCondition()) Sink(*this);
    if (IsEmerging()) Emerge(*this);
    if (Type == ObjectTypeId::Shark && !IsInFlight()) Shark(*this);
    if (MayTarFire(*this)) TarFire(*this);

    const bool structure = IsStructure(*this);
    // The remains of a dead creature and a wreck that still holds its stock
    // do nothing more.
    if (!structure && GetCorpseAge() != 0) return true;
    if (structure && IsWreckWithStock(*this)) return true;

    if (IsPetrified()) SpellHold(*this);
    if (IsBurning() || GetActionState() == ObjectState::SubmergedOrElderly) Burn(*this);
    if (Type == ObjectTypeId::YakCorral || Type == ObjectTypeId::BeeHive || Type == ObjectTypeId::WheatField) Flooding(*this);
    if (IsEnraged()) Aflame(*this);
    if (IsPoisoned()) Plague(*this);
    if (Type == ObjectTypeId::Tornado) Tornado(*this);
    if (PoisonLevel != 0) Poison(*this);
    if (Type == ObjectTypeId::BeeSwarm) BeeSwarm(*this);
    if (Type == ObjectTypeId::RockShrine) RockShrine(*this);
    if (IsShrineCategory(GetCategory())) Shrine(*this);
    if (MayHeal(*this)) Medicine(*this);
    if (MayCatchFire(*this)) CatchFire(*this);
    if (AttackCooldown != 0) --AttackCooldown;
    if (const ObjectType* type = TypeRecord(); type && type->Ageing != 0) GrowOlder();
    if (GetCategory() == ObjectCategory::Cistern) Cistern(*this);
    TarAndSwampCounters(*this);
    if (IsLost(false)) WakeDormant(*this);
    if (IsGarrisoned()) Garrison(*this);
    if (Type == ObjectTypeId::Fire) FireBurst(*this);
    if (Type == ObjectTypeId::ArmoryCompanion && !LinkedObject) SetDamage(kMaxDamage);
    if (MayEndTimed(*this)) TimedEnd(*this);

    if (!IsAlive(*this)) return Destroy(*this);

    SetStatusFlag(kStFlag6, false);
    if (Type == ObjectTypeId::Signpost) PlannedSite(*this);
    if (GetCategory() == ObjectCategory::Carver) Carver(*this);
    const uint8_t state = GetState(false);
    if (state == ObjectState::UnderConstruction || state == ObjectState::Wrecked) return false;
    if (objctx::TerrainEditorOn()) return false;
    if (!IsAnimateObject() && (fullUpdate || HasObjectFlag(kObjReconsider))) DoJobWork(false);

    SyncTracePoint("OS UpdateEnd {%i} %i, Rand %u", int(Id), int(Type));
    ststep::TraceStats(*this);
    return true;
}

namespace ststep {

void TraceStats(BaseObject& o)
{
    if (!SyncTraceEnabled.load(std::memory_order_relaxed)) return;
    sync_trace_detail::FormatAndSink("STR:%i/%i SPD: %i INT: %i SPR: %i", int(o.GetHitPoints()),
                                     int(o.GetStrength(false)), int(o.GetSpeed()), int(o.GetSmarts(false)),
                                     int(o.GetSpirit()));
}

}  // namespace ststep
