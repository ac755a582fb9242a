// Fire, spills, bursts, felling and smashing of hex items, blasts and
// impacts, and the effect spawners, on a small world whose effect objects
// accept their launches and record them.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "objects/object_world_fixture.h"
#include "world/object_factory.h"
#include "world/session_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace objworld;
using namespace testtypes;

constexpr int kFir = ToUnderlying(HexItemId::SwampTree);        // class 5, flammability 2, choppable, amount 4
constexpr int kBush = ToUnderlying(HexItemId::Bromeliad);       // class 5 plant, amount 5
constexpr int kWood = ToUnderlying(HexItemId::Wood);       // class 2 material
constexpr int kRock = 20;       // does not burn
constexpr uint8_t kTorch = ToUnderlying(ItemKind::Torch);   // the carried item that catches fire further out

// What an effect object was asked to do at its start.
struct Launched {
    int type;
    int how;  // 0 angles, 1 drop on, 2 glide to, 3 glide on, 4 plain launch
    // Their meaning depends on how: angles give elevation, heading and speed; drop on and glide on
    // give the target's id and a speed, then 0; glide to gives col * 1000 + row, level and speed,
    // so column 30, row 20 is 30020; a plain launch gives the velocity.
    int a, b, c;
};

// An object of any class that takes every launch and records it.
class Effect : public AnimateObject {
public:
    // The log is borrowed, not owned, and must outlive the object. A null log is allowed and
    // records nothing.
    explicit Effect(std::vector<Launched>* log) : log_(log) {}
    bool LaunchWithAngles(int32_t e, int32_t h, int32_t s, BaseObject*) override { return Record(0, e, h, s); }
    // A null target is refused before anything is recorded, so it leaves no trace in the log.
    bool DropOn(BaseObject* t, int32_t vz) override { return t && Record(1, t->Id, vz, 0); }
    bool GlideTo(int32_t c, int32_t r, int32_t l, int32_t v) override { return Record(2, c * 1000 + r, l, v); }
    bool GlideOn(BaseObject* t, int32_t v) override { return t && Record(3, t->Id, v, 0); }
    // Launch returns nothing, so refuse has no effect on it.
    void Launch() override { Record(4, VelocityX, VelocityY, VelocityZ); }
    void SetItem(uint8_t kind) override { CarriedItem = kind; }
    // Kept exactly as given: the snapping to a stand level reads movement
    // classes this small world's effect types do not have.
    void SetDestination(int32_t c, int32_t r, int32_t l) override { Destination = HexPos(c, r, l); }
    void SetBurning(bool on) override { Burning = on ? 1 : 0; }
    using BaseObject::TakeDamage;
    // Adds the whole amount without looking at armour. The using line above keeps the base's other
    // overloads visible, which this override would otherwise hide.
    void TakeDamage(int32_t amount, BaseObject*, int32_t, int32_t, int32_t) override { Damage += amount; }

    // Static because the effects are made inside the spawners, where a test has no object to set
    // it on before the launch. It outlives a test, so SetUp clears it.
    static bool refuse;

private:
    bool Record(int how, int a, int b, int c)
    {
        // Recorded before the answer is given, so a refused launch is in the log too.
        if (log_) log_->push_back({Type, how, a, b, c});
        return !refuse;
    }
    std::vector<Launched>* log_;
};
bool Effect::refuse = false;

