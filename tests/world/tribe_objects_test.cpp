/*
 * Checks how a tribe keeps account of the objects it owns: per-tick counts, materials still
 * needed, ready buildings, elimination, finished research, alarms among walkers and the freeing of
 * everything. Apart from the destruction test, the objects come from Add, which links them into
 * the lists of the game state; a test then sets plain fields and calls the method it checks.
 * Set-up fixes the type records beforehand, so the expected sums can be worked out from the
 * numbers here. The alarm and destruction tests also build a hex map of their own, because they
 * depend on objects being linked into it.
 */
#include <vector>

#include "map/hex_map.h"
#include "test_objects.h"
#include "objects/object_type_id.h"
#include "world/object_list.h"
#include "world_fixture.h"

namespace {

// Places objects into the game's lists as the factory does: draw list, object
// list, the owner's player list. The game state frees them at the end.
class TribeObjectsTest : public WorldTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, so that the records written below stand on top of its
        // values.
        WorldTest::SetUp();
        // Categories and costs the tests rely on, whatever the built-in set-up says.
        types->Type(ObjectTypeId::NeanderthalMale).Category = 1;
        // The tests use this type by its number, 40. Capacity 2 decides when a hut is full, and
        // the 10 wood and 4 stone are the base of the material sums.
        types->Type(ObjectTypeId::NeanderthalHut).Category = 11;
        types->Type(ObjectTypeId::NeanderthalHut).Capacity = 2;
        types->Type(ObjectTypeId::NeanderthalHut).WoodNeeded = 10;
        types->Type(ObjectTypeId::NeanderthalHut).StoneNeeded = 4;
        types->Type(ObjectTypeId::Road).Category = 10;
        types->Type(ObjectTypeId::Road).WoodNeeded = 2;
        types->Type(ObjectTypeId::Road).StoneNeeded = 5;
        types->Type(ObjectTypeId::Signpost).Category = 25;
        types->Type(ObjectTypeId::Raptor).Category = 6;
        types->Type(ObjectTypeId::WheatField).Category = 15;
    }

    // Makes an object and links it as one a player owns. The default of -2 for lastOwner means
    // "same as owner", which leaves -1 and 0 free to be passed as real values. The caller only
    // borrows the pointer: the lists' game state deletes it, so a test must not.
    ListedObject* Add(int type, int owner, int lastOwner = -2)
    {
        auto* o = new ListedObject();
        o->Type = uint8_t(type);
        o->owner = int8_t(owner);
        o->lastOwner = int8_t(lastOwner == -2 ? owner : lastOwner);
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 1));
        // An ownerless object, with owner -1, has no player list to index and stays in the two
        // common lists.
        if (owner >= 0) {
            EXPECT_TRUE(gs->playerLists[owner]->PushBack(o));
        }
        return o;
    }
};

// Counts one object after another into the same tribe, so each expectation includes what the
// earlier objects left behind.
TEST_F(TribeObjectsTest, CountObjectFillsThisTicksStatistics)
{
    // Strength adds the damage of the carried item to a technology level. Item 5 does 7 damage and
    // tribe 2 has level 2 in technology 10, so the warrior brings 9.
    types->Type(ObjectTypeId::NeanderthalMale).ItemKinds[5].MaxDamage = 7;
    tech().state[10].level[2] = 2;
    Tribe& t = tribe(2);

    ListedObject* warrior = Add(0, 2);
    warrior->item = 5;
    warrior->commandable = true;
    warrior->job = 3;
    t.CountObject(warrior);
    EXPECT_EQ(t.typeCounts[0], 1);
    EXPECT_EQ(t.itemCounts[5], 1);
    EXPECT_EQ(t.jobCounts[3], 1);
    EXPECT_EQ(t.strengthThisTick, 7 + 2);

    ListedObject* raft = Add(30, 2);
    raft->commandable = true;
    raft->job = 7;
    t.CountObject(raft);
    EXPECT_EQ(t.jobCounts[0], 1);  // a raft counts as job 0
    EXPECT_EQ(t.jobCounts[7], 0);

    EXPECT_EQ(t.shownItemCounts[5], 1);

    ListedObject* foreign = Add(40, 2);  // not this machine's player's to command
    foreign->job = 4;
    foreign->item = 3;
    t.CountObject(foreign);
    EXPECT_EQ(t.typeCounts[40], 1);
    EXPECT_EQ(t.jobCounts[4], 0);
    // Its item counts for the rules alike on every machine, not for what
    // this machine's interface shows.
    EXPECT_EQ(t.itemCounts[3], 1);
    EXPECT_EQ(t.shownItemCounts[3], 0);

    // The type count stays at the 1 that the previous object gave it, yet the site is still
    // tallied as a marked target: the target count does not depend on the building being finished.
    ListedObject* site = Add(40, 2);
    site->State = 21;  // under construction: not counted
    site->markedTarget = true;
    t.CountObject(site);
    EXPECT_EQ(t.typeCounts[40], 1);
    EXPECT_EQ(t.targetCount, 1);

    // Owned by 0 but last owned by tribe 2 and dormant, so it raises only the suspended count. The
    // type count of 1 is still the warrior's.
    ListedObject* held = Add(0, 0, 2);
    held->dormant = true;
    held->commandable = true;
    t.CountObject(held);
    EXPECT_EQ(t.suspendedCount, 1);
    EXPECT_EQ(t.typeCounts[0], 1);  // owner 0: nothing more
}

