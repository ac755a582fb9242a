// The fighting mission of each tribe's campaign played as its briefing tells
// the player to play it: the people are armed at the armory (the hunt or
// guard job and a click on the armory, or the selection page's weapon button),
// and take the weapons the briefing names within seconds. Beside it, why the
// briefing names those jobs: with no job a click on the armory is a walk
// there, a gatherer's is refused, and gatherers and builders have no weapon
// button. And the fight that follows: a member armed for distance strikes a
// foe that can hurt it, whether it holds its guard post or falls back first.
#include <gtest/gtest.h>

#include "play_world.h"
#include "player_hand.h"

#include "audio/sound_manager.h"
#include "core/text_id.h"
#include "map/hex_geometry.h"
#include "map/liquid_type.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/task_code_id.h"
#include "platform/ini_file.h"
#include "sample_objectives.h"
#include "sample_texts.h"
#include "ui/command_vocabulary.h"
#include "world/race_id.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <utility>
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

// The weapon the player is told each kind of member takes at the armory:
// Cromagnon men a bow and women a boomerang, Neanderthal men a club and women
// a throwing axe, Saurians a javelin. Written out here, apart from the
// tables the game arms its people by, so a wrong table is seen.
ItemKind ToldWeapon(int32_t type)
{
    const std::map<int32_t, ItemKind> told = {
        {ToUnderlying(ObjectTypeId::CromagnonMale), ItemKind::Bow},
        {ToUnderlying(ObjectTypeId::CromagnonFemale), ItemKind::Boomerang},
        {ToUnderlying(ObjectTypeId::NeanderthalMale), ItemKind::Club},
        {ToUnderlying(ObjectTypeId::NeanderthalFemale), ItemKind::ThrownAxe},
        {ToUnderlying(ObjectTypeId::Saurian), ItemKind::Javelin}};
    const auto weapon = told.find(type);
    return weapon == told.end() ? ItemKind::None : weapon->second;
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
        // The camp's guards start armed, each with the weapon the player is
        // told its kind takes, which the briefing names; the others wait for
        // their jobs, and are the ones armed here.
        int32_t guards = 0;
        for (BaseObject* o : people) {
            if (o->GetJob() != ToUnderlying(JobId::Guard)) continue;
            ++guards;
            EXPECT_EQ(o->GetItem(), ToldWeapon(o->Type)) << "a guard of type " << int(o->Type);
            const std::string weapon = WeaponName(o->GetItem());
            EXPECT_NE(briefing.find(weapon), std::string::npos) << "a guard of type " << int(o->Type) << " carries " << weapon;
        }
        EXPECT_GT(guards, 0);
        std::erase_if(people, [](BaseObject* o) { return o->GetJob() != ToUnderlying(JobId::None); });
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
        // Each carries the weapon the player is told its kind takes, which
        // the briefing names.
        for (int32_t id : ids) {
            BaseObject* o = Standing(id);
            if (!o) continue;
            EXPECT_EQ(o->GetItem(), ToldWeapon(o->Type)) << "type " << int(o->Type);
            const std::string weapon = WeaponName(o->GetItem());
            EXPECT_NE(briefing.find(weapon), std::string::npos) << "type " << int(o->Type) << " carries " << weapon;
        }

        std::printf("%s: armed within %u ticks\n", t.file, slowest);
    }
    DiscardLoadedWorld();
}

// ---- A fight between one member and one rival ----

// How a fight opens: one of the player's members given a job by the job
// command and a weapon in hand, and a rival Saurian with a javelin at a
// distance, a sentry that takes the member on by itself or sent at it.
enum class Foe { Sentry, Attacking };
enum class Opening { Holds, StepsBack };
struct FightCase {
    const char* what;
    JobId job;
    ItemKind weapon;
    int32_t distance;  // hexes from the member to the foe; 0: the weapon's range
    Foe foe;
    bool sent;  // the member is sent at the foe with a click
    // A guard at its post strikes from where it stands; the others that are
    // faster and outrange a foe that can hurt them fall back a hex first.
    Opening opening;
};

// Within this many ticks the member's first blow lands: a hunter's lands at
// about 20, a foe sent from 8 hexes walks into range in about 40.
constexpr uint32_t kFirstHitTicks = 120;

