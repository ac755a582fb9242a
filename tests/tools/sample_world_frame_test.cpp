// The sample world on screen, headless: a world frame of the display with the
// sample data's terrain files, palette and art over a sample world built with
// fixed seeds is written to an image file, read back and compared with the
// reference image; and a view scrolled away and back shows the very frame
// drawn from scratch.
//
// When the art or the terrain changes on purpose, renew the reference images:
//   EMBERFALL_RENEW_REFERENCE=1 build/test/tests/test_tools --gtest_filter='SampleWorldFrame*'
// (it writes tests/data/render/sample_world_frame.bmp and in_game_screen.bmp;
// commit them with the change).
#include "sample_art.h"
#include "sample_terrain.h"
#include "sample_world.h"

#include "console/console_switches.h"
#include "app/game_controller.h"
#include "files/file_link.h"
#include "app/shell_services.h"
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "world/display_link.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "platform/bmp_file.h"
#include "render/display_fixture.h"
#include "render/sprite_manager.h"
#include "support/test_paths.h"
#include "ui/in_game/in_game_services.h"
#include "ui/in_game/message_log_panel.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/panel_manager.h"
#include "world/world_fixture.h"
#include "world/world_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// The first camp stands on the lake's western shore, both in one view.
const SampleWorld kWorld{2,
                         {{40, 40, 18, 60}, {90, 30, 14, 90}, {100, 100, 20, 40}},
                         {64, 80, 9, 0},
                         {{1, 2, 50, 90, 3}, {2, 1, 96, 60, 2}},
                         6,
                         4};
// The view's origin on the lake's shore, with the first camp on its ground
// to the left.
constexpr int32_t kShoreX = 57 * 21 - 224, kShoreY = 84 * 12 - 224;

class SampleWorldFrame : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        GetWorldTickHooks() = WorldTickHooks{};
        ResetObjectIds();
        // A game on a 16-bit display uses the 16-bit art set's records.
        types->SetDefaults();
        types->RunSetups(false, false);
        ASSERT_TRUE(WriteSampleTerrain(dir.Path()));
        ASSERT_TRUE(WriteSampleArt(dir.Path(), WorldViewArt));
        ASSERT_TRUE(map.Create(kWorld.sizeCode));
        ASSERT_TRUE(BuildSampleWorld(*gs, map, kWorld));
        gs->localPlayer = 1;
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) map.GetCell(c, r)->SetExploredMask(0xFF);
        map.RefreshLocalFog();
        host.folder = dir.Path().string();
        SetDisplayHost(&host);
        // The objects find their place on screen through the display.
        InstallShellDisplayLink();
        colours.SetDataFolder(dir.Path());
        sprites.SetProgramDirectory(dir.Path());
        // Their boxes as a world tick leaves them, from their sprites.
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) o->UpdateBoundingBox();
    }
    void TearDown() override
    {
        display.reset();
        SetDisplayHost(nullptr);
        SetDisplayLink(&links.display);
        RedrawAll = 0;
        WorldTest::TearDown();
        // The map leaves its terrain-type table behind.
        delete GetTerrainTypeTable();
    }
    // A display made afresh, its local random numbers from a fixed seed; the
    // display clock moves on, so every object is drawn anew in its frame.
    void NewDisplay(uint32_t memoryClass)
    {
        display.reset();
        SeedLocalRandom(7);
        gs->animStep = gs->stillAnimStep = gs->animStep + 1;
        host.memoryClass = memoryClass;
        display = std::make_unique<DisplayManager>(nullptr);
        display->Terrain().SetDataFolder(dir.Path());
        display->SetDevice(&screen);
        ASSERT_TRUE(display->SetDisplayMode(false, 16));
        display->ResetScrollLimits();
    }
    // What the main window's frame step does.
    void Frame()
    {
        display->ComputeVisibleHexes();
        display->Update();
        display->RenderFrame();
    }
    // A frame of a smooth scroll between two ticks: the objects move with
    // the view and keep their pictures.
    void ScrollFrame(int32_t dx, int32_t dy)
    {
        display->ScrollBy(dx, dy);
        gs->scrollingFrame = 1;
        ++gs->rerenderCount;
        Frame();
        gs->scrollingFrame = 0;
    }
    // The world view of the picture last presented.
    std::vector<uint32_t> PresentedView() const
    {
        const std::vector<uint32_t>& frame = display->PresentedFrame();
        std::vector<uint32_t> view;
        if (frame.size() != 640u * 480u) return view;
        const PixelRect& r = display->viewRect;
        for (int32_t y = r.top; y < r.bottom; ++y)
            view.insert(view.end(), frame.begin() + y * 640 + r.left, frame.begin() + y * 640 + r.right);
        return view;
    }

    TerrainTextureChoiceGuard textures;
    TempDir dir;
    ColourTables colours;
    SpriteManager sprites;
    FakeScreen screen;
    FrameHost host;
    HexMap map;
    std::unique_ptr<DisplayManager> display;
    static constexpr int32_t kOriginX = kShoreX, kOriginY = kShoreY;
};

