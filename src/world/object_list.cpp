#include "objects/object_type_id.h"
#include "world/object_list.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/sector_list.h"
#include "map/sector_reach.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "world/address_table.h"
#include "world/gamestate.h"

namespace {

// The two doubly linked kinds that use the object's virtual links differ only
// in which pair of links and which membership flag they use.
struct UpdateLinks {
    static BaseObject* Next(BaseObject* o) { return o->GetObjectListNext(); }
    static BaseObject* Prev(BaseObject* o) { return o->GetObjectListPrev(); }
    static void SetNext(BaseObject* o, BaseObject* v) { o->SetObjectListNext(v); }
    static void SetPrev(BaseObject* o, BaseObject* v) { o->SetObjectListPrev(v); }
};

struct PlayerLinks {
    static BaseObject* Next(BaseObject* o) { return o->GetPlayerListNext(); }
    static BaseObject* Prev(BaseObject* o) { return o->GetPlayerListPrev(); }
    static void SetNext(BaseObject* o, BaseObject* v) { o->SetPlayerListNext(v); }
    static void SetPrev(BaseObject* o, BaseObject* v) { o->SetPlayerListPrev(v); }
};

// Objects linked in by other code become part of the list's ends.
template <class L>
void NormalizeEnds(ListEnds& e)
{
    if (!e.first || !e.last) return;
    while (BaseObject* p = L::Prev(e.first)) e.first = p;
    while (BaseObject* n = L::Next(e.last)) e.last = n;
}

template <class L>
BaseObject* NextOf(const ListEnds& e, BaseObject* object)
{
    if (!object || !e.first) return e.first;
    return L::Next(object);
}

template <class L>
int32_t RecountEnds(ListEnds& e)
{
    int32_t n = 0;
    for (BaseObject* o = e.first; o; o = L::Next(o)) ++n;
    e.count = n;
    return n;
}

template <class L>
void Append(ListEnds& e, BaseObject* object)
{
    if (!e.last) {
        e.first = e.last = object;
        L::SetNext(object, nullptr);
        L::SetPrev(object, nullptr);
    } else {
        L::SetNext(e.last, object);
        L::SetPrev(object, e.last);
        L::SetNext(object, nullptr);
        e.last = object;
    }
    e.count += 1;
}

template <class L>
void Prepend(ListEnds& e, BaseObject* object)
{
    if (!e.first) {
        e.first = e.last = object;
        L::SetNext(object, nullptr);
        L::SetPrev(object, nullptr);
    } else {
        L::SetPrev(e.first, object);
        L::SetNext(object, e.first);
        L::SetPrev(object, nullptr);
        e.first = object;
    }
    e.count += 1;
}

template <class L>
void UnlinkFrom(ListEnds& e, BaseObject* object)
{
    BaseObject* prev = L::Prev(object);
    BaseObject* next = L::Next(object);
    if (prev && next) {
        L::SetNext(prev, next);
        L::SetPrev(next, prev);
    } else if (prev) {
        e.last = prev;
        L::SetNext(prev, nullptr);
    } else if (next) {
        e.first = next;
        L::SetPrev(next, nullptr);
    } else {
        e.first = e.last = nullptr;
    }
    L::SetNext(object, nullptr);
    L::SetPrev(object, nullptr);
    e.count -= 1;
}

// The object's own screen-depth key, from its position and type.
int32_t ComputeDrawKey(BaseObject* o) { return o->GetDrawOrderKey(); }

uint32_t GroupOf(const BaseObject* o) { return (o->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift; }

constexpr int32_t kBucketShift = 8;
constexpr int32_t kMaxBucket = (1 << 18) - 1;

// Never decreasing in the key, so the buckets of the list's objects are in
// list order.
int32_t BucketOf(int32_t key) { return key < 0 ? 0 : std::min(key >> kBucketShift, kMaxBucket); }

}  // namespace

// ---- ObjectList ----

namespace {

// Blocks of 8 x 8 hexes: whole 4 x 4 sectors, so an object changes block
// only when it changes sector.
constexpr int32_t kSectorShift = 2;
constexpr int32_t kBlockShift = kSectorShift + 1;

int64_t BlockKey(int32_t blockCol, int32_t blockRow)
{
    return int64_t((uint64_t(uint32_t(blockCol)) << 32) | uint32_t(blockRow));
}

// The 4 x 4 sector of an object's hex.
struct SectorAt {
    int32_t col;
    int32_t row;
    bool operator==(const SectorAt&) const = default;
};

SectorAt SectorOf(const BaseObject* o)
{
    return SectorAt{o->HexPosition.col >> kSectorShift, o->HexPosition.row >> kSectorShift};
}

int64_t BlockOfSector(SectorAt s) { return BlockKey(s.col >> 1, s.row >> 1); }

// Where the hexes of a sector lie against a box of hexes.
enum class SectorInBox { Outside, Inside, Across };

SectorInBox PlaceInBox(SectorAt s, int64_t c0, int64_t c1, int64_t r0, int64_t r1)
{
    const int64_t sc0 = int64_t(s.col) << kSectorShift, sc1 = sc0 + (1 << kSectorShift) - 1;
    const int64_t sr0 = int64_t(s.row) << kSectorShift, sr1 = sr0 + (1 << kSectorShift) - 1;
    if (sc1 < c0 || sc0 > c1 || sr1 < r0 || sr0 > r1) return SectorInBox::Outside;
    if (sc0 >= c0 && sc1 <= c1 && sr0 >= r0 && sr1 <= r1) return SectorInBox::Inside;
    return SectorInBox::Across;
}

// A list's objects by the block of hexes each stood on when last noted, each
// with a number of the list's choosing, the sector it stands in and whether it
// is animate (which its kind fixes for its life), kept beside the object in its
// block so that a search reads them without a look-up per object, and reads no
// object whose sector lies wholly inside or wholly outside the searched box.
// The nodes live in a pool of their own, apart from the objects, so that they
// do not scatter the objects that the lists walk. Only searched; what a
// search finds is put in list order by its list, so the order of the blocks
// never reaches the simulation.
class HexBlocks {
public:
    struct Slot {
        int64_t rank;
        BaseObject* object;
        SectorAt sector;
        bool animate;
    };

