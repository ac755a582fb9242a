// The parts of a tribe that walk its objects: statistics counting, the
// materials its sites still need, its buildings and builders, elimination.
#include "objects/object_type_id.h"
#include "world/tribe.h"

#include <cstring>
#include <vector>

#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"

namespace {

const ObjectType* TypeOf(int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    return table && ObjectTypeTable::IsValidType(type) ? &table->Type(type) : nullptr;
}

PlayerObjectList* ListOf(int32_t player)
{
    Gamestate* gs = GetGamestate();
    return gs ? gs->GetPlayerList(player) : nullptr;
}

// Ownership is suspended: the object belongs to player 0 for now.
bool IsOwnerSuspended(BaseObject* o) { return o->IsLost(true); }

// Huts and nests take no one more once their places are taken.
bool IsFull(BaseObject* o, const ObjectType* type)
{
    return type && type->Capacity > 0 && o->GetOccupantCount() >= type->Capacity;
}

}  // namespace

void Tribe::CountObject(BaseObject* o)
{
    if (!o) return;
    if (IsOwnerSuspended(o)) suspendedCount += 1;
    if (o->GetScenarioFlag20()) targetCount += 1;
    if (o->GetOwner() < 1 || o->GetState(false) == ObjectState::UnderConstruction) return;

    const ObjectType* type = TypeOf(o->Type);
    uint8_t item = o->GetItem();
    int32_t damage = (type && item < kItemKindCount) ? type->ItemKinds[item].MaxDamage : 0;
    strengthThisTick += (damage + o->GetTech10Level()) % 256;
    if (o->Type < kTribeTypeCount) typeCounts[o->Type] += 1;

    // Carried items count for every object alike: the rules of the game
    // read them, and every machine must find the same.
    if (item < kTribeItemCount) itemCounts[item] += 1;

    // Jobs, and the items the interface shows, are counted for what this
    // machine's player commands only; no rule reads them.
    if (!o->CanTakeOrders(false)) return;
    if (item < kTribeItemCount) shownItemCounts[item] += 1;
    int32_t job = o->Type == ObjectTypeId::Raft ? 0 : o->GetJob();
    if (job >= 0 && job < kTribeJobCount) jobCounts[job] += 1;
}

void Tribe::RecountStatistics(bool keepCurrent)
{
    // The strength of this tick was summed during the tick; counting the
    // objects again must not add it twice, or every save and load would
    // change the world it records.
    const int32_t strength = strengthThisTick;
    RollOver(false);
    if (PlayerObjectList* own = ListOf(id)) {
        for (BaseObject* o = own->Next(nullptr); o; o = own->Next(o)) {
            if (id == 0 && IsOwnerSuspended(o)) continue;
            CountObject(o);
        }
    }
    if (id != 0) {
        if (PlayerObjectList* held = ListOf(0)) {
            for (BaseObject* o = held->Next(nullptr); o; o = held->Next(o))
                if (IsOwnerSuspended(o) && o->GetLastOwner() == id) CountObject(o);
        }
    }
    strengthThisTick = strength;
    std::memcpy(lastTypeCounts, typeCounts, sizeof typeCounts);
    std::memcpy(lastJobCounts, jobCounts, sizeof jobCounts);
    std::memcpy(lastItemCounts, itemCounts, sizeof itemCounts);
    std::memcpy(lastShownItemCounts, shownItemCounts, sizeof shownItemCounts);
    if (!keepCurrent) {
        std::memset(typeCounts, 0, sizeof typeCounts);
        std::memset(jobCounts, 0, sizeof jobCounts);
        std::memset(itemCounts, 0, sizeof itemCounts);
        std::memset(shownItemCounts, 0, sizeof shownItemCounts);
    }
}

void Tribe::Eliminate()
{
    Gamestate* gs = GetGamestate();
    if (!gs || !gs->objectList) return;
    ObjectList& list = *gs->objectList;
    for (BaseObject* o = list.Next(nullptr); o;) {
        BaseObject* next = list.Next(o);
        int32_t owner = o->GetOwner();
        if (owner >= 0 && owner < kTribeSlots && o->GetLastOwner() == id) {
            int c = o->GetCategory();
            if (IsTribeMemberCategory(c) || IsStructureCategory(c)) o->TakeDamage(2560, nullptr, 0, 0);
            else if (IsAnimalCategory(c)) o->SetOwner(0);
        }
        o = next;
    }
}

namespace {

// Materials still to be delivered to a player's sites and planned sites.
// Only those two kinds count, so only they are read, found by type.
int32_t StillNeeded(int32_t player, bool stone)
{
    PlayerObjectList* list = ListOf(player);
    if (!list) return 0;
    static thread_local std::vector<BaseObject*> sites;
    list->CollectOfTypes(IsSiteOrStructureType, nullptr, sites);
    int32_t total = 0;
    for (BaseObject* o : sites) {
        const ObjectType* type = TypeOf(o->Type);
        if (!type) continue;
        if (o->Type == ObjectTypeId::Signpost) {
            int32_t planned = o->GetBuildType();
            if (stone && planned == ObjectTypeId::Road) continue;
            if (const ObjectType* p = TypeOf(planned)) total += stone ? p->StoneNeeded : p->WoodNeeded;
        } else if (IsStructureCategory(type->Category) && o->GetState(false) == ObjectState::UnderConstruction) {
            if (stone && o->Type == ObjectTypeId::Road) continue;
            total += stone ? int32_t(type->StoneNeeded) - o->GetDeliveredStone()
                           : int32_t(type->WoodNeeded) - o->GetDeliveredWood();
        }
    }
    return total;
}

}  // namespace

int32_t Tribe::GetWoodStillNeeded() const { return StillNeeded(id, false); }
int32_t Tribe::GetStoneStillNeeded() const { return StillNeeded(id, true); }

BaseObject* Tribe::FindReadyBuilding(int32_t category) const
{
    PlayerObjectList* list = ListOf(id);
    if (!list) return nullptr;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        const ObjectType* type = TypeOf(o->Type);
        if (!type || type->Category != category) continue;
        uint8_t state = o->GetState(false);
        if (state == ObjectState::UnderConstruction || state == ObjectState::Wrecked) continue;
        if ((category == ObjectCategory::Hut || category == ObjectCategory::Nest) && IsFull(o, type)) continue;
        return o;
    }
    return nullptr;
}

void Tribe::AttachBuildersToSite(BaseObject* site) const
{
    if (!site) return;
    PlayerObjectList* list = ListOf(id);
    if (!list) return;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        if (!IsTribeMemberCategory(o->GetCategory())) continue;
        HexCoord buildSite = o->GetBuildSite();
        if (buildSite.col < 0 || buildSite.row < 0) continue;
        if (buildSite.col != site->HexPosition.col || buildSite.row != site->HexPosition.row) continue;
        if (o->GetBuildType() != site->Type || o->GetTarget()) continue;
        o->SetTarget(site);
    }
}