// With false, the recount ends with the result in the last-tick arrays and the running ones at
// zero. With true, the running counts keep the result.
TEST_F(TribeObjectsTest, RecountCountsSuspendedObjectsForTheirLastOwner)
{
    Add(40, 3);
    Add(40, 3);
    // This object and the next non-dormant one have the same owner and last owner, so the dormant
    // flag alone decides which of them counts as suspended.
    ListedObject* held = Add(0, 0, 3);
    held->dormant = true;
    Add(0, 0, 3);  // player 0's own
    Tribe& t = tribe(3);
    t.typeCounts[99] = 5;  // stale counts go
    t.RecountStatistics(false);
    EXPECT_EQ(t.lastTypeCounts[40], 2);
    EXPECT_EQ(t.lastTypeCounts[99], 0);
    EXPECT_EQ(t.suspendedCount, 1);
    EXPECT_EQ(t.typeCounts[40], 0);
    // Two objects of type 40 plus the one suspended object make 3.
    EXPECT_EQ(t.CountObjects(), 3);
    t.RecountStatistics(true);
    EXPECT_EQ(t.typeCounts[40], 2);

    Tribe& nature = tribe(0);
    nature.RecountStatistics(false);
    EXPECT_EQ(nature.suspendedCount, 0);  // skipped for tribe 0 itself
    EXPECT_EQ(nature.lastTypeCounts[0], 0);  // owner 0 objects only count as suspended
}

// A site needs its type's cost less what was delivered, and a signpost needs the full cost of the
// type it plans. Wood is 10 - 3 for the hut site, 2 for the road site, 10 for the planned hut and
// 2 for the planned road, 21 in all. Stone is 4 - 1 for the site and 4 for the planned hut, 7 in
// all.
TEST_F(TribeObjectsTest, MaterialsStillNeededBySitesAndSignposts)
{
    ListedObject* site = Add(40, 4);
    site->State = 21;
    site->deliveredWood = 3;
    site->deliveredStone = 1;
    Add(40, 4);  // finished: needs nothing
    ListedObject* road = Add(100, 4);
    road->State = 21;
    ListedObject* planHut = Add(102, 4);
    planHut->buildType = 40;
    ListedObject* planRoad = Add(102, 4);
    planRoad->buildType = 100;
    Add(0, 4);  // a member
    EXPECT_EQ(tribe(4).GetWoodStillNeeded(), 7 + 2 + 10 + 2);
    EXPECT_EQ(tribe(4).GetStoneStillNeeded(), 3 + 4);  // roads left out
    EXPECT_EQ(tribe(5).GetWoodStillNeeded(), 0);
}

