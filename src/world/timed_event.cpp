// The timed-event record and list: life cycle, per-tick driving, the loop
// sounds, the shared ground morph, the start test, the heal cancel and the
// saved block. The kinds' own preparations and effects are in
// timed_event_kinds.cpp.
#include "world/timed_event.h"

#include "core/byte_io.h"
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "objects/base_object.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// Runs world events that start at a given tick, change ground or objects over the following ticks
// and then free themselves. A new event is filled in, prepared at once or one tick before its
// trigger, and linked into a list ordered by id, which owns it from then on. Each list update
// ticks the events in that order and unlinks, releases and deletes those whose finished flag is
// set, so code that ends an event only sets the flag. Timing rests on the game state's tick, and
// ids come from one counter that is saved and restored with the list.
uint32_t gNextTimedEventId = 1;

constexpr int32_t kDestroyDamage = 2560;
constexpr int32_t kAudibleMargin = 5;
constexpr int32_t kHealCancelDistance = 8;
constexpr int32_t kFarCoordinate = 4096;

uint32_t CurrentTick()
{
    const Gamestate* gs = GetGamestate();
    return gs ? gs->tick : 0;
}

// Events only ever name hexes on or near the map: farther coordinates would
// overflow the neighbour steps of the effects. Made and loaded events are
// held to the same bound, so every event a game holds saves into a file
// that loads.
bool IsFarOffTheMap(const HexPos& p)
{
    // Both limits are inclusive: a column of 4096 passes and 4097 is refused. The level is not
    // tested.
    return p.col < -kFarCoordinate || p.col > kFarCoordinate || p.row < -kFarCoordinate || p.row > kFarCoordinate;
}

// Loop sounds of the built-in ritual records, used while no type table is
// loaded.
int32_t DefaultRitualSound(uint32_t kind)
{
    switch (kind) {
    case 12: case 13: case 14: case 18: return ToUnderlying(SoundId::RitualEarthquake);
    case 25: return ToUnderlying(SoundId::RitualGeyser);
    default: return ToUnderlying(SoundId::None);
    }
}

}  // namespace

uint32_t GetNextTimedEventId() { return gNextTimedEventId; }
void SetNextTimedEventId(uint32_t value) { gNextTimedEventId = value; }

int32_t TimedEventLoopSound(uint32_t kind)
{
    // This range test must come before the table lookup, because kind indexes Rituals directly.
    if (kind >= uint32_t(kRitualCount)) return ToUnderlying(SoundId::None);
    if (const ObjectTypeTable* table = GetObjectTypeTable()) return table->Rituals[kind].CastSound;
    return DefaultRitualSound(kind);
}

// ---------------------------------------------------------------- the record

TimedEvent::TimedEvent() { Reset(true); }

// Unsigned subtraction: before the trigger it wraps to a huge value, so at tick 100 a trigger of
// 105 gives 4294967291. Use the result only once the trigger tick has been reached.
uint32_t TimedEvent::Elapsed() const { return CurrentTick() - triggerTick; }

void TimedEvent::DestroyObject()
{
    // With no object this does nothing, so the several paths that end an event may each call it.
    if (!object) return;
    object->TakeDamage(kDestroyDamage, nullptr, 0, 0);
    // Bit 14 of the flag word: the display recomputes the object's rectangle.
    object->SetObjectFlag(kObjVanishing, true);
    // Let go of it at once, so a later release never strikes it again.
    object = nullptr;
}

void TimedEvent::StopLoopSound()
{
    // -1 means no loop is playing, which makes repeated calls harmless.
    if (loopSound != -1) GetSoundLink().StopSound(loopSound);
    loopSound = -1;
}

void TimedEvent::StartLoopSound()
{
    if (!IsAudible()) return;
    const int32_t sound = TimedEventLoopSound(kind);
    if (sound == -1) return;
    // The old handle is overwritten without being stopped, so call this only while loopSound is
    // -1.
    loopSound = int16_t(GetSoundLink().PlayLoopedSound(sound));
}

