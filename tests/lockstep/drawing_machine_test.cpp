// Machines of one game stay in lockstep whatever each draws: one machine
// draws every frame of the sample valley (the display update of every object
// in a view that scrolls all the time, with intermediate scroll frames, units
// stepping into huts, sawdust and smoke on screen) beside machines with no
// display, which also differ in their own player and in how their clock
// splits each tick into frames. All play the same orders at the same ticks,
// among them attack orders on units that have just gone into a hut: every
// synchronisation value, the world checksum at every synchronisation and the
// final saved worlds agree (what a save declares one machine's own aside), and
// each order has the same outcome on every machine, Done, whether or not the
// machine had drawn its target and taken it off its screen.
//
// The machines play one after another in this process, each from a fresh
// world and with its own route searches, as a single machine does; the three
// camps are people's, whose orders the script gives from the world every
// machine holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_services.h"
#include "core/byte_io.h"
#include "core/game_random.h"
#include "files/saved_game.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "net/command_execution.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_lifecycle.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/work_steps.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "render/display_fixture.h"
#include "render/sprite_manager.h"
#include "sample_art.h"
#include "sample_scenarios.h"
#include "sample_terrain.h"
#include "support/fake_links.h"
#include "support/single_machine_pass.h"
#include "support/world_host.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/path_worker.h"
#include "world/timed_event.h"
#include "world/tribe.h"
#include "world/world_tick.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScenario = "small_valley.scn";
constexpr uint32_t kEndTick = 960;
constexpr uint32_t kSyncEvery = 32;
// The first camp (slot 1, Cromagnon) and its hut, where the view looks.
constexpr int32_t kCampCol = 30, kCampRow = 96;
constexpr int32_t kMale = ToUnderlying(ObjectTypeId::CromagnonMale), kHut = ToUnderlying(ObjectTypeId::CroMagnonHut);
// The second camp's (slot 2, Neanderthal) men attack.
constexpr int32_t kAttacker = ToUnderlying(ObjectTypeId::NeanderthalMale);
// The view's origin: the camp's hut near its middle.
constexpr int32_t kViewX = (kCampCol + 6) * 21 - 224, kViewY = kCampRow * 12 - 224;

// One attack order as a machine executed it.
struct OrderOutcome {
    uint32_t tick = 0;
    int32_t attacker = 0, target = 0;
    bool concealed = false;  // the target had gone into a hut
    bool erased = false;     // this machine had drawn it and taken it off its screen
    CommandOutcome outcome = CommandOutcome::Dropped;
};

struct MachineRecord {
    SyncValues syncValues;
    std::map<uint32_t, std::vector<uint8_t>> worlds;  // the checksum's bytes at every synchronisation
    std::map<uint32_t, std::string> listings;          // where each object's record begins in them
    std::vector<uint8_t> finalWorld;
    std::vector<OrderOutcome> orders;
    int syncLost = 0;
    int frames = 0, scrollFrames = 0;
    int drawnObjects = 0;     // objects whose picture the display worked out
    int sawdustMade = 0, smokeMade = 0;
    int erasedByDisplay = 0;  // objects this machine took off its screen when they began to vanish
    std::vector<int32_t> results;  // the victory check's result at every synchronisation
    int saves = 0;                 // the games this machine wrote
    int32_t woodGathered[3] = {}, stoneGathered[3] = {};  // of players 1 and 2 at the end
    int shamanErased = 0;          // ticks the concealed shaman was off this machine's screen
    int32_t lastCampObjects = -1;  // the objects the third camp still had at the end
};

// Where each object's record begins in the checksum's bytes, to name the
// object in which two worlds part: the objects follow the last "UNIT" tag
// and the object count.
std::string Listing(const std::vector<uint8_t>& bytes)
{
    const char tag[4] = {'U', 'N', 'I', 'T'};
    auto at = std::find_end(bytes.begin(), bytes.end(), tag, tag + 4);
    if (at == bytes.end()) return {};
    size_t offset = size_t(at - bytes.begin()) + 8;
    std::string out = "map and game below " + std::to_string(offset) + "\n";
    for (BaseObject* o = GetGamestate()->drawList->First(); o; o = o->DrawNext) {
        ByteWriter w = ByteWriter::ForChecksum();
        o->Save(w);
        char line[160];
        std::snprintf(line, sizeof line, "@%zu id %d type %d owner %d at %d,%d flags %08x\n", offset, o->Id, int(o->Type),
                      int(o->GetOwner()), o->HexPosition.col, o->HexPosition.row, o->ObjectFlags);
        out += line;
        offset += w.Size();
    }
    return out;
}

inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size());
    return a.size() == b.size() ? std::string() : "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// Every world the drawing machine kept, and its final one, is the other
// machine's byte for byte; the first that differs stops the case.
void ExpectSameWorlds(const MachineRecord& drawn, const MachineRecord& r)
{
    for (const auto& [tick, world] : drawn.worlds) {
        const auto theirs = r.worlds.find(tick);
        ASSERT_NE(theirs, r.worlds.end()) << tick;
        ASSERT_EQ(FirstDifference(world, theirs->second), "")
            << "the worlds part by tick " << tick << "\n"
            << drawn.listings.at(tick) << "---- theirs\n"
            << r.listings.at(tick);
    }
    EXPECT_EQ(FirstDifference(drawn.finalWorld, r.finalWorld), "") << "the final saved worlds";
}

// The session's view of the game: the real command execution, with the
// attack orders' outcomes kept.
class MachineHost : public WorldHost {
public:
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        TargetOrderCommand order;
        const bool attack = h.type == kCmdTargetOrder && ParseGameMessage(m, h.length, order) && attacks.count(order.objectId);
        OrderOutcome seen;
        if (attack) {
            BaseObject* target = GetGamestate()->FindObject(int32_t(order.targetId));
            seen.tick = GetGamestate()->tick;
            seen.attacker = int32_t(order.objectId);
            seen.target = int32_t(order.targetId);
            seen.concealed = target && target->IsConcealed();
            seen.erased = target && target->Drawn.removed;
        }
        const CommandOutcome outcome = ExecuteGameCommand(m, h);
        if (attack) {
            seen.outcome = outcome;
            record->orders.push_back(seen);
        }
        return outcome != CommandOutcome::Refused;
    }
    int PresentMachines() const override { return 1; }
    int32_t LocalPlayer() const override { return GetGamestate() ? GetGamestate()->localPlayer : 1; }
    void OnSyncLost(uint32_t, uint32_t, uint32_t) override { ++record->syncLost; }

    MachineRecord* record = nullptr;
    std::map<uint32_t, bool> attacks;  // the attackers' ids
};

// How a machine plays.
struct Machine {
    const char* name;
    bool draws;
    int32_t localPlayer;
    uint32_t msPerClockReading;  // 0: every tick catches up in one pass, one frame
    bool writesGames = false;    // its player saves the game by console now and then
};

class DrawingMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("emberfall_drawing_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        links.shell.gameSpeedMs = [] { return 100; };
        links.session.singleMachine = [] { return true; };
        InstallPathWorkerLinks(links.shell);
        RunRouteSearchesToTheEndOfEachTick();
        types = InstallBuiltInTypes(folder);
        InstallGamestateMapHooks();
        GetScenarioRules().Reset();
        SetCommandSender(&sender);
        ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
        delete GetTerrainTypeTable();  // the writer's map leaves it behind
        ASSERT_TRUE(WriteSampleTerrain(folder));
        ASSERT_TRUE(WriteSampleArt(folder, WorldViewArt));
    }

    void TearDown() override
    {
        EndWorld();
        SetCommandSender(nullptr);
        GetWorldTickHooks() = WorldTickHooks{};
        SetObjectTypeTable(nullptr);
        types.reset();
        ResetObjectIds();
        GetScenarioRules().Reset();
        FreeGameRandomTable();
        delete GetTerrainTypeTable();
        if (!HasFailure()) fs::remove_all(folder);
    }

    void EndWorld()
    {
        delete GetGamestate();
        delete GetHexMap();
        links.shell.destroyPathWorker();
    }

    // Plays the sample valley to kEndTick as `m`; with `reference`, its
    // synchronisation values reach the session's test as another machine's.
    MachineRecord Play(const Machine& m, const MachineRecord* reference)
    {
        MachineRecord record;
        if (!StartScenarioAfresh(folder / "scenario" / kScenario, m.draws ? 99 : 1234)) {
            ADD_FAILURE() << m.name << ": the scenario did not load";
            return record;
        }
        Gamestate* gs = GetGamestate();
        // Every camp is a person's: computer players think on one machine
        // alone, whose local random numbers the display draws from too, and
        // send what they decide as orders; here the orders are the script's.
        for (int32_t slot = 1; slot <= 3; ++slot) gs->humanPlayer[slot] = 1;
        // The wild beasts go: the valley's tyrannosaurs would eat the camps.
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->GetOwner() == 0 && IsAnimalCategory(o->GetCategory())) o->TakeDamage(2560, nullptr, 0, 0);
        // The first camp's guards put their weapons down and wait for orders,
        // so that every member is one the script sends into the armory.
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            if (o->GetOwner() != 1 || o->GetJob() != ToUnderlying(JobId::Guard)) continue;
            o->SetItem(ToUnderlying(ItemKind::None));
            o->SetJob(ToUnderlying(JobId::None));
        }
        gs->localPlayer = m.localPlayer;
        GetHexMap()->RefreshLocalFog();

        uint32_t clock = 0;
        links.shell.now = [&] {
            if (m.msPerClockReading == 0) return GetGamestate() ? GetGamestate()->tick * 100u : 0u;
            return clock += m.msPerClockReading;
        };

        // The drawing machine's display, as the program's: its own link
        // for the objects' screen places, the sample art and terrain.
        TerrainTextureChoiceGuard textures;
        ColourTables colours;
        FakeScreen screen;
        FrameHost frameHost;
        std::unique_ptr<SpriteManager> sprites;
        std::unique_ptr<DisplayManager> display;
        int32_t step = 0;
        if (m.draws) {
            frameHost.folder = folder.string();
            SetDisplayHost(&frameHost);
            InstallShellDisplayLink();
            colours.SetDataFolder(folder);
            sprites = std::make_unique<SpriteManager>();
            sprites->SetProgramDirectory(folder);
            display = std::make_unique<DisplayManager>(nullptr);
            display->Terrain().SetDataFolder(folder);
            display->SetDevice(&screen);
            if (!display->SetDisplayMode(false, 16)) ADD_FAILURE() << "no display mode";
            display->ResetScrollLimits();
            display->SetViewOrigin(kViewX, kViewY);
            // Every frame the world thread asks for is drawn, the view moving
            // all the while: back and forth around the camp, every third
            // frame as an intermediate frame of a smooth scroll.
            links.shell.requestFrame = [&] {
                ++step;
                const int32_t dx = (step / 40) % 2 == 0 ? 6 : -6, dy = (step / 24) % 2 == 0 ? 4 : -4;
                Gamestate* g = GetGamestate();
                if (step % 3 == 0) {
                    display->ScrollBy(dx, dy);
                    g->scrollingFrame = 1;
                    ++g->rerenderCount;
                    ++record.scrollFrames;
                } else {
                    display->ScrollBy(dx, dy);
                }
                display->ComputeVisibleHexes();
                display->Update();
                display->RenderFrame();
                g->scrollingFrame = 0;
                ++record.frames;
                for (BaseObject* o = g->drawList->First(); o; o = o->DrawNext) {
                    record.drawnObjects += o->Images[0] >= 0 && o->IsOnScreen();
                    record.erasedByDisplay += o->Drawn.removed;
                }
            };
        } else {
            links.shell.requestFrame = nullptr;
        }

        MachineHost host;
        host.record = &record;
        NetSession session(&host);
        SetTheNetSession(&session);
        if (!session.StartLocalPlay()) ADD_FAILURE() << m.name << ": no local play";

        std::map<int32_t, uint32_t> attackedAt;  // target id -> tick of the last attack order
        std::map<int32_t, uint32_t> inSince;     // unit id -> the first tick it was seen inside
        while (gs->tick < kEndTick && !HasFatalFailure()) {
            // The granted turn's commands, then the world update and the tick.
            ExecuteGrantedCommands(session);
            gs->objectList->UpdateAll(m.msPerClockReading == 0);
            gs->tick += 1;
            const uint32_t tick = gs->tick;
            if (afterUpdate) afterUpdate(m, tick, record);
            if (tick % kSyncEvery == 0) {
                ExchangeSyncValue(session, tick, record.syncValues, reference ? &reference->syncValues : nullptr);
                // The game loop's victory check, which can eliminate tribes.
                if (checkVictory) record.results.push_back(gs->CheckVictory());
                std::vector<uint8_t> bytes;
                EXPECT_TRUE(BuildWorldChecksumBytes(bytes));
                record.listings[tick] = Listing(bytes);
                record.worlds[tick] = std::move(bytes);
            }
            if (orders) orders(tick);
            else Orders(host, tick, attackedAt, inSince, record);
        }
        if (!BuildWorldChecksumBytes(record.finalWorld)) ADD_FAILURE() << m.name << ": no world to write";

        SetTheNetSession(nullptr);
        links.shell.requestFrame = nullptr;
        if (m.draws) {
            display.reset();
            sprites.reset();
            SetDisplayHost(nullptr);
            SetDisplayLink(&links.display);
        }
        EndWorld();
        return record;
    }

    // The orders of the tick, the same on every machine since they are
    // chosen from the world every machine holds: members of the first camp
    // are sent into their armory (or set to breed in their hut) in turn; one
    // that has gone in is attacked by a unit of the second camp. Now and
    // then a tree by the camp is felled (sawdust) and smoke rises, one puff
    // without a holder.
    void Orders(MachineHost& host, uint32_t tick, std::map<int32_t, uint32_t>& attackedAt,
                std::map<int32_t, uint32_t>& inSince, MachineRecord& record)
    {
        Gamestate* gs = GetGamestate();
        std::vector<BaseObject*> members, attackers;
        BaseObject *hut = nullptr, *armory = nullptr;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            if (o->HasObjectFlag(kObjDeleted)) continue;
            // Members change their type with their work and tools: they are
            // told by their category.
            const bool member = IsTribeMemberCategory(o->GetCategory());
            if (o->GetOwner() == 1 && member) members.push_back(o);
            if (o->GetOwner() == 1 && o->Type == kHut && !hut) hut = o;
            if (o->GetOwner() == 1 && o->GetCategory() == ObjectCategory::Armory && !armory) armory = o;
            if (o->GetOwner() == 2 && member) attackers.push_back(o);
        }
        if (!members.empty() && tick % 24 == 0) {
            // A member sent to the armory for a weapon steps in through its
            // door; one set to breed goes to the hut.
            BaseObject* unit = members[(tick / 24) % members.size()];
            if (armory && !unit->IsConcealed() && (tick / 24) % 3 != 2) sender.SendTargetOrder(unit, armory, 0);
            if (hut && !unit->IsConcealed() && (tick / 24) % 3 == 2) {
                sender.SendSetState(unit, ToUnderlying(JobId::Breed));
                sender.SendTargetOrder(unit, hut, 0);
            }
        }
        if (!attackers.empty()) {
            for (BaseObject* unit : members) {
                if (!unit->IsConcealed()) {
                    inSince.erase(unit->Id);
                    continue;
                }
                // Attacked once it has been inside for a few ticks: a
                // machine that draws has drawn it going in by then.
                if (!inSince.count(unit->Id)) inSince[unit->Id] = tick;
                if (tick - inSince[unit->Id] < 4) continue;
                const auto last = attackedAt.find(unit->Id);
                if (last != attackedAt.end() && tick - last->second < 48) continue;
                BaseObject* attacker = attackers[tick % attackers.size()];
                host.attacks[uint32_t(attacker->Id)] = true;
                sender.SendTargetOrder(attacker, unit, 0);
                attackedAt[unit->Id] = tick;
                break;
            }
        }
        HexMap* map = GetHexMap();
        if (tick % 64 == 16) {
            // The standing tree nearest the camp.
            int32_t best = -1, bestCol = 0, bestRow = 0;
            for (int32_t row = 0; row < map->height; ++row) {
                for (int32_t col = 0; col < map->width; ++col) {
                    const HexCell* cell = map->GetCell(col, row);
                    if (!(HexMap::ItemRecord(cell->Item()).ItemFlags & kHexItemChoppable)) continue;
                    const int32_t d = std::abs(col - kCampCol) + std::abs(row - kCampRow);
                    if (best < 0 || d < best) best = d, bestCol = col, bestRow = row;
                }
            }
            if (best >= 0) {
                const int32_t before = gs->drawList->Count();
                map->ChopItem(bestCol, bestRow, map->GetCell(bestCol, bestRow)->Height());
                record.sawdustMade += gs->drawList->Count() > before;
            }
        }
        if (tick % 96 == 40 && hut) {
            const WorldPos at = hut->WorldPosition;
            if (BaseObject* held = gs->CreateObject(ToUnderlying(ObjectTypeId::SmallSmoke), -1, at, false)) {
                held->LinkedObject = hut;
                ++record.smokeMade;
            }
            if (gs->CreateObject(ToUnderlying(ObjectTypeId::SmallSmoke), -1, WorldPos{at.x + 4096, at.y, at.z}, false))
                ++record.smokeMade;
        }
    }

    // What a test adds to the game loop: its own orders in place of the
    // attacks, what a machine does between the world update and the victory
    // check, and the victory check itself every synchronisation.
    std::function<void(uint32_t tick)> orders;
    std::function<void(const Machine&, uint32_t tick, MachineRecord&)> afterUpdate;
    bool checkVictory = false;

    FakeLinks links;
    CommandSender sender;
    std::unique_ptr<ObjectTypeTable> types;
    fs::path folder;
};