// Prepares the effect types, the item records and a factory hook that turns each type from 120 up
// into a recording Effect. Spawners and map effects then run for real, and tests read the outcome
// from the cells, the object lists and launches.
class TerrainEffectsTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        Effect::refuse = false;
        ObjectTypeTable& table = types->Table();
        for (int t : {126, 140, 141, 144, 146, 147, 148, 156, 161, 162, 164, 165, 167, 170}) Shape(table, t, 24);
        Shape(table, 125, 25);
        HexItemRecord& fir = table.HexItem(kFir);
        fir.ItemClass = 5;
        // The flags hold the flammability as a small number with the choppable bit added. Only the
        // fir and the bush get that bit; the rock gets no flags, so it has no flammability.
        fir.ItemFlags = 2 | kHexItemChoppable;
        fir.FullAmount = 4;
        fir.UseFlagA = 6;
        fir.UseFlagB = 2;
        HexItemRecord& bush = table.HexItem(kBush);
        bush.ItemClass = 5;
        bush.ItemFlags = 1 | kHexItemChoppable;
        bush.FullAmount = 5;
        table.HexItem(kWood).ItemClass = 2;
        table.HexItem(kWood).ItemFlags = 1;
        table.HexItem(kRock).ItemClass = 2;
        // The hook captures this and hands out pointers to launches, so it must not stay installed
        // after the fixture is gone; TearDown puts back empty hooks.
        GetObjectFactoryHooks().Allocate = [this](ObjectClass, int32_t type) -> BaseObject* {
            if (type < 120) return nullptr;
            return new Effect(&launches);
        };
        // Rebuilding the table starts the random stream afresh, so a test's draws do not depend on
        // the tests run before it.
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    void TearDown() override
    {
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        ObjectWorldTest::TearDown();
    }
    // No footprint beyond the own hex, no height and no flammability, so fires and blasts in these
    // tests find nothing to light in the effects themselves.
    static void Shape(ObjectTypeTable& table, int type, int category)
    {
        ObjectType& t = table.Type(type);
        t.TypeName[0] = 'E';
        t.Category = uint8_t(category);
        t.FootprintRadius = 0;
        t.HeightStoreys = 0;
        t.TypeFlags.Flammability = 0;
    }
    // The item is laid at the cell's own ground height. An amount of -1 keeps whatever SetItem
    // left; any other is written afterwards, since setting the item comes first.
    void PutItem(int col, int row, int item, int amount = -1)
    {
        map.SetItem(HexPos{col, row, Cell(col, row).Height()}, item, -1);
        if (amount >= 0) Cell(col, row).SetItemAmount(amount);
    }
    // The objects of a type in the object list, oldest first.
    std::vector<BaseObject*> OfType(int type)
    {
        std::vector<BaseObject*> found;
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o))
            if (o->Type == type) found.push_back(o);
        return found;
    }
    // Those of the draw list (sawdust lives there only).
    size_t DrawnOfType(int type)
    {
        size_t n = 0;
        for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) n += o->Type == type;
        return n;
    }
    std::vector<Launched> launches;
};

TEST_F(TerrainEffectsTest, IgnitingAnItem)
{
    // A fir burns down to amount 2 and grows back later; forced, it burns away.
    PutItem(20, 20, kFir, 4);
    EXPECT_TRUE(map.IgniteHex(20, 20, false));
    EXPECT_EQ(Cell(20, 20).ItemAmount(), 2);
    EXPECT_FALSE(Cell(20, 20).ItemEnding());
    // A burning cell also holds a link to its fire object, the one of type 125 found below.
    // Putting the fire out has to clear that link as well as the flag.
    EXPECT_TRUE(Cell(20, 20).Burning() && Cell(20, 20).Burnt() && Cell(20, 20).ItemObject());
    ASSERT_EQ(OfType(125).size(), 1u);
    EXPECT_TRUE(OfType(125)[0]->IsBurning());
    EXPECT_EQ(OfType(125)[0]->GetStrength(true), 3);
    EXPECT_FALSE(map.IgniteHex(20, 20, false)) << "burning already";

    PutItem(40, 40, kFir, 4);
    EXPECT_TRUE(map.IgniteHex(40, 40, true));
    EXPECT_TRUE(Cell(40, 40).ItemEnding());
    // Fire already on its way next door: nothing changes.
    PutItem(41, 40, kFir, 4);
    // True does not mean that the hex now burns: it is also the answer here, where nothing is lit,
    // and under water, where the item is lost.
    EXPECT_TRUE(map.IgniteHex(41, 40, true));
    EXPECT_FALSE(Cell(41, 40).Burning());
    // Under water the item is simply lost; rocks and empty hexes never burn.
    PutItem(60, 60, kFir, 4);
    Cell(60, 60).SetLiquid(LiquidType::Sea);
    // A liquid level equal to the ground height already counts as under water.
    Cell(60, 60).SetLiquidLevel(Cell(60, 60).Height());
    EXPECT_TRUE(map.IgniteHex(60, 60, false));
    EXPECT_EQ(Cell(60, 60).Item(), 0);
    PutItem(70, 70, kRock);
    // Forcing does not override a missing flammability. An empty hex and a column off the map give
    // false as well.
    EXPECT_FALSE(map.IgniteHex(70, 70, true));
    EXPECT_FALSE(map.IgniteHex(71, 71, true));
    EXPECT_FALSE(map.IgniteHex(-1, 5, true));
}

