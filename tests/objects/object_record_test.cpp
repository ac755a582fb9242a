// The object save record: sizes, offsets, byte-identical round trips, the
// two-phase load with its checks, and the resolution of saved ids.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_io.h"
#include "core/log.h"
#include "map/hex_geometry.h"
#include "base_object_test_types.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_record.h"
#include "objects/task_code_id.h"
#include "objects/work_kind_id.h"

using namespace testtypes;

namespace {

// Remembers where loaded objects were registered.
class RecordingSink : public ObjectLoadSink {
public:
    // The four overrides append to one shared vector, so a comparison checks the order in which an
    // object joined the lists as well as which lists it joined. Each entry ends with the object's
    // id as it stands at the call, so an id read after registration would show up as a wrong
    // entry.
    void InsertIntoDrawList(BaseObject& obj) override { calls.push_back("draw " + std::to_string(obj.Id)); }
    void InsertIntoPlayerList(StaticObject& obj, int player, bool atBack) override
    {
        // The spaces around "back" and "front" are part of the expected strings: owner 4 and id 17
        // give "player 4 back 17".
        calls.push_back("player " + std::to_string(player) + (atBack ? " back " : " front ") + std::to_string(obj.Id));
    }
    void InsertIntoObjectList(StaticObject& obj) override { calls.push_back("objects " + std::to_string(obj.Id)); }
    void LinkIntoSector(StaticObject& obj) override { calls.push_back("sector " + std::to_string(obj.Id)); }
    std::vector<std::string> calls;
};

// Bytes are counted from the creation type at offset 0, and every offset used in these tests is
// relative to that. The check is an EXPECT because ASSERT needs a function returning void; after a
// failed save the caller still gets whatever was written, and its own size or content checks then
// fail as well.
std::vector<uint8_t> SaveOf(BaseObject& obj)
{
    ByteWriter out;
    EXPECT_TRUE(obj.Save(out));
    return out.Take();
}

// Reads four bytes with the lowest first, whatever the byte order of the host. Each byte is
// widened to unsigned before the shift, so a top byte of 0x80 or more does not shift into the sign
// of an int; fb ff ff ff comes back as -5. An offset past the end throws from at() instead of
// reading beyond the record.
int32_t I32At(const std::vector<uint8_t>& b, size_t at)
{
    return int32_t(uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
                   uint32_t(b.at(at + 3)) << 24);
}

// The inverse of I32At, writing the lowest byte first. The value becomes unsigned before the
// shift, so a negative one is stored in two's complement: -2 gives fe ff ff ff. The vector keeps
// its length, so a patched record differs from the good one in these four bytes alone.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) b.at(at + i) = uint8_t(uint32_t(v) >> (8 * i));
}

// Where the class parts begin.
constexpr size_t kStaticAt = kBaseRecordBytes;
// The static part opens with sixteen four-byte ids: four single references, the attack target
// first, then the twelve occupant slots. That makes 16 + 12 * 4 = 64 bytes before the block of
// plain values, which fills the other 116 of the part's 180.
constexpr size_t kBlockAt = kStaticAt + 64;
// With a base part of 149 bytes and a static part of 180, the animate part begins at 329.
constexpr size_t kAnimateAt = kBaseRecordBytes + kStaticRecordBytes;
// Eight bytes precede the mobile block, the vehicle's id being the first four. The block then
// takes the remaining 628 of the part's 636 bytes, ending with the four bytes of WorkFlags at 624.
constexpr size_t kMobileBlockAt = kAnimateAt + 8;

