// Execution of the player commands against a small world: each command
// reaches its object's operation with its fields, refusals are kept for the
// next tick, and fields that would index something out of range drop the
// command instead.
#include "net/command_execution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "net/net_session.h"
#include "objects/object_type_id.h"
#include "support/fake_links.h"
#include "support/played_command.h"
#include "support/world_host.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/base_object.h"
#include "objects/order_code_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/test_objects.h"
#include "world/tribe.h"
#include "world/world_fixture.h"

namespace {

// Records the operations the commands call.
class OrderedObject : public ListedObject {
public:
    // Logs one line per call, such as "move 3,127,7 2 cmd" for column 3, row 127, level 7 and mode
    // 2. The " cmd" ending appears only when fromCommand is true, so the expected text also proves
    // that the command passed that flag.
    uint8_t OrderMoveTo(HexPos t, int32_t mode, bool fromCommand) override
    {
        calls.push_back("move " + Pos(t) + " " + std::to_string(mode) + (fromCommand ? " cmd" : ""));
        return ToUnderlying(accept);
    }
    // The last flag is ignored and leaves no trace in the log, so unlike OrderMoveTo this entry
    // cannot show whether the call came from a command.
    uint8_t OrderMoveToAlt(HexPos t, int32_t mode, bool) override
    {
        calls.push_back("alt " + Pos(t) + " " + std::to_string(mode));
        return ToUnderlying(accept);
    }
    // A null target is logged as id 0 instead of being dereferenced, so a wrong call shows up as a
    // differing log entry and not as a crash.
    uint8_t OrderActOn(BaseObject* t, int32_t mode, bool) override
    {
        calls.push_back("act " + std::to_string(t ? t->Id : 0) + " " + std::to_string(mode));
        return ToUnderlying(accept);
    }
    uint8_t OrderAt(int32_t a, int32_t v1, int32_t v2) override
    {
        calls.push_back("at " + std::to_string(a) + " " + std::to_string(v1) + " " + std::to_string(v2));
        return ToUnderlying(accept);
    }
    void SetSecondSelectionByte(uint8_t value) override { calls.push_back(value ? "highlight" : "unhighlight"); }
    // Readiness is kept apart from accept because a job change is answered by this method, while
    // the order methods answer with accept. A test can therefore refuse one and allow the other.
    uint8_t GetOrderReadiness() override { return ToUnderlying(readiness); }
    void ClearTask(bool, uint8_t, bool, bool) override { calls.push_back("clear task"); }
    // Stores the job as well as logging it, since the current job decides whether the next
    // SetState clears the task first.
    void SetJob(int32_t j) override
    {
        job = j;
        calls.push_back("job " + std::to_string(j));
    }
    void SetSelected(bool on, bool) override { calls.push_back(on ? "select" : "deselect"); }
    // The make-way accessors, like the waypoint ones below, keep plain state and log nothing, so
    // the exact comparisons of calls hold orders, selection, task and job entries only.
    uint8_t GetMakeWayKind() override { return makeWayKind; }
    void SetMakeWayKind(uint8_t kind) override { makeWayKind = kind; }
    BaseObject* GetMakeWayObject() override { return makeWayObject; }
    void SetMakeWayObject(BaseObject* o) override { makeWayObject = o; }
    // The index is used unchecked, so callers must stay within 0 to 9, the ten slots of the array.
    HexPos GetWaypoint(int32_t i) override { return waypoints[i]; }
    void SetWaypoint(int32_t i, int32_t c, int32_t r, int32_t l) override { waypoints[i] = HexPos(c, r, l); }
    void SetWaypointIndex(int32_t i) override { waypointIndex = i; }
    // Empties the ten slots but leaves waypointIndex as it was; a caller that wants the index
    // reset has to do so itself.
    void ClearWaypoints() override
    {
        for (HexPos& w : waypoints) w = HexPos::None();
    }

    static std::string Pos(const HexPos& p)
    {
        return std::to_string(p.col) + "," + std::to_string(p.row) + "," + std::to_string(p.level);
    }

    // Entries stand in call order and the tests compare the whole vector, so logging one more
    // operation here would change the expected lists of several tests.
    std::vector<std::string> calls;
    OrderResultId accept = OrderResultId::Done;  // what the orders answer
    OrderResultId readiness = OrderResultId::Done;
    HexPos waypoints[10];
    // Starts at -1, which is no slot, so that setting the index to slot 0 can be told from never
    // setting it.
    int32_t waypointIndex = -1;
    uint8_t makeWayKind = 0;
    BaseObject* makeWayObject = nullptr;
};

// Gives each test a fresh world with a map. Objects registered through Add are found by their id
// when a command is played through Run, and the test then reads the recorder to see what arrived.
class CommandExecutionTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(map.Create(2));  // commands name hexes of a 128 x 128 map
    }
    void TearDown() override
    {
        // The map is a member of this derived fixture and would be destroyed before the inherited
        // gs. Releasing gs here ends the world while its map still exists, and the global game
        // state pointer is cleared before the base class tears down.
        gs.reset();
        SetGamestate(nullptr);
        WorldTest::TearDown();
    }
    HexMap map;
    // Enters the object in both the draw list and the object list, with its id as the sort key of
    // the draw list. The test keeps the returned pointer only for looking and never deletes it. No
    // hex position is set and the object is not linked to a map sector, so tests that need a place
    // must set it.
    OrderedObject* Add(int32_t id)
    {
        auto* o = new OrderedObject;
        o->Id = id;
        o->DrawKey = id;
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 0));
        return o;
    }

    template <class M>
    CommandOutcome Run(const M& m)
    {
        return ExecuteAsPlayed(m);
    }
};

}  // namespace

