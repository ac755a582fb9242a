/*
 * Answers whether a unit's attack, use or move order fits an object or a hex, as a ladder of rules
 * in which the first match returns, so the order of the lines is itself part of the rules. Each
 * public test passes through CommonStart in its first line, and the code below it relies on the
 * services found there. The object tests then weigh the unit's job and item against the target's
 * owner, category and state. The hex tests first let ItemAtHex move the hex to a picked item,
 * while the move test compares route costs. Nothing is remembered between calls.
 */
#include "app/order_tests.h"

#include "app/main_window.h"
#include "audio/sound_manager.h"
#include "core/shared_predicates.h"
#include "map/hex_cell.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "map/terrain_type_table.h"
#include "net/command_sender.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/tribe.h"

namespace {

// Stands in for a cell's MoveLimit in CanUseHex when the hex has no cell.
constexpr int32_t kOffMapMoveLimit = 7;

// Gives -1 without a game state; CommonStart checks the game state before it calls IsOwn, so that
// -1 is not compared with an owner there.
int32_t LocalPlayer() { return GetGamestate() ? GetGamestate()->localPlayer : -1; }
bool IsOwn(BaseObject* o) { return o && o->GetLastOwner() == LocalPlayer(); }

// What every order test asks first: an own unit and the services an order
// needs.
bool CommonStart(BaseObject* u)
{
    // The null check must come first, since IsOwn reads the unit. After a true answer
    // CanAttackHex, CanUseHex and MoveCostFor use the map and the game state without testing them
    // again.
    return u && GetGamestate() && IsOwn(u) && GetHexMap() && GetCommandSender() && SoundManager::Get() &&
           GetObjectTypeTable();
}

// The damage the unit deals with the item it carries.
int32_t ItemDamage(BaseObject* u)
{
    const ObjectType* type = u->TypeRecord();
    const int32_t item = u->GetItem();
    // The item indexes ItemKinds, so it must lie in 0 to kItemKindCount - 1. Anything else counts
    // as no damage, which leaves the attack tests to their list of special items.
    if (!type || item < 0 || item >= kItemKindCount) return 0;
    return type->ItemKinds[item].MaxDamage;
}

// A hex item under the pointer takes the place of the hex's own item.
int32_t ItemAtHex(HexPos& hex)
{
    HexPos picked;
    int32_t item = 0;
    if (MainWindow* window = MainWindow::Get(); window && window->PickHexItem(-1, -1, &picked, &item)) {
        // The caller's hex changes just on a successful pick, so the order goes to where the
        // picked item lies. Otherwise the hex stays and its cell's own item is read, or 0 off the
        // map.
        hex = picked;
        return item;
    }
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(hex.col, hex.row) : nullptr;
    return cell ? cell->Item() : 0;
}

const HexItemRecord* ItemRecord(int32_t item)
{
    // Null without a table or for an item outside the table's range; callers test the record
    // before reading its flags.
    const ObjectTypeTable* table = GetObjectTypeTable();
    return table && item >= 0 && item < kHexItemCount ? &table->HexItem(item) : nullptr;
}

// The unit types that may use a structure of the type; true for types no
// rule names.
bool UnitMayUse(int32_t structureType, int32_t unitType)
{
    // CanUseObject asks this for targets that are not wrecked, and false becomes a refusal before
    // any job rule is read. The default must stay true because targets such as animals and tribe
    // members come through here too.
    switch (structureType) {
    case ToUnderlying(ObjectTypeId::Raft): return CanBoardRaft(unitType);
    case ToUnderlying(ObjectTypeId::JavelinThrower): case ToUnderlying(ObjectTypeId::Catapult): return CanOperateSiegeEngine(unitType);
    case ToUnderlying(ObjectTypeId::Tower): return CanManTower(unitType);
    case ToUnderlying(ObjectTypeId::NeanderthalHut): case ToUnderlying(ObjectTypeId::CroMagnonHut): return CanUseHut(unitType);
    case ToUnderlying(ObjectTypeId::DinosaurNest): return CanUseNest(unitType);
    case ToUnderlying(ObjectTypeId::NeanderthalCarver): case ToUnderlying(ObjectTypeId::CroMagnonCarver): case ToUnderlying(ObjectTypeId::SaurianCarver): return CanUseCarver(unitType);
    case ToUnderlying(ObjectTypeId::NeanderthalArmory): case ToUnderlying(ObjectTypeId::CroMagnonArmory): case ToUnderlying(ObjectTypeId::SaurianArmory): return CanUseArmory(unitType);
    case ToUnderlying(ObjectTypeId::Campfire): return CanUseCampfire(unitType);
    case ToUnderlying(ObjectTypeId::WaterCistern): case ToUnderlying(ObjectTypeId::PoisonCistern): case ToUnderlying(ObjectTypeId::MedicineCistern): case ToUnderlying(ObjectTypeId::TarCistern): return CanUseCistern(unitType);
    case ToUnderlying(ObjectTypeId::EarthTotemPole): case ToUnderlying(ObjectTypeId::DeathTotemPole): case ToUnderlying(ObjectTypeId::SkyTotemPole): return CanUseTotem(unitType);
    case ToUnderlying(ObjectTypeId::EarthAltar): case ToUnderlying(ObjectTypeId::DeathAltar): case ToUnderlying(ObjectTypeId::SkyAltar): return CanUseAltar(unitType);
    case ToUnderlying(ObjectTypeId::EarthTemple): case ToUnderlying(ObjectTypeId::DeathTemple): case ToUnderlying(ObjectTypeId::SkyTemple): return CanUseTemple(unitType);
    case ToUnderlying(ObjectTypeId::RockShrine): return CanUseRockShrine(unitType);
    default: return true;
    }
}

// A Pterodactyl's answer as a guard or a hunter: it carries what it catches.
int32_t PterodactylGuardAnswer(BaseObject* u, BaseObject* t)
{
    // Its claws hold one thing, so any carried item refuses. With nothing carried, a tribe member
    // in the open or on top of a structure can be taken, while one inside cannot.
    if (u->GetItem() != ItemKind::None) return kOrderRefused;
    if (IsTribeMemberCategory(t->GetCategory()) && (!t->IsInside() || t->IsOnStructure())) return kOrderPossible;
    return kOrderRefused;
}

// The cost of moving the mover onto the hex, as the route search sees it.
int32_t MoveCostFor(BaseObject* m, HexPos hex)
{
    // Uses the mover's own class, type and cost flag, so passing a vehicle gives the vehicle's
    // cost and not its rider's. The map is dereferenced unchecked: CommonStart must have passed.
    return GetMoveCost(*GetHexMap(), hex, m->GetMovementClass(), m->Type, NoPosition(), true, m->GetMoveCostFlag(),
                       0, false, false, false);
}

} // namespace