    void Join(BaseObject* object, int64_t rank = 0)
    {
        const SectorAt sector = SectorOf(object);
        std::pmr::vector<Slot>& block = BlockFor(BlockOfSector(sector));
        entries_.Put(object, Entry{sector, rank, block.size()});
        block.push_back(Slot{rank, object, sector, object->IsAnimateObject()});
    }

    void Leave(const BaseObject* object)
    {
        const Entry* at = entries_.Find(object);
        if (!at) return;
        std::pmr::vector<Slot>& block = BlockFor(BlockOfSector(at->sector));
        if (Slot* slot = SlotOf(block, *at, object)) {
            // The last slot fills the place left; its entry learns the place.
            if (slot != &block.back()) {
                *slot = block.back();
                if (Entry* moved = entries_.Find(slot->object)) moved->place = size_t(slot - block.data());
            }
            block.pop_back();
        }
        entries_.Erase(object);
    }

    void NoteMoved(const BaseObject* object)
    {
        Entry* at = entries_.Find(object);
        const SectorAt sector = SectorOf(object);
        if (!at || at->sector == sector) return;
        if (BlockOfSector(at->sector) == BlockOfSector(sector)) {
            std::pmr::vector<Slot>& block = BlockFor(BlockOfSector(sector));
            if (Slot* slot = SlotOf(block, *at, object)) slot->sector = sector;
            at->sector = sector;
            return;
        }
        const int64_t rank = at->rank;
        Leave(object);
        Join(const_cast<BaseObject*>(object), rank);
    }

    bool Holds(const BaseObject* object) const { return entries_.Find(object) != nullptr; }

    // The object's number; false when it is not held.
    bool RankOf(const BaseObject* object, int64_t& rank) const
    {
        const Entry* at = entries_.Find(object);
        if (!at) return false;
        rank = at->rank;
        return true;
    }

    void SetRank(const BaseObject* object, int64_t rank)
    {
        Entry* at = entries_.Find(object);
        if (!at) return;
        at->rank = rank;
        std::pmr::vector<Slot>& block = BlockFor(BlockOfSector(at->sector));
        if (Slot* slot = SlotOf(block, *at, object)) slot->rank = rank;
    }

    // The slots of the blocks that meet the square of `reach` around the hex
    // that `keep(slot, c0, c1, r0, r1)` keeps, the square's bounds passed
    // along; false when the square leaves the coordinates.
    template <class Keep>
    bool GatherFromSquare(int32_t col, int32_t row, int32_t reach, std::vector<Slot>& out, Keep keep) const
    {
        out.clear();
        if (reach < 0) return false;
        const int64_t c0 = int64_t(col) - reach, c1 = int64_t(col) + reach;
        const int64_t r0 = int64_t(row) - reach, r1 = int64_t(row) + reach;
        if (c0 < INT32_MIN || c1 > INT32_MAX || r0 < INT32_MIN || r1 > INT32_MAX) return false;
        // The blocks' ends, then their slots, are asked for all at once
        // before the slots are read, so that their memory arrives together.
        blocksNear_.clear();
        for (int32_t bc = int32_t(c0) >> kBlockShift; bc <= int32_t(c1) >> kBlockShift; ++bc) {
            for (int32_t br = int32_t(r0) >> kBlockShift; br <= int32_t(r1) >> kBlockShift; ++br) {
                if (const std::pmr::vector<Slot>* block = FindBlock(bc, br)) {
                    __builtin_prefetch(block);
                    blocksNear_.push_back(block);
                }
            }
        }
        for (const std::pmr::vector<Slot>* block : blocksNear_) __builtin_prefetch(block->data());
        for (const std::pmr::vector<Slot>* block : blocksNear_)
            for (const Slot& slot : *block)
                if (keep(slot, c0, c1, r0, r1)) out.push_back(slot);
        return true;
    }

    // Every held object whose hex lies in the square of `reach` around the
    // hex, with its number, in no particular order; false when the square
    // leaves the coordinates (nothing can be found there).
    bool Gather(int32_t col, int32_t row, int32_t reach, std::vector<Slot>& out) const
    {
        return GatherFromSquare(col, row, reach, out, [&](const Slot& slot, int64_t c0, int64_t c1, int64_t r0, int64_t r1) {
            const SectorInBox place = PlaceInBox(slot.sector, c0, c1, r0, r1);
            if (place == SectorInBox::Outside) return false;
            if (place == SectorInBox::Inside) return true;
            const int32_t oc = slot.object->HexPosition.col, orow = slot.object->HexPosition.row;
            return oc >= c0 && oc <= c1 && orow >= r0 && orow <= r1;
        });
    }

    // Every held object of the sectors that come within `reach` steps of the
    // hex, with its number, in no particular order: every object within the
    // reach and some farther ones, which the caller tells apart by their
    // hexes; false when the square of `reach` around the hex leaves the
    // coordinates. No object is read: the position of each object found,
    // and through `askAhead` what the caller reads of each animate one, are
    // asked for, so that the caller's tests of the objects wait on all of
    // them at once instead of on one after another.
    bool GatherNearSectors(int32_t col, int32_t row, int32_t reach, std::vector<Slot>& out,
                           PlayerObjectList::AskAhead askAhead) const
    {
        return GatherFromSquare(col, row, reach, out, [&](const Slot& slot, int64_t, int64_t, int64_t, int64_t) {
            if (SectorStepsAtLeast(col, row, slot.sector.col, slot.sector.row) > reach) return false;
            __builtin_prefetch(&slot.object->HexPosition);
            if (askAhead && slot.animate) askAhead(slot.object);
            return true;
        });
    }

