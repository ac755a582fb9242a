// Every game object comes into being here: the class chosen from the type,
// initialisation at a world position, the statistics rolls of tribe members,
// construction sites and finished buildings, companion objects, the ground
// a type clears and the first job. Also the object block of saved games and
// the look-up of objects by id.
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "world/object_factory.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "core/log.h"
#include "core/game_random.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_lifecycle.h"
#include "objects/object_record.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/path_worker.h"
#include "world/timed_event.h"
#include "world/tribe.h"
#include "world/world_tick.h"

namespace {

constexpr int32_t kDestroyDamage = 2560;
constexpr int32_t kSiteStartHeight = 120000;
constexpr int32_t kSiteOffMap = 1000000000;
constexpr int32_t kNestSpiralHexes = 19;
constexpr int32_t kArmoryCompanionDx = 21504;   // one column to the right
constexpr int32_t kArmoryCompanionDy = -36864;  // one and a half rows up
constexpr int32_t kCompanionDyUnit = 2048;

const ObjectType* TypeRecordOf(int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    return table && ObjectTypeTable::IsValidType(type) ? &table->Type(type) : nullptr;
}

BaseObject* Allocate(ObjectClass cls, int32_t type)
{
    auto& hooks = GetObjectFactoryHooks();
    if (hooks.Allocate) return hooks.Allocate(cls, type);
    switch (cls) {
    case ObjectClass::Animate: return new AnimateObject();
    case ObjectClass::Static: return new StaticObject();
    case ObjectClass::Base: break;
    }
    return new BaseObject();
}

// Takes an object this call made back out of every list it joined and frees
// it. An object whose initialisation was refused is in none. One that was
// initialised first gives up its owner, so that its tribe takes back what
// joining it added.
void Discard(Gamestate& gs, BaseObject* o, bool initialised = false)
{
    if (!o) return;
    if (initialised && !o->IsBaseObject() && o->GetOwner() >= 0) o->SetOwner(-1);
    if (HexMap* map = GetHexMap()) map->UnlinkObject(o);
    LeavePlayerList(gs, o);
    if (gs.objectList && o->IsInObjectList()) gs.objectList->Unlink(o);
    if (gs.drawList && gs.drawList->Contains(o)) {
        if (!gs.drawList->Remove(o, false)) DebugPrint("An object could not leave the draw list and is kept.\n");
        return;
    }
    delete o;
}

// Destroys a post (signpost or marker post) that stands in the way: it
// leaves no remains and is marked removed.
void DestroyPost(BaseObject* post)
{
    post->SetObjectFlag(kObjNoRemains | kObjVanishing, true);
    post->TakeDamage(kDestroyDamage, nullptr, 0, 0);
    post->SetReplaced(true);
}

// Calls visit for every object of the sectors within `sectors` sectors of
// the hex. The next object is taken before the visit, which may move or
// destroy the visited one.
template <class Visit>
void ForObjectsAround(int32_t col, int32_t row, int32_t sectors, Visit visit)
{
    const HexMap* map = GetHexMap();
    if (!map) return;
    for (int32_t dy = -sectors; dy <= sectors; ++dy) {
        for (int32_t dx = -sectors; dx <= sectors; ++dx) {
            BaseObject* o = map->NextObjectInSector(nullptr, col, row, dx, dy);
            while (o) {
                BaseObject* next = map->NextObjectInSector(o, col, row, dx, dy);
                if (!visit(o)) return;
                o = next;
            }
        }
    }
}

bool CanPlaceItem(int32_t col, int32_t row, int32_t level, int32_t item)
{
    auto& hooks = GetObjectFactoryHooks();
    if (hooks.CanPlaceItem) return hooks.CanPlaceItem(col, row, level, item);
    const HexMap* map = GetHexMap();
    return map && map->CanPlaceItem(item, col, row);
}

void SetItem(int32_t col, int32_t row, int32_t level, int32_t item, int32_t owner)
{
    if (auto& set = GetObjectFactoryHooks().SetItem) return set(col, row, level, item, owner);
    if (HexMap* map = GetHexMap()) map->SetItem(HexPos{col, row, level}, item, owner);
}

// A wall is a hex item, never an object: the item goes onto the hex and a
// signpost planning something there is destroyed.
void PlaceWall(int32_t owner, int32_t x, int32_t y)
{
    const HexCoord hex = WorldPoint{x, y}.ToHexCoord();
    if (CanPlaceItem(hex.col, hex.row, 0, ToUnderlying(HexItemId::Wall))) SetItem(hex.col, hex.row, 0, ToUnderlying(HexItemId::Wall), owner);
    ForObjectsAround(hex.col, hex.row, 1, [&](BaseObject* o) {
        if (o->Type != ObjectTypeId::Signpost || o->HexPosition.col != hex.col || o->HexPosition.row != hex.row) return true;
        DestroyPost(o);
        return false;
    });
}

// The lowest ground under a construction site's footprint; a footprint that
// leaves the map cannot be levelled and gets the off-map height.
int32_t FoundationHeight(const BaseObject* o, int32_t radius)
{
    const HexMap* map = GetHexMap();
    int32_t lowest = kSiteStartHeight;
    const int32_t hexes = 1 + 3 * radius * (radius + 1);
    for (int32_t i = 0; i < hexes; ++i) {
        const HexPos p = map ? map->GetSpiralHex(o->HexPosition.col, o->HexPosition.row, o->HexPosition.level, i)
                             : HexPos::None();
        const HexCell* cell = map ? map->GetCell(p.col, p.row) : nullptr;
        if (!cell) return kSiteOffMap;
        if (cell->Height() < lowest) lowest = cell->Height();
    }
    return lowest;
}

void PrepareStructure(Gamestate& gs, BaseObject* o, const ObjectType& type, int32_t owner, bool finished)
{
    if (!finished) {
        o->SetBuildProgress(FoundationHeight(o, type.FootprintRadius));
        return;
    }
    o->SetDeliveredStone(type.StoneNeeded);
    o->SetDeliveredWood(type.WoodNeeded);
    Tribe* tribe = owner >= 0 ? gs.GetTribe(owner) : nullptr;
    if (tribe) tribe->AddFood(-int32_t(o->GetFoodProduced()));
    o->SetFoodOutput(type.FoodProduced);
    if (tribe) tribe->AddFood(int32_t(o->GetFoodProduced()));
    if (type.Category == ObjectCategory::Raft) {
        o->SetDeliveredWood(0);
        o->PlaceFootprint(false, true);
        o->SetDeliveredWood(type.WoodNeeded);
        o->PlaceFootprint(true, false);
    }
}

// Posts standing where the new structure goes are destroyed; roads and
// trenches only clear posts on their own hex.
void ClearPostsInTheWay(BaseObject* o, const ObjectType& type)
{
    const int32_t col = o->HexPosition.col;
    const int32_t row = o->HexPosition.row;
    const bool pathLike = o->Type == ObjectTypeId::Road || o->Type == ObjectTypeId::Trench;
    ForObjectsAround(col, row, type.FootprintRadius > 2 ? 2 : 1, [&](BaseObject* post) {
        if (post == o || (post->Type != ObjectTypeId::Signpost && post->Type != ObjectTypeId::MarkerPost)) return true;
        if (pathLike && (post->HexPosition.col != col || post->HexPosition.row != row)) return true;
        if (o->DistanceToCell(post->HexPosition.col, post->HexPosition.row) < 2) DestroyPost(post);
        return true;
    });
}

// Whether a nest may clear hex item `item` from spiral index `index` of its
// ground: the first three bytes of the item's record, which are the first
// three characters of its sprite path. The first two must be set, and from
// index 7 on the first must be above 1 or the third set.
bool NestMayClearItem(int32_t item, int32_t index)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || item <= 0 || item >= kHexItemCount) return false;
    const char* bytes = table->HexItems[item].SpritePath;
    const auto byte = [bytes](int i) { return uint8_t(bytes[i]); };
    if (byte(0) == 0 || byte(1) == 0) return false;
    return index < 7 || byte(0) > 1 || byte(2) != 0;
}

