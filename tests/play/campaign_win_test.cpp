// Every campaign mission of every tribe won as a new player wins it: with only the orders the interface gives (jobs from the
// command panel, the armory click or the weapon button, buildings placed on
// the map, clicks on foes with warriors selected), sent by the game's own
// order path (player_hand.h), within half an hour of game time. The player
// follows a plan, not a script for one game: what it does next depends on
// what it sees (a raid at the camp, a store that pays for the next building,
// the mana for a ritual, which foes still stand). Each mission is played from
// the random numbers the program itself has when it starts a mission after
// another world (every world read rebuilds the synchronised table, which
// reseeds the reading thread's own numbers), and from a few more streams in
// the sweep (ctest label `sweep`, left out of scripts/test).
#include <gtest/gtest.h>

#include "play_world.h"
#include "player_hand.h"

#include "audio/sound_manager.h"
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "sample_campaign.h"
#include "ui/screens/screen_services.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace play;

// Half an hour at normal speed (ten ticks a second).
constexpr uint32_t kPlayerTicks = 18000;
// How often the player looks at the game and gives orders: every few
// seconds, as a player's attention goes round the screen.
constexpr uint32_t kLookEvery = 30;
// How near to the camp foes count as a raid.
constexpr int32_t kCampRadius = 16;
// How far from the camp a rival shaman seen counts as a raid: the briefings
// warn that the rivals' shamans strike a camp by ritual once their people
// have seen it, and they cast from beyond the camp's edge.
constexpr int32_t kShamanWatch = 26;
// How far the group looks for foes round itself, and how far short of a
// rival camp it gathers before it goes in.
constexpr int32_t kSight = 14;
constexpr int32_t kStageDistance = 16;
// How near a beast must come before the group turns on it.
constexpr int32_t kBeastRange = 10;
// How long the fighting missions' warriors are held at home before they set
// out, a raid at the camp not counted: the minute the armory takes to arm
// them all. The rival camps grow fast once their huts fill: ten warriors
// sent after five minutes met twice as many foes and were lost.
constexpr uint32_t kHoldTicks = 600;

// The program's own stream, and the sweep's others (local seeds).
constexpr int32_t kProgramStream = -1;
constexpr int32_t kSweepStreams[] = {0, 1, 2, 3, 7};

// A new game from the scenario file, as the program starts a mission after
// another world: the world read builds the synchronised table afresh, and
// building it seeds this thread's own numbers.
bool StartAfterAnotherWorld(const fs::path& path)
{
    FreeGameRandomTable();
    ResetObjectIds();
    SetNextTimedEventId(1);
    GameFileState state;
    return ReadScenario(path, ScenarioReadOptions{}, state) && GetGamestate();
}

// A new game from the scenario file, from the program's stream or from a
// stream of the sweep's.
bool StartFromStream(const fs::path& path, int32_t stream)
{
    return stream == kProgramStream ? StartAfterAnotherWorld(path) : StartScenarioAfresh(path, uint32_t(stream));
}

// Whether an object still stands: in the world, and not dying.
bool Alive(BaseObject* o)
{
    return o && !o->HasObjectFlag(kObjDeleted | kObjRemoved) && o->GetActionState() != ObjectState::DeathAnimation &&
           o->GetDamage() < 10 * int32_t(o->GetStrength(false));
}

// What the armory hands out (a pickaxe or a torch is no weapon).
bool IsWeapon(int32_t item)
{
    return IsRangedWeaponItem(item) || IsShieldWeaponItem(item);
}

// The player's people who take jobs, by id (the shaman keeps to prayer).
std::vector<BaseObject*> People()
{
    std::vector<BaseObject*> out;
    Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->GetOwner() == kPlayer && IsWorkerType(o->Type) && Alive(o)) out.push_back(o);
    std::sort(out.begin(), out.end(), [](BaseObject* a, BaseObject* b) { return a->Id < b->Id; });
    return out;
}

// The rivals' people (with the javelin throwers and catapults they drive,
// which the briefings name) and buildings the player can see on the map (on
// ground it has explored), nearest to `from` first.
std::vector<BaseObject*> FoesSeen(HexPos from, bool people)
{
    std::vector<BaseObject*> out;
    Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        const int32_t owner = o->GetOwner();
        if (owner < 2 || owner > 8 || !Alive(o) || !IsExploredByLocalPlayer(o->HexPosition)) continue;
        const bool member = IsTribeMemberType(o->Type) || o->Type == ObjectTypeId::JavelinThrower ||
                            o->Type == ObjectTypeId::Catapult;
        const bool building = IsStructureCategory(o->GetCategory()) && o->Type != ObjectTypeId::Signpost;
        if (people ? member : building) out.push_back(o);
    }
    std::sort(out.begin(), out.end(), [&](BaseObject* a, BaseObject* b) {
        const int32_t da = HexDistance(from.col, from.row, a->HexPosition.col, a->HexPosition.row);
        const int32_t db = HexDistance(from.col, from.row, b->HexPosition.col, b->HexPosition.row);
        return da != db ? da < db : a->Id < b->Id;
    });
    return out;
}

