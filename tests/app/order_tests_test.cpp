// The order tests the view's click and cursor ask: attack an object or a
// wall, use an object or the ground, move to a hex; each as a table of unit,
// target and keys against the answer 1 (possible), -1 (refused) or 0 (does
// not apply).
#include "app/order_tests.h"
#include "audio/sound_manager.h"
#include "map/hex_cell.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "map/terrain_type_table.h"
#include "net/command_sender.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "support/definitions_folder.h"
#include "world/gamestate.h"
#include "world/test_objects.h"
#include "world/tribe.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kLocal = 1, kEnemy = 2;

// A unit or target whose answers come from plain fields.
class Thing : public ListedObject {
public:
    bool IsInside() override { return inside; }
    bool IsOnStructure() override { return onStructure; }
    bool IsPetrified() override { return petrified; }
    // Damage shows up only when asked for with mode 1; with another mode the answer is 0 whatever
    // hurts holds. The attacker argument is ignored, so a row sets the damage on the unit under
    // test.
    int32_t ComputeDamage(BaseObject*, int32_t mode) override { return mode == 1 ? hurts : 0; }
    // Ignores who is asked about, so the flag belongs on the object that is asked; the attack
    // table sets it on the unit, not on the target.
    bool IsFriendly(BaseObject*) override { return friendly; }
    BaseObject* GetVehicle() override { return vehicle; }
    bool inside = false, onStructure = false, petrified = false, friendly = false;
    int32_t hurts = 0;
    // Points at another object of the fixture and does not own it.
    BaseObject* vehicle = nullptr;
};

// Object types by number.
enum : int {
    // These numbers index the type table and are narrowed to uint8_t by Make, so a new one must
    // stay below 256.
    kMale = 0, kShaman = 2, kCroMale = 3, kSaurian = 10, kRaptor = 15, kPterodactyl = 16, kRaft = 30,
    kCatapult = 32, kHut = 40, kCampfire = 50, kTemple = 69, kIdol = 81, kSignpost = 102,
};
// Items by number.
enum : int { kPickaxe = 1, kTorch = 3, kClub = 8, kShield = 6, kFetish = 12, kWood = 17, kEgg = 27 };
// Jobs by number.
enum : int { kBuild = 1, kResearch = 2, kBreed = 7, kPray = 9, kHunt = 12, kGuard = 14, kGather = 15 };

// The world every test starts from. Nothing carries over between tests, as gtest builds a new
// fixture for each, but rows within one test share the map, the tribes and the type table.
class OrderTestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The gamestate and the type table are registered before Create() runs, so code reached
        // from it finds both through the globals.
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        KeepDefinitionsIn(types, dir.Path());
        SetObjectTypeTable(&types);
        gs->Create();
        gs->localPlayer = kLocal;
        // A fatal failure here ends SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(map.Create(2));
        map.LoadTerrainTypes(0);
        SetCommandSender(&sender);
        const struct {
            int type, category, moveClass;
        } kinds[] = {
            {kMale, 1, 7}, {1, 1, 7}, {kShaman, 1, 7}, {kCroMale, 2, 7}, {kSaurian, 3, 7}, {kRaptor, 6, 7},
            {kPterodactyl, 6, 16}, {kRaft, 8, 13}, {kCatapult, 9, 7}, {kHut, 11, 1}, {kCampfire, 10, 1},
            {kTemple, 19, 1}, {kIdol, 17, 1}, {kSignpost, 25, 1},
        };
        // Gives each type its category and movement class. The walkers share class 7, while the
        // pterodactyl has 16, the raft 13, and buildings and other fixed things 1, which is what
        // lets the move tests tell them apart.
        for (const auto& k : kinds) {
            types.Type(k.type).Category = uint8_t(k.category);
            types.Type(k.type).MovementClass = uint8_t(k.moveClass);
        }
        // Men hit with clubs and shields; a pickaxe and a fetish do no harm.
        types.Type(kCatapult).ItemKinds[0].MaxDamage = 40;
        // Set outright, because the "no weapon" rows need an item that is held and yet has no
        // damage.
        types.Type(kMale).ItemKinds[kPickaxe].MaxDamage = 0;
        // The same two weapons for each of these types, so a club row differs by job, target or
        // keys and not by who swings it.
        for (int type : {kMale, kCroMale, kSaurian, kShaman}) {
            types.Type(type).ItemKinds[kClub].MaxDamage = 20;
            types.Type(type).ItemKinds[kShield].MaxDamage = 30;
        }
        // The two flags separate what builders and gatherers pick up: in the ground test a builder
        // gets 1 at wood and a gatherer gets 1 at item 20.
        types.HexItem(kWood).UseFlagA = 1;   // wood
        types.HexItem(20).UseFlagB = 1;      // stone
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared before those members
        // go away.
        SetCommandSender(nullptr);
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        // The fixture keeps no pointer of its own to the terrain table, so it is fetched through
        // the global accessor to be freed.
        delete GetTerrainTypeTable();
    }

    // Makes an object that the fixture owns until the test ends. Each lives in its own allocation,
    // so references returned earlier stay valid when the vector grows; tests hold several at once.
    // Both owner fields get the same value, so the object never looks captured.
    Thing& Make(int type, int owner, int job = 0, int item = 0)
    {
        things.push_back(std::make_unique<Thing>());
        Thing& t = *things.back();
        t.Type = uint8_t(type);
        t.owner = int8_t(owner);
        t.lastOwner = int8_t(owner);
        t.job = job;
        t.item = uint8_t(item);
        return t;
    }
    // Uses column and row only and dereferences the result, so the position must lie on the map.
    HexCell& Cell(HexPos at) { return *map.GetCell(at.col, at.row); }

    TempDir dir;
    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
    HexMap map;
    CommandSender sender;
    SoundManager sound;
    // Declared last and so destroyed first, while the map and the type table still exist.
    std::vector<std::unique_ptr<Thing>> things;
};