// A dinosaur nest clears the hex items around the hex three steps below it.
void ClearAroundNest(BaseObject* o)
{
    const HexMap* map = GetHexMap();
    if (!map) return;
    HexPos centre = o->HexPosition;
    for (int i = 0; i < 3; ++i) centre.Step(HexDirection::Of(3, 0));
    for (int32_t i = 0; i < kNestSpiralHexes; ++i) {
        const HexPos p = map->GetSpiralHex(centre.col, centre.row, 0, i);
        if (!map->ContainsCoord(p.col, p.row)) continue;
        if (!NestMayClearItem(map->GetItemAt(p.col, p.row, 0), i)) continue;
        if (!CanPlaceItem(p.col, p.row, 0, 0)) continue;
        SetItem(p.col, p.row, (p.col < 0 || p.row < 0) ? -1 : 0, 0, -1);
    }
}

// Companion sprites drawn with the object at another depth. False (with
// every companion made so far discarded) when one cannot be placed.
bool AddCompanions(Gamestate& gs, BaseObject* o, const ObjectType& type, int32_t owner, int32_t x, int32_t y,
                   int32_t z, bool createOnly, std::vector<BaseObject*>& made)
{
    const struct {
        int anim;
        int32_t type;
    } kinds[] = {{IdIndex(ObjectState::LayerA), ToUnderlying(ObjectTypeId::FirstCompanion)}, {IdIndex(ObjectState::LayerB), ToUnderlying(ObjectTypeId::SecondCompanion)}};
    for (const auto& kind : kinds) {
        const AnimationRecord& anim = type.Animations[kind.anim];
        if (anim.Frames == 0) continue;
        const int32_t cy = y + int32_t(anim.Offset) * kCompanionDyUnit;
        BaseObject* companion = Allocate(ObjectClass::Base, kind.type);
        if (!companion) return false;
        if (!companion->Init(kind.type, owner, x, cy, z, createOnly, false)) {
            Discard(gs, companion);
            return false;
        }
        made.push_back(companion);
        companion->LinkedObject = o;
        companion->SetWorldPosition(x, cy, z);
    }
    if (type.Category == ObjectCategory::Armory) {
        BaseObject* companion = Allocate(ObjectClass::Static, ToUnderlying(ObjectTypeId::ArmoryCompanion));
        if (!companion) return false;
        if (!companion->Init(ToUnderlying(ObjectTypeId::ArmoryCompanion), -1, x + kArmoryCompanionDx, y + kArmoryCompanionDy, z, true,
                             false)) {
            Discard(gs, companion);
            return false;
        }
        made.push_back(companion);
        companion->LinkedObject = o;
        o->LinkedObject = companion;
    }
    return true;
}