// Returns the record to its unstarted state, with id 0. Unless quiet, it first releases what the
// event holds; the constructor passes quiet because there is nothing to release yet. The list
// links are left alone while the listed flag is cleared, so a listed event has to be removed from
// its list before this call.
void TimedEvent::Reset(bool quiet)
{
    if (!quiet) {
        // Has to run before kind is cleared below, since the old kind decides whether the object
        // goes with the event.
        if (kind == kEventVolcano || kind == kEventTarPit || kind == kEventGeyser) DestroyObject();
        StopLoopSound();
    }
    kind = 0;
    id = 0;
    triggerTick = 0;
    target = HexPos::None();
    secondTarget = HexPos::None();
    for (HexPos& e : entries) e = HexPos(0, 0, 0);
    for (int32_t& a : amounts) a = 0;
    entryCount = 0;
    reserved = 0;
    loopSound = -1;
    // All five owner bits set, giving 31, and every other flag clear.
    flags = 31u << kEventOwnerShift;
    object = nullptr;
}

// Takes a fresh or reset record through id, trigger and preparation into the list. A false return
// can come after the id has been spent and Prepare has run, so the caller must then reset the
// record, as NewTimedEvent does.
bool TimedEvent::Start(uint32_t newKind, int32_t owner, HexPos first, HexPos second, int32_t trigger)
{
    if (id != 0) return false;
    Gamestate* gs = GetGamestate();
    if (!gs || !gs->timedEvents) return false;
    // The ids are spent (only a saved game made to hold the highest next id
    // gets here): the counter stays where a save of it loads again.
    if (gNextTimedEventId >= kMaxLoadedTimedEventId) return false;
    if (IsFarOffTheMap(first) || IsFarOffTheMap(second)) return false;
    kind = newKind;
    id = gNextTimedEventId++;
    // The owner bits stand at 31 after a reset; without clearing them the OR below could not store
    // a smaller owner.
    flags &= ~(kEventOwnerMask | kEventPerpetual);
    // Zero means the current tick and a positive value is an absolute tick. A negative value marks
    // the event perpetual and its magnitude is the tick, so -500 gives 500. Negating as unsigned
    // keeps even INT32_MIN defined.
    if (trigger == 0) {
        triggerTick = gs->tick;
    } else if (trigger < 0) {
        flags |= kEventPerpetual;
        triggerTick = uint32_t(0) - uint32_t(trigger);
    } else {
        triggerTick = uint32_t(trigger);
    }
    target = first;
    secondTarget = second;
    // Only five bits are kept, so an owner of -1 is stored as 31.
    flags |= (uint32_t(owner) & 31u) << kEventOwnerShift;
    for (HexPos& e : entries) e = HexPos(0, 0, 0);
    for (int32_t& a : amounts) a = 0;
    entryCount = kTimedEventEntries;
    reserved = kTimedEventEntries;
    // An event already due will not see the tick before its trigger, where Tick would prepare it,
    // so it is prepared here. A later one goes into the list unprepared.
    if (triggerTick <= gs->tick && !Prepare()) return false;
    return gs->timedEvents->Insert(this);
}

// Checks the site and lets the kind set itself up, once per event. The target must lie on the map;
// a second target off the map merely keeps the level it had.
bool TimedEvent::Prepare()
{
    HexMap* map = GetHexMap();
    Gamestate* gs = GetGamestate();
    if (!map || !gs || !gs->timedEvents) return false;
    const HexCell* cell = map->GetCell(target.col, target.row);
    if (!cell) return false;
    // Levels are refreshed from the map now, because the ground may have changed since the event
    // was started.
    target.level = cell->Height();
    if (const HexCell* far = map->GetCell(secondTarget.col, secondTarget.row)) secondTarget.level = far->Height();
    if (!gs->timedEvents->CanActAt(kind, target, secondTarget)) return false;
    switch (kind) {
    case kEventLandBridge: return PrepareLandBridge();
    case kEventEarthquake: return PrepareEarthquake();
    case kEventVolcano: return PrepareVolcano();
    case kEventTarPit:
    case kEventGeyser: return PreparePool();
    default: return true;
    }
}

