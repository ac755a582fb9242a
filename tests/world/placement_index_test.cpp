// The placement test finds the objects near a site through the object list's
// blocks of hexes, and a call for help its friends through the player list's,
// instead of walking every object. Random worlds of real objects (members,
// animals, huts, planned sites, petrified ones, skeletons, objects off the
// map) go through deaths, moves, owner changes and a save and load; at every
// step the blocks must find exactly the objects the whole-list walk finds
// near a hex, in the same order, the player lists must know their own and
// find their objects of given types as the walk does, and the placement
// test, the call for help, the searches of an object's own list and the
// computer players' threat watch must answer exactly what they answer
// walking every object. Objects also change
// type while listed, as they die, decay and take up the Fetish.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/sector_list.h"
#include "map/sector_reach.h"
#include "objects/base_object.h"
#include "objects/footprint_bound.h"
#include "objects/item_kind.h"
#include "objects/object_lifecycle.h"
#include "objects/object_record.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/static_object.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/world_fixture.h"
#include "world/world_tick.h"

namespace {

// The walk the blocks replace: every object of the list within the box.
template <class List>
std::vector<BaseObject*> WalkNear(const List& list, int32_t col, int32_t row, int32_t reach)
{
    std::vector<BaseObject*> out;
    for (BaseObject* o = list.First(); o; o = list.Next(o))
        if (std::abs(o->HexPosition.col - col) <= reach && std::abs(o->HexPosition.row - row) <= reach)
            out.push_back(o);
    return out;
}

struct Mix {
    const char* name;
    // Types made, in turn; -1 for any type at random.
    std::vector<int> types;
    int count;
    // The side of the square the objects are spread over.
    int spread;
};

class PlacementIndexTest : public MapWorldTest, public ::testing::WithParamInterface<Mix> {
protected:
    int32_t Centre() const { return map->width / 2; }
    int32_t Coord(int32_t spread) { return Centre() - spread / 2 + int32_t(rng() % uint32_t(spread)); }

    void Populate(const Mix& mix)
    {
        for (int attempt = 0; int(objects.size()) < mix.count && attempt < mix.count * 8; ++attempt) {
            const int listed = mix.types[size_t(attempt) % mix.types.size()];
            const int type = listed >= 0 ? listed : LoadableType();
            const int owner = int(rng() % 4);
            const HexPos at{Coord(mix.spread), Coord(mix.spread), 0};
            BaseObject* o = gs->CreateObject(type, owner, HexToWorld(at), false);
            if (!o) continue;
            objects.push_back(o);
            if (type == ObjectTypeId::Signpost) o->SetBuildType(uint8_t(LoadableType()));
            if (rng() % 8 == 0) o->SetPetrified(true);
        }
        ASSERT_GE(int(objects.size()), mix.count / 4);
    }

    // Any type a saved game may hold, so that every world can be saved and
    // loaded.
    int LoadableType()
    {
        for (;;)
            if (const int type = int(rng() % kObjectTypeCount); IsLoadableType(type)) return type;
    }