    // Calls visit(slots) for every block that `keep(blockCol, blockRow)`
    // takes, in no particular order. The blocks of the grid are asked by
    // their place in it, so a block passed over is never read.
    template <class Keep, class Visit>
    void ForEachKeptBlock(Keep keep, Visit visit) const
    {
        for (int32_t bc = 0; bc < gridSide_; ++bc) {
            const uint32_t* places = &grid_[size_t(bc) * size_t(gridSide_)];
            for (int32_t br = 0; br < gridSide_; ++br)
                if (places[br] != 0 && keep(bc, br)) visit(gridBlocks_[places[br] - 1]);
        }
        for (const auto& [key, block] : offGrid_)
            if (!block.empty() && keep(int32_t(uint64_t(key) >> 32), int32_t(uint32_t(uint64_t(key))))) visit(block);
    }

    void Clear()
    {
        for (std::pmr::vector<Slot>& block : gridBlocks_) block.clear();
        offGrid_.clear();
        entries_.Clear();
    }

private:
    // An object's sector and number, and the place of its slot in its
    // block, kept as slots move so that no slot is searched for.
    struct Entry {
        SectorAt sector;
        int64_t rank;
        size_t place;
    };

    // The object's slot in its block; null when the block does not hold it.
    static Slot* SlotOf(std::pmr::vector<Slot>& block, const Entry& entry, const BaseObject* object)
    {
        if (entry.place < block.size() && block[entry.place].object == object) return &block[entry.place];
        const auto it = std::find_if(block.begin(), block.end(), [object](const Slot& s) { return s.object == object; });
        return it != block.end() ? &*it : nullptr;
    }

    // The blocks of the map's hexes, which hold nearly every object, are
    // found by their place in a grid made when the first object joins, as
    // large as the map then (the largest map without one); the rest (objects
    // off the map) by their key. A grid for the largest map would cost a
    // small map's load more to clear than its objects take to place.
    static constexpr int32_t kLargestGridSide = 1024 >> kBlockShift;

    bool OnGrid(int32_t bc, int32_t br) const
    {
        return uint32_t(bc) < uint32_t(gridSide_) && uint32_t(br) < uint32_t(gridSide_);
    }

    // The block, or null when nothing ever joined it.
    const std::pmr::vector<Slot>* FindBlock(int32_t bc, int32_t br) const
    {
        if (OnGrid(bc, br)) {
            const uint32_t place = grid_[size_t(bc) * size_t(gridSide_) + size_t(br)];
            return place != 0 ? &gridBlocks_[place - 1] : nullptr;
        }
        const auto block = offGrid_.find(BlockKey(bc, br));
        return block != offGrid_.end() ? &block->second : nullptr;
    }

    // The block of the key, made when missing.
    std::pmr::vector<Slot>& BlockFor(int64_t key)
    {
        const int32_t bc = int32_t(uint64_t(key) >> 32), br = int32_t(uint32_t(uint64_t(key)));
        if (grid_.empty()) {
            const HexMap* map = GetHexMap();
            gridSide_ = map && map->width > 0 && map->height > 0
                            ? std::min((std::max(map->width, map->height) + 7) >> kBlockShift, kLargestGridSide)
                            : kLargestGridSide;
            grid_.assign(size_t(gridSide_) * size_t(gridSide_), 0);
        }
        if (!OnGrid(bc, br)) return offGrid_[key];
        uint32_t& place = grid_[size_t(bc) * size_t(gridSide_) + size_t(br)];
        if (place == 0) {
            gridBlocks_.emplace_back(&pool_);
            place = uint32_t(gridBlocks_.size());
        }
        return gridBlocks_[place - 1];
    }