void ChooseFirstJob(Gamestate& gs, BaseObject* o)
{
    const int32_t p = o->GetLastOwner();
    const bool human = p < 1 || p >= kPlayerSlots || gs.humanPlayer[p];
    if (human) {
        if (o->Type == ObjectTypeId::BeeSwarm) o->SetJob(ToUnderlying(JobId::Sentry));
        else if (o->Type == ObjectTypeId::RockIdol) o->SetJob(ToUnderlying(JobId::Guard));
        else o->SetJob(ToUnderlying(JobId::Hunt));
        return;
    }
    if (o->GetJob() != JobId::None) return;
    if (o->Type == ObjectTypeId::Raft) o->SetJob(ToUnderlying(JobId::RaftUnloading));
    else if (IsTribeMemberCategory(o->GetCategory())) o->SetJob(ToUnderlying(JobId::None));
    else o->SetJob(ToUnderlying(JobId::Sentry));
}

// The statistic setters in the fixed order of the rolls: strength, smarts,
// speed, spirit.
void StoreStat(BaseObject* o, int which, int32_t v)
{
    const uint8_t b = uint8_t(v);
    switch (which) {
    case 0: o->SetInnateStrength(b), o->SetStrength(b); break;
    case 1: o->SetInnateSmarts(b), o->SetSmarts(b); break;
    case 2: o->SetInnateSpeed(b), o->SetSpeed(b); break;
    default: o->SetInnateSpirit(b), o->SetSpirit(b); break;
    }
}

// The path worker's queue is not in the file: the units it was searching
// for are queued again, by id, alike on every machine that loads the file;
// one the full queue refuses hands its request over at its next decision.
// Without a worker nothing would ever answer, so such a unit stops waiting
// and plans its way again.
void QueueLoadedRouteSearches(std::vector<BaseObject*> loaded)
{
    PathWorker* worker = GetPathWorker();
    std::sort(loaded.begin(), loaded.end(), [](BaseObject* a, BaseObject* b) { return a->Id < b->Id; });
    for (BaseObject* o : loaded) {
        if (!o->IsAnimateObject() || !o->IsWaitingForRoute()) continue;
        if (!worker) {
            o->SetWaitingForRoute(false);
        } else if (!worker->Enqueue(o->Id, 0)) {
            o->SetWaitingForRoute(false);
            o->SetRouteRequestPending(true);
        }
    }
}