    BaseObject* Pick() { return objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)]; }

    // A site near an object (most rules need one near), or anywhere, or on
    // the map's edge.
    HexPos Site()
    {
        const unsigned kind = unsigned(rng() % 8);
        if (kind == 0) return HexPos{int32_t(rng() % uint32_t(map->width)), int32_t(rng() % uint32_t(map->height)), 0};
        if (kind == 1) return HexPos{int32_t(rng() % 6) - 3, int32_t(rng() % uint32_t(map->height)), 0};
        const HexPos near = Pick()->HexPosition;
        return HexPos{near.col + int32_t(rng() % 17) - 8, near.row + int32_t(rng() % 17) - 8, 0};
    }

    void ExpectIndexAnswersAsTheWalk(const char* when)
    {
        SCOPED_TRACE(when);
        ObjectList& list = *gs->objectList;
        std::vector<BaseObject*> found;
        for (int i = 0; i < 300; ++i) {
            const HexPos at = Site();
            const int32_t reach = int32_t(rng() % 16);
            list.CollectNear(at.col, at.row, reach, found);
            ASSERT_EQ(found, WalkNear(list, at.col, at.row, reach))
                << "near " << at.col << "," << at.row << " within " << reach;
        }
        for (int i = 0; i < 400; ++i) {
            const HexPos at = Site();
            const int32_t type = int32_t(rng() % kObjectTypeCount);
            const int32_t player = int32_t(rng() % 9) - 4;
            const bool newSite = rng() % 2 == 0, creating = rng() % 3 == 0;
            list.SetCollectEveryObject(true);
            const uint8_t walked = map->CanPlaceObject(at.col, at.row, 0, type, player, newSite, creating);
            list.SetCollectEveryObject(false);
            const uint8_t indexed = map->CanPlaceObject(at.col, at.row, 0, type, player, newSite, creating);
            ASSERT_EQ(indexed, walked) << "type " << type << " at " << at.col << "," << at.row << " player " << player
                                       << " new site " << newSite << " creating " << creating;
            ++(walked == 0 ? refused : allowed);
        }
        ExpectPlayerListsAnswerAsTheWalk();
        ExpectCallsForHelpAnswerAsTheWalk();
        ExpectTypeIndexAnswersAsTheWalk();
        ExpectWorldArrayHoldsTheList();
        ExpectSectorArraysHoldTheirLists();
        ExpectBlocksOfTheWorldHoldTheirObjects();
        ExpectThreatWatchAnswersAsTheWalk();
    }

    // The object list's blocks taken by a filter hold exactly the objects
    // of the list whose hexes lie in them.
    void ExpectBlocksOfTheWorldHoldTheirObjects()
    {
        const ObjectList& list = *gs->objectList;
        const ObjectList::BlockFilter some = [](int32_t bc, int32_t br, const void* salt) {
            return (bc * 7 + br * 13 + *static_cast<const int32_t*>(salt)) % 3 != 0;
        };
        for (int32_t salt = 3; salt < 6; ++salt) {
            std::vector<BaseObject*> found, walked;
            list.CollectInBlocks(some, &salt, found);
            for (BaseObject* o = list.First(); o; o = list.Next(o))
                if (some(o->HexPosition.col >> 3, o->HexPosition.row >> 3, &salt)) walked.push_back(o);
            std::sort(found.begin(), found.end());
            std::sort(walked.begin(), walked.end());
            ASSERT_EQ(found, walked) << "salt " << salt;
            EXPECT_LT(found.size(), size_t(list.Count())) << "salt " << salt;
        }
    }

    // Every computer player's threat watch passes over the blocks its player
    // has explored nothing of; it must come to the sums, alert and rounds the
    // walk of every object comes to, with a build centre to measure from or
    // none, and units attacking the player's own objects.
    void ExpectThreatWatchAnswersAsTheWalk()
    {
        ObjectList& list = *gs->objectList;
        for (int i = 0; i < 30; ++i) {
            const HexPos at = Site();
            const int32_t player = 1 + int32_t(rng() % 8);
            if (rng() % 3 == 0) map->UnexploreHex(at.col, at.row, player);
            else map->ExploreHex(at.col, at.row, player, false);
        }
        struct Aimed {
            BaseObject* attacker;
            BaseObject* before;
        };
        std::vector<Aimed> aimed;
        for (int i = 0; i < 12; ++i) {
            BaseObject* attacker = Pick();
            if (attacker->IsBaseObject()) continue;
            aimed.push_back({attacker, attacker->GetAttackTarget()});
            attacker->SetAttackTarget(Pick());
        }
        for (int32_t slot = 1; slot < kPlayerSlots; ++slot) {
            SCOPED_TRACE(slot);
            AiPlayer& ai = *gs->aiPlayers[slot];
            gs->humanPlayer[slot] = uint8_t(rng() % 2);
            ai.buildCentres[0] = rng() % 4 == 0 ? 0 : Pick()->Id;
            ai.centreIndex = 0;
            for (int round = 0; round < 6; ++round) {
                const AiPlayer before = ai;
                list.SetCollectEveryObject(true);
                ai.AssessThreats();
                list.SetCollectEveryObject(false);
                const AiPlayer walked = ai;
                ai = before;
                ai.AssessThreats();
                for (int32_t p = 0; p < kAiSlots; ++p) {
                    ASSERT_EQ(ai.threatByPlayer[p], walked.threatByPlayer[p]) << "owner " << p;
                    ASSERT_EQ(ai.threatObjects[p], walked.threatObjects[p]) << "owner " << p;
                    ASSERT_EQ(ai.previousThreat[p], walked.previousThreat[p]) << "owner " << p;
                    ASSERT_EQ(ai.previousThreatObjects[p], walked.previousThreatObjects[p]) << "owner " << p;
                    threatsSeen += walked.threatObjects[p];
                }
                ASSERT_EQ(ai.threatTotal, walked.threatTotal);
                ASSERT_EQ(ai.previousThreatTotal, walked.previousThreatTotal);
                ASSERT_EQ(ai.threatRound, walked.threatRound);
                ASSERT_EQ(ai.alertLevel, walked.alertLevel);
            }
        }
        for (auto it = aimed.rbegin(); it != aimed.rend(); ++it) it->attacker->SetAttackTarget(it->before);
    }

    // Every sector's array holds the objects its links reach from the first,
    // in link order.
    void ExpectSectorArraysHoldTheirLists()
    {
        size_t listed = 0;
        for (int32_t sy = 0; sy * 4 < map->height; ++sy)
            for (int32_t sx = 0; sx * 4 < map->width; ++sx) {
                const SectorList* list = map->GetSector(sx, sy);
                ASSERT_NE(list, nullptr);
                std::vector<BaseObject*> linked;
                for (BaseObject* o = list->first; o; o = o->GetSectorNext()) linked.push_back(o);
                ASSERT_EQ(list->Objects(), linked) << "sector " << sx << "," << sy;
                listed += linked.size();
            }
        EXPECT_GT(listed, 0u);
    }

    // The objects of a player's list of the types `keep` accepts, walking
    // the list.
    static std::vector<BaseObject*> WalkOfTypes(const PlayerObjectList& list, PlayerObjectList::TypeFilter keep,
                                                const void* context)
    {
        std::vector<BaseObject*> out;
        for (BaseObject* o = list.First(); o; o = list.Next(o))
            if (keep(o->Type, context)) out.push_back(o);
        return out;
    }

    // The player lists' objects by type, one type or a run of types at once,
    // and the searches of an object's own list that go through them.
    void ExpectTypeIndexAnswersAsTheWalk()
    {
        using Range = std::pair<int32_t, int32_t>;
        const PlayerObjectList::TypeFilter inRange = [](int32_t type, const void* c) {
            const auto* r = static_cast<const Range*>(c);
            return type >= r->first && type <= r->second;
        };
        std::vector<BaseObject*> found;
        for (int32_t slot = 0; slot < kPlayerSlots; ++slot) {
            SCOPED_TRACE(slot);
            const PlayerObjectList& players = *gs->GetPlayerList(slot);
            for (int32_t type = 0; type < 256; ++type) {
                const Range one{type, type};
                players.CollectOfTypes(inRange, &one, found);
                ASSERT_EQ(found, WalkOfTypes(players, inRange, &one)) << "type " << type;
            }
            for (int i = 0; i < 20; ++i) {
                const int32_t low = int32_t(rng() % kObjectTypeCount);
                const Range run{low, low + int32_t(rng() % 80)};
                players.CollectOfTypes(inRange, &run, found);
                ASSERT_EQ(found, WalkOfTypes(players, inRange, &run)) << "types " << run.first << ".." << run.second;
            }
        }
        for (int i = 0; i < 150; ++i) {
            BaseObject* searcher = Pick();
            if (searcher->IsBaseObject()) continue;
            // Mostly what the world holds, so the searches find something.
            BaseObject* other = Pick();
            const int32_t category = rng() % 4 == 0 ? int32_t(rng() % 26) : int32_t(other->GetCategory());
            const int32_t type = rng() % 4 == 0 ? int32_t(rng() % kObjectTypeCount) : int32_t(other->Type);
            const int32_t readyToMate = int32_t(rng() % 3 == 0);
            const auto ask = [&](bool walkEveryObject) {
                for (int32_t slot = 0; slot < kPlayerSlots; ++slot)
                    gs->GetPlayerList(slot)->SetCollectEveryObject(walkEveryObject);
                const std::vector<BaseObject*> answers{
                    searcher->FindOwnBuilding(category), searcher->FindNearestOwnOfType(type, readyToMate),
                    searcher->FindMate(), searcher->FindNearestDamagedStructure()};
                for (int32_t slot = 0; slot < kPlayerSlots; ++slot) gs->GetPlayerList(slot)->SetCollectEveryObject(false);
                return answers;
            };
            const std::vector<BaseObject*> walked = ask(true);
            ASSERT_EQ(ask(false), walked) << "searcher " << searcher->Id << " category " << category << " type " << type;
            searchesFound += int(std::count_if(walked.begin(), walked.end(), [](BaseObject* o) { return o != nullptr; }));
        }
    }

    // The object list's array holds each of its objects once.
    void ExpectWorldArrayHoldsTheList()
    {
        std::vector<BaseObject*> walked, held = gs->objectList->InAnyOrder();
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o)) walked.push_back(o);
        std::sort(walked.begin(), walked.end());
        std::sort(held.begin(), held.end());
        ASSERT_EQ(held, walked);
    }

    // Objects change type as they die, decay and take up or put down the
    // Fetish, while they stay in their player's list.
    void ChangeTypes()
    {
        for (int i = 0; i < 16; ++i) {
            BaseObject* o = Pick();
            if (o->IsBaseObject()) continue;
            const uint8_t before = o->Type;
            if (rng() % 2 == 0) o->SetCorpseAge(int32_t(rng() % 320));
            else o->SetItem(rng() % 2 == 0 ? uint8_t(ItemKind::Fetish) : uint8_t(ItemKind::None));
            typeChanges += int(o->Type != before);
        }
    }

    void ExpectPlayerListsAnswerAsTheWalk()
    {
        const ObjectList& list = *gs->objectList;
        std::vector<BaseObject*> found;
        for (int32_t slot = 0; slot < kPlayerSlots; ++slot) {
            SCOPED_TRACE(slot);
            const PlayerObjectList& players = *gs->GetPlayerList(slot);
            std::vector<BaseObject*> members;
            for (BaseObject* o = players.First(); o; o = players.Next(o)) members.push_back(o);
            for (BaseObject* o = list.First(); o; o = list.Next(o))
                ASSERT_EQ(players.Holds(o), std::find(members.begin(), members.end(), o) != members.end()) << o->Id;
            for (int i = 0; i < 60; ++i) {
                const HexPos at = Site();
                const int32_t reach = int32_t(rng() % 40);
                players.CollectNear(at.col, at.row, reach, found);
                std::vector<BaseObject*> walked = WalkNear(players, at.col, at.row, reach);
                ASSERT_EQ(found, walked) << "near " << at.col << "," << at.row << " within " << reach;
                // Left out before the list order is made: the rest keep it.
                // The filtered search answers by hex steps, not by the box,
                // and what it tells the filter of each object must be true:
                // the kind it keeps in its blocks above all.
                struct LeaveOut {
                    uint8_t type;
                    std::vector<PlayerObjectList::Candidate>* asked;
                };
                const auto kept = [](const PlayerObjectList::Candidate& c, const void* context) {
                    const auto& leave = *static_cast<const LeaveOut*>(context);
                    leave.asked->push_back(c);
                    return c.animate && c.object->Type != leave.type;
                };
                std::vector<PlayerObjectList::Candidate> asked;
                const LeaveOut leaveOut{walked.empty() ? uint8_t(0) : walked[rng() % walked.size()]->Type, &asked};
                players.CollectNear(at.col, at.row, reach, kept, &leaveOut, found);
                for (const PlayerObjectList::Candidate& c : asked) {
                    ASSERT_EQ(c.animate, c.object->IsAnimateObject()) << c.object->Id;
                    ASSERT_EQ(HexPos(c.col, c.row, c.object->HexPosition.level), c.object->HexPosition) << c.object->Id;
                    ASSERT_LE(HexDistance(at.col, at.row, c.col, c.row), reach) << c.object->Id;
                }
                walked.erase(std::remove_if(walked.begin(), walked.end(),
                                            [&](BaseObject* o) {
                                                return !o->IsAnimateObject() || o->Type == leaveOut.type ||
                                                       HexDistance(at.col, at.row, o->HexPosition.col,
                                                                   o->HexPosition.row) > reach;
                                            }),
                             walked.end());
                ASSERT_EQ(found, walked) << "near " << at.col << "," << at.row << " within " << reach << " without type "
                                         << int(leaveOut.type);
                candidatesAsked += asked.size();
            }
        }
    }

    // The friends that answer a call, in the order of the object list: each
    // with the attacker it now answers. Every object is put back as it was.
    struct Answer {
        BaseObject* friendObject;
        BaseObject* answers;
        bool operator==(const Answer&) const = default;
    };
    std::vector<Answer> AnswersToCall(BaseObject& caller, BaseObject* attacker, bool walkEveryObject)
    {
        struct Before {
            StaticObject* o;
            BaseObject* secondLink;
            uint32_t status;
        };
        std::vector<Before> before;
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o))
            if (!o->IsBaseObject()) {
                auto* s = static_cast<StaticObject*>(o);
                before.push_back({s, s->SecondLink.get(), s->StatusFlags});
            }
        for (int32_t slot = 0; slot < kPlayerSlots; ++slot) gs->GetPlayerList(slot)->SetCollectEveryObject(walkEveryObject);
        caller.CallForHelp(attacker);
        for (int32_t slot = 0; slot < kPlayerSlots; ++slot) gs->GetPlayerList(slot)->SetCollectEveryObject(false);
        std::vector<Answer> answers;
        for (const Before& b : before) {
            if (b.o->SecondLink.get() != b.secondLink || b.o->StatusFlags != b.status)
                answers.push_back({b.o, b.o->SecondLink.get()});
            b.o->SecondLink = b.secondLink;
            b.o->StatusFlags = b.status;
        }
        return answers;
    }

    void ExpectCallsForHelpAnswerAsTheWalk()
    {
        for (int i = 0; i < 80; ++i) {
            BaseObject* caller = Pick();
            if (caller->IsBaseObject()) continue;
            BaseObject* attacker = rng() % 6 == 0 ? nullptr : Pick();
            const std::vector<Answer> walked = AnswersToCall(*caller, attacker, true);
            ASSERT_EQ(AnswersToCall(*caller, attacker, false), walked) << "caller " << caller->Id;
            answers += int(walked.size());
        }
    }

    // An object leaves the world as the tick takes it out, and waits in the
    // deleted list. A plain object, which the tick never holds and which has
    // no links for the deleted list, is freed as it leaves the draw list.
    void Remove(BaseObject* o)
    {
        objects.erase(std::find(objects.begin(), objects.end(), o));
        o->Unlink();
        map->UnlinkObject(o);
        if (o->IsBaseObject()) {
            ASSERT_TRUE(gs->drawList->Remove(o, false));
            return;
        }
        LeavePlayerList(*gs, o);
        gs->objectList->Unlink(o);
        ASSERT_TRUE(gs->drawList->Remove(o, true));
        ASSERT_TRUE(gs->deletedList->PushBack(o));
    }

    // Moves through the object's own mover: a step, a jump across blocks,
    // or off the map.
    void Move(BaseObject* o)
    {
        const HexPos from = o->HexPosition;
        const unsigned kind = unsigned(rng() % 4);
        if (kind == 0) {
            const HexCoord n = NeighbourOf(from.col, from.row, int(rng() % 6));
            o->SetHexPosition(n.col, n.row, from.level);
        } else if (kind == 1) {
            const HexPos to{from.col + int32_t(rng() % 41) - 20, from.row + int32_t(rng() % 41) - 20, from.level};
            o->SetHexPosition(to.col, to.row, to.level);
        } else if (kind == 2) {
            const HexPos to{rng() % 2 ? -2 : map->width + 3, int32_t(rng() % uint32_t(map->height)), 0};
            o->SetHexPosition(to.col, to.row, to.level);
        } else {
            const HexPos to{Coord(60), Coord(60), from.level};
            o->SetHexPosition(to.col, to.row, to.level);
        }
    }

    std::mt19937 rng{20240612};
    std::vector<BaseObject*> objects;
    int refused = 0;
    int allowed = 0;
    int answers = 0;
    int searchesFound = 0;
    int typeChanges = 0;
    int threatsSeen = 0;
    // Objects a filtered search of a player list offered its filter.
    size_t candidatesAsked = 0;
};

