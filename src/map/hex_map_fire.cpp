// Fire, spills and item destruction: an item catching fire, buckets of
// water, medicine, poison and tar poured out, tar washed off, a lava burst,
// a tree felled and an item smashed, with what each does to the objects
// standing near the hex.
#include "core/game_random.h"
#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/hex_map_effects.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/session_effects.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

#include <algorithm>

namespace {

// A plant or tree by its record (class 5), as the fire and the spills see it.
bool HasPlantClass(int32_t item) { return item != HexItemId::None && HexMap::ItemRecord(item).ItemClass == kPlantClass; }

// The objects near a hex: those of the nine sectors whose 3-D distance to
// (col, row, level) is below `limit`.
std::vector<BaseObject*> ObjectsNear(const HexMap& map, int32_t col, int32_t row, int32_t level, int32_t limit = 2)
{
    std::vector<BaseObject*> near;
    // The sectors are only a coarse catch; the distance test makes the real choice. With the
    // default limit of 2, objects at distance 0 or 1 are kept.
    for (BaseObject* o : mapfx::ObjectsAround(map, col, row))
        if (o->DistanceToCell3D(col, row, level) < limit) near.push_back(o);
    return near;
}

void ClearTarMarks(BaseObject& o)
{
    // The three marks go together, and the ratings are refreshed only after the last of them has
    // changed.
    o.SetTarred(false);
    o.SetTarSoaked(false);
    o.SetTarCoated(false);
    o.UpdateCombatRatings();
}

void VoiceIfOnScreen(BaseObject& o, int32_t sound)
{
    if (o.IsOnScreen()) GetSoundLink().PlayVoice(sound, &o);
}

void Smoke(int32_t col, int32_t row, int32_t level, int32_t count)
{
    // Without a game state no smoke is made, so callers need not test for one.
    if (Gamestate* state = GetGamestate()) state->SpawnSmoke(col, row, level, count);
}

// Puts a burning object out: it stops burning with a hiss and smoke rises
// over its footprint.
void Extinguish(BaseObject& o)
{
    // Whether the object burns is not tested here: SpillWater also calls this for a campfire that
    // may not carry the burning mark. The number of puffs follows the footprint, one for each hex
    // within its radius.
    o.SetBurning(false);
    VoiceIfOnScreen(o, ToUnderlying(SoundId::Extinguish));
    Smoke(o.HexPosition.col, o.HexPosition.row, o.HexPosition.level, HexesWithinRadius(o.GetFootprintRadius()));
}

// Calls visit(col, row, cell) on the hex and then its six neighbours, each
// only when it lies on the map.
template <typename Visit> void ForHexAndNeighbours(HexMap& map, int32_t col, int32_t row, Visit visit)
{
    // The fourth argument tells the visitor whether it stands on the centre hex; SpillPoison
    // treats the centre differently from the rim.
    if (HexCell* c = map.GetCell(col, row)) visit(col, row, *c, true);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(col, row, dir);
        if (HexCell* c = map.GetCell(n.col, n.row)) visit(n.col, n.row, *c, false);
    }
}

} // namespace