// The three unsuitable huts enter the player list before the ready one, so a search that checked
// the category alone could stop at the wrong hut. Held 2 equals the capacity and is full; held 1
// leaves room.
TEST_F(TribeObjectsTest, ReadyBuildingsAreFinishedAndHaveRoom)
{
    ListedObject* building = Add(40, 5);
    building->State = 21;
    ListedObject* wrecked = Add(40, 5);
    wrecked->State = 27;
    ListedObject* full = Add(40, 5);
    full->held = 2;
    ListedObject* ready = Add(40, 5);
    ready->held = 1;
    EXPECT_EQ(tribe(5).FindReadyBuilding(11), ready);
    EXPECT_EQ(tribe(5).FindReadyBuilding(14), nullptr);
    EXPECT_EQ(tribe(6).FindReadyBuilding(11), nullptr);
}

// A builder is attached only if its build position and build type match the site and it has no
// target yet. Each of the other three members breaks exactly one of these conditions.
TEST_F(TribeObjectsTest, BuildersOfASiteTakeItAsTheirTarget)
{
    ListedObject* site = Add(40, 6);
    site->HexPosition = HexPos(10, 12, 0);
    ListedObject* builder = Add(0, 6);
    builder->buildSite = HexCoord::At(10, 12);
    builder->buildType = 40;
    ListedObject* busy = Add(0, 6);
    busy->buildSite = HexCoord::At(10, 12);
    busy->buildType = 40;
    // This object is in no list; it only serves as a target that must be left in place.
    ListedObject other;
    busy->target = &other;
    ListedObject* elsewhere = Add(0, 6);
    elsewhere->buildSite = HexCoord::At(11, 12);
    elsewhere->buildType = 40;
    ListedObject* otherType = Add(0, 6);
    otherType->buildSite = HexCoord::At(10, 12);
    otherType->buildType = 41;
    tribe(6).AttachBuildersToSite(site);
    EXPECT_EQ(builder->target, site);
    EXPECT_EQ(busy->target, &other);
    EXPECT_EQ(elsewhere->target, nullptr);
    EXPECT_EQ(otherType->target, nullptr);
    // A null site must be accepted without effect; getting past this call is the check.
    tribe(6).AttachBuildersToSite(nullptr);
}

// Elimination goes by the current owner and the category. Members and structures get 2560 damage,
// the animal passes to owner 0 unharmed, and the signpost keeps both its owner and its health.
TEST_F(TribeObjectsTest, EliminationDestroysMembersAndStructuresAndFreesAnimals)
{
    ListedObject* member = Add(0, 7);
    ListedObject* hut = Add(40, 7);
    ListedObject* raptor = Add(15, 7);
    ListedObject* signpost = Add(102, 7);
    ListedObject* stranger = Add(0, 2);
    // The last owner is 7 but the current owner is -1, so the tribe's end must not touch it.
    ListedObject* ownerless = Add(0, -1, 7);
    tribe(7).Eliminate();
    EXPECT_EQ(member->damage, 2560);
    EXPECT_EQ(hut->damage, 2560);
    EXPECT_EQ(raptor->damage, 0);
    EXPECT_EQ(raptor->owner, 0);
    EXPECT_EQ(signpost->damage, 0);
    EXPECT_EQ(signpost->owner, 7);
    EXPECT_EQ(stranger->damage, 0);
    EXPECT_EQ(ownerless->damage, 0);
}

// Completing technology 1 makes it owned and moves the tribe to 2, still in category 0 because
// that category has something left to research.
TEST_F(TribeObjectsTest, CompletingOnOffResearchOwnsItAndMovesOn)
{
    // Every tribe a player may play completes its research, the last slot too.
    for (int32_t slot = 1; slot < kPlayerSlots; ++slot) {
        Tribe& t = tribe(slot);
        t.SetResearchCategory(0);
        ASSERT_EQ(t.GetCurrentResearch(), 1) << slot;
        ListedObject* campfire = Add(50, slot);
        tech().CompleteResearch(campfire);
        EXPECT_TRUE(tech().IsOwned(slot, 1)) << slot;
        EXPECT_EQ(t.GetCurrentResearch(), 2) << slot;
        EXPECT_EQ(t.GetResearchCategory(), 0) << slot;
        EXPECT_TRUE(tech().IsOwnedByOwnerOf(campfire, 1)) << slot;
    }
    EXPECT_FALSE(tech().IsOwnedByOwnerOf(nullptr, 1));

    Tribe& t = tribe(2);
    // Tribe 2 has technology 2 in progress, but the campfire's last owner is 0, so no tribe gains
    // anything from this completion.
    ListedObject* wild = Add(50, 0);
    t.currentResearch = 2;
    tech().CompleteResearch(wild);  // last owner 0: nothing
    EXPECT_FALSE(tech().IsOwned(2, 2));
}

