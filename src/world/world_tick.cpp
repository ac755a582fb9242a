// One game tick of the world. Everything that changes the simulation outside
// player commands happens here, in a fixed order, on every machine alike;
// only the host's phases (computer players, path worker) run on one machine,
// and their results travel as player commands.
#include "world/world_tick.h"

#include <cstddef>
#include <vector>

#include "ai/ai_player.h"

#include "core/log.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/base_object.h"
#include "objects/footprint_bound.h"
#include "objects/object_type_id.h"
#include "platform/clock.h"
#include "world/gamestate.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/path_worker.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/timed_event.h"
#include "world/tribe.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"

namespace {

// Phase slots of the developer timing display.
enum TickPhase : int {
    kPhaseComputerPlayers = 0,
    kPhaseHexes = 5,
    kPhaseDeletionAndPaths = 6,
    kPhaseObjects = 7,
    kPhaseWindAndEvents = 8,
    kPhaseTribes = 9,
};

constexpr int32_t kFreeAge = 40;      // objects in the deleted list are freed at this age
constexpr int32_t kRemoveAge = 20;    // objects leave the world lists at this age
constexpr int32_t kMaxAge = 63;       // the age field's 6 bits
constexpr int32_t kWindStrength = 2;
constexpr int32_t kFogClear = 31;
constexpr uint32_t kAllPlayersExplored = 0xffu;  // players 1..8
constexpr int32_t kAlertPeriod = 64;

uint32_t Now() { return GetShellLink().Now(); }

int32_t AgeOf(const BaseObject* o)
{
    return int32_t((o->ObjectFlags & kObjDeletionAgeMask) >> kObjDeletionAgeShift);
}

void SetAge(BaseObject* o, int32_t age)
{
    if (age > kMaxAge) age = kMaxAge;
    o->ObjectFlags = (o->ObjectFlags & ~uint32_t(kObjDeletionAgeMask)) | (uint32_t(age) << kObjDeletionAgeShift);
}

// A group above the last sub-step is run with the last sub-step, so that the
// pass loop always reaches the end of the list.
uint32_t UpdateGroupOf(const BaseObject* o)
{
    uint32_t group = (o->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift;
    return group > kMaxUpdateGroup ? kMaxUpdateGroup : group;
}

bool Editing() { return GetShellLink().TerrainEditMode(); }

// The world holds more objects than the processor's caches, and an update
// begins with reads of its object, of the ground it stands on and of its
// neighbours in the draw list: the memory of the objects next in line is
// asked for while the one before them runs, so that it arrives in the
// meantime. A hint only: it reads nothing and changes nothing, and an address
// that is no longer an object's by the time it arrives costs a wasted read,
// no more. The whole object is asked for (a mobile object's size; the
// update of either kind reads fields all through it). Measured side by side,
// a tick of 10,000 objects takes about a third longer without these hints.
void PrefetchObject(const BaseObject* o)
{
    const char* const at = reinterpret_cast<const char*>(o);
    for (size_t offset = 0; offset < sizeof(AnimateObject); offset += 64) __builtin_prefetch(at + offset);
}

// The cells around the object's hex: its own, and those its step goes to;
// and the cell of its station, whose ground it follows.
void PrefetchGround(const HexMap* map, BaseObject* o)
{
    if (!map) return;
    const int32_t col = o->HexPosition.col, row = o->HexPosition.row;
    for (int32_t r = row - 1; r <= row + 1; ++r)
        for (int32_t c = col - 1; c <= col + 1; c += 2)
            if (const HexCell* cell = map->GetCell(c, r)) __builtin_prefetch(cell);
    const HexPos station = o->GetStation();
    if (station.col != col || station.row != row)
        if (const HexCell* cell = map->GetCell(station.col, station.row)) __builtin_prefetch(cell);
}

// This machine runs the host's phases (computer players, path worker): a
// single machine or the host of a network game.
bool RunsHostPhases()
{
    SessionLink& session = GetSessionLink();
    return !session.NetworkGameOpen() || session.IsHost();
}

bool QuitRequested() { return GetShellLink().QuitRequested(); }
bool EdgeScrolling() { return GetShellLink().EdgeScrolling(); }

// Adds the time since `start` to a phase slot and returns the current time.
uint32_t AddPhaseTime(Gamestate& gs, int phase, uint32_t start)
{
    uint32_t now = Now();
    gs.phaseTime[phase] = int32_t(uint32_t(gs.phaseTime[phase]) + (now - start));
    return now;
}

// Step 1: objects out of the world age once per tick and are freed at 40.
// One that someone still pins waits at 40 until it is let go.
void AgeDeletedList(Gamestate& gs)
{
    if (!gs.deletedList) return;
    DeletedObjectList& deleted = *gs.deletedList;
    for (BaseObject* o = deleted.Next(nullptr); o;) {
        BaseObject* next = deleted.Next(o);
        int32_t age = AgeOf(o);
        if (age >= kFreeAge) {
            if (o->RefCount <= 0) deleted.RemoveAndFree(o);
        } else {
            SetAge(o, age + 1);
        }
        o = next;
    }
}

// Objects that only show something and end by themselves leave the world
// here, by the game's clock, on every machine alike: a sawdust whose
// sequence has run out, and a small smoke or a companion sprite whose holder
// is gone. The display only stops drawing them; were it to take them out
// of the draw list, each machine's world would keep what it had not drawn.
// The walk over the draw list runs every 16th tick, so it costs little.
void RetireTimedEffects(Gamestate& gs)
{
    if (!gs.drawList || gs.tick % 16 != 0) return;
    DrawList& list = *gs.drawList;
    for (BaseObject* o = list.First(); o;) {
        BaseObject* next = o->DrawNext;
        bool done = false;
        if (o->Type == ObjectTypeId::Sawdust) {
            // One sequence frame a tick from the one the creation chose, and
            // three more as it settles.
            done = int64_t(gs.tick) - o->CreationTick + o->SequenceFrame >= int64_t(o->SequenceLength) + 3;
        } else if (o->Type == ObjectTypeId::SmallSmoke || o->Type == ObjectTypeId::FirstCompanion ||
                   o->Type == ObjectTypeId::SecondCompanion) {
            done = !o->LinkedObject;
        }
        if (done) list.Remove(o, false);
        o = next;
    }
}

// Step 3: the console's reveal request uncovers the whole map for everyone.
void RevealMap(Gamestate& gs)
{
    ShellLink& shell = GetShellLink();
    if (!shell.TakeRevealMapRequest()) return;
    gs.mapRevealed = 1;
    if (HexMap* map = GetHexMap()) {
        for (int32_t i = 0; i < map->hexCount; ++i) {
            HexCell& cell = map->cells[size_t(i)];
            cell.SetExploredMask(kAllPlayersExplored);
            cell.SetLocalFog(kFogClear);
            cell.SetNeedsRedraw(true);
        }
        map->RecountExploredBlocks();
    }
    shell.MarkScenarioModified();
    GetDisplayLink().FullRedraw();
    GetInterfaceLink().RedrawPanelsAfterReveal();
}

// Step 5: what the resource panel hides. The tick only ever sets these.
void SetInterfaceHints(Gamestate& gs)
{
    if (gs.localPlayer < 0) return;
    InterfaceLink& ui = GetInterfaceLink();
    if (gs.technology && !gs.technology->IsAllowed(gs.localPlayer, ToUnderlying(TechnologyId::WoodCarving)) &&
        !gs.technology->IsAllowed(gs.localPlayer, ToUnderlying(TechnologyId::StoneCarving)))
        ui.SetResearchUnavailable();
    if (Tribe* tribe = gs.GetTribe(gs.localPlayer); tribe && tribe->knownRituals == 0) ui.SetRitualsUnavailable();
}

// Takes an object whose deletion age reached 20 out of the world: every
// reference to it, its sector, its player list, the object list and the draw
// list; it then waits in the deleted list.
void MoveToDeletedList(Gamestate& gs, BaseObject* o)
{
    o->Unlink();
    if (HexMap* map = GetHexMap()) map->UnlinkObject(o);
    LeavePlayerList(gs, o);
    gs.objectList->Unlink(o);
    // The computer players let go of its id now rather than hold it until a
    // load drops it: a world saved, loaded and saved again gives the same
    // bytes.
    for (const auto& ai : gs.aiPlayers)
        if (ai) ai->ForgetObject(o->Id, gs);
    if (gs.drawList && gs.drawList->Remove(o, true) && gs.deletedList) gs.deletedList->PushBack(o);
}

}  // namespace

WorldTickHooks& GetWorldTickHooks()
{
    static WorldTickHooks hooks;
    return hooks;
}

uint32_t WorldTickStaggerMask(int32_t count)
{
    uint32_t n = uint32_t(count >> 3);
    if (count < 0) n = 0;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n;
}

void ObjectList::UpdateAll(bool catchUp)
{
    Gamestate* state = GetGamestate();
    if (!state || state->objectList.get() != this) return;
    Gamestate& gs = *state;
    auto& hooks = GetWorldTickHooks();
    const bool editing = Editing();

    AgeDeletedList(gs);
    RetireTimedEffects(gs);

    if (gs.loadScreenRequest) {
        GetInterfaceLink().OpenLoadScreen();
        gs.loadScreenRequest = 0;
    }

    RevealMap(gs);
    SyncTracePoint("UPDATEALL START (%i) Rand %u", Count());
    SetInterfaceHints(gs);

    const uint32_t mask = WorldTickStaggerMask(Count());

    gs.tickStartTime = Now();
    gs.framesThisTick = 0;
    gs.subStep = 0;

    uint32_t t = Now();
    if (!editing) {
        gs.UpdateWind(kWindStrength);
        if (hooks.UpdateTimedEvents) hooks.UpdateTimedEvents();
        else if (gs.timedEvents) gs.timedEvents->Update();
        t = AddPhaseTime(gs, kPhaseWindAndEvents, t);
        if (hooks.UpdateHexes) hooks.UpdateHexes();
        else if (HexMap* map = GetHexMap()) map->UpdateHexes();
        SyncTracePoint("UPDATE After Hex Rand %u");
        t = AddPhaseTime(gs, kPhaseHexes, t);
    }

    if (!editing && RunsHostPhases()) {
        for (int32_t slot = 1; slot < kPlayerSlots; ++slot) {
            if (gs.humanPlayer[slot]) continue;
            if (hooks.UpdateComputerPlayer) hooks.UpdateComputerPlayer(slot);
            else if (gs.aiPlayers[slot]) gs.aiPlayers[slot]->Update();
        }
    }
    SyncTracePoint("UPDATE After TRIBE AI Rand %u");
    t = AddPhaseTime(gs, kPhaseComputerPlayers, t);

    gs.AdvanceSubStep(catchUp, false);

    // Objects on their way out age one step per tick; their update no
    // longer runs, and at age 20 the passes below take them out.
    // Each object ages on its own, so they are visited in the order of the
    // list's array, which needs no link read and lets the flags of the
    // objects further on be asked for ahead.
    {
        const std::vector<BaseObject*>& all = InAnyOrder();
        constexpr size_t kAhead = 16;
        for (size_t i = 0; i < all.size(); ++i) {
            if (i + kAhead < all.size()) __builtin_prefetch(&all[i + kAhead]->ObjectFlags);
            BaseObject* o = all[i];
            if (o->HasObjectFlag(kObjDeleted | kObjHidden)) SetAge(o, AgeOf(o) + 1);
        }
    }
    SyncTracePoint("UPDATE After Deletion (%i) Rand %u", Count());

    // The path worker gets its slice only where the searches run and only
    // while it has requests, so an idle worker costs the tick nothing.
    if (hooks.RunPathWorkerSlice) {
        if (RunsHostPhases() && hooks.PathWorkerQueueCount && hooks.PathWorkerQueueCount() != 0)
            hooks.RunPathWorkerSlice();
    } else {
        ::RunPathWorkerSlice();
    }
    t = AddPhaseTime(gs, kPhaseDeletionAndPaths, t);

    for (int32_t slot = 1; slot < kPlayerSlots; ++slot)
        if (Tribe* tribe = gs.GetTribe(slot)) tribe->Update();
    AddPhaseTime(gs, kPhaseTribes, t);
    SyncTracePoint("2 UPDATE START (%i) Rand %u", Count());

    // The object passes: each object runs once the sub-step clock has reached
    // its update group, so the updates are spread over the tick's frames.
    BaseObject* cursor = First();
    uint32_t k = 0;
    do {
        if (QuitRequested()) return;
        const uint32_t passStart = Now();
        const WidestFootprintScope footprints;
        const HexMap* map = GetHexMap();
        while (cursor && UpdateGroupOf(cursor) <= gs.subStep) {
            BaseObject* o = cursor;
            // The next object was asked for during the last update: its
            // links and place are at hand, so the one after it and the next
            // one's ground can be asked for now.
            if (BaseObject* next = Next(o)) {
                PrefetchGround(map, next);
                // A move compares the draw keys of its neighbours.
                if (next->DrawPrev) __builtin_prefetch(&next->DrawPrev->DrawKey);
                if (next->DrawNext) __builtin_prefetch(&next->DrawNext->DrawKey);
                if (BaseObject* after = Next(next)) PrefetchObject(after);
            }
            // The owners are read only for a trace that is written: they are
            // virtual calls, and would be made for every object otherwise.
            if (SyncTraceEnabled.load(std::memory_order_relaxed))
                SyncTracePoint("PrePreUpdate{%i}%i Side:%i/%i Rand %u", o->Id, int32_t(o->Type),
                               int32_t(o->GetOwner()), int32_t(o->GetLastOwner()));
            if (!o->HasObjectFlag(kObjDeleted)) {
                SyncTracePoint("PreUpdate{%i} %i Rand %u", o->Id, int32_t(o->Type));
                o->Update(((gs.tick + k) & mask) == 0);
                SyncTracePoint("PreUpdateDrawInfo{%i}%i Rand %u", o->Id, int32_t(o->Type));
                o->UpdateLiquidContact();
                o->UpdateBoundingBox();
                k += 1;
            }
            cursor = Next(o);
            if (AgeOf(o) >= kRemoveAge) MoveToDeletedList(gs, o);
        }
        AddPhaseTime(gs, kPhaseObjects, passStart);
        const uint32_t before = gs.subStep;
        gs.AdvanceSubStep(catchUp, EdgeScrolling());
        // Everything of this sub-step has run: rest until the next is due.
        if (gs.subStep == before && gs.subStep < kSubStepsPerTick)
            if (const uint32_t ms = gs.MsUntilNextSubStep()) GetShellLink().WaitForSubStep(ms);
        // The clock only leaves sub-step 1 once an animation step has been
        // taken, and the terrain editor takes none: a game that starts in the
        // editor would never end its first tick. Finish it at once instead.
        if (gs.animStep == 0 && gs.subStep < kSubStepsPerTick) gs.AdvanceSubStep(true, EdgeScrolling());
    } while (cursor || gs.subStep < kSubStepsPerTick);

    if (gs.alertActive && uint32_t(gs.alertTick) != gs.tick &&
        (gs.tick - uint32_t(gs.alertTick)) % uint32_t(kAlertPeriod) == 0)
        gs.alertActive = 0;

    gs.tickEndTime = Now();
    GetInterfaceLink().RefreshFixedPanels();
    SyncTracePoint("UPDATEALL END (%i) Rand %u", Count());
}
