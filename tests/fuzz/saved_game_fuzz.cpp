// The saved-game reader: any file either loads a world or is refused with
// nothing left behind, and is never read or written outside what it holds.
// A world it loads is then changed as a research file changes it (each
// computer player's traits and each tribe's ritual level, any byte, taken
// from the file's own rules), played on tick after tick (on a sample of
// inputs, chosen by a hash of the input), long enough for an
// object that dies on the way to leave the world and be freed (after every
// tick no sector list and no occupant slot reaches a freed object, and every
// object stays where a load takes it), saved, and must load back from that
// save to a world that saves the same bytes again.
// The files are put together from patch inputs (see cell_patch_input.h), so
// that the fuzzer's own work per input does not grow with the map's cells.
#include "fuzz_harness.h"

#include "occupant_counts.h"
#include "saved_game_input.h"

#include "ai/ai_player.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_record.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "support/freed_objects.h"
#include "world/object_list.h"
#include "world/technology_id.h"
#include "world/technology_table.h"

namespace {

using namespace saved_game_input;

// What a research file sets for each player slot: the computer player's four
// traits and the tribe's ritual level, each one byte (a level of 255 leaves
// the tribe's own), here taken from the rules the file carried.
void SetAsAResearchFileWould(Gamestate& gs, const ScenarioRules& rules)
{
    for (int i = 1; i < kRulesSlots; ++i) {
        if (AiPlayer* ai = gs.aiPlayers[i].get())
            ai->SetPersonality(rules.AIIntelligence[i] & 0xff, rules.AIMilitarism[i] & 0xff,
                               rules.AIAggressiveness[i] & 0xff, rules.AICreativity[i] & 0xff);
        const int32_t level = rules.MagicStopLevel[i] & 0xff;
        if (Tribe* tribe = gs.GetTribe(i); tribe && level != 255) tribe->SetRitualsKnown(level);
    }
}

// Ticks played one after another: an object that dies on the first of them
// leaves the world lists 20 ticks on and is freed 40 after that; a few more
// for its dying.
constexpr int kPlayOnTicks = 80;
// A world loaded at the latest tick a saved game may hold plays no further:
// past it the game is not saved (which years of play would take to reach).
constexpr uint32_t kLatestSavedTick = Gamestate::kLatestSavedTick;

// That play costs several times the rest of an input: it runs on one input
// in this many, chosen by a hash of the input, so that an input always plays
// alike and the fuzzer keeps its pace. The seeds that carry what play never
// writes are made to be chosen (see FuzzSeeds).
constexpr uint64_t kLongPlayOneIn = 16;

bool PlaysLong(const uint8_t* data, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h % kLongPlayOneIn == 0;
}

// Plays the loaded world on; after every tick every object stays where a
// load takes it, nothing the world reaches has been freed, and every
// holder's occupant count follows what it holds.
void PlayOn()
{
    Gamestate& gs = *GetGamestate();
    if (!OccupantCountsFollowTheSlots(gs)) __builtin_trap();
    for (int t = 0; t < kPlayOnTicks && gs.tick < kLatestSavedTick; ++t) {
        gs.objectList->UpdateAll(true);
        gs.tick += 1;
        for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext)
            if (!IsLoadablePlace(o->WorldPosition, o->HexPosition, o->Anchor)) __builtin_trap();
        if (!FreedObjectReached(gs, GetHexMap()).empty()) __builtin_trap();
        if (!OccupantCountsFollowTheSlots(gs)) __builtin_trap();
    }
}