bool TimedEvent::IsAudible() const
{
    // An event whose trigger has not come is silent wherever it lies, which keeps Tick from
    // starting its loop early.
    if (CurrentTick() < triggerTick) return false;
    const HexMap* map = GetHexMap();
    return map && map->IsHexAudible(target.col, target.row, target.level, kAudibleMargin);
}

void TimedEvent::Tick()
{
    Gamestate* gs = GetGamestate();
    if (!gs) return;
    const uint32_t e = Elapsed();
    // Sound follows audibility every tick: the loop stops when the target goes out of earshot and
    // starts again when it returns. A volcano more than 38 ticks past its trigger starts no new
    // loop, but one already playing goes on.
    if (!IsAudible()) {
        StopLoopSound();
    } else if (loopSound == -1 && !(kind == kEventVolcano && e > 38)) {
        const int32_t sound = TimedEventLoopSound(kind);
        if (sound != SoundId::None) loopSound = int16_t(GetSoundLink().PlayLoopedSound(sound));
    }
    // With a trigger of 100, preparation falls on tick 99 and the first effect on tick 100, with 0
    // ticks elapsed. If the site is refused, the finished flag makes the list drop the event in
    // the same update.
    if (gs->tick + 1 == triggerTick) {
        if (!Prepare()) flags |= kEventFinished;
        return;
    }
    // The finished test keeps an event cancelled by healing from acting once more before the list
    // removes it.
    if (gs->tick < triggerTick || IsFinished()) return;
    switch (kind) {
    case kEventLandBridge:
    case kEventTarPit:
    case kEventGeyser: UpdateGroundMorph(); break;
    case kEventEarthquake: UpdateEarthquake(); break;
    case kEventVolcano: UpdateVolcano(); break;
    case kEventVolcanoHole: UpdateVolcanoHole(); break;
    default: flags |= kEventFinished; break;
    }
}

// Moves each entry's hex in a straight line to its stored level over ticks 0 to 25 after the
// trigger, then finishes on the next one. The entry's level is the final height and its amount the
// whole change.
void TimedEvent::UpdateGroundMorph()
{
    const uint32_t e = Elapsed();
    if (e > 25) {
        flags |= kEventFinished;
        DestroyObject();
        return;
    }
    HexMap* map = GetHexMap();
    if (!map) return;
    // Ground changes belong between this reset and the flush at the end.
    map->ResetDirtyRect();
    // Bounds the loops by the arrays, whatever count the record holds.
    const uint32_t n = entryCount < uint32_t(kTimedEventEntries) ? entryCount : uint32_t(kTimedEventEntries);
    for (uint32_t i = 0; i < n; ++i) {
        // 64-bit: a loaded event may carry any level and amount.
        const int64_t height = int64_t(entries[i].level) - ((100 - 4 * int64_t(e)) * amounts[i]) / 100;
        map->SetGroundHeight(entries[i].col, entries[i].row, int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX)),
                             true, false, false, false);
    }
    // A separate pass, so draining starts only when all entries have this tick's height.
    if (kind == kEventLandBridge)
        for (uint32_t i = 0; i < n; ++i) map->DrainHex(entries[i].col, entries[i].row);
    map->FlushDirtyRect();
}

void TimedEvent::OnHexHealed(int32_t col, int32_t row)
{
    if (kind != kEventEarthquake && kind != kEventVolcano && kind != kEventTarPit) return;
    // A distance of exactly 8 still cancels.
    if (HexCoord{target.col, target.row}.CentreDistanceTo(col, row) > kHealCancelDistance) return;
    // Only flagged here: the list walks its events while calling this, and the next Update unlinks
    // and frees the event.
    flags |= kEventFinished;
    if (kind != kEventEarthquake) DestroyObject();
}