    std::pmr::unsynchronized_pool_resource pool_;
    // The blocks a search reads, in the order it reads them; kept between
    // searches so that none allocates.
    mutable std::vector<const std::pmr::vector<Slot>*> blocksNear_;
    // Place + 1 in gridBlocks_ of each grid block; 0 for none yet. Blocks,
    // once made, stay for the list's life, and so does the grid's side (0
    // until the grid is made: every block is then off the grid).
    int32_t gridSide_ = 0;
    std::vector<uint32_t> grid_;
    std::deque<std::pmr::vector<Slot>> gridBlocks_;
    std::pmr::unordered_map<int64_t, std::pmr::vector<Slot>> offGrid_{&pool_};
    AddressTable<const BaseObject*, Entry> entries_;
};

}  // namespace

// The blocks, and every object of the list in one array (in the order of
// joining, each leaving one filled by the last). An object's number in the
// blocks is its place in the array, so leaving costs no search.
struct ObjectList::Blocks : HexBlocks {
    // What a search found, kept between searches so that none allocates.
    std::vector<HexBlocks::Slot> found;
    std::vector<BaseObject*> all;
    std::vector<const std::pmr::vector<HexBlocks::Slot>*> keptBlocks;
};

ObjectList::ObjectList(const DrawList* drawList) : drawList_(drawList), blocks_(std::make_unique<Blocks>()) {}
ObjectList::~ObjectList() = default;

void ObjectList::Normalize() { NormalizeEnds<UpdateLinks>(ends_); }
BaseObject* ObjectList::Next(BaseObject* object) const { return NextOf<UpdateLinks>(ends_, object); }
int32_t ObjectList::Recount() { return RecountEnds<UpdateLinks>(ends_); }

bool ObjectList::InsertSorted(BaseObject* object, int32_t group)
{
    Normalize();
    if (!object || object->IsInObjectList()) return false;
    if (!drawList_ || !drawList_->Contains(object)) return false;
    // The world tick runs 16 sub-steps; a group beyond the last one would
    // never come due, so it is kept to the last sub-step.
    uint32_t g = uint32_t(group) & kUpdateGroupMask;
    if (g > kSubStepsPerTick) g = kSubStepsPerTick;
    // The first object of the group, or of the first later group.
    BaseObject* at = nullptr;
    for (uint32_t k = g; k <= kUpdateGroupMask && !at; ++k) at = groupFirst_[k];
    BaseObject* const groupFirst = groupFirst_[g];
    while (at && GroupOf(at) == g && at->Id > object->Id) at = UpdateLinks::Next(at);
    if (!at) {
        Append<UpdateLinks>(ends_, object);
    } else if (at == ends_.first) {
        Prepend<UpdateLinks>(ends_, object);
    } else {
        BaseObject* prev = UpdateLinks::Prev(at);
        UpdateLinks::SetNext(prev, object);
        UpdateLinks::SetPrev(object, prev);
        UpdateLinks::SetNext(object, at);
        UpdateLinks::SetPrev(at, object);
        ends_.count += 1;
    }
    object->SetInObjectList(true);
    object->ObjectFlags = (object->ObjectFlags & ~uint32_t(kObjUpdateGroupMask)) | (g << kObjUpdateGroupShift);
    if (!groupFirst || at == groupFirst) groupFirst_[g] = object;
    byId_.emplace(object->Id, object);
    JoinBlock(object);
    ++generation_;
    return true;
}

bool ObjectList::Unlink(BaseObject* object)
{
    Normalize();
    if (!object || !object->IsInObjectList()) return false;
    const uint32_t g = GroupOf(object);
    if (groupFirst_[g] == object) {
        BaseObject* next = UpdateLinks::Next(object);
        groupFirst_[g] = next && GroupOf(next) == g ? next : nullptr;
    }
    UnlinkFrom<UpdateLinks>(ends_, object);
    object->SetInObjectList(false);
    ++generation_;
    auto [from, to] = byId_.equal_range(object->Id);
    for (auto it = from; it != to; ++it)
        if (it->second == object) {
            byId_.erase(it);
            break;
        }
    LeaveBlock(object);
    return true;
}

void ObjectList::Clear()
{
    Normalize();
    blocks_->all.clear();
    while (ends_.first) Unlink(ends_.first);
    ends_ = ListEnds{};
    for (BaseObject*& first : groupFirst_) first = nullptr;
    byId_.clear();
    blocks_->Clear();
}

bool ObjectList::Precedes(const BaseObject* a, const BaseObject* b)
{
    const uint32_t ga = GroupOf(a), gb = GroupOf(b);
    return ga != gb ? ga < gb : a->Id > b->Id;
}

BaseObject* ObjectList::Find(int32_t id) const
{
    auto [from, to] = byId_.equal_range(id);
    if (from == to) return nullptr;
    if (std::next(from) == to) return from->second;
    return Walk(id);
}

BaseObject* ObjectList::Walk(int32_t id) const
{
    // Each object is pinned while it and its successor are read, so nothing
    // the walk touches can be freed under it. A deleted object cannot be
    // pinned but is still found.
    for (BaseObject* o = Next(nullptr); o;) {
        const bool pinned = o->TryAcquire();
        BaseObject* next = Next(o);
        const bool match = o->Id == id;
        if (pinned) o->Release();
        if (match) return o;
        o = next;
    }
    return nullptr;
}

void ObjectList::JoinBlock(BaseObject* object)
{
    blocks_->Join(object, int64_t(blocks_->all.size()));
    blocks_->all.push_back(object);
}

void ObjectList::LeaveBlock(const BaseObject* object)
{
    std::vector<BaseObject*>& all = blocks_->all;
    int64_t place = 0;
    if (blocks_->RankOf(object, place) && place >= 0 && size_t(place) < all.size() && all[size_t(place)] == object) {
        BaseObject* const last = all.back();
        all[size_t(place)] = last;
        all.pop_back();
        if (last != object) blocks_->SetRank(last, place);
    }
    blocks_->Leave(object);
}

const std::vector<BaseObject*>& ObjectList::InAnyOrder() const { return blocks_->all; }

void ObjectList::CollectInBlocks(BlockFilter keep, const void* context, std::vector<BaseObject*>& out) const
{
    out.clear();
    if (collectEvery_) {
        for (BaseObject* o = First(); o; o = Next(o)) out.push_back(o);
        return;
    }
    // The kept blocks' slots lie apart from each other and are seldom read:
    // each block's are asked for as it is kept, and read once all are asked
    // for, so that they arrive together. A hint only: it changes nothing.
    std::vector<const std::pmr::vector<HexBlocks::Slot>*>& kept = blocks_->keptBlocks;
    kept.clear();
    blocks_->ForEachKeptBlock([&](int32_t blockCol, int32_t blockRow) { return keep(blockCol, blockRow, context); },
                              [&](const std::pmr::vector<HexBlocks::Slot>& slots) {
                                  if (slots.empty()) return;
                                  __builtin_prefetch(slots.data());
                                  kept.push_back(&slots);
                              });
    for (const std::pmr::vector<HexBlocks::Slot>* slots : kept)
        for (const HexBlocks::Slot& slot : *slots) out.push_back(slot.object);
}

void ObjectList::NoteMoved(const BaseObject* object) { blocks_->NoteMoved(object); }

void ObjectList::CollectNear(int32_t col, int32_t row, int32_t reach, std::vector<BaseObject*>& out) const
{
    out.clear();
    if (collectEvery_) {
        for (BaseObject* o = First(); o; o = Next(o)) out.push_back(o);
        return;
    }
    std::vector<HexBlocks::Slot>& found = blocks_->found;
    blocks_->Gather(col, row, reach, found);
    for (const HexBlocks::Slot& slot : found) out.push_back(slot.object);
    std::sort(out.begin(), out.end(), [](const BaseObject* a, const BaseObject* b) { return Precedes(a, b); });
}

// ---- PlayerObjectList ----

// The numbers are spaced so that an object placed between two others almost
// always finds a free number between theirs; when none is left, the whole
// list is numbered afresh.
struct PlayerObjectList::Index {
    HexBlocks blocks;
    // What a search found, kept between searches so that none allocates.
    std::vector<HexBlocks::Slot> found;