// The tests share one type table, made before the first of them and deleted after the last.
// Loading depends on the table that is set at the time, so a test that takes it away has to put it
// back before it returns. The Fill helpers build on each other from base to animate, and each
// gives values that pass the checks made on loading.
class ObjectRecordTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { types_ = new TestTypes(); }
    static void TearDownTestSuite()
    {
        delete types_;
        types_ = nullptr;
    }

    // Gives every saved field of the base part a distinct value.
    static void FillBase(BaseObject& o)
    {
        // The two types differ on purpose of comparison: one is byte 0 and the other byte 9 of the
        // record, so a load that mixed them up would not save the same bytes again. Both have to
        // be known to the type table, or the record is refused.
        o.CreationType = kWoman;
        o.Type = kDecaying;
        o.Id = 17;
        o.DrawKey = -5;
        // The height of 3072 is three levels of 1024, which agrees with level 3 in the hex
        // position below. The place has to be one an object may stand in, since the load refuses
        // positions outside the standing hexes and levels.
        o.WorldPosition = WorldPos{21504, 24576, 3072};
        o.HexPosition = HexPos(1, 1, 3);
        o.Anchor = WorldPos{1, 2, 3};
        o.State = 28;
        o.ActionRepeats = 2;
        o.ActionTicks = 3;
        // The top bit is set, so a timer narrowed on its way through the record would come back
        // changed.
        o.FrameTimer = 0xdeadbeef;
        o.Frame = 4;
        // A negative step is stored in a single byte; the offsets test expects it as 0xff.
        o.FrameStep = -1;
        o.LastUpdateClock = 5;
        o.AnimationStart = 6;
        o.StepCount = 7;
        o.LastDisplayTime = 8;
        o.LastShiftTime = 9;
        o.Power = 10;
        o.CreationTick = 11;
        o.LiquidDepth = 12;
        o.LiquidKind = LiquidType::Swamp;
        o.ItemCell[0] = 0x11111111;
        o.ItemCell[3] = 0x44444444;
        o.SequenceOffsetX = 13;
        o.SequenceOffset = 14;
        o.SequenceFrame = 15;
        o.SequenceLength = 16;
        o.StatusCode = 2;
        o.CreationClock = 18;
        // Three values share this word: the deleted bit, a deletion age of 5 and an update group
        // of 3, each shifted to its own place. The reference test masks the age out again and
        // expects 5.
        o.ObjectFlags = kObjDeleted | (5u << kObjDeletionAgeShift) | (3u << kObjUpdateGroupShift);
    }

    // FillBase has to run first, because it sets both types to those of a plain object and the
    // lines after it replace them with kHut.
    static void FillStatic(StaticObject& o)
    {
        FillBase(o);
        o.Type = kHut;
        o.CreationType = kHut;
        o.InnateStrength = 1;
        o.InnateSpeed = 2;
        o.InnateSmarts = 3;
        o.InnateSpirit = 4;
        o.Strength = 5;
        o.Speed = 6;
        o.Smarts = 7;
        o.Spirit = 8;
        // Has to stay between -kMaxDamage and kMaxDamage, the range the load accepts.
        o.Damage = 2560;
        o.Armour = 9;
        o.BuildProgress = -3;
        // The egg has the value 30, the highest item accepted here: the corruption test puts 31 in
        // the same byte and the record is refused.
        o.CarriedItem = ToUnderlying(ItemKind::TRexEgg);
        // Facing 11 sits at the upper edge, as 12 is refused.
        o.Facing = 11;
        // Direction 5 is likewise the last one accepted, 6 being refused. The level step of -1
        // travels as the byte 0xff, one place after the direction.
        o.StepRecord = HexDirection::Of(5, -1, 1);
        o.Owner = 4;
        o.LastOwner = 4;
        o.Age = 100;
        o.AgeStage = 3;
        o.DeliveredBone = 1;
        o.DeliveredStone = 2;
        o.DeliveredWood = 3;
        // No slot is filled here to back this count. It survives loading and a second save, but
        // ResolveIds replaces it with what the slots hold, so a test expecting 3 afterwards has to
        // fill three slots itself.
        o.OccupantCount = 3;
        o.Falling = 1;
        o.MovingRiders = 2;
        o.IdleCountdown = 30;
        o.FoodOutput = 4;
        o.WorkPhase = 2;
        o.FillCount = 5;
        o.ConditionTimer = 6;
        o.AssigneeCount = 2;
        o.StatusFlags = 0x7fffffff;
        o.AuxDirection = HexDirection::Of(2, 1, 1);
        o.AuxCounter = 77;
        o.AttackRating = 100;
        o.TargetValue = 3;
        o.AttackerLoad = 2;
        o.AttackCooldown = 6;
        o.StrikeMark = 1;
        o.Burning = 1;
        o.DisplayValues[0] = -1;
        o.DisplayValues[1] = 99;
        o.PoisonLevel = 64;
        o.CorpseAge = 256;
        o.AuxValue = 5;
        o.TaskCode = ToUnderlying(TaskCodeId::ArmCatapult);
        o.Activity = ToUnderlying(ActivityId::AttackCell);
        o.MakeWayKind = ToUnderlying(MakeWayKindId::Scared);
        o.ActionState = 13;
        o.CurrentAction = 8;
        o.ControlGroup = 2;
        o.Job = 14;
        o.ScenarioTag = 1234;
    }

    // Runs after FillStatic for the same reason as there: the types must end up as kMan, not as
    // the kHut that the static part sets.
    static void FillAnimate(AnimateObject& o)
    {
        FillStatic(o);
        o.Type = kMan;
        o.CreationType = kMan;
        o.LegTime = 1;
        o.TimeToImpact = 2;
        o.LegStart = 3;
        o.WalkRate = 4;
        o.WalkPeriod = 5;
        o.WalkCycleFlag = 6;
        o.SpareByte = 7;
        o.SpareWord = 8;
        o.EffectStart = 9;
        o.EffectFlags = 0x2800 | kEfZombie;
        o.LaunchStart = WorldPos{10, 11, 12};
        o.FlightScratch = 13;
        // Gravity is checked on loading against kMinLoadedGravity and kMaxLoadedGravity, so
        // another value chosen here has to lie between the two.
        o.Gravity = 20;
        o.FlightDeadline = 14;
        o.LaunchTick = 15;
        o.FlightSpell = 19;
        o.FlightFlags = kFlInFlight | kFlStrikeFrame;
        o.VelocityX = -16;
        o.VelocityY = 17;
        o.VelocityZ = -18;
        o.Destination = HexPos(4, 5, 6);
        o.Station = HexPos(7, 8, 9);
        o.PreviousCell = HexPos(1, 2, 0);
        o.LegDirection = HexDirection::Of(1, 0, 1);
        o.WanderDirection = HexDirection::Of(2, 1, 0);
        // Direction 255 passes the load checks although 6 is refused for the leg direction. A
        // stricter range check on directions has to keep letting 255 through.
        o.WanderTurn = HexDirection::Of(255, 0, 1);
        o.SearchCooldown = 3;
        o.ReplanFlag = 0;
        o.SideStepCount = 4;
        // Turn state is not a plain range: 0, 4 and 5 load, while 1, 3 and 6 are refused.
        o.TurnState = 5;
        o.StayStart = 600;
        o.MobileFlags = 0xf0f0f0f0;
        o.PostPosition = HexPos(3, 3, 3);
        // The three coordinates of a waypoint differ, and so do neighbouring waypoints. Waypoint 9
        // becomes (9, 10, 11), and the offsets test looks for that 11 at 160 + 9 * 12 + 8 in the
        // mobile block.
        for (int i = 0; i < kWaypointCount; ++i) o.Waypoints[i] = HexPos(i, i + 1, i + 2);
        // Index 9 is the last one accepted; 10 is refused.
        o.WaypointIndex = 9;
        // The row is twice the column, so swapped coordinates are noticed from slot 1 on. Slot 24
        // holds (24, 48), and its row is looked up at 284 + 24 * 8 + 4.
        for (int i = 0; i < kUnreachableSlots; ++i) o.UnreachableCells[i] = HexCoord{i, 2 * i};
        // Starting at 1000 keeps these ids apart from the cells stored just before them; slot 24
        // holds 1024. They are plain numbers, not references, so ResolveIds needs no object for
        // them.
        for (int i = 0; i < kUnreachableSlots; ++i) o.UnreachableObjects[i] = 1000 + i;
        o.BuildType = kHut;
        o.BuildSite = HexCoord{20, 21};
        o.WorkKind = ToUnderlying(WorkKindId::Quarry);
        o.CollectSite = HexCoord{22, 23};
        o.WantedItem = 30;
        o.PracticeStart = -1;
        o.SpareByte2 = 8;
        o.TaskArgument = 33;
        o.WorkFlags = 0x03ffffff;
    }

    static TestTypes* types_;
};
TestTypes* ObjectRecordTest::types_ = nullptr;

