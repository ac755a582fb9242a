// The upkeep of structures: a wreck that still holds its stock rests, fields
// drown, the Rock Shrine makes a Magic Stone, shrines heal from mana and
// show their worship, cisterns fill, carvers build and mend themselves from
// the tribe's stock, and a planned site becomes its building once the ground
// is free. A structure whose last owner is no player slot 0..8 has no tribe:
// the steps that read one are skipped for it.
#include "map/placement_result_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/static_object_steps.h"

#include "map/terrain_type_table.h"
#include "objects/item_kind.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_state.h"
#include "world/gamestate.h"
#include "world/tribe.h"

using ststep::FramesOfState;

namespace {


// IsWreckWithStock only asks whether this sum is 0, that is, whether anything is left in the
// wreck.
int32_t Deliveries(BaseObject& o)
{
    return int32_t(o.GetDeliveredWood()) + int32_t(o.GetDeliveredStone()) + int32_t(o.GetDeliveredBone());
}

// One delivery to a carver under construction: its hit points and its
// construction frame follow its deliveries.
void CarverDelivered(StaticObject& o)
{
    // The damage is worked out from the deliveries, so Carver raises the count before it calls
    // this.
    o.SetDamage(o.GetConstructionDamage());
    const ObjectType* type = o.TypeRecord();
    const int32_t needed = type ? int32_t(type->StoneNeeded) + int32_t(type->WoodNeeded) : 0;
    if (needed == 0) return;
    const int32_t delivered = int32_t(int8_t(o.DeliveredStone)) + int32_t(int8_t(o.DeliveredWood));
    // Multiplied before dividing, or the fraction would be cut to 0: with 12 frames and 3 of 8
    // pieces delivered, 36 / 8 gives frame 4.
    o.Frame = uint8_t(int32_t(FramesOfState(o, IdIndex(ObjectState::UnderConstruction))) * delivered / needed);
}

}  // namespace