TEST_F(TerrainEffectsTest, APlantKeepsTwoStrokesWhenFireReachesItWithTwoOrMore)
{
    struct Case {
        const char* what;
        int item;
        int amount;
        bool forced;
        bool kept;        // burns without ending, cut to two strokes
        int amountAfter;
    };
    // Only a plant reached unforced with at least 2 is kept, and its amount becomes 2. In the
    // other cases the item is marked as ending and its amount stays as it was, so the amount alone
    // does not tell the two outcomes apart.
    const Case cases[] = {
        {"fir with 1: below the threshold", kFir, 1, false, false, 1},
        {"fir with 2: at the threshold", kFir, 2, false, true, 2},
        {"fir with 3: cut to 2", kFir, 3, false, true, 2},
        {"bush with 5: cut to 2", kBush, 5, false, true, 2},
        {"fir with 2, forced: burns away", kFir, 2, true, false, 2},
        {"wood is no plant", kWood, 2, false, false, 2},
    };
    int col = 20;
    for (const Case& c : cases) {
        PutItem(col, 30, c.item, c.amount);
        EXPECT_TRUE(map.IgniteHex(col, 30, c.forced)) << c.what;
        EXPECT_TRUE(Cell(col, 30).Burning()) << c.what;
        EXPECT_EQ(Cell(col, 30).ItemEnding(), !c.kept) << c.what;
        EXPECT_EQ(Cell(col, 30).ItemAmount(), c.amountAfter) << c.what;
        // The gap keeps the cases apart: a hex beside a fire is not lit, so neighbouring cases
        // would spoil each other.
        col += 4;
    }
}

TEST_F(TerrainEffectsTest, WaterCoolsLavaAndPutsOutFires)
{
    Cell(30, 30).SetGround(ToUnderlying(GroundType::LavaHot));
    // Each spill cools by one step, hot to warm to cold, so it takes two to reach cold lava.
    map.SpillWater(30, 30, Cell(30, 30).Height());
    EXPECT_EQ(Cell(30, 30).Ground(), GroundType::LavaWarm);
    map.SpillWater(30, 30, Cell(30, 30).Height());
    EXPECT_EQ(Cell(30, 30).Ground(), GroundType::LavaCold);

    const HexCoord n = NeighbourOf(50, 50, 2);
    PutItem(n.col, n.row, kFir, 4);
    // Forced, so that the item is already ending when the water comes. The spill on the hex next
    // door must take back that mark along with the fire and its object, while the burnt mark
    // stays.
    map.IgniteHex(n.col, n.row, true);
    Cell(n.col, n.row).SetTarred(true);
    auto* carrier = Make(kMan, 1, HexPos(50, 50, Cell(50, 50).Height()));
    ASSERT_NE(carrier, nullptr);
    carrier->CarriedItem = ToUnderlying(ItemKind::Torch);
    carrier->SetBurning(true);
    carrier->SetTarred(true);
    map.SpillWater(50, 50, Cell(50, 50).Height());
    EXPECT_FALSE(Cell(n.col, n.row).Burning() || Cell(n.col, n.row).ItemEnding() || Cell(n.col, n.row).ItemObject());
    EXPECT_TRUE(Cell(n.col, n.row).Burnt());
    EXPECT_FALSE(Cell(n.col, n.row).Tarred());
    EXPECT_FALSE(carrier->IsBurning());
    EXPECT_EQ(carrier->GetItem(), 0) << "the torch is out";
    EXPECT_FALSE(carrier->GetTarred());
}

TEST_F(TerrainEffectsTest, PoisonMedicineAndTarSpills)
{
    // The spill's own hex holds wood, one neighbour a plant and another wood. This separates the
    // rule for the centre, which takes any item, from the rule for the ring, which takes plants.
    const HexCoord plantHex = NeighbourOf(40, 40, 1);
    const HexCoord woodHex = NeighbourOf(40, 40, 4);
    PutItem(40, 40, kWood);
    PutItem(plantHex.col, plantHex.row, kBush, 3);
    PutItem(woodHex.col, woodHex.row, kWood);
    auto* man = Make(kMan, 1, HexPos(40, 40, Cell(40, 40).Height()));
    auto* hut = Make<StaticProbe>(kHut, 1, HexPos(44, 44, Cell(44, 44).Height()));
    ASSERT_NE(man, nullptr);
    ASSERT_NE(hut, nullptr);

    map.SpillPoison(40, 40, Cell(40, 40).Height());
    EXPECT_TRUE(Cell(40, 40).Poisoned()) << "the hex's own item, whatever it is";
    EXPECT_TRUE(Cell(plantHex.col, plantHex.row).Poisoned());
    EXPECT_FALSE(Cell(woodHex.col, woodHex.row).Poisoned()) << "wood beside it is not a plant";
    EXPECT_EQ(man->GetPoisonLevel(), 64);

    man->Damage = 100;
    map.SpillMedicine(40, 40, Cell(40, 40).Height());
    // Medicine also grows the plant by one, from 3 to 4, still below its full amount of 5.
    EXPECT_EQ(Cell(plantHex.col, plantHex.row).ItemAmount(), 4);
    EXPECT_FALSE(Cell(plantHex.col, plantHex.row).Poisoned());
    EXPECT_EQ(man->GetDamage(), 0);
    EXPECT_EQ(man->GetPoisonLevel(), 0);
    // The spill before brought his damage down to 0, so the whole 2560 comes from this one.
    man->SetZombie(true);
    map.SpillMedicine(40, 40, Cell(40, 40).Height());
    EXPECT_EQ(man->GetDamage(), 2560) << "medicine destroys the undead";

    // Tar: flammable objects near the spill are tarred, a building coated.
    types->Table().Type(kHut).TypeFlags.IsConstruction = true;
    // She and the hut stand one hex either side of the spill at row 45, so both are reached from
    // the ring and neither from the centre.
    auto* other = Make(kWoman, 2, HexPos(44, 46, Cell(44, 46).Height()));
    ASSERT_NE(other, nullptr);
    map.SpillTar(44, 45, Cell(44, 45).Height());
    EXPECT_TRUE(hut->GetTarCoated());
    EXPECT_TRUE(other->GetTarred());
    map.ClearTar(44, 45, Cell(44, 45).Height());
    EXPECT_FALSE(hut->GetTarCoated() || other->GetTarred());
}