// Each object is saved, loaded into a new one of its class and saved again, and the two byte
// vectors have to match. This finds a field that is written but not read back, which a check of
// the size alone would miss, provided its value differs from the reset one.
TEST_F(ObjectRecordTest, EachClassRoundTripsByteForByte)
{
    BaseObject base;
    FillBase(base);
    StaticObject stat;
    FillStatic(stat);
    AnimateObject mobile;
    FillAnimate(mobile);
    AnimateObject freshMobile;  // the reset values, including 255 and 0x2800, survive too

    // The size is written out in numbers instead of taken from the record constants, so a change
    // of the layout fails here even if the constants change along with it.
    struct Case {
        const char* what;
        BaseObject* obj;
        size_t size;
        std::unique_ptr<BaseObject> (*make)();
    };
    // The parts add up: 149 for the base, 149 + 180 = 329 with the static part, and 329 + 636 =
    // 965 with the animate part. The lambdas capture nothing, which lets them convert to the plain
    // function pointer in Case.
    const std::vector<Case> cases = {
        {"BaseObject", &base, 149, [] { return std::unique_ptr<BaseObject>(new BaseObject); }},
        {"StaticObject", &stat, 149 + 180, [] { return std::unique_ptr<BaseObject>(new StaticObject); }},
        {"AnimateObject", &mobile, 149 + 180 + 636, [] { return std::unique_ptr<BaseObject>(new AnimateObject); }},
        {"fresh AnimateObject", &freshMobile, 965, [] { return std::unique_ptr<BaseObject>(new AnimateObject); }},
    };
    for (const auto& c : cases) {
        // The fresh object gets nothing but a type. It needs one that the table knows, because a
        // record of an unknown type does not load.
        if (c.obj == &freshMobile) freshMobile.Type = freshMobile.CreationType = kMan;
        std::vector<uint8_t> first = SaveOf(*c.obj);
        ASSERT_EQ(first.size(), c.size) << c.what;
        auto loaded = c.make();
        // The type byte is what tells a caller which class to create, so it is consumed before
        // Load and handed over as an argument. The reader therefore starts at offset 1.
        ByteReader in(first.data() + 1, first.size() - 1);  // the caller reads the type byte
        ASSERT_TRUE(loaded->Load(in, first[0], nullptr)) << c.what;
        EXPECT_EQ(in.Remaining(), 0u) << c.what;
        EXPECT_EQ(SaveOf(*loaded), first) << c.what << ": before the ids are resolved";
        // Resolving has to come after the second save, since it recounts the occupants: the filled
        // count of 3 has no slots behind it and would turn into 0, changing the bytes.
        loaded->ResolveIds([](int32_t) { return nullptr; });
        EXPECT_EQ(loaded->RefCount, 0);
        EXPECT_EQ(loaded->SoundHandle, -1);
    }
}

// The round trip would still pass if writer and reader moved a field together. Comparing against
// fixed offsets catches that, and keeps records written earlier readable.
TEST_F(ObjectRecordTest, FieldsSitAtTheirOffsets)
{
    AnimateObject obj;
    FillAnimate(obj);
    std::vector<uint8_t> b = SaveOf(obj);
    struct Case {
        const char* field;
        size_t at;
        int32_t value;
        bool byte;
    };
    // Base fields are given as 9 plus their place in the base block, because the creation type and
    // two four-byte link ids come first. The others count from the start of their own block.
    // Single-byte fields holding -1 are listed as 0xff, the stored form.
    const std::vector<Case> cases = {
        {"CreationType", 0, kMan, true},
        {"Type", 9, kMan, true},
        {"Id", 13, 17, false},
        {"DrawKey", 17, -5, false},
        {"hex row", 9 + 28, 1, false},
        {"State", 9 + 48, 28, true},
        {"FrameStep", 9 + 58, 0xff, true},
        {"StepCount", 9 + 68, 7, false},
        {"ItemCell[3]", 9 + 108, 0x44444444, false},
        {"StatusCode", 9 + 128, 2, true},
        {"ObjectFlags", 9 + 136, int32_t(kObjDeleted | (5u << kObjDeletionAgeShift) | (3u << kObjUpdateGroupShift)), false},
        {"Damage", kBlockAt + 8, 2560, false},
        {"CarriedItem", kBlockAt + 20, 30, true},
        {"Facing", kBlockAt + 21, 11, true},
        {"StepRecord level step", kBlockAt + 23, 0xff, true},
        {"Owner", kBlockAt + 25, 4, true},
        {"AssigneeCount", kBlockAt + 52, 2, false},
        {"StatusFlags", kBlockAt + 56, 0x7fffffff, false},
        {"TargetValue", kBlockAt + 69, 3, true},
        {"DisplayValues[1]", kBlockAt + 84, 99, false},
        {"CorpseAge", kBlockAt + 92, 256, false},
        {"ControlGroup", kBlockAt + 105, 2, true},
        {"ScenarioTag", kBlockAt + 112, 1234, false},
        {"TimeToImpact", kMobileBlockAt + 4, 2, false},
        {"SpareByte", kMobileBlockAt + 21, 7, true},
        {"EffectFlags", kMobileBlockAt + 32, int32_t(0x2800 | kEfZombie), false},
        {"FlightFlags", kMobileBlockAt + 68, int32_t(kFlInFlight | kFlStrikeFrame), false},
        {"Station level", kMobileBlockAt + 104, 9, false},
        {"WanderDirection valid", kMobileBlockAt + 125, 0, true},
        {"SearchCooldown", kMobileBlockAt + 132, 3, false},
        {"TurnState", kMobileBlockAt + 138, 5, true},
        {"MobileFlags", kMobileBlockAt + 144, int32_t(0xf0f0f0f0), false},
        {"waypoint 9 level", kMobileBlockAt + 160 + 9 * 12 + 8, 11, false},
        {"WaypointIndex", kMobileBlockAt + 280, 9, false},
        {"visited hex 24 row", kMobileBlockAt + 284 + 24 * 8 + 4, 48, false},
        {"known object 24", kMobileBlockAt + 484 + 24 * 4, 1024, false},
        {"BuildSite row", kMobileBlockAt + 592, 21, false},
        {"WantedItem", kMobileBlockAt + 608, 30, true},
        {"TaskArgument", kMobileBlockAt + 620, 33, false},
        {"WorkFlags", kMobileBlockAt + 624, 0x03ffffff, false},
    };
    // Single-byte fields are compared alone, because the three bytes after them belong to other
    // fields or to padding.
    for (const auto& c : cases) {
        if (c.byte) {
            EXPECT_EQ(b.at(c.at), uint8_t(c.value)) << c.field;
        } else {
            EXPECT_EQ(I32At(b, c.at), c.value) << c.field;
        }
    }
    // Reserved and unused bytes are zero.
    for (size_t at : {size_t(10), size_t(9 + 51), size_t(9 + 129), kBlockAt + 13, kBlockAt + 27, kBlockAt + 63,
                      kBlockAt + 107, kMobileBlockAt + 22, kMobileBlockAt + 139, kMobileBlockAt + 585}) {
        // The listed offsets are gaps between fields, such as 10, which lies between the type at 9
        // and the id at 13. Zeroes there make the bytes depend on the object's fields alone, so
        // equal objects save equally.
        EXPECT_EQ(b.at(at), 0) << "byte " << at;
    }
}

