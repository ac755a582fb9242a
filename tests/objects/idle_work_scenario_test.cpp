// A small tribe world run tick by tick: an idle gatherer takes up its job
// again, carries the wood home, and moves on to the next source once the
// first is spent; an idle builder finds the tribe's planned site. Whenever a
// unit stands idle the test lets its job resume, as the idle countdown does.
#include <gtest/gtest.h>

#include "core/text_id.h"
#include "files/saved_game.h"
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/task_code_id.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace objworld;
using testtypes::kMan;

namespace {

constexpr int kWoodItem = ToUnderlying(HexItemId::Wood);

class IdleWorkTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        for (int c = 10; c < 60; ++c)
            for (int r = 10; r < 50; ++r) Cell(c, r).SetExploredMask(0xff);
        ObjectTypeTable& t = types->Table();
        t.Type(kMan).Animations[12].Frames = 4;
        HexItemRecord& wood = t.HexItem(kWoodItem);
        wood.UseFlagA = 1;
        wood.ItemRadius = 1;
    }

    StaticObject* Store(HexPos at, int owner)
    {
        auto* b = Make<StaticObject>(kBuilding, owner, at);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->DeliveredWood = types->Table().Type(kBuilding).WoodNeeded;
        b->DeliveredStone = types->Table().Type(kBuilding).StoneNeeded;
        b->GetState(true);
        return b;
    }

    AnimateObject* Worker(HexPos at, int owner, int job)
    {
        auto* u = Make<AnimateObject>(kMan, owner, at);
        EXPECT_NE(u, nullptr);
        if (!u) return nullptr;
        u->Strength = 4;
        u->Job = job;
        return u;
    }

    // One tick of the units; an idle unit at its destination resumes its job.
    void Tick(std::initializer_list<AnimateObject*> units)
    {
        ++gs->tick;
        for (AnimateObject* u : units) {
            u->Update(true);
            u->PerformFrameAction();
            if (u->Activity == ActivityId::None && u->TaskCode == TaskCodeId::None && u->HexPosition == u->Destination)
                u->ResumeJob();
        }
    }
    void Tick(AnimateObject* u) { Tick({u}); }
};

TEST_F(IdleWorkTest, AnIdleGathererBringsInOneSourceAfterAnother)
{
    Store(HexPos(30, 20), 2);
    Cell(34, 24).SetItemBits(kWoodItem);
    Cell(25, 26).SetItemBits(kWoodItem);
    AnimateObject* u = Worker(HexPos(32, 24), 2, 15);
    ASSERT_NE(u, nullptr);
    u->WorkKind = kWoodItem;
    u->Smarts = 10;  // a throw range of 10: both sources lie within its search
    u->ResumeJob();
    EXPECT_EQ(u->GetCollectSite(), (HexCoord{34, 24}));  // the nearer source first
    const Tribe& tribe = *gs->GetTribe(2);
    int ticks = 0;
    bool movedOn = false;
    for (; ticks < 4000 && tribe.GetWood() < 2; ++ticks) {
        Tick(u);
        movedOn = movedOn || u->GetCollectSite() == HexCoord{25, 26};
    }
    EXPECT_EQ(tribe.GetWood(), 2);
    EXPECT_TRUE(movedOn);
    EXPECT_EQ(Cell(34, 24).Item(), 0);
    EXPECT_EQ(Cell(25, 26).Item(), 0);
    EXPECT_LT(ticks, 4000);
}

TEST_F(IdleWorkTest, AnIdleBuilderFindsThePlannedSite)
{
    gs->humanPlayer[1] = 1;
    // The tribe's store, where the builder fetches what the site needs.
    Store(HexPos(30, 20), 1);
    BaseObject* signpost = Make<AnimateObject>(kPlannedSite, 1, HexPos(40, 30));
    ASSERT_NE(signpost, nullptr);
    signpost->SetBuildType(uint8_t(kBuilding));
    AnimateObject* u = Worker(HexPos(30, 30), 1, 1);
    ASSERT_NE(u, nullptr);
    u->Destination = u->HexPosition;
    u->ResumeJob();
    EXPECT_EQ(u->GetBuildSite(), (HexCoord{40, 30}));
    EXPECT_EQ(u->GetBuildType(), kBuilding);
    EXPECT_EQ(u->TaskCode, ToUnderlying(TaskCodeId::DeliverToConstruction));
}

