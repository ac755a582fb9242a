// The play test's machine: a single machine's game with no window, whose
// loop runs as the game thread's does (the granted turn's commands, the world
// update, the tick, every 32 ticks the synchronisation value and the victory
// test), a scripted player that sends its orders and types its console lines
// through the session, and the records that let two games be compared tick
// by tick and name the first object and field in which they part.
#pragma once

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "console/console_interpreter.h"
#include "core/byte_io.h"
#include "core/game_random.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "net/command_execution.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/order_code_id.h"
#include "objects/ritual_id.h"
#include "sample_scenarios.h"
#include "support/fake_links.h"
#include "support/single_machine_pass.h"
#include "support/world_host.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/path_worker.h"
#include "world/technology_table.h"
#include "world/timed_event.h"
#include "world/tribe.h"
#include "world/world_tick.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace play {

namespace fs = std::filesystem;

// Three camps: the scripted player's (slot 1) and two computer players'.
constexpr const char* kScenario = "small_valley.scn";
constexpr int32_t kPlayer = 1;
constexpr int32_t kCampCol = 30, kCampRow = 96;
constexpr uint32_t kTicksBeforeSave = 20000;
constexpr uint32_t kPlayOnTicks = 2000;
// The game sends its synchronisation value every 32 ticks.
constexpr uint32_t kSyncEvery = 32;
// Before the save the world's fields are kept every this many ticks (its
// digest every tick); after it, every tick, and the whole save every 32.
constexpr uint32_t kFieldsEvery = 32;

// Cromagnon members, shaman, hut and the totem pole their religion raises.
constexpr int32_t kMale = ToUnderlying(ObjectTypeId::CromagnonMale), kFemale = ToUnderlying(ObjectTypeId::CromagnonFemale),
                  kShaman = ToUnderlying(ObjectTypeId::CromagnonShaman), kHut = ToUnderlying(ObjectTypeId::CroMagnonHut), kTotem = ToUnderlying(ObjectTypeId::SkyTotemPole);

// The scripted player's objects of a type still in the world, by id.
inline std::vector<BaseObject*> Own(int32_t type)
{
    std::vector<BaseObject*> out;
    Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->Type == type && o->GetOwner() == kPlayer && !o->HasObjectFlag(kObjDeleted | kObjRemoved))
            out.push_back(o);
    std::sort(out.begin(), out.end(), [](BaseObject* a, BaseObject* b) { return a->Id < b->Id; });
    return out;
}

inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return "first difference at byte " + std::to_string(i);
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return "none";
}

// ---- what is compared ----

// The fields of one object compared at every tick; id 0 holds the world's
// own (tick, id counter, object count, the tribes' stocks and research).
inline const char* const kObjectFieldNames[] = {"type",   "owner", "world x",       "world y",      "world z",
                                                "column", "row",   "level",         "state",        "frame",
                                                "flags",  "job",   "health ratio",  "creation tick", "power",
                                                "carried item"};
inline const char* const kWorldFieldNames[] = {
    "tick",           "next object id", "objects",       "random position",       "tribe 1 wood",  "tribe 1 stone", "tribe 1 mana",
    "tribe 1 research", "tribe 2 wood", "tribe 2 stone", "tribe 2 mana",  "tribe 2 research", "tribe 3 wood",
    "tribe 3 stone",  "tribe 3 mana",   "tribe 3 research"};
constexpr size_t kFieldCount = std::size(kObjectFieldNames);
static_assert(std::size(kWorldFieldNames) == kFieldCount);

struct ObjectFields {
    int32_t id = 0;
    std::array<int32_t, kFieldCount> v{};
};
using WorldFields = std::vector<ObjectFields>;  // by id, the world's own first