// The field order and widths must match Read, and the record's size must stay equal to
// kTimedEventSavedBytes, which Load uses to check the block's length.
bool TimedEvent::Write(ByteWriter& file) const
{
    file.U32(kind);
    file.U32(id);
    file.U32(triggerTick);
    for (const HexPos* p : {&target, &secondTarget}) {
        file.I32(p->col);
        file.I32(p->row);
        file.I32(p->level);
    }
    for (const HexPos& p : entries) {
        file.I32(p.col);
        file.I32(p.row);
        file.I32(p.level);
    }
    for (int32_t a : amounts) file.I32(a);
    file.U32(entryCount);
    file.U32(reserved);
    // A sound handle means nothing to another run: the file says none and
    // the first audible tick after a load starts the loop again.
    file.I32(-1);
    file.U32(flags | kEventListed);
    // The record's in-memory object reference has no meaning in a file.
    file.U32(0);
    file.U32(object ? uint32_t(object->Id) : 0u);
    return true;
}

// Reads the whole record first and judges it afterwards, so after a false return the fields hold
// partly read or refused values and the event must be discarded.
bool TimedEvent::Read(ByteReader& file)
{
    kind = file.U32();
    id = file.U32();
    triggerTick = file.U32();
    for (HexPos* p : {&target, &secondTarget}) {
        p->col = file.I32();
        p->row = file.I32();
        p->level = file.I32();
    }
    for (HexPos& p : entries) {
        p.col = file.I32();
        p.row = file.I32();
        p.level = file.I32();
    }
    for (int32_t& a : amounts) a = file.I32();
    entryCount = file.U32();
    reserved = file.U32();
    (void)file.I32();  // the saved sound handle, dead in this run
    loopSound = -1;
    flags = file.U32();
    (void)file.U32();  // the saved object reference
    const uint32_t objectId = file.U32();
    object = nullptr;
    if (!file.Ok()) {
        DebugPrint("Timed-event block cut short.\n");
        return false;
    }
    if ((flags & ~uint32_t(kEventKnownFlags)) != 0) {
        DebugPrintf("Timed-event block refused: event %u has unknown flags %08x.\n", id, flags);
        return false;
    }
    if (entryCount > uint32_t(kTimedEventEntries)) {
        DebugPrintf("Timed-event block refused: event %u has %u entries.\n", id, entryCount);
        return false;
    }
    if (id == 0) {
        DebugPrint("Timed-event block refused: an event has no id.\n");
        return false;
    }
    bool outside = IsFarOffTheMap(target) || IsFarOffTheMap(secondTarget);
    for (const HexPos& p : entries) outside = outside || IsFarOffTheMap(p);
    if (outside) {
        DebugPrintf("Timed-event block refused: event %u names a hex far off the map.\n", id);
        return false;
    }
    // The file always carries this bit, but the new record is in no list yet, and Insert refuses
    // an event marked as listed.
    flags &= ~uint32_t(kEventListed);
    const Gamestate* gs = GetGamestate();
    // The reference is resolved by id in the current game state, so objects have to be loaded
    // before events.
    if (objectId != 0 && gs) object = gs->FindObject(int32_t(objectId));
    return true;
}

// ------------------------------------------------------------------ the list

void TimedEventList::RepairEnds()
{
    while (first && first->prev) first = first->prev;
    while (last && last->next) last = last->next;
}

// Links the event in ascending id order and takes ownership on success; after false the caller
// still owns it. With ids 3 and 7 listed, 5 stops at 7 and goes in front of it.
bool TimedEventList::Insert(TimedEvent* event)
{
    RepairEnds();
    if (!event || event->IsListed() || event->id == 0) return false;
    TimedEvent* at = first;
    while (at && at->id < event->id) at = at->next;
    event->next = at;
    // When no listed id is as high, at is null and the event is appended after last.
    event->prev = at ? at->prev : last;
    if (event->prev) event->prev->next = event;
    else first = event;
    if (at) at->prev = event;
    else last = event;
    event->flags |= kEventListed;
    ++count;
    return true;
}

// Only unlinks: the event is neither reset nor deleted, and its own links keep their old values
// until it is inserted again.
bool TimedEventList::Remove(TimedEvent* event)
{
    RepairEnds();
    if (!event || !event->IsListed()) return false;
    if (event->prev) event->prev->next = event->next;
    else first = event->next;
    if (event->next) event->next->prev = event->prev;
    else last = event->prev;
    event->flags &= ~uint32_t(kEventListed);
    --count;
    return true;
}

