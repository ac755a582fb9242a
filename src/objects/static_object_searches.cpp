// The searches of a stat-bearing object: the nearest usable building of its
// tribe, the nearest own object of a type or with a job, a damaged structure,
// a mate, and the nearest cell holding a hex item or open sea. Every search
// walks the owner's list in its order (or the rings in their order) and keeps
// the first of equals, so every machine picks the same answer. An object
// whose owner is no player slot finds nothing.
#include "map/hex_cell.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/static_object.h"
#include "objects/static_object_steps.h"
#include "world/gamestate.h"
#include "world/object_list.h"

namespace {

constexpr int32_t kFarAway = 1000000000;

PlayerObjectList* OwnList(int32_t owner)
{
    const Gamestate* state = GetGamestate();
    return state && owner >= 0 && owner < kPlayerSlots ? state->GetPlayerList(owner) : nullptr;
}

int32_t Distance(BaseObject& a, BaseObject& b)
{
    return HexDistance(a.HexPosition.col, a.HexPosition.row, b.HexPosition.col, b.HexPosition.row);
}

bool Standing(BaseObject& c)
{
    const uint8_t state = c.GetState(false);
    return state != ObjectState::UnderConstruction && state != ObjectState::Wrecked;
}

// Whether the searcher may use building c (the rules shared by the building
// and the own-type search).
bool Usable(StaticObject& searcher, BaseObject* c)
{
    if (!c || c == &searcher || !Standing(*c)) return false;
    if (searcher.IsMating() && searcher.IsUnreachableObject(c)) return false;
    const ObjectType* type = c->TypeRecord();
    const uint8_t category = type ? type->Category : 0;
    const int32_t capacity = type ? type->Capacity : 0;
    if ((category == ObjectCategory::Hut || category == ObjectCategory::Nest) && (c->GetOccupantCount() != 0 || c->IsBurning())) return false;
    if (c->Type == ObjectTypeId::Campfire && c->GetActionState() != ObjectState::InUse) return false;
    if (category == ObjectCategory::Campfire && searcher.GetWantedItem() != ItemKind::Torch && c->GetOccupantCount() >= capacity) return false;
    if ((category == ObjectCategory::TotemPole || category == ObjectCategory::Raft || category == ObjectCategory::Armory || category == ObjectCategory::Temple) && c->GetOccupantCount() >= capacity)
        return false;
    return true;
}

// The category of a type, 0 for one outside the table (as an object of it
// answers).
uint8_t CategoryOfType(int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    return table && ObjectTypeTable::IsValidType(type) ? table->Type(type).Category : 0;
}

bool IsTheType(int32_t type, const void* wanted) { return type == *static_cast<const int32_t*>(wanted); }
bool IsOfCategory(int32_t type, const void* category) { return CategoryOfType(type) == *static_cast<const int32_t*>(category); }
bool IsStructureType(int32_t type, const void*) { return IsStructureCategory(CategoryOfType(type)); }

// The objects of the owner's list whose type `keep` accepts, in list order:
// the only ones the searches' tests can pass, and the tests read nothing
// but the object, so leaving the rest out changes no answer. One array for
// every search of the game thread; a search asks for no other search.
const std::vector<BaseObject*>& Candidates(StaticObject& searcher, PlayerObjectList::TypeFilter keep, const void* context)
{
    static thread_local std::vector<BaseObject*> found;
    found.clear();
    if (PlayerObjectList* list = OwnList(searcher.GetOwner())) list->CollectOfTypes(keep, context, found);
    return found;
}

// The nearest of the objects offered to it, the first offered among equals.
struct NearestSoFar {
    StaticObject& searcher;
    BaseObject* best = nullptr;
    int32_t bestDistance = kFarAway;