// Object 5 receives each kind of order in turn and its log is compared once, after all of them. An
// order that should have been dropped but arrived would show as an extra entry.
TEST_F(CommandExecutionTest, OrdersReachTheirObjectWithTheirFields)
{
    OrderedObject* a = Add(5);
    Add(6);

    MoveOrderCommand move;
    move.objectId = 5;
    move.target = {3, 127, 7};  // the level is judged by the object, not the command
    move.mode = 2;
    EXPECT_EQ(Run(move), CommandOutcome::Done);

    HexOrderCommand hex;
    hex.objectId = 5;
    hex.target = {1, 2, 3};
    hex.mode = 1;
    EXPECT_EQ(Run(hex), CommandOutcome::Done);

    TargetOrderCommand target;
    target.objectId = 5;
    target.targetId = 6;
    target.mode = 4;
    EXPECT_EQ(Run(target), CommandOutcome::Done);
    target.targetId = 99;  // a target that is gone drops the order
    EXPECT_EQ(Run(target), CommandOutcome::Dropped);
    // Object 7 is still in the lists but carries kObjDeleted, so finding the id is not enough: a
    // target that is on its way out counts as gone too.
    OrderedObject* leaving = Add(7);
    leaving->SetObjectFlag(kObjDeleted, true);
    target.targetId = 7;
    EXPECT_EQ(Run(target), CommandOutcome::Dropped);

    ActionCommand action;
    action.objectId = 5;
    action.action = 20;
    action.value1 = 8;
    // A negative value checks that the sign survives the way through the message, as the expected
    // "at 20 8 -1" shows.
    action.value2 = -1;
    EXPECT_EQ(Run(action), CommandOutcome::Done);

    HighlightCommand hl;
    hl.objectId = 5;
    hl.value = 1;
    EXPECT_EQ(Run(hl), CommandOutcome::Done);

    // Five entries for five orders carried out: the two target orders dropped above, for ids 99
    // and 7, must have left none.
    const std::vector<std::string> expect = {"move 3,127,7 2 cmd", "alt 1,2,3 1", "act 6 4", "at 20 8 -1",
                                             "highlight"};
    EXPECT_EQ(a->calls, expect);

    // "Not now" keeps the command, a refusal for good consumes it, missing
    // objects drop it.
    a->accept = OrderResultId::NotNow;
    EXPECT_EQ(Run(move), CommandOutcome::Refused);
    EXPECT_EQ(Run(action), CommandOutcome::Refused);
    // A final refusal gives Done, not Refused, because Refused means that the command is kept and
    // tried again. Mixing the two up would repeat a hopeless order at every tick.
    a->accept = OrderResultId::Refused;
    EXPECT_EQ(Run(move), CommandOutcome::Done);
    EXPECT_EQ(Run(action), CommandOutcome::Done);
    move.objectId = 77;
    EXPECT_EQ(Run(move), CommandOutcome::Dropped);
}