TEST_F(TerrainEffectsTest, ALavaBurstHurtsButArmourNeverHeals)
{
    const int h = Cell(60, 60).Height();
    auto* onIt = Make(kMan, 1, HexPos(60, 60, h));
    auto* armoured = Make(kMan, 1, HexPos(60, 61, h));
    auto* far = Make(kMan, 1, HexPos(60, 64, h));
    ASSERT_TRUE(onIt && armoured && far);
    // More armour than the blow can carry. Armour is subtracted, so without a floor at 0 the
    // damage would turn negative and heal him.
    armoured->Armour = 200;
    PutItem(60, 60, kWood);
    const HexCoord n = NeighbourOf(60, 60, 5);
    PutItem(n.col, n.row, kFir, 4);
    map.BurstAt(60, 60, h, true);
    EXPECT_EQ(onIt->GetDamage(), 50);
    EXPECT_EQ(armoured->GetDamage(), 0);
    EXPECT_EQ(far->GetDamage(), 0);
    EXPECT_EQ(Cell(60, 60).Item(), 0);
    EXPECT_TRUE(Cell(n.col, n.row).Burning());
    ASSERT_EQ(OfType(167).size(), 1u);
    BaseObject* burst = OfType(167)[0];
    EXPECT_EQ(burst->GetAction(), 20);
    EXPECT_EQ(burst->GetItem(), 23);
    EXPECT_EQ(burst->GetStation(), (HexPos{60, 60, 0}));
    EXPECT_EQ(Cell(60, 60).Ground(), GroundType::Grass) << "no crater was asked for";
}

TEST_F(TerrainEffectsTest, ALavaBurstsBlowFallsOffWithDistanceAndArmour)
{
    // Makes the men able to burn, so that the cases can check how far the fire reaches as well as
    // the blow.
    types->Table().Type(kMan).TypeFlags.Flammability = 2;
    const int h = Cell(60, 60).Height();
    // The burst's strength is the next draw of the stream.
    const uint32_t at = GameRandomPosition();
    const int32_t d = GameRandom(25, 50);
    SetGameRandomPosition(at);
    struct Case {
        const char* what;
        int ring, index;  // the hex: ring 1 or 2 of the spiral, its index
        uint8_t armour;
        uint8_t item;
        int32_t damageBefore, damageAfter;
        bool burning;
    };
    // With d = 40 the blow is 20 beside the burst and 40 / 3 = 13 two hexes away, less the armour:
    // 19 lets 1 through, 20 lets none, and two away armour 2 leaves 11. Fire ignores armour. It
    // reaches one hex, or two for a man with a torch.
    const Case cases[] = {
        {"beside, bare", 1, 1, 0, 0, 0, d / 2, true},
        {"beside, armour one short of the blow", 1, 2, uint8_t(d / 2 - 1), 0, 0, 1, true},
        {"beside, armour equal to the blow", 1, 3, uint8_t(d / 2), 0, 0, 0, true},
        {"beside, armoured and wounded: never healed", 1, 4, 200, 0, 40, 40, true},
        {"two away, armour 2", 2, 8, 2, 0, 0, d / 3 - 2, false},
        {"two away with a torch", 2, 10, 0, kTorch, 0, d / 3, true},
        {"three away", 3, 20, 0, kTorch, 0, 0, false},
    };
    std::vector<Probe*> units;
    for (const Case& c : cases) {
        // Spiral index 0 is the centre, 1 to 6 the first ring, 7 to 18 the second and 19 to 36 the
        // third. The check below guards that the index and the ring in the table agree.
        const HexPos p = HexMap::ComputeSpiralHex(60, 60, 0, c.index);
        ASSERT_EQ(HexDistance(60, 60, p.col, p.row), c.ring) << c.what;
        Probe* u = Make(kMan, 1, HexPos(p.col, p.row, Cell(p.col, p.row).Height()));
        ASSERT_NE(u, nullptr) << c.what;
        u->Armour = c.armour;
        u->CarriedItem = c.item;
        u->Damage = c.damageBefore;
        units.push_back(u);
    }
    // One burst serves all cases, since each burst would draw a new strength; the men must all
    // stand before it goes off.
    map.BurstAt(60, 60, h, true);
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i]->GetDamage(), cases[i].damageAfter) << cases[i].what << " (blow " << d << ")";
        EXPECT_EQ(units[i]->IsBurning(), cases[i].burning) << cases[i].what;
    }
}

