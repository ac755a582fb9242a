// Three game processes play one network game on 127.0.0.1 through the
// host's server process, on a four-player sample map with a computer player:
// the whole game with every synchronisation test compared on every machine
// and passed; a joining machine killed mid-game (the others are told who
// left and play on); the host's game process killed mid-game (the two left
// play on in lockstep, one of them takes the host's role with the computer
// players and the route searches); the host's whole machine killed, its game
// and server processes together (the guests are told the host is gone and
// the game is over, and keep their worlds where they stood, held and ready
// to save); and a joining machine that also sends what a hostile peer would.
// Every case ends with the machines left holding byte-identical worlds.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/click_orders.h"
#include "audio/sound_manager.h"
#include "core/game_random.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "files/scenario_rules.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "net/world_slots.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_lifecycle.h"
#include "platform/clock.h"
#include "platform/session_test_options.h"
#include "platform/thread.h"
#include "case_deadlines.h"
#include "sample_scenarios.h"
#include "support/child_process.h"
#include "support/session_roles.h"
#include "support/machine_folder.h"
#include "support/world_checksum.h"
#include "support/world_machine.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/path_worker.h"

int RunThreeMachineRole(const std::string& role, const std::filesystem::path& folder, const std::string& mode);

namespace {

namespace fs = std::filesystem;

constexpr const char* kMap = "mplay4_00.scn";
constexpr int kComputerSlot = 4;
// The whole game, and the shorter games of the cases with a fault.
constexpr uint32_t kFullTicks = 10000;
constexpr uint32_t kFaultTicks = 3000;
// A machine to be killed says so once it has played this far (early, while
// the tribes still have people to send far).
constexpr uint32_t kKillTick = 400;
// The hostile machine sends its junk at this tick.
constexpr uint32_t kHostileTick = 600;
// Each machine sends a tracer command every so many ticks; every machine
// records the tracers it executes, so a lost one shows.
constexpr uint32_t kTracerEvery = 50;
constexpr int32_t kTracerMark = 0x7E570000;
// A machine that has played to the end says so through the game's own
// commands; every machine stops at the tick where the last of these
// executes, the same tick everywhere, so that their worlds can be compared.
// What a machine sent before it arrives by then: its tracers and its
// values for every synchronisation test up to the end.
constexpr int32_t kEndMark = 0x7E5D0000;
// When the host has left, every machine still playing gives one person the
// same far goal at the same tick (the departure's) and has it ask the path
// worker for the route, as a unit whose own short search failed does: the
// route can only come from the machine that took the host's role. A person
// busy with other things may withdraw its request; then, every so many
// ticks until a route has come, the next person asks. The person may be of
// any tribe: the tribes of the two players left give no orders, and their
// people may all be dead by the time the host is missed.
constexpr uint32_t kAskAgainTicks = 100;
// The set-up options of a game: the session's game flags (bits 0..5 the
// tribes and religions a player may choose, bit 7 the whole map revealed).
// The modes that test no option keep the flags empty, as they always have.
constexpr int32_t kRevealMap = 0x80;
constexpr int32_t kEveryChoice = 0x3F;
// The option table's games are short: the start and a few synchronisation
// tests.
constexpr uint32_t kOptionTicks = 320;
// An attack order's game: the arming and the order, and the walk that follows.
constexpr uint32_t kAttackTicks = 1200;

int32_t GameFlagsOf(const std::string& mode)
{
    if (mode == "reveal") return kEveryChoice | kRevealMap;
    if (mode.rfind("options:", 0) == 0) return std::stoi(mode.substr(8));
    // The foe must be in sight to be clicked: the map revealed.
    if (mode.rfind("attack:", 0) == 0) return kRevealMap;
    return 0;
}

// The tribe and religion of the players' slots 1..3: "race/religion,".
std::string SlotChoices(const SessionSlotTable& table)
{
    std::string out;
    for (size_t slot = 1; slot <= 3; ++slot)
        out += std::to_string(table.slots[slot].race) + "/" + std::to_string(table.slots[slot].religion) + ",";
    return out;
}

// A player's tribe and religion as the set-up screens let it choose them: the
// `nth` (counted round) of those the flags allow.
std::pair<int32_t, int32_t> AllowedChoice(int32_t flags, int nth)
{
    constexpr std::pair<int32_t, int32_t> kRaces[] = {{1, 2}, {2, 1}, {4, 3}};      // bit, race
    constexpr std::pair<int32_t, int32_t> kReligions[] = {{16, 2}, {8, 0}, {32, 1}};  // bit, religion
    auto pick = [&](const auto& table) {
        std::vector<int32_t> allowed;
        for (const auto& [bit, value] : table)
            if (flags & bit) allowed.push_back(value);
        return allowed.empty() ? table[0].second : allowed[size_t(nth) % allowed.size()];
    };
    return {pick(kRaces), pick(kReligions)};
}

// A machine of the game and what it saw executed.
class TrioMachine final : public WorldMachine {
public:
    explicit TrioMachine(const fs::path& folder) : WorldMachine(folder / "scenario") {}

    std::set<uint32_t> passed;
    std::vector<std::string> tracers;
    std::set<int32_t> ended;  // the slots whose end has executed
    uint32_t departureTick = 0;
    uint32_t computerOrders = 0, pathResults = 0;  // since the departure
    std::string routes;                             // path results since the departure: "unit@tick,"
    std::map<int32_t, uint32_t> farAsked;           // the people that asked for a far route, and when
    int32_t farUnit = 0;                            // the one whose route came first
    uint32_t farOrderTick = 0, farAnswerTick = 0;   // when it asked, and when its route came
    uint32_t farAsks = 0;
    uint32_t farAsksRefused = 0;                    // asks that found nobody, or a full queue