// True means the call was dealt with, not that a new fire started: it is also returned when liquid
// covers the ground and the item is just removed, and when a lying item is already close by.
// Forcing skips the tests for burning, burnt and an existing item object, but not those for
// flammability or for an item that is already ending.
bool HexMap::IgniteHex(int32_t col, int32_t row, bool forced)
{
    HexCell* cell = GetCell(col, row);
    if (!cell || cell->Item() == HexItemId::None || GetFlammability(cell) == 0) return false;
    if (!forced && (cell->Burning() || cell->Burnt() || cell->ItemObject())) return false;
    if (cell->ItemEnding()) return false;
    Gamestate* state = GetGamestate();
    if (cell->Item() == HexItemId::TarBucket && forced && state) state->ScareObjectsNear(col, row, 3);
    // Liquid level with the ground is enough: at height 40 and liquid level 40 the item is taken
    // away instead of lit.
    if (cell->LiquidLevel() >= cell->Height()) {
        SetItem(HexPos{col, row, cell->Height()}, 0, -1);
        return true;
    }
    // A lying item on this hex or a direct neighbour stops the work before any mark of the cell
    // changes, so the hex itself stays unlit.
    for (BaseObject* o : mapfx::ObjectsAround(*this, col, row))
        if (o->Type == ObjectTypeId::LyingItem && HexDistance(o->HexPosition.col, o->HexPosition.row, col, row) <= 1)
            return true;
    const HexItemRecord& rec = ItemRecord(cell->Item());
    // A plant with an amount of 2 or more outlives an unforced fire: an amount of 5 drops to 2 and
    // the item is not marked as ending. With an amount of 1, with a forced fire or with an item of
    // another class, the item is marked to end.
    const bool keep = cell->ItemAmount() >= 2 && !forced && rec.ItemClass == kPlantClass;
    if (keep) cell->SetItemAmount(2);
    cell->SetItemEnding(!keep);
    cell->SetBurning(true);
    cell->SetTarred(false);
    cell->SetPoisoned(false);
    // Burnt is set at the start of the fire, so an unforced call is still refused after the
    // burning mark has been cleared.
    cell->SetBurnt(true);
    cell->SetNeedsRedraw(true);
    BaseObject* fire = state ? state->CreateObject(ToUnderlying(ObjectTypeId::LyingItem), 0, HexToWorld(HexPos{col, row, cell->Height()}), false)
                             : nullptr;
    if (!fire) {
        // With no fire object to stand for the burning, an ending item is removed at once; a plant
        // that is kept stays where it is.
        if (!keep) PaintItemAt(0, col, row, 1, false, -1);
    } else {
        fire->SetBurning(true);
        fire->SetStrength(3);
        // This mark ties the cell to its fire object and turns away further unforced ignition. The
        // spills clear it when they put the cell out.
        cell->SetItemObject(true);
        cell->SetNeedsRedraw(true);
    }
    GetInterfaceLink().MarkMinimapHexArea(col, row);
    return true;
}

void HexMap::SpillWater(int32_t col, int32_t row, int32_t level)
{
    for (BaseObject* o : ObjectsNear(*this, col, row, level)) {
        if (o->IsBurning() || o->Type == ObjectTypeId::Campfire) {
            // The lying item is what IgniteHex creates as the fire of a hex, so it gets full
            // damage besides being put out.
            if (o->Type == ObjectTypeId::LyingItem) o->SetDamage(mapfx::kFullDamage);
            Extinguish(*o);
        }
        if (o->GetItem() == ItemKind::Torch) {
            // Water takes the torch out of the holder's hands; a single puff rises, whatever the
            // size of the footprint.
            o->SetItem(0);
            VoiceIfOnScreen(*o, ToUnderlying(SoundId::Extinguish));
            Smoke(o->HexPosition.col, o->HexPosition.row, o->HexPosition.level, 1);
        }
        ClearTarMarks(*o);
    }
    ForHexAndNeighbours(*this, col, row, [&](int32_t c, int32_t r, HexCell& cell, bool) {
        // Lava cools one step for each spill: hot becomes warm, warm becomes cold, so hot lava
        // needs two spills. This stands before the item test because bare hexes must cool too.
        const int32_t ground = cell.Ground();
        if (ground == GroundType::LavaWarm || ground == GroundType::LavaHot) {
            cell.SetGround(ground == GroundType::LavaWarm ? ToUnderlying(GroundType::LavaCold) : ToUnderlying(GroundType::LavaWarm));
            RedrawArea(c, r, 0, true);
            if (IsHexAudible(c, r, 0, 4)) GetSoundLink().PlayVoice(ToUnderlying(SoundId::Extinguish), nullptr);
            Smoke(c, r, 0, 1);
        }
        if (cell.Item() == HexItemId::None) return;
        if (cell.Burning()) {
            // Clearing the ending mark saves the item from the fire. It stays burnt, so IgniteHex
            // will light it again only when forced.
            cell.SetBurning(false);
            cell.SetItemEnding(false);
            cell.SetItemObject(false);
            cell.SetBurnt(true);
        }
        cell.SetTarred(false);
        cell.SetNeedsRedraw(true);
    });
}