// The commands are built as message bytes and handed straight to ExecuteGameCommand, so the range
// checks under test are those of the executing side and do not rely on a sender having checked
// first.
TEST_F(CommandExecutionTest, FieldsThatIndexAreRangeChecked)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        CommandOutcome outcome;
    };
    auto player = [](int32_t sub, int32_t a, int32_t b) {
        PlayerCommand p;
        p.subCommand = sub;
        p.value1 = a;
        p.value2 = b;
        return BuildGameMessage(p);
    };
    auto research = [](uint8_t tribe, int32_t category) {
        ResearchCategoryCommand r;
        r.tribe = tribe;
        r.category = category;
        return BuildGameMessage(r);
    };
    auto signpost = [](int32_t type, int32_t owner) {
        PlaceSignpostCommand s;
        s.objectType = type;
        s.owner = owner;
        return BuildGameMessage(s);
    };
    PathResultCommand path;
    path.aiSlot = 9;
    // Two rows pin the order of the checks. Type 180 is dropped for owner 1 but gives Done for
    // owner 0, so owner 0 ends the command before the type is looked at. Sub-command 9 gives Done
    // with values of 100, so values are judged only by a sub-command that uses them.
    const Case cases[] = {
        {"alliance with tribe 9", player(kPlayerAllianceOn, 1, 9), CommandOutcome::Dropped},
        {"alliance of tribe -1", player(kPlayerAllianceOff, -1, 2), CommandOutcome::Dropped},
        {"formation of tribe 12", player(kPlayerFormationMode, 12, 0), CommandOutcome::Dropped},
        {"unknown sub-command", player(9, 100, 100), CommandOutcome::Done},
        {"research of tribe 200", research(200, 1), CommandOutcome::Dropped},
        {"research category 8", research(1, 8), CommandOutcome::Dropped},
        {"research category -1", research(1, -1), CommandOutcome::Dropped},
        {"signpost type 180", signpost(180, 1), CommandOutcome::Dropped},
        {"signpost type -5", signpost(-5, 1), CommandOutcome::Dropped},
        {"signpost owner 9", signpost(60, 9), CommandOutcome::Dropped},
        {"signpost owner 0 creates nothing", signpost(180, 0), CommandOutcome::Done},
        {"path result for computer slot 9", BuildGameMessage(path), CommandOutcome::Dropped},
    };
    for (const Case& c : cases) {
        GameMessageHeader h;
        ASSERT_TRUE(ReadGameMessageHeader(c.bytes.data(), c.bytes.size(), h));
        EXPECT_EQ(ExecuteGameCommand(c.bytes.data(), h), c.outcome) << c.what;
    }

    // A message cut short of its kind's length is dropped, never read past.
    auto cut = player(kPlayerAllianceOn, 1, 2);
    // Shortens the 20-byte player command to 12 bytes and writes 12 into the low byte of the
    // length field; the high byte is already 0. Header and buffer then agree, so the header still
    // reads well and the drop must come from the check against the length of the command's kind.
    cut.resize(12);
    cut[2] = 12;
    GameMessageHeader h;
    ASSERT_TRUE(ReadGameMessageHeader(cut.data(), cut.size(), h));
    EXPECT_EQ(ExecuteGameCommand(cut.data(), h), CommandOutcome::Dropped);
}

TEST_F(CommandExecutionTest, PlayerCommandsSetAlliancesFormationAndResearch)
{
    FakeLinks links;
    // Both callbacks append to this one vector, so it shows the order of the notices as well as
    // their text.
    std::vector<std::string> lines;
    links.ui.postAllianceChange = [&](int32_t a, int32_t b, bool on) {
        lines.push_back(std::to_string(a) + (on ? " allies " : " leaves ") + std::to_string(b));
    };
    links.ui.postPlayerLeft = [&](const std::string& name) { lines.push_back(name + " left"); };
    PlayerCommand p;
    p.subCommand = kPlayerAllianceOn;
    p.value1 = 2;
    p.value2 = 5;
    EXPECT_EQ(Run(p), CommandOutcome::Done);
    EXPECT_EQ(tribe(2).allied[5], 1);
    p.subCommand = kPlayerAllianceOff;
    Run(p);
    EXPECT_EQ(tribe(2).allied[5], 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"2 allies 5", "2 leaves 5"}));  // the message log tells
    lines.clear();

    p.subCommand = kPlayerFormationMode;
    p.value1 = 3;
    const struct {
        int32_t b;
        uint8_t before;
        uint8_t after;
    } formation[] = {{0, 0, 1}, {1, 1, 0}, {7, 0, 1}, {7, 1, 0}};
    // Each row starts from a set mode and expects the opposite, whatever value2 holds: 7 turns 0
    // into 1 and also 1 into 0. The row {0, 0, 1} would fail if the command stored value2 instead
    // of switching the mode.
    for (const auto& f : formation) {
        tribe(3).groupMode = f.before;
        p.value2 = f.b;
        Run(p);
        EXPECT_EQ(tribe(3).groupMode, f.after) << f.b;
    }

    // A departed player's tribe is renamed at the tick the server stamped;
    // slot 0 and slots beyond 8 are no player's.
    p.subCommand = kPlayerDeparted;
    p.value1 = 4;
    tribe(4).name = "Ugg";
    EXPECT_EQ(Run(p), CommandOutcome::Done);
    // The new name is not pinned, only that it differs from "Ugg" and has at most 29 characters.
    // The notice below must still carry the old name, so it has to be taken before the renaming.
    EXPECT_NE(tribe(4).name, "Ugg");
    EXPECT_LE(tribe(4).name.size(), 29u);
    EXPECT_EQ(lines, std::vector<std::string>{"Ugg left"});
    for (int32_t slot : {0, 9, -1}) {
        p.value1 = slot;
        EXPECT_EQ(Run(p), CommandOutcome::Dropped) << slot;
    }
}