    // Every slot a person still plays has reached the end.
    bool AllEnded() const
    {
        const Gamestate* gs = GetGamestate();
        if (!gs || ended.empty()) return false;
        for (int32_t slot = 1; slot < kPlayerSlots; ++slot)
            if (gs->humanPlayer[slot] && !ended.count(slot)) return false;
        return true;
    }

    void OnSyncPassed(uint32_t id) override { passed.insert(id); }
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        const CommandOutcome outcome = ExecuteGameCommand(m, h);
        if (outcome == CommandOutcome::Refused) return false;
        Note(m, h);
        return true;
    }

private:
    void Note(const uint8_t* m, const GameMessageHeader& h)
    {
        Gamestate* gs = GetGamestate();
        if (!gs) return;
        PlayerCommand pc;
        if (h.type == kCmdPlayer && ParseGameMessage(m, h.length, pc) && (pc.value1 & 0xFFFF0000) == kTracerMark) {
            tracers.push_back(std::to_string(pc.value1 & 0xFFFF) + ":" + std::to_string(pc.value2));
            return;
        }
        if (h.type == kCmdPlayer && ParseGameMessage(m, h.length, pc) && (pc.value1 & 0xFFFF0000) == kEndMark) {
            ended.insert(pc.value1 & 0xFFFF);
            return;
        }
        if (departureTick == 0) return;
        PathResultCommand route;
        if (ParseGameMessage(m, h.length, route)) {
            ++pathResults;
            routes += std::to_string(route.objectId) + "@" + std::to_string(gs->tick) + ",";
            const auto asked = farAsked.find(int32_t(route.objectId));
            if (asked != farAsked.end() && farAnswerTick == 0) {
                farUnit = asked->first;
                farOrderTick = asked->second;
                farAnswerTick = gs->tick;
            }
        }
        int32_t owner = -1;
        if (h.type == kCmdPlaceSignpost) {
            PlaceSignpostCommand c;
            if (ParseGameMessage(m, h.length, c)) owner = c.owner;
        } else if (h.type == kCmdResearchCategory) {
            ResearchCategoryCommand c;
            if (ParseGameMessage(m, h.length, c)) owner = c.tribe;
        } else if (h.type != kCmdPlayer && h.type != kCmdPathResult && h.type != kCmdSpell &&
                   h.type != kCmdTemplePlacement && h.type != kMsgConsoleLine && h.length >= 12) {
            const int32_t id = int32_t(uint32_t(m[8]) | uint32_t(m[9]) << 8 | uint32_t(m[10]) << 16 | uint32_t(m[11]) << 24);
            if (BaseObject* o = gs->FindObject(id)) owner = o->GetOwner();
        }
        if (owner >= 1 && owner < kPlayerSlots && !gs->humanPlayer[owner]) ++computerOrders;
    }
};

// A command that does nothing where it executes, marked for the test.
std::vector<uint8_t> Marked(int32_t mark, int slot, uint32_t seq)
{
    PlayerCommand pc;
    pc.subCommand = kPlayerNothing;
    pc.value1 = mark | slot;
    pc.value2 = int32_t(seq);
    return BuildGameMessage(pc);
}

// The `nth` walking person (counted round) of any tribe gets the corner of
// the map farthest from it as its goal and asks the path worker for the
// route; its id, or 0 when there is none or the queue is full. Every
// machine picks the same one.
int32_t AskForAFarRoute(uint32_t nth)
{
    Gamestate* gs = GetGamestate();
    const HexMap* map = GetHexMap();
    std::vector<BaseObject*> people;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        const int type = o->GetTypeIndex();
        if (type != 0 && type != 1 && type != 3 && type != 4 && type != 10) continue;
        const int32_t owner = o->GetOwner();
        if (owner < 1 || owner >= kPlayerSlots || o->HasObjectFlag(kObjDeleted)) continue;
        people.push_back(o);
    }
    if (!people.empty()) {
        BaseObject* o = people[nth % people.size()];
        const HexPos at = o->HexPosition;
        HexPos far = at;
        for (const int32_t col : {2, map->width - 3})
            for (const int32_t row : {2, map->height - 3})
                if (HexDistance(at.col, at.row, col, row) > HexDistance(at.col, at.row, far.col, far.row))
                    far = HexPos(col, row, at.level);
        // As a unit whose own short search failed hands its route over.
        o->SetDestination(far.col, far.row, far.level);
        o->SetRouteRequestPending(true);
        o->BumpTaskGeneration();
        PathWorker* worker = GetPathWorker();
        if (!worker || !worker->Enqueue(o->Id, 0)) return 0;
        o->SetRouteRequestPending(false);
        o->SetWaitingForRoute(true);
        return o->Id;
    }
    return 0;
}


// A guest's player selects four of its armed hunters (the people of a
// network game's camp all have the hunt job) and clicks a person of a far
// camp, as the world view sends that click; it notes when each of the four
// has closed in on the foe, or how one that did not stands.
class FarAttack final : public ClickOrderHost {
public:
    static constexpr uint32_t kChooseAt = 40;
    static constexpr uint32_t kSetOffTicks = 200;  // every warrior is on its way by then
    static constexpr int32_t kClosed = 3;          // hexes closed on the foe: set off

    void Acknowledge(BaseObject*) override {}
    void Refuse(BaseObject*) override { ++refused; }

