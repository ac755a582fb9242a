// Life cycle of game objects: initialisation, ids and update groups, lists
// and sectors through creation, moves, owner changes and removal, counted
// references and unlinking.
#include "map/ground_type.h"
#include "object_world_fixture.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "world/path_finder.h"

#include <utility>
#include <vector>

using namespace objworld;
using testtypes::kMan;

namespace {

class LifeCycleTest : public ObjectWorldTest {};

TEST_F(LifeCycleTest, ObjectStaysConsistentInEveryListFromCreationToRemoval)
{
    // Nothing earlier in this test has drawn an id, so this object gets id 1, which also fixes its
    // update group below.
    Probe* man = Make(kMan, 2, HexPos(5, 25, 30));
    ASSERT_NE(man, nullptr);

    // Created: id, group, draw list, object list, owner's list, sector.
    EXPECT_EQ(man->Id, 1);
    // The group is packed into the flag word, so it is masked and shifted out: id 1 gives 1 % 16 +
    // 1 = 2.
    EXPECT_EQ((man->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift, 2u);
    EXPECT_TRUE(gs->drawList->Contains(man));
    EXPECT_TRUE(Holds(*gs->objectList, man));
    // Comparing the whole vector, not just looking for a 2, also proves that no other player's
    // list holds the object.
    EXPECT_EQ(OwnersListing(man), std::vector<int>{2});
    EXPECT_TRUE(InSector(man, 5, 25));
    EXPECT_EQ(man->GetOwner(), 2);
    EXPECT_EQ(man->HexPosition, HexPos(5, 25, 30));
    EXPECT_EQ(man->Anchor, man->WorldPosition);

    // Updated for a few ticks: nothing moves between lists.
    for (uint32_t t = 1; t <= 3; ++t) {
        // The tick is set by hand and Update is called on the object itself. The object list is
        // not walked here, so the later stage that takes dead objects out of the lists does not
        // run in this test.
        gs->tick = t;
        EXPECT_TRUE(man->Update(true));
    }
    EXPECT_TRUE(InSector(man, 5, 25));
    EXPECT_EQ(OwnersListing(man), std::vector<int>{2});

    // Moved across a sector border.
    const WorldPos there = HexToWorld(HexPos(9, 25, 30));
    // Sectors are four hexes wide, so column 5 lies in sector column 1 and column 9 in sector
    // column 2. The row stays 25, so the sector row does not change.
    man->SetWorldPosition(there.x, there.y, there.z);
    EXPECT_EQ(man->HexPosition, HexPos(9, 25, 30));
    EXPECT_FALSE(InSector(man, 5, 25));
    EXPECT_TRUE(InSector(man, 9, 25));

    // Re-owned: one player list, the same sector.
    man->SetOwner(5);
    // A leftover entry in player 2's list would show up here as a second element.
    EXPECT_EQ(OwnersListing(man), std::vector<int>{5});
    EXPECT_EQ(man->GetLastOwner(), 5);
    EXPECT_TRUE(InSector(man, 9, 25));

    // Walked off the map: destroyed at once, out of its owner's list and
    // its sector, flagged deleted and removed.
    const WorldPos off = HexToWorld(HexPos(200, 25, 30));
    man->SetWorldPosition(off.x, off.y, off.z);
    // The position change alone already ends the sector listing. The flags, the owner and the
    // clean-up counters are checked after the next Update.
    EXPECT_FALSE(InAnySector(man));
    gs->tick = 4;
    // Update still returns true on the tick in which it destroys the object, so the return value
    // does not tell a caller that the object has gone.
    EXPECT_TRUE(man->Update(true));
    EXPECT_TRUE(man->HasObjectFlag(kObjDeleted));
    EXPECT_TRUE(man->HasObjectFlag(kObjRemoved));
    EXPECT_EQ(man->GetOwner(), -1);
    // The current owner is reset to -1, but the last owner survives, so it can still be told whose
    // object this was.
    EXPECT_EQ(man->GetLastOwner(), 5);
    EXPECT_TRUE(OwnersListing(man).empty());
    EXPECT_FALSE(InAnySector(man));
    // Both counters stand at exactly one: the task was cleared and the selection dropped once, not
    // again by a second pass through the clean-up.
    EXPECT_EQ(man->tasksCleared, 1);
    EXPECT_EQ(man->deselects, 1);
    EXPECT_FALSE(man->TryAcquire());
    // Still in the object and draw lists: the world update takes it out.
    EXPECT_TRUE(Holds(*gs->objectList, man));
    EXPECT_TRUE(gs->drawList->Contains(man));
}

TEST_F(LifeCycleTest, IdsCountFromOneAndFollowLoadedObjects)
{
    Probe* a = Make(kMan, 1, HexPos(7, 23, 30));
    Probe* b = Make(kMan, 1, HexPos(8, 23, 30));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Id, 1);
    EXPECT_EQ(b->Id, 2);

    // Loading brackets the noted ids between Begin and End. After 5 and 9 the next new object gets
    // 9 + 1 = 10; the ids 1 and 2 handed out before the load do not influence it.
    BeginLoadedObjectIds();
    NoteLoadedObjectId(5);
    NoteLoadedObjectId(9);
    EndLoadedObjectIds();
    Probe* c = Make(kMan, 1, HexPos(9, 23, 30));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Id, 10);

