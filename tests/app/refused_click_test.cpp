// A click the game cannot carry out says why on the message line: a
// building placed where it cannot stand (also partly on ground not yet
// explored), a ritual aimed where it cannot go or at ground not yet
// explored; where the click found nothing, what the ritual takes. Nothing is
// sent and the placement or the ritual stays for another try.
#include "app/main_window.h"
#include "app/ritual_aim.h"
#include "net/command_sender.h"
#include "objects/object_category.h"
#include "objects/object_texts.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "ui/in_game_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kHutType = ToUnderlying(ObjectTypeId::NeanderthalHut);

class RefusedClick : public InGameTest {
protected:
    RefusedClick()
    {
        MakeMap(2);
        EXPECT_TRUE(SetMode(16));
        log = dynamic_cast<MessageLogPanel*>(panels.FindPanel(PANEL_MESSAGE_LOG));
        if (!log) log = dynamic_cast<MessageLogPanel*>(panels.OpenPanel(PANEL_MESSAGE_LOG));
        SetCommandSender(&sender);
        ObjectType& hut = types.Type(kHutType);
        hut.FootprintRadius = 2;
        hut.MovementClass = 2;
        hut.HeightStoreys = 2;
    }
    ~RefusedClick() override { SetCommandSender(nullptr); }

    // The texts on the message line, oldest first.
    std::vector<std::string> Said()
    {
        std::vector<std::string> out;
        for (const GameMessage& m : log->Messages())
            if (!m.text.empty()) out.insert(out.begin(), m.text);
        return out;
    }
    MainWindow window;
    CommandSender sender;
    MessageLogPanel* log = nullptr;
};

}  // namespace

// A building that cannot stand where the player clicked is named with the
// reason, and placement goes on; the hexes of a line between its ends are
// tried without a word, and a site that fits says nothing.
TEST_F(RefusedClick, ABuildingThatCannotStandThereSaysWhy)
{
    ASSERT_NE(log, nullptr);
    map->GetCell(60, 60)->SetExploredMask(0);
    struct Case {
        const char* what;
        HexPos hex;
        bool endPlacement;
        std::vector<std::string> said;
    } const cases[] = {
        // Every text of the fixture is its own id: "t511" is the hut's name,
        // t306 "too near the edge of the land", t307 "that ground is not all
        // explored".
        {"too near the map's edge", HexPos(3, 60, 40), true, {"t511: t306"}},
        {"ground not yet explored", HexPos(60, 60, 40), true, {"t511: t307"}},
        {"a site reaching ground not yet explored", HexPos(59, 60, 40), true, {"t511: t307"}},
        {"a hex inside a line", HexPos(3, 60, 40), false, {}},
    };
    for (const Case& c : cases) {
        log->ClearMessages();
        gs->SetPlacementType(kHutType);
        window.placementMode = 1;
        window.PlaceBuilding(c.hex, c.endPlacement, 0);
        EXPECT_EQ(Said(), c.said) << c.what;
        EXPECT_EQ(window.placementMode, 1) << c.what << ": placement goes on";
    }
    log->ClearMessages();
    window.PlaceBuilding(HexPos(40, 60, 40), true, 0);
    EXPECT_TRUE(Said().empty()) << "a site that fits";
    EXPECT_EQ(window.placementMode, 0);
}