// A member's stand on open level ground away from every camp: each hex
// within 10 of it is dry, bare ground near its height with nothing on it, so the foe walks straight in and the hex behind the member is open.
HexPos OpenGround()
{
    const HexMap* map = GetHexMap();
    Gamestate* gs = GetGamestate();
    const auto [width, height] = map->GetSize();
    constexpr int32_t kRoom = 10, kAway = 20, kRise = 12;
    for (int32_t row = kRoom; row < height - kRoom; row += 3)
        for (int32_t col = kRoom; col < width - kRoom; col += 3) {
            const HexCell* centre = map->GetCell(col, row);
            if (!centre) continue;
            bool open = true;
            for (int32_t i = 0; open && i < 400; ++i) {
                const HexPos at = HexMap::ComputeSpiralHex(col, row, 0, i);
                if (HexDistance(col, row, at.col, at.row) > kRoom) break;
                const HexCell* cell = map->GetCell(at.col, at.row);
                open = cell && std::abs(cell->Height() - centre->Height()) <= kRise &&
                       cell->Liquid() == LiquidType::None && cell->Item() == 0 && cell->Storeys() == 0;
            }
            for (BaseObject* o = gs->objectList->Next(nullptr); open && o; o = gs->objectList->Next(o))
                open = HexDistance(col, row, o->HexPosition.col, o->HexPosition.row) > (o->GetOwner() > 0 ? kAway : kRoom);
            if (open) return HexPos(col, row, centre->Height());
        }
    return NoPosition();
}

// The first hex `distance` from `from` on the same open ground.
HexPos HexAt(const HexPos& from, int32_t distance)
{
    for (int32_t i = 0; i < 4000; ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(from.col, from.row, 0, i);
        if (HexDistance(from.col, from.row, at.col, at.row) == distance)
            return HexPos(at.col, at.row, GetHexMap()->GetCell(at.col, at.row)->Height());
    }
    return NoPosition();
}

int32_t RivalSlot(RaceId race)
{
    Gamestate* gs = GetGamestate();
    for (int32_t slot = 1; slot < kPlayerSlots; ++slot)
        if (slot != kPlayer && gs->GetTribe(slot) && gs->GetTribe(slot)->GetRace() == race) return slot;
    return -1;
}