inline WorldFields TakeFields()
{
    Gamestate* gs = GetGamestate();
    WorldFields out;
    ObjectFields world;
    world.v[0] = int32_t(gs->tick);
    world.v[1] = PeekNextObjectId();
    world.v[2] = gs->objectList->Count();
    world.v[3] = int32_t(GameRandomPosition());
    for (int32_t slot = 1; slot <= 3; ++slot) {
        const Tribe* t = gs->GetTribe(slot);
        const size_t at = 4 + size_t(slot - 1) * 4;
        world.v[at] = t ? t->GetWood() : 0;
        world.v[at + 1] = t ? t->GetStone() : 0;
        world.v[at + 2] = t ? int32_t(t->GetMana()) : 0;
        world.v[at + 3] = t ? t->GetCurrentResearch() : 0;
    }
    out.push_back(world);
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) {
        ObjectFields f;
        f.id = o->Id;
        f.v = {int32_t(o->Type),      int32_t(o->GetOwner()), o->WorldPosition.x,
               o->WorldPosition.y,    o->WorldPosition.z,     o->HexPosition.col,
               o->HexPosition.row,    o->HexPosition.level,   int32_t(o->State),
               int32_t(o->Frame),     int32_t(o->ObjectFlags), o->GetJob(),
               o->GetHealthRatio(),   o->CreationTick,         o->Power,
               int32_t(o->GetItem())};
        out.push_back(f);
    }
    std::sort(out.begin() + 1, out.end(), [](const ObjectFields& a, const ObjectFields& b) { return a.id < b.id; });
    return out;
}

inline uint64_t Digest(const WorldFields& fields)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int32_t value) {
        for (int i = 0; i < 4; ++i) h = (h ^ uint8_t(uint32_t(value) >> (8 * i))) * 1099511628211ull;
    };
    for (const ObjectFields& f : fields) {
        mix(f.id);
        for (int32_t value : f.v) mix(value);
    }
    return h;
}

inline std::string Named(const ObjectFields& f)
{
    if (f.id == 0) return "the world";
    return "object " + std::to_string(f.id) + " (type " + std::to_string(f.v[0]) + ", owner " +
           std::to_string(f.v[1]) + ")";
}

// The first object and field in which `a` (this game) and `b` (the game it
// is compared with) differ; empty when they agree.
inline std::string DescribeDifference(const WorldFields& a, const WorldFields& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i].id < b[j].id)) return Named(a[i]) + " exists only in this game";
        if (i == a.size() || b[j].id < a[i].id) return Named(b[j]) + " exists only in the other game";
        for (size_t k = 0; k < kFieldCount; ++k) {
            if (a[i].v[k] == b[j].v[k]) continue;
            std::string out = Named(b[j]) + ":";
            for (; k < kFieldCount; ++k) {
                if (a[i].v[k] != b[j].v[k])
                    out += std::string(" ") + (a[i].id == 0 ? kWorldFieldNames[k] : kObjectFieldNames[k]) + " is " +
                           std::to_string(a[i].v[k]) + " here and " + std::to_string(b[j].v[k]) + " there;";
            }
            return out;
        }
        ++i, ++j;
    }
    return {};
}

// The whole save and its parts, so that a difference the fields above miss
// is still named: each object's record, each computer player, each tribe,
// the technology and the timed events.
struct Checkpoint {
    uint32_t tick = 0;
    std::vector<uint8_t> save;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> parts;
};

inline std::vector<uint8_t> SaveBytes()
{
    std::vector<uint8_t> bytes;
    GameFileState state;
    state.startScenario = kScenario;
    EXPECT_TRUE(BuildSavedGameBytes(state, GlobalsBlock{}, bytes));
    return bytes;
}

inline Checkpoint TakeCheckpoint()
{
    Gamestate* gs = GetGamestate();
    Checkpoint c;
    c.tick = gs->tick;
    c.save = SaveBytes();
    std::vector<BaseObject*> objects;
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) objects.push_back(o);
    std::sort(objects.begin(), objects.end(), [](BaseObject* a, BaseObject* b) { return a->Id < b->Id; });
    for (BaseObject* o : objects) {
        ByteWriter w;
        o->Save(w);
        c.parts.emplace_back("the record of object " + std::to_string(o->Id) + " (type " + std::to_string(o->Type) + ")",
                             w.Take());
    }
    for (int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        ByteWriter w;
        if (gs->aiPlayers[slot]) gs->aiPlayers[slot]->Write(w);
        c.parts.emplace_back("computer player " + std::to_string(slot), w.Take());
        ByteWriter t;
        if (const Tribe* tribe = gs->GetTribe(slot)) tribe->Write(t);
        c.parts.emplace_back("tribe " + std::to_string(slot), t.Take());
    }
    ByteWriter tech;
    if (gs->technology) gs->technology->Write(tech);
    c.parts.emplace_back("the technology", tech.Take());
    ByteWriter events;
    if (gs->timedEvents) gs->timedEvents->Save(events);
    c.parts.emplace_back("the timed events", events.Take());
    return c;
}