    // Called after every tick of the guest that clicks.
    void Step(int32_t ownSlot, int32_t foeSlot, size_t foeIndex, uint32_t wait)
    {
        Gamestate* gs = GetGamestate();
        const uint32_t tick = gs->tick;
        if (tick == kChooseAt) {
            const std::vector<BaseObject*> people = PeopleOf(ownSlot, true);
            for (size_t i = 0; i < people.size() && i < 4; ++i) warriors.push_back(people[i]->Id);
            return;
        }
        if (warriors.size() != 4 || tick < kChooseAt) return;
        if (orderTick == 0 && tick == kChooseAt + wait) {
            const std::vector<BaseObject*> foes = PeopleOf(foeSlot, false);
            if (foes.empty()) return;
            BaseObject* target = foes[foeIndex % foes.size()];
            foe = target->Id;
            std::vector<BaseObject*> selection;
            for (int32_t id : warriors) {
                BaseObject* o = gs->FindObject(id);
                if (!Standing(o)) return;
                selection.push_back(o);
                startApart.push_back(Apart(o, target));
            }
            const ClickOrder shown = DecideClickOrder(selection.front(), target, target->HexPosition, 0, 0);
            attackShown = shown.kind == ClickOrderKind::AttackObject && shown.possible;
            for (BaseObject* o : selection) o->SetSelected(true, true);
            GiveClickOrders(selection.front(), int32_t(selection.size()), target, target->HexPosition, ClickKeys{},
                            *this);
            for (BaseObject* o : selection) o->SetSelected(false, true);
            orderTick = tick;
            return;
        }
        if (orderTick == 0 || tick > orderTick + kSetOffTicks) return;
        BaseObject* f = gs->FindObject(foe);
        if (!Standing(f)) return;
        for (size_t i = 0; i < warriors.size(); ++i) {
            BaseObject* o = gs->FindObject(warriors[i]);
            if (Standing(o) && !setOff.count(warriors[i]) && Apart(o, f) <= startApart[i] - kClosed)
                setOff[warriors[i]] = tick - orderTick;
            if (tick == orderTick + kSetOffTicks && Standing(o) && !setOff.count(warriors[i]))
                stood += std::to_string(warriors[i]) + " (" + std::to_string(Apart(o, f)) + " hexes away, task " +
                         std::to_string(o->GetTaskCode()) + ", activity " + std::to_string(o->GetActivity()) +
                         ", waiting for a route " + std::to_string(o->IsWaitingForRoute()) + ", request pending " +
                         std::to_string(o->IsRouteRequestPending()) + ");";
        }
    }

    std::string Report() const
    {
        std::string ticks;
        for (const auto& [id, t] : setOff) ticks += std::to_string(t) + ",";
        return "attackOrderTick=" + std::to_string(orderTick) + "\nattackShown=" + std::to_string(attackShown) +
               "\nattackFoe=" + std::to_string(foe) + "\nattackSetOff=" + std::to_string(setOff.size()) +
               "\nattackSetOffTicks=" + ticks + "\nattackRefused=" + std::to_string(refused) +
               "\nattackStood=" + stood + "\n";
    }

private:
    static int32_t Apart(BaseObject* a, BaseObject* b)
    {
        return HexDistance(a->HexPosition.col, a->HexPosition.row, b->HexPosition.col, b->HexPosition.row);
    }
    static bool Standing(BaseObject* o)
    {
        return o && !o->HasObjectFlag(kObjDeleted | kObjRemoved) && o->GetDamage() < 10 * int32_t(o->GetStrength(false));
    }
    // A slot's standing people by id; with `huntersArmed`, only its hunters
    // that hold a weapon.
    static std::vector<BaseObject*> PeopleOf(int32_t slot, bool huntersArmed)
    {
        Gamestate* gs = GetGamestate();
        std::vector<BaseObject*> out;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            if (o->GetOwner() != slot || !IsTribeMemberCategory(o->GetCategory()) || !Standing(o)) continue;
            if (huntersArmed && (o->GetJob() != JobId::Hunt ||
                                 !(IsRangedWeaponItem(o->GetItem()) || IsStrikingItem(o->GetItem()))))
                continue;
            out.push_back(o);
        }
        std::sort(out.begin(), out.end(), [](BaseObject* a, BaseObject* b) { return a->Id < b->Id; });
        return out;
    }

    // The view's order tests ask for the sound manager, as the game has
    // one (it plays nothing here).
    SoundManager sound_;
    std::vector<int32_t> warriors;
    std::vector<int32_t> startApart;
    int32_t foe = 0;
    uint32_t orderTick = 0;
    bool attackShown = false;
    std::map<int32_t, uint32_t> setOff;
    int refused = 0;
    std::string stood;
};

// The end of a guest whose host's whole machine is gone: what it shows and
// keeps. Its world must stand where it was: the local turn timer grants no
// turn, neither the loop-back's resume nor a closed dialog runs it, and it
// is this machine's own game now, which a saved game keeps.
void ReportHeldWorld(NetSession& session, const TrioMachine& game, const fs::path& folder, const std::string& role,
                     std::ostringstream& log)
{
    Gamestate* gs = GetGamestate();
    const uint32_t tick = gs->tick;
    const size_t before = session.loopbackBytes();
    session.OnLocalTurnTimer();
    const bool timerGrants = session.loopbackBytes() != before;
    session.ReceiveMessages();  // the loop-back's Ready -1: play resumes, unless held
    gs->SetMode(kModeRunning, false);  // as a dialog closing asks
    const bool saved = WriteSavedGame(folder / (role + ".sav"), GameFileState{}, GlobalsBlock{});
    log << "held=" << session.worldHeld() << "\nheldNotice=" << game.heldNotice << "\nnotices=" << game.shownNotices.size()
        << "\nheldTick=" << tick << "\ntick=" << gs->tick << "\nmode=" << int(gs->GetMode())
        << "\ntimerGrants=" << timerGrants << "\nsingleMachine=" << session.singleMachine()
        << "\nnetworked=" << int(gs->startedAsNetworkGame) << "\npeople=" << PresentWorldMachines()
        << "\nsaved=" << saved << "\nchecksum=" << WorldChecksum(folder / (role + ".save")) << "\n";
}