    // The objects by type, each type's by its number along the list (the
    // blocks' number), so in list order; and which types have objects. An
    // object is filed under the type it had when it joined or last changed
    // type, which is its type but while a change is being noted.
    struct Ranked {
        int64_t rank;
        BaseObject* object;
    };
    std::vector<Ranked> byType[256];
    uint64_t present[4] = {};

    // Calls f(type, objects) for each type that has objects, lowest first.
    template <class F>
    void ForEachType(F f) const
    {
        for (int32_t word = 0; word < 4; ++word)
            for (uint64_t bits = present[word]; bits != 0; bits &= bits - 1) {
                const int32_t type = word * 64 + __builtin_ctzll(bits);
                f(type, byType[type]);
            }
    }

    void JoinType(BaseObject* object)
    {
        int64_t rank = 0;
        blocks.RankOf(object, rank);
        const uint8_t type = object->Type;
        std::vector<Ranked>& of = byType[type];
        const auto at = std::upper_bound(of.begin(), of.end(), rank,
                                         [](int64_t r, const Ranked& e) { return r < e.rank; });
        of.insert(at, Ranked{rank, object});
        present[type >> 6] |= uint64_t(1) << (type & 63);
    }

    // Takes the object out of the type it is filed under, looked for first
    // under its type; false when it is under none.
    bool LeaveType(const BaseObject* object)
    {
        const auto takeFrom = [&](int32_t type) {
            std::vector<Ranked>& of = byType[type];
            const auto it = std::find_if(of.begin(), of.end(), [object](const Ranked& e) { return e.object == object; });
            if (it == of.end()) return false;
            of.erase(it);
            if (of.empty()) present[type >> 6] &= ~(uint64_t(1) << (type & 63));
            return true;
        };
        if (takeFrom(object->Type)) return true;
        for (int32_t type = 0; type < 256; ++type)
            if (type != object->Type && !byType[type].empty() && takeFrom(type)) return true;
        return false;
    }

    // Whether the object is filed under its type.
    bool FiledUnderItsType(const BaseObject* object) const
    {
        const std::vector<Ranked>& of = byType[object->Type];
        return std::any_of(of.begin(), of.end(), [object](const Ranked& e) { return e.object == object; });
    }