TEST_F(Warriors, AMemberArmedForDistanceStrikesAFoeThatCanHurtIt)
{
    const FightCase cases[] = {
        {"guard, bow, sentry foe beside it", JobId::Guard, ItemKind::Bow, 1, Foe::Sentry, false, Opening::Holds},
        {"guard, bow, sentry foe 4 hexes away", JobId::Guard, ItemKind::Bow, 4, Foe::Sentry, false, Opening::Holds},
        {"guard, bow, foe attacking from 2", JobId::Guard, ItemKind::Bow, 2, Foe::Attacking, false, Opening::Holds},
        {"guard, bow, foe attacking from 8", JobId::Guard, ItemKind::Bow, 8, Foe::Attacking, false, Opening::Holds},
        {"guard, boomerang, sentry foe 2 away", JobId::Guard, ItemKind::Boomerang, 2, Foe::Sentry, false,
         Opening::Holds},
        // Controls.
        {"hunter, bow, sentry foe beside it", JobId::Hunt, ItemKind::Bow, 1, Foe::Sentry, false, Opening::StepsBack},
        {"sentry, bow, sentry foe beside it", JobId::Sentry, ItemKind::Bow, 1, Foe::Sentry, false,
         Opening::StepsBack},
        {"guard sent with a click, bow, sentry foe beside it", JobId::Guard, ItemKind::Bow, 1, Foe::Sentry, true,
         Opening::StepsBack},
        {"guard, spear, sentry foe beside it", JobId::Guard, ItemKind::SpearAndShield, 1, Foe::Sentry, false, Opening::Holds},
        {"guard, bow, sentry foe at its range", JobId::Guard, ItemKind::Bow, 0, Foe::Sentry, false, Opening::Holds},
    };
    for (const FightCase& c : cases) {
        SCOPED_TRACE(c.what);
        DiscardLoadedWorld();
        ASSERT_TRUE(LoadScenario("cromag05.scn"));
        Game game;
        ASSERT_TRUE(game.Start());
        Gamestate* gs = GetGamestate();
        GameRecord record;
        const int32_t rival = RivalSlot(RaceId::Saurian);
        ASSERT_GT(rival, 0);
        const HexPos stand = OpenGround();
        ASSERT_NE(stand, NoPosition());

        // Cromagnon women carry the boomerang, men the bow and the spear.
        const int32_t type = c.weapon == ItemKind::Boomerang ? kFemale : kMale;
        auto* member = dynamic_cast<AnimateObject*>(gs->CreateObject(type, kPlayer, HexToWorld(stand), false));
        ASSERT_NE(member, nullptr);
        // A member of the camp and a Saurian of the rival's, as the mission
        // has them: the member is faster and sees (so shoots) farther.
        member->Smarts = 6;
        member->Speed = 5;
        member->Strength = 5;
        ASSERT_TRUE(GiveJob(member, c.job));
        game.PlayPass(record, nullptr);
        ASSERT_EQ(member->GetJob(), ToUnderlying(c.job));
        member->SetItem(ToUnderlying(c.weapon));
        const int32_t distance = c.distance > 0 ? c.distance : member->GetAttackRange();
        auto* foe = dynamic_cast<AnimateObject*>(
            gs->CreateObject(ToUnderlying(ObjectTypeId::Saurian), rival, HexToWorld(HexAt(stand, distance)), false));
        ASSERT_NE(foe, nullptr);
        foe->Smarts = 5;
        foe->Speed = 4;
        foe->Strength = 7;
        foe->SetItem(ToUnderlying(ItemKind::Javelin));
        if (c.foe == Foe::Sentry) {
            foe->SetJob(ToUnderlying(JobId::Sentry));
        } else {
            foe->SetAttackTarget(member);
            foe->StartTask(ToUnderlying(TaskCodeId::Attack));
        }
        if (c.sent) {
            ASSERT_EQ(ClickAndSee(member, foe), Click::Attack);
        }
        const int32_t memberId = member->Id, foeId = foe->Id;
        const int32_t foeDamage = foe->GetDamage();

        // Played until the member's first blow lands on the foe.
        const uint32_t start = gs->tick;
        uint32_t hitAt = 0;
        HexPos memberAtHit = NoPosition();
        while (gs->tick < start + kFirstHitTicks && hitAt == 0) {
            game.PlayPass(record, nullptr);
            BaseObject* m = Standing(memberId);
            BaseObject* f = gs->FindObject(foeId);
            if (!m) break;
            if (!f || f->GetDamage() > foeDamage) {
                hitAt = gs->tick - start;
                memberAtHit = m->HexPosition;
            }
        }
        std::printf("%s: first hit at tick %u\n", c.what, hitAt);
        if (hitAt == 0) {
            ADD_FAILURE() << "no hit in " << kFirstHitTicks << " ticks; the member "
                          << (Standing(memberId) ? "stands" : "fell");
            continue;
        }
        const int32_t moved = HexDistance(memberAtHit.col, memberAtHit.row, stand.col, stand.row);
        if (c.opening == Opening::Holds)
            EXPECT_EQ(moved, 0) << "the member left its stand";
        else
            EXPECT_GT(moved, 0) << "the member struck without falling back";
    }
    DiscardLoadedWorld();
}

}  // namespace

// ---- An attack order on a far foe ----

namespace far_foe {

// Within this many ticks of the click every warrior is on its way: a
// warrior that has set off has closed this many hexes on its target.
constexpr uint32_t kSetOffTicks = 200;
constexpr int32_t kClosedHexes = 3;

struct OrderCase {
    int32_t camp;        // the foe's slot
    int32_t person;      // which of its people (by id order)
    bool atTheFire;      // the four were walked to their camp's fire first
    uint32_t waitTicks;  // how long they went on at their jobs before the click
};

int32_t HexesApart(BaseObject* a, BaseObject* b)
{
    return HexDistance(a->HexPosition.col, a->HexPosition.row, b->HexPosition.col, b->HexPosition.row);
}

}  // namespace far_foe