void HexMap::SpillMedicine(int32_t col, int32_t row, int32_t level)
{
    for (BaseObject* o : ObjectsNear(*this, col, row, level)) {
        if (mapfx::IsStructure(*o)) continue;
        if (o->Type == ObjectTypeId::LyingItem) {
            o->SetDamage(mapfx::kFullDamage);
        } else {
            // Only mobile objects carry the undead and the unhealable marks.
            const bool animate = o->IsAnimateObject();
            // Medicine harms a zombie, leaves the damage of an enraged object as it is and sets
            // that of the others to 0. Both marks are asked only of animate objects.
            if (animate && o->IsZombie()) o->SetDamage(mapfx::kFullDamage);
            else if (!(animate && o->IsEnraged())) o->SetDamage(0);
        }
        o->AddPoison(0);
        if (o->IsBurning()) Extinguish(*o);
        ClearTarMarks(*o);
    }
    ForHexAndNeighbours(*this, col, row, [&](int32_t, int32_t, HexCell& cell, bool) {
        const int32_t item = cell.Item();
        if (item == HexItemId::None) return;
        // A plant regains one unit for each spill, up to its full amount: 2 of 4 becomes 3, and 4
        // of 4 stays.
        if (HasPlantClass(item) && cell.ItemAmount() < ItemRecord(item).FullAmount) cell.SetItemAmount(cell.ItemAmount() + 1);
        if (cell.Burning()) {
            cell.SetItemEnding(false);
            cell.SetItemObject(false);
            cell.SetBurning(false);
        }
        // Unlike water, medicine also removes the burnt mark, so an unforced fire can take the
        // item again.
        cell.SetBurnt(false);
        cell.SetTarred(false);
        cell.SetPoisoned(false);
        cell.SetNeedsRedraw(true);
    });
}

void HexMap::SpillPoison(int32_t col, int32_t row, int32_t level)
{
    for (BaseObject* o : ObjectsNear(*this, col, row, level)) {
        if (mapfx::IsStructure(*o)) continue;
        o->AddPoison(64);
        o->UpdateCombatRatings();
    }
    ForHexAndNeighbours(*this, col, row, [&](int32_t, int32_t, HexCell& cell, bool centre) {
        const int32_t item = cell.Item();
        // The centre hex is poisoned whatever item it holds, the six neighbours only where a plant
        // grows.
        if (item == HexItemId::None || (!centre && !HasPlantClass(item))) return;
        cell.SetTarred(false);
        cell.SetPoisoned(true);
        cell.SetNeedsRedraw(true);
    });
}

void HexMap::SpillTar(int32_t col, int32_t row, int32_t level)
{
    for (BaseObject* o : ObjectsNear(*this, col, row, level)) {
        // A torch bearer catches fire instead of being tarred, whatever the flammability of its
        // type. Others are marked only if their type can burn, with a separate mark for
        // constructions.
        if (o->GetItem() == ItemKind::Torch) {
            o->SetBurning(true);
        } else if (mapfx::TypeFlammability(*o) != 0) {
            const ObjectType* type = o->TypeRecord();
            if (type && type->TypeFlags.IsConstruction) o->SetTarCoated(true);
            else o->SetTarred(true);
        }
        o->UpdateCombatRatings();
    }
    ForHexAndNeighbours(*this, col, row, [&](int32_t, int32_t, HexCell& cell, bool) {
        if (cell.Item() == HexItemId::None || cell.Burning()) return;
        cell.SetTarred(true);
        cell.SetNeedsRedraw(true);
    });
}