// Puts loaded objects into the world's lists. A record whose update group
// lies beyond the last sub-step is refused: the tick could never run it.
class LoadSink final : public ObjectLoadSink {
public:
    explicit LoadSink(Gamestate& gs) : gs_(gs) {}

    void InsertIntoDrawList(BaseObject& obj) override
    {
        refused = false;
        DrawList* list = gs_.drawList.get();
        if (!list) return;
        // Records come in draw-list order. The list puts a key equal to its
        // first key in front, which would reverse a run of equal keys at the
        // front and make a saved game differ from the one it was read from;
        // such a record is appended behind its equals instead (it is the
        // largest key so far, so the list stays in order).
        const BaseObject* first = list->First();
        const BaseObject* last = list->Last();
        const int32_t key = obj.DrawKey;
        if (first && first->DrawKey == key && last->DrawKey == key && key < INT32_MAX) {
            list->InsertAtBack(&obj);
            return;
        }
        list->Insert(&obj, true);
    }
    // The player lists, the object list and the sector lists place each
    // object by its id, so the order the records come in does not matter.
    void InsertIntoPlayerList(StaticObject& obj, int player, bool) override
    {
        if (PlayerObjectList* list = gs_.GetPlayerList(player)) list->Insert(&obj);
    }
    void InsertIntoObjectList(StaticObject& obj) override
    {
        const uint32_t group = (obj.ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift;
        if (group > kMaxUpdateGroup) {
            DebugPrintf("Object record %i refused: update group %u.\n", obj.Id, group);
            refused = true;
            return;
        }
        if (gs_.objectList) gs_.objectList->InsertSorted(&obj, int32_t(group));
    }
    void LinkIntoSector(StaticObject& obj) override
    {
        if (HexMap* map = GetHexMap()) map->LinkObject(&obj);
    }

    bool refused = false;

private:
    Gamestate& gs_;
};

}  // namespace

ObjectFactoryHooks& GetObjectFactoryHooks()
{
    static ObjectFactoryHooks hooks;
    return hooks;
}

void LeavePlayerList(Gamestate& gs, BaseObject* o)
{
    if (!o || !o->IsInPlayerList()) return;
    // A list's own ends are only right for the objects it holds, so the
    // owner's list is used only when it really holds the object.
    auto holds = [o](PlayerObjectList* list) { return list && list->Holds(o); };
    PlayerObjectList* own = gs.GetPlayerList(o->GetOwner());
    if (own && holds(own)) {
        own->Remove(o);
        return;
    }
    for (int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        PlayerObjectList* list = gs.GetPlayerList(slot);
        if (list != own && holds(list)) {
            list->Remove(o);
            return;
        }
    }
}

void SetObjectIdsAsLoaded(const Gamestate& gs)
{
    BeginLoadedObjectIds();
    if (gs.drawList)
        for (const BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) NoteLoadedObjectId(o->Id);
    EndLoadedObjectIds();
}

void SetWorldAsLoaded(Gamestate& gs)
{
    StartRandomAsLoaded();
    SetObjectIdsAsLoaded(gs);
    if (!gs.drawList) return;
    for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) {
        // No hit marks: a loaded object shows none, and whether a hit finds
        // a free mark decides whether it draws the mark's look from the
        // game thread's own numbers, which the computer players draw from too.
        if (!o->IsBaseObject()) {
            for (int32_t i = 0; i < kOverlaySlots; ++i) {
                o->SetOverlayAge(i, -1);
                o->SetOverlaySide(i, 255);
                o->SetOverlayKind(i, 255);
            }
            o->SetOverlayCursor(0);
        }
        if (!o->IsAnimateObject()) continue;
        auto& mobile = static_cast<AnimateObject&>(*o);
        mobile.RouteStep = 255;  // no route
        mobile.TaskGeneration = 0;
    }
}

ObjectClass ClassForType(int32_t type)
{
    const ObjectType* t = TypeRecordOf(type);
    if (!t) return ObjectClass::Base;
    if (t->BaseSpeed != 0) return ObjectClass::Animate;
    if (t->BaseStrength != 0 || t->BaseSmarts != 0) return ObjectClass::Static;
    return ObjectClass::Base;
}

BaseObject* Gamestate::CreateObject(int32_t type, int32_t owner, const WorldPos& position, bool createOnly)
{
    return NewObject(type, owner, position.x, position.y, position.z, createOnly, false);
}