// The player's buildings of a type, standing, going up or planned (a
// site's signpost names what it will be).
int32_t Planned(int32_t type)
{
    int32_t n = 0;
    for (BaseObject* o : Own(type))
        if (o->GetState(false) != ObjectState::Wrecked) ++n;
    for (BaseObject* o : Own(ToUnderlying(ObjectTypeId::Signpost)))
        if (o->GetBuildType() == type) ++n;
    return n;
}

// The wild beasts that attack people (raptors and tyrannosaurs) the player
// can see, nearest to `from` first.
std::vector<BaseObject*> BeastsSeen(HexPos from)
{
    std::vector<BaseObject*> out;
    Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->GetOwner() == 0 && (o->Type == ObjectTypeId::Raptor || o->Type == ObjectTypeId::TRex) && Alive(o) &&
            IsExploredByLocalPlayer(o->HexPosition))
            out.push_back(o);
    std::sort(out.begin(), out.end(), [&](BaseObject* a, BaseObject* b) {
        const int32_t da = HexDistance(from.col, from.row, a->HexPosition.col, a->HexPosition.row);
        const int32_t db = HexDistance(from.col, from.row, b->HexPosition.col, b->HexPosition.row);
        return da != db ? da < db : a->Id < b->Id;
    });
    return out;
}

int32_t Sites()
{
    return int32_t(Own(ToUnderlying(ObjectTypeId::Signpost)).size());
}

int32_t UnderConstruction()
{
    int32_t n = Sites();
    Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->GetOwner() == kPlayer && o->GetState(false) == ObjectState::UnderConstruction) ++n;
    return n;
}

// The middle of a set of units.
HexPos Middle(const std::vector<BaseObject*>& units)
{
    if (units.empty()) return HexPos(0, 0, 0);
    int32_t c = 0, r = 0;
    for (BaseObject* o : units) c += o->HexPosition.col, r += o->HexPosition.row;
    return HexPos(c / int32_t(units.size()), r / int32_t(units.size()), 0);
}

// What the player's game came to.
struct Outcome {
    int32_t result = 0;
    uint32_t decidedAt = 0;
    std::string notes;
};

// The player: a plan for the mission's goal, acted on every few seconds.
class Player {
public:
    // `startTick`: when the player gives its first orders, after looking
    // round (a multiple of kLookEvery; 0: at once).
    explicit Player(int32_t mission, uint32_t startTick = 0) : goal_(CampaignGoalOf(mission)), startTick_(startTick)
    {
        Gamestate* gs = GetGamestate();
        race_ = gs->GetTribe(kPlayer)->GetRace();
        const std::vector<BaseObject*> fires = Own(ToUnderlying(ObjectTypeId::Campfire));
        camp_ = fires.empty() ? HexPos(64, 64, 0) : fires.front()->HexPosition;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->Type == ObjectTypeId::Campfire && o->GetOwner() >= 2 && o->GetOwner() <= 8)
                rivalCamps_.push_back({o->GetOwner(), o->HexPosition});
        std::sort(rivalCamps_.begin(), rivalCamps_.end(), [&](const RivalCamp& a, const RivalCamp& b) {
            return HexDistance(camp_.col, camp_.row, a.at.col, a.at.row) <
                   HexDistance(camp_.col, camp_.row, b.at.col, b.at.row);
        });
    }

    void Look(uint32_t tick)
    {
        if (tick < startTick_ + kLookEvery) return;
        if (tick == startTick_ + kLookEvery) Begin();
        Arm();
        if (goal_.defeatRivals)
            Fight(tick);
        else
            Build(tick);
        Defend(tick);
    }

    std::string notes;

    // The tick the player first saw a raid at its camp, 0 when none came.
    uint32_t FirstRaidAt() const { return firstRaidAt_; }