// Follows references through both phases of a load: Load keeps the ids aside and leaves the
// pointers null, and ResolveIds turns them into pointers once the objects they name exist.
TEST_F(ObjectRecordTest, ReferencesTravelAsIdsAndResolveAfterLoading)
{
    StaticObject target, task, second, building, held1, held2, held3, linked;
    AnimateObject raft;
    // Ids run from 50 to 58 in the order of the list below. None of them is 0, because 0 in a
    // record means that there is no reference.
    int32_t nextId = 50;
    std::map<int32_t, BaseObject*> world;
    for (BaseObject* o : std::initializer_list<BaseObject*>{&target, &task, &second, &building, &held1, &held2,
                                                            &held3, &linked, &raft}) {
        o->Id = nextId++;
        world[o->Id] = o;
    }
    AnimateObject saved;
    FillAnimate(saved);
    saved.LinkedObject = &linked;
    saved.AttackTarget = &target;
    saved.TaskTarget = &task;
    saved.SecondTarget = &second;
    saved.MakeWayObject = &building;
    // The slots used are the first, one in the middle and the last of the twelve, so a wrong
    // stride or a loop ending early would lose one. Three are filled to agree with the
    // OccupantCount of 3 from FillStatic.
    saved.Occupants[0] = &held1;
    saved.Occupants[4] = &held2;
    saved.Occupants[11] = &held3;
    saved.Vehicle = &raft;
    saved.AssignedObject = &building;  // written directly: no guard counted
    std::vector<uint8_t> bytes = SaveOf(saved);
    EXPECT_EQ(I32At(bytes, 1), linked.Id);
    EXPECT_EQ(I32At(bytes, 5), 0) << "no second link";
    EXPECT_EQ(I32At(bytes, kStaticAt), target.Id);
    // Slot 4 lies behind the four single references (16 bytes) and four earlier slots (4 * 4), 32
    // bytes into the static part.
    EXPECT_EQ(I32At(bytes, kStaticAt + 16 + 4 * 4), held2.Id);
    EXPECT_EQ(I32At(bytes, kAnimateAt), raft.Id);

    // The erased object still exists, but the resolver below no longer finds its id. Its reference
    // has to come out null while the others resolve as usual.
    world.erase(task.Id);  // the task target was not saved with the others

    AnimateObject loaded;
    ByteReader in(bytes.data() + 1, bytes.size() - 1);
    ASSERT_TRUE(loaded.Load(in, bytes[0], nullptr));
    EXPECT_TRUE(loaded.HasPendingIds());
    // Until resolved, no reference field holds anything that could be followed.
    EXPECT_EQ(loaded.LinkedObject, nullptr);
    EXPECT_EQ(loaded.AttackTarget, nullptr);
    EXPECT_EQ(loaded.Occupants[0], nullptr);
    EXPECT_EQ(loaded.Vehicle, nullptr);

    // ResolveIds takes any function from id to object. Returning null for an unknown id is how the
    // resolver says that no such object was loaded.
    loaded.ResolveIds([&world](int32_t id) -> BaseObject* {
        auto it = world.find(id);
        return it == world.end() ? nullptr : it->second;
    });
    EXPECT_FALSE(loaded.HasPendingIds());
    EXPECT_EQ(loaded.LinkedObject, &linked);
    EXPECT_EQ(loaded.SecondLink, nullptr);
    EXPECT_EQ(loaded.AttackTarget, &target);
    EXPECT_EQ(loaded.TaskTarget, nullptr) << "an id no object has resolves to null";
    EXPECT_EQ(loaded.SecondTarget, &second);
    EXPECT_EQ(loaded.MakeWayObject, &building);
    EXPECT_EQ(loaded.Occupants[0], &held1);
    EXPECT_EQ(loaded.Occupants[4], &held2);
    EXPECT_EQ(loaded.Occupants[11], &held3);
    EXPECT_EQ(loaded.Occupants[1], nullptr);
    EXPECT_EQ(loaded.Vehicle, &raft);
    EXPECT_EQ(loaded.AssignedObject, &building);
    EXPECT_EQ(building.AssigneeCount, 0) << "loading changes no guard count";
    // The count is still 3 because three slots resolved, not because 3 was in the record.
    EXPECT_EQ(loaded.OccupantCount, 3);
    EXPECT_TRUE(loaded.HasObjectFlag(kObjDeleted));
    EXPECT_EQ((loaded.ObjectFlags & kObjDeletionAgeMask) >> kObjDeletionAgeShift, 5u) << "it keeps ageing";
    EXPECT_EQ(loaded.GetTaskGeneration(), 0);
    EXPECT_EQ(loaded.GetRouteStep(), 255) << "a loaded object plans its route anew";
}

