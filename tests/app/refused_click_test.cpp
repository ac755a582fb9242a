// A click the game cannot carry out says why on the message line: a
// building placed where it cannot stand (also partly on ground not yet
// explored), a ritual aimed where it cannot go or at ground not yet
// explored; where the click found nothing, what the ritual takes. Nothing is
// sent and the placement or the ritual stays for another try.
#include "app/main_window.h"
#include "app/ritual_aim.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "net/command_sender.h"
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
    static std::string Reason(TextId first, int32_t why) { return GetText(ToUnderlying(first) + why - 1); }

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
    const std::string hut = GetObjectTypeText(kHutType);
    map->GetCell(60, 60)->SetExploredMask(0);
    struct Case {
        const char* what;
        HexPos hex;
        bool endPlacement;
        std::vector<std::string> said;
    } const cases[] = {
        {"too near the map's edge", HexPos(3, 60, 40), true,
         {hut + ": " + Reason(TextId::FirstPlacementRefusal, int32_t(PlacementRefusalId::MapEdge))}},
        {"ground not yet explored", HexPos(60, 60, 40), true,
         {hut + ": " + Reason(TextId::FirstPlacementRefusal, int32_t(PlacementRefusalId::Unexplored))}},
        {"a site reaching ground not yet explored", HexPos(59, 60, 40), true,
         {hut + ": " + Reason(TextId::FirstPlacementRefusal, int32_t(PlacementRefusalId::Unexplored))}},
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
// stays pending for the next click. A click on nothing says what the ritual
// takes: never a building to one that refuses buildings.
TEST_F(RefusedClick, ARitualAimedWhereItCannotGoSaysWhy)
{
    ASSERT_NE(log, nullptr);
    constexpr int kHero = IdIndex(RitualId::Hero), kGeyser = IdIndex(RitualId::Geyser),
                  kPetrify = IdIndex(RitualId::Petrify), kOffering = IdIndex(RitualId::Offering),
                  kRefund = IdIndex(RitualId::Refund), kLightning = IdIndex(RitualId::LightningBolt),
                  kDispel = IdIndex(RitualId::Dispel);
    const struct {
        int ritual;
        int16_t rules;
    } kRules[] = {
        {kHero, kTargetOwnedByCaster | kTargetMaleType | kTargetNotStructure},
        {kOffering, kTargetOwnedByCaster | kTargetNotStructure},
        {kRefund, kTargetOwnedByCaster | kTargetStructure | kTargetWreckAccepted},
        {kLightning, kTargetNotStructure},
        {kDispel, kTargetCapability},
    };
    for (const auto& r : kRules) {
        types.Ritual(r.ritual).TargetType = r.rules;
        types.Ritual(r.ritual).NeedsTarget = 1;
    }
    PageUnit& woman = Add(5, ToUnderlying(ObjectTypeId::NeanderthalFemale), 1);
    PageUnit& foe = Add(6, ToUnderlying(ObjectTypeId::NeanderthalMale), 2);
    PageUnit& stone = Add(7, ToUnderlying(ObjectTypeId::NeanderthalMale), 2);
    stone.SetPetrified(true);
    HexCell& tar = *map->GetCell(50, 50);
    tar.SetLiquid(LiquidType::Tar);
    tar.SetLiquidLevel(60);
    using enum RitualAimRefusal;
    auto reason = [](RitualAimRefusal why) { return Reason(TextId::FirstRitualAimRefusal, int32_t(why)); };
    auto text = [](TextId id) { return std::string(GetText(ToUnderlying(id))); };
    struct Case {
        const char* what;
        int32_t ritual;
        BaseObject* target;
        HexPos hex;
        std::string reason;
    } const cases[] = {
        {"nothing under the pointer: a man of one's own", kHero, nullptr, HexPos(40, 40, 40),
         text(TextId::RitualWantsOwnCreature)},
        {"nothing under the pointer: a creature of one's own", kOffering, nullptr, HexPos(40, 40, 40),
         text(TextId::RitualWantsOwnCreature)},
        {"nothing under the pointer: a building of one's own", kRefund, nullptr, HexPos(40, 40, 40),
         text(TextId::RitualWantsOwnBuilding)},
        {"nothing under the pointer: anyone's creature", kLightning, nullptr, HexPos(40, 40, 40),
         text(TextId::RitualWantsCreature)},
        {"nothing under the pointer: a creature or a building", kDispel, nullptr, HexPos(40, 40, 40),
         reason(NothingThere)},
        {"a foe's man", kHero, &foe, HexPos(40, 40, 40), reason(OwnOnly)},
        {"an own woman", kHero, &woman, HexPos(40, 40, 40), reason(ManOnly)},
        {"a geyser in tar", kGeyser, nullptr, HexPos(50, 50, 40), reason(DryOrSea)},
        {"a foe already stone", kPetrify, &stone, HexPos(40, 40, 40), reason(CannotHold)},
    };
    for (const Case& c : cases) {
        log->ClearMessages();
        gs->pendingSpell = c.ritual;
        window.AimPendingRitual(c.target, c.hex);
        EXPECT_EQ(Said(), std::vector<std::string>{std::string(GetRitualText(c.ritual)) + ": " + c.reason}) << c.what;
        EXPECT_EQ(gs->pendingSpell, c.ritual) << c.what << ": the ritual stays pending";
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
    EXPECT_EQ(Said(), std::vector<std::string>{name + ": " + GetText(ToUnderlying(TextId::RitualGroundUnexplored))});
    EXPECT_EQ(gs->pendingSpell, kTotemRitual);

    log->ClearMessages();
    map->GetCell(60, 60)->SetExploredMask(0);
    window.AimPendingRitual(nullptr, HexPos(59, 60, 40));
    EXPECT_EQ(Said(), std::vector<std::string>{
                          name + ": " + Reason(TextId::FirstPlacementRefusal, int32_t(PlacementRefusalId::Unexplored))});
    EXPECT_EQ(gs->pendingSpell, kTotemRitual);

    log->ClearMessages();
    window.AimPendingRitual(nullptr, HexPos(40, 60, 40));
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(gs->pendingSpell, 0) << "cast on ground all explored";
}
