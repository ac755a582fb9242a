// The intrusive object lists of a game. The links live in the objects; a list
// holds only its ends and a count and never allocates.
//   DrawList          every object placed in the world, by screen-depth key
//   ObjectList        every object that is updated per tick, by update group
//   PlayerObjectList  the objects one player owns, in insertion order
//   DeletedObjectList objects out of the world waiting to be freed
// (The per-sector lists belong to the hex map.)
//
// An object joins the draw list before any other list and leaves it last.
// Only stat-bearing and mobile objects answer the object-list and player-list
// links; a plain base object can be in the draw list only.
// Game thread; the window thread reads the draw list only while the game
// thread waits on a synchronous frame request or under WorldLock.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class BaseObject;

// Update groups are 5 bits; the world tick runs groups 0..16.
constexpr int32_t kUpdateGroupMask = 31;

// What the object-list and player-list links have in common.
struct ListEnds {
    BaseObject* first = nullptr;
    BaseObject* last = nullptr;
    int32_t count = 0;
};

class DrawList;

// The object keeps no draw-list flag of its own, so the object and player
// lists ask the draw list of their game whether an object is in it.
class ObjectList {
public:
    explicit ObjectList(const DrawList* drawList);
    ~ObjectList();
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    void Normalize();
    // The first object for null (or when the list is empty), else the
    // object's next link.
    BaseObject* Next(BaseObject* object) const;
    int32_t Count() const { return ends_.count; }
    int32_t Recount();
    // By group, and within the group by id, highest first: a new object has
    // the highest id and runs before every existing object of its group, and
    // the order is the same whatever order the objects came in, so a world
    // loaded from a save updates its objects as the world that was saved.
    // Refuses null, an object not in the draw list and one already in the
    // object list.
    bool InsertSorted(BaseObject* object, int32_t group);
    bool Unlink(BaseObject* object);
    // Unlinks every object; frees none.
    void Clear();
    BaseObject* First() const { return ends_.first; }
    BaseObject* Last() const { return ends_.last; }
    // One game tick of the world (world_tick.cpp); the game state's list.
    void UpdateAll(bool catchUp);

    // The object with `id` in the list (deleted ones included), the same one
    // a walk from the first object finds first; null when none has it. Any
    // id is safe to ask. An object's id must not change while it is in the
    // list. Game thread.
    BaseObject* Find(int32_t id) const;

    // Whether `a` comes before `b` in the list: by group, then by id, highest
    // first. Two objects of the same group and id are in neither order.
    static bool Precedes(const BaseObject* a, const BaseObject* b);
    // Changes whenever an object joins or leaves, so a walk over chosen
    // objects can tell that the list changed under it.
    uint32_t Generation() const { return generation_; }

    // Every object of the list whose hex lies at most `reach` columns and
    // `reach` rows from (col, row), in list order, into `out` (cleared
    // first). Every object within `reach` hex steps is among them (a hex step
    // changes the column or the row by at most one); so are some farther
    // ones, which the caller's own distance test leaves out. Found through
    // blocks of 8 x 8 hexes, so it costs the objects near the hex, not the
    // list. Objects off the map are found as any other.
    void CollectNear(int32_t col, int32_t row, int32_t reach, std::vector<BaseObject*>& out) const;
    // A listed object stands on another hex (BaseObject::MoveTo, the only
    // place a listed object's hex changes); any other object is ignored.
    void NoteMoved(const BaseObject* object);
    // With `on`, CollectNear answers every object of the list, as the walk
    // from the first object that it replaces: the reference the tests hold
    // the blocks to.
    void SetCollectEveryObject(bool on) { collectEvery_ = on; }

    // Every object of the list, each once, in no particular order (it changes
    // as objects join and leave): for a walk whose answer does not depend on
    // the order, which reads the objects without chasing the list's links.
    // Valid until an object joins or leaves.
    const std::vector<BaseObject*>& InAnyOrder() const;

    // Every object of the list whose block of 8 x 8 hexes (block (bc, br)
    // holds columns 8 * bc .. 8 * bc + 7 and rows 8 * br .. 8 * br + 7) is
    // taken by `keep(bc, br, context)`, each once, in no particular order,
    // into `out` (cleared first): for a walk whose answer does not depend on
    // the order and that can tell by block where nothing can count. `keep`
    // is asked only about blocks that hold objects and must only read. With
    // the walk of every object on, it is not asked and every object of the
    // list is answered.
    using BlockFilter = bool (*)(int32_t blockCol, int32_t blockRow, const void* context);
    void CollectInBlocks(BlockFilter keep, const void* context, std::vector<BaseObject*>& out) const;

private:
    // The walk that Find answers for: used when two objects share an id.
    BaseObject* Walk(int32_t id) const;
    void JoinBlock(BaseObject* object);
    void LeaveBlock(const BaseObject* object);