inline std::string DescribeDifference(const Checkpoint& a, const Checkpoint& b)
{
    if (a.save == b.save) return {};
    std::string out = "the saves at tick " + std::to_string(a.tick) + " differ (" + FirstDifference(a.save, b.save) + ")";
    std::set<std::string> na, nb;
    for (const auto& p : a.parts) na.insert(p.first);
    for (const auto& p : b.parts) nb.insert(p.first);
    for (const auto& n : na)
        if (!nb.count(n)) return out + "; only in this game: " + n;
    for (const auto& n : nb)
        if (!na.count(n)) return out + "; only in the other game: " + n;
    bool named = false;
    for (size_t i = 0; i < a.parts.size() && i < b.parts.size(); ++i) {
        if (a.parts[i].second == b.parts[i].second) continue;
        out += "; " + a.parts[i].first + ": " + FirstDifference(a.parts[i].second, b.parts[i].second);
        named = true;
    }
    if (!named) out += "; outside the objects, players, tribes, technology and events (the map or the game's globals)";
    return out;
}

// What a game passed through: its synchronisation values in order, the
// digest of its fields at every tick, its fields and saves where kept, and
// its last save.
struct GameRecord {
    SyncValues syncValues;
    std::map<uint32_t, uint64_t> digests;
    std::map<uint32_t, WorldFields> fields;
    std::map<uint32_t, Checkpoint> checkpoints;
    std::vector<uint8_t> finalSave;
};

// What identifies a played game: a hash of its last save, and one of the
// digests of its fields at every tick followed by its synchronisation values.
struct GameFingerprint {
    uint64_t save = 0;
    uint64_t states = 0;
};

inline uint64_t Fnv(uint64_t h, const void* data, size_t n)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

inline GameFingerprint FingerprintOf(const GameRecord& record)
{
    constexpr uint64_t kBasis = 1469598103934665603ull;
    GameFingerprint f;
    f.save = Fnv(kBasis, record.finalSave.data(), record.finalSave.size());
    f.states = kBasis;
    for (const auto& [tick, digest] : record.digests) {
        f.states = Fnv(f.states, &tick, sizeof tick);
        f.states = Fnv(f.states, &digest, sizeof digest);
    }
    for (const auto& [tick, value] : record.syncValues) f.states = Fnv(f.states, &value, sizeof value);
    return f;
}

// ---- the machine ----

// The session's view of the game: the real command execution, counted by
// kind and by who sent it, and the synchronisation test's reports.
class PlayHost : public WorldHost {
public:
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        ++executed[h.type];
        if (SentByComputer(m, h)) ++computerCommands;
        return WorldHost::ExecuteCommand(m, h);
    }
    int PresentMachines() const override { return machines; }
    int32_t LocalPlayer() const override { return kPlayer; }
    void OnSyncLost(uint32_t, uint32_t, uint32_t) override { ++syncLost; }
    void LeaveNetworkGame() override { ++left; }

    int machines = 1;
    int syncLost = 0;
    int left = 0;
    int computerCommands = 0;
    std::map<uint16_t, int> executed;

private:
    static bool ComputerSlot(int32_t slot) { return slot >= 2 && slot <= 3; }
    static bool ComputerObject(uint32_t id)
    {
        BaseObject* o = GetGamestate()->FindObject(int32_t(id));
        return o && ComputerSlot(o->GetOwner());
    }
    static bool SentByComputer(const uint8_t* m, const GameMessageHeader& h)
    {
        switch (h.type) {
        case kCmdMoveOrder: {
            MoveOrderCommand c;
            return ParseGameMessage(m, h.length, c) && ComputerObject(c.objectId);
        }
        case kCmdTargetOrder: {
            TargetOrderCommand c;
            return ParseGameMessage(m, h.length, c) && ComputerObject(c.objectId);
        }
        case kCmdSetState: {
            SetStateCommand c;
            return ParseGameMessage(m, h.length, c) && ComputerObject(c.objectId);
        }
        case kCmdPlaceSignpost: {
            PlaceSignpostCommand c;
            return ParseGameMessage(m, h.length, c) && ComputerSlot(c.owner);
        }
        case kCmdResearchCategory: {
            ResearchCategoryCommand c;
            return ParseGameMessage(m, h.length, c) && ComputerSlot(c.tribe);
        }
        case kCmdSpell: {
            SpellCommand c;
            return ParseGameMessage(m, h.length, c) && ComputerSlot(c.value);
        }
        default: return false;
        }
    }
};