TEST_F(DrawingMachine, MachinesThatDrawAndMachinesWithoutADisplayKeepTheSameWorld)
{
    const Machine drawing{"the drawing machine", true, 1, 25};
    const Machine headless{"a machine without a display", false, 1, 0};
    const Machine other{"the other player's machine without a display", false, 2, 23};

    const MachineRecord drawn = Play(drawing, nullptr);
    ASSERT_FALSE(HasFailure());
    // The drawing machine drew: many frames, part of them intermediate
    // frames of the scroll, with the camp's objects on screen; units went
    // into the hut under its eyes, and felled trees and smoke were there.
    EXPECT_GT(drawn.frames, int(kEndTick));
    EXPECT_GT(drawn.scrollFrames, 0);
    EXPECT_GT(drawn.drawnObjects, 0);
    EXPECT_GT(drawn.erasedByDisplay, 0);
    EXPECT_GT(drawn.sawdustMade, 0);
    EXPECT_GT(drawn.smokeMade, 0);

    for (const Machine* m : {&headless, &other}) {
        const MachineRecord r = Play(*m, &drawn);
        ASSERT_FALSE(HasFailure());
        SCOPED_TRACE(m->name);
        EXPECT_EQ(r.frames, 0);
        // Every synchronisation agreed, in the session's own test and in
        // the world every machine must hold alike.
        EXPECT_EQ(r.syncLost, 0);
        EXPECT_EQ(r.syncValues, drawn.syncValues);
        ASSERT_NO_FATAL_FAILURE(ExpectSameWorlds(drawn, r));
        // The same attack orders with the same outcomes.
        ASSERT_EQ(r.orders.size(), drawn.orders.size());
        for (size_t i = 0; i < r.orders.size(); ++i) {
            EXPECT_EQ(r.orders[i].tick, drawn.orders[i].tick);
            EXPECT_EQ(r.orders[i].target, drawn.orders[i].target);
            EXPECT_EQ(r.orders[i].outcome, drawn.orders[i].outcome) << "order " << i;
            EXPECT_FALSE(r.orders[i].erased);
        }
    }
    // The case that parted the worlds: an attack order on a unit inside a
    // hut, which the drawing machine had drawn going in and taken off its
    // screen, is carried out there as where nothing was drawn.
    int erasedAndDone = 0;
    for (const OrderOutcome& o : drawn.orders) {
        EXPECT_TRUE(o.concealed) << "order at tick " << o.tick;
        EXPECT_EQ(o.outcome, CommandOutcome::Done) << "order at tick " << o.tick;
        erasedAndDone += o.erased && o.outcome == CommandOutcome::Done;
    }
    EXPECT_GT(erasedAndDone, 0) << drawn.orders.size() << " attack orders";
}