// Completing a levelled technology raises its level, clears its progress and adds one food for
// each working wheat field. Four fields stand here; the two with action 27 and 21 do not count,
// which leaves 2 food.
TEST_F(TribeObjectsTest, CompletingLevelledResearchPaysAndFeedsFromWheatFields)
{
    Tribe& t = tribe(3);
    tech().SetOwned(1, 3, true);
    tech().SetOwned(2, 3, true);
    t.currentResearch = 3;
    t.AddResearch(3, 8000);
    Add(53, 3);
    Add(53, 3);
    ListedObject* wrecked = Add(53, 3);
    wrecked->action = 27;
    ListedObject* building = Add(53, 3);
    building->action = 21;
    ListedObject* campfire = Add(50, 3);
    tech().CompleteResearch(campfire);
    EXPECT_EQ(tech().GetLevel(3, 3), 1);
    EXPECT_EQ(t.researchProgress[3], 0);
    EXPECT_EQ(t.researchThisTick, 0);
    EXPECT_EQ(t.GetCurrentResearch(), 3);  // a levelled technology stays on
    EXPECT_EQ(t.food, 2);
    EXPECT_EQ(tech().GetCost(3, 3), 8000);
}

// Research at a technology's highest level (chosen while the level was
// lower, or brought so by a saved game) completes without a level above it:
// the tribe moves on to what it can still research.
TEST_F(TribeObjectsTest, CompletingResearchAtTheHighestLevelGivesNoLevelAbove)
{
    Tribe& t = tribe(3);
    tech().SetOwned(1, 3, true);
    tech().SetOwned(2, 3, true);
    // Taken from the table, so the test holds whatever the highest level is.
    const int32_t highest = tech().MaxLevel(3);
    tech().state[3].level[3] = highest;
    t.SetResearchCategory(0);
    t.currentResearch = 3;
    // The largest possible progress must end at 0: it is cleared, not lowered by the cost.
    t.researchProgress[3] = INT32_MAX;
    tech().CompleteResearch(Add(50, 3));
    EXPECT_EQ(tech().GetLevel(3, 3), highest);
    EXPECT_EQ(t.researchProgress[3], 0);
    EXPECT_NE(t.GetCurrentResearch(), 3);

    // One level below the top the completion still counts. Progress is 0 at this point, so
    // completing does not itself ask whether the cost was paid.
    tech().state[3].level[3] = highest - 1;
    t.currentResearch = 3;
    tech().CompleteResearch(Add(50, 3));
    EXPECT_EQ(tech().GetLevel(3, 3), highest);
}

// With technology 7 disallowed, finishing 6 leaves nothing in category 2, so the tribe goes on to
// category 3 and its first technology, 8.
TEST_F(TribeObjectsTest, CompletingTheLastOfACategoryPicksTheNextCategory)
{
    std::vector<std::pair<std::string, HexCoord>> messages;
    auto& s = links;
    // Any id other than 570 comes back as "N" and its number, so the finished message shows which
    // name was looked up. The %d in the template must come through unchanged.
    s.shell.getText = [](int32_t id) { return id == 570 ? std::string("Research done: %s %d") : "N" + std::to_string(id); };
    s.ui.postResearchMessage = [&](const std::string& text, int32_t col, int32_t row) {
        messages.push_back({text, HexCoord::At(col, row)});
    };
    gs->localPlayer = 4;
    Tribe& t = tribe(4);
    t.SetResearchCategory(2);
    tech().SetAllowed(7, 4, false);
    ASSERT_EQ(t.GetCurrentResearch(), 6);
    ListedObject* campfire = Add(50, 4);
    campfire->HexPosition = HexPos(3, 9, 0);
    tech().CompleteResearch(campfire);
    EXPECT_TRUE(tech().IsOwned(4, 6));
    EXPECT_EQ(t.GetResearchCategory(), 3);
    EXPECT_EQ(t.GetCurrentResearch(), 8);
    ASSERT_EQ(messages.size(), 1u);
    // The text's own conversions are never formatted.
    EXPECT_EQ(messages[0].first, "Research done: N95 %d");
    EXPECT_EQ(messages[0].second, HexCoord::At(3, 9));
}

}  // namespace

