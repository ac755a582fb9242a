// What loading a scenario makes of the file beyond copying it: liquid bodies
// spread and items placed again with their footprints, the session's
// players fitted onto the start positions of a network game, and the
// sprites the new world draws.
#include "files_fixture.h"

#include "files/file_link.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "world/session_link.h"
#include "world/tribe.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

class ScenarioLoadTest : public FilesTest {
protected:
    // A new world of map size code 2 (128 x 128) with the warm climate.
    HexMap& NewWorld()
    {
        auto* map = new HexMap();
        EXPECT_TRUE(map->Create(2));
        map->LoadTerrainTypes(0);
        return *map;
    }

    static void SetGroundEverywhere(HexMap& map, int32_t height, int32_t ground)
    {
        for (int32_t i = 0; i < map.hexCount; ++i) {
            map.cells[i].SetHeight(height);
            map.cells[i].SetGround(ground);
        }
    }

    static BaseObject* Place(int32_t type, int32_t owner, int32_t col, int32_t row)
    {
        const int32_t level = GetHexMap()->GetCell(col, row)->Height();
        const WorldPos at = HexToWorld(HexPos(col, row, level));
        return GetGamestate()->NewObject(type, owner, at.x, at.y, at.z, false, true);
    }

    // Writes the world, takes it down and reads it back as a network game
    // whose session puts this machine's player in slot 1 and a computer
    // player in slot 2, each with its start position, race and religion.
    bool RoundTripAsNetworkGame(SessionPlayerSlot player, SessionPlayerSlot computer, GameFileState& state)
    {
        std::vector<uint8_t> bytes;
        if (!BuildScenarioBytes("Net", bytes)) return false;
        DiscardLoadedWorld();
        player.human = true;
        computer.computer = true;
        links.session.playerSlots = [player, computer](SessionPlayerSlots& slots) {
            slots.slots[1] = player;
            slots.slots[2] = computer;
            slots.localSlot = 1;
            return true;
        };
        ScenarioReadOptions network;
        network.network = true;
        return ReadScenarioBytes(bytes.data(), bytes.size(), "net.scn", network, state);
    }

    // Writes the world, takes it down and reads the bytes back.
    bool RoundTrip(std::vector<uint8_t>& bytes, const ScenarioReadOptions& options = {})
    {
        if (!BuildScenarioBytes("Load", bytes)) return false;
        DiscardLoadedWorld();
        ResetObjectIds();
        GameFileState state;
        return ReadScenarioBytes(bytes.data(), bytes.size(), "load.scn", options, state);
    }
};

TEST_F(ScenarioLoadTest, LiquidsSpreadAndItemsArePlacedAgain)
{
    HexMap& map = NewWorld();
    SetGroundEverywhere(map, 140, 3);
    // A basin whose sea stands unevenly: the file holds the level on two
    // hexes only, and differently.
    for (int32_t c = 38; c <= 44; ++c)
        for (int32_t r = 38; r <= 44; ++r) map.GetCell(c, r)->SetHeight(100);
    map.GetCell(40, 40)->SetLiquid(LiquidType::Sea);
    map.GetCell(40, 40)->SetLiquidLevel(130);
    map.GetCell(40, 41)->SetLiquid(LiquidType::Sea);
    map.GetCell(40, 41)->SetLiquidLevel(110);
    // Two walls of one owner, one above the other; an item on hot lava,
    // where none can lie.
    for (int32_t r : {20, 21}) {
        map.GetCell(20, r)->SetItemBits(58);
        map.GetCell(20, r)->SetItemOwnerBits(2);
    }
    map.GetCell(60, 60)->SetGround(ToUnderlying(GroundType::LavaHot));
    map.GetCell(60, 60)->SetItemBits(58);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(RoundTrip(bytes));
    HexMap& loaded = *GetHexMap();
    for (const HexCoord h : {HexCoord{40, 40}, HexCoord{40, 41}, HexCoord{38, 38}, HexCoord{44, 43}}) {
        SCOPED_TRACE(testing::Message() << h.col << "," << h.row);
        EXPECT_EQ(loaded.GetCell(h.col, h.row)->Liquid(), LiquidType::Sea);
        EXPECT_EQ(loaded.GetCell(h.col, h.row)->LiquidLevel(), 130);
    }
    EXPECT_EQ(loaded.GetCell(20, 21)->Item(), 58);
    EXPECT_TRUE(loaded.GetCell(20, 21)->WallJoinUp());
    EXPECT_EQ(loaded.GetCell(20, 21)->ItemOwner(), 2);
    EXPECT_EQ(loaded.GetCell(60, 60)->Item(), 0);
}