// A unit that has just gone into a hut: an attack order on it has the same
// outcome, Done, whether or not this machine drew it going in.
TEST_F(DrawingMachine, AnOrderOnAUnitInAHutIsCarriedOutWhetherOrNotTheUnitWasDrawn)
{
    GameFileState state;
    FreeGameRandomTable();
    BuildGameRandomTable();
    ResetObjectIds();
    ASSERT_TRUE(ReadScenario(folder / "scenario" / kScenario, ScenarioReadOptions{}, state));
    Gamestate* gs = GetGamestate();
    BaseObject *unit = nullptr, *attacker = nullptr;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        if (!unit && o->GetOwner() == 1 && o->Type == kMale) unit = o;
        if (!attacker && o->GetOwner() == 2 && o->Type == kAttacker) attacker = o;
    }
    ASSERT_TRUE(unit && attacker);
    unit->SetConcealed(true);
    TargetOrderCommand order;
    order.objectId = uint32_t(attacker->Id);
    order.targetId = uint32_t(unit->Id);
    const auto bytes = BuildGameMessage(order);
    GameMessageHeader h;
    ASSERT_TRUE(ReadGameMessageHeader(bytes.data(), bytes.size(), h));
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        const uint32_t flags = unit->ObjectFlags;
        if (drawn) {
            // The display of the machine that has it on screen erases it as
            // it vanishes.
            unit->LastDisplayTime = 0;
            gs->animStep += 16;
            unit->UpdateDisplay();
            EXPECT_TRUE(unit->IsOffScreen());
        }
        EXPECT_EQ(unit->ObjectFlags, flags) << "the display left the flag word alone";
        EXPECT_EQ(ExecuteGameCommand(bytes.data(), h), CommandOutcome::Done);
    }
}

