// The rituals that act on one target object, cast on real units and
// buildings: the offerings (4 and 5) mark what they take so it sinks away and
// pays only once, and the targeted effects (11, 16, 22) take only what their
// object tests admit, never a garrisoned or sheltered unit.
#include "objects/object_type_id.h"
#include "objects/object_world_fixture.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/tribe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace objworld;
using testtypes::kMan;
using testtypes::kMammoth;

constexpr int kCaster = 1;
constexpr int kSwarm = ToUnderlying(ObjectTypeId::BeeSwarm);

class RitualCastingTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectTypeTable& t = types->Table();
        t.Type(kMan).MovementClass = 7;
        t.Type(kMammoth).MovementClass = 7;
        t.Type(kSwarm).Category = 6;
        t.Type(kSwarm).MovementClass = 16;
        for (int r = 1; r < kRitualCount; ++r) t.Rituals[r].Cost = 10 * r;
        tribe = gs->GetTribe(kCaster);
        ASSERT_NE(tribe, nullptr);
        tribe->SetReligion(ToUnderlying(ReligionId::Death));
        tribe->SetRitualsKnown(6);
        tribe->AddMana(1000);
    }
    AnimateObject* Unit(int type, int owner, HexPos at)
    {
        auto* u = Make<AnimateObject>(type, owner, HexPos(at.col, at.row, Cell(at.col, at.row).Height()));
        EXPECT_NE(u, nullptr);
        return u;
    }
    int32_t Cast(BaseObject* target, int32_t ritual)
    {
        const uint32_t before = tribe->GetMana();
        gs->CastSpell(target, target->HexPosition, HexPos::None(), ritual, kCaster);
        return int32_t(tribe->GetMana()) - int32_t(before);
    }

    Tribe* tribe = nullptr;
};

TEST_F(RitualCastingTest, AnOfferedCreaturePaysItsSpiritOnceAndSinksAway)
{
    AnimateObject* man = Unit(kMan, kCaster, HexPos(30, 30, 0));
    ASSERT_NE(man, nullptr);
    man->Spirit = 3;
    EXPECT_EQ(Cast(man, 4), 300);
    EXPECT_TRUE(man->HasCondition()) << "marked: it sinks out of the world";
    EXPECT_EQ(Cast(man, 4), 0) << "offered already";

    // An animal without spirit is only marked; a garrisoned unit and a
    // foreign one are refused.
    AnimateObject* beast = Unit(kMammoth, kCaster, HexPos(40, 30, 0));
    AnimateObject* inside = Unit(kMan, kCaster, HexPos(50, 30, 0));
    AnimateObject* foreign = Unit(kMan, 2, HexPos(60, 30, 0));
    ASSERT_TRUE(beast && inside && foreign);
    inside->Spirit = foreign->Spirit = 5;
    inside->SetGarrisoned(true);
    EXPECT_EQ(Cast(beast, 4), 0);
    EXPECT_TRUE(beast->HasCondition());
    EXPECT_EQ(Cast(inside, 4), 0);
    EXPECT_FALSE(inside->HasCondition());
    EXPECT_EQ(Cast(foreign, 4), 0);
    EXPECT_FALSE(foreign->HasCondition());

    // The offered creature sinks and is gone once fully under.
    for (uint32_t t = 1; t < 200 && !man->HasObjectFlag(kObjDeleted) && man->GetDamage() < kMaxDamage; ++t) {
        gs->tick = t;
        man->Update(true);
    }
    EXPECT_EQ(man->GetDamage(), kMaxDamage);
}

TEST_F(RitualCastingTest, ATakenDownBuildingRefundsAQuarterOnce)
{
    auto* hut = MakeBuilt<StaticObject>(kBuilding, kCaster, HexPos(40, 40, 0));
    ASSERT_NE(hut, nullptr);
    hut->DeliveredWood = 8;
    hut->DeliveredStone = 12;
    const int32_t wood = tribe->GetWood(), stone = tribe->GetStone();
    ASSERT_TRUE(CanBeRitual5Target(*hut));
    Cast(hut, 5);
    EXPECT_EQ(tribe->GetWood(), wood + 2);
    EXPECT_EQ(tribe->GetStone(), stone + 3);
    EXPECT_FALSE(CanBeRitual5Target(*hut)) << "taken down already";
    Cast(hut, 5);
    EXPECT_EQ(tribe->GetWood(), wood + 2);

    // A temple gives back a quarter of ritual 8's cost as mana.
    auto* temple = MakeBuilt<StaticObject>(kTemple, kCaster, HexPos(60, 60, 0));
    ASSERT_NE(temple, nullptr);
    EXPECT_EQ(Cast(temple, 5), 80 / 4);
}