    void Offer(BaseObject* c)
    {
        const int32_t d = Distance(searcher, *c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
};

// The nearest object of the owner's list of the types `keep` accepts that
// passes `accept`, the first in list order among equals.
template <class Accept>
BaseObject* Nearest(StaticObject& searcher, PlayerObjectList::TypeFilter keep, const void* context, Accept accept)
{
    NearestSoFar nearest{searcher};
    for (BaseObject* c : Candidates(searcher, keep, context))
        if (accept(c)) nearest.Offer(c);
    return nearest.best;
}

// The same for every object of the owner's list.
template <class Accept>
BaseObject* Nearest(StaticObject& searcher, Accept accept)
{
    PlayerObjectList* list = OwnList(searcher.GetOwner());
    NearestSoFar nearest{searcher};
    for (BaseObject* c = list ? list->Next(nullptr) : nullptr; c; c = list->Next(c))
        if (accept(c)) nearest.Offer(c);
    return nearest.best;
}

// A mating searcher that found nothing forgets the buildings it could not
// reach, so the next search tries them again.
BaseObject* ForgetUnreachableWhenNone(StaticObject& searcher, BaseObject* found)
{
    if (!found && searcher.IsMating()) searcher.ClearUnreachableObjects();
    return found;
}

// The first cell of the rings 0 .. range-1 around the searcher (in the ring
// walk order) that passes `test`; (-1, -1) when none does.
template <class Test>
HexCoord FirstRingCell(StaticObject& searcher, Test test)
{
    HexMap* map = GetHexMap();
    HexCoord found = NoCoordinate();
    const int32_t range = searcher.GetThrowRange();
    if (!map || range <= 0) return found;
    bool done = false;
    ststep::ForEachRingCell(searcher.HexPosition.col, searcher.HexPosition.row, 0, range - 1,
                            [&](int32_t col, int32_t row, int32_t) {
                                if (done) return;
                                const HexCell* cell = map->GetCell(col, row);
                                if (cell && test(*cell)) {
                                    found = HexCoord{col, row};
                                    done = true;
                                }
                            });
    return found;
}

}  // namespace

BaseObject* StaticObject::FindOwnBuilding(int32_t category)
{
    if (category == ObjectCategory::Armory) {
        // Each race has its own armory.
        switch (GetCategory()) {
        case ToUnderlying(ObjectCategory::Neanderthal): return FindNearestOwnOfType(IdIndex(ObjectTypeId::NeanderthalArmory), false);
        case ToUnderlying(ObjectCategory::Cromagnon): return FindNearestOwnOfType(IdIndex(ObjectTypeId::CroMagnonArmory), false);
        case ToUnderlying(ObjectCategory::Saurian): return FindNearestOwnOfType(IdIndex(ObjectTypeId::SaurianArmory), false);
        default: return nullptr;
        }
    }
    BaseObject* found = Nearest(*this, IsOfCategory, &category, [&](BaseObject* c) {
        const ObjectType* type = c->TypeRecord();
        return type && type->Category == category && Usable(*this, c);
    });
    return ForgetUnreachableWhenNone(*this, found);
}

BaseObject* StaticObject::FindNearestOwnWithJob(int32_t job)
{
    return Nearest(*this, [&](BaseObject* c) { return c != this && c->GetJob() == job; });
}

BaseObject* StaticObject::FindNearestDamagedStructure()
{
    return Nearest(*this, IsStructureType, nullptr, [&](BaseObject* c) {
        return IsStructureCategory(c->GetCategory()) && c->GetDamage() > 0 && Standing(*c);
    });
}

BaseObject* StaticObject::FindNearestOwnOfType(int32_t type, int32_t readyToMate)
{
    BaseObject* found = Nearest(*this, IsTheType, &type, [&](BaseObject* c) {
        if (c->Type != type || !Usable(*this, c)) return false;
        if (readyToMate && !c->CanBreed()) return false;
        return !(c->Type == ObjectTypeId::RockShrine && c->GetItem() == ItemKind::None);  // a Rock Shrine is of use only with its item
    });
    return ForgetUnreachableWhenNone(*this, found);
}

BaseObject* StaticObject::FindMate()
{
    int32_t mateType;
    switch (Type) {
    case ToUnderlying(ObjectTypeId::NeanderthalMale): mateType = ToUnderlying(ObjectTypeId::NeanderthalFemale); break;
    case ToUnderlying(ObjectTypeId::NeanderthalFemale): mateType = ToUnderlying(ObjectTypeId::NeanderthalMale); break;
    case ToUnderlying(ObjectTypeId::CromagnonMale): mateType = ToUnderlying(ObjectTypeId::CromagnonFemale); break;
    case ToUnderlying(ObjectTypeId::CromagnonFemale): mateType = ToUnderlying(ObjectTypeId::CromagnonMale); break;
    case ToUnderlying(ObjectTypeId::Saurian): return this;  // a Saurian breeds alone
    default: return nullptr;
    }
    BaseObject* best = nullptr;
    int32_t bestScore = -1000000;
    for (BaseObject* c : Candidates(*this, IsTheType, &mateType)) {
        if (c == this || c->Type != mateType || IsUnreachableObject(c)) continue;
        if (c->IsMating() && c->GetTarget() != this) continue;
        if (!c->CanBreed()) continue;
        // Younger and nearer partners score higher.
        const int32_t score = -(c->GetAgeGroup() + Distance(*this, *c));
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (!best) ClearUnreachableObjects();
    return best;
}

HexCoord StaticObject::FindNearestItemCell(int32_t hexItem)
{
    return FirstRingCell(*this, [hexItem](const HexCell& cell) { return cell.Item() == hexItem; });
}

HexCoord StaticObject::FindNearestSeaCell()
{
    return FirstRingCell(*this, [](const HexCell& cell) {
        return cell.Liquid() == LiquidType::Sea && cell.Height() < cell.LiquidLevel();
    });
}

HexCoord StaticObject::FindNearestCell() { return NoCoordinate(); }