// The player's gatherer: moved to open ground by a move order or standing
// there from the start, then given the gather job as the command gives it
// (its task cleared, the job set), and left to its idle countdown. A
// finished move leaves nothing that keeps the job from starting: the moved
// one sets out exactly as the other. Either looks for material only within
// its search radius (its throw range, at least 6 hexes) of where it stands,
// and waits for the player's order beyond it.
TEST_F(IdleWorkTest, AGathererMovedFirstTakesUpTheJobAsOneThatNeverMoved)
{
    const HexCoord tree{40, 24};
    struct Case {
        bool moved;
        bool near;  // the wood lies within its search radius
    };
    const Case cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moved ? "moved" : "standing") + (c.near ? " near the wood" : " far from it"));
        RenewWorld();
        gs->humanPlayer[1] = 1;
        Cell(tree.col, tree.row).SetItemBits(kWoodItem);
        AnimateObject* u = Worker(HexPos(12, 30), 1, 0);
        ASSERT_NE(u, nullptr);
        const int32_t radius = u->GetSearchRadius();
        const HexPos at(tree.col - (c.near ? radius - 2 : radius + 2), tree.row, 0);
        ASSERT_EQ(HexDistance(at.col, at.row, tree.col, tree.row), c.near ? radius - 2 : radius + 2);
        // The one that never moves stands there from the start (the first
        // stays where it is, far from the wood, with no job).
        if (!c.moved) u = Worker(at, 1, 0);
        ASSERT_NE(u, nullptr);
        const HexCoord spot{at.col, at.row};
        auto standsThere = [&] { return HexCoord{u->HexPosition.col, u->HexPosition.row} == spot; };
        auto tick = [&] {
            ++gs->tick;
            u->Update(true);
            u->PerformFrameAction();
        };
        if (c.moved) {
            u->OrderMoveTo(at, 0, true);
            for (int i = 0; i < 600 && !(standsThere() && u->Activity == ActivityId::None); ++i) tick();
            ASSERT_TRUE(standsThere());
        }
        u->ClearTask(false, 0, true, true);
        u->SetJob(ToUnderlying(JobId::Gather));
        bool setOut = false;
        for (int i = 0; i < 300 && !setOut; ++i) {
            tick();
            setOut = u->GetCollectSite() == tree;
        }
        EXPECT_EQ(setOut, c.near);
    }
}