int32_t CanAttackObject(BaseObject* u, BaseObject* t, uint8_t alt, uint8_t ctrl)
{
    if (alt || !CommonStart(u)) return kOrderNotApplicable;
    const int32_t item = u->GetItem(), job = u->GetJob();
    const bool pterodactyl = u->Type == ObjectTypeId::Pterodactyl;
    // A unit without item damage goes on just with one of these items or as a Pterodactyl, which
    // can catch a target it does not hurt.
    if (ItemDamage(u) == 0 && item != ItemKind::Fetish && item != ItemKind::PoisonBucket && item != ItemKind::TarBucket && item != ItemKind::MagicStone && !pterodactyl)
        return kOrderNotApplicable;
    // Not applicable rather than refused, so that a later test can answer: the Pray case of
    // CanUseObject accepts a unit that is inside.
    if (job == JobId::Pray && u->IsInside()) return kOrderNotApplicable;
    if (!t || t->IsPetrified()) return kOrderNotApplicable;
    if (IsStructureCategory(t->GetCategory()) && t->GetState(false) == ObjectState::Wrecked) return kOrderNotApplicable;
    const bool hurts = u->ComputeDamage(t, 1) > 0;
    const bool targetOwn = IsOwn(t);
    // Every path in this block returns, so the friendly-target refusal below does not reach a
    // Pterodactyl. If it does no damage, it must be empty-handed and the target a tribe member
    // within reach: outside, or on top of a structure.
    if (pterodactyl) {
        if (job == JobId::Breed) return kOrderNotApplicable;
        if (!ctrl && targetOwn) return kOrderNotApplicable;
        if (hurts) return kOrderPossible;
        if (item != ItemKind::None) return kOrderRefused;
        if (t->IsInside() && !t->IsOnStructure()) return kOrderRefused;
        return IsTribeMemberCategory(t->GetCategory()) ? kOrderPossible : kOrderRefused;
    }
    // Own targets are left out here so that without Ctrl they reach the 0 below instead of -1, and
    // the caller goes on to its next test. With Ctrl, ownership no longer counts and damage alone
    // decides.
    if (!ctrl && !targetOwn && u->IsFriendly(t)) return kOrderRefused;
    if (ctrl) return hurts ? kOrderPossible : kOrderRefused;
    if (targetOwn) return kOrderNotApplicable;
    return hurts ? kOrderPossible : kOrderRefused;
}