TEST_F(RitualCastingTest, TargetedRitualsTakeOnlyWhatTheirTestsAdmit)
{
    auto* temple = MakeBuilt<StaticObject>(kTemple, kCaster, HexPos(70, 70, 0));
    ASSERT_NE(temple, nullptr);
    struct Case {
        const char* what;
        int ritual;
        int owner;
        bool garrisoned;
        bool sheltered;  // its task is the temple and it is inside
        bool takes;
    };
    const Case cases[] = {
        {"rage on an own member", 16, kCaster, false, false, true},
        {"rage on a garrisoned member", 16, kCaster, true, false, false},
        {"rage in the temple", 16, kCaster, false, true, false},
        {"rage on a foreigner", 16, 2, false, false, false},
        {"water walking on an own member", 22, kCaster, false, false, true},
        {"water walking on a garrisoned member", 22, kCaster, true, false, false},
        {"stone on a foreigner", 11, 2, false, false, true},
        {"stone on a garrisoned member", 11, kCaster, true, false, false},
    };
    int col = 10;
    for (const Case& c : cases) {
        // Ritual 11 belongs to Earth, 16 to Death, 22 to Sky.
        tribe->SetReligion(c.ritual == 11 ? 0 : c.ritual == 16 ? 1 : 2);
        AnimateObject* u = Unit(kMan, c.owner, HexPos(col, 20, 0));
        col += 12;
        ASSERT_NE(u, nullptr) << c.what;
        if (c.garrisoned) u->SetGarrisoned(true);
        if (c.sheltered) {
            u->TaskTarget = temple;
            u->MobileFlags |= kMvInside;
        }
        u->Job = 0;
        const int32_t paid = -Cast(u, c.ritual);
        EXPECT_EQ(paid, c.takes ? 10 * c.ritual : 0) << c.what;
        if (c.ritual == 16) {
            EXPECT_EQ(u->IsEnraged(), c.takes) << c.what;
            EXPECT_EQ(u->GetJob(), c.takes ? 12 : 0) << c.what;
        }
        if (c.ritual == 11) {
            EXPECT_EQ(CanBeRitual11Target(*u), c.takes) << c.what;
        }
    }
    // An own, free member may be turned to stone; the special types never.
    AnimateObject* free = Unit(kMan, kCaster, HexPos(90, 90, 0));
    AnimateObject* swarm = Unit(kSwarm, kCaster, HexPos(96, 90, 0));
    ASSERT_TRUE(free && swarm);
    EXPECT_TRUE(CanBeRitual11Target(*free));
    EXPECT_FALSE(CanBeRitual11Target(*swarm));
}

}  // namespace

namespace {

// A bolt of lightning is its caster's blow: a kill of the caster's when it
// kills, a loss of its victim's tribe, and an attack the local player hears
// of when its own people are struck by another's bolt. A bolt on the
// caster's own people is a loss and nobody's blow.
TEST_F(RitualCastingTest, ABoltOfLightningStrikesForItsCaster)
{
    tribe->SetReligion(ToUnderlying(ReligionId::Sky));
    gs->localPlayer = 2;
    std::vector<std::string> lines;
    links.ui.addMapMessage = [&](const std::string& text, int32_t, int32_t) { lines.push_back(text); };
    links.shell.getText = [](int32_t id) {
        return std::string(id == 572 ? "Attack!" : id == 574 ? "died" : "");
    };
    struct Case {
        const char* what;
        int victimOwner;
        bool alerted;    // told, before the death is told
        int32_t struck;  // the man's last attacker afterwards
        int32_t kills;   // the caster's kills after the case
    };
    const Case cases[] = {
        {"the local player's man", 2, true, kCaster, 1},
        {"a third player's man", 3, false, kCaster, 2},
        {"the caster's own man", kCaster, false, -1, 2},
    };
    int col = 20;
    for (const Case& c : cases) {
        gs->alertActive = 0;
        lines.clear();
        AnimateObject* man = Unit(kMan, c.victimOwner, HexPos(col += 10, 30, 0));
        ASSERT_NE(man, nullptr) << c.what;
        man->SetStrength(5);  // 50 hit points: ten blows of 5..15 always kill
        EXPECT_LT(Cast(man, 23), 0) << c.what << ": paid";
        EXPECT_GE(man->GetDamage(), 50) << c.what;
        EXPECT_EQ(man->GetLastAttackerOwner(), c.struck) << c.what;
        EXPECT_EQ(gs->alertActive != 0, c.alerted) << c.what;
        const std::vector<std::string> told = c.alerted ? std::vector<std::string>{"Attack!", "died"} : std::vector<std::string>{};
        EXPECT_EQ(lines, told) << c.what;
        EXPECT_EQ(gs->GetPlayerRecord(c.victimOwner)->GetTotal(0), 1) << c.what << ": a unit lost";
        EXPECT_EQ(gs->GetPlayerRecord(kCaster)->GetTotal(2), c.kills) << c.what;
    }
}

}  // namespace
