// Where a gatherer, quarryman or builder goes next: the best source of a
// material in a spiral around it, the nearest source the map saw lately,
// a stone cell to quarry, and the planned site, construction or damaged
// structure of its tribe to work on. The searches draw no random numbers
// and break ties by a fixed visiting order, so every machine sends the
// unit to the same place.
#include <algorithm>
#include <vector>

#include "core/shared_predicates.h"
#include "map/hex_cell.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/terrain_type_table.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/work_steps.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"

using namespace workstep;

namespace {

// Picks the next place of work for a unit by scoring map cells or objects of its tribe, the lowest
// score winning, and sends the unit there itself. The material and quarry searches walk a spiral
// of cells; a computer worker tied to a carver first looks around the carver, and a second pass
// with retry set looks around the unit. CarverDemand switches off materials that the carvers no
// longer need. FindConstructionWork goes through the tribe's list instead and adds a penalty for
// sites where others already work.
constexpr int32_t kMinSearchRadius = 6;
constexpr int32_t kNoScore = 1000000;
constexpr int32_t kNoQuarryScore = 10000;
// At most this many different sites are counted; a site met after the table is full carries no
// crowding penalty.
constexpr int kCrowdingSites = 10;

constexpr int32_t kAnyKind = 0;

// Gives null without a game state or for a slot out of range, so an ownerless object (-1) makes
// ForEachOwn visit nothing.
PlayerObjectList* ListOf(int32_t slot)
{
    const Gamestate* state = GetGamestate();
    return state && slot >= 0 && slot < kPlayerSlots ? state->GetPlayerList(slot) : nullptr;
}

// The visitor returns false to end the walk. The successor is read after the visit, so a visitor
// must not take the object it was given out of the list.
template <class Visit>
void ForEachOwn(int32_t slot, Visit visit)
{
    PlayerObjectList* list = ListOf(slot);
    for (BaseObject* c = list ? list->Next(nullptr) : nullptr; c; c = list->Next(c))
        if (!visit(c)) return;
}

int32_t CarverCount(const Tribe& tribe)
{
    return tribe.lastTypeCounts[43] + tribe.lastTypeCounts[44] + tribe.lastTypeCounts[45];
}

int32_t AltarCount(const Tribe& tribe)
{
    return tribe.lastTypeCounts[65] + tribe.lastTypeCounts[66] + tribe.lastTypeCounts[67];
}

// Liquid (tar, lava or swamp) stands over the cell.
bool IsCovered(const HexCell& cell)
{
    const LiquidType liquid = cell.Liquid();
    // Liquid level with the ground already covers it: level 12 over height 12 does, level 11 does
    // not.
    return (liquid == LiquidType::Tar || liquid == LiquidType::Lava || liquid == LiquidType::Swamp) &&
           cell.LiquidLevel() >= cell.Height();
}

bool GroundYieldsStone(const TerrainTypeTable* terrain, const HexCell& cell)
{
    return terrain && terrain->Ground(cell.Ground()).digValue != 0;
}

// What gathering a hex item gives, read from its record once per item kind
// that a search meets (most cells hold nothing, so one look-up serves them).
class GatherYields {
public:
    bool Wood(int32_t item) { return Bits(item) & kWood; }
    bool Stone(int32_t item) { return Bits(item) & kStone; }
    bool Bone(int32_t item) { return Bits(item) & kBone; }

private:
    static constexpr uint8_t kKnown = 1, kWood = 2, kStone = 4, kBone = 8;
    uint8_t Bits(int32_t item)
    {
        uint8_t& bits = bits_[item & 127];
        // kKnown makes a read slot nonzero even for an item that gives nothing, so it is not
        // looked up again. An item giving only wood is stored as 1 + 2 = 3.
        if (!bits)
            bits = uint8_t(kKnown | (GivesWood(item) ? kWood : 0) | (GivesStone(item) ? kStone : 0) |
                           (GivesBone(item) ? kBone : 0));
        return bits;
    }
    uint8_t bits_[128] = {};
};

// Which materials the tribe's carvers still want. A standing carver takes
// everything; while the tribe's only carvers are being built, a material
// is wanted only until they have all of it.
struct Demand {
    bool wood = true;
    bool stone = true;
};

// One unfinished carver that is short of a material keeps it wanted: with 10 wood needed at each
// of two sites and 10 and 4 delivered, wood stays true. A tribe without carvers, or with wrecked
// ones only, wants both materials.
Demand CarverDemand(int32_t owner)
{
    Demand demand;
    bool building = false;
    bool standing = false;
    bool woodShort = false;
    bool stoneShort = false;
    ForEachOwn(owner, [&](BaseObject* c) {
        if (c->GetCategory() != ObjectCategory::Carver) return true;
        const uint8_t state = c->GetState(false);
        if (state == ObjectState::Wrecked) return true;
        if (state != ObjectState::UnderConstruction) {
            standing = true;
            // A finished carver settles the answer, so the rest of the list need not be read.
            return false;
        }
        building = true;
        const ObjectType* type = c->TypeRecord();
        if (type && c->GetDeliveredWood() < type->WoodNeeded) woodShort = true;
        if (type && c->GetDeliveredStone() < type->StoneNeeded) stoneShort = true;
        return true;
    });
    if (standing || !building) return demand;
    demand.wood = woodShort;
    demand.stone = stoneShort;
    return demand;
}

HexPos CellPos(int32_t col, int32_t row) { return HexPos(col, row); }

}  // namespace

