// The fighting mission of each tribe's campaign played as its briefing tells
// the player to play it: the people are armed at the armory (the hunt or
// guard job and a click on the armory, or the selection page's weapon button),
// and take the weapons the briefing names within seconds. Beside it, why the
// briefing names those jobs: with no job a click on the armory is a walk
// there, a gatherer's is refused, and gatherers and builders have no weapon
// button.
#include <gtest/gtest.h>

#include "play_world.h"
#include "player_hand.h"

#include "audio/sound_manager.h"
#include "core/text_id.h"
#include "map/hex_geometry.h"
#include "objects/item_kind.h"
#include "platform/ini_file.h"
#include "sample_objectives.h"
#include "sample_texts.h"
#include "ui/command_vocabulary.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace play;

// How long the people may take to be armed: the armory is a short walk from
// the camp, and a weapon takes seconds to hand over.
constexpr uint32_t kArmingTicks = 300;

struct TribeCase {
    const char* file;
    const char* section;
    int32_t male, female;
};

const TribeCase kTribes[] = {
    {"neander05.scn", "NEANDERTHAL", ToUnderlying(ObjectTypeId::NeanderthalMale),
     ToUnderlying(ObjectTypeId::NeanderthalFemale)},
    {"cromag05.scn", "CROMAGNON", ToUnderlying(ObjectTypeId::CromagnonMale),
     ToUnderlying(ObjectTypeId::CromagnonFemale)},
    {"saurian05.scn", "SAURIAN", ToUnderlying(ObjectTypeId::Saurian), ToUnderlying(ObjectTypeId::Saurian)},
};

// What a click on an object with one unit selected does, as the player
// sees it: the order the pointer shows, and whether the unit took it.
enum class Click { Attack, Use, Move, Refused };