BaseObject* Gamestate::NewObject(int32_t type, int32_t owner, int32_t x, int32_t y, int32_t z, bool createOnly,
                                 bool finished)
{
    if (type == ObjectTypeId::Wall) {
        PlaceWall(owner, x, y);
        return nullptr;
    }
    const ObjectType* record = TypeRecordOf(type);
    if (!record) return nullptr;
    const ObjectType& t = *record;

    BaseObject* o = Allocate(ClassForType(type), type);
    if (!o) return nullptr;
    if (!o->Init(type, owner, x, y, z, createOnly, false)) {
        Discard(*this, o);
        return nullptr;
    }
    if (createOnly) return o;

    o->GetState(true);

    if (IsTribeMemberCategory(t.Category)) {
        const uint8_t bases[4] = {t.BaseStrength, t.BaseSmarts, t.BaseSpeed, t.BaseSpirit};
        for (int i = 0; i < 4; ++i) {
            if (bases[i] == 0) continue;
            int32_t v = o->InheritStat(bases[i], bases[i], bases[i]);
            v = o->InheritStat(v, v, v);
            StoreStat(o, i, v);
        }
        o->SetAge(8 * GameRandom(0, 500));
    }

    if (IsStructureCategory(t.Category)) {
        PrepareStructure(*this, o, t, owner, finished);
        ClearPostsInTheWay(o, t);
        if (type == ObjectTypeId::DinosaurNest) ClearAroundNest(o);
    }

    if (type == ObjectTypeId::Road || type == ObjectTypeId::Trench || type == ObjectTypeId::WoodField) o->SetObjectFlag(kObjRemoved, true);

    std::vector<BaseObject*> companions;
    if (!AddCompanions(*this, o, t, owner, x, y, z, createOnly, companions)) {
        for (BaseObject* c : companions) Discard(*this, c, true);
        Discard(*this, o, true);
        return nullptr;
    }

    if (type == ObjectTypeId::Road) {
        if (auto& paint = GetObjectFactoryHooks().PaintRoadTerrain) {
            paint(o->HexPosition.col, o->HexPosition.row, o->HexPosition.level, ToUnderlying(GroundType::Road));
        } else if (HexMap* map = GetHexMap()) {
            map->brushRadius = 1;
            map->BrushSetTerrain(o->HexPosition.col, o->HexPosition.row, o->HexPosition.level, ToUnderlying(GroundType::Road));
        }
    }

    ChooseFirstJob(*this, o);
    return o;
}

BaseObject* Gamestate::AllocObject(int32_t type, int32_t owner, int32_t x, int32_t y, int32_t z, int32_t strength,
                                   int32_t speed, int32_t smarts, int32_t spirit)
{
    if (!TypeRecordOf(type)) return nullptr;
    BaseObject* o = Allocate(ClassForType(type), type);
    if (!o) return nullptr;
    if (!o->Init(type, owner, x, y, z, false, true)) {
        Discard(*this, o);
        return nullptr;
    }
    const int32_t stats[4] = {strength, smarts, speed, spirit};
    for (int i = 0; i < 4; ++i)
        if (stats[i] != 0) StoreStat(o, i, stats[i]);
    const bool member = IsTribeMemberCategory(o->GetCategory());
    if (member) o->SetAge(8 * GameRandom(0, 500));

    const int32_t last = o->GetLastOwner();
    if (last >= 0 && last < kPlayerSlots && !humanPlayer[last]) {
        o->SetJob(ToUnderlying(JobId::None));
        return o;
    }
    const Tribe* tribe = GetTribe(o->GetOwner());
    const int32_t job = tribe ? tribe->defaultJob : 12;
    o->SetJob(o->CanDoJob(job) ? job : 12);
    if (member) {
        int32_t item = tribe ? tribe->defaultItem : 0;
        if (IsRangedWeaponItem(item)) item = ToUnderlying(ArmoryWeaponFor(type));
        // Fetched once the newcomer moves.
        o->SetPendingFetch(uint8_t(item));
    }
    return o;
}

BaseObject* Gamestate::FindObject(int32_t id) const
{
    return objectList ? objectList->Find(id) : nullptr;
}

bool Gamestate::WriteObjects(ByteWriter& file)
{
    if (!drawList) return false;
    file.I32(drawList->Count());
    for (BaseObject* o = drawList->First(); o; o = o->DrawNext)
        if (!o->Save(file)) return false;
    {
        // The computer players think on the host alone.
        const auto own = file.PerMachinePart();
        for (const auto& ai : aiPlayers)
            if (!ai || !ai->Write(file)) return false;
    }
    return timedEvents && timedEvents->Save(file);
}