bool AnimateObject::WorksForCarver()
{
    return IsComputerControlled() && SecondTarget && SecondTarget->GetCategory() == ObjectCategory::Carver;
}

// A throw range of 3 still searches 6 hexes out, a range of 9 searches 9. The quarry searches use
// the throw range without this lower bound.
int32_t AnimateObject::GetSearchRadius() { return std::max<int32_t>(GetThrowRange(), kMinSearchRadius); }

// Goes through the spiral once. An outright source ends the search on the spot, while lesser
// sources compete by score. True means that a source was found and a move ordered; the order's own
// answer is not passed on.
bool AnimateObject::FindMaterialSource(int32_t kind, int32_t aroundDestination, int32_t retry)
{
    const Tribe* tribe = LastOwnerTribe(*this);
    if (LastOwner < 0 || !tribe) return false;
    HexMap* map = GetHexMap();
    if (!map) return false;
    const bool anyKind = kind == kAnyKind;
    // The added 1 keeps wood and stone in demand for a tribe that has no carver yet. Bone has no
    // such minimum: it needs a known ritual and at least one altar.
    const int32_t woodDemand = (anyKind || kind == HexItemId::Wood || kind == HexItemId::Stone) ? 1 + CarverCount(*tribe) : 0;
    const int32_t goldDemand = (anyKind || kind == HexItemId::Bone) && tribe->knownRituals != 0 ? AltarCount(*tribe) : 0;
    if (woodDemand + goldDemand == 0) return false;
    const Demand wanted = CarverDemand(Owner);
    const bool seekWood = (anyKind || kind == HexItemId::Wood) && wanted.wood;
    const bool seekStone = (anyKind || kind == HexItemId::Stone) && wanted.stone;
    const bool seekGold = (anyKind || kind == HexItemId::Bone) && goldDemand > 0;

    HexPos centre = HexPosition;
    // A search around the destination takes precedence over the carver, and it gets no second
    // pass.
    if (aroundDestination) centre = Destination;
    else if (!retry && WorksForCarver()) centre = SecondTarget->HexPosition;

    const int32_t cells = HexesWithinRadius(GetSearchRadius());
    const uint8_t reach = GetMovementLimit(7);
    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    GatherYields yields;
    bool found = false;
    HexCoord best;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < cells; ++i) {
        const HexPos at = map->GetSpiralHex(centre.col, centre.row, centre.level, i);
        const HexCell* cell = map->GetCell(at.col, at.row);
        if (!cell) continue;
        const int32_t item = cell->Item();
        const bool wood = seekWood && yields.Wood(item);
        // Each cell is classed as one material, wood before stone before gold, so a wood source on
        // stone-bearing ground counts as wood while wood is sought.
        const bool stone = !wood && seekStone && (yields.Stone(item) || GroundYieldsStone(terrain, *cell));
        const bool gold = !wood && !stone && seekGold && (IsGoldOrBoneItem(item) || cell->Ground() == GroundType::Gold);
        // Most cells hold nothing sought: they are passed before the rest is read.
        if (!wood && !stone && !gold) continue;
        if (cell->MoveLimit() > reach || cell->CollectReserved() || IsCovered(*cell) || cell->ItemOwner() == Owner)
            continue;
        const int32_t amount = cell->ItemAmount();
        bool candidate = false;
        if (wood) {
            // Taken at once, whatever score an earlier candidate reached.
            if (IsWoodItem(item) || item == HexItemId::Wall) {
                best = {at.col, at.row};
                found = true;
                break;
            }
            // Other wood givers need an amount of at least 2, so a last single unit is left where
            // it is.
            candidate = amount > 1;
        } else if (stone) {
            if (yields.Stone(item)) {
                best = {at.col, at.row};
                found = true;
                break;
            }
            candidate = true;
        } else {
            if (yields.Bone(item)) {
                best = {at.col, at.row};
                found = true;
                break;
            }
            candidate = true;
        }
        if (!candidate) continue;
        // Scored from where the unit stands: big piles nearby first.
        const int32_t score = HexDistance(HexPosition.col, HexPosition.row, at.col, at.row) - 4 * amount + 100;
        // One unit of amount outweighs four hexes of distance: amount 3 at distance 5 scores 5 -
        // 12 + 100 = 93 and beats amount 1 at distance 2 with 98. On equal scores the cell visited
        // first stays.
        if (!found || score < bestScore) {
            found = true;
            bestScore = score;
            best = {at.col, at.row};
        }
    }
    if (found) {
        OrderMoveTo(CellPos(best.col, best.row), 0, false);
        return true;
    }
    // A worker of a carver found nothing near the carver: look round itself.
    if (!aroundDestination && !retry && WorksForCarver()) return FindMaterialSource(kind, aroundDestination, true);
    return false;
}