// A network game's camp: every member has the hunt job from the start. Four
// of them armed, a click on a person of a far camp sends all four after it.
TEST_F(Warriors, FourHuntersSentAtAPersonOfAFarCampAllSetOff)
{
    using namespace far_foe;
    std::vector<OrderCase> cases;
    for (int32_t camp = 2; camp <= 4; ++camp)
        for (int32_t person : {0, 2, 4})
            for (bool fire : {false, true})
                for (uint32_t wait : {0u, 13u, 60u, 300u}) cases.push_back({camp, person, fire, wait});
    ASSERT_TRUE(WriteMultiplayerScenarios(folder / "scenario"));
    int failures = 0, ordered = 0;
    for (const OrderCase& c : cases) {
        SCOPED_TRACE("camp " + std::to_string(c.camp) + ", person " + std::to_string(c.person) +
                     (c.atTheFire ? ", at the fire" : "") + ", after " + std::to_string(c.waitTicks) + " ticks");
        DiscardLoadedWorld();
        ASSERT_TRUE(LoadScenario("mplay4_00.scn"));
        Game game;
        ASSERT_TRUE(game.Start());
        Gamestate* gs = GetGamestate();
        GameRecord record;
        auto playFor = [&](uint32_t ticks) {
            for (const uint32_t end = gs->tick + ticks; gs->tick < end;) game.PlayPass(record, nullptr);
        };
        // The player sees the far camp (the map revealed at the first tick,
        // as the game's option does): a click on one of its people is an
        // attack, not a walk onto unexplored ground.
        bool reveal = true;
        links.shell.takeRevealMapRequest = [&reveal] { return std::exchange(reveal, false); };
        playFor(1);
        links.shell.takeRevealMapRequest = [] { return false; };
        ASSERT_NE(gs->mapRevealed, 0);
        // As the network game's load gives them.
        std::vector<BaseObject*> people;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->GetOwner() == kPlayer && IsTribeMemberCategory(o->GetCategory())) people.push_back(o);
        for (BaseObject* o : people) o->SetJob(ToUnderlying(JobId::Hunt));
        std::sort(people.begin(), people.end(), [](BaseObject* a, BaseObject* b) { return a->Id < b->Id; });
        ASSERT_GE(people.size(), 4u);
        people.resize(4);
        // Armed as the player arms them: a click on the armory.
        const std::vector<BaseObject*> armories = Own(RaceArmoryType(gs->GetTribe(kPlayer)->GetRace()));
        ASSERT_FALSE(armories.empty());
        playFor(2);
        for (BaseObject* o : people) ASSERT_EQ(ClickAndSee(o, armories.front()), Click::Use);
        {
            const uint32_t sent = gs->tick;
            auto armed = [&] {
                return std::all_of(people.begin(), people.end(),
                                   [](BaseObject* o) { return Alive(o) && IsRangedWeaponItem(o->GetItem()); });
            };
            while (gs->tick < sent + kArmingTicks && !armed()) game.PlayPass(record, nullptr);
            ASSERT_TRUE(armed());
        }

        std::vector<BaseObject*> foes;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->GetOwner() == c.camp && IsTribeMemberCategory(o->GetCategory())) foes.push_back(o);
        std::sort(foes.begin(), foes.end(), [](BaseObject* a, BaseObject* b) { return a->Id < b->Id; });
        if (foes.size() <= size_t(c.person)) continue;
        const int32_t foeId = foes[size_t(c.person)]->Id;

        // Gathered round their camp's fire, as the player finds them there.
        if (c.atTheFire) {
            const std::vector<BaseObject*> fires = Own(ToUnderlying(ObjectTypeId::Campfire));
            ASSERT_FALSE(fires.empty());
            play::Click(people, nullptr, HexAt(fires.front()->HexPosition, 2));
        }
        playFor(c.waitTicks);
        BaseObject* foe = Standing(foeId);
        ASSERT_NE(foe, nullptr);
        std::vector<int32_t> ids, startApart;
        for (BaseObject* o : people) {
            ASSERT_TRUE(Alive(o));
            ids.push_back(o->Id);
            startApart.push_back(HexesApart(o, foe));
        }
        ASSERT_EQ(CursorOrder(people.front(), foe, foe->HexPosition).kind, ClickOrderKind::AttackObject);
        const PlayerHand hand = play::Click(people, foe, foe->HexPosition);
        ASSERT_EQ(hand.refused.size(), 0u);

        const uint32_t clicked = gs->tick;
        std::map<int32_t, uint32_t> setOffAt;
        while (gs->tick < clicked + kSetOffTicks && setOffAt.size() < ids.size()) {
            game.PlayPass(record, nullptr);
            BaseObject* f = Standing(foeId);
            if (!f) break;
            for (size_t i = 0; i < ids.size(); ++i) {
                BaseObject* o = Standing(ids[i]);
                if (o && !setOffAt.count(ids[i]) && HexesApart(o, f) <= startApart[i] - kClosedHexes)
                    setOffAt[ids[i]] = gs->tick - clicked;
            }
        }
        // A foe that fell to someone else before the four came ends the case.
        if (!Standing(foeId)) continue;
        ++ordered;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (setOffAt.count(ids[i])) continue;
            ++failures;
            BaseObject* o = Standing(ids[i]);
            ADD_FAILURE() << "warrior " << ids[i] << " did not set off in " << kSetOffTicks << " ticks; "
                          << (o ? "it stands " + std::to_string(HexesApart(o, Standing(foeId))) + " hexes away (" +
                                      std::to_string(startApart[i]) + " at the click), task " +
                                      std::to_string(o->GetTaskCode()) + ", activity " +
                                      std::to_string(o->GetActivity()) + ", waiting for a route " +
                                      std::to_string(o->IsWaitingForRoute()) + ", request pending " +
                                      std::to_string(o->IsRouteRequestPending()) + ", attack target " +
                                      std::to_string(o->GetAttackTarget() ? o->GetAttackTarget()->Id : 0)
                                : std::string("it fell"));
        }
    }
    // Most camps keep the people the cases name.
    EXPECT_GE(ordered, int(cases.size()) / 2);
    std::printf("far foe: %d of %zu orders followed to the end, %d warriors stood\n", ordered, cases.size(), failures);
    DiscardLoadedWorld();
}

