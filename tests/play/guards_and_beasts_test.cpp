// The camp's six guards of the Cromagnons' last mission, bowmen and women with
// boomerangs, met by a beast of its wild: standing at their posts, set on it
// with a click on it, or sent toward it or past it with a click on the ground.
// A raptor they see off whichever way. Guards at their posts or set on the
// beast shoot first; guards walking where they were sent shoot back once
// bitten, each bitten one turning on the beast. A T-rex bites harder than a
// person has hit points and swallows whomever it strikes from two hexes, and
// an arrow takes only a few of its hit points past its armour.
#include <gtest/gtest.h>

#include "play_world.h"
#include "player_hand.h"

#include "audio/sound_manager.h"
#include "map/hex_geometry.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/task_code_id.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace play;

// How far north-east of the first guard the beast stands, and where the
// clicks send the guards: short of it, or past it into unexplored ground.
constexpr int32_t kBeastSteps = 6, kShortClick = 4, kFarClick = 14;
// A raptor is seen off well within this; a bitten guard turns on it within
// the second one.
constexpr uint32_t kFightTicks = 400, kAnswerTicks = 30;

enum class Guards { Stand, WalkShort, WalkPast, SetOnIt };

struct BeastCase {
    const char* what;
    ObjectTypeId beast;
    Guards guards;
};

class BeastsMeetTheGuards : public PlayWorldTest {
protected:
    void SetUp() override
    {
        PlayWorldTest::SetUp();
        ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", 10, 10));
    }
    // The mission started afresh and its first tick played: the camp's
    // guards, armed as the mission starts them, with the wild's own beasts
    // put down so that only the beast a case brings comes. Empty when the
    // mission does not start.
    std::vector<BaseObject*> CampGuardsAlone(Game& game, GameRecord& record)
    {
        DiscardLoadedWorld();
        if (!LoadScenario("cromag10.scn") || !game.Start()) return {};
        game.PlayPass(record, nullptr);
        Gamestate* gs = GetGamestate();
        std::vector<BaseObject*> guards;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            if (o->GetOwner() == kPlayer && o->GetJob() == ToUnderlying(JobId::Guard)) guards.push_back(o);
            if (o->GetOwner() == 0 && IsAnimalCategory(o->GetCategory())) o->TakeDamage(kMaxDamage, nullptr, 0, 0);
        }
        game.PlayPass(record, nullptr);
        return guards;
    }

    // The click orders ask for the sound manager, as the game has one.
    SoundManager sound;
};

HexPos NorthEastOf(const HexPos& from, int32_t steps)
{
    const int32_t col = from.col + steps, row = from.row - steps;
    return HexPos(col, row, GetHexMap()->GetCell(col, row)->Height());
}

int32_t MostHitPoints(BaseObject* o) { return 10 * int32_t(o->GetStrength(false)); }

// What one fight gave: every blow on the beast, every blow on a guard.
struct Fight {
    std::vector<int32_t> onBeast;
    std::map<int32_t, std::vector<int32_t>> onGuard;  // by guard id
    std::set<int32_t> answered;    // bitten guards that turned on the beast
    std::set<int32_t> unanswered;  // bitten guards still not turned on it a while later
    int32_t firstBlow = -1, firstBite = -1;  // ticks
    bool beastDown = false;
    int32_t fallen = 0;
};