void HexMap::ClearTar(int32_t col, int32_t row, int32_t level)
{
    for (BaseObject* o : ObjectsNear(*this, col, row, level)) ClearTarMarks(*o);
    ForHexAndNeighbours(*this, col, row, [&](int32_t, int32_t, HexCell& cell, bool) {
        // A burning item keeps its tar mark here, whereas SpillWater puts the fire out and clears
        // the mark as well.
        if (cell.Item() == HexItemId::None || cell.Burning()) return;
        cell.SetTarred(false);
        cell.SetNeedsRedraw(true);
    });
}

void HexMap::BurstAt(int32_t col, int32_t row, int32_t level, bool noScorch)
{
    // Rolled once, so all objects of one burst share the same strength.
    const int32_t d = GameRandom(25, 50);
    for (BaseObject* o : mapfx::ObjectsAround(*this, col, row)) {
        const int32_t dist = o->DistanceToCell3D(col, row, level);
        // Flammable objects catch fire at distance 0 or 1; carrying a torch widens that to 2.
        if (mapfx::TypeFlammability(*o) != 0 && (dist < 2 || (o->GetItem() == ItemKind::Torch && dist < 3)))
            o->SetBurning(true);
        // At the centre the damage is a fixed 50 with no armour taken off here. Further out the
        // roll is divided by distance plus one: a roll of 40 against armour 5 gives 20 - 5 = 15 at
        // distance 1 and 13 - 5 = 8 at distance 2.
        if (dist == 0) {
            o->TakeDamage(50, nullptr, 0, 0);
        } else if (dist == 1 || dist == 2) {
            // Armour soaks the blow but never heals: the amount stops at 0.
            o->TakeDamage(std::max(0, d / (dist + 1) - int32_t(o->GetArmour(false))), nullptr, 0, 0);
        }
        if (o->Type == ObjectTypeId::Fire && dist < 4) o->TakeDamage(mapfx::kFullDamage, nullptr, 0, 0);
        o->UpdateCombatRatings();
    }
    HexCell* cell = GetCell(col, row);
    // The centre loses its item outright and is not ignited; only the neighbours are set alight.
    if (cell) SetItem(HexPos{col, row, cell->Height()}, 0, -1);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(col, row, dir);
        IgniteHex(n.col, n.row, false);
    }
    if (IsHexAudible(col, row, level, 5)) GetSoundLink().PlaySound(ToUnderlying(SoundId::Explosion));
    Gamestate* state = GetGamestate();
    if (cell && state) {
        // The effect is placed at the liquid level of the cell, not at the level passed in, which
        // serves for distance, sound and scorching.
        const int32_t surface = cell->LiquidLevel();
        WorldPos at = HexToWorld(HexPos{col, row, surface});
        if (BaseObject* burst = state->CreateObject(ToUnderlying(ObjectTypeId::LavaBurst), -1, at, false))
            mapfx::StartEffect(*burst, col, row, surface, 23);
    }
    if (!noScorch) ScorchCrater(col, row, level, 3, ToUnderlying(GroundType::Burnt));
}