TEST_F(TerrainEffectsTest, FellingATree)
{
    PutItem(30, 30, kFir, 3);
    ASSERT_EQ(Cell(30, 30).Item(), kFir);
    EXPECT_TRUE(map.ChopItem(30, 30, Cell(30, 30).Height()));
    // Amount 3 + 1 pieces (pieces A cap at 6), in directions 4, 3, 2, 1.
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord a = NeighbourOf(30, 30, dir);
        // Directions 0 and 5 stay empty: four pieces are laid, starting from direction 4 and
        // counting down.
        EXPECT_EQ(Cell(a.col, a.row).Item() == kWood, dir >= 1 && dir <= 4) << dir;
    }
    // Felling leaves the tree item in place with amount 0. That amount tells the next chop to
    // clear the hex instead of laying more wood.
    EXPECT_EQ(Cell(30, 30).Item(), kFir);
    EXPECT_EQ(Cell(30, 30).ItemAmount(), 0);
    // Searching the object list would find none of it.
    EXPECT_EQ(DrawnOfType(148), 1u) << "sawdust";
    EXPECT_TRUE(map.ChopItem(30, 30, Cell(30, 30).Height()));
    EXPECT_EQ(Cell(30, 30).Item(), 0) << "a felled stump goes";
    PutItem(50, 50, kWood);
    EXPECT_FALSE(map.ChopItem(50, 50, 0));
}

TEST_F(TerrainEffectsTest, SmashedItemsThrowDebrisByTheEffectsLevel)
{
    struct Case {
        int level;
        size_t large, small;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{2, 1, 0}, Case{3, 3, 1}}) {
        links.shell.effectsLevel = [&] { return c.level; };
        // Cleared for each level because the counts below run over the whole log. The tree is set
        // anew too, as smashing it empties the hex.
        launches.clear();
        PutItem(20, 20, kFir, 4);
        EXPECT_TRUE(map.DestroyItem(20, 20, false));
        EXPECT_EQ(Cell(20, 20).Item(), 0);
        EXPECT_EQ(std::count_if(launches.begin(), launches.end(), [](const Launched& l) { return l.type == ObjectTypeId::StoneChips141; }),
                  long(c.large)) << c.level;
        EXPECT_EQ(std::count_if(launches.begin(), launches.end(), [](const Launched& l) { return l.type == ObjectTypeId::StoneChips140; }),
                  long(c.small)) << c.level;
    }
    EXPECT_EQ(Cell(20, 20).Ground(), GroundType::Burnt);
    EXPECT_FALSE(map.DestroyItem(20, 20, false)) << "nothing left";
}

TEST_F(TerrainEffectsTest, AnExplosionHurtsByDistanceAndSparesItsOwner)
{
    const int h = Cell(60, 60).Height();
    auto* centre = Make(kMan, 1, HexPos(60, 60, h));
    auto* one = Make(kMan, 1, HexPos(60, 59, h));
    auto* two = Make(kMan, 1, HexPos(60, 58, h));
    auto* three = Make(kMan, 1, HexPos(60, 57, h));
    auto* spared = Make(kMan, 4, HexPos(60, 61, h));
    ASSERT_TRUE(centre && one && two && three && spared);
    // Armour of 250 makes no difference at the centre, where the full 2560 arrives. This differs
    // from the lava burst, whose blow armour reduces on each hex.
    centre->Armour = 250;
    // The blast is set off for owner 4, and he stands beside it, where the man on the other side
    // is hurt.
    spared->SetLastOwner(4);
    map.ExplodeAt(60, 60, 0, 4);
    EXPECT_EQ(centre->GetDamage(), 2560);
    const int r1 = one->GetDamage();
    EXPECT_GE(r1, 75);
    EXPECT_LE(r1, 150);
    // The figures fit one blow D, halved at one hex and cut to a third at two. Halving drops a
    // possible odd point, so D is 2 * r1 or 2 * r1 + 1: a D of 201 gives r1 = 100, and 201 / 3 =
    // 67 where 200 / 3 would give 66.
    EXPECT_TRUE(two->GetDamage() == 2 * r1 / 3 || two->GetDamage() == (2 * r1 + 1) / 3);
    EXPECT_EQ(three->GetDamage(), 0);
    EXPECT_EQ(spared->GetDamage(), 0);
    ASSERT_EQ(OfType(162).size(), 1u);
    EXPECT_EQ(OfType(162)[0]->GetItem(), 23);
}

