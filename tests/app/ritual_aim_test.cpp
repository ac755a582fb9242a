// Aiming a pending ritual: the target rules against objects (own, sex,
// structure, wreck, zombies, spell-hold) and the ground rules for hexes.
#include "app/ritual_aim.h"
#include "map/hex_cell.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/test_objects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Target : public ListedObject {
public:
    bool IsZombie() override { return zombie; }
    bool CanBePetrified() override { return holdable; }
    bool zombie = false;
    bool holdable = true;
};

class RitualAimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        SetObjectTypeTable(&types);
        gs->localPlayer = 1;
        // The rules of the built-in rituals used here.
        const struct {
            int ritual;
            int16_t rules;
        } rules[] = {{1, 0x19}, {3, 0x80}, {5, 0x61}, {16, 0x11}, {7, 0}};
        for (const auto& r : rules) types.Ritual(r.ritual).TargetType = r.rules;
        types.Type(ObjectTypeId::NeanderthalHut).Category = 11; // a hut
    }
    void TearDown() override
    {
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }

    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
};

TEST_F(RitualAimTest, TargetRulesDecideWhichObjectsARitualTakes)
{
    struct Case {
        int ritual, type, owner;
        bool zombie, holdable;
        uint8_t state;
        bool expected;
    } const cases[] = {
        {1, 4, 1, false, true, 0, true},    // own Cromagnon Female
        {1, 3, 1, false, true, 0, false},   // own Cromagnon Male
        {1, 10, 1, false, true, 0, true},   // own Saurian: both sexes
        {1, 4, 2, false, true, 0, false},   // not own
        {1, 4, 1, true, true, 0, false},    // a zombie has no sex
        {16, 3, 1, true, true, 0, false},   // never a zombie
        {16, 3, 1, false, true, 0, true},
        {3, 3, 2, false, true, 0, true},    // spell-hold: any that can be held
        {3, 3, 2, false, false, 0, false},
        {5, 40, 1, false, true, 27, true},  // a wreck always
        {5, 40, 2, false, true, 27, true},
        {5, 40, 2, false, true, 0, false},  // an intact enemy hut: not own
        {5, 3, 1, false, true, 0, false},   // own, but no structure
        {7, 3, 2, false, true, 0, true},    // no rules
    };
    for (const Case& c : cases) {
        Target t;
        t.Type = c.type;
        t.owner = int8_t(c.owner);
        t.zombie = c.zombie;
        t.holdable = c.holdable;
        t.State = c.state;
        EXPECT_EQ(CanAimRitualAtObject(c.ritual, &t), c.expected) << "ritual " << c.ritual << " type " << c.type;
    }
    EXPECT_FALSE(CanAimRitualAtObject(7, nullptr));
}

// The reason given for a refused object is the first rule in the order
// the rules are asked: spell-hold, own, not own, man, woman, not a
// building, a building; a zombie is refused by the rage ritual before any.
TEST_F(RitualAimTest, ARefusedObjectGetsTheFirstRuleItFails)
{
    constexpr int kMale = 3, kFemale = 4, kHut = ToUnderlying(ObjectTypeId::NeanderthalHut);
    using enum RitualAimRefusal;
    struct Case {
        const char* what;
        int ritual;
        int16_t rules;
        int type, owner;
        bool zombie, holdable;
        RitualAimRefusal why;
    } const cases[] = {
        {"one that cannot be held", 7, 0x80 | 0x01, kMale, 2, false, false, CannotHold},
        {"a foe's for one's own only", 7, 0x01 | 0x04, kFemale, 2, false, true, OwnOnly},
        {"one's own for others' only", 7, 0x02 | 0x04, kFemale, 1, false, true, NotOwn},
        {"a woman for a man only", 7, 0x04 | 0x10, kFemale, 1, false, true, ManOnly},
        {"a man for a woman only", 7, 0x08 | 0x10, kMale, 1, false, true, WomanOnly},
        {"a building for no building", 7, 0x10, kHut, 1, false, true, NotBuilding},
        {"a man for a building only", 7, 0x20, kMale, 1, false, true, BuildingOnly},
        {"the undead for rage", 16, 0, kMale, 2, true, true, NotUndead},
        {"a woman for a woman", 7, 0x08 | 0x10, kFemale, 1, false, true, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        types.Ritual(c.ritual).TargetType = c.rules;
        Target t;
        t.Type = c.type;
        t.owner = int8_t(c.owner);
        t.zombie = c.zombie;
        t.holdable = c.holdable;
        EXPECT_EQ(WhyRitualMissesObject(c.ritual, &t), c.why);
    }
    EXPECT_EQ(WhyRitualMissesObject(7, nullptr), NothingThere);
}

TEST_F(RitualAimTest, GroundRulesDecideWhichHexesARitualTakes)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    map.LoadTerrainTypes(0);
    auto set = [&](int col, int row, int height, int liquid, int level) {
        HexCell* c = map.GetCell(col, row);
        c->SetHeight(height);
        c->SetLiquid(LiquidType(liquid));
        c->SetLiquidLevel(level);
        return HexPos(col, row, height);
    };
    const HexPos dry = set(20, 20, 40, 0, 0);
    const HexPos sea = set(30, 20, 10, 4, 20);
    const HexPos tar = set(40, 20, 10, 1, 20);
    struct Case {
        int ritual;
        HexPos hex;
        bool expected;
    } const cases[] = {
        {25, dry, true},  {25, sea, true},  {25, tar, false}, {18, dry, true},
        {18, tar, true},  {18, sea, false}, {26, sea, false}, {7, dry, false},
        {25, HexPos(-1, 3, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanAimRitualAtHex(c.ritual, c.hex), c.expected) << c.ritual << " at " << c.hex.col;
    // The tornado ritual: dry open ground where a tornado fits.
    EXPECT_TRUE(CanAimRitualAtHex(26, dry));
    // What the ground lacks: the geyser's dry ground or sea, the tar pit's
    // dry ground or tar; any other ritual's ground is busy.
    EXPECT_EQ(WhyRitualMissesHex(25, tar), RitualAimRefusal::DryOrSea);
    EXPECT_EQ(WhyRitualMissesHex(18, sea), RitualAimRefusal::DryOrTar);
    EXPECT_EQ(WhyRitualMissesHex(26, sea), RitualAimRefusal::GroundBusy);
    EXPECT_EQ(WhyRitualMissesHex(18, dry), RitualAimRefusal::None);
}

} // namespace