// Women of the small valley's camp gather at the palms, are given the guard
// job, are sent to a post by the campfire and, on their way there, are sent
// for their weapons. Route answers come late, as on a busy machine (the path
// worker runs on every tenth tick only). Each of them reaches the armory and
// takes her boomerang: none stays for good behind a guard that stands at its
// post on her way (asked to make way, it steps aside and straight back).
TEST_F(Warriors, WomenSentForWeaponsOnTheWayToTheirPostAllFetchThem)
{
    ASSERT_TRUE(LoadScenario(kScenario));
    Game game;
    ASSERT_TRUE(game.Start());
    Gamestate* gs = GetGamestate();
    GameRecord record;
    auto playFor = [&](uint32_t ticks) {
        for (const uint32_t end = gs->tick + ticks; gs->tick < end;) game.PlayPass(record, nullptr);
    };
    GetWorldTickHooks().RunPathWorkerSlice = [gs] {
        if (gs->tick % 10 == 0)
            if (PathWorker* worker = GetPathWorker()) worker->RunSlice(600000);
    };
    playFor(10);
    std::vector<BaseObject*> women = Own(kFemale);
    ASSERT_GE(women.size(), 4u);
    women.resize(4);
    for (BaseObject* o : women) ASSERT_TRUE(GiveJob(o, JobId::Gather));
    playFor(2);
    // The palms nearest the camp: the first hex where the pointer offers
    // the women its use.
    HexPos palm = NoPosition();
    for (int32_t i = 0; i < 2000 && palm == NoPosition(); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(kCampCol, kCampRow, 0, i);
        const HexCell* cell = GetHexMap()->GetCell(at.col, at.row);
        if (!cell || cell->Item() == 0) continue;
        const HexPos hex(at.col, at.row, cell->Height());
        if (CursorOrder(women[0], nullptr, hex).kind == ClickOrderKind::UseHex) palm = hex;
    }
    ASSERT_NE(palm, NoPosition());
    play::Click(women, nullptr, palm);
    playFor(500);
    for (BaseObject* o : women) ASSERT_TRUE(GiveJob(o, JobId::Guard));
    const std::vector<BaseObject*> fires = Own(ToUnderlying(ObjectTypeId::Campfire));
    ASSERT_FALSE(fires.empty());
    playFor(5);
    play::Click(women, nullptr, HexAt(fires.front()->HexPosition, 3));
    playFor(12);
    int pressed = 0;
    for (BaseObject* o : women) pressed += PressWeaponButton(o);
    EXPECT_EQ(pressed, 4);
    playFor(500);
    GetWorldTickHooks().RunPathWorkerSlice = nullptr;
    for (BaseObject* o : women)
        EXPECT_EQ(o->GetItem(), ToUnderlying(ItemKind::Boomerang))
            << "woman " << o->Id << " stands at " << o->HexPosition.col << "," << o->HexPosition.row << " on her way to "
            << o->GetDestination().col << "," << o->GetDestination().row;
    DiscardLoadedWorld();
}
