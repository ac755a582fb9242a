/*
 * Holds the state of a running game: builds and tears down its world, saves and loads it, and
 * drives its clock, modes, wind and alarms. The map reaches it through installed hooks, which keep
 * the owning pointer, while other code goes through the plain pointer that GetGamestate returns.
 * Create must run before the lists, tribes and technology exist, and Read runs it itself before
 * taking in a saved block. AdvanceSubStep, MsUntilNextSubStep and the tick times share one
 * sub-step clock and have to agree on its arithmetic. Teardown follows a fixed order, since the
 * lists refer to one another's objects.
 */
#include "world/gamestate.h"

#include <cstring>

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "core/log.h"
#include "core/game_random.h"
#include "core/lookup_tables.h"
#include "objects/base_object.h"
#include "map/hex_map.h"
#include "map/hex_geometry.h"
#include "map/map_hooks.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_type_table.h"
#include "platform/clock.h"
#include "world/object_list.h"
#include "world/technology_table.h"
#include "world/tribe.h"
#include "world/world_collaborators.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

namespace {

// Does not own the state: g_mapGamestate does when the map made it, otherwise whoever called
// SetGamestate.
Gamestate* g_gamestate = nullptr;
PathWorker* g_pathWorker = nullptr;
// The game state that lives and dies with the map.
std::unique_ptr<Gamestate> g_mapGamestate;

uint32_t NowMs()
{
    return GetShellLink().Now();
}

bool IsValidMode(int m)
{
    // The values are not contiguous: 4 lies between running (3) and paused (5) but is no mode, so
    // a plain range test would accept it.
    return m == kModeNone || m == kModeWaitingForNetwork || m == kModeLoaded || m == kModeRunning ||
           m == kModePaused;
}

}  // namespace

Gamestate* GetGamestate() { return g_gamestate; }
void SetGamestate(Gamestate* state) { g_gamestate = state; }

namespace {

void NewMapGamestate()
{
    // The old state is destroyed before the new one is built, so two map states never exist at
    // once. GetGamestate returns null while the constructor runs.
    g_mapGamestate.reset();
    SetGamestate(nullptr);
    g_mapGamestate = std::make_unique<Gamestate>();
    SetGamestate(g_mapGamestate.get());
}

void CreateMapGamestate()
{
    if (Gamestate* gs = GetGamestate()) gs->Create();
}

void DestroyMapGamestate()
{
    g_mapGamestate.reset();
    SetGamestate(nullptr);
}

uint32_t CurrentTick()
{
    const Gamestate* gs = GetGamestate();
    return gs ? gs->tick : 0;
}

}  // namespace

void InstallGamestateMapHooks()
{
    // Starts from the hooks already installed, so that entries other than these four survive.
    HexMapHooks hooks = GetHexMapHooks();
    hooks.newGamestate = NewMapGamestate;
    hooks.createGamestate = CreateMapGamestate;
    hooks.destroyGamestate = DestroyMapGamestate;
    hooks.gameTick = CurrentTick;
    SetHexMapHooks(hooks);
}
PathWorker* GetPathWorker() { return g_pathWorker; }
void SetPathWorker(PathWorker* worker) { g_pathWorker = worker; }

// ---- PlayerRecord ----

void PlayerRecord::ResetAll()
{
    woodGathered = stoneGathered = manaGathered = 0;
    counting = 0;
    std::memset(total, 0, sizeof total);
    // Leaves counting at 1, because ResetPeriod switches it on.
    ResetPeriod();
}

void PlayerRecord::ResetPeriod()
{
    counting = 1;
    std::memset(period, 0, sizeof period);
    ResetRecent();
}

void PlayerRecord::ResetRecent()
{
    std::memset(recent, 0, sizeof recent);
    // The two words after the statistics belong to the recent block.
    if (Gamestate* gs = GetGamestate()) gs->statsReserved[0] = gs->statsReserved[1] = 0;
}