    // The reset puts the counter back to 1 although objects with ids 1, 2 and 10 still exist, so
    // it does not look at the living objects.
    ResetObjectIds();
    EXPECT_EQ(PeekNextObjectId(), 1);
}

TEST_F(LifeCycleTest, UpdateGroupIsIdModSixteenPlusOne)
{
    struct Case {
        int id;
        uint32_t group;
    };
    int32_t col = 6;
    // Worked through: 15 % 16 + 1 = 16, 16 % 16 + 1 = 1, 32 % 16 + 1 = 1 and 17 % 16 + 1 = 2. The
    // ids 15 and 16 sit on either side of the wrap.
    for (Case c : {Case{15, 16u}, Case{16, 1u}, Case{32, 1u}, Case{17, 2u}}) {
        BeginLoadedObjectIds();
        // Noting id - 1 makes the next object take exactly the wanted id. The last case goes from
        // 32 back to 17, which works because a new Begin forgets the higher id of the round
        // before.
        NoteLoadedObjectId(c.id - 1);
        EndLoadedObjectIds();
        // The column moves on by two each time, giving 8, 10, 12 and 14, because a unit is refused
        // on a hex where another one stands.
        Probe* o = Make(kMan, 1, HexPos(col += 2, 26, 30));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Id, c.id);
        EXPECT_EQ((o->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift, c.group) << c.id;
    }
    // The object list keeps the groups in order.
    uint32_t last = 0;
    // The objects were made in groups 16, 1, 1, 2, so plain creation order would fail here. Equal
    // neighbours are allowed, as two objects share group 1.
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        const uint32_t g = (o->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift;
        EXPECT_GE(g, last);
        last = g;
    }
}

TEST_F(LifeCycleTest, OwnerAboveEightBelongsToPlayerZeroAndNegativeToNobody)
{
    Probe* high = Make(kMan, 12, HexPos(7, 27, 30));
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->GetOwner(), 0);
    EXPECT_EQ(OwnersListing(high), std::vector<int>{0});

    Probe* none = Make(kMan, -1, HexPos(8, 27, 30));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetOwner(), -1);
    EXPECT_TRUE(OwnersListing(none).empty());
    EXPECT_FALSE(InAnySector(none));  // only owned objects are listed in sectors
    EXPECT_TRUE(Holds(*gs->objectList, none));
}

TEST_F(LifeCycleTest, NewObjectTakesItsTypeValues)
{
    ObjectType& man = types->Table().Type(kMan);
    // Three different values, so that a getter reading the wrong field would be noticed. They are
    // set before the object is made, as the type record has to be ready by then.
    man.BaseStrength = 7;
    man.BaseSmarts = 4;
    man.BaseArmor = 3;
    auto* o = Make<AnimateObject>(kMan, 1, HexPos(10, 10, 30));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetItem(), 1) << "a new tribe member is handed a pickaxe";
    EXPECT_EQ(o->GetStrength(true), 7);
    EXPECT_EQ(o->GetInnateSmarts(), 4);
    EXPECT_EQ(o->GetArmour(true), 3);
    EXPECT_EQ(o->GetLaunchStart(), o->WorldPosition);
    EXPECT_EQ(o->GetWalkCycleFlag(), 1);  // the type steps
    EXPECT_EQ(o->CreationType, kMan);
    EXPECT_EQ(o->GetGravity(), man.Gravity);
}