bool HexMap::ChopItem(int32_t col, int32_t row, int32_t level)
{
    HexCell* cell = GetCell(col, row);
    if (!cell) return false;
    const int32_t item = cell->Item();
    const HexItemRecord& rec = ItemRecord(item);
    if (!(rec.ItemFlags & kHexItemChoppable)) return false;
    Gamestate* state = GetGamestate();
    if (item != HexItemId::Bamboo && state) state->CreateObject(ToUnderlying(ObjectTypeId::Sawdust), 0, HexToWorld(HexPos{col, row, level}), false);
    // The yield is the amount plus one, halved for a burning, burnt or poisoned item and then
    // capped by the record. An amount of 3 gives 4 pieces, or 2 if burnt, and a cap of 1 leaves 1.
    int32_t n = cell->ItemAmount() + 1;
    if (cell->Burning() || cell->Burnt() || cell->Poisoned()) n /= 2;
    n = std::min<int32_t>(n, rec.UseFlagA);
    if (cell->Burning()) {
        cell->SetBurning(false);
        cell->SetItemObject(false);
        cell->SetBurnt(true);
        cell->SetNeedsRedraw(true);
    }
    // An item without spread but with a radius of 2 or more drops its wood two hexes away instead
    // of one. Only whether this is zero matters, so a larger radius throws no further.
    const int32_t reach = (rec.ItemSpread == 0 && rec.ItemRadius != 0) ? rec.ItemRadius - 1 : 0;
    const int32_t slopeLimit = GetMovementLimit(7);
    for (; n > 0; --n) {
        // The count doubles as the direction, so successive pieces go different ways. A piece
        // whose hex is refused below is lost, not moved elsewhere.
        const int dir = NormalizeDirection(n);
        HexCoord drop = NeighbourOf(col, row, dir);
        if (reach != 0) drop = NeighbourOf(drop.col, drop.row, dir);
        const HexCell* at = GetCell(drop.col, drop.row);
        if ((at ? at->MoveLimit() : 7) > slopeLimit) continue;
        if (item == HexItemId::Bamboo) {
            if (CanPlaceItem(ToUnderlying(HexItemId::BambooWood), drop.col, drop.row)) SetItem(HexPos{drop.col, drop.row, at->Height()}, ToUnderlying(HexItemId::BambooWood), -1);
        } else {
            PaintItemAt(ToUnderlying(HexItemId::Wood), drop.col, drop.row, 1, false, -1);
        }
    }
    // Felling takes two stages: an item with an amount left is cut down to 0 and stays, and the
    // next chop, finding 0, removes it. True is returned even if no piece could be dropped.
    if (cell->ItemAmount() == 0) PaintItemAt(0, col, row, 1, false, -1);
    else cell->SetItemAmount(0);
    cell->SetNeedsRedraw(true);
    return true;
}

bool HexMap::DestroyItem(int32_t col, int32_t row, bool quiet)
{
    HexCell* cell = GetCell(col, row);
    if (!cell || cell->Item() == HexItemId::None) return false;
    const int32_t item = cell->Item();
    const int32_t ground = cell->Height();
    Gamestate* state = GetGamestate();
    // The tar spills even in a quiet destruction, and before the item is removed.
    if (item == HexItemId::TarBucket) {
        SpillTar(col, row, ground);
        if (state) {
            const WorldPos at = HexToWorld(HexPos{col, row, ground});
            state->SpawnDroplets(-1, ToUnderlying(HexItemId::TarBucket), at.x, at.y, at.z, 500);
        }
    }
    const int32_t effects = GetSimulationEffectsLevel();
    if (!quiet && effects > 1 && state) {
        // Chips need an effects level of 2 or more, and level 2 shows half as many: a record value
        // of 9 gives 9 / 2 = 4 chips at level 3 and 2 at level 2.
        const int32_t halve = effects < 3 ? 1 : 0;
        const HexItemRecord& rec = ItemRecord(item);
        const int32_t a = (rec.UseFlagA / 2) >> halve;
        const int32_t b = (rec.UseFlagB / 2) >> halve;
        if (a != 0) state->SpawnObjects(-1, col, row, ground + 12, ToUnderlying(ObjectTypeId::StoneChips141), 750, a, false);
        if (b != 0) state->SpawnObjects(-1, col, row, ground + 12, ToUnderlying(ObjectTypeId::StoneChips140), 750, b, false);
    }
    // If the hex cannot be cleared the item stays, yet the ground is still scorched and the call
    // returns true.
    if (CanPlaceItem(0, col, row)) SetItem(HexPos{col, row, ground}, 0, -1);
    ScorchGround(col, row, 1, 0, true);
    GetInterfaceLink().MarkMinimapHexArea(col, row);
    return true;
}