// The saved occupant count is not taken on trust: once the ids resolve, the
// count is what the twelve slots hold, as adding each would count it. A
// count that agrees, as every save of play writes it, loads unchanged.
TEST_F(ObjectRecordTest, TheLoadedOccupantCountIsWhatTheSlotsHold)
{
    // The number of slots and the count are separate columns since they need not agree: a mammoth
    // on a raft takes one slot and counts as seven.
    struct Case {
        const char* what;
        int holderType;
        int heldType;
        std::vector<int> slots;  // slots saved with an object in them
        int savedCount;
        int missing;             // how many of them name no object at load
        int loadedCount;
    };
    const std::vector<Case> cases = {
        {"a count that agrees", kHut, kMan, {0, 1}, 2, 0, 2},
        {"occupants the count left out", kHut, kMan, {0, 2, 11}, 0, 0, 3},
        {"a count no slot backs", kHut, kMan, {}, 255, 0, 0},
        {"a full count with one held", kHut, kMan, {1}, 3, 0, 1},
        {"an occupant that names no object", kHut, kMan, {0, 1}, 2, 1, 1},
        {"a large passenger counted as one", kRaft, kMammoth, {0}, 1, 0, 7},
        {"a large passenger counted as it boarded", kRaft, kMammoth, {0}, 7, 0, 7},
    };
    // Every case builds its own objects: the holder has id 10, and those it holds have 20 and up
    // in the order of the slots.
    for (const Case& c : cases) {
        std::map<int32_t, BaseObject*> world;
        std::vector<std::unique_ptr<AnimateObject>> held;
        StaticObject saved;
        saved.Type = saved.CreationType = uint8_t(c.holderType);
        saved.Id = 10;
        for (size_t i = 0; i < c.slots.size(); ++i) {
            held.push_back(std::make_unique<AnimateObject>());
            // The type matters here, as it decides how much an occupant adds to the count.
            held.back()->Type = held.back()->CreationType = uint8_t(c.heldType);
            held.back()->Id = int32_t(20 + i);
            // The first c.missing occupants are left out of the world. With two slots and one
            // missing, id 20 resolves to nothing, id 21 is found, and the count is 1 instead of
            // the saved 2.
            if (int(i) >= c.missing) world[held.back()->Id] = held.back().get();
            saved.Occupants[c.slots[i]] = held.back().get();
        }
        saved.OccupantCount = uint8_t(c.savedCount);
        const std::vector<uint8_t> bytes = SaveOf(saved);
        // The record is already taken, so clearing the slots does not change it. From here on the
        // loaded holder is the only one that refers to the occupants.
        for (int slot = 0; slot < kOccupantSlots; ++slot) saved.Occupants[slot] = nullptr;

        StaticObject loaded;
        ByteReader in(bytes.data() + 1, bytes.size() - 1);
        ASSERT_TRUE(loaded.Load(in, bytes[0], nullptr)) << c.what;
        loaded.ResolveIds([&world](int32_t id) -> BaseObject* {
            auto it = world.find(id);
            return it == world.end() ? nullptr : it->second;
        });
        EXPECT_EQ(loaded.GetOccupantCount(), c.loadedCount) << c.what;
        // Each one held leaves, and the holder is empty again.
        for (auto& h : held) loaded.RemoveOccupant(h.get());
        // The loop above also tries to remove an occupant whose id resolved to nothing. That must
        // take nothing off the count, whereas the mammoth has to take off the same seven it added.
        EXPECT_EQ(loaded.GetOccupantCount(), 0) << c.what;
        EXPECT_EQ(loaded.NextOccupant(nullptr), nullptr) << c.what;
    }
}