TEST_F(SampleWorldFrame, TheRenderedWorldMatchesTheReferenceImage)
{
    NewDisplay(4);
    display->SetViewOrigin(kOriginX, kOriginY);
    Frame();
    Frame();
    const std::vector<uint32_t> view = PresentedView();
    ASSERT_EQ(view.size(), 448u * 448u);

    // Through an image file and back, as the reference was made.
    const std::vector<uint8_t> bytes = platform::WriteBmp24(448, 448, view);
    const std::filesystem::path written = dir.Path() / "frame.bmp";
    {
        std::ofstream out(written, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    platform::BmpImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadBmpFile(written, image, error)) << error;
    ASSERT_EQ(image.pixels, view);

    const std::filesystem::path reference =
        std::filesystem::path(EMBERFALL_TEST_DATA) / "render" / "sample_world_frame.bmp";
    if (const char* renew = std::getenv("EMBERFALL_RENEW_REFERENCE"); renew && *renew == '1') {
        std::filesystem::create_directories(reference.parent_path());
        std::filesystem::copy_file(written, reference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference image renewed: " << reference;
    }
    platform::BmpImage expected;
    ASSERT_TRUE(platform::ReadBmpFile(reference, expected, error))
        << error << " (renew with EMBERFALL_RENEW_REFERENCE=1, see the top of this file)";
    ASSERT_EQ(expected.width, 448);
    ASSERT_EQ(expected.height, 448);
    int differing = 0;
    for (size_t i = 0; i < view.size(); ++i) differing += view[i] != expected.pixels[i];
    EXPECT_EQ(differing, 0) << "pixels differ from the reference image; renew it with "
                               "EMBERFALL_RENEW_REFERENCE=1 when the art changed on purpose";
    // The picture is a world, not an empty screen: many colours.
    std::vector<uint32_t> distinct(view);
    std::sort(distinct.begin(), distinct.end());
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 50);
}

TEST_F(SampleWorldFrame, TheForestsTreesAreDrawnAndTheirFloorShowsOnTheMinimap)
{
    // A tree of the forests the sample world plants, away from the edges.
    int32_t col = -1, row = -1;
    for (int32_t r = 20; r < map.height - 20 && col < 0; ++r)
        for (int32_t c = 20; c < map.width - 20 && col < 0; ++c)
            if (map.GetCell(c, r)->Item() == HexItemId::DouglasFir || map.GetCell(c, r)->Item() == HexItemId::SwampTree)
                col = c, row = r;
    ASSERT_GE(col, 0) << "the sample world plants no forest";
    HexCell& cell = *map.GetCell(col, row);
    // Full grown, on the display's list of hexes to look at, and its frames
    // within its sprite.
    EXPECT_EQ(cell.ItemAmount(), HexMap::ItemRecord(cell.Item()).FullAmount);
    EXPECT_NE(map.itemBitmap[(size_t(row) << map.itemBitmapRowShift) + size_t(col / 32)] & (1u << (col % 32)), 0u);
    const SpriteSlot* slot = sprites.GetSpriteSet(kItemSpriteBase + cell.Item());
    ASSERT_TRUE(slot && slot->IsLoaded());
    EXPECT_LE(uint32_t(map.GetItemFrame(&cell) + HexMap::ItemRecord(cell.Item()).ItemFrames), slot->frameCount);
    EXPECT_LT(uint32_t(map.GetItemSecondFrame(&cell)), slot->frameCount);
    // The forest floor is dirt, which the minimap tells from grass.
    EXPECT_EQ(cell.Ground(), ToUnderlying(GroundType::Dirt));

    // The view on the tree, with it and without it; each display paints
    // the whole terrain anew.
    const int32_t x = col * 21 - 224, y = row * 12 - cell.Height() - 224;
    auto viewOnTheTree = [&] {
        NewDisplay(4);
        map.redrawAll = 1;
        display->SetViewOrigin(x, y);
        Frame();
        Frame();
        return PresentedView();
    };
    const std::vector<uint32_t> withTree = viewOnTheTree();
    const int32_t item = cell.Item();
    cell.SetItemBits(0);
    map.SetColumnMark(col, row, false);
    const std::vector<uint32_t> without = viewOnTheTree();
    cell.SetItemBits(item);
    map.SetColumnMark(col, row, true);
    ASSERT_EQ(withTree.size(), without.size());
    int differing = 0, green = 0;
    for (size_t i = 0; i < withTree.size(); ++i) {
        if (withTree[i] == without[i]) continue;
        ++differing;
        const uint32_t p = withTree[i], r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        green += g > r && g > b;
    }
    EXPECT_GT(differing, 150) << "the tree is not drawn";
    // Only the tree's own place changes: the rest is the same ground.
    EXPECT_LT(differing, 448 * 448 / 20);
    EXPECT_GT(green, differing / 3) << "the tree's crown is not green";
}

TEST_F(SampleWorldFrame, TheCampStandsInTheViewDrawnOverTheTerrain)
{
    NewDisplay(4);
    display->SetViewOrigin(kOriginX, kOriginY);
    Frame();
    Frame();
    const std::vector<uint32_t> withObjects = PresentedView();
    ASSERT_EQ(withObjects.size(), 448u * 448u);

    // The objects whose pictures lie inside the view, and the pixels of
    // their boxes that show something other than the bare terrain.
    struct Box {
        int32_t left, top, right, bottom;
    };
    std::vector<Box> boxes;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        const int32_t* r = o->ScreenRect;
        if (r[0] >= 0 && r[1] >= 0 && r[2] <= 448 && r[3] <= 448 && r[0] < r[2] && r[1] < r[3])
            boxes.push_back({r[0], r[1], r[2], r[3]});
    }
    EXPECT_GE(boxes.size(), 8u) << "the first camp is in view";

    struct SwitchGuard {
        ~SwitchGuard() { DrawUnitsSwitch = 1; }
    } guard;
    DrawUnitsSwitch = 0;
    NewDisplay(4);
    display->SetViewOrigin(kOriginX, kOriginY);
    Frame();
    Frame();
    const std::vector<uint32_t> bare = PresentedView();
    ASSERT_EQ(bare.size(), withObjects.size());
    int drawnBoxes = 0;
    for (const Box& b : boxes) {
        int differing = 0;
        for (int32_t y = b.top; y < b.bottom; ++y)
            for (int32_t x = b.left; x < b.right; ++x)
                differing += withObjects[size_t(y) * 448 + size_t(x)] != bare[size_t(y) * 448 + size_t(x)];
        drawnBoxes += differing > 10;
    }
    EXPECT_EQ(drawnBoxes, int(boxes.size())) << "every object in view shows its picture";
}