TEST_F(CommandExecutionTest, SetStateFollowsReadinessAndHutsSetTheTribeJob)
{
    OrderedObject* worker = Add(1);
    OrderedObject* hut = Add(2);
    // The type number sends the command down the hut path, where the job goes to the owner's tribe
    // and not to the object.
    hut->Type = 41;
    SetStateCommand s;
    s.objectId = 1;
    s.job = 9;

    worker->readiness = OrderResultId::NotNow;
    EXPECT_EQ(Run(s), CommandOutcome::Refused);
    // Here a final refusal drops the command, whereas the order commands answer Done to the same
    // refusal. In both cases it is not tried again.
    worker->readiness = OrderResultId::Refused;
    EXPECT_EQ(Run(s), CommandOutcome::Dropped);
    worker->readiness = OrderResultId::Done;
    // With job 3 the running task is cleared before the new job is set, and the log checks that
    // order. With job 7 below only the job is set.
    worker->job = 3;
    EXPECT_EQ(Run(s), CommandOutcome::Done);
    EXPECT_EQ(worker->calls, (std::vector<std::string>{"clear task", "job 9"}));
    worker->calls.clear();
    worker->job = 7;  // breeding keeps its task
    Run(s);
    EXPECT_EQ(worker->calls, (std::vector<std::string>{"job 9"}));

    s.objectId = 2;
    s.job = 12;
    // The tribe is taken from the hut's lastOwner, so tribe 4 gets default job 12 while the hut's
    // own log stays empty.
    hut->lastOwner = 4;
    EXPECT_EQ(Run(s), CommandOutcome::Done);
    EXPECT_EQ(tribe(4).defaultJob, 12);
    EXPECT_TRUE(hut->calls.empty());
    hut->lastOwner = 0;  // no tribe: nothing changes and nothing is kept
    s.job = 15;
    EXPECT_EQ(Run(s), CommandOutcome::Done);
    EXPECT_EQ(tribe(4).defaultJob, 12);

    // A job outside the job table is dropped before the task is touched.
    for (int32_t job : {-2, 18, 255}) {
        // The worker is put back on job 3, for which a valid change would clear the task, so an
        // empty log proves that the job was judged before anything was touched. 18 is the first
        // value past the last job, 17.
        worker->calls.clear();
        worker->job = 3;
        s.objectId = 1;
        s.job = job;
        EXPECT_EQ(Run(s), CommandOutcome::Dropped) << job;
        EXPECT_TRUE(worker->calls.empty()) << job;
    }
    // -1 is the one negative job that is accepted; -2 was dropped just above.
    s.job = -1;
    EXPECT_EQ(Run(s), CommandOutcome::Done);
}

// A unit asked to make way that its player orders elsewhere obeys the order:
// every order its player gives and it takes ends the request, whatever the
// asker; an order put off or refused leaves it, and so does a scare, which
// no asker left.
TEST_F(CommandExecutionTest, AnOrderTakenEndsTheRequestToMakeWay)
{
    OrderedObject* unit = Add(1);
    OrderedObject* asker = Add(2);
    Add(3);
    // The unit is played by a person (slot 2); slot 5 is a computer player.
    unit->SetOwner(2);
    // Whether the request ends depends on this flag of the owner's slot, so the test moves the
    // same unit between slots 2 and 5 to see both rules.
    gs->humanPlayer[2] = 1;
    gs->humanPlayer[5] = 0;
    MoveOrderCommand move;
    move.objectId = 1;
    move.target = {40, 40, 0};
    HexOrderCommand hex;
    hex.objectId = 1;
    hex.target = {40, 41, 0};
    hex.mode = 1;
    TargetOrderCommand target;
    target.objectId = 1;
    target.targetId = 3;
    ActionCommand action;
    action.objectId = 1;
    action.action = ToUnderlying(OrderCodeId::ActOnSelf);
    SetStateCommand job;
    job.objectId = 1;
    job.job = 3;
    // The lambdas hold the commands by reference, so the five command objects above must outlive
    // this list. Wrapping them this way lets each order kind run through the same table of
    // answers.
    const std::vector<std::pair<const char*, std::function<CommandOutcome()>>> orders = {
        {"move", [&] { return Run(move); }},     {"hex", [&] { return Run(hex); }},
        {"target", [&] { return Run(target); }}, {"action", [&] { return Run(action); }},
        {"job", [&] { return Run(job); }}};
    struct Case {
        uint8_t kind;
        OrderResultId answer;
        bool ends;
    };
    // Kinds 1 to 3 were left by an asker and end when the order is taken. The last two rows repeat
    // kind 1 with answers other than Done, which must leave the request standing.
    const Case cases[] = {
        {1, OrderResultId::Done, true},     {2, OrderResultId::Done, true},  {3, OrderResultId::Done, true},
        {4, OrderResultId::Done, false},    // the scare is the place's
        {1, OrderResultId::NotNow, false},  // tried again at the next tick
        {1, OrderResultId::Refused, false},
    };
    for (const auto& [name, order] : orders) {
        for (const Case& c : cases) {
            // Only the answer that this order kind looks at is varied; the other is held at Done
            // so that it cannot be the cause of the result.
            const bool setState = std::string(name) == "job";
            // A job change answers through the unit's readiness, not an order.
            unit->accept = setState ? OrderResultId::Done : c.answer;
            unit->readiness = setState ? c.answer : OrderResultId::Done;
            unit->makeWayKind = c.kind;
            // Kind 4 has no asker, so its object is null before and after the order. For that row
            // only the kind can show that the request was kept.
            unit->makeWayObject = c.kind == 4 ? nullptr : asker;
            order();
            const std::string what = std::string(name) + ", kind " + std::to_string(c.kind) + ", answer " +
                                     std::to_string(ToUnderlying(c.answer));
            EXPECT_EQ(unit->makeWayKind, c.ends ? 0 : c.kind) << what;
            EXPECT_EQ(unit->makeWayObject, c.ends || c.kind == 4 ? nullptr : asker) << what;
        }
        // A computer player's unit keeps the game's own rule: the request
        // outlives the order it took.
        unit->SetOwner(5);
        unit->accept = OrderResultId::Done;
        unit->readiness = OrderResultId::Done;
        unit->makeWayKind = 1;
        unit->makeWayObject = asker;
        order();
        EXPECT_EQ(unit->makeWayKind, 1) << name << ", a computer player's unit";
        EXPECT_EQ(unit->makeWayObject, asker) << name << ", a computer player's unit";
        // Gives the unit back to the person's slot. Without this the next order kind would run
        // under the computer player's rule and its rows that expect an ending would fail.
        unit->SetOwner(2);
    }
}

