// The victory decision on constructed worlds: every condition kind, the
// general rule with its latch, forced results, the network rule, and which
// tribes are eliminated on the way.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "test_objects.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/victory.h"
#include "world/world_fixture.h"

namespace {

// Builds small worlds by hand and checks what Gamestate::CheckVictory decides about them. The
// fixture gives each tribe from slot 1 up one counted member and one witness object; a test then
// edits the counts, the objects or the shared victory rule and runs the check. The outcome is read
// in three places: the returned result, the result and latch kept in the game state, and the
// damage done to the witnesses of eliminated tribes. Counts and objects are separate inputs here,
// so a test must set whichever one the rule under test reads.
constexpr int kHut = ToUnderlying(ObjectTypeId::NeanderthalHut);          // a building: counts as an object, not a member
constexpr int kRaptor = ToUnderlying(ObjectTypeId::Raptor);
constexpr int kPterodactyl = ToUnderlying(ObjectTypeId::Pterodactyl);
constexpr int kCaveman = ToUnderlying(ObjectTypeId::NeanderthalMale);       // a tribe member and a fighter
constexpr int kTemple = ToUnderlying(ObjectTypeId::EarthTemple);

// The using declarations make protected fixture members public, because the case lambdas reach the
// world through a VictoryTest reference, which protected access would refuse.
class VictoryTest : public WorldTest {
public:
    using WorldTest::gs;
    using WorldTest::tribe;
    using WorldTest::types;

    void SetUp() override
    {
        // Must come first: it creates the game state and type table that the lines below write
        // into.
        WorldTest::SetUp();
        single = true;
        // Reads the field at each call, so a test can switch to the network rule after SetUp just
        // by clearing single.
        links.session.singleMachine = [this] { return single; };
        // The rule lives outside the game state, so a fresh Gamestate does not clear it; without
        // this reset one case's kind and counts would leak into the next.
        GetVictoryRule() = VictoryRule{};
        gs->localPlayer = 1;
        gs->victoryLatched = 0;
        // Every tribe alive with one member; each owns a tribe member object
        // through which elimination shows.
        for (int slot = 1; slot < kPlayerSlots; ++slot) {
            SetMembers(slot, 1);
            // Own does not touch lastTypeCounts, so the member is counted by the line above and
            // the object only serves to show damage.
            ListedObject* o = Own(slot, kCaveman);
            witness[slot] = o;
        }
    }
    void TearDown() override
    {
        GetVictoryRule() = VictoryRule{};
        WorldTest::TearDown();
    }

    void SetMembers(int slot, int n) { tribe(slot).lastTypeCounts[kCaveman] = n; }
    // A tribe without members that still has a building.
    void Kill(int slot)
    {
        // Only the statistics change. The witness object stays in the lists unharmed, so damage
        // found on it later comes from the victory check and not from this helper.
        SetMembers(slot, 0);
        tribe(slot).lastTypeCounts[kHut] = 1;
    }
    void KillAllOpponents()
    {
        for (int slot = 2; slot < kPlayerSlots; ++slot) Kill(slot);
    }

    // An object owned by a slot, in its player list and the object list.
    ListedObject* Own(int slot, int type)
    {
        // Creates the object with the next id and enters it in the draw list, the object list and
        // the slot's player list. Ids keep rising across repeated SetUp calls, since next is set
        // only when the fixture is constructed.
        auto* o = new ListedObject(int32_t(next));
        o->Id = next++;
        o->Type = uint8_t(type);
        o->owner = o->lastOwner = int8_t(slot);
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 1));
        EXPECT_TRUE(gs->GetPlayerList(slot)->PushBack(o));
        return o;
    }

    std::set<int> Eliminated() const
    {
        std::set<int> out;
        // Starts at 1 because slot 0 gets no witness and its pointer stays null.
        for (int slot = 1; slot < kPlayerSlots; ++slot)
            if (witness[slot]->damage > 0) out.insert(slot);
        return out;
    }

    bool single = true;
    int next = 1;
    ListedObject* witness[kPlayerSlots] = {};
};