// Chooses from the places the map has noted for the kind instead of scanning cells. The nearest
// usable entry wins, except that a wood item ends the search at once. Kinds without a ring are
// refused.
bool AnimateObject::GoToKnownResource(int32_t kind)
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    const HexPos* ring = nullptr;
    switch (HexItemId(kind)) {
    case HexItemId::Wood: ring = map->woodHexes; break;
    case HexItemId::Stone: ring = map->quarryHexes; break;
    case HexItemId::Bone: ring = map->boneHexes; break;
    case HexItemId::SaurianEgg: ring = map->eggHexes; break;
    default: return false;
    }
    const Demand wanted = CarverDemand(Owner);
    // Bone and eggs are not subject to the carvers' demand.
    if ((kind == HexItemId::Wood && !wanted.wood) || (kind == HexItemId::Stone && !wanted.stone)) return false;

    const HexPos* best = nullptr;
    int32_t bestDistance = kNoScore;
    // Slots are read from the highest index down, and a tie in distance keeps the entry read
    // first, so the higher slot wins.
    for (int32_t i = kRingBufferSize - 1; i >= 0; --i) {
        const HexPos& entry = ring[i];
        if (entry == NoPosition()) continue;
        const HexCell* cell = map->GetCell(entry.col, entry.row);
        // Entries the owner has not explored are passed over, since the ring belongs to the map
        // and not to one player.
        if (!cell || !objmap::IsExploredBy(*map, entry.col, entry.row, Owner)) continue;
        if (kind == HexItemId::Wood) {
            const int32_t item = cell->Item();
            // A noted place can have been emptied since, so wood is checked against what the cell
            // holds now.
            if (!GivesWood(item)) continue;
            if (IsWoodItem(item)) {
                best = &entry;
                break;
            }
            if (cell->ItemAmount() < 2) continue;
        }
        if (IsCovered(*cell)) continue;
        const int32_t d = HexDistance(HexPosition.col, HexPosition.row, entry.col, entry.row);
        if (d < bestDistance) {
            bestDistance = d;
            best = &entry;
        }
    }
    if (!best) return false;
    // The pointer leads into the map's own ring; the order takes the position by value, so later
    // changes to the ring do not reach it.
    OrderMoveTo(*best, 0, false);
    return true;
}