TEST_F(LifeCycleTest, RefusedPlaceUsesNoIdAndJoinsNoList)
{
    // The count is taken before the attempt, so the check below holds whatever the draw list
    // contains at the start.
    const int32_t drawn = gs->drawList->Count();
    // Off the map every placement test refuses.
    Probe* o = Make(kMan, 1, HexPos(300, 3, 30));
    EXPECT_EQ(o, nullptr);
    // The id counter still stands at 1: a refusal must come before an id is drawn, or failed
    // placements would leave gaps.
    EXPECT_EQ(PeekNextObjectId(), 1);
    EXPECT_EQ(gs->drawList->Count(), drawn);
    EXPECT_EQ(gs->objectList->Count(), 0);
}

// A new object obeys the map's placement rule. Its owner's exploration is
// not asked: a scenario's objects are made on a map nobody has explored.
TEST_F(LifeCycleTest, NewObjectsStandWhereTheMapAllowsExploredOrNot)
{
    // Without this guard the test would prove nothing, since an explored hex would be accepted
    // either way.
    ASSERT_FALSE(map.IsExploredBy(40, 40, 1));
    Probe* man = Make(kMan, 1, HexPos(40, 40, 0));
    ASSERT_NE(man, nullptr) << "unexplored grass";
    // Paints the hexes around (60, 40) out to radius 3 as quarry, so the ground under a building
    // there is quarry beyond its centre hex as well.
    for (int i = 0; i < HexesWithinRadius(3); ++i) {
        const HexPos h = HexMap::ComputeSpiralHex(60, 40, 0, i);
        Cell(h.col, h.row).SetGround(ToUnderlying(GroundType::Quarry));
    }
    // This building has to stand before the table below runs: it is the neighbour that makes (41,
    // 50) too close. The man made above plays the same part for the case at (40, 40).
    ASSERT_NE(Make<StaticProbe>(kBuilding, 1, HexPos(40, 50, 0)), nullptr) << "open grass";
    struct Case {
        const char* what;
        int type;
        HexPos at;
    } refused[] = {
        {"a unit on another's hex", kMan, HexPos(40, 40, 0)},
        {"a building beside a building site", kBuilding, HexPos(41, 50, 0)},
        {"a building by the map's top rows", kBuilding, HexPos(40, 4, 0)},
        {"a building by the map's left edge", kBuilding, HexPos(2, 40, 0)},
        {"a building on a quarry", kBuilding, HexPos(60, 40, 0)},
    };
    for (const Case& c : refused) EXPECT_EQ((Make<StaticProbe>(c.type, 1, c.at)), nullptr) << c.what;
}

TEST_F(LifeCycleTest, StructuresStandOnTheCentreOfTheirHex)
{
    const WorldPos centre = HexToWorld(HexPos(12, 12, 0));
    // Height 40 differs from both the z of 0 passed to Init and the 30 of the surrounding ground,
    // so the level checked below can only have come from this cell.
    Cell(12, 12).SetHeight(40);
    auto* hut = new StaticProbe;
    // The point is off the centre by about 3 map units across and 2 up, which is still inside hex
    // (12, 12). Init must pull x and y back to the centre and replace z.
    ASSERT_TRUE(hut->Init(kBuilding, 1, centre.x + 3000, centre.y - 2000, 0, false, false));
    EXPECT_EQ(hut->HexPosition, HexPos(12, 12, 40));  // snapped to the ground
    EXPECT_EQ(hut->WorldPosition, HexToWorld(HexPos(12, 12, 40)));
    EXPECT_EQ(hut->Anchor, hut->WorldPosition);
    // Structures join the back of their owner's list, units the front.
    Probe* unit = Make(kMan, 1, HexPos(13, 13, 30));
    auto* site = Make<StaticProbe>(kPlannedSite, 1, HexPos(14, 14, 30));
    ASSERT_TRUE(unit && site);
    std::vector<BaseObject*> order;
    // The objects were made in the order hut, unit, site. The unit goes in front of the hut and
    // the site behind it, which gives unit, hut, site.
    for (BaseObject* o = gs->playerLists[1]->Next(nullptr); o; o = gs->playerLists[1]->Next(o)) order.push_back(o);
    EXPECT_EQ(order, (std::vector<BaseObject*>{unit, hut, site}));
}