// One row of the table: setUp edits a fresh world, result is expected both as return value and in
// gs->result, and eliminated is the exact set of slots, so an extra elimination fails too.
struct Case {
    const char* name;
    int32_t kind;
    std::function<void(VictoryTest&)> setUp;
    int32_t result;
    std::set<int> eliminated;
};

TEST_F(VictoryTest, EveryConditionKind)
{
    // Returns the shared rule so a case can go on to fill in its types and counts.
    auto rule = [](int32_t kind) -> VictoryRule& {
        VictoryRule& r = GetVictoryRule();
        r.condition = kind;
        return r;
    };
    const std::vector<Case> cases = {
        {"all dead: opponents dead", kVictoryAllDead, [](VictoryTest& t) { t.KillAllOpponents(); }, 1,
         {2, 3, 4, 5, 6, 7, 8}},
        {"all dead: one opponent lives", kVictoryAllDead,
         [](VictoryTest& t) {
             t.KillAllOpponents();
             // Slot 5 is revived with two members, so there is no victory, yet the six dead
             // opponents are still eliminated: elimination does not wait for a decision.
             t.SetMembers(5, 2);
         },
         0, {2, 3, 4, 6, 7, 8}},
        {"all dead: owner-suspended objects keep a tribe alive", kVictoryAllDead,
         [](VictoryTest& t) {
             t.KillAllOpponents();
             t.tribe(3).suspendedCount = 1;
         },
         0, {2, 4, 5, 6, 7, 8}},
        {"all dead: a race-0 tribe is not eliminated", kVictoryAllDead,
         [](VictoryTest& t) {
             t.KillAllOpponents();
             // Tribe 2 no longer stands in the way of the win, but its witness must stay
             // undamaged.
             t.tribe(2).race = 0;
         },
         1, {3, 4, 5, 6, 7, 8}},
        {"all dead: everyone dies together", kVictoryAllDead,
         [](VictoryTest& t) {
             t.KillAllOpponents();
             // With both sides dead the expected result is 1, not 2, and slot 1 is absent from the
             // eliminated set.
             t.Kill(1);
         },
         1, {2, 3, 4, 5, 6, 7, 8}},
        {"all dead: latched, no opponents ever", kVictoryAllDead,
         [](VictoryTest& t) {
             // With the latch already set, dead opponents are still eliminated but bring no win.
             // The next case shows that the latch does not hold back a loss.
             t.gs->victoryLatched = 1;
             t.KillAllOpponents();
         },
         0, {2, 3, 4, 5, 6, 7, 8}},
        {"all dead: latched and the local tribe dies", kVictoryAllDead,
         [](VictoryTest& t) {
             t.gs->victoryLatched = 1;
             t.Kill(1);
         },
         2, {1}},
        {"total units reached", kVictoryTotalUnits,
         [&](VictoryTest& t) {
             rule(kVictoryTotalUnits).counts[0] = 5;
             t.SetMembers(1, 5);
         },
         1, {}},
        {"total units short, others dead: a living tribe waits", kVictoryTotalUnits,
         [&](VictoryTest& t) {
             rule(kVictoryTotalUnits).counts[0] = 5;
             t.SetMembers(1, 4);
             // Four members against the five required. Unlike the all-dead kind, dead opponents
             // neither give the win nor get eliminated under this one.
             t.KillAllOpponents();
         },
         0, {}},
        {"number units: raptors first excuse the raptor requirement", kVictoryNumberUnits,
         [&](VictoryTest& t) {
             VictoryRule& r = rule(kVictoryNumberUnits);
             r.types[0] = kRaptor, r.counts[0] = 3;
             r.types[1] = kPterodactyl, r.counts[1] = 3;
             t.tribe(1).lastTypeCounts[kRaptor] = 1;
         },
         0, {}},
        {"number units: raptors first, then three pterodactyls", kVictoryNumberUnits,
         [&](VictoryTest& t) {
             VictoryRule& r = rule(kVictoryNumberUnits);
             r.types[0] = kRaptor, r.counts[0] = 3;
             r.types[1] = kPterodactyl, r.counts[1] = 3;
             t.tribe(1).lastTypeCounts[kRaptor] = 1;
             // This check is part of the set-up: it runs while the tribe has one raptor and no
             // pterodactyl. The final check then sees 1 raptor of 3 and 3 pterodactyls of 3 and
             // must still give the win, so the excuse has to carry over between checks.
             t.gs->CheckVictory();
             t.tribe(1).lastTypeCounts[kPterodactyl] = 3;
         },
         1, {}},
        {"number units: buildings counted from the player list, sites excluded", kVictoryNumberUnits,
         [&](VictoryTest& t) {
             VictoryRule& r = rule(kVictoryNumberUnits);
             r.types[0] = kHut, r.counts[0] = 2;
             // Marks the hut as a building, which moves its count from the statistics to the
             // player list. The list holds two huts, one of them a site in state 21, so the count
             // is 1 of 2 despite the statistic of 5.
             t.types->Type(kHut).TypeFlags.IsConstruction = true;
             t.tribe(1).lastTypeCounts[kHut] = 5;  // statistics do not count
             t.Own(1, kHut);
             t.Own(1, kHut)->State = 21;            // under construction
         },
         0, {}},
        {"number units: two standing buildings", kVictoryNumberUnits,
         [&](VictoryTest& t) {
             VictoryRule& r = rule(kVictoryNumberUnits);
             r.types[0] = kHut, r.counts[0] = 2;
             t.types->Type(kHut).TypeFlags.IsConstruction = true;
             t.Own(1, kHut);
             t.Own(1, kHut);
         },
         1, {}},
        {"birth units: placed objects do not count", kVictoryBirthUnits,
         [&](VictoryTest& t) {
             VictoryRule& r = rule(kVictoryBirthUnits);
             r.types[0] = kRaptor, r.counts[0] = 2;
             t.Own(1, kRaptor)->CreationTick = 0;
             // Tick 0 means placed with the map, so only this raptor counts as born: 1 of 2.
             t.Own(1, kRaptor)->CreationTick = 40;
         },
         0, {}},
        {"birth units: two born during play", kVictoryBirthUnits,
         [&](VictoryTest& t) {
             VictoryRule& r = rule(kVictoryBirthUnits);
             r.types[0] = kRaptor, r.counts[0] = 2;
             t.Own(1, kRaptor)->CreationTick = 12;
             t.Own(1, kRaptor)->CreationTick = 40;
         },
         1, {}},
        {"resources: only the general rule", kVictoryResources, [](VictoryTest& t) { t.KillAllOpponents(); }, 0,
         {}},
        {"shaman beside its target", kVictoryShamanTakesTemple,
         [&](VictoryTest& t) {
             rule(kVictoryShamanTakesTemple);
             ListedObject* temple = t.Own(2, kTemple);
             // One hex from the shaman at (10, 10). The tribe has no temple or shaman in its
             // statistics here, so the win must be found before the test for a loss.
             temple->HexPosition = HexPos(10, 11, 0);
             ListedObject* shaman = t.Own(1, kCaveman);
             shaman->item = 12;
             shaman->garrisoned = true;
             shaman->target = temple;
             shaman->HexPosition = HexPos(10, 10, 0);
         },
         1, {}},
        {"shaman still two hexes away, with a temple and a shaman", kVictoryShamanTakesTemple,
         [&](VictoryTest& t) {
             rule(kVictoryShamanTakesTemple);
             ListedObject* temple = t.Own(2, kTemple);
             temple->HexPosition = HexPos(10, 12, 0);
             ListedObject* shaman = t.Own(1, kCaveman);
             shaman->item = 12;
             shaman->garrisoned = true;
             shaman->target = temple;
             shaman->HexPosition = HexPos(10, 10, 0);
             // Two hexes is too far for the win, so the check goes on to the loss; these two
             // counts keep it from giving 2.
             t.tribe(1).lastTypeCounts[kTemple] = 1;
             t.tribe(1).lastItemCounts[12] = 1;
         },
         0, {}},
        {"shaman lost: no temple left", kVictoryShamanTakesTemple,
         [&](VictoryTest& t) {
             rule(kVictoryShamanTakesTemple);
             t.tribe(1).lastItemCounts[12] = 1;
         },
         2, {1}},
        {"shaman: a held temple still counts", kVictoryShamanTakesTemple,
         [&](VictoryTest& t) {
             rule(kVictoryShamanTakesTemple);
             t.tribe(1).lastItemCounts[12] = 1;
             t.tribe(1).suspendedCount = 1;
             // Owned by slot 0 but last owned by tribe 1 and dormant. The case above, without this
             // temple, is lost; this one must go on.
             ListedObject* held = t.Own(0, kTemple);
             held->lastOwner = 1;
             held->dormant = true;
             t.types->Type(kTemple).Category = 19;
         },
         0, {}},
        {"assassinate: no marked targets left", kVictoryAssassinate, [](VictoryTest&) {}, 1, {}},
        {"assassinate: one target left", kVictoryAssassinate,
         [](VictoryTest& t) { t.tribe(6).targetCount = 1; }, 0, {}},
        {"everyone dead: pterodactyls only count as dead", kVictoryEveryoneDead,
         [](VictoryTest& t) {
             for (int slot = 2; slot < kPlayerSlots; ++slot) {
                 t.SetMembers(slot, 0);
                 // Two pterodactyls do not keep a tribe alive under this kind, whereas the single
                 // raptor given to tribe 4 in the next case does.
                 t.tribe(slot).lastTypeCounts[kPterodactyl] = 2;
             }
         },
         1, {2, 3, 4, 5, 6, 7, 8}},
        {"everyone dead: one fighter left", kVictoryEveryoneDead,
         [](VictoryTest& t) {
             for (int slot = 2; slot < kPlayerSlots; ++slot) {
                 t.SetMembers(slot, 0);
                 t.tribe(slot).lastTypeCounts[kPterodactyl] = 2;
             }
             t.tribe(4).lastTypeCounts[kRaptor] = 1;
         },
         0, {2, 3, 5, 6, 7, 8}},
    };

    for (const Case& c : cases) {
        // The framework has already run SetUp once, so each case tears that world down before
        // building its own; the last one is left to the framework's TearDown.
        TearDown();
        SetUp();
        // Set before the case's own set-up, since several cases never touch the rule themselves.
        rule(c.kind);
        c.setUp(*this);
        EXPECT_EQ(gs->CheckVictory(), c.result) << c.name;
        EXPECT_EQ(gs->result, c.result) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(gs->victoryLatched, 1) << c.name;
        }
        EXPECT_EQ(Eliminated(), c.eliminated) << c.name;
    }
}