BaseObject* Gamestate::ReadObject(ByteReader& file)
{
    const uint8_t type = file.U8();
    if (!file.Ok()) return nullptr;
    if (!IsLoadableType(type)) {
        DebugPrintf("Object record refused: type %i is not a known type.\n", int32_t(type));
        return nullptr;
    }
    BaseObject* o = Allocate(ClassForType(type), type);
    if (!o) return nullptr;
    LoadSink sink(*this);
    if (!o->Load(file, type, &sink) || sink.refused) {
        Discard(*this, o);
        return nullptr;
    }
    NoteLoadedObjectId(o->Id);
    return o;
}

namespace {

// A loaded mobile's destination, station, post and waypoints lie where play
// can put them (IsLoadableGoal); each is checked against the map the world
// holds (none in some tests: nothing to measure against).
bool GoalsNearTheMap(const std::vector<BaseObject*>& loaded)
{
    const HexMap* map = GetHexMap();
    if (!map) return true;
    for (BaseObject* o : loaded) {
        if (!o->IsAnimateObject()) continue;
        const auto& mobile = static_cast<const AnimateObject&>(*o);
        auto refused = [&](const char* name, const HexPos& at) {
            if (IsLoadableGoal(at, o->HexPosition, map->width, map->height)) return false;
            DebugPrintf("Object record %i refused: its %s (%i, %i) lies far off the %i x %i map.\n", o->Id, name,
                        at.col, at.row, map->width, map->height);
            return true;
        };
        if (refused("destination", mobile.Destination) || refused("station", mobile.Station) ||
            refused("post", mobile.PostPosition))
            return false;
        for (const HexPos& waypoint : mobile.Waypoints)
            if (refused("waypoint", waypoint)) return false;
    }
    return true;
}

}  // namespace

bool Gamestate::ReadObjects(ByteReader& file)
{
    const int32_t count = file.I32();
    if (!file.Ok()) return false;
    // Every record holds at least the base part, so a larger count cannot be
    // in the block; refusing it before the loop bounds the work.
    if (count < 0 || size_t(count) > file.Remaining() / kBaseRecordBytes) {
        DebugPrintf("Object block refused: %i objects cannot fit in it.\n", count);
        return false;
    }
    std::vector<BaseObject*> loaded;
    loaded.reserve(size_t(count));
    auto refuse = [&]() {
        // Objects of a refused block never stay half-loaded in the world.
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) Discard(*this, *it);
        return false;
    };
    BeginLoadedObjectIds();
    for (int32_t i = 0; i < count; ++i) {
        BaseObject* o = ReadObject(file);
        if (!o) return refuse();
        loaded.push_back(o);
    }
    EndLoadedObjectIds();
    if (!GoalsNearTheMap(loaded)) return refuse();
    // The computer players change only once the whole block is accepted.
    std::vector<AiPlayer> computerPlayers;
    computerPlayers.reserve(kPlayerSlots);
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        computerPlayers.emplace_back(2, 0, slot);
        if (!computerPlayers.back().Read(file)) return refuse();
    }
    ResolveLoadedObjects();
    // The state each object will show once linked must be one the next save
    // can write: a loaded world always saves and loads again.
    for (BaseObject* o : loaded) {
        if (o->ComputeState() > kMaxObjectState) {
            DebugPrintf("Object record %i refused: its state would be %i.\n", o->Id, int(o->ComputeState()));
            return refuse();
        }
    }
    if (!timedEvents || !timedEvents->Load(file)) return refuse();
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        if (!aiPlayers[slot]) continue;
        *aiPlayers[slot] = computerPlayers[size_t(slot)];
        aiPlayers[slot]->ResolveIds(*this);
    }
    QueueLoadedRouteSearches(loaded);
    return true;
}

void Gamestate::ResolveLoadedObjects()
{
    if (!drawList) return;
    const ObjectLookup find = [this](int32_t id) { return FindObject(id); };
    // Each unit keeps its route request flags: one not yet handed to the
    // path worker is handed over at its next decision, as in the game that
    // was saved; one the worker was searching for is queued again once the
    // whole block is accepted.
    for (BaseObject* o = drawList->First(); o; o = o->DrawNext) o->ResolveIds(find);
}