// What a hostile peer sends mid-game, each of which the server must refuse:
// a start request, lag reports beyond reason and for another machine,
// orders for another player's tribe, a synchronisation value in the host's
// name that differs from every machine's (it would end the game on all of
// them), a pause (only the host pauses), and truncated frames.
void SendHostileMessages(NetSession& session, int hostSlot, int ownSlot, std::ostringstream& log)
{
    std::vector<std::vector<uint8_t>> junk;
    junk.push_back(BuildGameMessage(StartGameMessage{}));
    LagReportMessage lag;
    lag.player = ownSlot;
    lag.lag = 0x7FFFFFFF;
    junk.push_back(BuildGameMessage(lag));
    lag.player = hostSlot;
    lag.lag = 15;
    junk.push_back(BuildGameMessage(lag));
    ResearchCategoryCommand research;
    research.tribe = uint8_t(hostSlot);
    research.category = 1;
    junk.push_back(BuildGameMessage(research));
    PlaceSignpostCommand signpost;
    signpost.owner = hostSlot;
    signpost.objectType = 40;
    signpost.column = 30;
    signpost.row = 31;
    junk.push_back(BuildGameMessage(signpost));
    SpellCommand ritual;
    ritual.spell = 3;
    ritual.value = hostSlot;
    junk.push_back(BuildGameMessage(ritual));
    PlayerCommand forged;
    forged.subCommand = kPlayerSyncValue;
    // For the next test after the junk, before any machine has sent its own.
    forged.value1 = int32_t((((kHostileTick / 32 + 1) * 32) & 0xFFFF) << 16 | 0xBEEF);
    forged.value2 = hostSlot;
    junk.push_back(BuildGameMessage(forged));
    junk.push_back(BuildGameMessage(PauseToggleMessage{}));
    MoveOrderCommand move;
    std::vector<uint8_t> cut = BuildGameMessage(move);
    cut.resize(12);  // the header says 28 bytes
    junk.push_back(cut);
    junk.push_back(std::vector<uint8_t>(cut.begin(), cut.begin() + 5));  // not even a header
    std::vector<uint8_t> shortLength = BuildGameMessage(move);
    shortLength[2] = 4;  // a length shorter than the header
    shortLength[3] = 0;
    junk.push_back(shortLength);
    int sent = 0;
    for (const std::vector<uint8_t>& m : junk)
        sent += session.transport()->Send(session.ownPlayer(), kServerPlayer, m.data(), m.size()) ? 1 : 0;
    log << "hostileSent=" << sent << "\n";
}

}  // namespace