// The rules read what the tribes count of every object alike, so they
// decide the same on every machine: on one whose display drew a unit and
// took it off its screen, or that has the unit in a hut, this machine cannot
// give it orders; on another it can. Neither changes the decision.
TEST_F(VictoryTest, TheRulesDecideAlikeWhetherOrNotThisMachineCanOrderAUnit)
{
    constexpr int kShaman = ToUnderlying(ObjectTypeId::CromagnonShaman);
    constexpr int kRivalShaman = ToUnderlying(ObjectTypeId::NeanderthalShaman);
    constexpr uint8_t kFetish = ToUnderlying(ItemKind::Fetish);
    struct MachineCase {
        const char* name;
        int32_t kind;
        // Sets the world up and gives the unit whose orders differ.
        std::function<ListedObject*(VictoryTest&)> setUp;
        int32_t result;
        std::set<int> eliminated;
    };
    const std::vector<MachineCase> cases = {
        {"the local shaman in a hut, with a temple: the mission goes on", kVictoryShamanTakesTemple,
         [](VictoryTest& t) {
             t.Own(1, kTemple);
             ListedObject* shaman = t.Own(1, kShaman);
             shaman->item = kFetish;
             shaman->garrisoned = true;
             return shaman;
         },
         0, {}},
        {"a rival down to its shaman fights on", kVictoryEveryoneDead,
         [](VictoryTest& t) {
             // Counts come from the objects in this test, so the caveman is removed by changing
             // its type. The object remains the witness through which elimination shows.
             t.witness[2]->Type = uint8_t(kHut);  // the rival's last member is its shaman
             ListedObject* shaman = t.Own(2, kRivalShaman);
             shaman->item = kFetish;
             return shaman;
         },
         0, {}},
        {"the rival's shaman dead too: the rival is eliminated", kVictoryEveryoneDead,
         [](VictoryTest& t) {
             t.witness[2]->Type = uint8_t(kHut);
             ListedObject* wood = t.Own(2, kHut);
             wood->item = ToUnderlying(ItemKind::Wood);
             return wood;
         },
         0, {2}},
    };
    for (const MachineCase& c : cases) {
        // Runs each case twice with the same expectations; only the unit's commandable flag
        // differs.
        for (const bool ordersHere : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ordersHere ? ", on a machine that can order the unit"
                                                           : ", on a machine that drew it off its screen"));
            TearDown();
            SetUp();
            GetVictoryRule().condition = c.kind;
            c.setUp(*this)->commandable = ordersHere;
            // The statistics as the tribes count them from their objects.
            for (int slot = 1; slot < kPlayerSlots; ++slot) tribe(slot).RecountStatistics(false);
            EXPECT_EQ(gs->CheckVictory(), c.result);
            EXPECT_EQ(Eliminated(), c.eliminated);
        }
    }
}