private:
    // At the start: who does what. A fighting mission arms everyone with
    // the guard job (a guard strikes what comes within its reach by itself);
    // a building mission arms a guard of four at home, has three builders,
    // and the rest gather; the shaman prays. A camp too small for that (the
    // first missions') follows the first mission's help: most of them
    // gather, two build, and the rest stay on guard.
    void Begin()
    {
        const std::vector<BaseObject*> people = People();
        size_t guards = goal_.defeatRivals ? people.size() : std::min<size_t>(4, people.size());
        size_t builders = 3;
        if (!goal_.defeatRivals && people.size() <= guards + builders) {
            builders = std::min<size_t>(2, people.size() / 2);
            guards = people.size() - builders - (people.size() + 1) / 2;
        }
        for (size_t i = 0; i < people.size(); ++i) {
            BaseObject* o = people[i];
            if (i < guards) {
                EXPECT_TRUE(GiveJob(o, JobId::Guard)) << "the guard job was refused";
                warriors_.push_back(o->Id);
            } else if (i < guards + builders) {
                EXPECT_TRUE(GiveJob(o, JobId::Build));
                builders_.push_back(o->Id);
            } else {
                EXPECT_TRUE(GiveJob(o, JobId::Gather));
                gatherers_.push_back(o->Id);
            }
        }
        buildersAtStart_ = builders_.size();
        for (BaseObject* shaman : Own(ToUnderlying(race_ == 1   ? ObjectTypeId::NeanderthalShaman
                                                   : race_ == 2 ? ObjectTypeId::CromagnonShaman
                                                                : ObjectTypeId::SaurianShaman)))
            GiveJob(shaman, JobId::Pray);
    }

    std::vector<BaseObject*> Living(const std::vector<int32_t>& ids) const
    {
        std::vector<BaseObject*> out;
        for (int32_t id : ids)
            if (BaseObject* o = GetGamestate()->FindObject(id); Alive(o)) out.push_back(o);
        return out;
    }

    // Every warrior without a weapon is sent to the armory: a click on it,
    // or every third the weapon button.
    void Arm()
    {
        const std::vector<BaseObject*> armories = Own(kArmoryOf[race_]);
        if (armories.empty()) return;
        int32_t n = 0;
        for (BaseObject* o : Living(warriors_)) {
            if (IsWeapon(o->GetItem())) continue;
            // Sent once, and again only if still unarmed a while later.
            const auto sent = armingSent_.find(o->Id);
            if (sent != armingSent_.end() && sent->second + 300 > GetGamestate()->tick) continue;
            armingSent_[o->Id] = GetGamestate()->tick;
            if (++n % 3 == 0 && PressWeaponButton(o)) continue;
            ClickOn(o, armories.front());
        }
    }

    std::vector<BaseObject*> Armed() const
    {
        std::vector<BaseObject*> out;
        for (BaseObject* o : Living(warriors_))
            if (IsWeapon(o->GetItem())) out.push_back(o);
        return out;
    }

    // A raid at the camp (or a rival shaman in sight of it): the armed
    // warriors at home are sent at the nearest raider, all together.
    void Defend(uint32_t tick)
    {
        std::vector<BaseObject*> raiders = FoesSeen(camp_, true);
        raiders.erase(std::remove_if(raiders.begin(), raiders.end(),
                                     [&](BaseObject* o) {
                                         const int32_t d = HexDistance(camp_.col, camp_.row, o->HexPosition.col,
                                                                       o->HexPosition.row);
                                         return d > (CanUseTemple(int32_t(o->Type)) ? kShamanWatch : kCampRadius);
                                     }),
                      raiders.end());
        const bool raid = !raiders.empty();
        if (raid) {
            if (!raidSeen_) {
                notes += "raid at " + std::to_string(tick) + "; ";
                firstRaidAt_ = tick;
            }
            raidSeen_ = true;
            lastRaidAt_ = tick;
            if (attacking_) return;
            std::vector<BaseObject*> home;
            for (BaseObject* o : Armed())
                if (HexDistance(camp_.col, camp_.row, o->HexPosition.col, o->HexPosition.row) <= kShamanWatch + 4)
                    home.push_back(o);
            if (home.empty()) return;
            if (raiders.front()->Id != defendTarget_ || tick >= defendClickAt_ + 150) {
                defendTarget_ = raiders.front()->Id;
                defendClickAt_ = tick;
                Click(home, raiders.front(), raiders.front()->HexPosition);
            }
        } else if (raidSeen_ && !raidBeaten_ && tick > lastRaidAt_ + 300) {
            raidBeaten_ = true;
            notes += "raid beaten by " + std::to_string(tick) + "; ";
        }
    }

    // The fighting mission: arm everyone and hold them at home for the
    // minute that takes, or until a raid there is beaten; then take them as
    // one group against the nearest rival camp (its people first, then its
    // buildings), and on to the next.
    void Fight(uint32_t tick)
    {
        const std::vector<BaseObject*> armed = Armed();
        if (!attacking_) {
            const bool ready = armed.size() >= Living(warriors_).size() && !armed.empty();
            if (ready && (raidBeaten_ || (!raidSeen_ && tick >= kHoldTicks))) {
                attacking_ = true;
                notes += "attack from " + std::to_string(tick) + " with " + std::to_string(armed.size()) + "; ";
            }
            return;
        }
        if (armed.empty()) return;
        const HexPos middle = Middle(armed);
        // Foes in sight of the group: a beast at hand first (the rivals'
        // lands are the beasts' too), then the people, then the buildings.
        std::vector<BaseObject*> foes = Near(BeastsSeen(middle), middle, kBeastRange);
        if (foes.empty()) foes = Near(FoesSeen(middle, true), middle, kSight);
        if (foes.empty()) foes = Near(FoesSeen(middle, false), middle, kSight);
        if (!foes.empty()) {
            BaseObject* target = foes.front();
            if (target->Id != attackTarget_ || tick >= attackClickAt_ + 300) {
                attackTarget_ = target->Id;
                attackClickAt_ = tick;
                Click(armed, target, target->HexPosition);
            }
            return;
        }
        attackTarget_ = 0;
        // None in sight: towards the nearest camp whose tribe still lives (the
        // tribe list shows it), first to a gathering place short of it, where
        // the group waits until all have come, then into the camp.
        for (const RivalCamp& camp : rivalCamps_) {
            if (GetGamestate()->GetTribe(camp.owner)->CountMembers() == 0) continue;
            const HexPos stage = ShortOf(camp.at, middle, kStageDistance);
            const bool staged = HexDistance(middle.col, middle.row, stage.col, stage.row) <= 4 ||
                                HexDistance(middle.col, middle.row, camp.at.col, camp.at.row) < kStageDistance;
            if (stagedFor_ != camp.owner && staged) {
                stagedFor_ = camp.owner;
                stagedAt_ = tick;
            }
            const bool gathered = stagedFor_ == camp.owner && tick >= stagedAt_ + 100;
            const HexPos to = gathered ? camp.at : stage;
            if (tick < walkClickAt_ + 300 && to == walkTo_) return;
            walkClickAt_ = tick;
            walkTo_ = to;
            Click(armed, nullptr, to);
            return;
        }
    }

    // The foes within `range` hexes of `from`.
    static std::vector<BaseObject*> Near(std::vector<BaseObject*> foes, HexPos from, int32_t range)
    {
        foes.erase(std::remove_if(foes.begin(), foes.end(),
                                  [&](BaseObject* o) {
                                      return HexDistance(from.col, from.row, o->HexPosition.col, o->HexPosition.row) >
                                             range;
                                  }),
                   foes.end());
        return foes;
    }

    // The hex `distance` hexes short of `to` on the way from `from`.
    static HexPos ShortOf(HexPos to, HexPos from, int32_t distance)
    {
        const int32_t d = HexDistance(from.col, from.row, to.col, to.row);
        if (d <= distance) return from;
        return HexPos(to.col + (from.col - to.col) * distance / d, to.row + (from.row - to.row) * distance / d, 0);
    }

    // The building mission: keep two sites going, the next building of the
    // goal placed once the store pays for it; a totem pole raised whenever
    // the mana is there.
    void Build(uint32_t tick)
    {
        const int32_t kinds[4][2] = {{kHutOf[race_], goal_.homes},
                                     {kCarverOf[race_], goal_.carvers},
                                     {kArmoryOf[race_], goal_.armories},
                                     {ToUnderlying(race_ == 1   ? ObjectTypeId::EarthTotemPole
                                                   : race_ == 2 ? ObjectTypeId::SkyTotemPole
                                                                : ObjectTypeId::DeathTotemPole),
                                      goal_.totems}};
        Tribe& tribe = *GetGamestate()->GetTribe(kPlayer);
        const int32_t totemType = kinds[3][0];
        if (int32_t(Own(totemType).size()) < goal_.totems &&
            tribe.CanCastRitual(ToUnderlying(RitualId::RaiseTotemPole), false) && tick >= castAt_ + 100) {
            castAt_ = tick;
            CastTotem();
        }
        const ObjectTypeTable* types = GetObjectTypeTable();
        // The stone the next building of the goal costs, as the build page
        // shows it (0 when every one is placed).
        int32_t nextStone = 0, nextWood = 0;
        for (int k = 0; k < 3; ++k)
            if (Planned(kinds[k][0]) < kinds[k][1]) {
                nextStone = types->Type(kinds[k][0]).StoneNeeded;
                nextWood = types->Type(kinds[k][0]).WoodNeeded;
                break;
            }
        Fetch(tick, tribe.GetStone() - tribe.GetStoneStillNeeded() < nextStone,
              tribe.GetWood() - tribe.GetWoodStillNeeded() < nextWood);
        Rebuild(tick);
        if (UnderConstruction() >= 2 || tick < placedAt_ + 50) return;
        const std::vector<BaseObject*> builders = Living(builders_);
        if (builders.empty()) return;
        for (int k = 0; k < 3; ++k) {
            const int32_t type = kinds[k][0];
            if (Planned(type) >= kinds[k][1]) continue;
            if (tribe.GetWood() < types->Type(type).WoodNeeded || tribe.GetStone() < types->Type(type).StoneNeeded)
                continue;
            // Round the camp, a ring further out for each building.
            const int32_t n = placed_++;
            const int32_t dir = n % 6, ring = 9 + 3 * (n / 6);
            const int32_t dc[6] = {1, 1, 0, -1, -1, 0}, dr[6] = {-1, 1, 1, 1, -1, -1};
            if (PlaceBuilding(type, camp_.col + dc[dir] * ring, camp_.row + dr[dir] * ring, {builders.front()})) {
                placedAt_ = tick;
                notes += "site " + std::to_string(type) + " at " + std::to_string(tick) + "; ";
            }
            return;
        }
    }

    // Builders lost while sites still wait: gatherers are given the build
    // job from the command panel until the builders are as many as at the
    // start (the selection page shows who does what).
    void Rebuild(uint32_t tick)
    {
        if (UnderConstruction() == 0 || Living(builders_).size() >= buildersAtStart_) return;
        for (BaseObject* o : Living(gatherers_)) {
            if (Living(builders_).size() >= buildersAtStart_) break;
            if (!GiveJob(o, JobId::Build)) continue;
            builders_.push_back(o->Id);
            std::erase(gatherers_, o->Id);
            std::erase(stoneGatherers_, o->Id);
            std::erase(woodGatherers_, o->Id);
            notes += "new builder at " + std::to_string(tick) + "; ";
        }
    }

    // Stone and wood, as the briefing, the messages and the README tell it:
    // gatherers keep to what they fetched last and new ones go to the trees,
    // so while the store (less what the sites still wait for) does not pay
    // the next building's stone, half of the gatherers are selected and sent
    // by a click on the quarry ground seen nearest the camp; while it pays
    // the stone but not the wood (the quarry dug out, or every gatherer
    // kept to stone), half are sent by a click on the tree seen nearest.
    void Fetch(uint32_t tick, bool stoneShort, bool woodShort)
    {
        if (tick < fetchClickAt_ + 300) return;
        if (stoneShort)
            Send(tick, stoneGatherers_, woodGatherers_, Seen([](const HexCell& c) {
                     return c.Ground() == GroundType::Quarry;
                 }),
                 "stone");
        else if (woodShort)
            Send(tick, woodGatherers_, stoneGatherers_, Seen([](const HexCell& c) { return IsTreeItem(c.Item()); }),
                 "wood");
    }

    // Sends gatherers not yet in `to` (taken out of `from`) by a click at
    // `at`, until half of them are in it.
    void Send(uint32_t tick, std::vector<int32_t>& to, std::vector<int32_t>& from, HexPos at, const char* what)
    {
        const std::vector<BaseObject*> gatherers = Living(gatherers_);
        std::vector<BaseObject*> others;
        size_t onIt = 0;
        for (BaseObject* o : gatherers)
            if (std::find(to.begin(), to.end(), o->Id) != to.end()) ++onIt;
            else others.push_back(o);
        const size_t wanted = (gatherers.size() + 1) / 2;
        if (onIt >= wanted || others.empty() || at.col < 0) return;
        others.resize(std::min(others.size(), wanted - onIt));
        fetchClickAt_ = tick;
        const PlayerHand hand = Click(others, nullptr, at);
        for (BaseObject* o : hand.acknowledged) {
            to.push_back(o->Id);
            from.erase(std::remove(from.begin(), from.end(), o->Id), from.end());
        }
        notes += std::to_string(hand.acknowledged.size()) + " sent for " + what + " at " + std::to_string(tick) + "; ";
    }

    // The hex nearest the camp that the player has seen whose cell is what
    // it looks for (the grey quarry ground, a tree), or none.
    template <typename What>
    HexPos Seen(What what) const
    {
        const HexMap* map = GetHexMap();
        for (int32_t i = 0; i < HexesWithinRadius(kCampRadius); ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(camp_.col, camp_.row, 0, i);
            const HexCell* cell = map->GetCell(at.col, at.row);
            if (!cell || !what(*cell)) continue;
            const HexPos hex(at.col, at.row, cell->Height());
            if (IsExploredByLocalPlayer(hex)) return hex;
        }
        return HexPos::None();
    }

    void CastTotem()
    {
        Gamestate* gs = GetGamestate();
        const HexMap* map = GetHexMap();
        const int32_t ritual = ToUnderlying(RitualId::RaiseTotemPole);
        for (int32_t i = 0; i < HexesWithinRadius(10); ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(camp_.col - 6, camp_.row - 6, 0, i);
            const HexCell* cell = map->GetCell(at.col, at.row);
            if (!cell) continue;
            const HexPos hex(at.col, at.row, cell->Height());
            if (map->CanPlaceObject(hex.col, hex.row, hex.level, ToUnderlying(ObjectTypeId::EarthTotemPole), kPlayer,
                                    false, false) == PlacementResultId::Refused ||
                !gs->timedEvents->CanActAt(uint32_t(ritual), hex, hex))
                continue;
            GetCommandSender()->SendCastSpell(nullptr, hex.col, hex.row, ritual, kPlayer);
            notes += "totem cast at " + std::to_string(gs->tick) + "; ";
            return;
        }
    }

    const CampaignGoal& goal_;
    int32_t race_ = 0;
    HexPos camp_;
    struct RivalCamp {
        int32_t owner;
        HexPos at;
    };
    std::vector<RivalCamp> rivalCamps_;
    std::vector<int32_t> warriors_, builders_, gatherers_, stoneGatherers_, woodGatherers_;
    size_t buildersAtStart_ = 0;
    std::map<int32_t, uint32_t> armingSent_;
    uint32_t startTick_ = 0;
    bool raidSeen_ = false, raidBeaten_ = false, attacking_ = false;
    uint32_t lastRaidAt_ = 0, firstRaidAt_ = 0;
    int32_t defendTarget_ = 0, attackTarget_ = 0;
    uint32_t defendClickAt_ = 0, attackClickAt_ = 0, walkClickAt_ = 0;
    uint32_t castAt_ = 0, placedAt_ = 0, fetchClickAt_ = 0;
    int32_t placed_ = 0;
    int32_t stagedFor_ = 0;
    uint32_t stagedAt_ = 0;
    HexPos walkTo_;
};