// Passing null gives the first event, so a walk can begin with null and go on until null comes
// back.
TimedEvent* TimedEventList::Next(TimedEvent* event) { return event ? event->next : first; }

TimedEvent* TimedEventList::FindById(uint32_t eventId)
{
    for (TimedEvent* e = first; e; e = e->next)
        if (e->id == eventId) return e;
    return nullptr;
}

// Save writes count ahead of the records, so it must equal the number of linked events.
uint32_t TimedEventList::Recount()
{
    RepairEnds();
    count = 0;
    for (TimedEvent* e = first; e; e = e->next) ++count;
    return count;
}

// Hands the events back without releasing or deleting them; the caller must hold its own pointers
// to them.
void TimedEventList::Clear()
{
    while (first) Remove(first);
}

void TimedEventList::DeleteAll()
{
    while (TimedEvent* e = first) {
        // Removal comes before the reset, because the reset clears the listed flag that Remove
        // requires.
        Remove(e);
        e->Reset(false);
        delete e;
    }
}

TimedEventList::~TimedEventList()
{
    // Events still listed when the game state goes are freed without their
    // release: the world they would touch is going too.
    while (TimedEvent* e = first) {
        Remove(e);
        delete e;
    }
}

void TimedEventList::Update()
{
    TimedEvent* e = first;
    while (e) {
        e->Tick();
        // Read after the tick, so an event started during it is still reached in this pass: it has
        // the highest id and joins at the end. It is also read before the delete below, which
        // would take the link with it.
        TimedEvent* following = e->next;
        if (e->IsFinished()) {
            Remove(e);
            e->Reset(false);
            delete e;
        }
        e = following;
    }
}

bool TimedEventList::Save(ByteWriter& file)
{
    RepairEnds();
    file.U32(count);
    file.U32(gNextTimedEventId);
    for (TimedEvent* e = first; e; e = e->next)
        if (!e->Write(file)) return false;
    return true;
}

bool TimedEventList::Load(ByteReader& file)
{
    const uint32_t n = file.U32();
    const uint32_t nextId = file.U32();
    if (!file.Ok()) {
        DebugPrint("Timed-event block cut short.\n");
        return false;
    }
    // The product is 64-bit so that a large count cannot wrap, and the test comes before the
    // reserve so that a damaged count cannot ask for a huge allocation.
    if (uint64_t(n) * kTimedEventSavedBytes > file.Remaining()) {
        DebugPrintf("Timed-event block refused: %u events do not fit the %zu bytes left.\n", n,
                    file.Remaining());
        return false;
    }
    // Every event is read before anything listed goes, so a refused block
    // leaves the running events as they were.
    std::vector<std::unique_ptr<TimedEvent>> loaded;
    loaded.reserve(n);
    uint32_t highestId = 0;
    for (uint32_t i = 0; i < n; ++i) {
        auto e = std::make_unique<TimedEvent>();
        if (!e->Read(file)) return false;
        // Events act in id order; two with one id would swap on every load.
        for (const auto& other : loaded) {
            if (other->id == e->id) {
                DebugPrintf("Timed-event block refused: two events have the id %u.\n", e->id);
                return false;
            }
        }
        highestId = std::max(highestId, e->id);
        loaded.push_back(std::move(e));
    }
    // The next event started takes the stored next id: 0 is never listed and
    // an id already held would be taken twice.
    if (nextId == 0 || nextId <= highestId) {
        DebugPrintf("Timed-event block refused: the next event id %u is not above every loaded id (%u).\n", nextId,
                    highestId);
        return false;
    }
    // Ids count up by one for each event started; a next id near the top
    // would soon wrap the counter to 0, which no event may hold.
    if (nextId > kMaxLoadedTimedEventId) {
        DebugPrintf("Timed-event block refused: the next event id %u leaves no room for more events.\n", nextId);
        return false;
    }
    DeleteAll();
    gNextTimedEventId = nextId;
    // Insert cannot refuse these, since Read rejected id 0 and cleared the listed flag, so no
    // released pointer is lost.
    for (auto& e : loaded) Insert(e.release());
    return true;
}

