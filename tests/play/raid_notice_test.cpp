// A raid the player does not see coming is still told: a rival's ritual
// cast on the player's camp through the game's own command, as the rival's
// computer player casts it, raises "You are under attack!" before the first
// of the player's people dies of it, and the deaths it deals are booked to
// the rival as kills. None of these blows has an attacker standing behind
// it: the lightning strikes from nowhere, the fire from the sky falls as a
// rock that no thrower holds, and the rings of fire and plague leave trails.
// Only the raided player's machine tells it: every machine of the game, and
// a game saved amid the raid and loaded, goes through the same worlds.
#include <gtest/gtest.h>

#include "play_world.h"

#include "core/text_id.h"
#include "files/saved_game.h"
#include "objects/static_object.h"
#include "world/religion_id.h"

#include <algorithm>
#include <map>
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

// A raid by the rival's rituals on the player's camp, step by step: which
// ritual of which religion, on what, at which tick. The tick of the save
// lies between the steps, where no cast is on its way.
struct RaidStep {
    uint32_t tick;
    ReligionId religion;
    int32_t ritual;
    enum Target { Man, Hut, Camp, BreakStone } target;
};
constexpr RaidStep kRaid[] = {
    {20, ReligionId::Earth, ToUnderlying(RitualId::Petrify), RaidStep::Man},
    {30, ReligionId::Earth, ToUnderlying(RitualId::Petrify), RaidStep::Hut},
    {40, ReligionId::Sky, ToUnderlying(RitualId::LightningBolt), RaidStep::Man},
    // After the save: the stone man broken, then fire from the sky, plague
    // and a ring of fire on the camp.
    {100, ReligionId::Sky, 0, RaidStep::BreakStone},
    {110, ReligionId::Sky, ToUnderlying(RitualId::Meteor), RaidStep::Camp},
    {130, ReligionId::Death, ToUnderlying(RitualId::Plague), RaidStep::Camp},
    {150, ReligionId::Death, ToUnderlying(RitualId::Inferno), RaidStep::Camp},
};
constexpr uint32_t kRaidSaveTick = 80;
constexpr uint32_t kRaidEndTick = 500;

// One machine's raid: the digest of its world at every tick, and its fields.
struct RaidRun {
    std::map<uint32_t, uint64_t> digests;
    std::map<uint32_t, WorldFields> fields;
    std::vector<uint8_t> atSave, atEnd;  // the world as the machines compare it
    std::vector<uint8_t> saved;          // the game saved at kRaidSaveTick
    PlayerRecord player, rival;          // the figures at the end
    int32_t stoneId = 0;                 // the man turned to stone
    HexPos camp;                         // where he stood
};

// Plays the raid on the running game from its tick to `end`.
void PlayRaid(Game& game, RaidRun& run, uint32_t end)
{
    Gamestate* gs = GetGamestate();
    GameRecord record;
    while (gs->tick < end) {
        for (const RaidStep& step : kRaid) {
            if (step.tick != gs->tick) continue;
            Tribe* rival = gs->GetTribe(kRival);
            rival->SetReligion(ToUnderlying(step.religion));
            const std::vector<BaseObject*> men = Own(ToUnderlying(ObjectTypeId::NeanderthalMale));
            const std::vector<BaseObject*> huts = Own(ToUnderlying(ObjectTypeId::NeanderthalHut));
            // The stone is made of the first man that can be held by a
            // spell, where the camp is aimed at later; the bolt falls on the
            // last man.
            BaseObject* man = men.empty() ? nullptr : men.back();
            if (step.ritual == RitualId::Petrify && step.target == RaidStep::Man) {
                const auto holdable = std::find_if(men.begin(), men.end(), [](BaseObject* m) { return m->CanBePetrified(); });
                ASSERT_NE(holdable, men.end());
                man = *holdable;
                run.stoneId = man->Id;
                run.camp = man->HexPosition;
            }
            if (step.target == RaidStep::BreakStone) {
                // A blow of the rival's breaks the figure.
                BaseObject* stone = gs->FindObject(run.stoneId);
                ASSERT_NE(stone, nullptr);
                ASSERT_TRUE(stone->IsPetrified());
                const PlayerRecord lost = *gs->GetPlayerRecord(kPlayer), killed = *gs->GetPlayerRecord(kRival);
                stone->TakeDamage(kMaxDamage, nullptr, 0, 0, kRival);
                EXPECT_GE(stone->GetDamage(), kMaxDamage);
                EXPECT_EQ(gs->GetPlayerRecord(kPlayer)->GetTotal(0), lost.GetTotal(0)) << "no second loss";
                EXPECT_EQ(gs->GetPlayerRecord(kRival)->GetTotal(2), killed.GetTotal(2)) << "no second kill";
                continue;
            }
            BaseObject* target = step.target == RaidStep::Camp ? nullptr : man;
            if (step.target == RaidStep::Hut) {
                ASSERT_FALSE(huts.empty());
                target = huts.front();
            }
            if (step.target != RaidStep::Camp) {
                ASSERT_NE(target, nullptr);
            }
            const HexPos at = target ? target->HexPosition : run.camp;
            ASSERT_TRUE(GetCommandSender()->SendCastSpell(target, at.col, at.row, step.ritual, kRival));
        }
        game.PlayPass(record, nullptr);
        run.fields[gs->tick] = TakeFields();
        run.digests[gs->tick] = Digest(run.fields[gs->tick]);
    }
}