class Win : public PlayWorldTest, public ::testing::WithParamInterface<std::tuple<std::string, int32_t>> {
protected:
    // The view's order tests ask for the sound manager, as the game has
    // one (it plays nothing here).
    SoundManager sound;
};

// The ids of the player's tribe members still standing, wherever they are
// (in the open, in a building, at the armory): not yet gone from the world
// and not struck down.
std::set<int32_t> StandingMembers()
{
    std::set<int32_t> out;
    Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->GetOwner() == kPlayer && IsTribeMemberCategory(o->GetCategory()) && !o->HasObjectFlag(kObjDeleted) &&
            o->GetDamage() < 10 * int32_t(o->GetStrength(false)))
            out.insert(o->Id);
    return out;
}

// Plays the mission started with `player` until it is decided or half an
// hour has gone; every member of the player's tribe seen standing at a look
// goes into `seen` when one is given.
void PlayMission(Player& player, std::set<int32_t>* seen = nullptr)
{
    Game game;
    ASSERT_TRUE(game.Start());
    Gamestate* gs = GetGamestate();
    GameRecord record;
    while (gs->tick < kPlayerTicks && gs->result == 0) {
        game.PlayPass(record, nullptr);
        if (gs->tick % kLookEvery != 0) continue;
        player.Look(gs->tick);
        if (seen) seen->merge(StandingMembers());
    }
}