// A ritual aimed at what it cannot take says which rule refused it, and
// stays pending for the next click. Every refusal is met once, each written
// out as the player reads it: the ritual's name and the reason's text (the
// fixture's texts are their own ids, "t46" the hero ritual's name, "t295"
// "only on one of your own"). A click on nothing says what the ritual
// takes (t320 "click a creature", t321 "click one of your own creatures",
// t323 "click one of your own buildings"): never a building to one that
// refuses buildings.
TEST_F(RefusedClick, ARitualAimedWhereItCannotGoSaysWhy)
{
    ASSERT_NE(log, nullptr);
    struct Rules {
        RitualId ritual;
        int16_t targetRules;
        uint8_t needsTarget;
    } const rules[] = {
        {RitualId::Shaman, kTargetOwnedByCaster | kTargetFemaleType | kTargetNotStructure, 1},
        {RitualId::Hero, kTargetOwnedByCaster | kTargetMaleType | kTargetNotStructure, 1},
        {RitualId::Refund, kTargetOwnedByCaster | kTargetStructure | kTargetWreckAccepted, 1},
        {RitualId::Stoneskin, kTargetNotStructure, 1},
        {RitualId::Rage, kTargetNotStructure, 1},
        {RitualId::Plague, kTargetOwnedByOther, 1},
        {RitualId::RaiseTemple, 0, 0},
        {RitualId::Earthquake, 0, 0},
    };
    for (const Rules& r : rules) {
        types.Ritual(IdIndex(r.ritual)).TargetType = r.targetRules;
        types.Ritual(IdIndex(r.ritual)).NeedsTarget = r.needsTarget;
    }
    ObjectType& temple = types.Type(ObjectTypeId::EarthTemple);
    temple.Category = ToUnderlying(ObjectCategory::Temple);
    temple.FootprintRadius = 2;
    temple.MovementClass = 2;
    temple.HeightStoreys = 2;
    constexpr int kMan = ToUnderlying(ObjectTypeId::NeanderthalMale);
    PageUnit& woman = Add(5, ToUnderlying(ObjectTypeId::NeanderthalFemale), 1);
    PageUnit& man = Add(6, kMan, 1);
    PageUnit& foe = Add(7, kMan, 2);
    PageUnit& stone = Add(8, kMan, 2);
    stone.SetPetrified(true);
    PageUnit& hut = Add(9, kHutType, 1);
    PageUnit& undead = Add(10, kMan, 2);
    undead.zombie = true;
    // One of the player's people on the ground a temple is raised on.
    PageUnit& standing = Add(11, kMan, 1);
    standing.HexPosition = HexPos(70, 70, 40);
    gs->objectList->NoteMoved(&standing);
    HexCell& tar = *map->GetCell(50, 50);
    tar.SetLiquid(LiquidType::Tar);
    tar.SetLiquidLevel(60);
    HexCell& sea = *map->GetCell(54, 50);
    sea.SetLiquid(LiquidType::Sea);
    sea.SetLiquidLevel(60);
    const HexPos ground(40, 40, 40);
    struct Case {
        const char* what;
        RitualId ritual;
        BaseObject* target;
        HexPos hex;
        const char* said;
    } const cases[] = {
        {"nothing under the pointer: a man of one's own", RitualId::Hero, nullptr, ground, "t46: t321"},
        {"nothing under the pointer: anyone's creature", RitualId::Stoneskin, nullptr, ground, "t230: t320"},
        {"nothing under the pointer: a building of one's own", RitualId::Refund, nullptr, ground, "t84: t323"},
        {"nothing under the pointer: a creature or a building", RitualId::Plague, nullptr, ground, "t240: t293"},
        {"a foe already stone", RitualId::Petrify, &stone, ground, "t231: t294"},
        {"a foe's man for one's own only", RitualId::Hero, &foe, ground, "t46: t295"},
        {"one's own man for others' only", RitualId::Plague, &man, ground, "t240: t296"},
        {"a woman for a man only", RitualId::Hero, &woman, ground, "t46: t297"},
        {"a man for a woman only", RitualId::Shaman, &man, ground, "t45: t298"},
        {"a building for anything else", RitualId::Stoneskin, &hut, ground, "t230: t299"},
        {"a man for a building only", RitualId::Refund, &man, ground, "t84: t300"},
        {"the undead for rage", RitualId::Rage, &undead, ground, "t228: t301"},
        {"a geyser in tar", RitualId::Geyser, nullptr, HexPos(50, 50, 40), "t245: t302"},
        {"a tar pit in the sea", RitualId::TarPit, nullptr, HexPos(54, 50, 40), "t229: t303"},
        {"an earthquake under tar", RitualId::Earthquake, nullptr, HexPos(50, 50, 40), "t226: t304"},
        // t316: "something stands in the way".
        {"a temple where a person stands", RitualId::RaiseTemple, nullptr, HexPos(70, 71, 40), "t42: t316"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->ClearMessages();
        gs->pendingSpell = ToUnderlying(c.ritual);
        window.AimPendingRitual(c.target, c.hex);
        EXPECT_EQ(Said(), std::vector<std::string>{c.said});
        EXPECT_EQ(gs->pendingSpell, ToUnderlying(c.ritual)) << "the ritual stays pending";
    }
}

// A ritual is never aimed at ground not yet explored: a click there leaves
// it pending and says so; a totem pole whose footprint reaches such ground
// is refused as its outline shows it, and rises on ground all explored.
TEST_F(RefusedClick, ARitualAtGroundNotYetExploredSaysSo)
{
    ASSERT_NE(log, nullptr);
    constexpr int kTotemRitual = IdIndex(RitualId::RaiseTotemPole);
    ObjectType& totem = types.Type(ToUnderlying(ObjectTypeId::EarthTotemPole));
    totem.Category = 21;
    totem.FootprintRadius = 2;
    totem.MovementClass = 2;
    totem.HeightStoreys = 2;
    const std::string name = GetRitualText(kTotemRitual);

    const HexPos dark = window.ScreenToHex(300, 200);
    map->GetCell(dark.col, dark.row)->SetExploredMask(0);
    gs->pendingSpell = kTotemRitual;
    window.OnViewClick(300, 200);
    // t324: "that ground is not yet explored".
    EXPECT_EQ(Said(), std::vector<std::string>{name + ": t324"});
    EXPECT_EQ(gs->pendingSpell, kTotemRitual);

    log->ClearMessages();
    map->GetCell(60, 60)->SetExploredMask(0);
    window.AimPendingRitual(nullptr, HexPos(59, 60, 40));
    EXPECT_EQ(Said(), std::vector<std::string>{name + ": t307"});
    EXPECT_EQ(gs->pendingSpell, kTotemRitual);

    log->ClearMessages();
    window.AimPendingRitual(nullptr, HexPos(40, 60, 40));
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(gs->pendingSpell, 0) << "cast on ground all explored";
}