// The console as a single machine's: a typed line that changes the world
// waits for the next turn as a console-line message and then runs in place.
class PlayConsole final : public ConsoleHost {
public:
    explicit PlayConsole(NetSession& session) : session_(session) {}
    void Print(const std::string& text) override { printed += text; }
    bool HasMap() override { return GetHexMap() != nullptr; }
    bool HasGamestate() override { return GetGamestate() != nullptr; }
    int32_t CurrentTick() override { return GetGamestate() ? int32_t(GetGamestate()->tick) : 0; }
    bool TurnClockRunning() override { return session_.open() && GetGamestate(); }
    bool SendConsoleLine(const std::string& line) override { return session_.SendConsoleLine(line.c_str()); }

    std::string printed;

private:
    NetSession& session_;
};

// What the scripted player's stream achieved, checked as it went.
struct ScriptEffects {
    bool consoleStocked = false;
    bool consoleMade = false;
    bool moved = false;
    bool hutBuilt = false;
    bool researched = false;
    bool ritualWorked = false;
    bool attacked = false;
    std::string notes;  // what was seen, for a failure message
};

// The scripted player: at fixed ticks it orders, builds, researches, casts
// and types, choosing its units and places from the world alone (never from
// what it remembers), so that a loaded game and the game never saved get
// the same stream. What it remembers serves only to check the effects.
class Script {
public:
    void Act(uint32_t tick, PlayConsole& console)
    {
        Gamestate* gs = GetGamestate();
        CommandSender& sender = *GetCommandSender();
        Tribe& tribe = *gs->GetTribe(kPlayer);
        switch (tick) {
        case 5:
            // The wild beasts go: the scenario's tyrannosaurs would eat every
            // tribe's hunters in the first few hundred ticks.
            Type(console, "kill 0");
            break;
        case 40:
            woodBefore_ = tribe.GetWood();
            Type(console, "wood 500 1");
            Type(console, "stone 500 1");
            Type(console, "spell 1");
            break;
        case 41:
            effects.consoleStocked = tribe.GetWood() >= woodBefore_ + 400;
            effects.notes += "wood " + std::to_string(woodBefore_) + " then " + std::to_string(tribe.GetWood()) + "; ";
            break;
        case 60: {
            membersBefore_ = Count(kMale);
            const HexPos at = FreeHex(kCampCol + 3, kCampRow + 4, 0);
            Type(console, "add cm " + std::to_string(at.col) + " " + std::to_string(at.row) + " 1");
            break;
        }
        case 61: effects.consoleMade = Count(kMale) == membersBefore_ + 1; break;
        case 100:
            if (BaseObject* u = Lowest(kFemale, 0)) {
                moverId_ = u->Id;
                goal_ = FreeHex(kCampCol + 10, kCampRow - 8, 0);
                startDistance_ = u->DistanceToCell(goal_.col, goal_.row);
                sender.SendMoveOrder(u, goal_.col, goal_.row, goal_.level, 0);
            }
            break;
        case 400:
            if (BaseObject* u = gs->FindObject(moverId_)) {
                const int32_t d = u->DistanceToCell(goal_.col, goal_.row);
                effects.moved = d + 4 < startDistance_;
                effects.notes += "walker " + std::to_string(startDistance_) + " then " + std::to_string(d) + "; ";
            }
            break;
        case 150:
            if (BaseObject* builder = Lowest(kMale, 0)) sender.SendSetState(builder, ToUnderlying(JobId::Build));
            break;
        case 160:
            if (BaseObject* builder = Lowest(kMale, 0)) {
                site_ = FreeHex(kCampCol - 4, kCampRow + 10, kHut);
                sender.SendPlaceSignpost(kHut, kPlayer, site_.col, site_.row, 1);
                sender.SendAction(builder, kHut + ToUnderlying(OrderCodeId::BuildFlag), site_.col, site_.row);
            }
            break;
        case 200:
            if (BaseObject* researcher = Lowest(kFemale, 1))
                sender.SendSetState(researcher, ToUnderlying(JobId::Research));
            {
                ResearchCategoryCommand c;
                c.tribe = uint8_t(kPlayer);
                c.category = 0;
                TheNetSession()->SendGameMessage(BuildGameMessage(c));
            }
            break;
        case 201:
            tech_ = tribe.GetCurrentResearch();
            effects.notes += "research category " + std::to_string(tribe.GetResearchCategory()) + " tech " +
                             std::to_string(tech_) + "; ";
            break;
        case 290: Type(console, "mana"); break;
        case 300:
            totemsBefore_ = Count(kTotem);
            effects.notes += "mana " + std::to_string(tribe.GetMana()) + " ritual cost " +
                             std::to_string(tribe.GetRitualCost(ToUnderlying(RitualId::RaiseTotemPole))) + "; ";
            if (BaseObject* shaman = Lowest(kShaman, 0)) {
                const HexPos at = FreeHex(kCampCol + 8, kCampRow + 6, kTotem);
                sender.SendCastSpell(shaman, at.col, at.row, ToUnderlying(RitualId::RaiseTotemPole), kPlayer);
            }
            break;
        case 301: effects.ritualWorked = Count(kTotem) == totemsBefore_ + 1; break;
        case 480: {
            // Prey for the hunter, made by a typed line, beyond where the
            // camp's guards look: a beast that comes to the camp is the
            // guards' to fight, and the hunt would prove nothing.
            const HexPos at = FreeHex(kCampCol + 30, kCampRow - 30, 0);
            Type(console, "add raptor " + std::to_string(at.col) + " " + std::to_string(at.row) + " 0");
            break;
        }
        case 481:
            if (BaseObject* hunter = Lowest(kMale, 1)) {
                if (BaseObject* prey = NearestAnimal(hunter)) {
                    hunterId_ = hunter->Id;
                    preyId_ = prey->Id;
                    preyHealth_ = prey->GetHealthRatio();
                    huntStartDistance_ = hunter->DistanceToCell(prey->HexPosition.col, prey->HexPosition.row);
                    hunterStart_ = hunter->HexPosition;
                    sender.SendTargetOrder(hunter, prey, 0);
                }
            }
            break;
        default: break;
        }
        // Looking for the slow effects as the game goes.
        if (tick > 160 && tick % 50 == 0 && !effects.hutBuilt) effects.hutBuilt = HutStandsAt(site_);
        if (tick > 201 && tick % 50 == 0 && !effects.researched && tech_ > 0)
            effects.researched = tribe.researchProgress[tech_] > 0 || gs->technology->IsOwned(kPlayer, tech_);
        // The prey is hurt by the hunter: the player's blow, while the hunter,
        // gone out from its place after it, is nearer to it than any other of
        // the player's people.
        if (tick > 481 && !effects.attacked && preyId_ != 0) {
            BaseObject* prey = gs->FindObject(preyId_);
            BaseObject* hunter = gs->FindObject(hunterId_);
            if (prey && hunter && prey->GetHealthRatio() < preyHealth_) {
                const auto away = [prey](BaseObject* u) {
                    return u->DistanceToCell(prey->HexPosition.col, prey->HexPosition.row);
                };
                int32_t othersAway = INT32_MAX;
                for (BaseObject* u : Units())
                    if (u != hunter) othersAway = std::min(othersAway, away(u));
                const int32_t walked = hunter->DistanceToCell(hunterStart_.col, hunterStart_.row);
                effects.attacked = prey->GetLastAttackerOwner() == kPlayer && away(hunter) < othersAway && walked >= 5;
                effects.notes += "prey hurt at tick " + std::to_string(tick) + ", the hunter " +
                                 std::to_string(huntStartDistance_) + " then " + std::to_string(away(hunter)) +
                                 " away after " + std::to_string(walked) + " hexes, the player's nearest other person " +
                                 std::to_string(othersAway) + "; ";
                preyId_ = 0;
            }
        }
        // From tick 1000 on, a unit of the player walks somewhere near every
        // 97 ticks, through the play-on too.
        if (tick >= 1000 && tick % 97 == 0) {
            std::vector<BaseObject*> units = Units();
            if (!units.empty()) {
                BaseObject* u = units[tick % units.size()];
                const int32_t dc = int32_t(tick % 9) - 4, dr = int32_t((tick / 9) % 9) - 4;
                sender.SendMoveOrder(u, u->HexPosition.col + dc, u->HexPosition.row + dr, u->HexPosition.level, 0);
            }
        }
        // Lines typed during the play-on.
        if (tick == kTicksBeforeSave + 300) {
            const HexPos at = FreeHex(kCampCol - 3, kCampRow - 4, 0);
            Type(console, "add cf " + std::to_string(at.col) + " " + std::to_string(at.row) + " 1");
            Type(console, "wood 100 1");
        }
    }