// The player's gatherers dig a quarry until it gives nothing more: dug out,
// its ground turns to stone that looks much like it. A gatherer of the
// gather job does not stand on it: with no stone left within its search, it
// turns to the trees its tribe knows of, however far. A stone gatherer's
// job names its material: it does not turn to wood. The local player is
// told once, at the quarry's last ground, that it is dug out, not while
// quarry ground is left within the diggers' search; another tribe's
// gatherers turn away alike, unannounced. The quarry's last patch lies at
// the edge of the diggers' search from the rest, which a quick wit (a long
// throw range) sees from farther off.
TEST_F(IdleWorkTest, GatherersOfADugOutQuarryTurnToTheKnownTreesAndThePlayerIsTold)
{
    const HexCoord nearPatch[] = {{36, 30}, {37, 30}, {40, 30}};
    const HexCoord tree{12, 46};
    const struct {
        const char* what;
        int32_t owner;
        JobId job;
        bool turns;  // to the trees
    } cases[] = {
        {"the local player's gatherer", 1, JobId::Gather, true},
        {"another tribe's gatherer", 2, JobId::Gather, true},
        {"the local player's stone gatherer", 1, JobId::GatherStone, false},
    };
    for (const uint8_t smarts : {uint8_t(2), uint8_t(10)})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " of smarts " + std::to_string(smarts));
            const int32_t owner = c.owner;
            RenewWorld();
            gs->humanPlayer[1] = 1;
            gs->localPlayer = 1;
            std::vector<std::pair<std::string, HexCoord>> told;
            links.shell.getText = [](int32_t id) { return "t" + std::to_string(id); };
            links.ui.addMapMessage = [&](const std::string& text, int32_t col, int32_t row) { told.push_back({text, {col, row}}); };
            Store(HexPos(30, 20), owner);
            AnimateObject* u = Worker(HexPos(34, 30), owner, ToUnderlying(c.job));
            ASSERT_NE(u, nullptr);
            u->Smarts = smarts;
            const int32_t search = u->GetThrowRange();  // how far round itself a digger looks for quarry ground
            std::vector<HexCoord> quarry(std::begin(nearPatch), std::end(nearPatch));
            quarry.push_back({nearPatch[2].col + search - 1, nearPatch[2].row});
            ASSERT_EQ(HexDistance(nearPatch[2].col, nearPatch[2].row, quarry.back().col, quarry.back().row), search - 1);
            for (const HexCoord& q : quarry) Cell(q.col, q.row).SetGround(ToUnderlying(GroundType::Quarry));
            Cell(tree.col, tree.row).SetItemBits(kWoodItem);
            map.woodHexes[map.woodNext++] = HexPos(tree.col, tree.row, 0);
            for (const HexCoord& q : quarry)
                ASSERT_GT(HexDistance(q.col, q.row, tree.col, tree.row), u->GetSearchRadius() + 2) << "the tree lies beyond the gatherer's search";
            auto dugOut = [&] {
                for (const HexCoord& q : quarry)
                    if (Cell(q.col, q.row).Ground() != ToUnderlying(GroundType::Stone)) return false;
                return true;
            };
            u->SetItem(ToUnderlying(ItemKind::Pickaxe));
            u->OrderMoveTo(HexPos(quarry[0].col, quarry[0].row, 0), 0, true);
            // Until it turns to the tree, or long after the quarry is dug out.
            int ticks = 0, sinceDugOut = 0;
            for (; ticks < 30000 && u->GetCollectSite() != tree && sinceDugOut < 1500; ++ticks) {
                Tick(u);
                if (dugOut()) ++sinceDugOut;
            }
            EXPECT_TRUE(dugOut());
            EXPECT_EQ(u->GetCollectSite() == tree, c.turns) << "after " << ticks << " ticks the gatherer stands at "
                                                            << u->HexPosition.col << "," << u->HexPosition.row;
            EXPECT_GT(gs->GetTribe(owner)->GetStone(), 0);
            if (owner == 1) {
                ASSERT_EQ(told.size(), 1u);
                EXPECT_EQ(told[0].first, "t" + std::to_string(ToUnderlying(TextId::QuarryDugOut)));
                EXPECT_EQ(told[0].second, quarry.back()) << "told at the quarry's last ground";
            } else {
                EXPECT_TRUE(told.empty());
            }
        }
}