void PlayerRecord::AddStat(int32_t index, int32_t amount)
{
    if (index < 0 || index > 3) return;
    // Totals grow regardless, while recent and period grow only when counting is set. With
    // counting 0, AddStat(2, 5) adds 5 to total[2] and nothing else.
    if (counting) {
        recent[index] += amount;
        period[index] += amount;
    }
    total[index] += amount;
}

int32_t PlayerRecord::GetTotal(int32_t i) const { return i >= 0 && i < 4 ? total[i] : 0; }
int32_t PlayerRecord::GetPeriod(int32_t i) const { return i >= 0 && i < 4 ? period[i] : 0; }
int32_t PlayerRecord::GetRecent(int32_t i) const { return i >= 0 && i < 4 ? recent[i] : 0; }

// ---- construction and destruction ----

Gamestate::Gamestate()
{
    // Must come first: Reset clears localPlayer and humanPlayer, which are then set here. Several
    // of the other fields, such as pauseDepth and mapRevealed, are ones Reset does not touch.
    Reset();
    localPlayer = 1;
    humanPlayer[1] = 1;
    pauseDepth = 0;
    averageFrameRate = 10.0;
    frameRateSum = 0;
    frameRateSamples = 0;
    forcedResult = 0;
    result = 0;
    endHandled = 0;
    loadScreenRequest = 0;
    mapRevealed = 0;
}

Gamestate::~Gamestate()
{
    DestroyWorld();
    Reset();
    // Cleared only when it points here, so destroying a spare state leaves the current one in
    // place. If the map's pointer still holds this object, it must let go as well, or it would
    // delete it a second time. When the map itself resets that pointer, it is already null by now.
    if (g_gamestate == this) g_gamestate = nullptr;
    // Deleted by someone else than the map: the map no longer owns it.
    if (g_mapGamestate.get() == this) (void)g_mapGamestate.release();
}

// Owned structures are freed only by the destructor (and by a second
// Create), so Reset never leaves a dangling or leaked pointer.
void Gamestate::Reset()
{
    startedAsNetworkGame = 0;
    spellTargetCol = spellTargetRow = -1;
    pendingSpell = 0;
    victoryLatched = 1;
    std::memset(humanPlayer, 0, sizeof humanPlayer);
    localPlayer = 0;
    tick = 0;
    reserved20 = 0;
    animStep = stillAnimStep = 0;
    framesThisTick = 0;
    subStep = 0;
    victoryAltType = 0;
    subStepsDoneTime = tickStartTime = tickEndTime = 0;
    mode = kModeNone;
    scrollingFrame = 0;
    std::memset(phasePercent, 0, sizeof phasePercent);
    std::memset(phaseTime, 0, sizeof phaseTime);
    frameRate = 0;
    showTimings = 0;
    rerenderCount = 0;
    windX = windY = windSpeed = 0;
    placementType = 0;
    for (auto& b : viewBookmarks) b = ViewBookmark{};
    lastBookmark = 0;
    result = 0;
    endHandled = 0;
    loadScreenRequest = 0;
    // The constructor and the destructor both run Reset, so the interface link must be able to
    // answer at either time.
    GetInterfaceLink().ClearPlacementMode();
}