int RunThreeMachineRole(const std::string& role, const fs::path& folder, const std::string& mode)
{
    const bool hosting = role == "host";
    const int ownSlot = role == "host" ? 1 : role == "guest1" ? 2 : 3;  // as the host hands them out
    EndRoleOnTerminate();
    TrioMachine game(folder);
    NetSession session(&game);
    game.session = &session;
    SetTheNetSession(&session);
    session.SetTransportOptions(MachineSessionOptions());
    NetworkProcessWorld world(folder, session);
    // A machine without a window draws no frames between the sub-steps of
    // a tick: each tick runs through at once instead of spreading over the
    // game speed's tenth of a second (which the test would spend waiting).
    world.links.shell.gameSpeedMs = [] { return 1; };
    // The tribes whose players the message log names as gone.
    std::string playersLeft;
    world.links.ui.postPlayerLeft = [&](const std::string& tribe) { playersLeft += tribe + ","; };

    const uint32_t start = platform::TimeMs();
    auto timedOut = [&] { return platform::TimeMs() - start > kRoleDeadlineMs || RoleTerminateAsked(); };
    // The world takes the session's reveal request at its first tick.
    world.links.shell.takeRevealMapRequest = [&game] { return game.TakeReveal(); };
    const int32_t gameFlags = GameFlagsOf(mode);
    const auto [race, religion] = gameFlags ? AllowedChoice(gameFlags, ownSlot - 1) : std::pair<int32_t, int32_t>{1, 0};
    session.settings().playerName = role;
    session.settings().colour = ownSlot - 1;
    session.settings().race = race;
    if (gameFlags) session.settings().religion = religion;
    if (!session.Initialize()) return 10;
    if (hosting) {
        session.SetHosting(true);
        session.SetConnectionKind(IdIndex(ConnectionKindId::TcpIp));
        SessionSlotTable& table = session.slotTable();
        table.gameName = "Three";
        table.maxClients = 3;
        table.scenario = kMap;
        table.effectsLevel = 2;
        table.options = gameFlags;
        table.openMask = table.OpenSlotMask();
        if (const int failed = HostOwnSession(session, folder, 3, timedOut)) return failed;
        session.RequestSlot(kComputerSlot, 2, 1);
        if (!ReceiveUntil(session, [&] { return session.slotTable().slots[kComputerSlot].computer; }, timedOut))
            return 15;
        if (!session.SendStartRequest(0)) return 16;
    } else {
        // The guests join one after the other, so that each gets the slot
        // its role names.
        const std::string after = role == "guest1" ? "address" : "guest1.joined";
        if (const int failed = JoinOwnSession(session, folder, after, role, race, religion, ownSlot - 1, timedOut))
            return failed;
    }

    const uint32_t endTick = mode == "play"                      ? kFullTicks
                             : mode.rfind("options:", 0) == 0     ? kOptionTicks
                             : mode.rfind("attack:", 0) == 0      ? kAttackTicks
                                                                  : kFaultTicks;
    const bool killed = (mode == "guestkill" && role == "guest2") ||
                        ((mode == "hostkill" || mode == "hostmachinekill") && hosting);
    // The guests of a host whose whole machine goes say how far they had
    // played before it went, so that what they hold can be compared.
    const bool reportsRunning = killed || mode == "hostmachinekill";
    const bool hostile = mode == "hostile" && role == "guest2";
    const bool attacking = mode.rfind("attack:", 0) == 0 && role == "guest1";
    std::optional<FarAttack> attack;
    int32_t attackFoe = 0;
    size_t attackFoeIndex = 0;
    uint32_t attackWait = 0;
    if (attacking) {
        attack.emplace();
        std::istringstream fields(mode.substr(7));
        char colon = 0;
        fields >> attackFoe >> colon >> attackFoeIndex >> colon >> attackWait;
    }
    std::ostringstream log;
    uint32_t tracersSent = 0, firstCounted = 0;
    bool reported = false;
    int machines = 3;
    bool held = false;
    for (;;) {
        if (timedOut()) return 30;
        // The host's machine is gone: the game has ended here.
        if (session.worldHeld()) {
            held = true;
            break;
        }
        if (!session.open() || session.singleMachine()) return 31;  // the game was lost
        session.ReceiveMessages();
        Gamestate* gs = GetGamestate();
        const bool due = gs && game.tickReady && gs->GetMode() == kModeRunning && uint32_t(session.turn()) >= gs->tick;
        if (!due) {
            platform::Sleep(1);
            continue;
        }
        session.ExecuteTurnCommands();
        gs = GetGamestate();
        if (!gs) continue;
        if (gs->localPlayer != ownSlot) return 32;
        if (PresentWorldMachines() < machines) {
            machines = PresentWorldMachines();
            // From here the test waits for the machines left only.
            game.departureTick = firstCounted = gs->tick;
            log << "departureTick=" << gs->tick << "\nhostsNow=" << session.hosting() << "\n";
        }
        if (mode == "hostkill" && game.departureTick && !game.farAnswerTick &&
            (gs->tick - game.departureTick) % kAskAgainTicks == 0) {
            if (const int32_t asking = AskForAFarRoute(game.farAsks++)) game.farAsked.emplace(asking, gs->tick);
            else ++game.farAsksRefused;
        }
        // Every machine still playing has played to the end: all stop here.
        if (game.AllEnded()) break;
        gs->objectList->UpdateAll(uint32_t(session.turn()) - gs->tick > 1);
        gs->tick = gs->tick + 1;
        const uint32_t tick = gs->tick;
        if (uint32_t(session.turn()) < tick) game.tickReady = false;
        if (tick > endTick) continue;
        if (tick % 32 == 0) session.SendSyncValue(tick, GameRandom(0, 1000));
        if (tick % kTracerEvery == uint32_t(ownSlot) * 10) {
            session.SendGameMessage(Marked(kTracerMark, ownSlot, tick));
            ++tracersSent;
        }
        if (tick == endTick) session.SendGameMessage(Marked(kEndMark, ownSlot, tick));
        if (hostile && tick == kHostileTick) SendHostileMessages(session, 1, ownSlot, log);
        if (attacking) attack->Step(ownSlot, attackFoe, attackFoeIndex, attackWait);
        if (reportsRunning && tick >= kKillTick && !reported) {
            reported = true;
            WriteFile(folder / (role + ".running"), "tick=" + std::to_string(tick) + "\n");
        }
    }

    if (held) {
        if (mode != "hostmachinekill") return 33;
        ReportHeldWorld(session, game, folder, role, log);
        WriteFile(folder / (role + ".result"), log.str());
        const std::string other = role == "guest1" ? "guest2" : "guest1";
        while (!fs::exists(folder / (other + ".result"))) {
            if (timedOut()) return 41;
            platform::Sleep(1);
        }
        SetTheNetSession(nullptr);
        return 0;
    }

    Gamestate* gs = GetGamestate();
    uint32_t counted = 0;
    for (uint32_t t = (firstCounted / 32 + 1) * 32; t <= endTick; t += 32) counted += game.passed.count(t);
    std::string tracers;
    for (const std::string& t : game.tracers) tracers += t + ",";
    log << "tick=" << gs->tick << "\nsyncChecked=" << counted << "\nsyncPassedAll=" << session.syncChecksPassed()
        << "\nfirstCounted=" << firstCounted << "\nsyncLost=" << game.syncLost << "\nmachines=" << machines
        << "\nhosting=" << session.hosting() << "\ncomputerOrders=" << game.computerOrders
        << "\npathResults=" << game.pathResults << "\nroutes=" << game.routes << "\nfarUnit=" << game.farUnit
        << "\nfarOrderTick=" << game.farOrderTick << "\nfarAsks=" << game.farAsks
        << "\nfarAsksRefused=" << game.farAsksRefused
        << "\nfarAnswerTick=" << game.farAnswerTick << "\nrevealed=" << int(gs->mapRevealed)
        << "\nslots=" << SlotChoices(session.slotTable()) << "\nplayersLeft=" << playersLeft << "\ntracersSent=" << tracersSent << "\ntracers=" << tracers << "\nchecksum=" << WorldChecksum(folder / (role + ".save")) << "\n";
    if (attacking) log << attack->Report();
    WriteFile(folder / (role + ".result"), log.str());
    // Every machine left has compared before any leaves.
    for (const char* other : {"host", "guest1", "guest2"}) {
        const bool gone = (mode == "guestkill" && std::string(other) == "guest2") ||
                          (mode == "hostkill" && std::string(other) == "host");
        while (!gone && !fs::exists(folder / (std::string(other) + ".result"))) {
            if (timedOut()) return 40;
            session.ReceiveMessages();
            platform::Sleep(1);
        }
    }
    WriteFile(folder / (role + ".done"), "");
    session.Disconnect(false);
    SetTheNetSession(nullptr);
    return 0;
}

