// A raid the player does not see coming is still told: a rival's ritual
// cast on the player's camp through the game's own command, as the rival's
// computer player casts it, raises "You are under attack!" before the first
// of the player's people dies of it, and the deaths it deals are booked to
// the rival as kills. None of these blows has an attacker standing behind
// it: the lightning strikes from nowhere, the fire from the sky falls as a
// rock that no thrower holds, and the rings of fire and plague leave trails.
#include <gtest/gtest.h>

#include "play_world.h"

#include "core/text_id.h"
#include "world/religion_id.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace play;

constexpr int32_t kRival = 2;
constexpr const char* kMission = "neander08.scn";
constexpr const char* kNotice = "You are under attack!";
constexpr const char* kDied = "died";

class RaidNotice : public PlayWorldTest {
protected:
    void SetUp() override
    {
        PlayWorldTest::SetUp();
        ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", 8, 8));
        links.shell.getText = [](int32_t id) {
            return std::string(id == ToUnderlying(TextId::UnderAttack)    ? kNotice
                               : id == ToUnderlying(TextId::CreatureDied) ? kDied
                                                                          : "");
        };
        links.ui.addMapMessage = [this](const std::string& text, int32_t, int32_t) {
            if (text == kNotice || text == kDied) lines.push_back(text);
        };
    }

    // The notices and deaths told, in order.
    std::vector<std::string> lines;
};

TEST_F(RaidNotice, ARivalsRitualOnTheCampIsToldBeforeItsFirstDeath)
{
    struct Case {
        const char* what;
        ReligionId religion;
        int32_t ritual;
        bool onThePerson;  // cast on the person, else on the hex it stands on
        // Every death is the rival's kill: the plague's sick pass it on to
        // their own, and a sickness caught from a friend is nobody's blow.
        bool everyDeathBooked;
        uint32_t watchTicks;  // long enough for the burnt to burn, the sick to die
    };
    const Case cases[] = {
        {"lightning on one of the player's men", ReligionId::Sky, ToUnderlying(RitualId::LightningBolt), true, true, 300},
        {"fire from the sky on the camp", ReligionId::Sky, ToUnderlying(RitualId::Meteor), false, true, 300},
        {"a ring of fire round the camp", ReligionId::Death, ToUnderlying(RitualId::Inferno), false, true, 300},
        {"plague in the camp", ReligionId::Death, ToUnderlying(RitualId::Plague), false, false, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiscardLoadedWorld();
        lines.clear();
        ASSERT_TRUE(LoadScenario(kMission));
        Game game;
        ASSERT_TRUE(game.Start());
        Gamestate* gs = GetGamestate();
        ASSERT_EQ(gs->localPlayer, kPlayer);
        GameRecord record;
        auto playFor = [&](uint32_t ticks) {
            for (const uint32_t end = gs->tick + ticks; gs->tick < end;) game.PlayPass(record, nullptr);
        };
        playFor(20);
        ASSERT_TRUE(lines.empty()) << "nothing told before the cast: " << lines.front();

        // The rival's shamans know the ritual and have the mana.
        Tribe* rival = gs->GetTribe(kRival);
        ASSERT_NE(rival, nullptr);
        rival->SetReligion(ToUnderlying(c.religion));
        rival->SetRitualsKnown(6);
        rival->RaiseManaLimit(1000000);
        rival->AddMana(1000000);

        const std::vector<BaseObject*> men = Own(ToUnderlying(ObjectTypeId::NeanderthalMale));
        ASSERT_FALSE(men.empty());
        BaseObject* man = men.front();
        const PlayerRecord before = *gs->GetPlayerRecord(kPlayer);
        const PlayerRecord rivalBefore = *gs->GetPlayerRecord(kRival);
        ASSERT_TRUE(sender.SendCastSpell(c.onThePerson ? man : nullptr, man->HexPosition.col, man->HexPosition.row,
                                         c.ritual, kRival));
        playFor(c.watchTicks);

        const int32_t lost = gs->GetPlayerRecord(kPlayer)->GetTotal(0) - before.GetTotal(0);
        const int32_t killed = gs->GetPlayerRecord(kRival)->GetTotal(2) - rivalBefore.GetTotal(2);
        EXPECT_GT(lost, 0) << "the ritual kills";
        EXPECT_GT(killed, 0) << "the rival's kills";
        if (c.everyDeathBooked) {
            EXPECT_GE(killed, lost) << "each of the player's dead is the rival's kill";
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), kNotice) << "the first line told";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kDied), lost) << "each death told";
        DiscardLoadedWorld();
    }
}

}  // namespace