// An occupant named in two slots of a saved holder is held once, in the
// first of them (a game loaded with an occupant past the capacity could
// have saved it so, so the record still loads); the log says which. It
// counts once and, when it leaves, no slot keeps it.
TEST_F(ObjectRecordTest, AnOccupantNamedInTwoSlotsIsHeldInTheFirstAlone)
{
    // The slots are listed in the order they are written, which has no bearing on the result. What
    // decides is the lowest slot number: {11, 2} is kept in slot 2.
    struct Case {
        const char* what;
        std::vector<int> slotsOfFirst;   // slots that name the first occupant
        std::vector<int> slotsOfSecond;  // and the second
        int firstKept;
        int secondKept;                  // -1: there is no second
    };
    const std::vector<Case> cases = {
        {"two used slots", {1, 4}, {}, 1, -1},
        {"a used slot and one past the capacity", {11, 2}, {}, 2, -1},
        {"three slots, the same one", {0, 3, 11}, {}, 0, -1},
        {"two occupants, each twice", {1, 2}, {0, 3}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimateObject first, second;
        first.Type = first.CreationType = kMan;
        second.Type = second.CreationType = kMan;
        first.Id = 20;
        second.Id = 21;
        StaticObject saved;
        saved.Type = saved.CreationType = kHut;
        saved.Id = 10;
        for (int slot : c.slotsOfFirst) saved.Occupants[slot] = &first;
        for (int slot : c.slotsOfSecond) saved.Occupants[slot] = &second;
        const std::vector<uint8_t> bytes = SaveOf(saved);
        for (auto& slot : saved.Occupants) slot = nullptr;

        StaticObject loaded;
        ByteReader in(bytes.data() + 1, bytes.size() - 1);
        ASSERT_TRUE(loaded.Load(in, bytes[0], nullptr));
        // The capture begins after Load, so the text searched below comes from resolving the ids.
        LogCapture log;
        loaded.ResolveIds([&](int32_t id) -> BaseObject* { return id == 20 ? &first : id == 21 ? &second : nullptr; });
        // All twelve slots are looked at, so a duplicate left behind is found wherever it is. A
        // secondKept of -1 matches no slot, and the slots beyond the kept ones have to be null.
        for (int slot = 0; slot < kOccupantSlots; ++slot) {
            BaseObject* expected = slot == c.firstKept ? &first : slot == c.secondKept ? &second : nullptr;
            EXPECT_EQ(loaded.Occupants[slot].get(), expected) << "slot " << slot;
        }
        EXPECT_EQ(loaded.GetOccupantCount(), c.secondKept < 0 ? 1 : 2);
        // The message has to name the occupant's id and begin its slots with the one that was
        // kept; for the first case the text sought is "occupant 20 in slots 1".
        EXPECT_NE(log.Text().find("occupant 20 in slots " + std::to_string(c.firstKept)), std::string::npos)
            << log.Text();
        EXPECT_TRUE(loaded.RemoveOccupant(&first));
        if (c.secondKept >= 0) {
            EXPECT_TRUE(loaded.RemoveOccupant(&second));
        }
        // One removal per occupant has to empty the holder. Had a second slot kept the same
        // object, it would still be found here.
        for (const auto& slot : loaded.Occupants) EXPECT_EQ(slot.get(), nullptr);
        EXPECT_EQ(loaded.GetOccupantCount(), 0);
    }
}

// Targets that were not saved are left alone: the setters, which would
// recompute the shown state, run only for a stored reference.
TEST_F(ObjectRecordTest, UnsavedTargetsLeaveTheLoadedStateAsItWas)
{
    // State and action are chosen to disagree, so a state recomputed from action 7 would replace
    // the saved 3. The state is checked before and after ResolveIds to tell which phase changed
    // it.
    AnimateObject saved;
    saved.Type = saved.CreationType = kMan;
    saved.CurrentAction = 7;  // what a recomputed state would show
    saved.State = 3;
    std::vector<uint8_t> bytes = SaveOf(saved);
    AnimateObject loaded;
    ByteReader in(bytes.data() + 1, bytes.size() - 1);
    ASSERT_TRUE(loaded.Load(in, bytes[0], nullptr));
    ASSERT_EQ(loaded.State, 3);
    loaded.ResolveIds([](int32_t) -> BaseObject* { return nullptr; });
    EXPECT_EQ(loaded.State, 3);
    EXPECT_EQ(loaded.SecondTarget, nullptr);
    EXPECT_EQ(loaded.MakeWayObject, nullptr);
}

TEST_F(ObjectRecordTest, ALoadedObjectJoinsTheListsOnlyWhenWhole)
{
    struct Case {
        const char* what;
        int type;
        int8_t owner;
        bool mobile;
        std::vector<std::string> calls;
    };
    // Expected calls are listed in order: the draw list first, then the owner's list, the object
    // list and the sector. A structure goes to the back of its player's list and a unit to the
    // front; owner -1 skips that list and still joins the others.
    const std::vector<Case> cases = {
        {"structure of player 4", kHut, 4, false, {"draw 17", "player 4 back 17", "objects 17", "sector 17"}},
        {"unit of player 4", kMan, 4, true, {"draw 17", "player 4 front 17", "objects 17", "sector 17"}},
        {"ownerless unit", kMan, -1, true, {"draw 17", "objects 17", "sector 17"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<StaticObject> obj(c.mobile ? new AnimateObject : new StaticObject);
        // Fills the static fields of either class and leaves an animate object's own fields at
        // their reset values. It sets both types to kHut and the owner to 4, so the case's values
        // have to be written after it. The filled object carries kObjDeleted and joins the lists
        // all the same.
        FillStatic(*obj);
        obj->Type = obj->CreationType = uint8_t(c.type);
        obj->Owner = c.owner;
        std::vector<uint8_t> bytes = SaveOf(*obj);
        std::unique_ptr<StaticObject> loaded(c.mobile ? new AnimateObject : new StaticObject);
        RecordingSink sink;
        ByteReader in(bytes.data() + 1, bytes.size() - 1);
        ASSERT_TRUE(loaded->Load(in, bytes[0], &sink)) << c.what;
        EXPECT_EQ(sink.calls, c.calls) << c.what;
    }
    BaseObject plain;
    FillBase(plain);
    std::vector<uint8_t> bytes = SaveOf(plain);
    BaseObject loaded;
    RecordingSink sink;
    ByteReader in(bytes.data() + 1, bytes.size() - 1);
    ASSERT_TRUE(loaded.Load(in, bytes[0], &sink));
    EXPECT_EQ(sink.calls, std::vector<std::string>{"draw 17"}) << "a plain object joins only the DrawList";
}

// One edit of a saved record: the offset counts from the creation type byte, and the value
// replaces either one byte or four. The same type serves the records that must be refused and the
// edge values that must load.
struct Corruption {
    const char* what;
    size_t at;
    int32_t value;
    bool byte;
};

// Changes one field at a time in a record that otherwise loads, and expects Load to fail without
// having touched the sink. The sink matters because an object registered before a later check
// failed would stay in a list after its caller gave it up.
TEST_F(ObjectRecordTest, ACorruptedRecordIsRefusedBeforeItJoinsAnyList)
{
    AnimateObject obj;
    FillAnimate(obj);
    // The object refers to itself so that the record holds real ids, 17 in each of the three
    // places. With zeroes there, the null checks after the failed load would pass whatever Load
    // did.
    obj.LinkedObject = &obj;
    obj.AttackTarget = &obj;
    obj.Vehicle = &obj;
    const std::vector<uint8_t> good = SaveOf(obj);
    // Most values lie just outside a limit, and some lie between accepted ones: work kind 97 is
    // refused although 76 and 98 load. A signed field of one byte is given as stored, so 0xfe
    // stands for -2: an owner below the -1 that means none, or a level step below -1.
    const std::vector<Corruption> cases = {
        {"creation type out of range", 0, 200, true},
        {"creation type not a known type", 0, 3, true},
        {"type out of range", 9, 180, true},
        {"type not a known type", 9, 3, true},
        {"state", 9 + 48, 29, true},
        {"carried item", kBlockAt + 20, 31, true},
        {"facing", kBlockAt + 21, 12, true},
        {"step direction", kBlockAt + 22, 6, true},
        {"owner", kBlockAt + 25, 9, true},
        {"owner below none", kBlockAt + 25, 0xfe, true},
        {"last owner", kBlockAt + 26, 9, true},
        {"spare direction", kBlockAt + 60, 7, true},
        {"waypoint index", kMobileBlockAt + 280, 10, false},
        {"waypoint index below none", kMobileBlockAt + 280, -2, false},
        {"build type", kMobileBlockAt + 584, 200, true},
        {"wanted item", kMobileBlockAt + 608, 31, true},
        {"leg direction", kMobileBlockAt + 120, 6, true},
        {"leg level step", kMobileBlockAt + 121, 2, true},
        {"leg level step below", kMobileBlockAt + 121, 0xfe, true},
        {"wander level step", kMobileBlockAt + 124, 2, true},
        {"second wander level step", kMobileBlockAt + 127, 0x80, true},
        {"turn state", kMobileBlockAt + 138, 1, true},
        {"turn state between", kMobileBlockAt + 138, 3, true},
        {"turn state above", kMobileBlockAt + 138, 6, true},
        {"work kind", kMobileBlockAt + 596, 77, true},
        {"work kind between", kMobileBlockAt + 596, 97, true},
        {"work kind above", kMobileBlockAt + 596, 100, true},
        // Levels far outside any ground: a level difference times 1024 would
        // leave 32 bits when the object is put back on its ground.
        {"hex position level", 41, kMaxStandingLevel + 1, false},
        {"destination level", kMobileBlockAt + 92, -kMaxLoadedLevel - 1, false},
        {"station level", kMobileBlockAt + 104, -1360000000, false},
        {"previous cell level", kMobileBlockAt + 116, kMaxLoadedLevel + 1, false},
        {"waypoint 9 level", kMobileBlockAt + 160 + 9 * 12 + 8, 1 << 20, false},
        // Columns and rows far off any map: a distance between two hexes
        // would leave 32 bits.
        {"destination row", kMobileBlockAt + 88, -2147483618, false},
        {"hex position column", 33, kMaxStandingHex + 1, false},
        {"station column", kMobileBlockAt + 96, -kMaxLoadedHex - 1, false},
        {"waypoint 3 row", kMobileBlockAt + 160 + 3 * 12 + 4, 1 << 30, false},
        {"build site column", kMobileBlockAt + 588, kMaxLoadedHex + 1, false},
        {"collect site row", kMobileBlockAt + 604, INT32_MIN, false},
        // Hexes whose centres lie past the loadable coordinates: an object
        // going there could not be saved again.
        {"destination row past the loadable centres", kMobileBlockAt + 88, 10923, false},
        {"waypoint 0 column past the loadable centres", kMobileBlockAt + 160, -12484, false},
        // Positions within the coordinates, or a place, outside the hexes an
        // object may stand in: what it chooses from there (a roam, a run)
        // could lie past the loadable hexes.
        {"position in a column past the standing ones", 21, kMaxLoadedCoordinate, false},
        {"position above the loadable coordinates", 29, kMaxLoadedCoordinate + 1, false},
        // A height whose level no object may stand on: the first step files
        // the object under that level.
        {"position above the standing levels", 29, (kMaxStandingLevel + 1) * kWorldLevel, false},
        {"position far below the standing levels", 29, -94220288, false},
        {"anchor past the loadable coordinates", 45 + 8, -kMaxLoadedCoordinate - 1, false},
        {"place in a row past the standing ones", 37, kMaxStandingHex + 1, false},
        // A time to impact no distance within the world gives.
        {"time to impact past the longest", kMobileBlockAt + 4, kMaxLoadedImpact + 1, false},
        {"time to impact below the least", kMobileBlockAt + 4, INT32_MIN, false},
        // A gravity below the risers' lifts the object at every landing.
        {"gravity below the risers'", kMobileBlockAt + 52, kMinLoadedGravity - 1, false},
        {"gravity far below", kMobileBlockAt + 52, -65516, false},
        {"gravity past the heaviest", kMobileBlockAt + 52, kMaxLoadedGravity + 1, false},
        // Damage is taken from strength times ten.
        {"negative damage", kBlockAt + 8, -2147483640, false},
        {"damage just below the least", kBlockAt + 8, -kMaxDamage - 1, false},
        {"damage past the most", kBlockAt + 8, kMaxDamage + 1, false},
    };
    // Every case starts again from the good record, so a refusal can only come from the one field
    // it changes.
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.byte) {
            bad.at(c.at) = uint8_t(c.value);
        } else {
            PutI32(bad, c.at, c.value);
        }
        AnimateObject loaded;
        RecordingSink sink;
        ByteReader in(bad.data() + 1, bad.size() - 1);
        // The first argument byte comes from the changed record, not the good one: the reader
        // starts at offset 1, so a corrupted creation type reaches Load through this argument
        // alone.
        EXPECT_FALSE(loaded.Load(in, bad[0], &sink)) << c.what;
        EXPECT_TRUE(sink.calls.empty()) << c.what;
        EXPECT_EQ(loaded.LinkedObject, nullptr) << c.what;
        EXPECT_EQ(loaded.AttackTarget, nullptr) << c.what;
        EXPECT_EQ(loaded.Vehicle, nullptr) << c.what;
    }
}

// Running out of bytes has to be noticed in whichever part it happens, and nothing may be
// registered from the parts that were read in full before it.
TEST_F(ObjectRecordTest, ARecordCutShortIsRefusedWhereverItEnds)
{
    AnimateObject obj;
    FillAnimate(obj);
    const std::vector<uint8_t> good = SaveOf(obj);
    // Inside the base part, at its end, inside the 116-byte block, at the end
    // of the static part, inside the mobile block, one byte short.
    for (size_t cut : {size_t(1), size_t(5), size_t(100), size_t(148), size_t(149), kBlockAt + 50, size_t(329),
                       kMobileBlockAt + 300, good.size() - 1}) {
        AnimateObject loaded;
        RecordingSink sink;
        // The cut counts the type byte, which is passed separately, so the reader gets one byte
        // less. A cut at 1 leaves it empty, and one at 149 gives it the whole base part and
        // nothing of the static part.
        ByteReader in(good.data() + 1, cut - 1);
        EXPECT_FALSE(loaded.Load(in, good[0], &sink)) << "cut at " << cut;
        EXPECT_TRUE(sink.calls.empty()) << "cut at " << cut;
        EXPECT_EQ(loaded.AttackTarget, nullptr);
    }
}

// The record itself is sound and its types are in the suite's table; only the missing table makes
// the load fail.
TEST_F(ObjectRecordTest, WithoutATypeTableNoRecordLoads)
{
    BaseObject plain;
    FillBase(plain);
    std::vector<uint8_t> bytes = SaveOf(plain);
    SetObjectTypeTable(nullptr);
    BaseObject loaded;
    ByteReader in(bytes.data() + 1, bytes.size() - 1);
    // An EXPECT rather than an ASSERT, since a return at this point would skip the next line and
    // leave the tests that follow without a type table.
    EXPECT_FALSE(loaded.Load(in, bytes[0], nullptr));
    // Gives the suite's shared table back to the tests that run after this one.
    SetObjectTypeTable(&types_->Table());
}

}  // namespace