    void ClearTypes()
    {
        for (std::vector<Ranked>& of : byType) of.clear();
        std::fill(std::begin(present), std::end(present), uint64_t(0));
    }
};

namespace {
constexpr int64_t kRankGap = int64_t(1) << 32;
}

PlayerObjectList::PlayerObjectList(const DrawList* drawList) : drawList_(drawList), index_(std::make_unique<Index>()) {}
PlayerObjectList::~PlayerObjectList() = default;

void PlayerObjectList::Enter(BaseObject* object)
{
    HexBlocks& blocks = index_->blocks;
    BaseObject* const prev = PlayerLinks::Prev(object);
    BaseObject* const next = PlayerLinks::Next(object);
    int64_t below = 0, above = 0;
    const bool hasBelow = prev && blocks.RankOf(prev, below);
    const bool hasAbove = next && blocks.RankOf(next, above);
    bool renumber = false;
    int64_t rank = 0;
    if (hasBelow && hasAbove) {
        const uint64_t room = uint64_t(above) - uint64_t(below);
        renumber = room < 2;
        rank = below + int64_t(room / 2);
    } else if (hasBelow) {
        renumber = below > INT64_MAX - kRankGap;
        rank = renumber ? 0 : below + kRankGap;
    } else if (hasAbove) {
        renumber = above < INT64_MIN + kRankGap;
        rank = renumber ? 0 : above - kRankGap;
    } else {
        // Alone, or beside objects linked in by other code.
        renumber = prev || next;
    }
    blocks.Join(object, rank);
    if (renumber) Renumber();
    else index_->JoinType(object);
}

void PlayerObjectList::Renumber()
{
    // The numbers change, so the objects by type are filed again, in list
    // order.
    index_->ClearTypes();
    int64_t r = INT64_MIN / 2;
    for (BaseObject* o = ends_.first; o; o = PlayerLinks::Next(o), r += kRankGap) {
        if (!index_->blocks.Holds(o)) continue;
        index_->blocks.SetRank(o, r);
        index_->JoinType(o);
    }
}

void PlayerObjectList::Leave(const BaseObject* object)
{
    index_->blocks.Leave(object);
    index_->LeaveType(object);
}

void PlayerObjectList::NoteTypeChanged(const BaseObject* object)
{
    if (!object || !index_->blocks.Holds(object) || index_->FiledUnderItsType(object)) return;
    index_->LeaveType(object);
    index_->JoinType(const_cast<BaseObject*>(object));
}

void PlayerObjectList::CollectOfTypes(TypeFilter keep, const void* context, std::vector<BaseObject*>& out) const
{
    out.clear();
    if (collectEvery_) {
        for (BaseObject* o = ends_.first; o; o = PlayerLinks::Next(o))
            if (keep(o->Type, context)) out.push_back(o);
        return;
    }
    // The kept types' objects, each type's in list order; more than one
    // type are put in list order by their numbers.
    const std::vector<Index::Ranked>* kept[256];
    int32_t keptCount = 0;
    size_t total = 0;
    index_->ForEachType([&](int32_t type, const std::vector<Index::Ranked>& of) {
        if (!keep(type, context)) return;
        kept[keptCount++] = &of;
        total += of.size();
    });
    out.reserve(total);
    if (keptCount == 1) {
        for (const Index::Ranked& e : *kept[0]) out.push_back(e.object);
        return;
    }
    if (keptCount == 0) return;
    // Each type's objects are in list order already, and the numbers differ
    // along the list: the runs are merged in pairs until one is left.
    static thread_local std::vector<Index::Ranked> merged, spare;
    merged.clear();
    size_t ends[257];
    ends[0] = 0;
    for (int32_t i = 0; i < keptCount; ++i) {
        merged.insert(merged.end(), kept[i]->begin(), kept[i]->end());
        ends[i + 1] = merged.size();
    }
    const auto byRank = [](const Index::Ranked& a, const Index::Ranked& b) { return a.rank < b.rank; };
    for (int32_t runs = keptCount; runs > 1;) {
        spare.resize(merged.size());
        int32_t joined = 0;
        for (int32_t r = 0; r < runs; r += 2) {
            const size_t low = ends[r], middle = ends[std::min(r + 1, runs)], high = ends[std::min(r + 2, runs)];
            std::merge(merged.begin() + std::ptrdiff_t(low), merged.begin() + std::ptrdiff_t(middle), merged.begin() + std::ptrdiff_t(middle),
                       merged.begin() + std::ptrdiff_t(high), spare.begin() + std::ptrdiff_t(low), byRank);
            // Written behind every end still to be read.
            ends[++joined] = high;
        }
        runs = joined;
        merged.swap(spare);
    }
    for (const Index::Ranked& e : merged) out.push_back(e.object);
}

void NotePlayerListTypeChanged(const BaseObject* object)
{
    const Gamestate* state = GetGamestate();
    if (!state || !object) return;
    for (int32_t slot = 0; slot < kPlayerSlots; ++slot)
        if (PlayerObjectList* list = state->GetPlayerList(slot)) list->NoteTypeChanged(object);
}

bool PlayerObjectList::Holds(const BaseObject* object) const { return object && index_->blocks.Holds(object); }

void PlayerObjectList::NoteMoved(const BaseObject* object) { index_->blocks.NoteMoved(object); }

void PlayerObjectList::CollectNear(int32_t col, int32_t row, int32_t reach, std::vector<BaseObject*>& out) const
{
    CollectNear(col, row, reach, nullptr, nullptr, out);
}

void PlayerObjectList::CollectNear(int32_t col, int32_t row, int32_t reach, ObjectFilter keep, const void* context,
                                   std::vector<BaseObject*>& out, AskAhead askAhead) const
{
    out.clear();
    if (collectEvery_) {
        for (BaseObject* o = ends_.first; o; o = PlayerLinks::Next(o)) {
            const bool kept = !keep || (HexDistance(col, row, o->HexPosition.col, o->HexPosition.row) <= reach &&
                                        keep(Candidate{o, o->HexPosition.col, o->HexPosition.row, o->IsAnimateObject()},
                                             context));
            if (kept) out.push_back(o);
        }
        return;
    }
    std::vector<HexBlocks::Slot>& found = index_->found;
    if (!(keep ? index_->blocks.GatherNearSectors(col, row, reach, found, askAhead)
               : index_->blocks.Gather(col, row, reach, found)))
        return;
    // What is beyond the reach or the caller turns down costs no place in
    // the sort.
    if (keep)
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](const HexBlocks::Slot& slot) {
                                       const Candidate candidate{slot.object, slot.object->HexPosition.col,
                                                                 slot.object->HexPosition.row, slot.animate};
                                       return HexDistance(col, row, candidate.col, candidate.row) > reach ||
                                              !keep(candidate, context);
                                   }),
                    found.end());
    // The numbers grow along the list.
    std::sort(found.begin(), found.end(), [](const HexBlocks::Slot& a, const HexBlocks::Slot& b) { return a.rank < b.rank; });
    out.reserve(found.size());
    for (const HexBlocks::Slot& slot : found) out.push_back(slot.object);
}

void PlayerObjectList::Normalize() { NormalizeEnds<PlayerLinks>(ends_); }
BaseObject* PlayerObjectList::Next(BaseObject* object) const { return NextOf<PlayerLinks>(ends_, object); }
int32_t PlayerObjectList::Recount() { return RecountEnds<PlayerLinks>(ends_); }

bool JoinsPlayerListAtBack(const BaseObject* object)
{
    const uint8_t category = object->GetCategory();
    return IsStructureCategory(category) || object->Type == ObjectTypeId::Signpost;
}