TEST_F(LifeCycleTest, NewShrinesRiseUnlessPlacedAsTheyStand)
{
    ObjectType& temple = types->Table().Type(kTemple);
    // With a stride of 5 and 4 ticks a frame the rising shrine gets length 5, start frame 6 (one
    // past the stride) and offset 5 x 4 = 20.
    temple.FrameStride = 5;
    temple.FrameTicks = 4;
    auto* rising = Make<StaticProbe>(kTemple, 1, HexPos(20, 20, 30));
    ASSERT_NE(rising, nullptr);
    EXPECT_EQ(rising->SequenceLength, 5);
    EXPECT_EQ(rising->SequenceFrame, 6);
    EXPECT_EQ(rising->SequenceOffset, 20);
    EXPECT_TRUE(rising->IsEmerging());

    // The last argument, which elsewhere skips the placement test, also makes the shrine stand
    // finished at once. Frame and length of -1 mean that no sequence is running.
    auto* standing = Make<StaticProbe>(kTemple, 1, HexPos(24, 20, 30), true);
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->SequenceFrame, -1);
    EXPECT_EQ(standing->SequenceLength, -1);
    EXPECT_FALSE(standing->IsEmerging());

    // Resetting a shrine that is still rising puts its frame back to -1 and its offset to 0, the
    // state of one without a sequence.
    rising->ResetShrineFields();
    EXPECT_EQ(rising->SequenceFrame, -1);
    EXPECT_EQ(rising->SequenceOffset, 0);
}

TEST_F(LifeCycleTest, CompanionSpritesJoinOnlyTheDrawList)
{
    auto* companion = new BaseObject;
    const WorldPos p = HexToWorld(HexPos(8, 8, 30));
    ASSERT_TRUE(companion->Init(120, 1, p.x, p.y, p.z, false, false));
    // Ids are handed out from 1, so 0 marks an object that took none. It still gets its hex
    // position and returns success from Init.
    EXPECT_EQ(companion->Id, 0);
    EXPECT_EQ(companion->HexPosition, HexPos(8, 8, 30));
    EXPECT_TRUE(gs->drawList->Contains(companion));
    EXPECT_EQ(gs->objectList->Count(), 0);
    EXPECT_EQ(PeekNextObjectId(), 1);
}

TEST_F(LifeCycleTest, SawdustIsShiftedToTheMiddleOfTheImageTheMapShowsForItsItem)
{
    // A plain item shows frame variant x frames of its sprite; the sawdust
    // starts at the record's first sequence frame beyond that.
    HexItemRecord& wood = types->Table().HexItem(17);
    // Three frames per variant and cell variant 2 make the map show frame 2 x 3 = 6. The record's
    // first sequence frame, 1, comes on top, so the sawdust has to measure image 7.
    wood.ItemFrames = 3;
    wood.ItemVariant = 1;
    wood.ItemFrameTicks = 2;
    const int32_t h = Cell(30, 30).Height();
    map.SetItem(HexPos{30, 30, h}, 17, -1);
    Cell(30, 30).SetItemVariant(2);
    ASSERT_EQ(map.GetItemFrame(&Cell(30, 30)), 6);
    std::vector<std::pair<int32_t, int32_t>> asked;
    // The x offset depends on the image number, so measuring the wrong image would shift the
    // result. Each request is recorded to show that Init asks just once.
    links.display.spriteImageRect = [&](int32_t sprite, int32_t image, int32_t* r) {
        asked.emplace_back(sprite, image);
        r[0] = 4 + image;  // x offset
        r[2] = 10;         // width
        return true;
    };
    auto* sawdust = new BaseObject;
    const WorldPos p = HexToWorld(HexPos(30, 30, h));
    ASSERT_TRUE(sawdust->Init(148, -1, p.x, p.y, p.z, false, false));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(180 + 17, 6 + 1));
    EXPECT_EQ(sawdust->SequenceFrame, 1);
    EXPECT_EQ(sawdust->SequenceLength, 3);
    // Offset 4 + 7 = 11 of image 7 plus half its width, 5, gives 16.
    EXPECT_EQ(sawdust->SequenceOffsetX, 4 + 7 + 10 / 2);
    EXPECT_EQ(sawdust->SequenceOffset, 1 * 2);
    EXPECT_TRUE(gs->drawList->Contains(sawdust));
}