// The edge values of the checked mobile fields still load.
TEST_F(ObjectRecordTest, TheEdgesOfTheCheckedMobileFieldsLoad)
{
    AnimateObject obj;
    FillAnimate(obj);
    const std::vector<uint8_t> good = SaveOf(obj);
    // The counterpart of the corruption cases, showing that the checks are not too strict: the
    // destination row loads at 10922 and is refused at 10923. A case that changes only the height
    // leaves the hex position at level 3 and still loads, so the two are not required to agree.
    // Anchors are held to the coordinates alone, which is why one far below the standing levels is
    // accepted.
    const std::vector<Corruption> cases = {
        {"turn state 0", kMobileBlockAt + 138, 0, true},   {"turn state 4", kMobileBlockAt + 138, 4, true},
        {"work kind 0", kMobileBlockAt + 596, 0, true},    {"work kind 76", kMobileBlockAt + 596, 76, true},
        {"work kind 98", kMobileBlockAt + 596, 98, true},  {"work kind 99", kMobileBlockAt + 596, 99, true},
        {"level step -1", kMobileBlockAt + 121, 0xff, true}, {"level step 1", kMobileBlockAt + 124, 1, true},
        {"hex position level", 41, kMaxStandingLevel, false},
        {"station level", kMobileBlockAt + 104, -kMaxLoadedLevel, false},
        {"waypoint 9 level", kMobileBlockAt + 160 + 9 * 12 + 8, kMaxLoadedLevel, false},
        {"destination row", kMobileBlockAt + 88, -kMaxLoadedHex, false},
        {"hex position column", 33, kMaxStandingHex, false},
        {"collect site column", kMobileBlockAt + 600, kMaxLoadedHex, false},
        {"no damage", kBlockAt + 8, 0, false},
        {"damage below none", kBlockAt + 8, -kMaxDamage, false},
        {"the most damage", kBlockAt + 8, kMaxDamage, false},
        {"the risers' gravity", kMobileBlockAt + 52, kMinLoadedGravity, false},
        {"no gravity", kMobileBlockAt + 52, 0, false},
        {"the heaviest loadable gravity", kMobileBlockAt + 52, kMaxLoadedGravity, false},
        {"no impact in sight", kMobileBlockAt + 4, 1000, false},
        {"no impact estimated", kMobileBlockAt + 4, -1, false},
        {"a landing", kMobileBlockAt + 4, 16, false},
        {"the longest time to impact", kMobileBlockAt + 4, kMaxLoadedImpact, false},
        {"the longest time to impact of a rising flight", kMobileBlockAt + 4, -kMaxLoadedImpact, false},
        {"destination on the farthest row", kMobileBlockAt + 88, 10922, false},
        {"position at the highest standing level", 29, kMaxStandingLevel * kWorldLevel, false},
        // As a played game saved it: an anchor far below every standing level.
        {"anchor far below the ground", 45 + 8, -94220288, false},
        {"position at the lowest standing level", 29, -kMaxStandingLevel * kWorldLevel, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> edited = good;
        if (c.byte) {
            edited.at(c.at) = uint8_t(c.value);
        } else {
            PutI32(edited, c.at, c.value);
        }
        AnimateObject loaded;
        RecordingSink sink;
        ByteReader in(edited.data() + 1, edited.size() - 1);
        // A failure here means that a check refuses a value a saved game may hold, so a limit that
        // is tightened should be compared with this list first.
        EXPECT_TRUE(loaded.Load(in, edited[0], &sink)) << c.what;
    }
}

// The loadable hexes follow from the loadable coordinates and the standing
// places from the loadable hexes: the centre of every loadable hex lies at
// loadable coordinates, every hex within reach of a standing one is
// loadable, and every point of the box the landings are held to is a
// loadable position, its corners and edges included.
TEST(LoadableWorld, HexesPositionsAndTheLandingBoxFollowFromEachOther)
{
    // The coordinates are widened to 64 bits before abs, because the absolute value of the lowest
    // 32-bit number does not fit in 32 bits.
    auto inCoordinates = [](const WorldPos& p) {
        return std::abs(int64_t(p.x)) <= kMaxLoadedCoordinate && std::abs(int64_t(p.y)) <= kMaxLoadedCoordinate &&
               std::abs(int64_t(p.z)) <= kMaxLoadedCoordinate;
    };
    // The extremes come with their neighbours so that both odd and even columns are tried at the
    // edge. An odd column's centre lies differently along the row, so one parity can leave the
    // coordinates while the other is still inside.
    for (int32_t col : {-kMaxLoadedHex, -kMaxLoadedHex + 1, -1, 0, 1, kMaxLoadedHex - 1, kMaxLoadedHex})
        for (int32_t row : {-kMaxLoadedHex, -1, 0, kMaxLoadedHex - 1, kMaxLoadedHex})
            for (int32_t level : {-kMaxLoadedLevel, 0, kMaxLoadedLevel}) {
                ASSERT_TRUE(IsLoadableHex(HexPos(col, row, level)));
                EXPECT_TRUE(inCoordinates(HexToWorld(HexPos(col, row, level)))) << col << " " << row << " " << level;
            }
    // One row further, an odd column's centre lies past the coordinates.
    EXPECT_FALSE(inCoordinates(HexToWorld(HexPos(1, kMaxLoadedHex + 1, 0))));
    // Takes two opposite corners of the standing range, at the lowest and the highest level.
    for (int32_t col : {-kMaxStandingHex, kMaxStandingHex})
        for (int32_t level : {-kMaxStandingLevel, kMaxStandingLevel}) {
            const HexPos far(col, -col, level);
            ASSERT_TRUE(IsStandingHex(far));
            EXPECT_TRUE(IsStandingPosition(HexToWorld(far)));
            // The steps go outwards and back inwards. From column kMaxStandingHex a step of
            // +kHexReach also lowers the row by as much, so both coordinates move away from the
            // middle together, and the hex reached still has to be loadable.
            for (int32_t dc : {-kHexReach, kHexReach})
                for (int32_t dl : {-kLevelReach, kLevelReach})
                    EXPECT_TRUE(IsLoadableHex(HexPos(col + dc, -col - dc, level + dl)));
        }

    // 2 to the power of 40 is far outside 32 bits, so the clamp has to compare in 64 bits before
    // it narrows. A conversion made first would turn the value into 0, which would pass as a point
    // inside the box.
    const int64_t far = int64_t(1) << 40;
    // These two results are the opposite corners of the landing box, and the loops below take
    // their bounds from them.
    const WorldPos high = ClampToLoadableWorld(far, far, far), low = ClampToLoadableWorld(-far, -far, -far);
    EXPECT_TRUE(IsStandingPosition(high));
    EXPECT_TRUE(IsStandingPosition(low));
    // A point inside the box comes back unchanged on every axis, negative ones included.
    EXPECT_EQ(ClampToLoadableWorld(5, -7, 9), (WorldPos{5, -7, 9}));
    // Along the box's edges, in steps that meet both column parities and
    // every part of a hex, and closely near its corners.
    auto loadable = [](int32_t x, int32_t y) { return IsStandingPosition(WorldPos{x, y, 0}); };
    // Walks the upper and the lower edge from end to end. The ASSERT stops at the first point that
    // fails and prints its coordinate.
    for (int32_t x = low.x; x <= high.x; x += 997)
        ASSERT_TRUE(loadable(x, high.y) && loadable(x, low.y)) << x;
    // The same for the two sides, with x fixed at the box's limits.
    for (int32_t y = low.y; y <= high.y; y += 997)
        ASSERT_TRUE(loadable(high.x, y) && loadable(low.x, y)) << y;
    // Goes inwards from the high and the low corner with a fine step on one axis and a few fixed
    // distances on the other, then with the axes exchanged. Three rows and three columns are
    // enough to cross whole hexes of both parities.
    for (int32_t d = 0; d <= 3 * kWorldRow; d += 7)
        for (int32_t e : {0, 1, 5000, 3 * kWorldColumn})
            ASSERT_TRUE(loadable(high.x - e, high.y - d) && loadable(low.x + e, low.y + d) &&
                        loadable(high.x - d, high.y - e) && loadable(low.x + d, low.y + e))
                << d << " " << e;
}