// Writes best only when a cell qualifies, and gives no order itself. With anyLeft, the cell
// underfoot and reserved cells count too, which suits the question whether any ground is left
// rather than where to go.
bool AnimateObject::BestQuarryCell(int32_t radius, bool retry, bool anyLeft, HexCoord& best)
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    const HexPos centre = !retry && WorksForCarver() ? SecondTarget->HexPosition : HexPosition;
    const int32_t cells = HexesWithinRadius(radius);
    const uint8_t reach = GetMovementLimit(7);
    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    bool found = false;
    int32_t bestScore = kNoQuarryScore;
    for (int32_t i = 0; i < cells; ++i) {
        const HexPos at = map->GetSpiralHex(centre.col, centre.row, centre.level, i);
        const HexCell* cell = map->GetCell(at.col, at.row);
        const bool underfoot = at.col == HexPosition.col && at.row == HexPosition.row;
        if (!cell || ((underfoot || cell->CollectReserved()) && !anyLeft) || !GroundYieldsStone(terrain, *cell) ||
            IsCovered(*cell))
            continue;
        // Loose stone lying on stone-bearing ground is taken before height and slope are looked
        // at.
        if (IsStoneItem(cell->Item())) {
            best = {at.col, at.row};
            return true;
        }
        const int32_t height = cell->Height();
        if (height == 0) continue;
        const bool dropEdge = cell->DropEdge();
        // A limit equal to the reach is already refused here, whereas FindMaterialSource accepts
        // it.
        if (cell->MoveLimit() >= reach && !dropEdge) continue;
        // A drop edge can be quarried from below whatever its slope.
        const int32_t limit = dropEdge ? 0 : cell->MoveLimit();
        const int32_t heightPenalty = dropEdge || height >= 20 ? 0 : 20 - height;
        // Ground lower than 20 costs the difference: distance 3, limit 2 and height 14 give 3 + 2
        // + 6 = 11, so a drop edge 10 hexes away wins with 10. Distance is measured from the unit
        // even when the spiral is centred on the carver.
        const int32_t score = DistanceToCell(at.col, at.row) + limit + heightPenalty;
        if (score < bestScore) {
            bestScore = score;
            best = {at.col, at.row};
            found = true;
        }
    }
    // The second pass sets retry, which moves the centre to the unit and stops any further call.
    if (!found && !retry && WorksForCarver()) return BestQuarryCell(radius, true, anyLeft, best);
    return found;
}

bool AnimateObject::FindQuarryCell(int32_t retry)
{
    HexCoord best;
    if (BestQuarryCell(GetThrowRange(), retry != 0, false, best)) {
        OrderMoveTo(CellPos(best.col, best.row), 0, false);
        return true;
    }
    // With nothing to quarry the unit gives up its task and waypoints, unlike the material search,
    // which leaves the task alone when it fails.
    ClearTask(false, 0, true, true);
    return false;
}

// Asks the same search without moving the unit; the cell found is discarded.
bool AnimateObject::QuarryGroundLeft()
{
    HexCoord best;
    return BestQuarryCell(GetThrowRange(), false, true, best);
}