// Where two runs' worlds first part after tick `from`, empty when never.
std::string FirstParting(const RaidRun& a, const RaidRun& b, uint32_t from)
{
    for (const auto& [tick, digest] : a.digests) {
        if (tick <= from) continue;
        const auto theirs = b.digests.find(tick);
        if (theirs == b.digests.end()) return "no tick " + std::to_string(tick);
        if (theirs->second != digest)
            return "tick " + std::to_string(tick) + ": " + DescribeDifference(a.fields.at(tick), b.fields.at(tick));
    }
    return a.atEnd == b.atEnd ? std::string() : "the worlds at the end: " + FirstDifference(a.atEnd, b.atEnd);
}

// The same raid on every machine of a network game, whoever sits at it: the
// player raided, the raider, or a third looking on. What a machine tells its
// own player alone (the alert, the lines of the dead) is told on the raided
// player's machine only and reaches nothing the machines compare: each
// turns the same man and hut to stone, books the same losses and kills and
// holds the same world at every tick. A game saved amid the raid and loaded
// on the raider's machine goes on as the game never saved: stone stays
// stone, and the figure broken after the load is no second loss.
TEST_F(RaidNotice, EveryMachinePlaysTheRaidAlikeWhoeverItsPlayerIs)
{
    const int32_t players[] = {kPlayer, kRival, 3};
    RaidRun runs[3];
    for (int i = 0; i < 3; ++i) {
        const int32_t local = players[i];
        SCOPED_TRACE("the machine of player " + std::to_string(local));
        DiscardLoadedWorld();
        lines.clear();
        links.session.singleMachine = [] { return true; };
        ASSERT_TRUE(LoadScenario(kMission));
        Game game;
        ASSERT_TRUE(game.Start());
        Gamestate* gs = GetGamestate();
        gs->localPlayer = local;
        GetHexMap()->RefreshLocalFog();
        // The tribes' end is decided as a network game decides it, alike on
        // every machine.
        links.session.singleMachine = [] { return false; };
        Tribe* rival = gs->GetTribe(kRival);
        ASSERT_NE(rival, nullptr);
        rival->SetRitualsKnown(6);
        rival->RaiseManaLimit(1000000);
        rival->AddMana(1000000);
        const PlayerRecord before = *gs->GetPlayerRecord(kPlayer);
        const PlayerRecord rivalBefore = *gs->GetPlayerRecord(kRival);

        RaidRun& run = runs[i];
        PlayRaid(game, run, kRaidSaveTick);
        ASSERT_FALSE(HasFatalFailure());
        // The man and the hut are stone, and booked lost at once.
        BaseObject* stone = gs->FindObject(run.stoneId);
        ASSERT_NE(stone, nullptr);
        EXPECT_TRUE(stone->IsPetrified());
        EXPECT_GE(gs->GetPlayerRecord(kPlayer)->GetTotal(1) - before.GetTotal(1), 1) << "the hut lost";
        EXPECT_GE(gs->GetPlayerRecord(kRival)->GetTotal(3) - rivalBefore.GetTotal(3), 1) << "the hut destroyed";
        const int32_t lostAtSave = gs->GetPlayerRecord(kPlayer)->GetTotal(0);
        ASSERT_TRUE(BuildWorldChecksumBytes(run.atSave));
        run.saved = game.SaveAtTurnStart();
        ASSERT_FALSE(run.saved.empty());
        // On from where a load would leave what no file holds.
        AlignWithLoadedWorld();
        PlayRaid(game, run, kRaidEndTick);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(BuildWorldChecksumBytes(run.atEnd));
        run.player = *gs->GetPlayerRecord(kPlayer);
        run.rival = *gs->GetPlayerRecord(kRival);
        EXPECT_GT(run.player.GetTotal(0), lostAtSave) << "the fire and the plague kill";

        // Only the raided player's machine tells of it.
        if (local == kPlayer) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), kNotice);
            // The man turned to stone is lost but told as an attack, and
            // his breaking is neither a death nor a second loss.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), kDied), run.player.GetTotal(0) - before.GetTotal(0) - 1)
                << "each death told";
        } else {
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
        if (i > 0) {
            EXPECT_TRUE(run.atSave == runs[0].atSave) << "at the save: " << FirstDifference(run.atSave, runs[0].atSave);
            EXPECT_EQ(FirstParting(runs[0], run, 0), "");
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(run.player.GetTotal(k), runs[0].player.GetTotal(k)) << "the raided player's figure " << k;
                EXPECT_EQ(run.rival.GetTotal(k), runs[0].rival.GetTotal(k)) << "the raider's figure " << k;
            }
        }
        DiscardLoadedWorld();
    }

    // The game saved on the raided player's machine, loaded on the raider's.
    RaidRun loaded;
    loaded.stoneId = runs[0].stoneId;
    loaded.camp = runs[0].camp;
    links.session.singleMachine = [] { return true; };
    ASSERT_TRUE(LoadSave(runs[0].saved));
    {
        Game game;
        ASSERT_TRUE(game.Start());
        game.Resume();
        Gamestate* gs = GetGamestate();
        ASSERT_EQ(gs->tick, kRaidSaveTick);
        gs->localPlayer = kRival;
        GetHexMap()->RefreshLocalFog();
        links.session.singleMachine = [] { return false; };
        BaseObject* stone = gs->FindObject(loaded.stoneId);
        ASSERT_NE(stone, nullptr);
        EXPECT_TRUE(stone->IsPetrified()) << "stone stays stone";
        PlayRaid(game, loaded, kRaidEndTick);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(BuildWorldChecksumBytes(loaded.atEnd));
        EXPECT_EQ(FirstParting(runs[0], loaded, kRaidSaveTick), "") << "the loaded game went on otherwise";
        EXPECT_EQ(gs->GetPlayerRecord(kPlayer)->GetTotal(0), runs[0].player.GetTotal(0));
        EXPECT_EQ(gs->GetPlayerRecord(kRival)->GetTotal(2), runs[0].rival.GetTotal(2));
    }
    DiscardLoadedWorld();
}

}  // namespace