namespace {

// The reach is the alarm's radius plus the walker's footprint, 3 + 1 = 4: the walker 4 away flees
// and the one 5 away does not. Garrisoned objects and those already fleeing, with behaviour 4, are
// passed over.
TEST_F(TribeObjectsTest, AnAlarmScaresTheWalkersAround)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    types->Type(ObjectTypeId::NeanderthalMale).MovementClass = 7;
    types->Type(ObjectTypeId::NeanderthalMale).FootprintRadius = 1;
    types->Type(ObjectTypeId::NeanderthalHut).MovementClass = 3;
    ListedObject site;
    // All objects stand in column 20 like the alarm, so the distance is the difference in rows.
    // Each starts with a makeWayObject, so that clearing it can be seen.
    auto place = [&](int type, int row) {
        ListedObject* o = Add(type, 1);
        o->HexPosition = HexPos(20, row, 0);
        o->makeWayObject = &site;
        map.LinkObject(o);
        return o;
    };
    ListedObject* near = place(0, 22);       // 2 away
    ListedObject* edge = place(0, 24);       // 4 away: within 3 + footprint 1
    ListedObject* far = place(0, 25);        // 5 away
    ListedObject* hut = place(40, 21);       // a structure does not flee
    ListedObject* torch = place(40, 21);     // but a torch bearer moves as class 12
    torch->item = 3;
    ListedObject* inside = place(0, 21);
    inside->garrisoned = true;
    ListedObject* fleeing = place(0, 21);
    fleeing->behaviour = 4;

    gs->ScareObjectsNear(20, 20, 3);
    for (ListedObject* o : {near, edge, torch}) {
        EXPECT_EQ(o->tasksCleared, 1);
        EXPECT_EQ(o->behaviour, 4);
        EXPECT_EQ(o->makeWayObject, nullptr);
    }
    for (ListedObject* o : {far, hut, inside, fleeing}) {
        EXPECT_EQ(o->tasksCleared, 0);
        EXPECT_EQ(o->makeWayObject, &site);
    }
    // The map is local and is destroyed before the fixture frees the objects, so they have to
    // leave it here.
    for (ListedObject* o : {near, edge, far, hut, torch, inside, fleeing}) map.UnlinkObject(o);
}

}  // namespace

namespace {

// Three objects sit in several lists at once, one is only in the draw list and one only waits in
// the deleted list. All five must be freed, and each only once, so a count above or below 5 shows
// a double or a missed free.
TEST_F(TribeObjectsTest, DestructionFreesEveryObjectOnceAndEmptiesTheSectors)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    int freed = 0;
    std::vector<ListedObject*> made;
    auto make = [&](int owner) {
        auto* o = new ListedObject(0, &freed);
        o->owner = int8_t(owner);
        o->HexPosition = HexPos(8, 8, 0);
        made.push_back(o);
        return o;
    };
    for (int owner = 0; owner < 3; ++owner) {
        ListedObject* o = make(owner);
        gs->drawList->Insert(o, true);
        gs->objectList->InsertSorted(o, 4);
        gs->playerLists[owner]->PushBack(o);
        map.LinkObject(o);
    }
    ListedObject* decor = make(-1);  // a plain draw-list object
    gs->drawList->Insert(decor, true);
    ListedObject* gone = make(-1);  // out of the world, waiting to be freed
    gs->deletedList->PushBack(gone);
    // Makes sure the sector holds something first; otherwise the null check at the end would prove
    // nothing.
    ASSERT_NE(map.GetSector(2, 2)->first, nullptr);

    // The game state goes while the map still exists, so that the objects can be seen leaving
    // their sector. From here on the pointers in made are dangling and only their number may be
    // used.
    gs.reset();
    EXPECT_EQ(freed, int(made.size()));
    EXPECT_EQ(map.GetSector(2, 2)->first, nullptr);
}

}  // namespace