TEST_F(ScenarioLoadTest, ANetworkGameFitsTheSessionsPlayersOntoTheStartPositions)
{
    HexMap& map = NewWorld();
    SetGroundEverywhere(map, 140, 3);
    // Start position 1 holds a Cromagnon, 2 a Neanderthal, 3 a Saurian; a
    // raptor belongs to nobody.
    ASSERT_NE(Place(3, 1, 20, 20), nullptr);
    ASSERT_NE(Place(0, 2, 60, 20), nullptr);
    ASSERT_NE(Place(10, 3, 100, 20), nullptr);
    ASSERT_NE(Place(15, 0, 60, 90), nullptr);

    // This machine's player (slot 1, a Neanderthal of the Earth) takes start
    // position 3; a computer player in slot 2 (Cromagnon, Sky) takes 1;
    // start position 2 stays free.
    GameFileState state;
    state.localPlayerOut = 1;
    ASSERT_TRUE(RoundTripAsNetworkGame({false, false, 3, 1, 0}, {false, false, 1, 2, 2}, state));
    std::vector<std::pair<int32_t, int32_t>> objects;  // type, owner
    for (BaseObject* o = GetGamestate()->objectList->Next(nullptr); o; o = GetGamestate()->objectList->Next(o))
        objects.push_back({o->Type, o->GetOwner()});
    std::sort(objects.begin(), objects.end());
    // The Saurian became the player's Neanderthal male, the Cromagnon the
    // computer player's; nothing of start position 2 came.
    EXPECT_EQ(objects, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {3, 2}, {15, 0}}));
    Gamestate& gs = *GetGamestate();
    EXPECT_EQ(gs.GetTribe(1)->GetRace(), 1);
    EXPECT_EQ(gs.GetTribe(2)->GetRace(), 2);
    EXPECT_EQ(gs.GetTribe(1)->GetReligion(), 0);
    EXPECT_EQ(gs.GetTribe(2)->GetReligion(), 2);
    EXPECT_TRUE(gs.GetTribe(1)->IsActive() && gs.GetTribe(2)->IsActive());
    EXPECT_FALSE(gs.GetTribe(3)->IsActive());
    EXPECT_EQ(state.localPlayerOut, 0);
}

// In a network game every person of a camp a player plays starts as a
// hunter, and keeps the weapon the map gave it: guards armed on the map are
// armed hunters there. A computer player's camp keeps the map's jobs.
TEST_F(ScenarioLoadTest, ANetworkGameMakesThePlayersGuardsArmedHunters)
{
    HexMap& map = NewWorld();
    SetGroundEverywhere(map, 140, 3);
    struct Person {
        int32_t owner, col;
        ItemKind item;
    };
    // Cromagnon men of start position 1 (one with a bow, one with a pickaxe),
    // one of start position 2 with a bow; all on guard.
    const Person people[] = {{1, 20, ItemKind::Bow}, {1, 22, ItemKind::Pickaxe}, {2, 60, ItemKind::Bow}};
    for (const Person& p : people) {
        BaseObject* o = Place(3, p.owner, p.col, 20);
        ASSERT_NE(o, nullptr);
        o->SetItem(ToUnderlying(p.item));
        o->SetJob(ToUnderlying(JobId::Guard));
    }
    // This machine's player takes start position 1, a computer player 2;
    // both Cromagnons of the Sky.
    GameFileState state;
    ASSERT_TRUE(RoundTripAsNetworkGame({false, false, 1, 2, 2}, {false, false, 2, 2, 2}, state));
    std::vector<std::array<int32_t, 3>> loaded;  // owner, job, item
    for (BaseObject* o = GetGamestate()->objectList->Next(nullptr); o; o = GetGamestate()->objectList->Next(o))
        loaded.push_back({o->GetOwner(), o->GetJob(), o->GetItem()});
    std::sort(loaded.begin(), loaded.end());
    const int32_t hunt = ToUnderlying(JobId::Hunt), guard = ToUnderlying(JobId::Guard);
    EXPECT_EQ(loaded, (std::vector<std::array<int32_t, 3>>{{1, hunt, ToUnderlying(ItemKind::Pickaxe)},
                                                          {1, hunt, ToUnderlying(ItemKind::Bow)},
                                                          {2, guard, ToUnderlying(ItemKind::Bow)}}));
}