TEST_F(TerrainEffectsTest, ACraterSinksTheCentreAndRaisesTheRing)
{
    // Level ground at 100 lets every change of height be read off directly.
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(100);
    const HexCoord hot = NeighbourOf(40, 40, 3);
    Cell(hot.col, hot.row).SetGround(ToUnderlying(GroundType::LavaHot));
    map.ScorchCrater(40, 40, 100, 6, ToUnderlying(GroundType::Burnt));
    EXPECT_EQ(Cell(40, 40).Ground(), GroundType::Burnt);
    EXPECT_EQ(Cell(40, 40).Height(), 94);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(40, 40, dir);
        // Hot lava in the ring keeps both its ground and its height, as checked after the loop, so
        // it is left out here.
        if (n == hot) continue;
        EXPECT_EQ(Cell(n.col, n.row).Height(), 101) << dir;
    }
    EXPECT_EQ(Cell(hot.col, hot.row).Ground(), GroundType::LavaHot);
    EXPECT_EQ(Cell(hot.col, hot.row).Height(), 100);
    // Indices 7 to 18 are the second ring: its ground is scorched, but its height does not move.
    for (int i = 7; i < HexesWithinRadius(2); ++i) {
        const HexPos p = map.GetSpiralHex(40, 40, 0, i);
        EXPECT_EQ(Cell(p.col, p.row).Ground(), GroundType::Burnt) << i;
        EXPECT_EQ(Cell(p.col, p.row).Height(), 100) << i;
    }
    // A burst's shallow crater: the centre still sinks by 6, the ring stays.
    map.ScorchCrater(70, 70, 100, 3, ToUnderlying(GroundType::Burnt));
    EXPECT_EQ(Cell(70, 70).Height(), 94);
    EXPECT_EQ(Cell(70, 71).Height(), 100);
    // On water nothing changes but the tar around is lit: the first find
    // bursts, every later one gets a fire.
    Cell(90, 90).SetLiquid(LiquidType::Sea);
    // Well above the ground at 100, so the crater falls on water. The two tar hexes get a level
    // above their ground as well, which makes them finds for the fire.
    Cell(90, 90).SetLiquidLevel(110);
    for (int dir : {0, 3}) {
        const HexCoord t = NeighbourOf(90, 90, dir);
        Cell(t.col, t.row).SetLiquid(LiquidType::Tar);
        Cell(t.col, t.row).SetLiquidLevel(105);
    }
    map.ScorchCrater(90, 90, 100, 6, ToUnderlying(GroundType::Burnt));
    EXPECT_EQ(Cell(90, 90).Ground(), GroundType::Grass);
    EXPECT_EQ(Cell(90, 90).Height(), 100);
    EXPECT_EQ(OfType(167).size(), 1u) << "one burst";
    EXPECT_GE(OfType(126).size(), 1u) << "fires at the later finds";
}