void Gamestate::Create()
{
    // A second Create replaces the world: tear the old one down properly.
    DestroyWorld();

    // Create does not call Reset: tick, mode and the clocks keep their values unless the caller or
    // Read sets them.
    forcedResult = 0;

    // The tables are built after DestroyWorld, which frees them, and the random table before the
    // draws in the loop below.
    BuildGameRandomTable();
    BuildTrigTables();
    BuildSlopeTable();
    BuildDistanceTables();

    drawList = std::make_unique<DrawList>();
    // The object list and the player lists are given a plain pointer to the draw list, so it has
    // to exist before them.
    objectList = std::make_unique<ObjectList>(drawList.get());
    deletedList = std::make_unique<DeletedObjectList>();
    timedEvents = std::make_unique<TimedEventList>();
    technology = std::make_unique<TechnologyTable>();
    technology->SetDefaults();

    // These are the first 27 draws of the game, in this order on every machine.
    for (int i = 0; i < kPlayerSlots; ++i) {
        playerLists[i] = std::make_unique<PlayerObjectList>(drawList.get());
        // The second argument cycles with the slot: slots 0 to 8 get 0, 1, 2, 0, 1, 2, 0, 1, 2.
        tribes[i] = std::make_unique<Tribe>(i, i % 3);
        players[i].ResetAll();
        aiPlayers[i] = std::make_unique<AiPlayer>(2, 0, i);
        // Drawn into named values because C++ does not fix the order in which call arguments are
        // evaluated. Draws placed inside the call could come out in a different order on another
        // compiler, and machines would disagree.
        int32_t r1 = GameRandom(10, 90);
        int32_t r2 = GameRandom(10, 90);
        int32_t r3 = GameRandom(10, 90);
        aiPlayers[i]->SetPersonality(50, r3, r2, r1);
    }

    alertActive = 0;
    alertTick = 0;
    // ResetAll clears these two words through GetGamestate, which may be null or another state
    // while this one is built, so they are cleared here directly.
    statsReserved[0] = statsReserved[1] = 0;

    pathFinder = std::make_unique<PathFinder>();
    pathCache = std::make_unique<PathCache>();

    // Asked for only after the path finder and cache exist. DestroyWorld mirrors this by removing
    // the worker before it frees them.
    GetShellLink().CreatePathWorker();

    SessionLink& session = GetSessionLink();
    if (ObjectTypeTable* types = GetObjectTypeTable()) {
        // In a network game the definitions are only reset and the definition file is not read, so
        // one player's local file does not enter the shared game.
        if (session.NetworkGameOpen()) {
            session.CopyPlayerNamesToTribes();
            types->Reset();
        } else {
            // Written back so that the file always lists every current value.
            types->ReadDefinitions();
            types->WriteDefinitions();
        }
    } else if (session.NetworkGameOpen()) {
        session.CopyPlayerNamesToTribes();
    }

    placementType = 0;
    pendingSpell = 0;
}

// The draw list goes last: it refuses objects still in the object list or a
// player list, and it is the one that frees the objects left in the world.
void Gamestate::DestroyWorld()
{
    // The worker goes before anything else in the world. With a display window the shell destroys
    // it, otherwise it is stopped and deleted here. The pointer is then cleared so that a repeated
    // teardown finds nothing to do.
    if (PathWorker* worker = GetPathWorker()) {
        ShellLink& shell = GetShellLink();
        if (shell.DisplayWindowExists()) {
            shell.DestroyPathWorker();
        } else {
            worker->Stop();
            delete worker;
        }
        SetPathWorker(nullptr);
    }
    // Noted before the pointers are reset. The tables are shared by the whole program, so a state
    // that never ran Create must not free them when it is destroyed.
    bool hadWorld = drawList || objectList || technology;
    for (int i = 0; i < kPlayerSlots; ++i) {
        if (playerLists[i]) playerLists[i]->Clear();
        playerLists[i].reset();
        tribes[i].reset();
        aiPlayers[i].reset();
    }
    if (objectList) objectList->Clear();
    objectList.reset();
    if (deletedList) deletedList->Clear();
    deletedList.reset();
    if (drawList) drawList->Clear();
    drawList.reset();
    timedEvents.reset();
    if (hadWorld) {
        FreeGameRandomTable();
        FreeTrigTables();
        FreeDistanceTables();
        FreeSlopeTable();
    }
    pathFinder.reset();
    pathCache.reset();
    technology.reset();
}

Tribe* Gamestate::GetTribe(int32_t slot) const
{
    // Null for a slot outside 0..8, and also for a valid slot before Create or after DestroyWorld.
    return slot >= 0 && slot < kPlayerSlots ? tribes[slot].get() : nullptr;
}

PlayerObjectList* Gamestate::GetPlayerList(int32_t slot) const
{
    return slot >= 0 && slot < kPlayerSlots ? playerLists[slot].get() : nullptr;
}

PlayerRecord* Gamestate::GetPlayerRecord(int32_t slot)
{
    // The records are held by value, so a valid slot gives a record even when no world has been
    // built.
    return slot >= 0 && slot < kPlayerSlots ? &players[slot] : nullptr;
}

// ---- the "GAME" chunk ----