int32_t CanAttackHex(BaseObject* u, HexPos& hex, uint8_t alt, uint8_t ctrl)
{
    if (alt || !CommonStart(u)) return kOrderNotApplicable;
    const int32_t item = u->GetItem(), job = u->GetJob();
    const bool pterodactyl = u->Type == ObjectTypeId::Pterodactyl;
    if (ItemDamage(u) == 0 && item != ItemKind::Fetish && !IsBucketItem(item) && item != ItemKind::MagicStone && !pterodactyl)
        return kOrderNotApplicable;
    if (job != JobId::Sentry && job != JobId::Guard && job != JobId::Hunt) return kOrderNotApplicable;
    // Answered before the pick: with Ctrl these units and items need no wall, and the hex stays
    // exactly as the caller gave it.
    if (ctrl && (u->Type == ObjectTypeId::JavelinThrower || u->Type == ObjectTypeId::Catapult || u->Type == ObjectTypeId::RockIdol || IsBucketItem(item) ||
                 item == ItemKind::MagicStone))
        return kOrderPossible;
    HexPos at = hex;
    const int32_t hexItem = ItemAtHex(at);
    // Written back before the wall check, so the caller's hex may have moved even when the answer
    // is not applicable.
    hex = at;
    if (hexItem != HexItemId::Wall || pterodactyl) return kOrderNotApplicable;
    const Tribe* tribe = GetGamestate()->GetTribe(LocalPlayer());
    if (item == ItemKind::Fetish && tribe && tribe->GetReligion() == ReligionId::Death) return kOrderRefused;
    const HexCell* cell = GetHexMap()->GetCell(hex.col, hex.row);
    // An own wall without Ctrl is refused, unlike an own object in CanAttackObject, which gives
    // not applicable.
    if (cell && cell->ItemOwner() == LocalPlayer()) return ctrl ? kOrderPossible : kOrderRefused;
    return kOrderPossible;
}