    ScriptEffects effects;

private:
    static void Type(PlayConsole& console, const std::string& line)
    {
        EXPECT_TRUE(ExecuteConsoleCommand(console, line, false)) << line << "\n" << console.printed;
    }
    static int32_t Count(int32_t type) { return int32_t(Own(type).size()); }
    static BaseObject* Lowest(int32_t type, size_t index)
    {
        std::vector<BaseObject*> all = Own(type);
        return index < all.size() ? all[index] : nullptr;
    }
    static std::vector<BaseObject*> Units()
    {
        std::vector<BaseObject*> out;
        for (int32_t type : {kMale, kFemale}) {
            std::vector<BaseObject*> some = Own(type);
            out.insert(out.end(), some.begin(), some.end());
        }
        return out;
    }
    // The first hex of a spiral round a place where `type` may stand (0: any
    // free ground).
    static HexPos FreeHex(int32_t col, int32_t row, int32_t type)
    {
        const HexMap* map = GetHexMap();
        for (int32_t i = 0; i < 400; ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(col, row, 0, i);
            const HexCell* cell = map->GetCell(at.col, at.row);
            if (!cell) continue;
            const HexPos ground(at.col, at.row, cell->Height());
            if (type != 0) {
                if (map->CanPlaceObject(ground.col, ground.row, ground.level, type, kPlayer, true, false) != PlacementResultId::Refused)
                    return ground;
            } else if (map->CanPlaceObject(ground.col, ground.row, ground.level, kMale, kPlayer, false, true) != PlacementResultId::Refused) {
                return ground;
            }
        }
        return HexPos(col, row, 0);
    }
    static BaseObject* NearestAnimal(BaseObject* from)
    {
        Gamestate* gs = GetGamestate();
        BaseObject* best = nullptr;
        int32_t bestDistance = 0;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            if (o->GetOwner() != 0 || !(o->Type == ObjectTypeId::Raptor || o->Type == ObjectTypeId::Pterodactyl || o->Type == ObjectTypeId::TRex)) continue;
            const int32_t d = from->DistanceToCell(o->HexPosition.col, o->HexPosition.row);
            if (!best || d < bestDistance || (d == bestDistance && o->Id < best->Id)) best = o, bestDistance = d;
        }
        return best;
    }
    static bool HutStandsAt(const HexPos& site)
    {
        for (BaseObject* o : Own(kHut))
            if (o->HexPosition.col == site.col && o->HexPosition.row == site.row) return true;
        return false;
    }

    int32_t woodBefore_ = 0;
    int32_t membersBefore_ = 0;
    int32_t moverId_ = 0;
    HexPos goal_;
    int32_t startDistance_ = 0;
    HexPos site_;
    int32_t tech_ = 0;
    int32_t totemsBefore_ = 0;
    int32_t hunterId_ = 0;
    int32_t preyId_ = 0;
    int32_t preyHealth_ = 0;
    int32_t huntStartDistance_ = 0;
    HexPos hunterStart_;
};

