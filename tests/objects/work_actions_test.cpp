// Work actions on a small world: which building takes what a unit carries,
// what a unit can gather, the reservation of collect sites, the take and
// put actions at the store, the altar and a construction, repairs, the
// think step at a campfire, the refused build orders, and a worker that
// gathers wood for its tribe tick by tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_random.h"
#include "core/log.h"
#include "files/saved_game.h"
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "map/placement_result_id.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/task_code_id.h"
#include "objects/work_kind_id.h"
#include "world/sound_id.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

using namespace objworld;
using testtypes::kMan;

namespace {

constexpr int kNest = ToUnderlying(ObjectTypeId::DinosaurNest);       // category 14 here; a nest keeps the egg it hatched
constexpr int kSite = 48;       // category 12: needs 2 wood and 2 stone
constexpr int kShamanType = ToUnderlying(ObjectTypeId::NeanderthalShaman);
constexpr int kFir = ToUnderlying(HexItemId::DouglasFir);        // a tree cut over several strokes

class WorkTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        gs->humanPlayer[1] = 1;
        gs->localPlayer = 1;
        // Ordinary ground the tribes have explored.
        for (int c = 10; c < 60; ++c)
            for (int r = 10; r < 50; ++r) Cell(c, r).SetExploredMask(0xff);
        ObjectTypeTable& t = types->Table();
        ObjectType& nest = t.Type(kNest);
        nest.TypeName[0] = 'N';
        nest.Category = 14;
        nest.MovementClass = 2;
        nest.Capacity = 1;
        ObjectType& site = t.Type(kSite);
        site.TypeName[0] = 'S';
        site.Category = 12;
        site.MovementClass = 2;
        site.FootprintRadius = 1;
        site.WoodNeeded = 2;
        site.StoneNeeded = 2;
        site.FoodProduced = 3;
        site.BaseStrength = 10;
        site.TypeFlags.IsConstruction = true;
        site.Animations[21].Frames = 8;
        t.Type(kAltar).FootprintRadius = 2;
        t.Type(kMan).Animations[12].Frames = 4;
        // The records of the hex items the tests gather.
        auto item = [&](int n) -> HexItemRecord& {
            HexItemRecord& r = t.HexItem(n);
            r.ItemRadius = 1;
            return r;
        };
        item(13).ItemClass = 3;
        item(17).UseFlagA = 1;
        item(19).UseFlagA = 1;
        item(20).UseFlagB = 1;
        item(22).UseFlagC = 1;
        item(25).UseFlagC = 1;
        item(27).UseAmount = 10;
        item(30).UseAmount = 17;
        HexItemRecord& fir = item(kFir);
        fir.Toughness = 2;
        fir.ItemStoreys = 2;
        fir.ItemFlags = kHexItemChoppable | 2;
        fir.UseFlagA = 6;
        HexItemRecord& skeleton = item(57);
        skeleton.Toughness = 1;
        skeleton.ItemRadius = 2;
        skeleton.ItemStoreys = 3;
        skeleton.UseFlagC = 1;
    }

    AnimateObject* Unit(HexPos at, int owner = 1, int job = 3, int type = kMan)
    {
        auto* u = Make<AnimateObject>(type, owner, at);
        EXPECT_NE(u, nullptr);
        if (u) {
            u->Speed = 2;
            u->Job = job;
            // Empty hands: no Pickaxe of its own comes back when it puts down.
            u->SetKeepsPickaxe(false);
            u->CarriedItem = 0;
        }
        return u;
    }
    // A finished building of the tribe.
    StaticObject* Building(int type, HexPos at, int owner = 1)
    {
        auto* b = MakeBuilt<StaticObject>(type, owner, at);
        EXPECT_NE(b, nullptr);
        return b;
    }
    Tribe& TribeOf(int slot) { return *gs->GetTribe(slot); }
    void PutItem(int col, int row, int item, int amount = 0)
    {
        Cell(col, row).SetItemBits(item);
        Cell(col, row).SetItemAmount(amount);
    }
};

TEST_F(WorkTest, TheCarriedItemChoosesTheDropOffBeforeTheWorkKind)
{
    StaticObject* carver = Building(kBuilding, HexPos(30, 20, 0));
    StaticObject* altar = Building(kAltar, HexPos(30, 30, 0));
    StaticObject* nest = Building(kNest, HexPos(20, 30, 0));
    struct Case {
        uint8_t carried;
        uint8_t work;
        BaseObject* expected;
    };
    const std::vector<Case> cases = {
        {22, 0, altar},        // gold goes to the altar, not the carver
        {25, 17, altar},       // bone beats a wood work kind
        {17, 25, carver},      // wood beats a bone work kind
        {24, 0, carver},
        {28, 0, nest},
        {0, 57, altar},        // a skeleton worker
        {0, 22, altar},
        {0, 29, nest},
        {0, kFir, carver},     // a tree worker
        {0, 59, carver},       // a quarry worker
        {1, 0, carver},        // the Pickaxe: back to the carver
    };
    for (const Case& c : cases) {
        AnimateObject* u = Unit(HexPos(20 + 2 * int(&c - cases.data()), 44, 0));  // each on a hex of its own
        u->CarriedItem = c.carried;
        u->WorkKind = c.work;
        EXPECT_EQ(u->FindDropOffBuilding(), true) << int(c.carried) << "/" << int(c.work);
        EXPECT_EQ(u->GetSecondTarget(), c.expected) << int(c.carried) << "/" << int(c.work);
    }
    // No altar of the tribe: none found, and the second target is cleared.
    AnimateObject* other = Unit(HexPos(24, 26, 0), 2);
    other->CarriedItem = ToUnderlying(ItemKind::Gold);
    other->SetSecondTarget(carver);
    EXPECT_FALSE(other->FindDropOffBuilding());
    EXPECT_EQ(other->GetSecondTarget(), nullptr);
}