    const DrawList* drawList_;
    ListEnds ends_;
    // The first object of each update group, so that an object joins its
    // group without walking the groups before it.
    BaseObject* groupFirst_[kUpdateGroupMask + 1] = {};
    uint32_t generation_ = 0;
    // Every object of the list by its id, kept as objects join and leave, so
    // a look-up does not walk the list. Only ever searched, never iterated,
    // so its order cannot reach the simulation.
    std::unordered_multimap<int32_t, BaseObject*> byId_;
    // Every object of the list by the 8 x 8 block of its hex (object_list.cpp).
    // Only searched, and what a search finds is put in list order, so its
    // order never reaches the simulation.
    struct Blocks;
    std::unique_ptr<Blocks> blocks_;
    bool collectEvery_ = false;
};

class PlayerObjectList {
public:
    explicit PlayerObjectList(const DrawList* drawList);
    ~PlayerObjectList();
    PlayerObjectList(const PlayerObjectList&) = delete;
    PlayerObjectList& operator=(const PlayerObjectList&) = delete;
    void Normalize();
    BaseObject* Next(BaseObject* object) const;
    int32_t Count() const { return ends_.count; }
    int32_t Recount();
    // Places a player's object: structures and planned sites at the back,
    // oldest (lowest id) first; the rest at the front, newest first. A new object has the highest id, so it goes to the very front or
    // back; an object that changes hands goes to its place by id, so the
    // order is the same whatever order the objects came in (a world loaded
    // from a save walks its players' objects as the world that was saved).
    // Refuses what PushBack refuses.
    bool Insert(BaseObject* object);
    // Refuse null, an object not in the draw list and one already in a
    // player list.
    bool PushBack(BaseObject* object);
    bool PushFront(BaseObject* object);
    bool Remove(BaseObject* object);
    // Removes every object; frees none.
    void Clear();
    BaseObject* First() const { return ends_.first; }
    BaseObject* Last() const { return ends_.last; }

    // Whether the object is one of this list's, without walking the list.
    bool Holds(const BaseObject* object) const;
    // Every object of the list whose hex lies at most `reach` columns and
    // `reach` rows from (col, row), in list order, into `out` (cleared
    // first), as ObjectList::CollectNear does for the object list: every
    // object within `reach` hex steps is among them, and some farther ones.
    void CollectNear(int32_t col, int32_t row, int32_t reach, std::vector<BaseObject*>& out) const;
    // A listed object as a filtered search offers it: its hex, and whether
    // it is an animate object, which the list knows without reading it.
    struct Candidate {
        BaseObject* object;
        int32_t col;
        int32_t row;
        bool animate;
    };
    // The objects within `reach` hex steps that `keep(candidate, context)` takes, in
    // list order, into `out` (cleared first); `keep` is asked in no particular order and
    // must only read, and no object of a sector wholly beyond the reach is read. With
    // the walk of every object on, the walk asks `keep` of every object within the
    // reach: the same answer, the tests' reference. `askAhead`, when given, is called
    // with each animate object of the sectors near before any is read, to ask for the
    // memory `keep` will read of it.
    using ObjectFilter = bool (*)(const Candidate& candidate, const void* context);
    using AskAhead = void (*)(const BaseObject* object);
    void CollectNear(int32_t col, int32_t row, int32_t reach, ObjectFilter keep, const void* context,
                     std::vector<BaseObject*>& out, AskAhead askAhead = nullptr) const;
    // A listed object stands on another hex (BaseObject::MoveTo); any other
    // object is ignored.
    void NoteMoved(const BaseObject* object);
    // With `on`, CollectNear answers every object of the list, as the walk
    // from the first object that it replaces: the tests' reference.
    // CollectOfTypes then walks the list as well.
    void SetCollectEveryObject(bool on) { collectEvery_ = on; }

    // Every object of the list whose type `keep(type, context)` accepts, in
    // list order, into `out` (cleared first). Found through the list's
    // objects by type, so it costs the objects of the accepted types, and
    // `keep` is asked only about the types the list holds.
    using TypeFilter = bool (*)(int32_t type, const void* context);
    void CollectOfTypes(TypeFilter keep, const void* context, std::vector<BaseObject*>& out) const;
    // A listed object changed its type; any other object is ignored.
    void NoteTypeChanged(const BaseObject* object);

private:
    void Enter(BaseObject* object);
    void Leave(const BaseObject* object);
    void Renumber();