bool PlayerObjectList::Insert(BaseObject* object)
{
    Normalize();
    if (!object || object->IsInPlayerList() || !drawList_ || !drawList_->Contains(object)) return false;
    const int32_t id = object->Id;
    BaseObject* before = nullptr;  // the object the new one goes in front of; null: at the end
    if (JoinsPlayerListAtBack(object)) {
        // After the last object of the list that stays at the front or has
        // a lower id.
        BaseObject* after = ends_.last;
        while (after && JoinsPlayerListAtBack(after) && after->Id > id) after = PlayerLinks::Prev(after);
        before = after ? PlayerLinks::Next(after) : ends_.first;
    } else {
        before = ends_.first;
        while (before && !JoinsPlayerListAtBack(before) && before->Id > id) before = PlayerLinks::Next(before);
    }
    if (!before) {
        Append<PlayerLinks>(ends_, object);
    } else if (before == ends_.first) {
        Prepend<PlayerLinks>(ends_, object);
    } else {
        BaseObject* prev = PlayerLinks::Prev(before);
        PlayerLinks::SetNext(prev, object);
        PlayerLinks::SetPrev(object, prev);
        PlayerLinks::SetNext(object, before);
        PlayerLinks::SetPrev(before, object);
        ends_.count += 1;
    }
    object->SetInPlayerList(true);
    Enter(object);
    return true;
}

bool PlayerObjectList::PushBack(BaseObject* object)
{
    Normalize();
    if (!object || object->IsInPlayerList() || !drawList_ || !drawList_->Contains(object)) return false;
    Append<PlayerLinks>(ends_, object);
    object->SetInPlayerList(true);
    Enter(object);
    return true;
}

bool PlayerObjectList::PushFront(BaseObject* object)
{
    Normalize();
    if (!object || object->IsInPlayerList() || !drawList_ || !drawList_->Contains(object)) return false;
    Prepend<PlayerLinks>(ends_, object);
    object->SetInPlayerList(true);
    Enter(object);
    return true;
}

bool PlayerObjectList::Remove(BaseObject* object)
{
    Normalize();
    if (!object || !object->IsInPlayerList()) return false;
    UnlinkFrom<PlayerLinks>(ends_, object);
    object->SetInPlayerList(false);
    Leave(object);
    return true;
}

void PlayerObjectList::Clear()
{
    Normalize();
    while (ends_.first) {
        BaseObject* o = ends_.first;
        UnlinkFrom<PlayerLinks>(ends_, o);
        o->SetInPlayerList(false);
    }
    ends_ = ListEnds{};
    index_->blocks.Clear();
    index_->ClearTypes();
}

// ---- DeletedObjectList ----

void DeletedObjectList::Normalize() { NormalizeEnds<PlayerLinks>(ends_); }
BaseObject* DeletedObjectList::Next(BaseObject* object) const { return NextOf<PlayerLinks>(ends_, object); }
int32_t DeletedObjectList::Recount() { return RecountEnds<PlayerLinks>(ends_); }

bool DeletedObjectList::PushBack(BaseObject* object)
{
    Normalize();
    if (!object) return false;
    Append<PlayerLinks>(ends_, object);
    return true;
}

bool DeletedObjectList::PushFront(BaseObject* object)
{
    Normalize();
    if (!object) return false;
    Prepend<PlayerLinks>(ends_, object);
    return true;
}

bool DeletedObjectList::RemoveAndFree(BaseObject* object)
{
    Normalize();
    if (!object) return false;
    UnlinkFrom<PlayerLinks>(ends_, object);
    delete object;
    return true;
}

void DeletedObjectList::Clear()
{
    Normalize();
    while (ends_.first) RemoveAndFree(ends_.first);
    ends_ = ListEnds{};
}

// ---- DrawList ----

bool DrawList::Contains(const BaseObject* object) const
{
    return object && (object == first_ || object->DrawPrev || object->DrawNext);
}

void DrawList::Normalize()
{
    if (!first_ || !last_) return;
    while (first_->DrawPrev) first_ = first_->DrawPrev;
    while (last_->DrawNext) last_ = last_->DrawNext;
}

// Places an unlinked object by its key. Ties: a key equal to the first key
// goes in front of it; equal keys inside the list or at the end go after them.
// The list is in key order and the bands follow it, so the place is after the
// last object of the key's band whose key is not above it or, when there is
// none, just in front of the band's first object, or after the last object of
// the nearest band below.
void DrawList::Link(BaseObject* object)
{
    const int32_t key = object->DrawKey;
    const int32_t bucket = BucketOf(key);
    Band& band = BandOf(bucket);
    BaseObject* after = nullptr;
    BaseObject* before = first_;
    size_t at = 0;
    if (first_ && first_->DrawKey < key) {
        at = size_t(std::upper_bound(band.begin(), band.end(), key,
                                     [](int32_t k, const BandEntry& e) { return k < e.key; }) -
                    band.begin());
        // A neighbour the band names is not read, only its link written.
        if (at > 0) after = band[at - 1].object;
        else if (!band.empty()) after = band.front().object->DrawPrev;
        else after = LastBelow(bucket);
        before = at < band.size() ? band[at].object : after->DrawNext;
    }
    LinkBetween(object, after, before, band, at);
}

void DrawList::LinkBetween(BaseObject* object, BaseObject* after, BaseObject* before, Band& band, size_t at)
{
    object->DrawPrev = after;
    object->DrawNext = before;
    if (after) after->DrawNext = object;
    else first_ = object;
    if (before) before->DrawPrev = object;
    else last_ = object;
    object->DrawBucket = BucketOf(object->DrawKey);
    band.insert(band.begin() + std::ptrdiff_t(at), BandEntry{object->DrawKey, object});
    ++generation_;
}

DrawList::Band& DrawList::BandOf(int32_t bucket)
{
    const size_t page = size_t(bucket / kBandsPerPage);
    if (page >= bandPages_.size()) bandPages_.resize(page + 1);
    if (!bandPages_[page]) bandPages_[page] = std::make_unique<BandPage>();
    return bandPages_[page]->bands[bucket % kBandsPerPage];
}