TEST_F(CommandExecutionTest, HexesOffTheMapAreDroppedFromEveryCommandThatNamesOne)
{
    OrderedObject* a = Add(5);
    MoveOrderCommand move;
    move.objectId = 5;
    HexOrderCommand hex;
    hex.objectId = 5;
    WaypointCommand waypoint;
    waypoint.objectId = 5;
    PlaceSignpostCommand sign;
    sign.objectType = 50;
    sign.owner = 2;
    // Valid columns and rows run from 0 to 127. The pairs step one past each of the four edges,
    // and the two extreme integers check that the comparison holds over the whole range of the
    // field.
    const struct {
        int32_t col, row;
    } offMap[] = {{-1, 0}, {0, -1}, {128, 5}, {5, 128}, {INT32_MIN, 97}, {0, INT32_MAX}};
    for (const auto& at : offMap) {
        SCOPED_TRACE(testing::Message() << at.col << "," << at.row);
        move.target = {at.col, at.row, 0};
        hex.target = {at.col, at.row, 0};
        waypoint.waypoint = {at.col, at.row, 0};
        sign.column = at.col;
        sign.row = at.row;
        EXPECT_EQ(Run(move), CommandOutcome::Dropped);
        EXPECT_EQ(Run(hex), CommandOutcome::Dropped);
        EXPECT_EQ(Run(waypoint), CommandOutcome::Dropped);
        EXPECT_EQ(Run(sign), CommandOutcome::Dropped);
    }
    // Covers the move and hex orders only, since the recorder does not log waypoints; for those
    // the Dropped outcome is the evidence.
    EXPECT_TRUE(a->calls.empty());
    // The one object counted is the recorder itself.
    EXPECT_EQ(gs->drawList->Count(), 1);  // no signpost was placed
}

TEST_F(CommandExecutionTest, WaypointsFillTheFirstFreeSlotUntilTenAreSet)
{
    OrderedObject* o = Add(3);
    WaypointCommand w;
    w.objectId = 3;
    // Waypoint i goes to (i, i + 1), so the column read back from a slot tells which command
    // filled it. The eleventh finds no free slot and still answers Done, so it is consumed and not
    // tried again.
    for (int i = 0; i < 11; ++i) {
        w.waypoint = {i, i + 1, 0};
        EXPECT_EQ(Run(w), CommandOutcome::Done);
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(o->waypoints[i].col, i);
    EXPECT_EQ(o->waypointIndex, 9);  // the eleventh changed nothing
    EXPECT_NE(o->ObjectFlags & kObjTurnMark, 0u);

    w.clear = 1;
    // The clearing command also names a hex, and the loop below expects column -1 in all ten
    // slots, so with clear set the named hex is not stored.
    w.waypoint = {50, 50, 50};
    Run(w);
    for (const HexPos& p : o->waypoints) EXPECT_EQ(p.col, -1);
}

// The recording object answers TakeDamage and SetSelected, so this covers
// the calls only; the object classes' own tests cover what they do.
TEST_F(CommandExecutionTest, DestroyDeselectsFlagsAndDealsDestroyingDamage)
{
    OrderedObject* o = Add(8);
    DestroyCommand d;
    d.objectId = 8;
    EXPECT_EQ(Run(d), CommandOutcome::Done);
    EXPECT_EQ(o->calls, std::vector<std::string>{"deselect"});
    // The mask leaves out the other flags, and the comparison with both bits together fails if
    // either one is missing.
    EXPECT_EQ(o->ObjectFlags & (kObjNoRemains | kObjVanishing), kObjNoRemains | kObjVanishing);
    EXPECT_EQ(o->damage, 2560);
}


TEST_F(CommandExecutionTest, LoopBackExecutesOrdersAtTheNextTickAndRetriesRefusals)
{
    OrderedObject* a = Add(1);
    OrderedObject* b = Add(2);
    WorldHost host;
    NetSession session(&host);
    ASSERT_TRUE(session.StartLocalPlay());
    // Takes in what starting the session queued for itself, before the test sends commands of its
    // own.
    session.ReceiveMessages();

    a->accept = OrderResultId::NotNow;
    ActionCommand first;
    first.objectId = 1;
    first.action = 1;
    ActionCommand second;
    second.objectId = 2;
    second.action = 2;
    session.SendGameMessage(BuildGameMessage(first));
    session.SendGameMessage(BuildGameMessage(second));
    // The commands reach the execute queue in steps: sent, released by the turn timer, then
    // received. Leaving out the timer or the receiving would give ExecuteTurnCommands nothing to
    // run.
    session.OnLocalTurnTimer();
    session.ReceiveMessages();

    // Object 1 refuses and object 2 still gets its order in the same pass, so a command that is
    // kept does not hold up those behind it.
    session.ExecuteTurnCommands();
    gs->tick += 1;
    EXPECT_EQ(a->calls.size(), 1u);  // refused
    EXPECT_EQ(b->calls, std::vector<std::string>{"at 2 0 0"});

    a->accept = OrderResultId::Done;
    session.ExecuteTurnCommands();  // retried at the next tick
    // One call per pass: the refused one and the retry. The empty queue then shows that a command
    // leaves it once it is taken.
    EXPECT_EQ(a->calls.size(), 2u);
    EXPECT_TRUE(session.executeQueue().empty());
}

namespace {

// The signposts and marker posts a placement made, by position.
std::vector<BaseObject*> ObjectsOfType(Gamestate& gs, int32_t type)
{
    // Follows the draw list, so the result keeps draw order. The pointers are only borrowed, and
    // the vector is empty when no object has the type.
    std::vector<BaseObject*> out;
    for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext)
        if (o->Type == type) out.push_back(o);
    return out;
}

}  // namespace