int32_t CanUseObject(BaseObject* u, BaseObject* t, uint8_t alt, uint8_t ctrl)
{
    if (alt || ctrl || !CommonStart(u) || !t) return kOrderNotApplicable;
    const bool wrecked = t->GetState(false) == ObjectState::Wrecked;
    // Wrecks skip the unit type rules, since gathering from a wrecked structure does not depend on
    // who may operate it.
    if (!wrecked && !UnitMayUse(t->Type, u->Type)) return kOrderRefused;
    if (u->Type == ObjectTypeId::RockIdol) return kOrderNotApplicable;
    const bool petrified = t->IsPetrified();
    // Another player's target passes just when wrecked or petrified. In the job rules Gather then
    // accepts petrified targets and wrecked structures; the other listed jobs refuse them, except
    // Pray for a unit that is already inside.
    if (!IsOwn(t) && !wrecked && !petrified) return kOrderRefused;

    const int32_t tc = t->GetCategory();
    const bool structure = IsStructureCategory(tc);
    const bool building = t->GetState(false) == ObjectState::UnderConstruction;
    const int32_t item = u->GetItem();
    const bool pterodactyl = u->Type == ObjectTypeId::Pterodactyl;
    // Opens a temple to a Fetish carrier in the Sentry, Guard, Hunt, Gather, Research and Breed
    // rules; Pray makes its own check.
    const bool fetishAtTemple = item == ItemKind::Fetish && tc == ObjectCategory::Temple;
    switch (u->GetJob()) {
    case ToUnderlying(JobId::Sentry):
    case ToUnderlying(JobId::Guard):
        // Must precede the Pterodactyl's answer, which does not look at petrified targets itself.
        if (petrified || (structure && wrecked)) return kOrderRefused;
        if (pterodactyl) return PterodactylGuardAnswer(u, t);
        if (IsTribeMemberCategory(tc) || IsAnimalCategory(tc) || structure || fetishAtTemple) return kOrderPossible;
        return kOrderRefused;
    case ToUnderlying(JobId::Hunt):
        if (petrified) return kOrderRefused;
        if (pterodactyl) return PterodactylGuardAnswer(u, t);
        if (building || (structure && wrecked)) return kOrderRefused;
        // Tested before the shield weapon check, so a hunter with a shield weapon may still use a
        // raft but is refused at an armory.
        if (tc == ObjectCategory::Raft) return kOrderPossible;
        if (IsShieldWeaponItem(item)) return kOrderRefused;
        if (tc == ObjectCategory::Armory || tc == ObjectCategory::Cistern || t->Type == ObjectTypeId::Tower || t->Type == ObjectTypeId::Campfire || t->Type == ObjectTypeId::RockShrine || fetishAtTemple)
            return kOrderPossible;
        return kOrderRefused;
    case ToUnderlying(JobId::Gather):
        // Remains come first: this is the one job that takes them, and a later place would let the
        // rules below refuse them.
        if (petrified || (structure && wrecked)) return kOrderPossible;
        if (building) return kOrderRefused;
        if (tc == ObjectCategory::Carver || tc == ObjectCategory::Altar || (tc == ObjectCategory::Nest && IsEggItem(item)) || tc == ObjectCategory::Raft || fetishAtTemple) return kOrderPossible;
        return kOrderRefused;
    case ToUnderlying(JobId::Build):
        if (petrified || (structure && wrecked)) return kOrderRefused;
        if (building || t->Type == ObjectTypeId::Signpost || structure) return kOrderPossible;
        return kOrderRefused;
    case ToUnderlying(JobId::Research):
        if (petrified || (structure && wrecked) || building || IsShieldWeaponItem(item)) return kOrderRefused;
        if (t->Type == ObjectTypeId::Campfire || tc == ObjectCategory::Armory || tc == ObjectCategory::Raft || fetishAtTemple) return kOrderPossible;
        return kOrderRefused;
    case ToUnderlying(JobId::Pray):
        // Comes before the checks of the target's state, so a praying unit inside gets possible
        // even for a petrified target.
        if (u->IsInside()) return kOrderPossible;
        if (petrified || (structure && wrecked) || building) return kOrderRefused;
        if (tc == ObjectCategory::Raft) return kOrderPossible;
        // A Fetish carrier's choice ends here: temple or totem pole, with rafts already accepted
        // above. An armory or a campfire is therefore refused to it.
        if (item == ItemKind::Fetish) return tc == ObjectCategory::Temple || tc == ObjectCategory::TotemPole ? kOrderPossible : kOrderRefused;
        if (tc == ObjectCategory::TotemPole) return kOrderPossible;
        if (IsShieldWeaponItem(item)) return kOrderRefused;
        if (tc == ObjectCategory::Armory || t->Type == ObjectTypeId::Campfire) return kOrderPossible;
        return kOrderRefused;
    case ToUnderlying(JobId::Breed):
        if (petrified || (structure && wrecked) || building) return kOrderRefused;
        // Huts and nests come before the Pterodactyl's refusal, so they are the targets it may use
        // while breeding.
        if (tc == ObjectCategory::Hut || tc == ObjectCategory::Nest) return kOrderPossible;
        if (pterodactyl) return kOrderRefused;
        if (tc == ObjectCategory::Armory || tc == ObjectCategory::Cistern || t->Type == ObjectTypeId::Campfire || fetishAtTemple) return kOrderPossible;
        return kOrderRefused;
    default:
        return kOrderNotApplicable;
    }
}