// A selected unit shows its brackets and health bar around it and its small
// icon at the brackets' lower right corner: the marks leave the unit itself
// in sight.
TEST_F(SampleWorldFrame, SelectionMarksLeaveTheSelectedUnitsInSight)
{
    NewDisplay(4);
    display->SetViewOrigin(kOriginX, kOriginY);
    auto redraw = [&] {
        display->viewClip.grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
        Frame();
        return PresentedView();
    };
    Frame();
    const std::vector<uint32_t> before = redraw();
    ASSERT_EQ(redraw(), before) << "nothing else changes from frame to frame";

    struct Box {
        int32_t left, top, right, bottom;
    };
    std::vector<Box> units;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        const int32_t* r = o->ScreenRect;
        const int32_t category = o->GetCategory();
        if (category < 1 || category > 3 || o->GetOwner() != gs->localPlayer) continue;
        if (r[0] < 16 || r[1] < 16 || r[2] > 432 || r[3] > 432 || r[0] >= r[2] || r[1] >= r[3]) continue;
        o->SetSelectedFlag(true);
        units.push_back({r[0], r[1], r[2], r[3]});
    }
    ASSERT_GE(units.size(), 4u) << "the first camp's people are in view";
    const std::vector<uint32_t> selected = redraw();
    ASSERT_EQ(selected.size(), before.size());
    int32_t marked = 0;
    for (const Box& b : units) {
        int32_t covered = 0;
        for (int32_t y = b.top; y < b.bottom; ++y)
            for (int32_t x = b.left; x < b.right; ++x)
                covered += selected[size_t(y) * 448 + size_t(x)] != before[size_t(y) * 448 + size_t(x)];
        const int32_t area = (b.right - b.left) * (b.bottom - b.top);
        EXPECT_LE(covered * 100, area * 15) << "a mark covers " << covered << " of the " << area
                                            << " pixels of the unit at " << b.left << ", " << b.top;
        // The health bar above the unit is drawn.
        for (int32_t x = b.left; x < b.right; ++x)
            marked += selected[size_t(b.top - 7) * 448 + size_t(x)] != before[size_t(b.top - 7) * 448 + size_t(x)];
    }
    EXPECT_GT(marked, 0) << "the selection is drawn";
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) o->SetSelectedFlag(false);
}