TEST_F(WorkTest, HeadForDropOffSendsOnlyWhatTheBuildingTakes)
{
    StaticObject* carver = Building(kBuilding, HexPos(30, 20, 0));
    StaticObject* altar = Building(kAltar, HexPos(30, 30, 0));
    StaticObject* nest = Building(kNest, HexPos(20, 30, 0));
    struct Case {
        int type;
        uint8_t carried;
        BaseObject* building;
        bool sent;
    };
    const std::vector<Case> cases = {
        {kMan, 25, carver, false},        // bone is not for the carver
        {kMan, 25, altar, true},
        {kShamanType, 25, altar, false},  // a shaman may not use the altar
        {kMan, 17, carver, true},
        {kMan, 3, carver, false},         // the Torch is neither material nor egg
        {kMan, 30, nest, false},          // the tribe cannot feed a TRex
    };
    types->Table().Type(ObjectTypeId::TRex).FoodNeeded = 50;
    for (const Case& c : cases) {
        AnimateObject* u = Unit(HexPos(20 + 2 * int(&c - cases.data()), 44, 0), 1, 3, c.type);  // a hex of its own
        u->CarriedItem = c.carried;
        u->HeadForDropOff(c.building);
        EXPECT_EQ(u->GetSecondTarget() == c.building, c.sent) << c.type << "/" << int(c.carried);
        EXPECT_EQ(u->GetActivity() == ActivityId::UseSecondTarget, c.sent) << c.type << "/" << int(c.carried);
    }
}

TEST_F(WorkTest, WhatAUnitCanGatherAtAHex)
{
    constexpr int kSaurian = ToUnderlying(ObjectTypeId::Saurian);
    types->Table().Type(kSaurian).TypeName[0] = 'S';
    types->Table().Type(kSaurian).Category = 3;
    struct Case {
        int type;
        uint8_t work;
        int item;
        int amount;
        uint8_t expected;
    };
    const std::vector<Case> cases = {
        {kMan, 0, 27, 0, 0},           // only a Saurian takes an egg
        {kSaurian, 0, 27, 0, 27},
        {kSaurian, 17, 27, 0, 0},      // not while it works wood
        {kMan, 0, kFir, 3, kFir},
        {kMan, 0, kFir, 0, 0},         // a spent tree gives nothing
        {kMan, 0, 17, 0, 17},          // lying wood whatever the amount
        {kMan, 22, 17, 0, 0},          // a gold worker takes no wood
        {kMan, 17, 22, 0, 0},          // a wood worker takes no gold
        {kMan, 0, 13, 0, 13},
        {kMan, 17, 13, 0, 0},
        {kMan, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PutItem(22, 22, c.item, c.amount);
        AnimateObject* u = Unit(HexPos(20 + 2 * int(&c - cases.data()), 44, 0), 1, 3, c.type);  // a hex of its own
        u->WorkKind = c.work;
        EXPECT_EQ(u->GetGatherItemAt(22, 22), c.expected) << c.type << "/" << int(c.work) << "/" << c.item;
    }
    AnimateObject* u = Unit(HexPos(24, 24, 0));
    EXPECT_EQ(u->GetGatherItemAt(-1, 5), 0);
}

TEST_F(WorkTest, AHumanPlayersGathererReservesItsSiteAndOthersAreTurnedAway)
{
    PutItem(26, 20, 17);
    AnimateObject* first = Unit(HexPos(24, 24, 0));
    first->OrderCollectAt(26, 20, -1);
    EXPECT_EQ(first->GetCollectSite(), (HexCoord{26, 20}));
    EXPECT_EQ(first->GetWorkKind(), 17);
    EXPECT_TRUE(Cell(26, 20).CollectReserved());

    AnimateObject* second = Unit(HexPos(24, 26, 0));
    second->OrderCollectAt(26, 20, -1);
    EXPECT_EQ(second->GetCollectSite(), NoCoordinate());

    first->ClearTask(false, 0, true, true);
    EXPECT_FALSE(Cell(26, 20).CollectReserved());

    // A computer player's unit reserves nothing but frees the cell it leaves.
    AnimateObject* ai = Unit(HexPos(24, 28, 0), 2);
    Cell(26, 20).SetCollectReserved(true);
    ai->CollectSite = HexCoord{26, 20};
    ai->SetCollectSite(27, 20);
    EXPECT_FALSE(Cell(26, 20).CollectReserved());
    EXPECT_FALSE(Cell(27, 20).CollectReserved());

    // Only gathering jobs take the order.
    AnimateObject* hunter = Unit(HexPos(24, 30, 0), 1, 12);
    hunter->OrderCollectAt(27, 20, 17);
    EXPECT_EQ(hunter->GetCollectSite(), NoCoordinate());
}

TEST_F(WorkTest, TakingFromTheStore)
{
    Building(kBuilding, HexPos(30, 20, 0));
    AnimateObject* u = Unit(HexPos(28, 20, 0));
    Tribe& tribe = TribeOf(1);
    ASSERT_EQ(tribe.GetWood(), 0);

    u->StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
    u->WantedItem = 19;
    u->DoTake();
    EXPECT_EQ(u->CarriedItem, 0);
    EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::None));  // the task ends on an empty store
    EXPECT_EQ(tribe.GetWood(), 0);

    tribe.AddWood(3);
    u->BuildSite = HexCoord{20, 20};
    u->WantedItem = 19;
    u->DoTake();
    EXPECT_EQ(u->CarriedItem, 19);
    EXPECT_EQ(u->WantedItem, 0);
    EXPECT_EQ(tribe.GetWood(), 2);
    EXPECT_EQ(u->GetActivity(), ToUnderlying(ActivityId::GoToConstruction));  // back to the site
    EXPECT_EQ(u->GetDestination().col, 20);

    // Quarrying keeps wanting its stone or gold.
    u->CarriedItem = 0;
    u->WantedItem = 20;
    u->DoTake();
    EXPECT_EQ(u->CarriedItem, 20);
    EXPECT_EQ(u->WantedItem, 20);
}