// The console of the game that plays now, for the shell link.
inline PlayConsole*& CurrentConsole()
{
    static PlayConsole* console = nullptr;
    return console;
}

// One game on this machine: its session, console and scripted player, and
// its loop.
class Game {
public:
    Game()
    {
        SetTheNetSession(&session);
        CurrentConsole() = &console;
    }
    ~Game()
    {
        CurrentConsole() = nullptr;
        SetTheNetSession(nullptr);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool Start() { return session.StartLocalPlay(); }
    // A loaded game's turn clock goes on from its tick, as the program's does.
    void Resume() { session.SetTurn(int32_t(GetGamestate()->tick)); }

    // Plays up to `endTick`, recording into `record`; with `other`, compares
    // every tick's fields and every synchronisation value with that game
    // (whose values reach the session's synchronisation test as the other
    // machine's). Returns where the games first parted, empty when never.
    std::string PlayTo(uint32_t endTick, GameRecord& record, const GameRecord* other)
    {
        return Play(endTick, record, other, false);
    }
    // As PlayTo, with the fields kept at every tick and the whole save every
    // 32 ticks.
    std::string PlayOn(uint32_t endTick, GameRecord& record, const GameRecord* other)
    {
        return Play(endTick, record, other, true);
    }

    // Begins the next pass (its commands executed) and saves there, where
    // no command is on its way (only those an object refused for now wait
    // in the queue); the game goes on from there.
    std::vector<uint8_t> SaveAtTurnStart()
    {
        BeginPass();
        return SaveBytes();
    }

    PlayHost host;
    NetSession session{&host};
    PlayConsole console{session};
    Script script;

private:
    // The first half of the game thread's pass: the messages arrive, the
    // granted commands execute.
    void BeginPass()
    {
        if (begun_) return;
        ExecuteGrantedCommands(session);
        begun_ = true;
    }
    // The second half: the world update and the tick; every 32 ticks the
    // synchronisation value (a draw of the synchronised table, as the game
    // takes it) and the victory test.
    void EndPass(GameRecord& record, const GameRecord* other)
    {
        Gamestate* gs = GetGamestate();
        gs->objectList->UpdateAll(uint32_t(session.turn()) - gs->tick > 1);
        gs->tick = gs->tick + 1 == 0 ? 1 : gs->tick + 1;
        begun_ = false;
        const uint32_t tick = gs->tick;
        if (tick % kSyncEvery == 0) {
            ExchangeSyncValue(session, tick, record.syncValues, other ? &other->syncValues : nullptr);
            gs->CheckVictory();
        }
    }

public:
    // One pass of the game thread: the granted commands, the world update and
    // the tick, and every 32 ticks the synchronisation value.
    void PlayPass(GameRecord& record, const GameRecord* other)
    {
        BeginPass();
        EndPass(record, other);
    }
    // The scripted player's turn after the pass.
    void ScriptActs() { script.Act(GetGamestate()->tick, console); }
    // What a game keeps when it ends.
    void Finish(GameRecord& record)
    {
        record.finalSave = SaveBytes();
        script.effects.notes += "console: " + console.printed.substr(0, 2000);
    }

private:
    std::string Play(uint32_t endTick, GameRecord& record, const GameRecord* other, bool everyTick)
    {
        std::string apart;
        uint32_t partedAt = 0;
        const uint32_t begin = GetGamestate()->tick;
        while (GetGamestate()->tick < endTick) {
            PlayPass(record, other);
            const uint32_t tick = GetGamestate()->tick;
            const WorldFields fields = TakeFields();
            record.digests[tick] = Digest(fields);
            Trace(tick, record.digests[tick], fields);
            if (everyTick || tick % kFieldsEvery == 0) record.fields[tick] = fields;
            // The whole save every 32 ticks, and at every tick just after the
            // save, where what a save leaves out shows first.
            const bool justAfter = everyTick && tick <= begin + kSyncEvery * 2;
            if (everyTick && (tick % kSyncEvery == 0 || justAfter)) record.checkpoints[tick] = TakeCheckpoint();
            if (other) {
                if (partedAt == 0) {
                    const auto theirs = other->digests.find(tick);
                    if (theirs != other->digests.end() && theirs->second != record.digests[tick]) {
                        partedAt = tick;
                        apart = "the world's fields first differ at tick " + std::to_string(tick);
                    } else if (record.checkpoints.count(tick)) {
                        const auto c = other->checkpoints.find(tick);
                        if (c != other->checkpoints.end()) {
                            const std::string d = DescribeDifference(record.checkpoints[tick], c->second);
                            if (!d.empty()) return d;
                        }
                    }
                }
                // Named at the first tick whose fields both games kept.
                if (partedAt != 0) {
                    const auto theirs = other->fields.find(tick);
                    if (theirs != other->fields.end() && record.fields.count(tick)) {
                        std::string named = apart + "; at tick " + std::to_string(tick) + ": " +
                                            DescribeDifference(record.fields[tick], theirs->second);
                        const auto c = other->checkpoints.find(tick);
                        if (c != other->checkpoints.end() && record.checkpoints.count(tick))
                            named += "; " + DescribeDifference(record.checkpoints[tick], c->second);
                        return named;
                    }
                }
            }
            ScriptActs();
        }
        Finish(record);
        return apart;
    }

    // With EMBERFALL_PLAY_TRACE naming a file, every game's digest at every
    // tick goes there, so that two builds (another compiler, another
    // machine) can be compared; EMBERFALL_PLAY_TRACE_TICK adds that tick's
    // fields and the records of its objects and players, and ends the run
    // there.
    static void Trace(uint32_t tick, uint64_t digest, const WorldFields& fields)
    {
        static const char* path = std::getenv("EMBERFALL_PLAY_TRACE");
        if (!path) return;
        static FILE* out = std::fopen(path, "w");
        static const char* at = std::getenv("EMBERFALL_PLAY_TRACE_TICK");
        if (!out) return;
        std::fprintf(out, "%u %016llx\n", tick, static_cast<unsigned long long>(digest));
        if (!at || uint32_t(std::strtoul(at, nullptr, 10)) != tick) return;
        for (const ObjectFields& f : fields) {
            std::fprintf(out, "  %s:", Named(f).c_str());
            for (int32_t v : f.v) std::fprintf(out, " %d", v);
            std::fprintf(out, "\n");
        }
        for (const auto& [name, bytes] : TakeCheckpoint().parts) {
            std::fprintf(out, "  %s:", name.c_str());
            for (uint8_t b : bytes) std::fprintf(out, " %02x", b);
            std::fprintf(out, "\n");
        }
        std::fclose(out);
        std::exit(0);
    }

    bool begun_ = false;
};

// ---- the program around the games ----

class PlayWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("emberfall_play_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The display clock advances with the game, 100 ms a tick, so that
        // the clock readings objects keep are the same in every game.
        links.shell.now = [] { return GetGamestate() ? GetGamestate()->tick * 100u : 0u; };
        links.shell.gameSpeedMs = [] { return 100; };
        links.session.singleMachine = [] { return true; };
        // A console-line message on a single machine is a line typed here
        // that waited for its turn: it runs as typed, in place.
        links.shell.executeConsoleLine = [](const std::string& line, bool) {
            PlayConsole* console = CurrentConsole();
            return console && ExecuteConsoleCommand(*console, line, false, true);
        };
        InstallPathWorkerLinks(links.shell);
        RunRouteSearchesToTheEndOfEachTick();
        types = InstallBuiltInTypes(folder);
        InstallGamestateMapHooks();
        GetScenarioRules().Reset();
        SetCommandSender(&sender);
        ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
        DiscardLoadedWorld();
    }