    const DrawList* drawList_;
    ListEnds ends_;
    // Each object's place in the list as a number that grows along it, and
    // the objects by block of hexes (object_list.cpp). Only searched; what a
    // search finds is put in list order.
    struct Index;
    std::unique_ptr<Index> index_;
    bool collectEvery_ = false;
};

// An object's type changed: the player list that holds it (of the game
// state's) files it under the new type.
void NotePlayerListTypeChanged(const BaseObject* object);

// Shares the player links: an object is never in a player list and here.
// Whether the object belongs at the back of its player's list: structures
// (categories 8..23) and planned sites.
bool JoinsPlayerListAtBack(const BaseObject* object);

class DeletedObjectList {
public:
    ~DeletedObjectList() { Clear(); }
    void Normalize();
    BaseObject* Next(BaseObject* object) const;
    int32_t Count() const { return ends_.count; }
    int32_t Recount();
    bool PushBack(BaseObject* object);
    bool PushFront(BaseObject* object);
    // Unlinks the object and destroys it.
    bool RemoveAndFree(BaseObject* object);
    // Removes and frees every object.
    void Clear();
    BaseObject* First() const { return ends_.first; }

private:
    ListEnds ends_;
};

class DrawList {
public:
    // Takes every object off its map sector and frees it.
    ~DrawList() { Clear(); }
    // With keepKey the object's stored key stays, else it is computed. Refuses
    // null, an object already in the draw list and one in the object list or
    // a player list.
    bool Insert(BaseObject* object, bool keepKey);
    // Refuses null, an object not in the draw list and one still in the
    // object list or a player list. Frees the object unless keep.
    bool Remove(BaseObject* object, bool keep);
    // Recomputes the key; false when the object is already in order (nothing
    // moves), true when it was moved.
    bool Reposition(BaseObject* object);
    // Puts an object with its stored key behind every other, also behind a
    // run of equal keys at the front (Insert puts a key equal to the first
    // one in front). Its key must not be below the last key. Refuses what
    // Insert refuses.
    bool InsertAtBack(BaseObject* object);
    // Asks for the memory that repositioning a held object reads first, so
    // that it arrives while the caller does other work.
    void Prefetch(const BaseObject* object) const;
    // The next object after `start` (the first for null) that Reaches the
    // rectangle, scanning only the depth window around it. Passes over
    // orphaned companion sprites (the world tick takes them out).
    BaseObject* FindObjectAt(BaseObject* start, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Whether a search for the rectangle (the drawing pass's, with the
    // view's box) finds `object`: its draw key inside the depth window
    // around the rectangle and its bounding box meeting it, a companion
    // sprite's being its holder's (with no holder it shows nothing).
    static bool Reaches(const BaseObject& object, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Clear();
    // Whether the object is linked into this list.
    bool Contains(const BaseObject* object) const;

    BaseObject* First() const { return first_; }
    BaseObject* Last() const { return last_; }
    int32_t Count() const { return count_; }
    // Changes whenever an object joins, leaves or moves, so a walk over
    // chosen objects can tell that the list changed under it.
    uint32_t Generation() const { return generation_; }

private:
    void Normalize();
    void Link(BaseObject* object);
    void UnlinkNode(BaseObject* object);
    void LeaveBucket(BaseObject* object);

    BaseObject* first_ = nullptr;
    BaseObject* last_ = nullptr;
    int32_t count_ = 0;
    uint32_t generation_ = 0;
    // The objects of each band of keys (256 key units, a 96th of a row of
    // hexes) with their keys, in list order, so that placing or moving an
    // object finds its place among a few keys side by side instead of
    // walking the objects before it. The bands come in pages made when an
    // object first falls into one, so an object far down the map costs one
    // page, not every band above it.
    struct BandEntry {
        int32_t key;
        BaseObject* object;
    };
    using Band = std::vector<BandEntry>;
    static constexpr int32_t kBandsPerPage = 256;
    struct BandPage {
        Band bands[kBandsPerPage];
    };
    std::vector<std::unique_ptr<BandPage>> bandPages_;
    Band& BandOf(int32_t bucket);
    // The band the object was placed in, null when there is none.
    Band* PlacedBand(const BaseObject* object) const;
    // Links the object in between `after` and `before` (null at an end) and
    // into its key's band, `band`, at `at` among the band's objects.
    void LinkBetween(BaseObject* object, BaseObject* after, BaseObject* before, Band& band, size_t at);
    // The last object of the nearest band below `bucket` that holds any,
    // null when there is none.
    BaseObject* LastBelow(int32_t bucket) const;
};