// A tree chopped before it is full grown is felled all the same: its wood
// falls on the hexes round it and its stump stays, with nothing left to
// give; only a spent tree goes, dropping nothing. So it is whether the last
// work stroke fells the tree in front of the worker or a take fells the one
// at its collect site.
TEST_F(WorkTest, AChoppedTreeThatIsNotFullGrownIsFelledAndDropsItsWood)
{
    types->Table().HexItem(kFir).FullAmount = 4;
    constexpr int kWood = ToUnderlying(HexItemId::Wood);
    enum Path { LastStroke, TakeAtTheSite };
    const struct Case {
        const char* what;
        Path path;
        int amount;
        int wood;  // pieces dropped round the tree
        bool stays;
    } cases[] = {
        {"last stroke, young", LastStroke, 1, 2, true},
        {"last stroke, half grown", LastStroke, 2, 3, true},
        {"last stroke, full grown", LastStroke, 4, 5, true},
        {"last stroke, spent", LastStroke, 0, 0, false},
        {"take at the site, young", TakeAtTheSite, 1, 2, true},
        {"take at the site, half grown", TakeAtTheSite, 2, 3, true},
        {"take at the site, full grown", TakeAtTheSite, 4, 5, true},
        {"take at the site, spent", TakeAtTheSite, 0, 0, false},
    };
    int col = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        col += 5;
        // The worker faces the tree from the hex on its side 0, where no
        // wood falls.
        const HexCoord tree = NeighbourOf(col, 30, 3);
        PutItem(tree.col, tree.row, kFir, c.amount);
        AnimateObject* u = Unit(HexPos(col, 30, 0));
        ASSERT_NE(u, nullptr);
        u->StepRecord = HexDirection::Of(3, 0, 1);
        if (c.path == LastStroke) {
            u->SetWorkCountdown(1);
            u->PerformWorkStroke();
        } else {
            u->SetCollectSite(tree.col, tree.row);
            u->DoTake();
            EXPECT_EQ(u->CarriedItem, ToUnderlying(ItemKind::Wood));
        }
        int wood = 0;
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord n = NeighbourOf(tree.col, tree.row, dir);
            wood += Cell(n.col, n.row).Item() == kWood;
        }
        EXPECT_EQ(wood, c.wood);
        EXPECT_EQ(Cell(tree.col, tree.row).Item(), c.stays ? kFir : 0);
        EXPECT_EQ(Cell(tree.col, tree.row).ItemAmount(), 0);
    }
}

TEST_F(WorkTest, SalvageTakesFromAWreck)
{
    StaticObject* wreck = Building(kSite, HexPos(30, 24, 0));
    wreck->DeliveredWood = 1;
    wreck->DeliveredStone = 0;
    AnimateObject* u = Unit(HexPos(28, 24, 0));
    u->WorkKind = ToUnderlying(WorkKindId::Salvage);
    u->SetTarget(wreck);
    u->DoTake();
    EXPECT_EQ(u->CarriedItem, 19);
    EXPECT_EQ(wreck->DeliveredWood, 0);
    // Nothing left: the hands stay empty.
    u->CarriedItem = 0;
    u->DoTake();
    EXPECT_EQ(u->CarriedItem, 0);
}

TEST_F(WorkTest, HandingInAtTheCarverAndTheAltar)
{
    StaticObject* carver = Building(kBuilding, HexPos(30, 20, 0));
    StaticObject* altar = Building(kAltar, HexPos(30, 30, 0));
    Tribe& tribe = TribeOf(1);
    tribe.RaiseManaLimit(100000);
    // Wood carving, stone carving and the gold technology each at a level of
    // its own, so that a gift read from the wrong one shows; the other
    // player's levels differ again.
    for (int player = 0; player < kTechPlayerSlots; ++player) {
        gs->technology->state[IdIndex(TechnologyId::WoodCarving)].level[player] = player == 1 ? 1 : 5;
        gs->technology->state[IdIndex(TechnologyId::StoneCarving)].level[player] = player == 1 ? 2 : 6;
        gs->technology->state[IdIndex(TechnologyId::MagicBonus)].level[player] = player == 1 ? 3 : 7;
    }
    struct Case {
        StaticObject* building;
        uint8_t carried;
        int wood;
        int stone;
        uint32_t mana;
    };
    const std::vector<Case> cases = {
        {carver, 17, 2, 0, 0},      // gathered wood: wood carving 1, plus one
        {carver, 19, 1, 0, 0},      // wood from the store adds 1
        {carver, 20, 0, 3, 0},      // gathered stone: stone carving 2, plus one
        {altar, 22, 0, 0, 10000},   // gold: (gold technology 3 + 1) x 2500
        {altar, 25, 0, 0, 2500},
        {altar, 17, 0, 0, 0},       // the altar takes wood and gives nothing
    };
    for (const Case& c : cases) {
        const int wood = tribe.GetWood();
        const int stone = tribe.GetStone();
        const uint32_t mana = tribe.GetMana();
        const int32_t woodStat = gs->players[1].woodGathered;
        // The unit stands beside the building, facing it.
        // Each unit is made on a hex of its own and walks there.
        const HexPos at(c.building->HexPosition.col - 2, c.building->HexPosition.row, 0);
        AnimateObject* u = Unit(HexPos(20 + 2 * int(&c - cases.data()), 44, 0));
        u->SetHexPosition(at.col, at.row, at.level);
        u->SetStep(HexDirection::Of(2).Packed());
        u->CarriedItem = c.carried;
        u->CollectSite = HexCoord{10, 10};
        u->DoPut();
        EXPECT_EQ(tribe.GetWood() - wood, c.wood) << int(c.carried);
        EXPECT_EQ(tribe.GetStone() - stone, c.stone) << int(c.carried);
        EXPECT_EQ(tribe.GetMana() - mana, c.mana) << int(c.carried);
        EXPECT_EQ(u->CarriedItem, 0) << int(c.carried);
        EXPECT_EQ(u->GetDestination().col, 10) << "back to the collect site";
        if (c.carried == 17 && c.building == carver) {
            EXPECT_EQ(gs->players[1].woodGathered - woodStat, 2);
        }
    }
}