TEST_F(LifeCycleTest, CountedReferences)
{
    Probe* o = Make(kMan, 1, HexPos(4, 24, 30));
    ASSERT_NE(o, nullptr);
    ObjectHolder holder;
    // A successful hold stores the object and raises its count by one; the release undoes both.
    // Releasing an empty holder must not lower the count again, or it would fall to -1.
    EXPECT_TRUE(HoldObjectRef(holder, o));
    EXPECT_EQ(o->RefCount, 1);
    ReleaseObjectRef(holder);
    EXPECT_EQ(holder.object, nullptr);
    EXPECT_EQ(o->RefCount, 0);
    ReleaseObjectRef(holder);  // an empty holder stays empty
    EXPECT_EQ(holder.object, nullptr);
    EXPECT_EQ(o->RefCount, 0);

    // Once the deleted flag is set no new reference can be taken. A failed hold leaves holder and
    // count untouched, so the caller must check the result and has nothing to release.
    o->SetObjectFlag(kObjDeleted, true);
    EXPECT_FALSE(o->TryAcquire());
    EXPECT_FALSE(HoldObjectRef(holder, o));
    EXPECT_EQ(o->RefCount, 0);
    EXPECT_EQ(holder.object, nullptr);
}

TEST_F(LifeCycleTest, ComputerControlAndRemovedMarker)
{
    Probe* nobody = Make(kMan, -1, HexPos(4, 24, 30));
    Probe* three = Make(kMan, 3, HexPos(5, 24, 30));
    ASSERT_TRUE(nobody && three);
    // An object without an owner counts as computer controlled. For owned objects the player's
    // entry is read at each call, so flipping it takes effect without touching the object.
    EXPECT_TRUE(nobody->IsComputerControlled());
    gs->humanPlayer[3] = 1;
    EXPECT_FALSE(three->IsComputerControlled());
    gs->humanPlayer[3] = 0;
    EXPECT_TRUE(three->IsComputerControlled());

    BaseObject marker;
    // The type alone makes the marker count as removed, without Init and without the flag being
    // set.
    marker.Type = kRemovedMarker;
    EXPECT_TRUE(marker.IsRemoved());
    // Asking, as the display does, leaves the saved flag word as it was.
    EXPECT_FALSE(marker.HasObjectFlag(kObjRemoved));
    BaseObject plain;
    EXPECT_FALSE(plain.IsRemoved());
}

TEST_F(LifeCycleTest, UnlinkDropsEveryReferenceToTheObject)
{
    Probe* victim = Make(kMan, 1, HexPos(10, 10, 30));
    Probe* attacker = Make(kMan, 2, HexPos(11, 10, 30));
    Probe* follower = Make(kMan, 2, HexPos(12, 10, 30));
    Probe* rider = Make(kMan, 2, HexPos(13, 10, 30));
    Probe* guard = Make(kMan, 1, HexPos(14, 10, 30));
    auto* hut = Make<StaticProbe>(testtypes::kHut, 1, HexPos(16, 16, 30));
    ASSERT_TRUE(victim && attacker && follower && rider && guard && hut);

    attacker->SetAttackTarget(victim);
    // Any task will do here: it is set so that its fall back to None after the unlinking can be
    // seen. The idle countdown of 9 below serves the same purpose.
    attacker->TaskCode = 8;
    follower->SetTarget(victim);
    follower->SetSecondTarget(victim);
    follower->SetMakeWayObject(victim);
    follower->LinkedObject = victim;
    follower->SecondLink = victim;
    rider->SetVehicle(victim, 0);
    guard->SetAssignment(victim);
    ASSERT_TRUE(hut->AddOccupant(victim));
    victim->SetIdleCountdown(9);
    ASSERT_TRUE(gs->pathFinder);
    gs->pathFinder->unit = victim;
    // This finder is not registered in the game state, so Unlink does not reach it and its pointer
    // to the victim stays.
    PathFinder other(10);
    other.unit = victim;  // a worker's finder is not the game state's

    // Unlink cuts the ties but does not free the object, so the victim's own fields can still be
    // read below.
    victim->Unlink();

    EXPECT_EQ(gs->pathFinder->unit, nullptr) << "the route search lets go";
    EXPECT_EQ(other.unit, victim);

    EXPECT_EQ(attacker->GetAttackTarget(), nullptr);
    // Losing the target leaves the attacker without a task, asking for a new one and with no idle
    // time left, so it need not wait out a countdown.
    EXPECT_EQ(attacker->GetTaskCode(), ToUnderlying(TaskCodeId::None));
    EXPECT_TRUE(attacker->NeedsNewTask());
    EXPECT_EQ(attacker->GetIdleCountdown(), 0);
    EXPECT_EQ(victim->GetIdleCountdown(), 0);
    EXPECT_TRUE(victim->HasObjectFlag(kObjReconsider));
    EXPECT_EQ(follower->GetTarget(), nullptr);
    // The follower referred to the victim in five ways, yet its task is cleared just once.
    EXPECT_EQ(follower->tasksCleared, 1);  // a tribe member gives its task up
    EXPECT_EQ(follower->GetSecondTarget(), nullptr);
    EXPECT_EQ(follower->GetMakeWayObject(), nullptr);
    EXPECT_EQ(follower->LinkedObject, nullptr);
    EXPECT_EQ(follower->SecondLink, nullptr);
    EXPECT_EQ(rider->GetVehicle(), nullptr);
    EXPECT_TRUE(rider->IsFalling());
    EXPECT_EQ(guard->GetAssignedObject(), nullptr);
    // An assignment is kept on both sides: the guard's pointer goes, and the count on the guarded
    // object has to go down with it.
    EXPECT_EQ(victim->GetAssigneeCount(), 0);
    EXPECT_EQ(hut->NextOccupant(nullptr), nullptr);
}