    void TearDown() override
    {
        DiscardLoadedWorld();
        links.shell.destroyPathWorker();
        SetCommandSender(nullptr);
        GetWorldTickHooks() = WorldTickHooks{};
        SetObjectTypeTable(nullptr);
        types.reset();
        ResetObjectIds();
        GetScenarioRules().Reset();
        FreeGameRandomTable();
        fs::remove_all(folder);
    }

    // A new game from scenario `name`, as the program starts one.
    bool LoadScenario(const std::string& name = kScenario)
    {
        return StartScenarioAfresh(folder / "scenario" / name, 1234);
    }

    // A fresh world from a save, as the program loads one.
    static bool LoadSave(const std::vector<uint8_t>& bytes)
    {
        ResetObjectIds();
        GameFileState state;
        GlobalsBlock globals;
        const bool loaded = ReadSavedGameBytes(bytes.data(), bytes.size(), false, false, state, globals);
        return loaded && GetGamestate();
    }

    // What a load leaves of the state no file holds (the random numbers, the
    // id counter, the units' routes), given to the world that was never
    // saved through the game's own function.
    static void AlignWithLoadedWorld() { SetWorldAsLoaded(*GetGamestate()); }

    FakeLinks links;
    CommandSender sender;
    std::unique_ptr<ObjectTypeTable> types;
    fs::path folder;
};

}  // namespace play