void Gamestate::WriteBlock(ByteWriter& out) const
{
    // Declared one machine's own (left out of the world checksum): its
    // player, its display's clocks, its view bookmarks, the building it is
    // placing and the alert shown to its player. The players who are people
    // are everyone's: the simulation reads them.
    out.I32(out.PerMachine(localPlayer));
    out.Bytes(humanPlayer, kPlayerSlots);
    // Pads the nine slot bytes to a multiple of four: they fill offsets 4 to 12, and the tick then
    // starts at 16. ReadBlock must skip the same bytes.
    out.Zeros(3);
    out.U32(tick);
    out.I32(reserved20);
    out.I32(out.PerMachine(framesThisTick));
    out.U32(out.PerMachine(subStep));
    out.U32(out.PerMachine(animStep));
    out.U32(out.PerMachine(stillAnimStep));
    out.U8(mode);
    out.U8(out.PerMachine(scrollingFrame));
    out.Zeros(2);
    out.I32(windX);
    out.I32(windY);
    out.I32(windSpeed);
    out.U8(beganAsNetworkGame);
    out.Bytes(reserved57, sizeof reserved57);
    for (const auto& b : viewBookmarks) {
        out.I32(out.PerMachine(b.x));
        out.I32(out.PerMachine(b.y));
    }
    out.I32(out.PerMachine(lastBookmark));
    out.I32(victoryAltType);
    out.I32(out.PerMachine(placementType));
    // Each record is 16 values of 4 bytes, 64 in all, so the nine take 576 bytes, from offset 172
    // to 748.
    for (const auto& p : players) {
        out.I32(p.counting);
        for (int32_t v : p.recent) out.I32(v);
        for (int32_t v : p.period) out.I32(v);
        for (int32_t v : p.total) out.I32(v);
        out.I32(p.woodGathered);
        out.I32(p.stoneGathered);
        out.I32(p.manaGathered);
    }
    out.U8(out.PerMachine(alertActive));
    out.Zeros(3);
    out.I32(statsReserved[0]);
    out.I32(statsReserved[1]);
    // Ends the block at 764 bytes, which is kGameBlockBytes. A field added here or in ReadBlock
    // alone would shift everything read after it.
    out.I32(out.PerMachine(alertTick));
}

bool Gamestate::Write(ByteWriter& out) const
{
    // A tick equal to the limit is still written, matching the test in CheckBlock. The checksum
    // pass is exempt because it makes no file to load.
    if (tick > kLatestSavedTick && !out.IsForChecksum()) {
        DebugPrintf("Game not saved: tick %u is past the latest a saved game may hold.\n", tick);
        return false;
    }
    out.Bytes("GAME", 4);
    WriteBlock(out);
    for (const auto& t : tribes) {
        // By now the tag and the block are already in the writer, so after a false result its
        // contents are incomplete and must be discarded.
        if (!t) return false;
        if (!t->Write(out)) return false;
    }
    if (!technology) return false;
    return technology->Write(out);
}