// The figures the end-of-game screen counts up to, read as it reads them.
ScreenServices::EndStatistics FiguresShown()
{
    ScreenServices::EndStatistics shown;
    EXPECT_TRUE(GetScreenServices().ReadEndStatistics(shown));
    return shown;
}

TEST_P(Win, AsAPlayerPlansIt)
{
    const auto& [name, stream] = GetParam();
    const int32_t mission = std::stoi(name.substr(name.size() - 6, 2));
    ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", mission, mission));
    const fs::path path = folder / "scenario" / name;
    ASSERT_TRUE(StartFromStream(path, stream));
    Player player(mission);
    ASSERT_NO_FATAL_FAILURE(PlayMission(player));
    Gamestate* gs = GetGamestate();
    const Tribe& tribe = *gs->GetTribe(kPlayer);
    std::printf("%s from %s: %s at tick %u; %s members %d, %d lost, %d foes killed\n", name.c_str(),
                stream == kProgramStream ? "the program's stream" : ("stream " + std::to_string(stream)).c_str(),
                gs->result == 1 ? "won" : gs->result == 0 ? "undecided" : "lost", gs->tick, player.notes.c_str(),
                tribe.CountMembers(), gs->GetPlayerRecord(kPlayer)->GetTotal(0),
                gs->GetPlayerRecord(kPlayer)->GetTotal(2));
    EXPECT_EQ(gs->result, 1) << name << " was not won: " << player.notes;
    DiscardLoadedWorld();
}