// Two machines of one game, whose players are 1 and 2: on both, each
// player's member hands in wood and stone at its tribe's store and each tribe
// gains mana; each machine's player puts its own member into a selection
// group. The two machines take the same world checksum.
TEST_F(WorkTest, TwoMachinesWhosePlayersGatherAndStoreGroupsTakeOneChecksum)
{
    std::vector<uint8_t> checksums[2];
    for (const int32_t local : {1, 2}) {
        SCOPED_TRACE(local);
        if (local == 2) RenewWorld();
        gs->localPlayer = local;
        AnimateObject* last[3] = {};
        for (const int32_t player : {1, 2}) {
            StaticObject* store = Building(kBuilding, HexPos(30, 16 + 16 * (player - 1), 0), player);
            TribeOf(player).RaiseManaLimit(100000);
            int n = 0;
            for (const uint8_t carried : {uint8_t(17), uint8_t(20)}) {  // wood, then stone
                const HexPos at(store->HexPosition.col - 2, store->HexPosition.row, 0);
                AnimateObject* u = Unit(HexPos(14 + 2 * n++, 12 + 16 * (player - 1), 0), player);
                ASSERT_NE(u, nullptr);
                u->SetHexPosition(at.col, at.row, at.level);
                u->SetStep(HexDirection::Of(2).Packed());
                u->CarriedItem = carried;
                u->CollectSite = HexCoord{10, 10};
                u->DoPut();
                last[player] = u;
            }
            TribeOf(player).AddMana(500);
        }
        last[local]->SetControlGroup(uint8_t(local + 2));
        for (const int32_t player : {1, 2}) {
            EXPECT_GT(TribeOf(player).GetWood(), 0);
            EXPECT_GT(TribeOf(player).GetStone(), 0);
        }
        EXPECT_EQ(gs->players[local].woodGathered, TribeOf(local).GetWood());
        EXPECT_EQ(gs->players[local].manaGathered, 500);
        ASSERT_TRUE(BuildWorldChecksumBytes(checksums[local - 1]));
    }
    ASSERT_EQ(checksums[0].size(), checksums[1].size());
    size_t first = 0;
    while (first < checksums[0].size() && checksums[0][first] == checksums[1][first]) ++first;
    EXPECT_EQ(first, checksums[0].size()) << "the checksums part at byte " << first;
}

TEST_F(WorkTest, DeliveriesBuildAConstructionUntilItIsComplete)
{
    std::vector<int32_t> sounds;
    links.sound.playSound = [&](int32_t id) { sounds.push_back(id); };
    StaticObject* site = Make<StaticObject>(kSite, 1, HexPos(30, 24, 0));
    ASSERT_NE(site, nullptr);
    site->DeliveredWood = 1;
    ASSERT_EQ(site->GetState(true), 21);
    Building(kBuilding, HexPos(40, 24, 0));
    AnimateObject* u = Unit(HexPos(30, 23, 0), 1, 1);
    u->SetStep(HexDirection::Of(3).Packed());
    u->SetTarget(site);
    u->CarriedItem = ToUnderlying(ItemKind::Stone);

    u->DoPut();
    EXPECT_EQ(site->DeliveredStone, 1);
    EXPECT_EQ(u->CarriedItem, 0);
    const int32_t full = site->GetStrength(false) * 10;
    EXPECT_EQ(site->GetDamage(), full - full * 2 / 4);
    EXPECT_EQ(site->Frame, 8 * 2 / 4);
    EXPECT_EQ(u->GetActivity(), ToUnderlying(ActivityId::UseSecondTarget));  // back to the carver for more

    site->DeliveredStone = 2;
    u->CarriedItem = ToUnderlying(ItemKind::Wood);
    u->StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
    u->DoPut();
    EXPECT_EQ(site->DeliveredWood, 2);
    EXPECT_EQ(site->GetState(true), 22);
    EXPECT_EQ(site->GetFoodProduced(), 3);
    EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::None));
    EXPECT_EQ(sounds, std::vector<int32_t>{ToUnderlying(SoundId::BuildFinish)});
}

// The builder's last load finishes the site, and the local player hears it
// once: a raft, whose footprint is laid again as it is finished, is not told
// a second time.
TEST_F(WorkTest, TheLastLoadIsToldOnce)
{
    int32_t told = 0;
    links.ui.addMapMessage = [&](const std::string&, int32_t, int32_t) { ++told; };
    links.shell.getText = [](int32_t id) { return id == 587 ? std::string("%s supplied") : std::string(); };
    struct Case {
        const char* what;
        int32_t type;
    };
    const int32_t raft = ToUnderlying(ObjectTypeId::Raft);
    types->Table().Type(raft).WoodNeeded = 8;  // as the game's raft
    const Case cases[] = {{"a carver", kSite}, {"a raft", raft}};
    int32_t col = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told = 0;
        col += 10;
        StaticObject* site = Make<StaticObject>(c.type, 1, HexPos(col, 24, 0));
        ASSERT_NE(site, nullptr);
        const ObjectType* type = site->TypeRecord();
        ASSERT_GT(type->WoodNeeded, 0);
        site->DeliveredStone = type->StoneNeeded;
        site->DeliveredWood = uint8_t(type->WoodNeeded - 1);
        ASSERT_EQ(site->GetState(true), 21);
        AnimateObject* u = Unit(HexPos(col, 23, 0), 1, 1);
        u->SetStep(HexDirection::Of(3).Packed());
        u->SetTarget(site);
        u->StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
        u->CarriedItem = ToUnderlying(ItemKind::Wood);
        u->DoPut();
        EXPECT_EQ(site->DeliveredWood, type->WoodNeeded);
        EXPECT_NE(site->GetState(false), 21);
        EXPECT_EQ(told, 1);
    }
}