// The pickaxe row keeps its damage at 10, so its 0 has to come from the item and not from
// ComputeDamage. The fetish row does the reverse: the item counts, the damage is 0 and the answer
// is -1.
TEST_F(OrderTestsTest, AttackingAnObjectByUnitTargetAndKeys)
{
    enum Target { kEnemyMember, kAllyMember, kOwnMember, kEnemyAnimal, kNone };
    struct Case {
        const char* what;
        int unitType, job, item;
        Target target;
        bool hurts;
        uint8_t alt, ctrl;
        int32_t expected;
        // Trailing flags are given by position and default to false. The praying row, for example,
        // passes three false values to reach unitInside.
        bool petrified = false, wrecked = false, targetInside = false, unitInside = false, unitNotOwn = false;
    } const cases[] = {
        {"sentry with a club at an enemy", kMale, 11, kClub, kEnemyMember, true, 0, 0, 1},
        {"at an ally", kMale, 11, kClub, kAllyMember, true, 0, 0, -1},
        {"at an ally with Ctrl", kMale, 11, kClub, kAllyMember, true, 0, 1, 1},
        {"at an own member", kMale, 11, kClub, kOwnMember, true, 0, 0, 0},
        {"at an own member with Ctrl", kMale, 11, kClub, kOwnMember, true, 0, 1, 1},
        {"Alt held", kMale, 11, kClub, kEnemyMember, true, 1, 0, 0},
        {"no weapon: falls through", kMale, 11, kPickaxe, kEnemyMember, true, 0, 0, 0},
        {"a fetish applies but does no harm", kMale, 11, kFetish, kEnemyMember, false, 0, 0, -1},
        {"no target", kMale, 11, kClub, kNone, true, 0, 0, 0},
        {"a petrified target", kMale, 11, kClub, kEnemyMember, true, 0, 0, 0, true},
        {"a praying unit inside", kMale, kPray, kClub, kEnemyMember, true, 0, 0, 0, false, false, false, true},
        {"not the local player's unit", kMale, 11, kClub, kEnemyMember, true, 0, 0, 0, false, false, false, false,
         true},
        {"pterodactyl at an enemy member", kPterodactyl, kHunt, 0, kEnemyMember, false, 0, 0, 1},
        {"pterodactyl at an enemy animal", kPterodactyl, kHunt, 0, kEnemyAnimal, false, 0, 0, -1},
        {"pterodactyl carrying", kPterodactyl, kHunt, kWood, kEnemyMember, false, 0, 0, -1},
        {"pterodactyl at a member inside", kPterodactyl, kHunt, 0, kEnemyMember, false, 0, 0, -1, false, false, true},
        {"breeding pterodactyl", kPterodactyl, kBreed, 0, kEnemyMember, true, 0, 0, 0},
        {"pterodactyl at an own member", kPterodactyl, kHunt, 0, kOwnMember, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Thing& u = Make(c.unitType, c.unitNotOwn ? kEnemy : kLocal, c.job, c.item);
        // The pterodactyl gets 1 against an enemy member even with 0 here, so its attack does not
        // hang on this number.
        u.hurts = c.hurts ? 10 : 0;
        u.inside = c.unitInside;
        // An ally has the same owner number as an enemy, 2; only this flag on the unit makes the
        // difference.
        u.friendly = c.target == kAllyMember;
        Thing* t = nullptr;
        if (c.target != kNone) {
            t = &Make(c.target == kEnemyAnimal ? kRaptor : kCroMale, c.target == kOwnMember ? kLocal : kEnemy);
            t->petrified = c.petrified;
            t->inside = c.targetInside;
        }
        // For kNone the target is a null pointer, and the expected answer is 0.
        EXPECT_EQ(CanAttackObject(&u, t, c.alt, c.ctrl), c.expected);
    }
}

TEST_F(OrderTestsTest, AWreckIsNoTargetForAnAttack)
{
    Thing& u = Make(kMale, kLocal, 11, kClub);
    u.hurts = 10;
    Thing& hut = Make(kHut, kEnemy);
    EXPECT_EQ(CanAttackObject(&u, &hut, 0, 0), 1);
    // State 27 is the only thing that changes between the two calls, so the drop from 1 to 0 comes
    // from the wreck alone.
    hut.State = 27;
    EXPECT_EQ(CanAttackObject(&u, &hut, 0, 0), 0);
}

TEST_F(OrderTestsTest, AttackingAWallHex)
{
    const HexPos wall(20, 20, 0), ground(22, 20, 0);
    // Only this hex gets the wall; the other, two columns away, keeps no wall item and serves the
    // rows that aim at plain ground.
    Cell(wall).SetItemBits(58);
    struct Case {
        const char* what;
        // The religion matters to the fetish rows: with 1 the answer at an enemy wall is -1, with
        // 0 it is 1.
        int unitType, job, item, wallOwner, religion;
        HexPos hex;
        uint8_t alt, ctrl;
        int32_t expected;
    } const cases[] = {
        {"guard at an enemy wall", kMale, kGuard, kClub, kEnemy, 0, wall, 0, 0, 1},
        {"guard at an own wall", kMale, kGuard, kClub, kLocal, 0, wall, 0, 0, -1},
        {"with Ctrl", kMale, kGuard, kClub, kLocal, 0, wall, 0, 1, 1},
        {"Alt held", kMale, kGuard, kClub, kEnemy, 0, wall, 1, 0, 0},
        {"a gatherer", kMale, kGather, kClub, kEnemy, 0, wall, 0, 0, 0},
        {"no wall there", kMale, kGuard, kClub, kEnemy, 0, ground, 0, 0, 0},
        {"no weapon", kMale, kGuard, kPickaxe, kEnemy, 0, wall, 0, 0, 0},
        {"a pterodactyl", kPterodactyl, kHunt, 0, kEnemy, 0, wall, 0, 0, 0},
        {"a fetish of Death", kMale, kGuard, kFetish, kEnemy, 1, wall, 0, 0, -1},
        {"a fetish of Earth", kMale, kGuard, kFetish, kEnemy, 0, wall, 0, 0, 1},
        {"a catapult with Ctrl hits any ground", kCatapult, kGuard, 0, kEnemy, 0, ground, 0, 1, 1},
        {"a bucket with Ctrl hits any ground", kMale, kGuard, 15, kEnemy, 0, ground, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wall and the tribe are shared by all rows, so both are written anew each time;
        // otherwise a row would inherit the owner or religion of the one before.
        Cell(wall).SetItemOwnerBits(c.wallOwner);
        gs->GetTribe(kLocal)->SetReligion(c.religion);
        Thing& u = Make(c.unitType, kLocal, c.job, c.item);
        // The call gets a copy, since the row is const, and the next check makes sure its column
        // was not moved.
        HexPos hex = c.hex;
        EXPECT_EQ(CanAttackHex(&u, hex, c.alt, c.ctrl), c.expected);
        EXPECT_EQ(hex.col, c.hex.col);
    }
}

TEST_F(OrderTestsTest, UsingAnObjectByJob)
{
    struct Case {
        const char* what;
        int unitType, job, item, targetType, targetOwner;
        // In these rows 27 marks a wreck, 21 a building site and 0 an intact object. The same own
        // hut gives a builder 1 at state 21, while a hunter gets -1.
        uint8_t state;
        int32_t expected;
        // Comes after the expected answer, so most rows can leave it out; "Ctrl held" repeats the
        // first row with this set to 1 and drops from 1 to 0.
        uint8_t ctrl = 0;
        bool petrified = false;
    } const cases[] = {
        {"gatherer at a wrecked enemy hut", kMale, kGather, 0, kHut, kEnemy, 27, 1},
        {"hunter at the same wreck", kMale, kHunt, 0, kHut, kEnemy, 27, -1},
        {"an intact enemy hut", kMale, kGather, 0, kHut, kEnemy, 0, -1},
        {"gatherer at an own hut", kMale, kGather, 0, kHut, kLocal, 0, -1},
        {"gatherer at an own raft", kMale, kGather, 0, kRaft, kLocal, 0, 1},
        {"a man at an own temple", kMale, kPray, 0, kTemple, kLocal, 0, -1},
        {"a shaman with a fetish at an own temple", kShaman, kPray, kFetish, kTemple, kLocal, 0, 1},
        {"a shaman without one", kShaman, kPray, 0, kTemple, kLocal, 0, -1},
        {"builder at an own site", kMale, kBuild, 0, kHut, kLocal, 21, 1},
        {"builder at a signpost", kMale, kBuild, 0, kSignpost, kLocal, 0, 1},
        {"hunter at an own site", kMale, kHunt, 0, kHut, kLocal, 21, -1},
        {"breeder at an own hut", kMale, kBreed, 0, kHut, kLocal, 0, 1},
        {"researcher at the campfire", kMale, kResearch, 0, kCampfire, kLocal, 0, 1},
        {"researcher with a shield", kMale, kResearch, kShield, kCampfire, kLocal, 0, -1},
        {"guard at an own member", kMale, kGuard, kClub, kCroMale, kLocal, 0, 1},
        {"no job", kMale, 0, 0, kCampfire, kLocal, 0, 0},
        {"the rock idol", kIdol, kGuard, 0, kCroMale, kLocal, 0, 0},
        {"Ctrl held", kMale, kGather, 0, kHut, kEnemy, 27, 0, 1},
        {"gatherer at a petrified enemy", kMale, kGather, 0, kCroMale, kEnemy, 0, 1, 0, true},
        {"guard at a petrified enemy", kMale, kGuard, 0, kCroMale, kEnemy, 0, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Thing& u = Make(c.unitType, kLocal, c.job, c.item);
        Thing& t = Make(c.targetType, c.targetOwner);
        t.State = c.state;
        t.petrified = c.petrified;
        EXPECT_EQ(CanUseObject(&u, &t, 0, c.ctrl), c.expected);
    }
}

// The steps build on each other with the same pair of objects, so their order matters.
TEST_F(OrderTestsTest, APterodactylGuardTakesMembersOutsideBuildings)
{
    Thing& u = Make(kPterodactyl, kLocal, kGuard);
    Thing& member = Make(kCroMale, kLocal);
    EXPECT_EQ(CanUseObject(&u, &member, 0, 0), 1);
    member.inside = true;
    EXPECT_EQ(CanUseObject(&u, &member, 0, 0), -1);
    // The member is still inside here, so this flag has to outweigh the one that caused the
    // refusal.
    member.onStructure = true;  // on top of a tower
    EXPECT_EQ(CanUseObject(&u, &member, 0, 0), 1);
    // The member could still be taken, so the load alone brings the answer back to -1.
    u.item = kWood;
    EXPECT_EQ(CanUseObject(&u, &member, 0, 0), -1);
}

TEST_F(OrderTestsTest, UsingTheGround)
{
    const HexPos wet(20, 20, 0), dry(22, 20, 0), wood(24, 20, 0), stone(26, 20, 0), bare(20, 24, 0);
    for (HexPos at : {wet, dry, wood, stone, bare}) Cell(at).SetHeight(100);
    Cell(wet).SetItemBits(kEgg);
    Cell(wet).SetLiquid(LiquidType::Sea);
    // The ground is at 100 and the sea at 120, so the egg lies 20 below the surface. The dry hex
    // has the same egg and no liquid.
    Cell(wet).SetLiquidLevel(120);
    Cell(dry).SetItemBits(kEgg);
    Cell(wood).SetItemBits(kWood);
    Cell(stone).SetItemBits(20);
    // A ground nobody digs under every hex, and one that is dug.
    auto groundWhere = [](bool dug) {
        // Returns the first ground type whose dig value is non-zero or zero as asked, or -1 when
        // the loaded table has none; the asserts below stop the test before such an index is used.
        for (int g = 0; g < kGroundTypeCount; ++g)
            if ((GetTerrainTypeTable()->Ground(g).digValue != 0) == dug) return g;
        return -1;
    };
    const int32_t digGround = groundWhere(true), hardGround = groundWhere(false);
    ASSERT_GE(digGround, 0);
    ASSERT_GE(hardGround, 0);
    // With hard ground everywhere, an answer of 1 in the table must come from the item on the hex
    // and not from digging.
    for (HexPos at : {wet, dry, wood, stone, bare}) Cell(at).SetGround(hardGround);
    struct Case {
        const char* what;
        int unitType, job, item;
        HexPos hex;
        int32_t expected;
        // Unlike in the attack tables, the keys follow the expected answer: "Ctrl without a tool"
        // reads -1, then Alt 0, then Ctrl 1.
        uint8_t alt = 0, ctrl = 0;
    } const cases[] = {
        {"pterodactyl at an egg under the sea", kPterodactyl, kHunt, 0, wet, -1},
        {"pterodactyl at an egg on dry ground", kPterodactyl, kHunt, 0, dry, 1},
        {"pterodactyl already carrying", kPterodactyl, kHunt, kWood, dry, -1},
        {"pterodactyl over bare ground", kPterodactyl, kHunt, 0, bare, 0},
        {"builder at wood", kMale, kBuild, 0, wood, 1},
        {"builder at an egg", kMale, kBuild, 0, dry, 0},
        {"gatherer at stone", kMale, kGather, 0, stone, 1},
        {"gatherer already loaded", kMale, kGather, kWood, stone, -1},
        {"a Saurian at an egg", kSaurian, kGather, 0, dry, 1},
        {"a man at an egg", kMale, kGather, 0, dry, 0},
        {"guard at wood", kMale, kGuard, 0, wood, 0},
        {"Alt held", kMale, kGather, 0, stone, 0, 1},
        {"Ctrl without a tool", kMale, kGather, 0, stone, -1, 0, 1},
        {"the rock idol", kIdol, kGuard, 0, stone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Thing& u = Make(c.unitType, kLocal, c.job, c.item);
        HexPos hex = c.hex;
        EXPECT_EQ(CanUseHex(&u, hex, c.alt, c.ctrl), c.expected);
    }
    // Diggable ground with room to stand is gathered from.
    Cell(bare).SetGround(digGround);
    Thing& digger = Make(kMale, kLocal, kGather);
    // Holds only the position, so the changes made to the cell below are seen by the later calls.
    HexPos hex = bare;
    EXPECT_EQ(CanUseHex(&digger, hex, 0, 0), 1);
    // A move limit of 6 leaves no room to stand, and the same dig is no longer offered.
    Cell(bare).SetMoveLimit(6);
    EXPECT_EQ(CanUseHex(&digger, hex, 0, 0), 0);
    // The limit stays at 6; the drop edge alone brings the answer back to 1.
    Cell(bare).SetDropEdge(true);
    EXPECT_EQ(CanUseHex(&digger, hex, 0, 0), 1);
    // A pickaxe with Ctrl works a tree item.
    Cell(bare).SetItemBits(40);
    Thing& chopper = Make(kMale, kLocal, kGather, kPickaxe);
    // Ctrl without a tool gave -1 at stone in the table above.
    EXPECT_EQ(CanUseHex(&chopper, hex, 0, 1), 1);
}

TEST_F(OrderTestsTest, MovingToAHex)
{
    const HexPos open(20, 20, 0), sea(30, 20, 0);
    // Floods a 9 by 9 patch centred on the sea hex, with ground at 100 under a level of 200, so
    // the hexes around the target are sea too. The open hex lies six columns outside it.
    for (int32_t col = 26; col <= 34; ++col)
        for (int32_t row = 16; row <= 24; ++row) {
            HexCell& c = Cell(HexPos(col, row, 0));
            c.SetHeight(100);
            c.SetLiquid(LiquidType::Sea);
            c.SetLiquidLevel(200);
        }
    Thing& walker = Make(kMale, kLocal, kGuard);
    Thing& hut = Make(kHut, kLocal);
    Thing& raft = Make(kRaft, kLocal, 17);
    Thing& ferry = Make(kRaft, kLocal, 17);
    // Stands for a passenger. It is all that separates this raft from the empty one, and it turns
    // the forced move onto land from -1 into 1.
    ferry.held = 1;
    Thing& prayer = Make(kMale, kLocal, kPray);
    Thing& idol = Make(kIdol, kLocal);
    struct Case {
        const char* what;
        // Rows point at objects made once above, so several rows ask about the same unit; each
        // must work with the unit as it was set up.
        Thing* unit;
        HexPos hex;
        uint8_t alt, ctrl;
        // Forcing takes the walker into the sea, 1 instead of -1, but does not by itself carry an
        // empty raft onto land.
        bool force;
        int32_t expected;
    } const cases[] = {
        {"walker to open ground", &walker, open, 0, 0, false, 1},
        {"walker into the sea", &walker, sea, 0, 0, false, -1},
        {"with Alt", &walker, sea, 1, 0, false, 1},
        {"forced", &walker, sea, 0, 0, true, 1},
        {"with Ctrl", &walker, open, 0, 1, false, 0},
        {"a building", &hut, open, 0, 0, false, -1},
        {"a building with Alt", &hut, open, 1, 0, false, -1},
        {"a building with Ctrl", &hut, open, 0, 1, false, 0},
        {"a raft on the sea", &raft, sea, 0, 0, false, 1},
        {"an empty raft forced onto land: the cost decides", &raft, open, 0, 0, true, -1},
        {"a raft with a passenger forced onto land", &ferry, open, 0, 0, true, 1},
        {"a praying unit outside goes anywhere", &prayer, sea, 0, 0, false, 1},
        {"the rock idol", &idol, open, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CanMoveTo(c.unit, c.hex, c.alt, c.ctrl, c.force), c.expected);
    }
    // A rider goes where its vehicle can.
    Thing& rider = Make(kMale, kLocal, kGuard);
    // Same type and job as the walker, which was refused at this sea hex; only the raft it rides
    // makes the answer 1.
    rider.vehicle = &raft;
    EXPECT_EQ(CanMoveTo(&rider, sea, 0, 0, false), 1);
}

TEST_F(OrderTestsTest, NoOrderWithoutTheServices)
{
    Thing& u = Make(kMale, kLocal, 11, kClub);
    u.hurts = 10;
    Thing& t = Make(kCroMale, kEnemy);
    HexPos hex(20, 20, 0);
    SetCommandSender(nullptr);
    EXPECT_EQ(CanAttackObject(&u, &t, 0, 0), 0);
    EXPECT_EQ(CanMoveTo(&u, hex, 0, 0, false), 0);
    // Putting the sender back turns the same attack into 1, which shows that the zeros above came
    // from its absence and not from the units.
    SetCommandSender(&sender);
    EXPECT_EQ(CanAttackObject(&u, &t, 0, 0), 1);
    EXPECT_EQ(CanAttackObject(nullptr, &t, 0, 0), 0);
}

}  // namespace