namespace {

// The saved block as read, checked before it replaces anything.
struct GameBlock {
    int32_t localPlayer;
    uint8_t humanPlayer[kPlayerSlots];
    uint32_t tick;
    int32_t reserved20;
    int32_t framesThisTick;
    uint32_t subStep, animStep, stillAnimStep;
    uint8_t mode, scrollingFrame;
    int32_t windX, windY, windSpeed;
    uint8_t beganAsNetworkGame;
    uint8_t reserved57[7];
    ViewBookmark bookmarks[kBookmarkCount];
    int32_t lastBookmark, victoryAltType, placementType;
    PlayerRecord players[kPlayerSlots];
    uint8_t alertActive;
    int32_t statsReserved[2];
    int32_t alertTick;
};

void ReadBlock(ByteReader& in, GameBlock& b)
{
    b.localPlayer = in.I32();
    in.Bytes(b.humanPlayer, kPlayerSlots);
    in.Skip(3);
    b.tick = in.U32();
    b.reserved20 = in.I32();
    b.framesThisTick = in.I32();
    b.subStep = in.U32();
    b.animStep = in.U32();
    b.stillAnimStep = in.U32();
    b.mode = in.U8();
    b.scrollingFrame = in.U8();
    in.Skip(2);
    b.windX = in.I32();
    b.windY = in.I32();
    b.windSpeed = in.I32();
    b.beganAsNetworkGame = in.U8();
    in.Bytes(b.reserved57, sizeof b.reserved57);
    for (auto& v : b.bookmarks) {
        v.x = in.I32();
        v.y = in.I32();
    }
    b.lastBookmark = in.I32();
    b.victoryAltType = in.I32();
    b.placementType = in.I32();
    for (auto& p : b.players) {
        p.counting = in.I32();
        for (int32_t& v : p.recent) v = in.I32();
        for (int32_t& v : p.period) v = in.I32();
        for (int32_t& v : p.total) v = in.I32();
        p.woodGathered = in.I32();
        p.stoneGathered = in.I32();
        p.manaGathered = in.I32();
    }
    b.alertActive = in.U8();
    in.Skip(3);
    b.statsReserved[0] = in.I32();
    b.statsReserved[1] = in.I32();
    b.alertTick = in.I32();
}

// Every field that indexes or enumerates must lie in its range; the first
// that does not is named in the log.
bool CheckBlock(const GameBlock& b)
{
    // -1 is accepted besides the slots 0 to 8.
    if (b.localPlayer < -1 || b.localPlayer >= kPlayerSlots) {
        DebugPrintf("Saved game refused: local player %d out of range.\n", b.localPlayer);
        return false;
    }
    if (!IsValidMode(b.mode)) {
        DebugPrintf("Saved game refused: game mode %d unknown.\n", b.mode);
        return false;
    }
    if (b.lastBookmark < 0 || b.lastBookmark >= kBookmarkCount) {
        DebugPrintf("Saved game refused: bookmark %d out of range.\n", b.lastBookmark);
        return false;
    }
    if (b.victoryAltType != 0 && b.victoryAltType != 15 && b.victoryAltType != 16) {
        DebugPrintf("Saved game refused: victory goal type %d unknown.\n", b.victoryAltType);
        return false;
    }
    if (b.placementType < 0 || b.placementType >= kObjectTypeCount) {
        DebugPrintf("Saved game refused: placement type %d out of range.\n", b.placementType);
        return false;
    }
    if (b.tick > Gamestate::kLatestSavedTick) {
        DebugPrintf("Saved game refused: tick %u out of range.\n", b.tick);
        return false;
    }
    // 16 itself is valid: it is the value subStep holds once a tick's sub-steps are all done.
    if (b.subStep > kSubStepsPerTick) {
        DebugPrintf("Saved game refused: sub-step %u out of range.\n", b.subStep);
        return false;
    }
    return true;
}

}  // namespace

bool Gamestate::Read(ByteReader& in)
{
    // The old world is gone from here on, even if the chunk is then refused. A false result leaves
    // a fresh or partly filled state, not the previous game.
    Create();

    char tag[4] = {};
    in.Bytes(tag, 4);
    if (!in.Ok() || std::memcmp(tag, "GAME", 4) != 0) {
        DebugPrint("Saved game refused: no \"GAME\" chunk.\n");
        return false;
    }
    GameBlock b;
    ReadBlock(in, b);
    // Tested before CheckBlock, so a short chunk is reported as cut short and not as some field
    // out of range.
    if (!in.Ok()) {
        DebugPrint("Saved game refused: \"GAME\" chunk cut short.\n");
        return false;
    }
    if (!CheckBlock(b)) return false;

    localPlayer = b.localPlayer;
    std::memcpy(humanPlayer, b.humanPlayer, sizeof humanPlayer);
    tick = b.tick;
    reserved20 = b.reserved20;
    framesThisTick = b.framesThisTick;
    subStep = b.subStep;
    animStep = b.animStep;
    stillAnimStep = b.stillAnimStep;
    // Copied without SetMode, so no sound is paused and pauseDepth stays as it was. If it is 0 in
    // a game saved while paused, the next switch to running takes it to -1, which is not above 0,
    // so the game resumes and the depth returns to 0.
    mode = b.mode;
    scrollingFrame = b.scrollingFrame;
    windX = b.windX;
    windY = b.windY;
    windSpeed = b.windSpeed;
    beganAsNetworkGame = b.beganAsNetworkGame;
    std::memcpy(reserved57, b.reserved57, sizeof reserved57);
    for (int i = 0; i < kBookmarkCount; ++i) viewBookmarks[i] = b.bookmarks[i];
    lastBookmark = b.lastBookmark;
    victoryAltType = b.victoryAltType;
    placementType = b.placementType;
    for (int i = 0; i < kPlayerSlots; ++i) players[i] = b.players[i];
    alertActive = b.alertActive;
    statsReserved[0] = b.statsReserved[0];
    statsReserved[1] = b.statsReserved[1];
    alertTick = b.alertTick;

    // Tribes are read in slot order, as Write puts them out, with technology last.
    for (int i = 0; i < kPlayerSlots; ++i) {
        if (!tribes[i] || !tribes[i]->Read(in)) return false;
    }
    if (!technology || !technology->Read(in)) return false;
    return true;
}