BaseObject* DrawList::LastBelow(int32_t bucket) const
{
    const int32_t top = int32_t(bandPages_.size()) * kBandsPerPage - 1;
    for (int32_t b = std::min(bucket - 1, top); b >= 0; --b) {
        const BandPage* page = bandPages_[size_t(b / kBandsPerPage)].get();
        if (!page) {
            b -= b % kBandsPerPage;  // no object in any band of the page
            continue;
        }
        const Band& band = page->bands[b % kBandsPerPage];
        if (!band.empty()) return band.back().object;
    }
    return nullptr;
}

DrawList::Band* DrawList::PlacedBand(const BaseObject* object) const
{
    const int32_t b = object->DrawBucket;
    const size_t page = size_t(b / kBandsPerPage);
    if (b < 0 || page >= bandPages_.size() || !bandPages_[page]) return nullptr;
    return &bandPages_[page]->bands[b % kBandsPerPage];
}

void DrawList::Prefetch(const BaseObject* object) const
{
    if (const Band* band = PlacedBand(object)) __builtin_prefetch(band);
}

void DrawList::LeaveBucket(BaseObject* object)
{
    Band* band = PlacedBand(object);
    if (!band) return;
    const auto it = std::find_if(band->begin(), band->end(), [object](const BandEntry& e) { return e.object == object; });
    if (it != band->end()) band->erase(it);
}

void DrawList::UnlinkNode(BaseObject* object)
{
    LeaveBucket(object);
    ++generation_;
    BaseObject* prev = object->DrawPrev;
    BaseObject* next = object->DrawNext;
    if (prev) prev->DrawNext = next;
    else first_ = next;
    if (next) next->DrawPrev = prev;
    else last_ = prev;
    object->DrawPrev = object->DrawNext = nullptr;
}

bool DrawList::Insert(BaseObject* object, bool keepKey)
{
    Normalize();
    if (!object || Contains(object)) return false;
    if (object->IsInObjectList() || object->IsInPlayerList()) return false;
    if (!keepKey) object->DrawKey = ComputeDrawKey(object);
    Link(object);
    count_ += 1;
    return true;
}

bool DrawList::Remove(BaseObject* object, bool keep)
{
    Normalize();
    if (!object || !Contains(object)) return false;
    if (object->IsInObjectList() || object->IsInPlayerList()) return false;
    UnlinkNode(object);
    count_ -= 1;
    if (!keep) delete object;
    return true;
}

bool DrawList::InsertAtBack(BaseObject* object)
{
    Normalize();
    if (!object || Contains(object)) return false;
    if (object->IsInObjectList() || object->IsInPlayerList()) return false;
    if (last_ && last_->DrawKey > object->DrawKey) return false;
    Band& band = BandOf(BucketOf(object->DrawKey));
    LinkBetween(object, last_, nullptr, band, band.size());
    count_ += 1;
    return true;
}

bool DrawList::Reposition(BaseObject* object)
{
    Normalize();
    if (!object || !first_ || !Contains(object)) return false;
    const int32_t oldKey = object->DrawKey;
    object->DrawKey = ComputeDrawKey(object);
    int32_t key = object->DrawKey;
    BaseObject* next = object->DrawNext;
    BaseObject* prev = object->DrawPrev;
    if ((!next || key < next->DrawKey) && (!prev || prev->DrawKey < key)) {
        // In order where it is; its band keeps its new key. No other object
        // has this key, so its place in the band is after the smaller keys.
        if (key == oldKey && BucketOf(key) == object->DrawBucket) return false;
        LeaveBucket(object);
        const int32_t bucket = BucketOf(key);
        object->DrawBucket = bucket;
        Band& band = BandOf(bucket);
        const auto at = std::lower_bound(band.begin(), band.end(), key,
                                         [](const BandEntry& e, int32_t k) { return e.key < k; });
        band.insert(at, BandEntry{key, object});
        return false;
    }
    // The list is always in key order, so the object's new place is the one
    // a walk from the front finds (a key equal to the first key still goes
    // in front), found through the key's band without crossing the objects
    // between its old place and its new one.
    UnlinkNode(object);
    Link(object);
    return true;
}

namespace {

// The depth window: objects drawn far enough above or below a rectangle
// cannot reach into it. Computed wide so the bounds cannot overflow.
int64_t LowestKeyReaching(int32_t top) { return int64_t(top) - 262144; }
int64_t HighestKeyReaching(int32_t bottom) { return int64_t(bottom) + 2097152; }

}  // namespace

bool DrawList::Reaches(const BaseObject& object, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int64_t key = object.DrawKey;
    if (key < LowestKeyReaching(top) || key > HighestKeyReaching(bottom)) return false;
    const int32_t* box = object.BoundingBox;
    if (object.Type == ObjectTypeId::FirstCompanion || object.Type == ObjectTypeId::SecondCompanion) {
        // A companion sprite is drawn with its holder.
        if (!object.LinkedObject) return false;
        box = object.LinkedObject->BoundingBox;
    }
    return box[0] <= right && box[2] >= left && box[1] <= bottom && box[3] >= top;
}

BaseObject* DrawList::FindObjectAt(BaseObject* start, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Normalize();
    // In key order: past the window's end nothing further can reach in.
    const int64_t highKey = HighestKeyReaching(bottom);
    for (BaseObject* o = (start && first_) ? start->DrawNext : first_; o; o = o->DrawNext) {
        if (int64_t(o->DrawKey) > highKey) return nullptr;
        if (Reaches(*o, left, top, right, bottom)) return o;
    }
    return nullptr;
}

void DrawList::Clear()
{
    Normalize();
    HexMap* map = GetHexMap();
    while (first_) {
        BaseObject* o = first_;
        if (map) map->UnlinkObject(o);
        UnlinkNode(o);
        count_ -= 1;
        delete o;
    }
    count_ = 0;
    bandPages_.clear();
}