// People of two camps gather wood and stone; each machine's player keeps
// selection groups of its own; the player of the drawing machine saves the
// game by console between the world update and the victory check; a shaman
// goes out of sight while the drawing machine has it on screen; the third
// camp's members all die. The victory check runs at every synchronisation,
// as in a network game. Every synchronisation, every victory result and the
// final saved worlds agree on the machine that draws and writes games and on
// two machines without a display.
TEST_F(DrawingMachine, GatheringGroupsSavesAndAConcealedShamanLeaveTheMachinesAlike)
{
    constexpr uint32_t kGatherTick = 2, kShamanTick = 3, kConcealTick = 200, kRevealTick = 600, kGroupTick = 100;
    // The third camp dies in the update before a synchronisation, so that a
    // count of that moment differs from the last tick's, which the victory
    // check reads.
    constexpr uint32_t kCampDiesTick = 13 * kSyncEvery - 1;
    constexpr int32_t kShaman = ToUnderlying(ObjectTypeId::CromagnonShaman);
    links.session.singleMachine = [] { return false; };
    checkVictory = true;
    int32_t shamanId = 0;  // found by its id: it may die
    auto findShaman = [&]() -> BaseObject* { return shamanId ? GetGamestate()->FindObject(shamanId) : nullptr; };

    // The same on every machine: chosen from the world every machine holds.
    orders = [&](uint32_t tick) {
        Gamestate* gs = GetGamestate();
        std::vector<BaseObject*> members[4];
        BaseObject* hut = nullptr;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            if (o->HasObjectFlag(kObjDeleted)) continue;
            const int32_t owner = o->GetOwner();
            if (owner >= 1 && owner <= 3 && IsTribeMemberCategory(o->GetCategory())) members[owner].push_back(o);
            if (owner == 1 && o->Type == kHut && !hut) hut = o;
        }
        // Each gatherer is sent to the tree nearest it, as a player sends
        // them: a gatherer left where it stands waits for work to come by.
        if (tick == kGatherTick)
            for (int32_t camp : {1, 2})
                for (size_t i = 0; i < members[camp].size(); i += 2) {
                    BaseObject* gatherer = members[camp][i];
                    sender.SendSetState(gatherer, ToUnderlying(JobId::Gather));
                    const HexMap* map = GetHexMap();
                    for (int32_t k = 0; k < 1000; ++k) {
                        const HexPos at = HexMap::ComputeSpiralHex(gatherer->HexPosition.col, gatherer->HexPosition.row, 0, k);
                        const HexCell* cell = map->GetCell(at.col, at.row);
                        if (cell && workstep::GivesWood(cell->Item()) && (!workstep::AmountLimited(cell->Item()) || cell->ItemAmount() > 0)) {
                            sender.SendMoveOrder(gatherer, at.col, at.row, cell->Height(), 0);
                            break;
                        }
                    }
                }
        if (tick == kShamanTick && hut) {
            BaseObject* shaman = nullptr;
            for (int32_t d = 2; d < 12 && !shaman; ++d)
                shaman = gs->CreateObject(kShaman, 1, HexToWorld(HexPos{hut->HexPosition.col, hut->HexPosition.row + d, 0}), false);
            if (shaman) {
                shaman->SetItem(ToUnderlying(ItemKind::Fetish));
                shamanId = shaman->Id;
            }
        }
        BaseObject* shaman = findShaman();
        // Out of sight for a while: standing where it is, it would step out
        // of hiding at once, so it is hidden again every tick.
        if (tick >= kConcealTick && tick < kRevealTick && shaman) shaman->SetConcealed(true);
        if (tick == kRevealTick && shaman) shaman->SetConcealed(false);
        if (tick == kCampDiesTick)
            for (BaseObject* o : members[3]) sender.SendDestroyObject(o);
    };
    // What one machine alone does between the world update and the victory
    // check: its window thread stores its player's selection groups, its
    // player saves by console.
    afterUpdate = [&](const Machine& m, uint32_t tick, MachineRecord& record) {
        Gamestate* gs = GetGamestate();
        if (tick == 1) shamanId = 0;  // a new game
        if (tick == kGroupTick) {
            uint8_t group = 1;
            for (BaseObject* o = gs->objectList->Next(nullptr); o && group <= 3; o = gs->objectList->Next(o))
                if (o->GetOwner() == m.localPlayer && IsTribeMemberCategory(o->GetCategory()))
                    o->SetControlGroup(group++);
        }
        if (m.writesGames && (tick % kSyncEvery == 0 || tick % 50 == 0)) {
            record.saves += WriteSavedGame(folder / "typed.sav", GameFileState{}, GlobalsBlock{});
        }
        if (BaseObject* shaman = findShaman(); shaman && shaman->IsConcealed() && shaman->Drawn.removed)
            ++record.shamanErased;
        if (tick == kEndTick) {
            for (int32_t p : {1, 2}) {
                record.woodGathered[p] = gs->players[p].woodGathered;
                record.stoneGathered[p] = gs->players[p].stoneGathered;
            }
            record.lastCampObjects = gs->GetTribe(3)->CountObjects();
        }
    };

    Machine drawing{"the drawing machine that writes games", true, 1, 25};
    drawing.writesGames = true;
    const Machine headless{"a machine without a display", false, 1, 0};
    const Machine other{"the other player's machine without a display", false, 2, 23};

    const MachineRecord drawn = Play(drawing, nullptr);
    ASSERT_FALSE(HasFailure());
    // What the game was to show: people gathered, the drawing machine saw the
    // shaman go and took it off its screen, its player saved, the third camp
    // was eliminated.
    EXPECT_GT(drawn.saves, 20);
    EXPECT_GT(drawn.shamanErased, 0);
    EXPECT_GT(drawn.woodGathered[1] + drawn.stoneGathered[1], 0);
    EXPECT_EQ(drawn.lastCampObjects, 0);

    for (const Machine* m : {&headless, &other}) {
        const MachineRecord r = Play(*m, &drawn);
        ASSERT_FALSE(HasFailure());
        SCOPED_TRACE(m->name);
        EXPECT_GT(r.woodGathered[m->localPlayer] + r.stoneGathered[m->localPlayer], 0);
        EXPECT_EQ(r.syncLost, 0);
        EXPECT_EQ(r.syncValues, drawn.syncValues);
        EXPECT_EQ(r.results, drawn.results);
        ASSERT_NO_FATAL_FAILURE(ExpectSameWorlds(drawn, r));
        for (int32_t p : {1, 2}) {
            EXPECT_EQ(r.woodGathered[p], drawn.woodGathered[p]) << "player " << p;
            EXPECT_EQ(r.stoneGathered[p], drawn.stoneGathered[p]) << "player " << p;
        }
    }
}

}  // namespace