// Weighs planned sites, constructions and damaged structures in one pass and joins the winner. A
// buildType of -1 accepts every type; far raises the weight of distance for plans and
// constructions.
bool AnimateObject::FindConstructionWork(int32_t buildType, int32_t far)
{
    // Measuring from the last build site keeps a builder working in the same area.
    const HexCoord centre = HasSite(BuildSite) ? BuildSite : HexCoord{HexPosition.col, HexPosition.row};
    const Tribe* tribe = LastOwnerTribe(*this);
    if (!tribe) return false;
    const bool computer = IsComputerControlled();
    bool carverFlag = true;
    bool campfireFlag = true;
    if (computer) {
        carverFlag = CarverCount(*tribe) != 0;
        // A request for walls passes the campfire stage, so a computer tribe with a carver but no
        // campfire may still build them.
        campfireFlag = tribe->lastTypeCounts[IdIndex(ObjectTypeId::Campfire)] != 0 || buildType == ObjectTypeId::Wall;
    }
    // A computer tribe without a carver builds only carvers; one with a
    // carver but no campfire only campfires.
    auto eligible = [&](int32_t t) {
        // For a human player both flags stay true and every type passes. Without a carver the
        // first half admits carver types alone; with a carver but no campfire the second half
        // admits the campfire alone.
        return (carverFlag || IsCarverType(t)) && (!carverFlag || campfireFlag || t == ObjectTypeId::Campfire);
    };
    auto matches = [&](int32_t t) { return eligible(t) && (buildType == -1 || t == buildType); };

    // How many of the tribe already work at each site: counted only once a
    // site is weighed, so a search with none to weigh makes no count. The
    // count reads only the tribe's members, which the search does not change.
    struct Crowd {
        HexCoord site;
        uint32_t count;
    };
    Crowd crowds[kCrowdingSites];
    // -1 means not counted yet, while 0 means counted with nobody found, so an empty result is not
    // counted again.
    int crowdCount = -1;
    auto countCrowds = [&] {
        crowdCount = 0;
        ForEachOwn(Owner, [&](BaseObject* c) {
            const uint8_t category = c->GetCategory();
            // The unit itself is left out, or its own claim would drive it away from its site.
            if (c == this || !IsTribeMemberCategory(category)) return true;
            const HexCoord site = c->GetBuildSite();
            if (!HasSite(site) || IsUnreachableCell(site.col, site.row)) return true;
            for (int i = 0; i < crowdCount; ++i)
                if (crowds[i].site == site) {
                    ++crowds[i].count;
                    return true;
                }
            if (crowdCount < kCrowdingSites) crowds[crowdCount++] = {site, 1};
            return true;
        });
    };
    // The penalty grows with the square of the workers: one costs 16, two cost 64, three cost 144,
    // which spreads builders over several sites.
    auto crowding = [&](const HexPos& at) -> uint32_t {
        if (crowdCount < 0) countCrowds();
        for (int i = 0; i < crowdCount; ++i)
            if (crowds[i].site.col == at.col && crowds[i].site.row == at.row)
                return 16u * crowds[i].count * crowds[i].count;
        return 0;
    };

    enum class Take { None, Damaged, Signpost, Construction };
    Take take = Take::None;
    BaseObject* winner = nullptr;
    uint32_t bestScore = UINT32_MAX;
    // Shifting by 6 instead of 2 multiplies a plan's distance by 64 instead of 4, so 5 hexes cost
    // 320 rather than 20.
    const int distanceShift = far ? 6 : 2;
    // Only planned sites and structures can be chosen: the rest of the
    // tribe's list is passed over by type, the order of the list kept.
    static thread_local std::vector<BaseObject*> sites;
    // The vector keeps its storage between calls, so pointers left from the previous search must
    // go first.
    sites.clear();
    if (PlayerObjectList* list = ListOf(Owner)) list->CollectOfTypes(IsSiteOrStructureType, nullptr, sites);
    for (BaseObject* c : sites) {
        const HexPos at = c->HexPosition;
        if (c == this || at == NoPosition() || IsUnreachableCell(at.col, at.row)) continue;
        const uint32_t distance = uint32_t(HexDistance(centre.col, centre.row, at.col, at.row));
        if (c->Type == ObjectTypeId::Signpost) {
            const int32_t planned = c->GetBuildType();
            if (!matches(planned)) continue;
            // Older plans score lower: one created at tick 4000 starts at 1000 + 500 = 1500. For a
            // computer player a planned carver is shifted down to 1500 / 32 = 46 before crowding
            // and distance are added.
            uint32_t score = uint32_t(c->CreationTick) / 4 + 500;
            // Computer builders go for planned carvers first.
            if (computer && IsCarverType(planned)) score >>= 5;
            score += crowding(at) + (distance << distanceShift);
            // An equal score replaces the earlier choice here, while the tests for structures
            // below keep it.
            if (score <= bestScore) {
                bestScore = score;
                winner = c;
                take = Take::Signpost;
            }
            continue;
        }
        // A structure: the only other kind of object the list gave.
        if (!matches(c->Type)) continue;
        const uint8_t state = c->GetState(false);
        if (state == ObjectState::UnderConstruction) {
            // There is no starting amount as there is for plans, so in a near search a
            // construction 10 hexes away costs 20 and beats any uncrowded human plan, which starts
            // at 500.
            const uint32_t score = (distance << (far ? 6 : 1)) + crowding(at);
            if (score < bestScore) {
                bestScore = score;
                winner = c;
                take = Take::Construction;
            }
        } else if (state == ObjectState::Damaged && carverFlag) {
            // A computer player takes the first damaged structure in list order and stops,
            // whatever the scores so far.
            if (computer) {
                winner = c;
                take = Take::Damaged;
                break;
            }
            // Repair distance is never shifted: 12 hexes cost 12, against 24 for a construction in
            // a near search.
            const uint32_t score = distance + crowding(at);
            if (score < bestScore) {
                bestScore = score;
                winner = c;
                take = Take::Damaged;
            }
        }
    }

    if (winner) {
        switch (take) {
        case Take::Damaged: OrderActOn(winner, 0, false); break;
        case Take::Signpost: JoinPlannedSite(winner); break;
        case Take::Construction: JoinConstruction(winner, true); break;
        case Take::None: break;
        }
        // A builder on a raft has to leave it to reach the site.
        if (Vehicle && Vehicle->GetCategory() == ObjectCategory::Raft) SetGoingAshore(true);
        return true;
    }
    // Cells marked unreachable were skipped above; forgetting them lets the next search try them
    // again.
    ClearUnreachableCells();
    if ((IsStoneItem(CarriedItem) || IsWoodItem(CarriedItem)) && FindDropOffBuilding()) {
        // SecondTarget is read without a test, so FindDropOffBuilding must have set it whenever it
        // answers true.
        SetDestination(SecondTarget->HexPosition.col, SecondTarget->HexPosition.row, SecondTarget->HexPosition.level);
        SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
    }
    // False is returned even when the unit was just sent to a drop-off, because the result speaks
    // of construction work alone.
    return false;
}