TEST_F(TerrainEffectsTest, ImpactEffectsBySurface)
{
    struct Case {
        LiquidType liquid;
        int ground;
        bool onLiquid;
        int type;  // 0: nothing
        int kind;
    };
    // The liquid and the onLiquid flag have to agree. Sea without the flag makes nothing, and
    // neither does sand with it. Lava and fog make nothing even when they agree, and on dry ground
    // only sand and stone give an effect of type 164.
    const Case cases[] = {
        {LiquidType::Sea, ToUnderlying(GroundType::Grass), true, 161, 13},   {LiquidType::Tar, ToUnderlying(GroundType::Grass), true, 161, 16},
        {LiquidType::Swamp, ToUnderlying(GroundType::Grass), true, 161, 15}, {LiquidType::Lava, ToUnderlying(GroundType::Grass), true, 0, 0},
        {LiquidType::WhiteFog, ToUnderlying(GroundType::Grass), true, 0, 0}, {LiquidType::Sea, ToUnderlying(GroundType::Grass), false, 0, 0},
        {LiquidType::None, ToUnderlying(GroundType::Sand), false, 164, 0},   {LiquidType::None, ToUnderlying(GroundType::Stone), false, 164, 0},
        {LiquidType::None, ToUnderlying(GroundType::Sand), true, 0, 0},      {LiquidType::None, ToUnderlying(GroundType::Grass), false, 0, 0},
        {LiquidType::None, ToUnderlying(GroundType::Burnt), false, 0, 0},    {LiquidType::None, 14, false, 0, 0},
    };
    int col = 10;
    for (const Case& c : cases) {
        col += 4;
        HexCell& cell = Cell(col, 20);
        cell.SetGround(c.ground);
        cell.SetLiquid(c.liquid);
        cell.SetLiquidLevel(c.liquid != LiquidType::None ? cell.Height() + 5 : 0);
        // The count tells a case that makes nothing from one that makes an effect; without it,
        // Last would hand back the effect of an earlier case.
        const size_t before = gs->objectList->Count();
        const WorldPos at = HexToWorld(HexPos{col, 20, 0});
        map.SpawnImpactEffect(at.x, at.y, 0, c.onLiquid);
        if (c.type == 0) {
            EXPECT_EQ(size_t(gs->objectList->Count()), before) << col;
            continue;
        }
        BaseObject* made = gs->objectList->Last();
        ASSERT_EQ(size_t(gs->objectList->Count()), before + 1) << col;
        EXPECT_EQ(made->Type, c.type) << col;
        EXPECT_EQ(made->GetItem(), c.kind) << col;
    }
}

TEST_F(TerrainEffectsTest, DropletsFlyInTwoVolleysAndARefusedLaunchIsDeleted)
{
    const WorldPos at = HexToWorld(HexPos{30, 30, 40});
    gs->SpawnDroplets(2, 13, at.x, at.y, at.z, 500);
    ASSERT_EQ(launches.size(), 12u);
    // Two volleys of six, each stepping down by 60 degrees. The second is steeper, 75 against 45,
    // and turned by 30 so that its drops fly between those of the first. The last heading of each
    // volley stays negative and is not wrapped to 300 or 330.
    const int headings[12] = {240, 180, 120, 60, 0, -60, 270, 210, 150, 90, 30, -30};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(launches[i].a, i < 6 ? 45 : 75) << i;
        EXPECT_EQ(launches[i].b, headings[i]) << i;
        EXPECT_EQ(launches[i].c, 500) << i;
    }
    const std::vector<BaseObject*> drops = OfType(165);
    ASSERT_EQ(drops.size(), 12u);
    EXPECT_EQ(drops[0]->GetLastOwner(), 2);
    EXPECT_EQ(drops[0]->GetItem(), 13);
    // The first drop's heading of 240 is 4 * 60, which matches direction 4. The sixth flies at
    // -60, and its step has no direction.
    EXPECT_EQ(drops[0]->GetStep().Dir(), 4);
    EXPECT_EQ(drops[5]->GetStep().Dir(), kNoDirection);
    EXPECT_EQ(drops[0]->GetDestination(), (HexPos{30, 30, 40}));
    EXPECT_FALSE(drops[0]->HasObjectFlag(kObjDeleted));

    // From here on the effects turn down their launch. The spawner still makes all three, and they
    // stay in the object list marked as deleted and harmless, which is why OfType finds them.
    Effect::refuse = true;
    gs->SpawnObjects(1, 30, 30, 40, 140, 750, 3, true);
    const std::vector<BaseObject*> debris = OfType(140);
    ASSERT_EQ(debris.size(), 3u);
    for (BaseObject* o : debris) {
        EXPECT_TRUE(o->HasObjectFlag(kObjDeleted));
        EXPECT_TRUE(o->IsHarmless());
    }
}

TEST_F(TerrainEffectsTest, SmokeFollowsTheEffectsLevel)
{
    struct Case {
        int level;
        size_t made;
    };
    // Levels 0 and 1 make no smoke, level 2 a single puff whatever the number asked for, and level
    // 3 all 7.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 7}}) {
        links.shell.effectsLevel = [&] { return c.level; };
        // Puffs of earlier levels are still in the list, so only the difference belongs to this
        // case.
        const size_t before = OfType(146).size();
        gs->SpawnSmoke(40, 40, 0, 7);
        EXPECT_EQ(OfType(146).size() - before, c.made) << c.level;
    }
    // The centre is made last, at 40 above its ground.
    BaseObject* last = OfType(146).back();
    EXPECT_EQ(last->GetStation(), (HexPos{40, 40, Cell(40, 40).Height() + 40}));
    // At level 2 the one puff stands over the centre.
    links.shell.effectsLevel = [] { return 2; };
    gs->SpawnSmoke(80, 80, 0, 5);
    EXPECT_EQ(OfType(146).back()->GetStation().col, 80);
    EXPECT_EQ(OfType(146).back()->GetStation().row, 80);
}