namespace {

class ThreeMachines : public ::testing::Test {
protected:
    fs::path folder;
    RoleProcesses roles;
    std::map<std::string, Child>& machines = roles.children;

    void SetUp() override
    {
        const auto deadline = std::chrono::steady_clock::now() + kCaseDeadline;
        folder = MakeMachineFolder("emberfall_three_", WriteMultiplayerScenarios);
        ASSERT_FALSE(folder.empty());
        roles.Open(folder, deadline);
    }

    void TearDown() override
    {
        // A server left without its game processes ends with them; should
        // one be left over, it goes too.
        roles.EndAll();
        if (HasFailure()) std::printf("%s", roles.Logs().c_str());
        if (!std::getenv("EMBERFALL_KEEP_LOCKSTEP")) fs::remove_all(folder);
    }

    void StartAll(const std::string& mode)
    {
        for (const char* role : {"host", "guest1", "guest2"})
            ASSERT_TRUE(roles.Start(role, {"trio", role, folder.string(), mode}));
    }

    bool WaitFor(const std::function<bool()>& done) { return roles.WaitFor(done); }

    // Kills `role`'s game process once it has played a while, and with
    // `withServer` the server process on its machine in the same moment.
    void Kill(const std::string& role, bool withServer = false)
    {
        ASSERT_TRUE(WaitFor([&] { return fs::exists(folder / (role + ".running")) || machines[role].done; }));
        ASSERT_FALSE(machines[role].done);
        if (withServer) {
            ASSERT_GT(ServerProcessOf(folder), 0);
            roles.KillServer();
        }
        roles.Kill(role);
    }

    // Waits for the machines left to end cleanly and checks that they played
    // to the same tick, passed every synchronisation test they counted and
    // hold the same saved world, byte for byte; their results by role.
    std::map<std::string, std::map<std::string, std::string>> Survivors(const std::vector<std::string>& roles,
                                                                       uint32_t endTick)
    {
        std::map<std::string, std::map<std::string, std::string>> results;
        EXPECT_TRUE(WaitFor([&] {
            for (const std::string& r : roles)
                if (!machines[r].done) return false;
            return true;
        }));
        for (const std::string& r : roles) {
            EXPECT_TRUE(ExitedCleanly(machines[r])) << r << " " << machines[r].status;
            results[r] = ReadResult(folder / (r + ".result"));
            if (results[r].empty()) {
                ADD_FAILURE() << r << " wrote no result";
                continue;
            }
            const auto& res = results[r];
            EXPECT_GE(std::stoul(res.at("tick")), endTick) << r;
            EXPECT_EQ(res.at("syncLost"), "0") << r;
            // Every synchronisation tick counted, compared on every machine
            // present and passed.
            const uint32_t first = std::stoul(res.at("firstCounted"));
            EXPECT_EQ(std::stoul(res.at("syncChecked")), endTick / 32 - first / 32) << r;
            std::printf("%s: tick %s, sync checks passed %s of ticks %u..%u (%s in all), computer orders %s, "
                        "route results %s since tick %s\n",
                        r.c_str(), res.at("tick").c_str(), res.at("syncChecked").c_str(), first, endTick,
                        res.at("syncPassedAll").c_str(), res.at("computerOrders").c_str(),
                        res.at("pathResults").c_str(), res.at("firstCounted").c_str());
        }
        const std::string first = ReadFile(folder / (roles[0] + ".save"));
        EXPECT_GT(first.size(), 1000u);
        for (const std::string& r : roles) {
            if (results[r].empty()) continue;
            EXPECT_EQ(results[r].at("tick"), results[roles[0]].at("tick")) << r;
            EXPECT_EQ(results[r].at("tracers"), results[roles[0]].at("tracers")) << r;
            for (const std::string& sender : roles)
                if (!results[sender].empty()) ExpectTracersOf(results[sender], SlotOf(sender), results[r]);
            EXPECT_TRUE(ReadFile(folder / (r + ".save")) == first) << r << "'s saved world differs";
        }
        return results;
    }

    static int SlotOf(const std::string& role) { return role == "host" ? 1 : role == "guest1" ? 2 : 3; }

    // Every tracer a machine sent was executed everywhere.
    void ExpectTracersOf(const std::map<std::string, std::string>& sender, int slot,
                         const std::map<std::string, std::string>& seen)
    {
        const std::string all = seen.at("tracers");
        int found = 0;
        for (size_t at = 0; (at = all.find(std::to_string(slot) + ":", at)) != std::string::npos; ++at)
            if (at == 0 || all[at - 1] == ',') ++found;
        EXPECT_GT(found, 0) << "slot " << slot;
        EXPECT_EQ(found, std::stoi(sender.at("tracersSent"))) << "slot " << slot;
    }
};

}  // namespace

TEST_F(ThreeMachines, PlayTenThousandTicksWithEverySynchronisationTestPassedEverywhere)
{
    StartAll("play");
    const auto r = Survivors({"host", "guest1", "guest2"}, kFullTicks);
    for (const auto& [role, res] : r) {
        if (!res.empty()) {
            EXPECT_EQ(res.at("machines"), "3") << role;
        }
    }
}

// "Reveal Map" on: every machine's world reveals the whole map at the same
// tick, and the game stays in step to the end.
TEST_F(ThreeMachines, WithTheMapRevealedEverySynchronisationTestPassesEverywhere)
{
    StartAll("reveal");
    const auto r = Survivors({"host", "guest1", "guest2"}, kFaultTicks);
    for (const auto& [role, res] : r) {
        if (res.empty()) continue;
        EXPECT_EQ(res.at("machines"), "3") << role;
        EXPECT_EQ(res.at("revealed"), "1") << role;
    }
}