TEST_P(PlacementIndexTest, FindsWhatTheWalkFindsThroughDeathsMovesOwnersAndALoad)
{
    const Mix& mix = GetParam();
    Populate(mix);
    ExpectIndexAnswersAsTheWalk("built");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10 && objects.size() > 20; ++i) Remove(Pick());
        // Some die and are left in the list, marked, as the tick leaves them
        // until their deletion age comes.
        for (int i = 0; i < 4; ++i) Pick()->SetObjectFlag(kObjDeleted, true);
        ExpectIndexAnswersAsTheWalk("after deaths");
        for (int i = 0; i < 40; ++i) Move(Pick());
        ExpectIndexAnswersAsTheWalk("after moves");
        for (int i = 0; i < 20; ++i) Pick()->SetOwner(int32_t(rng() % 5) - 1);
        ExpectIndexAnswersAsTheWalk("after owner changes");
        ChangeTypes();
        ExpectIndexAnswersAsTheWalk("after type changes");
    }

    ByteWriter out;
    ASSERT_TRUE(gs->WriteObjects(out));
    const std::vector<uint8_t> saved = out.Take();
    objects.clear();
    ASSERT_TRUE(ReloadObjects(saved));
    for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o)) objects.push_back(o);
    ASSERT_FALSE(objects.empty());
    ExpectIndexAnswersAsTheWalk("loaded");
    for (int i = 0; i < 20; ++i) Move(Pick());
    for (int i = 0; i < 10 && objects.size() > 20; ++i) Remove(Pick());
    ExpectIndexAnswersAsTheWalk("loaded, after moves and deaths");
    ChangeTypes();
    ExpectIndexAnswersAsTheWalk("loaded, after type changes");

    // The cases reach both answers, so the object rules are what decides.
    EXPECT_GT(refused, 0);
    EXPECT_GT(allowed, 0);
    // Friends come, so the order of the list is what decides who.
    EXPECT_GT(answers, 0);
    // The player lists offered objects to a filter, so their checks ran.
    EXPECT_GT(candidatesAsked, 0u);
    // The searches find buildings and mates, and objects change type.
    EXPECT_GT(searchesFound, 0);
    EXPECT_GT(typeChanges, 0);
    // Units on explored ground count as threats.
    EXPECT_GT(threatsSeen, 0);
}