TEST_F(CommandExecutionTest, SignpostPlacementSetsTheSiteLevelAndMarksTheFootprint)
{
    types->Type(ObjectTypeId::Road).Category = 23;  // road
    types->Type(ObjectTypeId::Road).FootprintRadius = 1;
    types->Type(ObjectTypeId::Trench).Category = 23;  // trench
    types->Type(ObjectTypeId::Trench).FootprintRadius = 1;
    types->Type(ObjectTypeId::NeanderthalHut).Category = 11;   // a hut, footprint radius 2
    types->Type(ObjectTypeId::NeanderthalHut).FootprintRadius = 2;
    // Heights and liquid levels over the 7 hexes around a centre.
    const auto ground = [this](int32_t c, int32_t r, int32_t centre, int32_t others, int32_t liquid) {
        // Spiral index 0 is the centre and index 3 lies in the first ring, so the liquid hex falls
        // inside a footprint of radius 1 as well. The loop covers 19 hexes because the hut has
        // radius 2.
        for (int32_t i = 0; i < HexesWithinRadius(2); ++i) {
            const HexPos p = map.GetSpiralHex(c, r, 0, i);
            map.GetCell(p.col, p.row)->SetHeight(i == 0 ? centre : others);
            map.GetCell(p.col, p.row)->SetLiquidLevel(i == 3 ? liquid : 0);
        }
    };
    const auto place = [](int32_t type, int32_t c, int32_t r, uint8_t placed) {
        PlaceSignpostCommand s;
        s.objectType = type;
        s.owner = 1;
        s.column = c;
        s.row = r;
        s.placed = placed;
        EXPECT_EQ(ExecuteAsPlayed(s), CommandOutcome::Done);
    };
    struct Case {
        const char* what;
        int32_t type, col, centre, others, liquid;
        uint8_t placed;
        int32_t level;
    };
    // Trench by water: 50 - 15 = 35 and 60 - 20 = 40, so the higher 40 wins. In the shallow one 20
    // - 15 = 5 and 60 - 20 = 40, but the average caps it at 20. Hut: (49 + 18 x 30) / 19 = 31,
    // where seven hexes would give 32, so the row proves that the whole footprint counts.
    const Case cases[] = {
        // Road: the truncated average (40 + 6 x 30) / 7 = 31, or the highest
        // liquid when higher, plus 2.
        {"road on dry ground", 100, 20, 40, 30, 0, 1, 33},
        {"road by water", 100, 30, 40, 30, 36, 0, 38},
        // Trench: 15 below the average, no more than 20 below the liquid,
        // never above the average.
        {"trench on dry ground", 101, 40, 50, 50, 0, 1, 35},
        {"trench by water", 101, 50, 50, 50, 60, 1, 40},
        {"shallow trench by water", 101, 60, 20, 20, 60, 1, 20},
        // Anything else: the average over its whole footprint (19 hexes).
        {"hut", 40, 80, 49, 30, 0, 1, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ground(c.col, 40, c.centre, c.others, c.liquid);
        place(c.type, c.col, 40, c.placed);
        BaseObject* sign = nullptr;
        // Signposts of the earlier rows are still in the world, so the one just placed is found by
        // its column, which no two rows share.
        for (BaseObject* o : ObjectsOfType(*gs, 102))
            if (o->HexPosition.col == c.col && o->HexPosition.row == 40) sign = o;
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->GetOwner(), 1);
        EXPECT_EQ(sign->GetBuildType(), c.type);
        // Must hold before the cast below, which does no check of its own.
        ASSERT_TRUE(sign->IsAnimateObject());
        EXPECT_EQ(static_cast<AnimateObject*>(sign)->PostPosition, HexPos(c.col, 40, c.level));
        // The frame tells the two kinds of placement apart: 0 when placed is set, 1 when it is
        // not, as in the "road by water" row.
        EXPECT_EQ(sign->Frame, c.placed ? 0 : 1);
    }

    // The hut's footprint of radius 2 is marked by a post two steps out in
    // each direction, each pointing at the signpost.
    const std::vector<BaseObject*> posts = ObjectsOfType(*gs, 103);
    // Six posts in the whole world, all from the hut: the road and trench signposts, whose radius
    // is 1, must have added none.
    ASSERT_EQ(posts.size(), 6u);
    std::vector<HexCoord> want;
    // Takes two single steps in the same direction from the hut's centre, leaving the hex
    // arithmetic to NeighbourOf.
    for (int dir = 0; dir < 6; ++dir) {
        HexCoord at{80, 40};
        at = NeighbourOf(at.col, at.row, dir);
        want.push_back(NeighbourOf(at.col, at.row, dir));
    }
    for (BaseObject* post : posts) {
        const HexCoord at{post->HexPosition.col, post->HexPosition.row};
        EXPECT_NE(std::find(want.begin(), want.end(), at), want.end()) << at.col << "," << at.row;
        EXPECT_EQ(post->GetBuildType(), 40);
        EXPECT_EQ(post->Frame, 1);
        ASSERT_NE(post->GetTarget(), nullptr);
        EXPECT_EQ(post->GetTarget()->Type, 102);
        EXPECT_EQ(post->GetTarget()->HexPosition.col, 80);
    }
}