TEST_F(VictoryTest, ASingleMachineResultIsDecidedOnceAndAForcedOneWins)
{
    gs->forcedResult = 2;
    EXPECT_EQ(gs->CheckVictory(), 2);
    EXPECT_EQ(gs->victoryLatched, 1);
    gs->forcedResult = 0;
    KillAllOpponents();
    // Clearing the latch leaves the stored result of 2 as what stops the seven dead opponents from
    // giving a win. They are not eliminated either.
    gs->victoryLatched = 0;
    EXPECT_EQ(gs->CheckVictory(), 2);  // decided: nothing changes it
    EXPECT_TRUE(Eliminated().empty());
}

TEST_F(VictoryTest, ANetworkGameIsWonByTheLastTribeWithMembersAndRecomputed)
{
    single = false;
    // A set latch blocks the all-dead win on a single machine, so the 1 expected below shows that
    // the network rule ignores it.
    gs->victoryLatched = 1;  // the network rule has no latch
    Kill(3);
    EXPECT_EQ(gs->CheckVictory(), 0);
    EXPECT_EQ(Eliminated(), (std::set<int>{3}));
    KillAllOpponents();
    EXPECT_EQ(gs->CheckVictory(), 1);

    gs->result = 0;
    SetMembers(5, 1);
    Kill(1);
    EXPECT_EQ(gs->CheckVictory(), 2);
    // Checks slot 1 alone, because the witnesses of the opponents killed earlier are already
    // damaged.
    EXPECT_EQ(Eliminated().count(1), 1u);
}