// A tribe member on its way to build at a planned site or marker post gives
// the task up when that post goes, but only when it is the same plan: same
// build type, same tribe, the post's own hex as its site.
TEST_F(LifeCycleTest, UnlinkedPlannedSiteStopsItsOwnBuilders)
{
    types->Table().Type(ObjectTypeId::MarkerPost).Category = 12;
    struct Case {
        const char* what;
        int postType;
        int postBuildType;
        int builderBuildType;
        int builderOwner;
        int siteColumnShift;
        bool flag6;
        int cleared;
    };
    // The first row meets all conditions. The refused rows each change one thing: for "another
    // site" the builder heads for column 31 while the post stands in column 30.
    const Case cases[] = {
        {"planned site", kPlannedSite, kBuilding, kBuilding, 1, 0, false, 1},
        {"marker post", 103, kBuilding, kBuilding, 1, 0, false, 1},
        {"another plan's type", kPlannedSite, kBuilding, kTotem, 1, 0, false, 0},
        {"another tribe", kPlannedSite, kBuilding, kBuilding, 2, 0, false, 0},
        {"another site", kPlannedSite, kBuilding, kBuilding, 1, 1, false, 0},
        {"post held back", kPlannedSite, kBuilding, kBuilding, 1, 0, true, 0},
        {"post without a plan", kPlannedSite, 0, kBuilding, 1, 0, false, 0},
        {"not a post", kMan, kBuilding, kBuilding, 1, 0, false, 0},
    };
    int row = 10;
    for (const Case& c : cases) {
        // Each case gets its own row, from 14 up to 42. Builders left over from earlier cases have
        // their sites on other rows, so they do not match a later post.
        row += 4;
        Probe* post = Make(c.postType, 1, HexPos(30, row, 30), true);
        Probe* builder = Make(kMan, c.builderOwner, HexPos(20, row, 30));
        ASSERT_TRUE(post && builder) << c.what;
        post->SetBuildType(uint8_t(c.postBuildType));
        post->SetReplaced(c.flag6);
        builder->SetBuildType(uint8_t(c.builderBuildType));
        builder->SetBuildSite(30 + c.siteColumnShift, row);
        post->Unlink();
        EXPECT_EQ(builder->tasksCleared, c.cleared) << c.what;
    }
}

TEST_F(LifeCycleTest, UnlinkedStructureTakesItsGarrisonDown)
{
    auto* hut = Make<StaticProbe>(testtypes::kHut, 1, HexPos(16, 16, 30));
    Probe* inside = Make(kMan, 1, HexPos(17, 16, 30));
    ASSERT_TRUE(hut && inside);
    inside->SetTarget(hut);
    // The garrison tie here consists of the target and this flag; the man is not entered as an
    // occupant. Unlink has to find him by his target.
    inside->SetGarrisoned(true);
    hut->Unlink();
    // The hut's end reaches the man as full damage plus a flag saying that he went down with his
    // carrier, and his pointer to the hut is cleared as well.
    EXPECT_EQ(inside->GetDamage(), kMaxDamage);
    EXPECT_TRUE(inside->HasObjectFlag(kObjDestroyedWithCarrier));
    EXPECT_EQ(inside->GetTarget(), nullptr);
}

}  // namespace