// ---- clocks and modes ----

uint32_t Gamestate::AdvanceSubStep(bool catchUp, bool scrolling)
{
    ShellLink& shell = GetShellLink();
    uint32_t now = NowMs();
    // The tick's sub-steps are used up: no frame is requested until subStep is set back for the
    // next tick.
    if (subStep >= kSubStepsPerTick) return now;
    uint32_t previous = subStep;
    if (catchUp) {
        subStep = kSubStepsPerTick;
    } else if (animStep == 0) {
        subStep = 1;
    } else {
        int32_t speed = shell.GameSpeedMs();
        if (speed <= 0) speed = 1;
        // The previous tick's time after its sub-steps counts towards this one.
        uint32_t elapsed = (now - tickStartTime) + (tickEndTime - subStepsDoneTime);
        // With a speed of 100 ms, 40 ms into this tick and 10 ms left over from the last, elapsed
        // is 50 and subStep becomes 50 * 16 / 100 = 8. Unsigned differences stay right when the
        // millisecond clock wraps.
        subStep = elapsed * kSubStepsPerTick / uint32_t(speed);
    }
    // A slow frame can overshoot, so the value is capped at 16. The time is stored just once per
    // tick, because later calls return at the top.
    if (subStep >= kSubStepsPerTick) {
        subStep = kSubStepsPerTick;
        subStepsDoneTime = now;
    }
    uint32_t delta = subStep - previous;
    // Still within the same sub-step: there is nothing new to show, so no frame is requested.
    if (delta == 0) return now;
    bool editing = shell.TerrainEditMode();
    if (!editing) {
        animStep += delta;
        // 0 means that the animation has not begun, both here and in MsUntilNextSubStep, so a
        // counter that wraps around skips it.
        if (animStep == 0) animStep = 1;
    }
    // Holds its value while the view scrolls and catches up with animStep on the first step
    // without scrolling.
    if (!scrolling) stillAnimStep = animStep;
    framesThisTick += 1;
    // Set only for the span of the frame request below and cleared right after it.
    scrollingFrame = scrolling ? 1 : 0;
    if (editing && objectList) {
        for (BaseObject* o = objectList->Next(nullptr); o; o = objectList->Next(o))
            o->ObjectFlags &= ~uint32_t(kObjEditorPass);
    }
    shell.RequestFrame();
    scrollingFrame = 0;
    return now;
}

uint32_t Gamestate::MsUntilNextSubStep() const
{
    if (subStep >= kSubStepsPerTick || animStep == 0) return 0;
    int32_t speed = GetShellLink().GameSpeedMs();
    if (speed <= 0) speed = 1;
    // Must match the elapsed time in AdvanceSubStep, or the wait would end too early or too late.
    const uint32_t elapsed = (NowMs() - tickStartTime) + (tickEndTime - subStepsDoneTime);
    // The first elapsed time at which AdvanceSubStep gives the next sub-step.
    const uint32_t due = ((subStep + 1) * uint32_t(speed) + kSubStepsPerTick - 1) / kSubStepsPerTick;
    // Dividing with rounding up gives the first millisecond that counts. At a speed of 100 with
    // subStep 7, due is (800 + 15) / 16 = 50, and at 50 ms AdvanceSubStep yields 8. At 49 ms it
    // would still yield 7.
    return due > elapsed ? due - elapsed : 0;
}