TEST_F(BeastsMeetTheGuards, ARaptorIsSeenOffAndATRexSwallowsWhomItBites)
{
    const BeastCase cases[] = {
        {"raptor at the guards' posts", ObjectTypeId::Raptor, Guards::Stand},
        {"guards sent toward a raptor", ObjectTypeId::Raptor, Guards::WalkShort},
        {"guards sent past a raptor into unexplored ground", ObjectTypeId::Raptor, Guards::WalkPast},
        {"guards sent past a T-rex into unexplored ground", ObjectTypeId::TRex, Guards::WalkPast},
        {"T-rex at the guards' posts", ObjectTypeId::TRex, Guards::Stand},
        {"guards set on a T-rex with a click on it", ObjectTypeId::TRex, Guards::SetOnIt},
    };
    for (const BeastCase& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        GameRecord record;
        const std::vector<BaseObject*> guards = CampGuardsAlone(game, record);
        ASSERT_EQ(guards.size(), 6u);
        for (BaseObject* g : guards) ASSERT_TRUE(IsRangedWeaponItem(g->GetItem()));
        Gamestate* gs = GetGamestate();

        const HexPos first = guards.front()->HexPosition;
        const HexPos lair = NorthEastOf(first, kBeastSteps);
        auto* beast = dynamic_cast<AnimateObject*>(gs->CreateObject(ToUnderlying(c.beast), 0, HexToWorld(lair), false));
        ASSERT_NE(beast, nullptr);
        // A beast of the wild: it keeps its ground and goes for what comes near.
        beast->SetJob(ToUnderlying(JobId::Sentry));
        beast->SetPostPosition(lair.col, lair.row, lair.level);
        if (c.guards == Guards::Stand) {
            beast->SetAttackTarget(guards.front());
            beast->StartTask(ToUnderlying(TaskCodeId::Attack));
        } else if (c.guards == Guards::SetOnIt) {
            const PlayerHand hand = Click(guards, beast, lair);
            ASSERT_EQ(hand.refused.size(), 0u);
        } else {
            const PlayerHand hand =
                Click(guards, nullptr, NorthEastOf(first, c.guards == Guards::WalkShort ? kShortClick : kFarClick));
            ASSERT_EQ(hand.refused.size(), 0u);
        }
        const int32_t beastId = beast->Id;
        const int32_t beastArmour = beast->GetArmour(false);
        std::vector<int32_t> ids, last;
        for (BaseObject* g : guards) ids.push_back(g->Id), last.push_back(0);
        std::map<int32_t, uint32_t> bittenAt;

        Fight fight;
        int32_t beastLast = beast->GetDamage();
        for (uint32_t t = 0; t < kFightTicks && !fight.beastDown && fight.fallen < int32_t(ids.size()); ++t) {
            game.PlayPass(record, nullptr);
            BaseObject* b = gs->FindObject(beastId);
            if (b && b->GetDamage() != beastLast) {
                if (fight.onBeast.empty()) fight.firstBlow = int32_t(t);
                fight.onBeast.push_back(b->GetDamage() - beastLast);
                beastLast = b->GetDamage();
                fight.beastDown = beastLast >= MostHitPoints(b);
            }
            fight.fallen = 0;
            for (size_t i = 0; i < ids.size(); ++i) {
                BaseObject* g = gs->FindObject(ids[i]);
                const int32_t damage = g ? std::min(g->GetDamage(), MostHitPoints(g)) : last[i];
                if (damage != last[i]) {
                    fight.onGuard[ids[i]].push_back(damage - last[i]);
                    bittenAt.try_emplace(ids[i], t);
                    if (fight.firstBite < 0) fight.firstBite = int32_t(t);
                    last[i] = damage;
                }
                const bool down = !g || damage >= MostHitPoints(g);
                fight.fallen += down;
                const auto bitten = bittenAt.find(ids[i]);
                if (down || bitten == bittenAt.end() || fight.answered.count(ids[i])) continue;
                if (g->GetAttackTarget() == b)
                    fight.answered.insert(ids[i]);
                else if (t > bitten->second + kAnswerTicks && !fight.beastDown)
                    fight.unanswered.insert(ids[i]);
            }
        }
        int32_t harm = 0;
        for (int32_t h : fight.onBeast) harm += h;
        std::printf("%s: %zu blows on the beast for %d (armour %d) from tick %d, %zu guards bitten from tick %d, %d fell, "
                    "the beast %s\n",
                    c.what, fight.onBeast.size(), harm, beastArmour, int(fight.firstBlow), fight.onGuard.size(),
                    int(fight.firstBite), fight.fallen, fight.beastDown ? "fell" : "stands");

        // Whether it bit them at their posts or on their way, each guard
        // the beast bit and left standing turned on it.
        EXPECT_TRUE(fight.unanswered.empty()) << fight.unanswered.size() << " bitten guards did not turn on the beast";
        EXPECT_GT(harm, 0) << "the guards' arrows did the beast no harm";
        // Guards at their posts, or set on the beast with a click on it,
        // shoot as soon as it is in reach, before it bites. Guards walking
        // where they were sent shoot back once bitten, so the beast has the
        // first bite there.
        if (c.guards == Guards::Stand || c.guards == Guards::SetOnIt) {
            EXPECT_TRUE(fight.firstBlow >= 0 && (fight.firstBite < 0 || fight.firstBlow < fight.firstBite));
        }
        if (c.beast == ObjectTypeId::Raptor) {
            EXPECT_TRUE(fight.beastDown) << "six guards did not see off a raptor in " << kFightTicks << " ticks";
            EXPECT_EQ(fight.fallen, 0);
        } else {
            // The T-rex's bite is 1 to 10 and its strength of 30, more than
            // most people's hit points, and when it strikes from two hexes
            // it swallows the person whole: no guard outlives two bites.
            EXPECT_FALSE(fight.onGuard.empty()) << "the T-rex bit nobody";
            for (const auto& [id, blows] : fight.onGuard) {
                EXPECT_LE(blows.size(), 2u) << "guard " << id;
                BaseObject* g = gs->FindObject(id);
                if (!g) continue;  // fallen, and gone from the world
                EXPECT_GE(g->GetDamage(), MostHitPoints(g)) << "guard " << id << " outlived the T-rex's bites";
                EXPECT_GE(blows.front(), std::min(31, MostHitPoints(g))) << "guard " << id;
            }
        }
    }
    DiscardLoadedWorld();
}

}  // namespace