TEST_F(TerrainEffectsTest, RingsAndRitualTargets)
{
    // A sixth argument of 0 makes no ring at all; with 3 the effects appear, and each one is sent
    // off by GlideTo.
    gs->SpawnRing(1, 50, 50, 40, 147, 0, 10);
    EXPECT_TRUE(OfType(147).empty());
    gs->SpawnRing(1, 50, 50, 40, 147, 3, 10);
    EXPECT_FALSE(OfType(147).empty());
    for (const Launched& l : launches) EXPECT_EQ(l.how, 2);

    launches.clear();
    // The two men stand 20 and 21 hexes from the centre, one on each side of the edge of the
    // ritual's reach.
    auto* near = Make(kMan, 1, HexPos(30, 30 + 20, Cell(30, 50).Height()));
    auto* tooFar = Make(kMan, 1, HexPos(30, 30 + 21, Cell(30, 51).Height()));
    ASSERT_TRUE(near && tooFar);
    // With 0 as the sixth argument the call only counts the targets it finds; with 10 it also
    // sends an effect gliding on to each of them. Both give the same number, so the result does
    // not show whether anything was launched.
    EXPECT_EQ(gs->LaunchAtSpellTargets(1, 30, 30, 40, 147, 0, 9), 1) << "a query launches nothing";
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(gs->LaunchAtSpellTargets(2, 30, 30, 40, 147, 0, 9), 0) << "not the caster's";
    EXPECT_EQ(gs->LaunchAtSpellTargets(1, 30, 30, 40, 147, 10, 9), 1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].how, 3);
    EXPECT_EQ(launches[0].a, near->Id);
    // A centre off the map finds nobody.
    EXPECT_EQ(gs->LaunchAtSpellTargets(1, -1, 30, 40, 147, 10, 9), 0);

    // Each ritual takes only what may receive its effect: no stone skin for
    // a garrisoned member, and only the dead rise as zombies.
    struct Case {
        bool garrisoned;
        int32_t corpseAge;
        int ritual;
        int32_t found;
    };
    const Case cases[] = {
        {true, 0, 9, 0}, {false, 0, 9, 1}, {false, 0, 19, 0}, {false, 5, 19, 1}, {false, 0, 22, 1},
    };
    for (const Case& c : cases) {
        // Both fields are written for every case, because one man serves them all and would
        // otherwise carry over the state of the case before.
        near->SetGarrisoned(c.garrisoned);
        near->CorpseAge = c.corpseAge;
        EXPECT_EQ(gs->LaunchAtSpellTargets(1, 30, 30, 40, 147, 0, c.ritual), c.found)
            << c.ritual << " garrisoned " << c.garrisoned << " corpse " << c.corpseAge;
    }
}

TEST_F(TerrainEffectsTest, SpawnersDrawTheSameValuesOnEveryMachine)
{
    auto* target = Make(kMan, 1, HexPos(60, 60, Cell(60, 60).Height()));
    ASSERT_NE(target, nullptr);
    // Restarts the random stream, runs five spawners in a fixed order and flattens what they
    // launched into plain numbers. The target is made once outside, so its id is the same in both
    // runs.
    auto run = [&] {
        FreeGameRandomTable();
        BuildGameRandomTable();
        launches.clear();
        gs->SpawnObjects(1, 20, 20, 40, 141, 750, 4, false);
        gs->SpawnBurst(1, 20, 20, 40, 144, 300, 3, 24);
        gs->SpawnShower(1, 20, 20, 40, 147, 2, 5, 8, 6);
        gs->SpawnDome(1, target, 147, 5, 1);
        gs->SpawnObjectsScattered(1, 20, 20, 40, 170, nullptr, 400, 600, 3);
        std::vector<int> flat;
        for (const Launched& l : launches) flat.insert(flat.end(), {l.type, l.how, l.a, l.b, l.c});
        // One more draw shows where the stream stands afterwards. It can catch a spawner that
        // launches the same effects but uses a different number of draws, which would put later
        // random events out of step.
        flat.push_back(GameRandom(0, 255));
        return flat;
    };
    const std::vector<int> first = run();
    EXPECT_EQ(run(), first);
    // Two empty runs would be equal as well. Each launch gives five numbers and the last draw one,
    // so more than 40 means at least eight launches.
    EXPECT_GT(first.size(), 40u);
}

}  // namespace