// Choosing a target, asking others to make way and looking for supplies pass
// over the sectors that hold nothing within reach. From the same saved world, an object searches
// once walking every sector of its box and once passing over the far ones:
// the worlds they leave must save alike, with the same answer and the random
// generator where it was, through deaths, owner changes and moves.
TEST_P(PlacementIndexTest, SectorSearchesAnswerAsTheWalkOfEverySector)
{
    const Mix& mix = GetParam();
    Populate(mix);
    int chosen = 0, askedAway = 0, supplied = 0, passedOver = 0;
    constexpr ItemKind kBuckets[] = {ItemKind::MedicineBucket, ItemKind::TarBucket, ItemKind::PoisonBucket};
    // The object's sectors of its target search that hold objects but are
    // passed over.
    auto farSectors = [&](StaticObject& s) {
        const HexPos at = s.HexPosition;
        const int32_t reach = s.GetThrowRange(), radius = reach / 4 + 1;
        const int32_t within = reach + std::max(0, WidestFootprintRadius() - 1);
        int far = 0;
        for (int32_t dx = -radius; dx <= radius; ++dx)
            for (int32_t dy = -radius; dy <= radius; ++dy)
                far += map->NextObjectInSector(nullptr, at.col, at.row, dx, dy) &&
                       SectorBeyondReach(at.col, at.row, (at.col >> 2) + dx, (at.row >> 2) + dy, within);
        return far;
    };
    // The census of types and items in hand that lets the supply searches
    // pass over their walk counts exactly the objects alive: those of the
    // draw list and those waiting in the deleted list.
    auto expectCensus = [&] {
        std::array<int32_t, 256> types{}, items{};
        auto tally = [&](BaseObject* o) {
            ++types[uint8_t(o->Type)];
            if (!o->IsBaseObject()) ++items[static_cast<StaticObject*>(o)->CarriedItem];
        };
        for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) tally(o);
        for (BaseObject* o = gs->deletedList->First(); o; o = gs->deletedList->Next(o)) tally(o);
        for (int v = 1; v < 256; ++v) {
            EXPECT_EQ(TypeCensus::Holding(uint8_t(v)), types[size_t(v)]) << "type " << v;
            EXPECT_EQ(ItemCensus::Holding(uint8_t(v)), items[size_t(v)]) << "item " << v;
        }
    };
    auto expectAsTheWalk = [&](const char* when) {
        SCOPED_TRACE(when);
        expectCensus();
        ByteWriter out;
        ASSERT_TRUE(gs->WriteObjects(out));
        const std::vector<uint8_t> saved = out.Take();
        const uint32_t random = GameRandomPosition();
        // The search of `act` on the object `id` of the saved world: the
        // world it leaves, the random position and its answer. A refused
        // reload or a missing object stops the case.
        using Outcome = std::tuple<std::vector<uint8_t>, uint32_t, int32_t>;
        auto search = [&](int32_t id, bool everySector, auto act, Outcome& outcome) {
            ASSERT_TRUE(ReloadObjects(saved));
            SetGameRandomPosition(random);
            StaticObject* s = nullptr;
            for (BaseObject* o = gs->objectList->First(); o && !s; o = gs->objectList->Next(o))
                if (o->Id == id) s = static_cast<StaticObject*>(o);
            ASSERT_NE(s, nullptr) << "object " << id << " is not in the reloaded world";
            SetWalkEverySector(everySector);
            const int32_t answer = act(*s);
            SetWalkEverySector(false);
            ByteWriter after;
            ASSERT_TRUE(gs->WriteObjects(after));
            outcome = std::make_tuple(after.Take(), GameRandomPosition(), answer);
        };
        for (int i = 0; i < 6; ++i) {
            BaseObject* picked = Pick();
            if (picked->IsBaseObject() || picked->GetOwner() < 0) continue;
            const int32_t id = picked->Id;
            passedOver += farSectors(*static_cast<StaticObject*>(picked));
            // A site at or beside the object or another, or a few hexes off,
            // asking for a kind of make-way (half of them of anyone's
            // objects) with an extra radius.
            const HexPos at = (rng() % 2 == 0 ? picked : Pick())->HexPosition;
            const int32_t col = at.col + int32_t(rng() % 7) - 3, row = at.row + int32_t(rng() % 7) - 3;
            const int32_t kind = rng() % 2 == 0 ? 4 : 1 + int32_t(rng() % 3), extra = int32_t(rng() % 3);
            const auto choose = [](StaticObject& s) {
                s.SetStatusFlag(kStTaskFlag28, true);
                s.ChooseNextTask();
                return s.GetAttackTarget() ? s.GetAttackTarget()->Id : -1;
            };
            Outcome chosenWalking, chosenIndexed;
            ASSERT_NO_FATAL_FAILURE(search(id, true, choose, chosenWalking));
            ASSERT_NO_FATAL_FAILURE(search(id, false, choose, chosenIndexed));
            ASSERT_TRUE(chosenWalking == chosenIndexed) << "chooser " << id;
            chosen += int(std::get<2>(chosenWalking) >= 0);

            const auto makeWay = [&](StaticObject& s) {
                BaseObject* accepted = s.RequestMakeWay(col, row, kind, extra);
                return accepted ? accepted->Id : -1;
            };
            Outcome askedWalking, askedIndexed;
            ASSERT_NO_FATAL_FAILURE(search(id, true, makeWay, askedWalking));
            ASSERT_NO_FATAL_FAILURE(search(id, false, makeWay, askedIndexed));
            ASSERT_TRUE(askedWalking == askedIndexed) << "asker " << id << " kind " << kind;
            askedAway += int(std::get<2>(askedWalking) >= 0);

            // The world goes on as the last search left it.
            objects.clear();
            BaseObject* searcher = nullptr;
            for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o)) {
                objects.push_back(o);
                if (o->Id == id) searcher = o;
            }

            // Now and then a friend with a bucket steps beside it.
            if (BaseObject* carrier = Pick(); rng() % 2 == 0 && carrier != searcher && carrier->IsAnimateObject() &&
                                              searcher->GetOwner() > 0) {
                carrier->SetOwner(searcher->GetOwner());
                carrier->SetItem(uint8_t(kBuckets[rng() % 3]));
                const HexCoord n = NeighbourOf(searcher->HexPosition.col, searcher->HexPosition.row, int(rng() % 6));
                carrier->SetHexPosition(n.col, n.row, searcher->HexPosition.level);
            }
            // What lies within a step: only read, so asked of the world as it is.
            const auto supplies = [&] {
                const int32_t medicine = searcher->GetMedicineNearby();
                return std::make_tuple(medicine, searcher->IsNearTar(), searcher->IsNearPoison());
            };
            SetWalkEverySector(true);
            const auto suppliesWalking = supplies();
            SetWalkEverySector(false);
            ASSERT_TRUE(suppliesWalking == supplies()) << "supplied " << id;
            const auto [medicine, tar, poison] = suppliesWalking;
            supplied += int(medicine > 0 || tar || poison);
        }
        // The world was saved and loaded again for every search.
        expectCensus();
        SetGameRandomPosition(random);
    };
    // The widest types, whose footprints reach farthest past their hexes.
    const ObjectTypeTable& table = *GetObjectTypeTable();
    int widestRadius = 0;
    for (int type = 0; type < kObjectTypeCount; ++type)
        if (IsLoadableType(type)) widestRadius = std::max(widestRadius, int(table.Type(type).FootprintRadius));
    std::vector<int> widest;
    for (int type = 0; type < kObjectTypeCount; ++type)
        if (IsLoadableType(type) && table.Type(type).FootprintRadius == widestRadius) widest.push_back(type);
    ASSERT_FALSE(widest.empty());
    for (int i = 0; i < 24; ++i) {
        const HexPos at{Coord(mix.spread), Coord(mix.spread), 0};
        const int type = widest[rng() % widest.size()], owner = int(rng() % 4);
        if (BaseObject* o = gs->CreateObject(type, owner, HexToWorld(at), false))
            objects.push_back(o);
    }
    // Carriers of the buckets the supply searches look for.
    for (int i = 0; i < int(objects.size()) / 4; ++i)
        if (BaseObject* o = Pick(); o->IsAnimateObject()) o->SetItem(uint8_t(kBuckets[rng() % 3]));
    // A check that stopped leaves the world half reloaded, with `objects`
    // pointing at what is gone: the case stops with it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_NO_FATAL_FAILURE(expectAsTheWalk("built or moved"));
        for (int i = 0; i < 10 && objects.size() > 20; ++i) Remove(Pick());
        for (int i = 0; i < 4; ++i) Pick()->SetObjectFlag(kObjDeleted, true);
        ASSERT_NO_FATAL_FAILURE(expectAsTheWalk("after deaths"));
        for (int i = 0; i < 20; ++i) Pick()->SetOwner(int32_t(rng() % 5) - 1);
        ASSERT_NO_FATAL_FAILURE(expectAsTheWalk("after owner changes"));
        for (int i = 0; i < 40; ++i) Move(Pick());
    }
    // Targets are chosen, supplies are found, others make way where objects
    // crowd, and sectors that hold objects are passed over.
    EXPECT_GT(chosen, 0);
    if (mix.spread <= 30) { EXPECT_GT(askedAway, 0); }
    EXPECT_GT(supplied, 0);
    EXPECT_GT(passedOver, 0);
}