void Gamestate::SetMode(uint8_t newMode, bool force)
{
    // Without force, a pause is refused unless the session runs on a single machine.
    if (newMode == kModePaused && !force) {
        if (!GetSessionLink().SingleMachine()) return;
    }
    // Closing a dialog over a world held where its network game ended
    // must not run it on.
    if (newMode == kModeRunning && mode == kModePaused && !force && GetSessionLink().WorldHeld()) return;
    // Pauses nest. After two pauses the first return to running lowers pauseDepth to 1 and leaves
    // the game paused, and only the second resumes it and its sounds. Force does not skip this
    // count.
    if (mode == kModeRunning || mode == kModePaused) {
        if (newMode == kModePaused) {
            if (mode == kModeRunning && pauseDepth == 0) GetSoundLink().PauseAllSounds();
            pauseDepth += 1;
        } else if (newMode == kModeRunning) {
            pauseDepth -= 1;
            if (pauseDepth > 0) return;
            pauseDepth = 0;
            if (mode == kModePaused) GetSoundLink().ResumeAllSounds();
        }
    } else if (newMode == kModePaused) {
        // Only a running or paused game can be paused, so in the other modes the request is
        // dropped, even when forced.
        return;
    }
    mode = newMode;
    // Leaving play drops any open pauses, so they cannot hold up the next game.
    if (mode != kModeRunning && mode != kModePaused) pauseDepth = 0;
}

void Gamestate::TogglePause()
{
    // Goes through SetMode without force, so its refusals apply, and with nested pauses one toggle
    // undoes one level only.
    if (mode == kModeRunning) SetMode(kModePaused, false);
    else if (mode == kModePaused) SetMode(kModeRunning, false);
}

void Gamestate::UpdateFrameTimers(uint32_t frames)
{
    uint32_t now = NowMs();
    uint32_t elapsed = now - lastMeasureTime;
    lastMeasureTime = now;
    // Two calls within the same millisecond would otherwise divide by zero below.
    if (elapsed == 0) {
        DebugPrintf("ELAPSED TIME = ZERO (TIME:%i)\n", int(now));
        elapsed = 1;
    }
    // Multiplied in 64 bits so that a large frame count cannot overflow. 30 frames in 1500 ms give
    // a rate of 20.
    frameRate = int32_t(uint64_t(frames) * 1000 / elapsed);
    for (int i = 0; i < kPhaseCount; ++i) {
        if (phaseTime[i] < 0) DebugPrintf("TIMER %i = %i\n", i, phaseTime[i]);
        // A phase's share of the time since the last call: 300 of 1500 ms gives 20 percent. The
        // phase then starts again from 0.
        phasePercent[i] = int32_t(uint32_t(phaseTime[i]) * 100u / elapsed);
        phaseTime[i] = 0;
    }
    // Sampling starts once the tick has passed 50, leaving the start-up out of the average, and
    // then continues whatever the tick is. Until then averageFrameRate keeps its starting 10.0.
    if (frameRateSamples > 0 || tick > 50) {
        frameRateSum += frameRate;
        frameRateSamples += 1;
        averageFrameRate = frameRateSum / frameRateSamples;
    }
}

void Gamestate::ClearSpellTarget()
{
    spellTargetCol = spellTargetRow = -1;
    pendingSpell = 0;
    GetInterfaceLink().DeselectRitualButtons();
}

// ---- wind ----