// Two events must lie at least the sum of their radii apart. Kinds with 0 neither keep a distance
// nor make others keep one.
int32_t TimedEventList::SpacingRadius(uint32_t kind)
{
    switch (kind) {
    case kEventLandBridge:
    case kEventEarthquake:
    case kEventTarPit:
    case kEventGeyser: return 4;
    case kEventVolcano: return 6;
    default: return 0;
    }
}

// Tests the liquid at the target, volcano items around it and the distance to events already under
// way. The second position matters only for a land bridge.
bool TimedEventList::CanActAt(uint32_t kind, const HexPos& a, const HexPos& b)
{
    const int32_t g = SpacingRadius(kind);
    if (g == 0) return true;
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(a.col, a.row) : nullptr;
    if (kind == kEventGeyser || kind == kEventTarPit) {
        if (!cell || cell->Liquid() == LiquidType::WhiteFog) return false;
    }
    if (kind == kEventEarthquake) {
        if (!cell || cell->Liquid() != LiquidType::None) return false;
    }
    if (kind == kEventVolcano && map) {
        auto blocked = [&](HexCoord h) {
            const HexCell* c = map->GetCell(h.col, h.row);
            // A hex off the map does not block.
            return c && IsVolcanoItem(c->Item());
        };
        for (int32_t r = 0; r <= 4; ++r) {
            HexCoord h{a.col, a.row};
            for (int32_t s = 0; s < r; ++s) h = NeighbourOf(h.col, h.row, 4);
            if (r < 2) {
                if (blocked(h)) return false;
                continue;
            }
            // From radius 2 up, r steps in each of the six directions go round the ring, 12 hexes
            // for radius 2 and 24 for radius 4.
            for (int d = 0; d < 6; ++d) {
                for (int32_t s = 0; s < r; ++s) {
                    h = NeighbourOf(h.col, h.row, d);
                    if (blocked(h)) return false;
                }
            }
        }
    }
    const uint32_t now = CurrentTick();
    const HexCoord ta{a.col, a.row};
    const HexCoord tb{b.col, b.row};
    for (TimedEvent* e = first; e; e = e->next) {
        const int32_t s = SpacingRadius(e->kind);
        // Events still waiting for their trigger reserve no ground. This also keeps an event from
        // blocking itself, as Tick prepares it while it is listed but one tick short of its
        // trigger.
        if (s == 0 || e->triggerTick > now) continue;
        // An earthquake and a volcano need 4 + 6 = 10: a distance of 9 is refused and 10 is
        // allowed.
        const int32_t limit = s + g;
        if (ta.CentreDistanceTo(e->target.col, e->target.row) < limit) return false;
        if (kind == kEventLandBridge && tb.CentreDistanceTo(e->target.col, e->target.row) < limit) return false;
        // A land bridge has two ends, so two bridges are compared in all four pairings.
        if (e->kind == kEventLandBridge) {
            if (ta.CentreDistanceTo(e->secondTarget.col, e->secondTarget.row) < limit) return false;
            if (kind == kEventLandBridge &&
                tb.CentreDistanceTo(e->secondTarget.col, e->secondTarget.row) < limit)
                return false;
        }
    }
    return true;
}

void TimedEventList::OnHexHealed(int32_t col, int32_t row)
{
    for (TimedEvent* e = first; e; e = e->next) e->OnHexHealed(col, row);
}

// ------------------------------------------------------------- game state

TimedEvent* Gamestate::NewTimedEvent(uint32_t kind, int32_t owner, HexPos first, HexPos second, int32_t trigger)
{
    auto event = std::make_unique<TimedEvent>();
    if (!event->Start(kind, owner, first, second, trigger)) {
        // Prepare may already have given the event an object, so a full reset releases what it
        // holds before the record is freed.
        event->Reset(false);
        return nullptr;
    }
    // The list owns the event now. The returned pointer is only a reference and dangles once the
    // event finishes and Update deletes it.
    return event.release();
}