// Each set-up option of a network game (the tribes and religions the players
// may choose, the map revealed or not) leaves the three machines' worlds
// alike, byte for byte, after the start and a few synchronisation tests.
struct OptionCase {
    const char* name;
    int32_t flags;
    const char* slots;  // the players' tribe/religion, chosen from what the flags allow
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class ThreeMachineOptions : public ThreeMachines, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ThreeMachineOptions, LeaveEveryMachinesWorldAlike)
{
    const OptionCase& c = GetParam();
    StartAll("options:" + std::to_string(c.flags));
    const auto r = Survivors({"host", "guest1", "guest2"}, kOptionTicks);
    for (const auto& [role, res] : r) {
        if (res.empty()) continue;
        EXPECT_EQ(res.at("machines"), "3") << role;
        EXPECT_EQ(res.at("revealed"), (c.flags & kRevealMap) ? "1" : "0") << role;
        EXPECT_EQ(res.at("slots"), c.slots) << role;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ThreeMachines, ThreeMachineOptions,
    ::testing::Values(OptionCase{"EveryChoiceMapHidden", kEveryChoice, "2/2,1/0,3/1,"},
                      OptionCase{"EveryChoiceMapRevealed", kEveryChoice | kRevealMap, "2/2,1/0,3/1,"},
                      OptionCase{"SauriansOfDeathOnlyMapRevealed", 4 | 32 | kRevealMap, "3/1,3/1,3/1,"},
                      OptionCase{"NoSauriansNorDeathMapHidden", 1 | 2 | 8 | 16, "2/2,1/0,2/2,"},
                      OptionCase{"NeanderthalsOfEarthOrSkyMapRevealed", 2 | 8 | 16 | kRevealMap, "1/2,1/0,1/2,"}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST_F(ThreeMachines, AJoiningMachineKilledMidGameLeavesTheOtherTwoInLockstep)
{
    StartAll("guestkill");
    Kill("guest2");
    const uint32_t killTick = uint32_t(std::stoul(ReadResult(folder / "guest2.running").at("tick")));
    const auto r = Survivors({"host", "guest1"}, kFaultTicks);
    for (const auto& [role, res] : r) {
        if (res.empty()) continue;
        EXPECT_EQ(res.at("machines"), "2") << role;
        // The others played on while the lost machine was being missed (the
        // seconds its connection takes to time out), rather than standing
        // still until it was given up.
        EXPECT_GT(std::stoul(res.at("firstCounted")), killTick + 5) << role;
        // Each was told whose machine left; its tribe plays on, by a
        // computer player.
        EXPECT_EQ(res.at("playersLeft"), "guest2,") << role;
        EXPECT_EQ(res.at("syncLost"), "0") << role;
    }
}

TEST_F(ThreeMachines, TheHostsWholeMachineKilledEndsTheGameForTheGuestsWithTheirWorldsKeptWhereTheyStood)
{
    StartAll("hostmachinekill");
    // The host's machine goes once both guests have played to the kill tick
    // too (each at its own pace). How many more turns the server grants
    // before it is killed is a matter of timing: possibly none. A guest that
    // holds its world (and writes its result) before then ends the wait.
    ASSERT_TRUE(WaitFor([&] {
        return (fs::exists(folder / "guest1.running") && fs::exists(folder / "guest2.running")) ||
               fs::exists(folder / "guest1.result") || fs::exists(folder / "guest2.result") ||
               machines["guest1"].done || machines["guest2"].done;
    }));
    Kill("host", true);
    std::map<std::string, std::map<std::string, std::string>> r;
    ASSERT_TRUE(WaitFor([&] { return machines["guest1"].done && machines["guest2"].done; }));
    for (const std::string role : {"guest1", "guest2"}) {
        EXPECT_TRUE(ExitedCleanly(machines[role])) << role << " " << machines[role].status;
        r[role] = ReadResult(folder / (role + ".result"));
        const auto& res = r[role];
        ASSERT_FALSE(res.empty()) << role << " wrote no result";
        // Told that the host's player is gone and the game is over, once.
        EXPECT_EQ(res.at("held"), "1") << role;
        EXPECT_NE(res.at("heldNotice").find("host"), std::string::npos) << role << ": " << res.at("heldNotice");
        EXPECT_EQ(res.at("notices"), "0") << role;
        // Held only once the host was gone, after the kill tick; the world
        // stands where it stood: paused, no turn granted, no resume taken,
        // no tick run; it is this machine's own game now, with the other
        // tribes left to computer players, and it saves.
        EXPECT_GE(std::stoul(res.at("heldTick")), kKillTick) << role;
        EXPECT_EQ(res.at("tick"), res.at("heldTick")) << role;
        EXPECT_EQ(res.at("mode"), std::to_string(int(kModePaused))) << role;
        EXPECT_EQ(res.at("timerGrants"), "0") << role;
        EXPECT_EQ(res.at("singleMachine"), "1") << role;
        EXPECT_EQ(res.at("networked"), "0") << role;
        EXPECT_EQ(res.at("people"), "1") << role;
        EXPECT_EQ(res.at("saved"), "1") << role;
        EXPECT_GT(ReadFile(folder / (role + ".sav")).size(), 1000u) << role;
    }
    // Both had every turn the server granted before it went: their worlds
    // agree. (Were the server killed between its sends of one turn to the
    // two, they would stand one tick apart.)
    const long apart = long(std::stoul(r["guest1"].at("heldTick"))) - long(std::stoul(r["guest2"].at("heldTick")));
    EXPECT_LE(std::labs(apart), 1L);
    if (apart == 0) {
        EXPECT_EQ(r["guest1"].at("checksum"), r["guest2"].at("checksum"));
        EXPECT_TRUE(ReadFile(folder / "guest1.save") == ReadFile(folder / "guest2.save"));
    }
    std::printf("guests held at ticks %s and %s: %s\n", r["guest1"].at("heldTick").c_str(),
                r["guest2"].at("heldTick").c_str(), r["guest1"].at("heldNotice").c_str());
}

TEST_F(ThreeMachines, TheHostKilledMidGameHandsTheHostsRoleOnAndTheOtherTwoPlayOn)
{
    StartAll("hostkill");
    Kill("host");
    const auto r = Survivors({"guest1", "guest2"}, kFaultTicks);
    if (r.size() != 2 || r.at("guest1").empty() || r.at("guest2").empty()) return;
    // Guest 1 holds the lowest slot left and took the host's role: the
    // computer players (the one added and the one that took the host's
    // tribe) gave orders after the host had gone, and the route asked for
    // after it had gone came, the same on both machines.
    EXPECT_EQ(r.at("guest1").at("hosting"), "1");
    EXPECT_EQ(r.at("guest2").at("hosting"), "0");
    const std::string farUnit = r.at("guest1").at("farUnit");
    ASSERT_NE(farUnit, "0") << "no route came for anyone who asked: " << r.at("guest1").at("farAsks") << " asks, "
                            << r.at("guest1").at("farAsksRefused") << " of them found nobody or a full queue";
    for (const auto& [role, res] : r) {
        EXPECT_EQ(res.at("farUnit"), farUnit) << role;
        EXPECT_EQ(res.at("farAnswerTick"), r.at("guest1").at("farAnswerTick")) << role;
        EXPECT_GE(std::stoul(res.at("farAnswerTick")), std::stoul(res.at("farOrderTick"))) << role;
        EXPECT_GT(std::stoul(res.at("farOrderTick")), 0u) << role;
        std::printf("%s: unit %s asked for a far route at tick %s (request %s), answered at tick %s\n", role.c_str(),
                    farUnit.c_str(), res.at("farOrderTick").c_str(), res.at("farAsks").c_str(),
                    res.at("farAnswerTick").c_str());
    }
    for (const auto& [role, res] : r) {
        EXPECT_EQ(res.at("machines"), "2") << role;
        EXPECT_GT(std::stoul(res.at("computerOrders")), 0u) << role;
        EXPECT_EQ(res.at("playersLeft"), "host,") << role;
    }
}

TEST_F(ThreeMachines, AHostilePeersMessagesAreRefusedAndTheGameGoesOnWithNothingLost)
{
    StartAll("hostile");
    const auto r = Survivors({"host", "guest1", "guest2"}, kFaultTicks);
    if (r.size() != 3 || r.at("guest2").empty()) return;
    EXPECT_EQ(r.at("guest2").at("hostileSent"), "11");
    for (const auto& [role, res] : r) EXPECT_EQ(res.at("machines"), "3") << role;
    // The server (its log is the host's) refused each of them.
    const std::string server = ReadFile(folder / "host.log");
    for (const char* line : {"Start request from player", "Lag report of 2147483647 turns", "Lag report of 15 turns",
                             "Command 1011 from player", "Command 1006 from player", "Command 1012 from player",
                             "Command 1005 from player", "Pause from player", "Malformed message from player"})
        EXPECT_NE(server.find(line), std::string::npos) << line;
}

// A guest's four armed hunters sent with a click at a person of a far camp
// all set off toward it, whichever camp and however long after arming.
struct FarAttackCase {
    int32_t foeSlot;
    int32_t foeIndex;
    uint32_t wait;
};

void PrintTo(const FarAttackCase& c, std::ostream* os)
{
    *os << "slot " << c.foeSlot << " person " << c.foeIndex << " after " << c.wait;
}

std::vector<FarAttackCase> FarAttackCases()
{
    // The host's camp, the other guest's and the computer player's; the
    // order given at once and once the hunters have gone about their job.
    std::vector<FarAttackCase> out;
    for (int32_t slot : {1, 3, 4}) {
        out.push_back({slot, 0, 5});
        out.push_back({slot, 1, 150});
    }
    return out;
}

class ThreeMachineAttack : public ThreeMachines, public ::testing::WithParamInterface<FarAttackCase> {};

TEST_P(ThreeMachineAttack, FourArmedHuntersSentAtAFarFoeAllSetOff)
{
    const FarAttackCase& c = GetParam();
    StartAll("attack:" + std::to_string(c.foeSlot) + ":" + std::to_string(c.foeIndex) + ":" + std::to_string(c.wait));
    const auto r = Survivors({"host", "guest1", "guest2"}, kAttackTicks);
    if (r.size() != 3 || r.at("guest1").empty()) return;
    const auto& g = r.at("guest1");
    std::printf("attack at tick %s on person %s: %s of 4 set off (after %s ticks)\n", g.at("attackOrderTick").c_str(),
                g.at("attackFoe").c_str(), g.at("attackSetOff").c_str(), g.at("attackSetOffTicks").c_str());
    ASSERT_NE(g.at("attackOrderTick"), "0") << "no order given";
    EXPECT_EQ(g.at("attackShown"), "1") << "the pointer showed no attack";
    EXPECT_EQ(g.at("attackRefused"), "0");
    EXPECT_EQ(g.at("attackSetOff"), "4") << "stood: " << g.at("attackStood");
}

INSTANTIATE_TEST_SUITE_P(ThreeMachines, ThreeMachineAttack,
                         ::testing::ValuesIn(FarAttackCases()),
                         [](const ::testing::TestParamInfo<FarAttackCase>& info) {
                             return "slot" + std::to_string(info.param.foeSlot) + "person" +
                                    std::to_string(info.param.foeIndex) + "after" + std::to_string(info.param.wait);
                         });