// Every range a command's field is checked against, played at its first and
// last valid value (carried out) and one past each end (dropped): a bound
// written with the wrong comparison takes or loses exactly one edge value.
TEST_F(CommandExecutionTest, EveryRangeTakesItsEdgeValuesAndDropsOnePast)
{
    types->Type(179).Category = 11;  // the last type of the table, named
    std::snprintf(types->Type(179).TypeName, sizeof types->Type(179).TypeName, "%s", "Last");
    // With radius 0 the footprint is a single hex, so signposts can stand in the map's corners
    // without reaching past its edges.
    types->Type(179).FootprintRadius = 0;
    // An empty name marks an entry as unused: 178 lies inside the table, yet a signpost for it
    // must be dropped.
    types->Type(178).TypeName[0] = '\0';
    OrderedObject* worker = Add(1);
    OrderedObject* hut = Add(2);
    hut->Type = 42;

    auto player = [](int32_t sub, int32_t a, int32_t b) {
        PlayerCommand p;
        p.subCommand = sub;
        p.value1 = a;
        p.value2 = b;
        return BuildGameMessage(p);
    };
    auto research = [](uint8_t tribe, int32_t category) {
        ResearchCategoryCommand r;
        r.tribe = tribe;
        r.category = category;
        return BuildGameMessage(r);
    };
    auto signpost = [](int32_t type, int32_t owner, int32_t col, int32_t row) {
        PlaceSignpostCommand s;
        s.objectType = type;
        s.owner = owner;
        s.column = col;
        s.row = row;
        return BuildGameMessage(s);
    };
    auto path = [](uint8_t slot) {
        PathResultCommand p;
        // No object has id 99, and slot 8 is still expected to give Done, so the outcome turns on
        // the slot alone.
        p.objectId = 99;
        p.aiSlot = slot;
        return BuildGameMessage(p);
    };
    auto spell = [](int32_t ritual, int32_t caster) {
        SpellCommand s;
        s.spell = ritual;
        s.value = caster;
        return BuildGameMessage(s);
    };
    auto job = [](uint32_t id, int32_t j) {
        SetStateCommand s;
        s.objectId = id;
        s.job = j;
        return BuildGameMessage(s);
    };
    auto move = [](int32_t col, int32_t row) {
        MoveOrderCommand m;
        m.objectId = 1;
        m.target = {col, row, 0};
        return BuildGameMessage(m);
    };
    auto waypoint = [](int32_t col, int32_t row) {
        WaypointCommand w;
        w.objectId = 1;
        w.waypoint = {col, row, 0};
        return BuildGameMessage(w);
    };
    const CommandOutcome kDone = CommandOutcome::Done, kDropped = CommandOutcome::Dropped;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        CommandOutcome outcome;
    };
    // The rows run in order on one world and the checks after the loop read what they left behind.
    // Adding, removing or moving a row can therefore change the worker's log, the signpost count
    // or a tribe's state.
    const Case cases[] = {
        {"alliance of tribe 0", player(kPlayerAllianceOn, 0, 3), kDone},
        {"alliance of tribe 8 with tribe 8", player(kPlayerAllianceOn, 8, 8), kDone},
        {"alliance of tribe 9", player(kPlayerAllianceOn, 9, 1), kDropped},
        {"alliance with tribe 0", player(kPlayerAllianceOff, 2, 0), kDone},
        {"alliance with tribe -1", player(kPlayerAllianceOff, 2, -1), kDropped},
        {"formation of tribe 0", player(kPlayerFormationMode, 0, 0), kDone},
        {"formation of tribe 8", player(kPlayerFormationMode, 8, 0), kDone},
        {"formation of tribe 9", player(kPlayerFormationMode, 9, 0), kDropped},
        {"formation of tribe -1", player(kPlayerFormationMode, -1, 0), kDropped},
        {"departure of slot 1", player(kPlayerDeparted, 1, 0), kDone},
        {"departure of slot 8", player(kPlayerDeparted, 8, 0), kDone},
        {"research of tribe 0", research(0, 0), kDone},
        {"research of tribe 8, category 7", research(8, 7), kDone},
        {"research of tribe 9", research(9, 1), kDropped},
        {"signpost of owner 1", signpost(179, 1, 0, 0), kDone},
        {"signpost of owner 8, last type, far corner", signpost(179, 8, 127, 127), kDone},
        {"signpost of owner 9", signpost(179, 9, 10, 10), kDropped},
        {"signpost of type 180", signpost(180, 1, 10, 10), kDropped},
        {"signpost of an unnamed type", signpost(178, 1, 10, 10), kDropped},
        {"signpost one past the last column", signpost(179, 1, 128, 127), kDropped},
        {"signpost one past the last row", signpost(179, 1, 127, 128), kDropped},
        {"path result for computer slot 8", path(8), kDone},
        {"path result for computer slot 9", path(9), kDropped},
        {"ritual 1 of tribe 0", spell(1, 0), kDone},
        {"ritual 26 of tribe 8", spell(26, 8), kDone},
        {"ritual 0", spell(0, 1), kDropped},
        {"ritual 27", spell(27, 1), kDropped},
        {"ritual of tribe 9", spell(5, 9), kDropped},
        {"ritual of tribe -1", spell(5, -1), kDropped},
        {"job 17", job(1, 17), kDone},
        {"job -1", job(1, -1), kDone},
        {"job 18", job(1, 18), kDropped},
        {"move to the far corner", move(127, 127), kDone},
        {"move to the first hex", move(0, 0), kDone},
        {"move one past the last column", move(128, 0), kDropped},
        {"waypoint at the far corner", waypoint(127, 127), kDone},
        {"waypoint one past the last row", waypoint(0, 128), kDropped},
    };
    for (const Case& c : cases) {
        GameMessageHeader h;
        ASSERT_TRUE(ReadGameMessageHeader(c.bytes.data(), c.bytes.size(), h)) << c.what;
        EXPECT_EQ(ExecuteGameCommand(c.bytes.data(), h), c.outcome) << c.what;
    }
    // What the edge values did.
    EXPECT_EQ(tribe(8).allied[8], 1);
    EXPECT_EQ(tribe(2).allied[0], 0);
    // The formation command switches the mode, so exactly one row for tribe 8 leaves 1; a second
    // would turn it back to 0.
    EXPECT_EQ(tribe(8).groupMode, 1);
    EXPECT_EQ(tribe(8).GetResearchCategory(), 7);
    // Both jobs clear the task first, as neither finds the worker on job 7. Job 18 and the move to
    // column 128 were dropped and must not appear, and the waypoints are not logged.
    EXPECT_EQ(worker->calls, (std::vector<std::string>{"clear task", "job 17", "clear task", "job -1",
                                                        "move 127,127,0 0 cmd", "move 0,0,0 0 cmd"}));
    EXPECT_EQ(worker->waypoints[0], HexPos(127, 127, 0));
    const std::vector<BaseObject*> signs = ObjectsOfType(*gs, 102);
    // Only the two accepted placements count, one in each corner. The five dropped ones, for
    // owner, type, missing name, column and row, must have left nothing.
    ASSERT_EQ(signs.size(), 2u);
    bool lastTypeAtCorner = false;
    // Looks through both signposts instead of relying on their order in the draw list.
    for (BaseObject* s : signs)
        lastTypeAtCorner = lastTypeAtCorner || (s->GetBuildType() == 179 && s->GetOwner() == 8 &&
                                                s->HexPosition.col == 127 && s->HexPosition.row == 127);
    EXPECT_TRUE(lastTypeAtCorner);

    // A hut's tribe job is set for owners 1 to 8, by no owner past them.
    struct Owner {
        int32_t owner;
        int32_t job;
        bool set;
    };
    for (const Owner& o : {Owner{1, 11, true}, Owner{8, 13, true}, Owner{9, 14, false}}) {
        hut->lastOwner = o.owner;
        const auto bytes = job(2, o.job);
        GameMessageHeader h;
        ASSERT_TRUE(ReadGameMessageHeader(bytes.data(), bytes.size(), h));
        EXPECT_EQ(ExecuteGameCommand(bytes.data(), h), kDone) << o.owner;
        // Tribes are read only for owners within the slot range. For an owner past it the checks
        // are the Done outcome above and the hut's empty log at the end.
        if (o.owner < kPlayerSlots) {
            EXPECT_EQ(tribe(o.owner).defaultJob, o.set ? o.job : 0) << o.owner;
        }
    }
    EXPECT_TRUE(hut->calls.empty());
}