// What a load asks of the sprites, in order.
class SpriteRecorder : public FileLink {
public:
    SpriteRecorder() { SetFileLink(this); }
    ~SpriteRecorder() override { SetFileLink(nullptr); }
    void UnloadAllSprites() override { calls.push_back("unload"); }
    void PreloadSprites(const std::vector<int32_t>& ids) override
    {
        calls.push_back("preload");
        preloaded = ids;
    }
    void ReloadSprites(const std::vector<int32_t>& ids) override
    {
        calls.push_back("reload");
        reloaded = ids;
    }
    std::vector<std::string> calls;
    std::vector<int32_t> preloaded, reloaded;
};

TEST_F(ScenarioLoadTest, LoadsDropTheOldSpritesAndLoadWhatTheNewWorldDraws)
{
    HexMap& map = NewWorld();
    SetGroundEverywhere(map, 140, 3);
    ASSERT_NE(Place(3, 1, 30, 30), nullptr);
    ASSERT_NE(Place(50, 1, 40, 30), nullptr);
    ASSERT_NE(Place(17, 0, 60, 60), nullptr);
    std::vector<uint8_t> scenario;
    {
        SpriteRecorder sprites;
        ASSERT_TRUE(RoundTrip(scenario));
        // Dropped once the rules have replaced the object types, and again
        // right before the marked ones load.
        EXPECT_EQ(sprites.calls, (std::vector<std::string>{"unload", "preload"}));
        EXPECT_EQ(sprites.preloaded, (std::vector<int32_t>{3, 17, 50}));
    }
    std::vector<uint8_t> saved;
    GameFileState state;
    ASSERT_TRUE(BuildSavedGameBytes(state, GlobalsBlock{}, saved));
    const std::vector<int32_t> present = WorldObjectSpriteIds();
    DiscardLoadedWorld();
    EXPECT_TRUE(WorldObjectSpriteIds().empty());
    SpriteRecorder sprites;
    GlobalsBlock globals;
    ASSERT_TRUE(ReadSavedGameBytes(saved.data(), saved.size(), false, false, state, globals));
    EXPECT_EQ(sprites.calls, std::vector<std::string>{"reload"});
    EXPECT_EQ(sprites.reloaded, present);
    EXPECT_EQ(sprites.reloaded, WorldObjectSpriteIds());
}

// What a load does with the view.
class ViewRecorder : public FileLink {
public:
    explicit ViewRecorder(std::array<int32_t, 4> shown) : shown(shown) { SetFileLink(this); }
    ~ViewRecorder() override { SetFileLink(nullptr); }
    void GetView(int32_t (&view)[4]) override { std::copy(shown.begin(), shown.end(), view); }
    void SetViewOrigin(int32_t x, int32_t y) override { origin = {x, y}; }
    void CentreOnStartCampfire() override { ++centred; }
    std::array<int32_t, 4> shown;
    std::pair<int32_t, int32_t> origin{-1, -1};
    int centred = 0;
};

TEST_F(ScenarioLoadTest, ALoadedGameShowsTheViewItWasSavedWith)
{
    struct Case {
        std::array<int32_t, 4> view;
        std::pair<int32_t, int32_t> origin;
        int centred;
    };
    // A view at saving is taken again as it was; a file that holds none
    // (no display wrote it) opens on the campfire.
    const Case cases[] = {{{640, 320, 1104, 760}, {640, 320}, 0},
                          {{0, 0, 464, 440}, {0, 0}, 0},
                          {{0, 0, 0, 0}, {0, 0}, 1}};
    HexMap& map = NewWorld();
    SetGroundEverywhere(map, 140, 3);
    ASSERT_NE(Place(50, 1, 40, 30), nullptr);
    std::vector<uint8_t> scenario;
    ASSERT_TRUE(RoundTrip(scenario));
    for (const Case& c : cases) {
        std::vector<uint8_t> saved;
        GameFileState state;
        {
            ViewRecorder atSaving(c.view);
            ASSERT_TRUE(BuildSavedGameBytes(state, GlobalsBlock{}, saved));
        }
        DiscardLoadedWorld();
        ViewRecorder view({});
        GlobalsBlock globals;
        ASSERT_TRUE(ReadSavedGameBytes(saved.data(), saved.size(), false, false, state, globals));
        EXPECT_EQ(view.origin, c.origin) << c.view[0] << "," << c.view[1];
        EXPECT_EQ(view.centred, c.centred) << c.view[0] << "," << c.view[1];
    }
}

}  // namespace