TEST_F(WorkTest, OneWoodRepairsALightlyDamagedStructure)
{
    StaticObject* hut = Building(kSite, HexPos(30, 24, 0));
    hut->SetDamage(7);
    AnimateObject* u = Unit(HexPos(30, 23, 0), 1, 1);
    u->SetStep(HexDirection::Of(3).Packed());
    u->StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
    u->SetTarget(hut);
    u->WorkKind = ToUnderlying(WorkKindId::Supply);
    u->CarriedItem = ToUnderlying(ItemKind::Wood);
    u->DoPut();
    EXPECT_EQ(hut->GetDamage(), 0);
    EXPECT_EQ(u->CarriedItem, 0);
    EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::None));
}

TEST_F(WorkTest, RepairAndSalvageOrdersNeedAUnitThatCarriesMaterials)
{
    StaticObject* hut = Building(kSite, HexPos(30, 24, 0));
    Building(kBuilding, HexPos(40, 24, 0));
    AnimateObject* bucket = Unit(HexPos(28, 24, 0), 1, 1);
    bucket->CarriedItem = ToUnderlying(ItemKind::MedicineBucket);
    EXPECT_TRUE(bucket->OrderRepair(hut));
    EXPECT_EQ(bucket->GetActivity(), ToUnderlying(ActivityId::GoToConstruction));  // straight to the target
    EXPECT_EQ(bucket->GetWorkKind(), ToUnderlying(WorkKindId::Supply));

    AnimateObject* empty = Unit(HexPos(28, 26, 0), 1, 1);
    EXPECT_TRUE(empty->OrderSalvage(hut));
    EXPECT_EQ(empty->GetActivity(), ToUnderlying(ActivityId::UseSecondTarget));  // first to the carver for the Pickaxe
    EXPECT_EQ(empty->GetWorkKind(), ToUnderlying(WorkKindId::Salvage));

    AnimateObject* archer = Unit(HexPos(28, 28, 0), 1, 1);
    archer->CarriedItem = ToUnderlying(ItemKind::Boomerang);  // a ranged weapon
    EXPECT_FALSE(archer->OrderRepair(hut));
    AnimateObject* stranger = Unit(HexPos(28, 30, 0), 2, 1);
    EXPECT_FALSE(stranger->OrderSalvage(hut));  // no drop-off of its own
}

TEST_F(WorkTest, BuildOrdersForTypesThatCannotBeBuiltOrHexesOffTheMapAreRefused)
{
    std::vector<std::string> lines;
    AnimateObject* u = Unit(HexPos(28, 24, 0), 1, 1);
    struct Case {
        int type;
        int col;
        int row;
    };
    const std::vector<Case> cases = {
        {200, 30, 30}, {-1, 30, 30}, {kMan, 30, 30}, {kSite, -1, 30}, {kSite, 30, 5000},
    };
    for (const Case& c : cases) {
        u->OrderBuildAt(c.type, c.col, c.row);
        EXPECT_EQ(u->GetBuildType(), 0) << c.type;
        EXPECT_EQ(u->GetBuildSite(), NoCoordinate()) << c.type;
        EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::None)) << c.type;
    }
    // Through command 1004 the same orders are refused for good, and a
    // buildable type is taken.
    EXPECT_EQ(u->OrderAt(ToUnderlying(OrderCodeId::BuildFlag) + kMan, 30, 30), OrderResultId::Refused);
    EXPECT_EQ(u->GetBuildType(), 0);
    Building(kBuilding, HexPos(40, 24, 0));
    EXPECT_EQ(u->OrderAt(ToUnderlying(OrderCodeId::BuildFlag) + kSite, 30, 32), OrderResultId::Done);
    EXPECT_EQ(u->GetBuildSite(), (HexCoord{30, 32}));
    // A buildable type on the map is taken.
    u->OrderBuildAt(kSite, 30, 30);
    EXPECT_EQ(u->GetBuildType(), kSite);
    EXPECT_EQ(u->GetBuildSite(), (HexCoord{30, 30}));
    EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::DeliverToConstruction));
}

TEST_F(WorkTest, AFullStoreUsesTheLastOwnersTribe)
{
    StaticObject* carver = Building(kBuilding, HexPos(30, 20, 0));
    Tribe& tribe = TribeOf(1);
    tribe.AddWood(tribe.GetWoodCapacity());
    AnimateObject* u = Unit(HexPos(28, 20, 0));
    u->CarriedItem = ToUnderlying(ItemKind::Wood);
    u->WorkKind = 17;
    u->SetSecondTarget(carver);
    // A human player's unit waits at the full store.
    u->DoDeliver();
    EXPECT_EQ(u->GetActionState(), 0);
    // Without an owner it counts as a computer's unit and puts its load down;
    // the full test reads its last owner's tribe.
    u->SetOwner(-1);
    ASSERT_EQ(u->GetLastOwner(), 1);
    u->DoDeliver();
    EXPECT_EQ(u->GetActionState(), 12);
    EXPECT_EQ(u->FrameStep, -1);
}

TEST_F(WorkTest, TheThinkStepSeatsUnitsAtACampfireUpToItsCapacity)
{
    StaticObject* fire = Building(testtypes::kCampfire, HexPos(30, 30, 0));
    AnimateObject* far = Unit(HexPos(30, 35, 0));
    far->TaskCode = ToUnderlying(TaskCodeId::GoToCampfire);
    far->SetTarget(fire);
    const HexPos before = far->GetDestination();
    far->ThinkCheck();
    EXPECT_EQ(far->GetDestination(), before);  // still on its way

    const HexPos spot = fire->GetSeatHex(far);
    AnimateObject* sitter = Unit(spot);
    sitter->TaskCode = ToUnderlying(TaskCodeId::GoToCampfire);
    sitter->SetTarget(fire);
    sitter->ThinkCheck();
    EXPECT_EQ(sitter->GetActionState(), 13);
    EXPECT_EQ(fire->GetOccupantCount(), 1);
    sitter->ThinkCheck();
    EXPECT_EQ(fire->GetOccupantCount(), 1);  // joins once

    fire->OccupantCount = 6;  // full
    AnimateObject* late = Unit(HexPos(30, 33, 0));
    late->TaskCode = ToUnderlying(TaskCodeId::GoToCampfire);
    late->SetTarget(fire);
    late->ThinkCheck();
    EXPECT_EQ(late->GetTaskCode(), ToUnderlying(TaskCodeId::None));
    sitter->ThinkCheck();
    EXPECT_EQ(sitter->GetTaskCode(), ToUnderlying(TaskCodeId::GoToCampfire));  // those seated stay
}