namespace {

// A probe that counts its own destruction.
class CountedProbe : public Probe {
public:
    ~CountedProbe() override
    {
        // The pointer is null until the test sets it after creation, so a probe destroyed before
        // that, such as one refused its place, counts nothing.
        if (freed) ++*freed;
    }
    int* freed = nullptr;
};

// Runs world ticks until `done` holds or `limit` ticks have passed; returns
// the ticks run.
template <class Done>
int RunTicks(Gamestate& gs, int limit, Done done)
{
    int n = 0;
    // The condition is tested before each tick, so one that already holds costs no tick. A result
    // equal to the limit can mean that it came true on the last tick or not at all.
    while (n < limit && !done()) {
        // The tick goes up before the update, so the objects see the new time. UpdateAll drives
        // the whole ageing, including the final freeing from the deleted list.
        gs.tick += 1;
        gs.objectList->UpdateAll(true);
        ++n;
    }
    return n;
}

TEST_F(LifeCycleTest, WorldTicksAgeADeletedObjectOutOfTheWorldAndFreeIt)
{
    int freed = 0;
    auto* doomed = Make<CountedProbe>(kMan, 2, HexPos(10, 10, 0));
    Probe* attacker = Make(kMan, 3, HexPos(12, 10, 0));
    Probe* bystander = Make(kMan, 3, HexPos(14, 10, 0));
    ASSERT_TRUE(doomed && attacker && bystander);
    doomed->freed = &freed;
    attacker->SetAttackTarget(doomed);

    // A few live ticks, a move and an owner change on the way.
    RunTicks(*gs, 3, [] { return false; });
    const WorldPos p = HexToWorld(HexPos(20, 10, 30));
    doomed->SetWorldPosition(p.x, p.y, p.z);
    doomed->SetOwner(4);
    EXPECT_EQ(OwnersListing(doomed), std::vector<int>{4});
    EXPECT_TRUE(InSector(doomed, 20, 10));
    EXPECT_EQ(attacker->GetAttackTarget(), nullptr);  // it changed sides
    // The owner change made the attacker drop its target, so it is set again; otherwise the
    // unlinking at age 20 would have nothing to clear.
    attacker->SetAttackTarget(doomed);

    // Deleted, still pinned by a holder.
    ObjectHolder holder;
    // The hold must come before the deleted flag, because a deleted object refuses new references.
    ASSERT_TRUE(HoldObjectRef(holder, doomed));
    doomed->SetObjectFlag(kObjDeleted, true);
    // The limit of 30 lies above the expected 20, so an object that stays too long shows up as a
    // wrong count instead of an endless loop.
    const int ticksToLeave =
        RunTicks(*gs, 30, [&] { return !gs->drawList->Contains(doomed); });
    EXPECT_EQ(ticksToLeave, 20);
    EXPECT_FALSE(Holds(*gs->objectList, doomed));
    EXPECT_TRUE(OwnersListing(doomed).empty());
    EXPECT_FALSE(InAnySector(doomed));
    EXPECT_TRUE(Holds(*gs->deletedList, doomed));
    EXPECT_EQ(attacker->GetAttackTarget(), nullptr);  // unlinked at age 20
    EXPECT_EQ(freed, 0);

    // The holder keeps it at age 40 until it lets go.
    RunTicks(*gs, 25, [] { return false; });
    EXPECT_EQ(freed, 0);
    ReleaseObjectRef(holder);
    // Two ticks are allowed for the list to notice that the count is zero and free the object.
    RunTicks(*gs, 2, [&] { return freed != 0; });
    EXPECT_EQ(freed, 1);
    // From here on the doomed object is freed memory, so the remaining checks look at the lists
    // and the two survivors and do not touch its pointer.
    EXPECT_EQ(gs->deletedList->Count(), 0);

    // The rest of the world is untouched.
    EXPECT_TRUE(Holds(*gs->objectList, attacker));
    EXPECT_TRUE(Holds(*gs->objectList, bystander));
    EXPECT_EQ(gs->objectList->Count(), 2);
    EXPECT_EQ(gs->drawList->Count(), 2);
    EXPECT_EQ(OwnersListing(bystander), std::vector<int>{3});
}

}  // namespace