// Plays mission `mission` (its file `name`) from the program's stream and
// from another, the player giving its first orders at `startTick`, and
// hands each game played to `check`.
template <class Check>
void PlayFromTwoStreams(const fs::path& folder, const std::string& name, int32_t mission, uint32_t startTick,
                        Check check)
{
    ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", mission, mission));
    const fs::path path = folder / "scenario" / name;
    for (const int32_t stream : {kProgramStream, 1}) {
        SCOPED_TRACE("stream " + std::to_string(stream));
        ASSERT_TRUE(StartFromStream(path, stream));
        Player player(mission, startTick);
        std::set<int32_t> seen;
        ASSERT_NO_FATAL_FAILURE(PlayMission(player, &seen));
        check(*GetGamestate(), player, stream, seen);
        DiscardLoadedWorld();
    }
}

// A new player who first spends five minutes looking round, giving no
// order, and then follows the briefing's plan still wins the eighth
// Neanderthal mission, and meets the rival at the camp before its goal
// stands (a shaman in sight of it or a raider in it): from the program's
// stream and from another.
class SlowStart : public PlayWorldTest {
protected:
    SoundManager sound;
};

TEST_F(SlowStart, NeanderthalEightMeetsARaidBeforeItIsWon)
{
    constexpr uint32_t kLookingRound = 3000;
    PlayFromTwoStreams(folder, "neander08.scn", 8, kLookingRound,
                       [&](Gamestate& gs, const Player& player, int32_t stream, const std::set<int32_t>&) {
                           std::printf("neander08.scn from stream %d, looked round for %u ticks: %s at tick %u; %s\n",
                                       int(stream), kLookingRound, gs.result == 1 ? "won" : "not won", gs.tick,
                                       player.notes.c_str());
                           EXPECT_EQ(gs.result, 1) << player.notes;
                           EXPECT_NE(player.FirstRaidAt(), 0u) << "no raid before the win: " << player.notes;
                       });
}