// A player list numbers its objects with room between neighbours. Objects
// that change hands one after another into the same gap (each, by its id,
// right in front of the same neighbour) halve the room every time until none
// is left and the whole list is numbered afresh, several times over here;
// the blocks must hand out the list's order all the same.
TEST_F(MapWorldTest, PlayerListBlocksKeepTheListOrderWhenTheListIsNumberedAfresh)
{
    gs = std::make_unique<Gamestate>();
    SetGamestate(gs.get());
    gs->Create();
    std::mt19937 rng{77};
    const int32_t centre = map->width / 2;
    auto spot = [&] { return HexPos{centre - 12 + int32_t(rng() % 25), centre - 12 + int32_t(rng() % 25), 0}; };
    BaseObject* low = gs->CreateObject(IdIndex(ObjectTypeId::NeanderthalMale), 2, HexToWorld(spot()), false);
    std::vector<BaseObject*> movers;
    for (int i = 0; i < 100; ++i)
        if (BaseObject* o = gs->CreateObject(i % 2, 1, HexToWorld(spot()), false)) movers.push_back(o);
    BaseObject* high = gs->CreateObject(IdIndex(ObjectTypeId::NeanderthalFemale), 2, HexToWorld(spot()), false);
    ASSERT_TRUE(low && high);
    ASSERT_GE(movers.size(), 70u);

    const PlayerObjectList& players = *gs->GetPlayerList(2);
    std::vector<BaseObject*> found;
    auto expectListOrder = [&](size_t moved) {
        for (int i = 0; i < 40; ++i) {
            const HexPos at = spot();
            const int32_t reach = int32_t(rng() % 16);
            players.CollectNear(at.col, at.row, reach, found);
            ASSERT_EQ(found, WalkNear(players, at.col, at.row, reach))
                << moved << " moved; near " << at.col << "," << at.row << " within " << reach;
        }
    };
    // Newest first, so each goes in between the one before and the oldest.
    for (size_t i = movers.size(); i-- > 0;) {
        movers[i]->SetOwner(2);
        ASSERT_EQ(players.Next(movers[i]), low);
        if (i % 8 == 0) expectListOrder(movers.size() - i);
    }
    // Some of them move about the blocks and two go back to their old owner.
    for (size_t i = 0; i < movers.size(); i += 3) {
        const HexPos to = spot();
        movers[i]->SetHexPosition(to.col, to.row, 0);
    }
    movers[5]->SetOwner(1);
    movers[40]->SetOwner(1);
    expectListOrder(movers.size());
    EXPECT_EQ(players.Count(), int32_t(movers.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, PlacementIndexTest,
    ::testing::Values(
        // A crowded camp: members, animals, huts, planned sites and skeletons.
        Mix{"Camp", {0, 1, 3, 4, 15, 16, 40, 41, ToUnderlying(ObjectTypeId::Signpost), 138, 139}, 160, 30},
        // Every type, spread wide: effects, works and objects of no owner.
        Mix{"EveryType", {-1}, 220, 90},
        // Planned sites of every type, which measure with their plan's
        // footprint.
        Mix{"PlannedSites", {ToUnderlying(ObjectTypeId::Signpost), ToUnderlying(ObjectTypeId::Signpost), 0, 40}, 120, 24}),
    [](const ::testing::TestParamInfo<Mix>& info) { return info.param.name; });

}  // namespace