TEST_F(SampleWorldFrame, AViewScrolledAwayAndBackEqualsTheFrameDrawnFromScratch)
{
    // Both kinds of terrain buffer: the whole map, and the view-sized one
    // that redraws the strips a scroll exposes.
    for (uint32_t memoryClass : {4u, 1u}) {
        SCOPED_TRACE(memoryClass);
        NewDisplay(memoryClass);
        display->SetViewOrigin(kOriginX, kOriginY);
        Frame();
        Frame();
        const std::vector<uint32_t> fromScratch = PresentedView();
        ASSERT_EQ(fromScratch.size(), 448u * 448u);

        // Small steps away (strips), a jump beyond the view (all redrawn),
        // and small steps back.
        for (int i = 0; i < 6; ++i) ScrollFrame(8, i % 2 ? 12 : 0);
        ScrollFrame(600, 0);
        EXPECT_NE(PresentedView(), fromScratch);  // the view did move away
        ScrollFrame(-600, 0);
        for (int i = 0; i < 6; ++i) ScrollFrame(-8, i % 2 ? -12 : 0);
        Frame();
        ASSERT_EQ(display->viewWorldRect.left, kOriginX);
        ASSERT_EQ(display->viewWorldRect.top, kOriginY);
        const std::vector<uint32_t> back = PresentedView();
        int differing = 0;
        for (size_t i = 0; i < back.size() && i < fromScratch.size(); ++i) differing += back[i] != fromScratch[i];
        EXPECT_EQ(differing, 0);
    }
}