// Two of the player's gatherers dig a quarry of two hexes side by side. The
// one done first finds no free ground, as the other's hex is taken, but the
// quarry is not dug out until the other is done: the player hears it once.
TEST_F(IdleWorkTest, TwoGatherersOfOneQuarryAreToldOnceItIsDugOut)
{
    const HexCoord quarry[] = {{36, 30}, {37, 30}};
    gs->humanPlayer[1] = 1;
    gs->localPlayer = 1;
    std::vector<HexCoord> told;
    links.ui.addMapMessage = [&](const std::string&, int32_t col, int32_t row) { told.push_back({col, row}); };
    Store(HexPos(30, 20), 1);
    for (const HexCoord& q : quarry) Cell(q.col, q.row).SetGround(ToUnderlying(GroundType::Quarry));
    AnimateObject* diggers[2] = {Worker(HexPos(34, 30), 1, ToUnderlying(JobId::Gather)),
                                 Worker(HexPos(38, 31), 1, ToUnderlying(JobId::Gather))};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(diggers[i], nullptr);
        diggers[i]->SetItem(ToUnderlying(ItemKind::Pickaxe));
        diggers[i]->OrderMoveTo(HexPos(quarry[i].col, quarry[i].row, 0), 0, true);
    }
    auto stone = [&](const HexCoord& q) { return Cell(q.col, q.row).Ground() == ToUnderlying(GroundType::Stone); };
    bool oneBeforeTheOther = false;
    for (int ticks = 0; ticks < 20000 && !(stone(quarry[0]) && stone(quarry[1])); ++ticks) {
        Tick({diggers[0], diggers[1]});
        oneBeforeTheOther = oneBeforeTheOther || stone(quarry[0]) != stone(quarry[1]);
    }
    ASSERT_TRUE(stone(quarry[0]) && stone(quarry[1]));
    EXPECT_TRUE(oneBeforeTheOther) << "both were dug out on one tick";
    for (int i = 0; i < 300; ++i) Tick({diggers[0], diggers[1]});
    EXPECT_EQ(told.size(), 1u);
}

// Two machines of one game, whose players are 1 and 2, watch player 1's
// gatherer dig the quarry out. Only player 1's machine tells its player;
// what it tells changes nothing the machines compare: both dig the same
// ground to stone, send the gatherer to the same trees at the same tick and
// hold the same world.
TEST_F(IdleWorkTest, TwoMachinesWhosePlayersDifferSeeTheQuarryDugOutAlike)
{
    const HexCoord quarry[] = {{36, 30}, {37, 30}};
    const HexCoord tree{50, 44};
    std::vector<uint8_t> worlds[2];
    int turnedAt[2] = {};
    for (const int32_t local : {1, 2}) {
        SCOPED_TRACE(local);
        RenewWorld();
        gs->humanPlayer[1] = 1;
        gs->localPlayer = local;
        int told = 0;
        links.ui.addMapMessage = [&](const std::string&, int32_t, int32_t) { ++told; };
        Store(HexPos(30, 20), 1);
        for (const HexCoord& q : quarry) Cell(q.col, q.row).SetGround(ToUnderlying(GroundType::Quarry));
        Cell(tree.col, tree.row).SetItemBits(kWoodItem);
        map.woodHexes[map.woodNext++] = HexPos(tree.col, tree.row, 0);
        AnimateObject* u = Worker(HexPos(34, 30), 1, ToUnderlying(JobId::Gather));
        ASSERT_NE(u, nullptr);
        u->SetItem(ToUnderlying(ItemKind::Pickaxe));
        u->OrderMoveTo(HexPos(quarry[0].col, quarry[0].row, 0), 0, true);
        int& ticks = turnedAt[local - 1];
        for (; ticks < 20000 && u->GetCollectSite() != tree; ++ticks) Tick(u);
        ASSERT_EQ(u->GetCollectSite(), tree);
        for (const HexCoord& q : quarry) EXPECT_EQ(Cell(q.col, q.row).Ground(), ToUnderlying(GroundType::Stone));
        EXPECT_EQ(told, local == 1 ? 1 : 0) << "only the digging player's machine tells";
        // A while longer on the way to the trees.
        for (int i = 0; i < 200; ++i) Tick(u);
        ASSERT_TRUE(BuildWorldChecksumBytes(worlds[local - 1]));
    }
    EXPECT_EQ(turnedAt[0], turnedAt[1]);
    ASSERT_EQ(worlds[0].size(), worlds[1].size());
    size_t first = 0;
    while (first < worlds[0].size() && worlds[0][first] == worlds[1][first]) ++first;
    EXPECT_EQ(first, worlds[0].size()) << "the worlds part at byte " << first;
}

}  // namespace