// What the player of a mission meets, tick by tick: the first blow a rival
// deals its camp (a ritual, or a scout's or a raider's blow), the first armed
// rival (or javelin thrower) within the camp's radius, the first of its
// people lost, and when the game was decided; 0 for what did not come within
// half an hour.
struct Meetings {
    uint32_t firstBlow = 0, firstArmedRaider = 0, firstLoss = 0, decidedAt = 0;
    int32_t result = 0;
};

// Plays the mission started, with `player` giving orders or, when null, the
// camp left alone, and notes what it meets.
Meetings PlayAndMeet(Player* player)
{
    Meetings met;
    Game game;
    EXPECT_TRUE(game.Start());
    Gamestate* gs = GetGamestate();
    const std::vector<BaseObject*> fires = Own(ToUnderlying(ObjectTypeId::Campfire));
    const HexPos camp = fires.empty() ? HexPos(64, 64, 0) : fires.front()->HexPosition;
    // A person turned to stone is lost at once, with no blow to mark him:
    // a loss in the tick a rival books a kill is its blow too.
    const auto rivalKills = [gs] {
        int32_t kills = 0;
        for (int32_t slot = 1; slot <= 8; ++slot)
            if (const PlayerRecord* r = slot != kPlayer ? gs->GetPlayerRecord(slot) : nullptr) kills += r->GetTotal(2);
        return kills;
    };
    const int32_t lostAtStart = gs->GetPlayerRecord(kPlayer)->GetTotal(0);
    int32_t lost = lostAtStart, kills = rivalKills();
    // The damage each of the player's objects had last tick: a blow is
    // damage a rival dealt since.
    std::map<int32_t, int32_t> damageSeen;
    GameRecord record;
    while (gs->tick < kPlayerTicks && gs->result == 0) {
        game.PlayPass(record, nullptr);
        if (player && gs->tick % kLookEvery == 0) player->Look(gs->tick);
        const int32_t lostNow = gs->GetPlayerRecord(kPlayer)->GetTotal(0), killsNow = rivalKills();
        if (met.firstLoss == 0 && lostNow > lostAtStart) met.firstLoss = gs->tick;
        bool struckNow = lostNow > lost && killsNow > kills;
        lost = lostNow;
        kills = killsNow;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            const int32_t owner = o->GetOwner();
            if (owner == kPlayer) {
                const int32_t by = o->GetLastAttackerOwner();
                int32_t& damage = damageSeen[o->Id];
                if (by >= 1 && by <= 8 && by != kPlayer && o->GetDamage() > damage) struckNow = true;
                damage = o->GetDamage();
            }
            if (met.firstArmedRaider == 0 && owner >= 2 && owner <= 8 && Alive(o) &&
                (IsWeapon(o->GetItem()) || o->Type == ObjectTypeId::JavelinThrower) &&
                HexDistance(camp.col, camp.row, o->HexPosition.col, o->HexPosition.row) <= kCampRadius)
                met.firstArmedRaider = gs->tick;
        }
        if (struckNow && met.firstBlow == 0) met.firstBlow = gs->tick;
    }
    met.decidedAt = gs->tick;
    met.result = gs->result;
    return met;
}

// The building missions from the sixth on, every tribe's, as their
// briefings tell them: the rival's scouts find the camp within minutes and
// its shamans strike where they see it, while its warriors raid only once
// their own camp has grown, from about the tenth minute. A camp left alone,
// and one whose player first looks round for five minutes and then builds,
// from the program's stream: the rival strikes the camp before its first
// armed raider comes, and that raider comes not before the eighth minute.
// (From other streams the first raiders at a camp left alone came from the
// fifth minute to after the thirtieth, and a player who started building
// after five minutes mostly won before them.)
class LaterRivals : public PlayWorldTest {
protected:
    SoundManager sound;
};