void Gamestate::UpdateWind(int32_t strength)
{
    // Follows the strength on every call, while windX and windY are worked out again only when the
    // direction is reconsidered.
    windSpeed = strength * 128;
    // The direction is reconsidered on about one tick in 1001.
    if (GameRandom(0, 1000) != 0) return;
    // Drawn even if the branch below does not use it. The draws come from the shared game
    // sequence, so moving or skipping one changes every later result.
    int32_t step = GameRandom(-2, 2);
    HexMap* map = GetHexMap();
    HexDirection current = map ? map->wind : HexDirection{};
    bool none = !current.valid || (current.dir == -1 && current.levelStep == 0);
    if (none) {
        int32_t d = GameRandom(0, 5);
        if (map) map->SetWindDirection(HexDirection::Of(NormalizeDirection(d), 0, 1));
    } else if (step == 0) {
        if (map) map->SetWindDirection(HexDirection::Of(NormalizeDirection(-1), 0, 1));
    } else if (map) {
        // Turns the wind by one or two directions either way. The sum can leave 0..5, as 5 + 2 = 7
        // does, hence NormalizeDirection.
        map->SetWindDirection(
            HexDirection::Of(NormalizeDirection(current.dir + step), current.levelStep, current.valid));
    }

    // A hex step on screen is 21 across and 12 down: these are its unit vector.
    const double a = 0.868243142;
    // The step (21, 12) has a length of about 24.19, and 12 / 24.19 gives this value, as 21 /
    // 24.19 gives the one above.
    const double b = 0.496138938;
    // Half of windSpeed. For strength 10, windSpeed is 1280 and g is 640, so ga is 555 and gb 317,
    // both truncated.
    const int32_t g = strength * 64;
    const int32_t ga = int32_t(g * a);
    const int32_t gb = int32_t(g * b);
    // Read again from the map, because the direction may just have changed.
    HexDirection now = map ? map->wind : HexDirection{};
    int32_t dir = now.valid ? now.dir : -1;
    switch (dir) {
    // Opposite directions, d and d + 3, give exactly negated vectors, and no valid direction gives
    // no wind at all.
    case 0: windX = 0; windY = -g; break;
    case 1: windX = ga; windY = -gb; break;
    case 2: windX = ga; windY = gb; break;
    case 3: windX = 0; windY = g; break;
    case 4: windX = -ga; windY = gb; break;
    case 5: windX = -ga; windY = -gb; break;
    default: windX = 0; windY = 0; break;
    }
}

// ---- alarms ----

// Every walker near the hex drops what it does and flees from it: the hex
// becomes its post position and the radius its scare radius, which its idle
// behaviour runs from until it is outside the radius and then comes back.
void Gamestate::ScareObjectsNear(int32_t col, int32_t row, int32_t radius)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    // Sectors searched on each side: radius 10 gives 10 / 4 + 1 = 3, a block of 7 by 7 sectors.
    // This is only a coarse pass, and the distance test below decides.
    const int32_t reach = radius / 4 + 1;
    for (int32_t dy = -reach; dy <= reach; ++dy) {
        for (int32_t dx = -reach; dx <= reach; ++dx) {
            for (BaseObject* o = map->NextObjectInSector(nullptr, col, row, dx, dy); o;
                 o = map->NextObjectInSector(o, col, row, dx, dy)) {
                if (o->IsGarrisoned()) continue;
                const ObjectType* type = o->TypeRecord();
                int32_t footprint = type ? type->FootprintRadius : 0;
                // The footprint widens the reach for large objects. With radius 5 and footprint 2,
                // an object 7 hexes away is scared and one 8 away is not.
                if (HexDistance(o->HexPosition.col, o->HexPosition.row, col, row) > radius + footprint) continue;
                if (o->GetMovementClass() <= 6) continue;
                // An object already fleeing keeps its first post and radius, so a second alarm
                // does not redirect it.
                if (o->GetMakeWayKind() == MakeWayKindId::Scared) continue;
                // The task is cleared before the post, kind and radius are set, so that clearing
                // cannot undo them.
                o->ClearTask(false, 0, true, true);
                const HexPos from(col, row);
                o->SetPostPosition(from.col, from.row, from.level);
                o->SetMakeWayKind(ToUnderlying(MakeWayKindId::Scared));
                o->SetMakeWayObject(nullptr);
                // For a scared object, Power carries the scare radius.
                o->Power = radius;
            }
        }
    }
}