TEST_F(VictoryTest, TheSavePathReadsTheResultWithoutChangingTheWorld)
{
    // A world with every opponent dead, where a real check could decide something; the save path
    // must return the stored 0 and leave witnesses, result and latch as they were.
    KillAllOpponents();
    gs->result = 0;
    EXPECT_EQ(gs->VictoryResultForSave(), 0);
    EXPECT_TRUE(Eliminated().empty());
    EXPECT_EQ(gs->result, 0);
    EXPECT_EQ(gs->victoryLatched, 0);
}

TEST(VictoryNames, KindsAndNamesMatch)
{
    // Indexed by kind value, so the order must follow the enumeration, and a new kind needs its
    // name here or the loop reads past the end.
    const char* names[] = {"ALL_DEAD",  "TOTAL_UNITS",         "NUMBER_UNITS", "BIRTH_UNITS",
                           "RESOURCES", "SHAMAN_TAKES_TEMPLE", "ASSASSINATE",  "EVERYONE_DEAD"};
    for (int32_t k = 0; k < kVictoryKindCount; ++k) {
        EXPECT_STREQ(VictoryKindName(k), names[k]);
        EXPECT_EQ(VictoryKindFromName(names[k]), k);
    }
    // The eight kinds run from 0 to 7, so 8 and -1 are the nearest values outside. Name lookup is
    // case-sensitive and answers -1 for unknown or null names.
    EXPECT_EQ(VictoryKindName(8), nullptr);
    EXPECT_EQ(VictoryKindName(-1), nullptr);
    EXPECT_EQ(VictoryKindFromName("all_dead"), -1);
    EXPECT_EQ(VictoryKindFromName(nullptr), -1);
}

}  // namespace