// The first structure holding more than one names the first tribe member
// in two slots, and the member is on its way out.
void HoldTwice(Gamestate& gs, int firstSlot, int secondSlot)
{
    StaticObject* holder = nullptr;
    BaseObject* held = nullptr;
    for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) {
        if (o->IsBaseObject()) continue;
        const ObjectType* type = o->TypeRecord();
        if (!holder && type && type->Capacity > 1 && IsStructureCategory(o->GetCategory()))
            holder = static_cast<StaticObject*>(o);
        else if (!held && o->GetOwner() >= 1 && IsTribeMemberCategory(o->GetCategory())) held = o;
    }
    if (!holder || !held) std::abort();
    holder->Occupants[firstSlot] = held;
    holder->Occupants[secondSlot] = held;
    holder->RecountOccupants();
    held->SetObjectFlag(kObjDeleted, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t fileSize = 0;
    const uint8_t* file = Files().Build(data, size, fileSize);
    StartInput();
    GameFileState state;
    GlobalsBlock globals;
    const bool loaded = ReadSavedGameBytes(file, fileSize, false, false, state, globals);
    if (!loaded && (GetHexMap() || GetGamestate())) __builtin_trap();
    if (loaded) {
        SetAsAResearchFileWould(*GetGamestate(), GetScenarioRules());
        if (PlaysLong(data, size)) PlayOn();
        std::vector<uint8_t> first, second;
        if (!BuildSavedGameBytes(state, globals, first)) __builtin_trap();  // a loaded world always saves
        ClearGameFileWorld();
        if (!ReadSavedGameBytes(first.data(), first.size(), false, false, state, globals)) __builtin_trap();
        if (!BuildSavedGameBytes(state, globals, second) || first != second) __builtin_trap();  // as it was
    }
    ClearGameFileWorld();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const std::vector<uint8_t> seed = SeedSavedGame();
    const std::vector<uint8_t> patched = Files().Patches(seed, CellsAt(seed));
    // Traits above what a scenario gives, as a research file sets them, and
    // a ritual level for a tribe that is not in the game: a load that applied
    // the rules again would put the traits back to 50 and the level to 0.
    std::vector<uint8_t> traits = seed;
    const size_t rules = traits.size() - kScenarioRulesBytes;
    auto put = [&](size_t at, int32_t v) {
        for (int b = 0; b < 4; ++b) traits[rules + at + size_t(b)] = uint8_t(uint32_t(v) >> (8 * b));
    };
    const size_t intelligence = 752, militarism = 788, aggressiveness = 824, creativity = 860, ritualLevel = 48;
    put(intelligence + 2 * 4, 255);
    put(militarism + 2 * 4, 200);
    put(aggressiveness + 2 * 4, 101);
    put(creativity + 3 * 4, 255);
    put(ritualLevel + 7 * 4, 254);
    // The latest tick a save may hold, and a computer player's threat
    // census at the ends of what loads.
    const std::vector<uint8_t> late = SeedSavedGame([](Gamestate& gs) { gs.tick = 1u << 30; });
    const std::vector<uint8_t> census = SeedSavedGame([](Gamestate& gs) {
        AiPlayer& ai = *gs.aiPlayers[2];
        for (int p = 0; p < kAiSlots; ++p) {
            ai.threatOffset[p] = p % 2 ? kMinThreatOffset : kMaxThreatOffset;
            ai.previousThreat[p] = p % 2 ? -kMaxLoadedThreat : kMaxLoadedThreat;
            ai.previousThreatObjects[p] = kMaxLoadedThreatObjects;
        }
        ai.previousThreatTotal = kMaxLoadedThreat;
        ai.threatRound = 4;
    });
    // What play never writes but the reader takes, played on: a member made
    // as an effect, dying; a member on its way out held in its holder's
    // last slot, past the holder's capacity; and an idle catapult and
    // javelin thrower with their anchors at the loadable edge and their
    // stations on the far loadable levels.
    const std::vector<uint8_t> effectMember = SeedSavedGame([](Gamestate& gs) {
        for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext)
            if (!o->IsBaseObject() && o->GetOwner() >= 1 && IsTribeMemberCategory(o->GetCategory())) {
                o->CreationType = ToUnderlying(ObjectTypeId::Crystal147);
                o->TakeDamage(kMaxDamage, nullptr, 0, 0);
                return;
            }
    });
    const std::vector<uint8_t> heldPastCapacity = SeedSavedGame([](Gamestate& gs) {
        BaseObject* holder = nullptr;
        BaseObject* held = nullptr;
        for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) {
            if (o->IsBaseObject() || o->GetOwner() < 1) continue;
            if (!held && IsTribeMemberCategory(o->GetCategory())) held = o;
            else if (!holder && !IsTribeMemberCategory(o->GetCategory())) holder = o;
        }
        if (!holder || !held) std::abort();
        static_cast<StaticObject&>(*holder).Occupants[kOccupantSlots - 1] = held;
        held->SetObjectFlag(kObjDeleted, true);
    });
    // A holder (a structure that takes occupants) whose occupant count left
    // out the member on its way out held in its first slot.
    const std::vector<uint8_t> heldUncounted = SeedSavedGame([](Gamestate& gs) {
        StaticObject* holder = nullptr;
        BaseObject* held = nullptr;
        for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) {
            if (o->IsBaseObject()) continue;
            const ObjectType* type = o->TypeRecord();
            if (!holder && type && type->Capacity > 0 && IsStructureCategory(o->GetCategory()))
                holder = static_cast<StaticObject*>(o);
            else if (!held && o->GetOwner() >= 1 && IsTribeMemberCategory(o->GetCategory())) held = o;
        }
        if (!holder || !held) std::abort();
        holder->Occupants[0] = held;
        holder->OccupantCount = 0;
        held->SetObjectFlag(kObjDeleted, true);
    });
    const std::vector<uint8_t> atTheEdge = SeedSavedGame([](Gamestate& gs) {
        int32_t sign = 1;
        for (ObjectTypeId type : {ObjectTypeId::Catapult, ObjectTypeId::JavelinThrower}) {
            BaseObject* o = gs.CreateObject(ToUnderlying(type), 1, HexToWorld(HexPos(60, 70 + 4 * sign, 0)), false);
            if (!o || !o->IsAnimateObject()) std::abort();
            o->Anchor.z = -sign * kMaxLoadedCoordinate;
            static_cast<AnimateObject&>(*o).Station.level = sign * kMaxLoadedLevel;
            sign = -sign;
        }
    });
    // Levelled technologies at the highest level research gives (the odd
    // players above the first one level below it), and research towards one
    // of them with its progress at the most 32 bits hold or just short of
    // the cost: it completes without a level above the highest, and a level
    // below it rises to it.
    const std::vector<uint8_t> highestLevels = SeedSavedGame([](Gamestate& gs) {
        TechnologyTable& techs = *gs.technology;
        for (int t = 0; t < kTechnologyCount; ++t) {
            if (techs.MaxLevel(t) < 0) continue;
            for (int p = 0; p < kTechPlayerSlots; ++p)
                techs.state[t].level[p] = techs.MaxLevel(t) - (p > 1 ? p % 2 : 0);
        }
        for (int p = 1; p <= 3; ++p) {
            Tribe& tribe = *gs.GetTribe(p);
            const int32_t tech = ToUnderlying(p == 1 ? TechnologyId::StoneCarving : TechnologyId::WoodCarving);
            tribe.currentResearch = tech;
            tribe.researchProgress[tech] = p == 1 ? INT32_MAX : techs.GetCost(tech, p) - 1;
        }
    });
    // One member named in two slots of its holder: two used slots; a used
    // slot and one past the capacity; each with the member on its way out.
    const std::vector<uint8_t> twoUsedSlots = SeedSavedGame([](Gamestate& gs) { HoldTwice(gs, 0, 1); });
    const std::vector<uint8_t> pastCapacityToo =
        SeedSavedGame([](Gamestate& gs) { HoldTwice(gs, kOccupantSlots - 1, 0); });
    // A sentry whose post lies as far past the map's last row as play goes,
    // so its route search moves the goal onto the map every tick.
    const std::vector<uint8_t> farPost = SeedSavedGame([](Gamestate& gs) {
        BaseObject* sentry = gs.CreateObject(0, 1, HexToWorld(HexPos(60, 100, 0)), false);
        if (!sentry) std::abort();
        sentry->SetJob(ToUnderlying(JobId::Sentry));
        sentry->SetPostPosition(60, 127 + kHexReach, 0);
    });
    // Each of these with as many patches that write the base's own bytes
    // again as make it one of the inputs that play on.
    auto played = [](const std::vector<uint8_t>& file) {
        const std::vector<uint8_t> input = Files().Patches(file, CellsAt(file));
        for (uint32_t spare = 1; spare < 1024; ++spare) {
            const std::vector<uint8_t> chosen = Files().WithSpareRoom(input, spare, 1);
            if (PlaysLong(chosen.data(), chosen.size())) return chosen;
        }
        std::abort();
    };
    return {patched,
            Files().WithSpareRoom(patched, 64, 16),
            Files().Patches(traits, CellsAt(traits)),
            Files().Patches(late, CellsAt(late)),
            Files().Patches(census, CellsAt(census)),
            played(effectMember),
            played(heldPastCapacity),
            played(atTheEdge),
            played(heldUncounted),
            played(highestLevels),
            played(twoUsedSlots),
            played(pastCapacityToo),
            played(farPost)};
}