TEST_F(WorkTest, GoldGroundIsQuarriedOnlyByATribeWithAnAltar)
{
    Building(kBuilding, HexPos(30, 20, 0));
    Cell(22, 22).SetGround(ToUnderlying(GroundType::Gold));  // gold
    Cell(22, 22).SetItemBits(0);
    AnimateObject* u = Unit(HexPos(24, 24, 0), 1, 4);
    u->CarriedItem = ToUnderlying(ItemKind::Pickaxe);
    u->OrderCollectAt(22, 22, -1);
    EXPECT_EQ(u->GetCollectSite(), NoCoordinate());
    TribeOf(1).lastTypeCounts[66] = 1;  // an altar counted last tick
    u->OrderCollectAt(22, 22, -1);
    EXPECT_EQ(u->GetCollectSite(), (HexCoord{22, 22}));
    EXPECT_EQ(u->GetWorkKind(), ToUnderlying(WorkKindId::Quarry));
    EXPECT_EQ(u->GetActivity(), ToUnderlying(ActivityId::GoToConstruction));  // it has the Pickaxe: straight there

    // At the site it digs with a countdown by its strength and wants gold.
    u->Strength = 0;
    u->Type = 3;
    u->SetPostPosition(0, 0, 0);
    u->SetHexPosition(23, 22, Cell(23, 22).Height());
    u->DoCollect();
    EXPECT_EQ(u->GetActionState(), 8);
    EXPECT_EQ(u->GetWorkCountdown(), 100);  // strength 0 counts as 1
    EXPECT_EQ(u->GetWantedItem(), 22);
}

TEST_F(WorkTest, ASaurianHatchesAnEggInItsTribesFreeNest)
{
    constexpr int kSaurian = ToUnderlying(ObjectTypeId::Saurian);
    constexpr int kRaptor = ToUnderlying(ObjectTypeId::Raptor);
    ObjectTypeTable& t = types->Table();
    t.Type(kSaurian).TypeName[0] = 'S';
    t.Type(kSaurian).Category = 3;
    t.Type(kRaptor).TypeName[0] = 'R';
    t.Type(kRaptor).Category = 6;
    t.HexItem(29).UseAmount = 15;
    StaticObject* nest = Building(kNest, HexPos(30, 24, 0));
    AnimateObject* u = Unit(HexPos(30, 23, 0), 1, 6, kSaurian);
    u->SetStep(HexDirection::Of(3).Packed());
    u->SetSecondTarget(nest);
    u->CarriedItem = ToUnderlying(ItemKind::RaptorEgg);
    ASSERT_TRUE(u->CanHatchEgg(29));
    EXPECT_FALSE(Unit(HexPos(20, 20, 0))->CanHatchEgg(29));  // only a Saurian
    u->DoPut();
    EXPECT_EQ(u->CarriedItem, 0);
    EXPECT_EQ(nest->GetItem(), 29);
    BaseObject* young = nest->NextOccupant(nullptr);
    ASSERT_NE(young, nullptr);
    EXPECT_EQ(young->Type, kRaptor);
    EXPECT_EQ(young->GetLastOwner(), 1);

    // An occupied nest takes no egg; the unit keeps it and ends its task.
    AnimateObject* second = Unit(HexPos(36, 30, 0), 1, 6, kSaurian);  // made apart, it walks there
    second->SetHexPosition(30, 23, second->HexPosition.level);
    second->SetStep(HexDirection::Of(3).Packed());
    second->StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
    second->CarriedItem = ToUnderlying(ItemKind::SaurianEgg);
    second->DoPut();
    EXPECT_EQ(second->CarriedItem, 27);
    EXPECT_EQ(second->GetTaskCode(), ToUnderlying(TaskCodeId::None));
}

TEST_F(WorkTest, ACisternServesAsManyBucketsAsItHolds)
{
    ObjectType& cistern = types->Table().Type(ObjectTypeId::WaterCistern);
    cistern.TypeName[0] = 'C';
    cistern.Category = 16;
    cistern.MovementClass = 2;
    StaticObject* well = Building(54, HexPos(30, 24, 0));
    well->FillCount = 1;
    auto fetcher = [&](HexPos at) {
        AnimateObject* u = Unit(at);
        u->TaskCode = ToUnderlying(TaskCodeId::FetchWantedItem);
        u->WantedItem = 13;
        u->SetTarget(well);
        return u;
    };
    AnimateObject* first = fetcher(HexPos(30, 23, 0));
    first->StartBucketFill();
    EXPECT_EQ(first->GetActionState(), 12);
    EXPECT_EQ(first->FrameStep, 1);
    EXPECT_EQ(well->FillCount, 0);
    first->DoTake();
    EXPECT_EQ(first->CarriedItem, 13);

    AnimateObject* second = fetcher(HexPos(30, 25, 0));
    second->StartBucketFill();
    EXPECT_EQ(second->GetActionState(), 0);  // it waits
}

TEST_F(WorkTest, ABucketIsFilledOnlyAtTheLiquidItIsFor)
{
    struct Case {
        uint8_t wanted;
        int liquid;
        bool filled;
    };
    const std::vector<Case> cases = {
        {13, 4, true},  {15, 3, true},  {16, 1, true},  // water at sea, poison at swamp, tar at tar
        {13, 3, false}, {14, 4, false},                 // medicine comes only from a cistern
    };
    for (const Case& c : cases) {
        Cell(26, 20).SetLiquid(LiquidType(c.liquid));
        Cell(26, 20).SetLiquidLevel(Cell(26, 20).Height() + 10);
        // Each unit is made on a hex of its own and walks to the shore.
        AnimateObject* u = Unit(HexPos(20 + 2 * int(&c - cases.data()), 44, 0));
        u->SetHexPosition(26, 21, u->HexPosition.level);
        u->TaskCode = ToUnderlying(TaskCodeId::FetchWantedItem);
        u->WantedItem = c.wanted;
        u->CarriedItem = ToUnderlying(ItemKind::WaterBucket);
        u->SetDestination(26, 20, 0);
        u->Destination = HexPos(26, 20, 0);
        u->StartBucketFill();
        EXPECT_EQ(u->GetActionState() == ObjectState::TakeAndPut, c.filled) << int(c.wanted) << "/" << c.liquid;
        EXPECT_EQ(u->GetTaskCode() == TaskCodeId::FetchWantedItem, c.filled) << int(c.wanted) << "/" << c.liquid;
        if (c.filled) {
            u->DoPut();
            EXPECT_EQ(u->CarriedItem, c.wanted);
        }
    }
}