Click ClickAndSee(BaseObject* u, BaseObject* target)
{
    const ClickOrder shown = CursorOrder(u, target, target->HexPosition);
    const PlayerHand hand = ClickOn(u, target);
    EXPECT_EQ(hand.acknowledged.empty(), !shown.possible) << "the pointer showed another answer than the click gave";
    if (!hand.refused.empty() || hand.acknowledged.empty()) return Click::Refused;
    switch (shown.kind) {
    case ClickOrderKind::AttackObject:
    case ClickOrderKind::AttackHex: return Click::Attack;
    case ClickOrderKind::UseObject:
    case ClickOrderKind::UseHex: return Click::Use;
    case ClickOrderKind::Move: return Click::Move;
    case ClickOrderKind::None: break;
    }
    return Click::Refused;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The name the player reads for a weapon, from the sample texts.
std::string WeaponName(int32_t item)
{
    const std::map<int32_t, TextId> ids = {{ToUnderlying(ItemKind::Club), TextId::Club},
                                           {ToUnderlying(ItemKind::ThrownAxe), TextId::ThrownAxe},
                                           {ToUnderlying(ItemKind::Bow), TextId::Bow},
                                           {ToUnderlying(ItemKind::Boomerang), TextId::Boomerang},
                                           {ToUnderlying(ItemKind::Javelin), TextId::Javelin}};
    const auto id = ids.find(item);
    if (id == ids.end()) return "item " + std::to_string(item);
    for (const SampleText& text : SampleTexts())
        if (text.id == ToUnderlying(id->second)) return Lower(text.text);
    return "text " + std::to_string(ToUnderlying(id->second));
}

// Whether an object still stands: in the world, and not dying.
bool Alive(BaseObject* o)
{
    return o && !o->HasObjectFlag(kObjDeleted | kObjRemoved) && o->GetActionState() != ObjectState::DeathAnimation &&
           o->GetDamage() < 10 * int32_t(o->GetStrength(false));
}

// The object of an id while it stands, else null (a fallen one may be gone).
BaseObject* Standing(int32_t id)
{
    BaseObject* o = GetGamestate()->FindObject(id);
    return Alive(o) ? o : nullptr;
}

class Warriors : public PlayWorldTest {
protected:
    void SetUp() override
    {
        PlayWorldTest::SetUp();
        ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", 5, 5));
        std::ofstream(folder / "objectives.ini", std::ios::binary) << ObjectivesIni();
    }

    // The view's order tests ask for the sound manager, as the game has
    // one (it plays nothing here).
    SoundManager sound;
};

TEST_F(Warriors, PeopleAreArmedAtTheArmoryAsTheFightingMissionsBriefingSays)
{
    for (const TribeCase& t : kTribes) {
        SCOPED_TRACE(t.file);
        const std::string briefing =
            Lower(platform::IniGetString(folder / "objectives.ini", t.section, "Text5", "", 5000));
        ASSERT_NE(briefing.find("hunt or guard job"), std::string::npos) << briefing;
        ASSERT_NE(briefing.find("click your armory"), std::string::npos) << briefing;
        ASSERT_NE(briefing.find("weapon button"), std::string::npos) << briefing;

        DiscardLoadedWorld();
        ASSERT_TRUE(LoadScenario(t.file));
        Game game;
        ASSERT_TRUE(game.Start());
        Gamestate* gs = GetGamestate();
        GameRecord record;
        auto playFor = [&](uint32_t ticks) {
            for (const uint32_t end = gs->tick + ticks; gs->tick < end;) game.PlayPass(record, nullptr);
        };
        playFor(10);

        std::vector<BaseObject*> people = Own(t.male);
        if (t.female != t.male)
            for (BaseObject* o : Own(t.female)) people.push_back(o);
        ASSERT_GE(people.size(), 4u);
        // Held by id from here on: one that falls may leave the world.
        std::vector<int32_t> ids;
        for (BaseObject* o : people) ids.push_back(o->Id);
        const std::vector<BaseObject*> armories = Own(RaceArmoryType(gs->GetTribe(kPlayer)->GetRace()));
        ASSERT_FALSE(armories.empty());
        BaseObject* armory = armories.front();

        // Why the briefing names the jobs: with no job, a click on the
        // armory is a walk there; a gatherer's click is refused, and the
        // weapon button is greyed for gatherers and builders.
        EXPECT_EQ(people[0]->GetJob(), ToUnderlying(JobId::None));
        EXPECT_EQ(ClickAndSee(people[0], armory), Click::Move);
        ASSERT_TRUE(GiveJob(people[1], JobId::Gather));
        ASSERT_TRUE(GiveJob(people[2], JobId::Build));
        playFor(2);
        EXPECT_EQ(ClickAndSee(people[1], armory), Click::Refused);
        EXPECT_FALSE(PressWeaponButton(people[1]));
        EXPECT_FALSE(PressWeaponButton(people[2]));

        // As the briefing says: the hunt or guard job and a click on the
        // armory, or the weapon button.
        for (size_t i = 0; i < people.size(); ++i) {
            BaseObject* o = people[i];
            ASSERT_TRUE(GiveJob(o, i % 2 == 0 ? JobId::Hunt : JobId::Guard));
        }
        playFor(2);
        for (size_t i = 0; i < people.size(); ++i) {
            BaseObject* o = people[i];
            if (i % 3 == 2) {
                EXPECT_TRUE(PressWeaponButton(o)) << "the weapon button is greyed";
            } else {
                EXPECT_EQ(ClickAndSee(o, armory), Click::Use) << "job " << o->GetJob();
            }
        }
        const uint32_t ordered = gs->tick;
        people.clear();
        std::map<int32_t, uint32_t> armedAt;
        while (gs->tick < ordered + kArmingTicks && armedAt.size() < ids.size()) {
            game.PlayPass(record, nullptr);
            for (int32_t id : ids) {
                BaseObject* o = Standing(id);
                if (o && IsRangedWeaponItem(o->GetItem()) && !armedAt.count(id)) armedAt[id] = gs->tick - ordered;
            }
        }
        EXPECT_EQ(armedAt.size(), ids.size()) << "not everyone was armed in " << kArmingTicks << " ticks";
        uint32_t slowest = 0;
        for (const auto& [id, ticks] : armedAt) slowest = std::max(slowest, ticks);
        // Each carries the weapon the briefing names for it.
        for (int32_t id : ids) {
            BaseObject* o = Standing(id);
            if (!o) continue;
            const std::string weapon = WeaponName(o->GetItem());
            EXPECT_NE(briefing.find(weapon), std::string::npos) << "type " << o->Type << " carries " << weapon;
        }

        std::printf("%s: armed within %u ticks\n", t.file, slowest);
    }
    DiscardLoadedWorld();
}

}  // namespace