namespace ststep {

// Needs frames for the Wrecked state to show, and leaves out wrecks marked kObjNoRemains, as
// CatchesFire marks those lying in lava.
bool IsWreckWithStock(StaticObject& o)
{
    return IsStructure(o) && o.GetCorpseAge() != 0 && o.GetState(false) == ObjectState::Wrecked && Deliveries(o) != 0 &&
           FramesOfState(o, IdIndex(ObjectState::Wrecked)) != 0 && !o.HasObjectFlag(kObjNoRemains);
}

void Flooding(StaticObject& o)
{
    // Stands for no submerging liquid; a structure at level 0 or above stays over it.
    int32_t level = -1;
    const HexCell* cell = CellOf(o);
    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    if (cell && terrain && terrain->Liquid(cell->Liquid()).submerges) level = cell->LiquidLevel();
    const ObjectType* type = o.TypeRecord();
    const int32_t body = type ? type->BodyHeight : 0;
    // The liquid has to reach the top of the body: at level 4 with a height of 2, liquid at level
    // 6 does 1 damage and at 5 none.
    if (o.HexPosition.level + body <= level) o.AddDamage(1);
}

void RockShrine(StaticObject& o)
{
    if (!EveryTicks(o, 64)) return;
    const uint8_t state = o.GetState(false);
    if (state == ObjectState::Wrecked || state == ObjectState::UnderConstruction || o.GetItem() == ItemKind::MagicStone) return;
    Tribe* tribe = TribeOf(o.GetLastOwner());
    // The stone is the price, so the stone already held is tested above, before any is taken from
    // the tribe.
    if (tribe && tribe->AddStone(-1)) o.SetItem(ToUnderlying(ItemKind::MagicStone));
}

// Heals one point for 10 mana in a call, then runs the worship display on WorkPhase, which needs
// no tribe. From a WorkPhase of 2, the second call reaches 0 and removes the item, and the third
// goes back to Finished.
void Shrine(StaticObject& o)
{
    Tribe* tribe = TribeOf(o.GetLastOwner());
    if (tribe && o.GetDamage() != 0 && IsAlive(o) && tribe->GetMana() >= 10u) {
        o.HealDamage(1);
        tribe->TakeMana(10);
    }
    if (o.WorkPhase != 0) {
        if (FramesOfState(o, IdIndex(ObjectState::InUse)) != 0) {
            o.SetActionState(ToUnderlying(ObjectState::InUse));
            o.SetAction(ToUnderlying(ObjectState::InUse));
        }
        o.WorkPhase -= 1;
        if (o.WorkPhase == 0 && o.GetItem() != ItemKind::None) o.SetItem(0);
    } else {
        o.SetActionState(ToUnderlying(ObjectState::Finished));
        o.SetAction(ToUnderlying(ObjectState::Finished));
        o.Frame = 0;
    }
}

void Cistern(StaticObject& o)
{
    const uint8_t state = o.GetState(false);
    if (state == ObjectState::UnderConstruction || state == ObjectState::Wrecked || o.GetFillCount() >= 8) return;
    // The level shortens the wait: 32 ticks at level 0, 16 at level 1, 8 at level 3. From level 32
    // on the division gives 0, which the next line tests first to keep it out of the modulo.
    const uint32_t period = 32u / uint32_t(o.GetTech15Level() + 1);
    if (period == 0 || objctx::GameTick() % period == 0) o.FillCount = uint8_t(o.FillCount + 1);
}

void PlannedSite(StaticObject& o)
{
    if (!o.IsBuildPending()) return;
    HexMap* map = GetHexMap();
    Gamestate* state = GetGamestate();
    if (!map || !state) return;
    const int32_t type = o.GetBuildType();
    const int32_t owner = o.GetLastOwner();
    const HexPos site = o.HexPosition;
    // Asked once before anyone is told to move, so that a site refused for good reason disturbs
    // nobody, and again after the request with a last argument of 1. A refusal leaves the plan
    // pending for a later call.
    if (objmap::CanPlaceObject(*map, site.col, site.row, site.level, type, owner, 0, 0) != PlacementResultId::LevelSite) return;
    o.RequestMakeWay(site.col, site.row, ToUnderlying(MakeWayKindId::MakeWay), 0);
    if (objmap::CanPlaceObject(*map, site.col, site.row, site.level, type, owner, 0, 1) != PlacementResultId::LevelSite) return;
    state->CreateObject(type, owner, HexCentre(site.col, site.row, site.level), false);
    o.SetBuildPending(false);
}

// Building takes at most one piece a tick, wood on odd ticks and stone on even ones. The tribe's
// stock is tried first; a computer player's carver gets its piece even when that fails. Mending
// has no such exception and needs a tribe.
void Carver(StaticObject& o)
{
    const int32_t owner = o.GetLastOwner();
    if (owner < 0 || owner >= kPlayerSlots) return;
    Tribe* tribe = TribeOf(owner);
    const uint32_t tick = objctx::GameTick();
    const uint8_t state = o.GetState(false);
    if (state == ObjectState::UnderConstruction) {
        const ObjectType* type = o.TypeRecord();
        if (!type) return;
        if (tick & 1u) {
            if (int8_t(o.DeliveredWood) < int32_t(type->WoodNeeded) &&
                ((tribe && tribe->AddWood(-1)) || o.IsComputerControlled())) {
                o.SetDeliveredWood(uint8_t(o.DeliveredWood + 1));
                CarverDelivered(o);
            }
        } else if (int8_t(o.DeliveredStone) < int32_t(type->StoneNeeded) &&
                   ((tribe && tribe->AddStone(-1)) || o.IsComputerControlled())) {
            o.SetDeliveredStone(uint8_t(o.DeliveredStone + 1));
            CarverDelivered(o);
        }
    } else if (state == ObjectState::Damaged && tribe) {
        // Wood and stone take turns 16 ticks apart: wood at tick 32, stone at 48, wood at 64. Each
        // piece heals 10, and a turn without stock is passed over.
        if (tick % 32 == 0) {
            if (tribe->AddWood(-1)) o.HealDamage(10);
        } else if (tick % 16 == 0) {
            if (tribe->AddStone(-1)) o.HealDamage(10);
        }
    }
}

}  // namespace ststep