TEST_F(WorkTest, GroundPreparationFollowsThePlacementCode)
{
    Building(kBuilding, HexPos(40, 20, 0));
    // A burning campfire gives the Torch.
    Building(testtypes::kCampfire, HexPos(40, 30, 0))->ActionState = 23;
    const int level = Cell(30, 30).Height();
    ASSERT_EQ(map.CanPlaceObject(30, 30, 0, kSite, 1, false, false), PlacementResultId::LevelSite);

    // Something that burns on the footprint. Without the Torch the
    // builder is sent to fetch it; with the Torch it sets the farthest
    // burning hex of the footprint alight.
    PutItem(31, 30, kFir, 3);
    PutItem(30, 29, kFir, 3);
    ASSERT_EQ(map.CanPlaceObject(30, 30, 0, kSite, 1, false, false), PlacementResultId::OverBurnable);
    AnimateObject* u = Unit(HexPos(30, 30, level), 1, 1);
    u->OrderBuildAt(kSite, 30, 30);
    EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::FetchWantedItem));
    EXPECT_EQ(u->GetWantedItem(), 3);
    AnimateObject* torch = Unit(HexPos(30, 31, level), 1, 1);
    torch->CarriedItem = ToUnderlying(ItemKind::Torch);
    torch->OrderBuildAt(kSite, 30, 30);
    EXPECT_EQ(torch->GetTaskCode(), ToUnderlying(TaskCodeId::DeliverToConstruction));
    torch->DoBuild();
    int burning = 0;
    for (int i = 0; i < 7; ++i) {
        const HexPos h = map.GetSpiralHex(30, 30, 0, i);
        burning += Cell(h.col, h.row).Burning() ? 1 : 0;
    }
    EXPECT_EQ(burning, 1);
    EXPECT_TRUE(Cell(31, 30).Burning() || Cell(30, 29).Burning());

    // Uneven ground: the work level is the truncated mean of the footprint
    // (10, 10, 10, 10, 11, 11, 11 gives 10), and the builder digs with the
    // Pickaxe; without one it goes to the carver for it.
    PutItem(31, 30, 0);
    PutItem(30, 29, 0);
    Cell(31, 30).SetBurning(false);
    Cell(30, 29).SetBurning(false);
    for (int i = 0; i < 7; ++i) {
        const HexPos h = map.GetSpiralHex(30, 30, 0, i);
        Cell(h.col, h.row).SetHeight(i < 4 ? level : level + 1);
    }
    const int code = map.CanPlaceObject(30, 30, 0, kSite, 1, false, false);
    ASSERT_TRUE(code == PlacementResultId::RoughSite || code == PlacementResultId::UnevenSite) << code;
    AnimateObject* digger = Unit(HexPos(30, 33, level), 1, 1);
    digger->OrderBuildAt(kSite, 30, 30);
    EXPECT_EQ(digger->GetPostPosition().level, level);
    EXPECT_EQ(digger->GetActivity(), ToUnderlying(ActivityId::UseSecondTarget));  // to the carver for the Pickaxe
}

// A site with one hex a unit above the rest: the builder with the Pickaxe
// stands beside that hex and digs it, whichever side it came from. The
// facing by raw column and row differences is one direction off for some
// neighbours in the next column; a stroke aimed there fell on a hex already
// at the work level, and the builder walked to the carver and back for good.
TEST_F(WorkTest, TheBuilderDigsTheHighHexFromEverySide)
{
    Building(kBuilding, HexPos(40, 20, 0));
    // A site two hexes across, as a hut's.
    types->Table().Type(kSite).FootprintRadius = 2;
    const int level = Cell(30, 30).Height();
    // A builder with the Pickaxe, set down beside the high hex whatever
    // the placement test for walkers says of the slope.
    auto Builder = [&](HexPos at) {
        auto* u = Make<AnimateObject>(kMan, 1, at, true);
        if (u) {
            u->Speed = 2;
            u->Job = 1;
            u->SetKeepsPickaxe(false);
            u->CarriedItem = ToUnderlying(ItemKind::Pickaxe);
        }
        return u;
    };
    // A high hex in an odd column and one in an even column, both beside
    // the centre, so that all their neighbours lie on the footprint.
    for (const HexCoord high : {HexCoord{31, 30}, HexCoord{30, 29}}) {
        Cell(high.col, high.row).SetHeight(level + 1);
        const int code = map.CanPlaceObject(30, 30, 0, kSite, 1, false, false);
        ASSERT_EQ(code, PlacementResultId::UnevenSite) << high.col << "," << high.row;
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord from = NeighbourOf(high.col, high.row, dir);
            const int standLevel = Cell(from.col, from.row).Height();
            AnimateObject* digger = Builder(HexPos(from.col, from.row, standLevel));
            ASSERT_NE(digger, nullptr) << "from " << from.col << "," << from.row;
            digger->OrderBuildAt(kSite, 30, 30);
            digger->DoBuild();
            HexPos front = digger->HexPosition;
            front.Step(digger->GetStep());
            EXPECT_EQ(digger->GetActionState(), ToUnderlying(ObjectState::Strike))
                << "from " << from.col << "," << from.row << " to " << high.col << "," << high.row;
            EXPECT_TRUE(front.col == high.col && front.row == high.row)
                << "from " << from.col << "," << from.row << " the stroke falls on " << front.col << "," << front.row;
            // Out of the way of the next case.
            digger->SetHexPosition(50, 45, Cell(50, 45).Height());
            digger->ClearTask(false, 0, true, true);
        }
        Cell(high.col, high.row).SetHeight(level);
    }

    // From the side the old facing missed, the strokes bring the hex down to
    // the work level and the site is level.
    Cell(32, 30).SetHeight(level + 1);  // (31, 29) in an odd column faces it as its lower-right neighbour
    ASSERT_EQ(map.CanPlaceObject(30, 30, 0, kSite, 1, false, false), PlacementResultId::UnevenSite);
    AnimateObject* digger = Builder(HexPos(31, 29, level));
    digger->Strength = 4;
    digger->OrderBuildAt(kSite, 30, 30);
    int ticks = 0;
    for (; ticks < 400 && Cell(32, 30).Height() > level; ++ticks) {
        ++gs->tick;
        digger->Update(true);
        digger->PerformFrameAction();
    }
    EXPECT_EQ(Cell(32, 30).Height(), level) << "after " << ticks << " ticks";
    EXPECT_EQ(map.CanPlaceObject(30, 30, 0, kSite, 1, false, false), PlacementResultId::LevelSite);
}