// The program's own order: the display mode is set at start-up, before any
// world exists; a world made afterwards is made ready for play as the
// scenario and saved-game readers do it, and its terrain shows in the view.
class WorldAfterStartUp : public WorldTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleTerrain(dir.Path()));
        ASSERT_TRUE(WriteSampleArt(dir.Path(), WorldViewArt));
        host.folder = dir.Path().string();
        host.memoryClass = 4;
        SetDisplayHost(&host);
        colours.SetDataFolder(dir.Path());
        sprites.SetProgramDirectory(dir.Path());
        display = std::make_unique<DisplayManager>(nullptr);
        display->Terrain().SetDataFolder(dir.Path());
        display->SetDevice(&screen);
        ASSERT_EQ(GetHexMap(), nullptr);
        ASSERT_EQ(GetGamestate(), nullptr);
        ASSERT_TRUE(display->SetDisplayMode(false, 16));

        WorldTest::SetUp();
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        GetWorldTickHooks() = WorldTickHooks{};
        ResetObjectIds();
        types->SetDefaults();
        types->RunSetups(false, false);
        InstallShellDisplayLink();
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(kWorld.sizeCode));
        ASSERT_TRUE(BuildSampleWorld(*gs, *map, kWorld));
        gs->localPlayer = 1;
        for (int32_t r = 0; r < map->height; ++r)
            for (int32_t c = 0; c < map->width; ++c) map->GetCell(c, r)->SetExploredMask(0xFF);
        map->RefreshLocalFog();
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) o->UpdateBoundingBox();
    }
    void TearDown() override
    {
        SetFileLink(nullptr);
        display.reset();
        SetDisplayHost(nullptr);
        SetDisplayLink(&links.display);
        RedrawAll = 0;
        map.reset();
        WorldTest::TearDown();
        delete GetTerrainTypeTable();
    }
    void Frame()
    {
        display->ComputeVisibleHexes();
        display->Update();
        display->RenderFrame();
    }
    // The share (in per cent) of the view's pixels that are not black.
    int32_t LitViewShare() const
    {
        const std::vector<uint32_t>& frame = display->PresentedFrame();
        if (frame.size() != 640u * 480u) return 0;
        const PixelRect& r = display->viewRect;
        int32_t lit = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) lit += (frame[size_t(y * 640 + x)] & 0xFFFFFF) != 0;
        return lit * 100 / ((r.right - r.left) * (r.bottom - r.top));
    }

    TerrainTextureChoiceGuard textures;
    TempDir dir;
    ColourTables colours;
    SpriteManager sprites;
    FakeScreen screen;
    FrameHost host;
    std::unique_ptr<DisplayManager> display;
    std::unique_ptr<HexMap> map;
};

TEST_F(WorldAfterStartUp, AWorldMadeReadyForPlayShowsItsTerrain)
{
    InstallProgramFileLink();
    GetFileLink().PrepareForPlay();
    // The lake's shore lies wholly inside the map: all of the view is world.
    display->SetViewOrigin(kShoreX, kShoreY);
    Frame();
    Frame();
    EXPECT_GE(LitViewShare(), 99) << "the view shows terrain, not black";
}