int32_t CanUseHex(BaseObject* u, HexPos& hex, uint8_t alt, uint8_t ctrl)
{
    if (alt || !CommonStart(u)) return kOrderNotApplicable;
    const int32_t job = u->GetJob();
    if (job == JobId::Pray && u->IsInside()) return kOrderNotApplicable;
    HexPos at = hex;
    const int32_t hexItem = ItemAtHex(at);
    hex = at;
    const HexMap* map = GetHexMap();
    const HexCell* cell = map->GetCell(hex.col, hex.row);
    const int32_t ground = cell ? cell->Ground() : ToUnderlying(GroundType::Invalid);
    if (u->Type == ObjectTypeId::RockIdol) return kOrderNotApplicable;
    const int32_t item = u->GetItem();
    // Ctrl ends here with possible or refused and does not reach the job rules. A torch works on a
    // plant or on a cell with flammability above 0, other tools just on a plant.
    if (ctrl) {
        if (IsPlantItem(hexItem) && (IsToolItem(item) || IsTorchItem(item))) return kOrderPossible;
        if (IsTorchItem(item) && cell && map->GetFlammability(cell) > 0) return kOrderPossible;
        return kOrderRefused;
    }
    const bool materialOrEgg = IsMaterialItem(hexItem) || IsEggItem(hexItem);
    if (u->Type == ObjectTypeId::Pterodactyl) {
        if (job == JobId::Breed) return kOrderNotApplicable;
        if (item == ItemKind::None && materialOrEgg) {
            // An item counts as covered once the liquid reaches the ground's height: at height 3,
            // level 3 refuses and level 2 allows the pick-up. A hex without a cell counts as dry.
            const bool underLiquid = cell && cell->Liquid() != LiquidType::None && cell->LiquidLevel() >= cell->Height();
            return underLiquid ? kOrderRefused : kOrderPossible;
        }
        if (item != ItemKind::None && materialOrEgg) return kOrderRefused;
        return kOrderNotApplicable;
    }
    const HexItemRecord* record = ItemRecord(hexItem);
    switch (job) {
    case ToUnderlying(JobId::Build):
        return record && (record->UseFlagA || record->UseFlagB) ? kOrderPossible : kOrderNotApplicable;
    case ToUnderlying(JobId::Gather): {
        // A unit already carrying material cannot take another hex item, but on a hex without one
        // it still reaches the digging rules below.
        if (IsMaterialItem(item) && hexItem != HexItemId::None) return kOrderRefused;
        if (IsEggItem(hexItem) && u->Type == ObjectTypeId::Saurian) return kOrderPossible;
        if ((record && (record->UseFlagA || record->UseFlagB || record->UseFlagC)) || IsGoldOrBoneItem(hexItem))
            return kOrderPossible;
        const TerrainTypeTable* terrain = GetTerrainTypeTable();
        // From here on the order is to dig the ground itself, which needs a ground type with a
        // nonzero dig value.
        if (!terrain || terrain->Ground(ground).digValue == 0) return kOrderNotApplicable;
        const int32_t limit = cell ? cell->MoveLimit() : kOffMapMoveLimit;
        // The cell's limit must be strictly below the walker's; an equal or higher one is accepted
        // just where the cell has a drop edge.
        if (limit < GetMovementLimit(kWalkerClass)) return kOrderPossible;
        return cell && cell->DropEdge() ? kOrderPossible : kOrderNotApplicable;
    }
    default:
        return kOrderNotApplicable;
    }
}

int32_t CanMoveTo(BaseObject* u, HexPos hex, uint8_t alt, uint8_t ctrl, bool force)
{
    if (ctrl || !CommonStart(u) || u->Type == ObjectTypeId::RockIdol) return kOrderNotApplicable;
    // Stands before Alt and force, so neither can move such a unit: class 6 is refused, class 7
    // goes on.
    if (u->GetMovementClass() <= 6) return kOrderRefused;
    if (alt) return kOrderPossible;
    // An empty raft gets nothing from force and must pass the cost test below; with one occupant
    // it is accepted here.
    if (force && (u->Type != ObjectTypeId::Raft || u->GetOccupantCount() != 0)) return kOrderPossible;
    if (u->GetJob() == JobId::Pray && !u->IsInside()) return kOrderPossible;
    // An impassable hex for the vehicle is not yet a refusal: the unit's own cost is tried next,
    // so a rider can still be sent where its vehicle cannot go.
    if (BaseObject* vehicle = u->GetVehicle(); vehicle && MoveCostFor(vehicle, hex) != IMPASSABLE)
        return kOrderPossible;
    return MoveCostFor(u, hex) == IMPASSABLE ? kOrderRefused : kOrderPossible;
}