// A worker ordered to a tree fetches the Pickaxe from the carver, chops,
// carries the wood home and the tribe's wood grows.
struct GatherRun {
    int wood = 0;
    int ticks = 0;
    int32_t nextDraw = 0;
    HexPos at;
    int treeAmount = 0;

    bool operator==(const GatherRun&) const = default;
};

// One world of its own per run, so that two runs can be compared.
class GatherWorld : public WorkTest {
public:
    void TestBody() override {}
    GatherRun Go(int limit)
    {
        SetUp();
        const GatherRun run = Run(limit);
        TearDown();
        return run;
    }

private:
    GatherRun Run(int limit)
    {
        Building(kBuilding, HexPos(30, 20, 0));
        PutItem(24, 20, kFir, 3);
        AnimateObject* u = Unit(HexPos(26, 24, 0));
        u->Strength = 4;
        u->OrderMoveTo(HexPos(24, 20, 0), 0, true);
        EXPECT_EQ(u->GetCollectSite(), (HexCoord{24, 20}));
        EXPECT_TRUE(Cell(24, 20).CollectReserved());
        EXPECT_EQ(u->GetActivity(), ToUnderlying(ActivityId::UseSecondTarget));  // first to the carver for the Pickaxe
        bool hadPickaxe = false;
        GatherRun run;
        for (run.ticks = 0; run.ticks < limit && TribeOf(1).GetWood() == 0; ++run.ticks) {
            ++gs->tick;
            u->Update(true);
            u->PerformFrameAction();
            hadPickaxe = hadPickaxe || u->CarriedItem == ItemKind::Pickaxe;
        }
        EXPECT_TRUE(hadPickaxe);
        run.wood = TribeOf(1).GetWood();
        run.nextDraw = GameRandom(0, 30000);
        run.at = u->HexPosition;
        run.treeAmount = Cell(24, 20).Item() == kFir ? Cell(24, 20).ItemAmount() : -1;
        return run;
    }
};

TEST(GatherScenario, AWorkerChopsATreeAndBringsTheWoodHomeTheSameWayTwice)
{
    const GatherRun first = GatherWorld().Go(3000);
    EXPECT_EQ(first.wood, 1);
    EXPECT_LT(first.ticks, 3000);
    EXPECT_NE(first.treeAmount, 3);  // the tree was cut
    const GatherRun second = GatherWorld().Go(3000);
    EXPECT_EQ(first, second);
}

// A builder carrying wood is ordered to build on flat bare ground: it walks
// there, places the construction object, delivers its wood, fetches the
// rest from the tribe's store at the carver and completes the building.
class BuildWorld : public WorkTest {
public:
    void TestBody() override {}
    struct Result {
        bool placed = false;
        int state = 0;
        int wood = 0;
        int stone = 0;
        int ticks = 0;
        int stock = 0;
    };
    Result Go(int limit)
    {
        SetUp();
        Result r;
        Building(kBuilding, HexPos(30, 20, 0));
        TribeOf(1).AddWood(5);
        TribeOf(1).AddStone(5);
        AnimateObject* u = Unit(HexPos(26, 24, 0), 1, 1);
        u->Strength = 4;
        u->CarriedItem = ToUnderlying(ItemKind::Wood);
        u->OrderBuildAt(kSite, 34, 26);
        EXPECT_EQ(u->GetTaskCode(), ToUnderlying(TaskCodeId::DeliverToConstruction));
        EXPECT_EQ(u->GetActivity(), ToUnderlying(ActivityId::GoToConstruction));  // it carries wood: straight to the site
        BaseObject* site = nullptr;
        for (r.ticks = 0; r.ticks < limit; ++r.ticks) {
            ++gs->tick;
            u->Update(true);
            u->PerformFrameAction();
            BaseObject* t = u->GetTarget();
            if (t && t->Type == kSite) site = t;
            if (site && site->GetState(true) == ObjectState::Finished) break;
        }
        if (site) {
            r.placed = true;
            r.state = site->GetState(true);
            r.wood = site->GetDeliveredWood();
            r.stone = site->GetDeliveredStone();
        }
        r.stock = TribeOf(1).GetWood() + TribeOf(1).GetStone();
        TearDown();
        return r;
    }
};

TEST(BuildScenario, ABuilderPlacesSuppliesAndCompletesABuilding)
{
    const BuildWorld::Result r = BuildWorld().Go(4000);
    EXPECT_TRUE(r.placed);
    EXPECT_EQ(r.state, 22);
    EXPECT_EQ(r.wood, 2);
    EXPECT_EQ(r.stone, 2);
    EXPECT_EQ(r.stock, 10 - 3);  // one wood came in the builder's hands
    EXPECT_LT(r.ticks, 4000);
}

}  // namespace