// The first frame of play draws every pixel of the screen: nothing the
// previous screen left in the back buffer (here a colour no world or panel
// shows) reaches the window, not even where no panel draws (the strip right
// of the view, which the tribe list asks to be shown).
TEST_F(WorldAfterStartUp, NothingOfThePreviousScreenRemainsInPlay)
{
    ASSERT_TRUE(WriteSampleArt(dir.Path(), [](int id) { return id >= 285 && !WorldViewArt(id); }));
    InstallProgramFileLink();
    PanelManager panels;
    display->suspended = 1;  // as a loader leaves it: the panels-only frame
    Frame();
    constexpr uint16_t kMenuColour = 0xF81F;  // magenta, 5-6-5
    BltEffects fx;
    fx.fillColour = kMenuColour;
    ASSERT_TRUE(display->Surface(SURFACE_BACK).Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
    ASSERT_NE(panels.OpenPanel(PANEL_TRIBE_LIST), nullptr);
    display->suspended = 0;
    GetFileLink().PrepareForPlay();
    display->SetViewOrigin(kShoreX, kShoreY);
    Frame();
    Frame();
    const std::vector<uint32_t>& shown = screen.shown;
    ASSERT_EQ(shown.size(), 640u * 480u);
    const uint32_t stale = 0xFF00FF;
    int32_t remaining = 0, firstX = -1, firstY = -1;
    for (int32_t i = 0; i < 640 * 480; ++i)
        if ((shown[size_t(i)] & 0xF8FCF8) == (stale & 0xF8FCF8) && remaining++ == 0) firstX = i % 640, firstY = i / 640;
    EXPECT_EQ(remaining, 0) << "the previous screen shows first at (" << firstX << ", " << firstY << ")";
}

// The in-game panels' view of a running game: a game controller exists.
class PlayingPageServices : public SideBarPageServices {
public:
    bool ControllerExists() override { return true; }
    void PointerPosition(int32_t& x, int32_t& y) override { x = y = -100; }
};
class PlayingServices : public InGameServices {
public:
    bool ControllerExists() override { return true; }
    uint32_t Now() override { return 5000; }
};

// The whole screen of a game: the world view, the side bar with its page and
// minimap, and the message log below the view.
TEST_F(SampleWorldFrame, TheInGameScreenMatchesTheReferenceImage)
{
    // The interface art and fonts besides the world's.
    ASSERT_TRUE(WriteSampleArt(dir.Path(), [](int id) { return id >= 285 && !WorldViewArt(id); }));
    PlayingPageServices pageServices;
    PlayingServices inGameServices;
    SetPageServices(&pageServices);
    SetInGameServices(&inGameServices);
    struct Restore {
        ~Restore()
        {
            SetPageServices(nullptr);
            SetInGameServices(nullptr);
        }
    } restore;
    NewDisplay(4);
    display->SetViewOrigin(kOriginX, kOriginY);
    {
        PanelManager panels;
        ASSERT_NE(panels.OpenPanel(PANEL_SIDE_BAR), nullptr);
        auto* log = dynamic_cast<MessageLogPanel*>(panels.OpenPanel(PANEL_MESSAGE_LOG));
        ASSERT_NE(log, nullptr);
        log->AddSystemMessage("The sample world awaits its tribes.");
        ASSERT_NE(panels.OpenPanel(PANEL_RESOURCES), nullptr);
        ASSERT_NE(panels.OpenPanel(PANEL_TRIBE_LIST), nullptr);
        Frame();
        Frame();
        const std::vector<uint32_t>& frame = display->PresentedFrame();
        ASSERT_EQ(frame.size(), 640u * 480u);

        const std::vector<uint8_t> bytes = platform::WriteBmp24(640, 480, frame);
        const std::filesystem::path reference =
            std::filesystem::path(EMBERFALL_TEST_DATA) / "render" / "in_game_screen.bmp";
        if (const char* renew = std::getenv("EMBERFALL_RENEW_REFERENCE"); renew && *renew == '1') {
            std::ofstream(reference, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            GTEST_SKIP() << "reference image renewed: " << reference;
        }
        platform::BmpImage expected;
        std::string error;
        ASSERT_TRUE(platform::ReadBmpFile(reference, expected, error))
            << error << " (renew with EMBERFALL_RENEW_REFERENCE=1, see the top of this file)";
        ASSERT_EQ(expected.pixels.size(), frame.size());
        int differing = 0;
        for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != expected.pixels[i];
        EXPECT_EQ(differing, 0) << "the in-game screen differs from its reference image";
        // The side bar, the strip and the log are on the screen, not only the view.
        auto distinct = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            std::vector<uint32_t> seen;
            for (int32_t y = y0; y < y1; ++y)
                for (int32_t x = x0; x < x1; ++x) seen.push_back(frame[size_t(y * 640 + x)]);
            std::sort(seen.begin(), seen.end());
            return std::unique(seen.begin(), seen.end()) - seen.begin();
        };
        EXPECT_GT(distinct(27, 23, 155, 151), 8) << "the minimap";
        EXPECT_GT(distinct(0, 160, 176, 480), 4) << "the page";
        EXPECT_GT(distinct(184, 464, 624, 480), 2) << "the message log";
        EXPECT_GT(distinct(240, 0, 480, 16), 2) << "the resource strip";
    }
}

}  // namespace