TEST_F(LaterRivals, StrikeTheCampBeforeTheirWarriorsCome)
{
    constexpr uint32_t kNoRaiderBefore = 4800;
    constexpr uint32_t kLookingRound = 3000;
    constexpr int32_t kFirstScoutedMission = 6, kLastScoutedMission = 9;
    for (const std::string& name : CampaignScenarioNames()) {
        const int32_t mission = std::stoi(name.substr(name.size() - 6, 2));
        if (mission < kFirstScoutedMission || mission > kLastScoutedMission) continue;
        ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", mission, mission));
        for (const bool builds : {false, true}) {
            SCOPED_TRACE(name + (builds ? ", built after looking round" : ", left alone"));
            ASSERT_TRUE(StartFromStream(folder / "scenario" / name, kProgramStream));
            Player player(mission, kLookingRound);
            const Meetings met = PlayAndMeet(builds ? &player : nullptr);
            std::printf("%s %s: first blow %u, first armed raider %u, first loss %u, %s at %u\n", name.c_str(),
                        builds ? "built after looking round" : "left alone", met.firstBlow, met.firstArmedRaider,
                        met.firstLoss, met.result == 1 ? "won" : met.result == 0 ? "undecided" : "lost", met.decidedAt);
            if (!builds) {
                EXPECT_NE(met.firstBlow, 0u) << "no rival struck the camp left alone";
            }
            if (met.firstArmedRaider != 0) {
                EXPECT_GE(met.firstArmedRaider, kNoRaiderBefore) << "the rival's warriors came before its camp had grown";
                EXPECT_NE(met.firstBlow, 0u) << "the warriors came before any rival struck the camp";
                EXPECT_LT(met.firstBlow, met.firstArmedRaider) << "the warriors came before any rival struck the camp";
            }
            DiscardLoadedWorld();
        }
    }
}

// The last Cromagnon mission is won only by fighting through the rivals'
// grown camps: the war band kills at least their sixteen people (the
// player's record counts every foe it kills) and loses some of its own,
// from the program's stream and from another. Two camps of two pairs and a
// shaman fell to it with twelve foes killed. The won screen's figures of the
// player's people tell the truth after the fight, in which the people were
// armed at the armory (by a click on it and by the weapon button) and some
// of them fell: the tribe's members are the people left standing, the
// creatures lost are those who fell, and a save loaded back shows the same.
class LastStand : public PlayWorldTest {
protected:
    SoundManager sound;
};

TEST_F(LastStand, CromagnonTenIsWonOnlyThroughAFight)
{
    constexpr int32_t kFoesKilled = 16;
    PlayFromTwoStreams(folder, "cromag10.scn", kCampaignMissions, 0,
                       [&](Gamestate& gs, const Player& player, int32_t stream, const std::set<int32_t>& seen) {
                           const PlayerRecord& record = *gs.GetPlayerRecord(kPlayer);
                           std::printf("cromag10.scn from stream %d: %s at tick %u, %d foes killed, %d own lost; %s\n",
                                       int(stream), gs.result == 1 ? "won" : "not won", gs.tick, record.GetTotal(2),
                                       record.GetTotal(0), player.notes.c_str());
                           EXPECT_EQ(gs.result, 1) << player.notes;
                           EXPECT_GE(record.GetTotal(2), kFoesKilled) << player.notes;
                           EXPECT_GE(record.GetTotal(0), 1) << "the war band lost no one: " << player.notes;

                           const std::set<int32_t> standing = StandingMembers();
                           std::set<int32_t> fell;
                           std::set_difference(seen.begin(), seen.end(), standing.begin(), standing.end(),
                                               std::inserter(fell, fell.end()));
                           const ScreenServices::EndStatistics shown = FiguresShown();
                           EXPECT_EQ(shown.members, int32_t(standing.size())) << "members shown, people standing";
                           EXPECT_EQ(shown.totals[0], int32_t(fell.size())) << "creatures lost shown, people fallen";
                           const std::vector<uint8_t> saved = SaveBytes();
                           DiscardLoadedWorld();
                           ASSERT_TRUE(LoadSave(saved));
                           const ScreenServices::EndStatistics loaded = FiguresShown();
                           EXPECT_EQ(loaded.members, shown.members) << "members shown after a load";
                           EXPECT_EQ(loaded.totals[0], shown.totals[0]) << "creatures lost shown after a load";
                       });
}

// The missions played: from the program's stream in the suite, from the
// others in the sweep.
std::vector<std::tuple<std::string, int32_t>> Cases(bool sweep)
{
    std::vector<std::tuple<std::string, int32_t>> out;
    for (const std::string& name : CampaignScenarioNames()) {
        if (!sweep) out.emplace_back(name, kProgramStream);
        else
            for (int32_t s : kSweepStreams) out.emplace_back(name, s);
    }
    return out;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::string, int32_t>>& info)
{
    const std::string& name = std::get<0>(info.param);
    const int32_t stream = std::get<1>(info.param);
    return name.substr(0, name.find('.')) + (stream == kProgramStream ? "_program" : "_random" + std::to_string(stream));
}

INSTANTIATE_TEST_SUITE_P(ProgramStream, Win, ::testing::ValuesIn(Cases(false)), CaseName);
INSTANTIATE_TEST_SUITE_P(Sweep, Win, ::testing::ValuesIn(Cases(true)), CaseName);

}  // namespace
